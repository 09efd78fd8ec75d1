#include "online/curl_library.h"

#include <dlfcn.h>

namespace vartena::online {
namespace {

// The run-time name of libcurl's current interface (the soname its development package links).
constexpr const char* kLibraryName = "libcurl.so.4";

template <typename F>
bool resolve(void* handle, const char* name, F& into) {
  into = reinterpret_cast<F>(::dlsym(handle, name));
  return into != nullptr;
}

bool load(CurlLibrary& lib) {
  void* handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  const bool all = resolve(handle, "curl_global_init", lib.globalInit) && resolve(handle, "curl_easy_init", lib.easyInit) &&
                   resolve(handle, "curl_easy_cleanup", lib.easyCleanup) &&
                   resolve(handle, "curl_easy_setopt", lib.easySetopt) &&
                   resolve(handle, "curl_easy_perform", lib.easyPerform) &&
                   resolve(handle, "curl_easy_getinfo", lib.easyGetinfo) &&
                   resolve(handle, "curl_easy_send", lib.easySend) && resolve(handle, "curl_easy_recv", lib.easyRecv) &&
                   resolve(handle, "curl_easy_strerror", lib.easyStrerror);
  // The handle stays open for the rest of the run: the functions are used until the end.
  if (!all) return false;
  return lib.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

}  // namespace

const CurlLibrary* curlLibrary() {
  static CurlLibrary lib{};
  static const bool loaded = load(lib);
  return loaded ? &lib : nullptr;
}

}  // namespace vartena::online
