# Warning set shared by every target of the project.
function(vartena_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(VARTENA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
