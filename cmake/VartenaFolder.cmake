# The libraries of the src/ folders. Each call names the folders whose headers the code of its
# folder includes (DEPS), and only those: tests/tools/check_includes.cmake reads these calls and
# fails on an include of a folder that is not declared, and on a declared folder that is never
# included. A DEPS entry is a folder ("disk") or a folder's Qt part ("filters/ui").

function(vartena_link_deps target)
  foreach(dep IN LISTS ARGN)
    string(REPLACE "/" "_" dep_target "${dep}")
    target_link_libraries(${target} PUBLIC vartena_${dep_target})
  endforeach()
endfunction()

# vartena_core_folder(NAME DEPS ... [LIBS ...] [EXCLUDE file.cpp ...]): the plain C++ library of
# src/NAME, built from every .cpp directly in that folder (but the excluded ones).
function(vartena_core_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(skip IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${skip})
  endforeach()
  if(NOT sources)
    # A folder whose code is still all in headers.
    add_library(vartena_${name} INTERFACE)
    target_include_directories(vartena_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    foreach(dep IN LISTS ARG_DEPS)
      string(REPLACE "/" "_" dep_target "${dep}")
      target_link_libraries(vartena_${name} INTERFACE vartena_${dep_target})
    endforeach()
    return()
  endif()
  add_library(vartena_${name} STATIC ${sources})
  target_include_directories(vartena_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  vartena_link_deps(vartena_${name} ${ARG_DEPS})
  target_link_libraries(vartena_${name} PUBLIC Threads::Threads ${ARG_LIBS})
  vartena_warnings(vartena_${name})
endfunction()

# vartena_qt_folder(NAME DEPS ... [EXCLUDE file.cpp ...]): a folder that is all Qt (widgets, shell).
function(vartena_qt_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(skip IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${skip})
  endforeach()
  add_library(vartena_${name} STATIC ${sources})
  target_include_directories(vartena_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  vartena_link_deps(vartena_${name} ${ARG_DEPS})
  target_link_libraries(vartena_${name} PUBLIC Qt6::Widgets)
  vartena_warnings(vartena_${name})
endfunction()

# vartena_ui_folder(NAME DEPS ...): the Qt widgets of src/NAME/ui, on top of src/NAME.
function(vartena_ui_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  if(NOT sources)
    return()
  endif()
  add_library(vartena_${name}_ui STATIC ${sources})
  target_include_directories(vartena_${name}_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vartena_${name}_ui PUBLIC vartena_${name} Qt6::Widgets)
  vartena_link_deps(vartena_${name}_ui ${ARG_DEPS})
  vartena_warnings(vartena_${name}_ui)
endfunction()

# vartena_test_folder(NAME LIBS ...): one GoogleTest program from tests/NAME/*.cpp.
function(vartena_test_folder name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} vartena_test_fixtures GTest::gtest GTest::gtest_main GTest::gmock)
  vartena_warnings(test_${name})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# vartena_qt_test_folder(NAME LIBS ...): one Qt Test + GoogleTest program from tests/NAME/*.cpp,
# run offscreen.
function(vartena_qt_test_folder name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} vartena_test_fixtures Qt6::Widgets Qt6::Test
                        GTest::gtest GTest::gmock)
  vartena_warnings(test_${name})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
