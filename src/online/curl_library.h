// libcurl, loaded when the first request is sent rather than when the program starts: linked in,
// it and the TLS, Kerberos and LDAP libraries it pulls in cost every run of the command line
// several milliseconds of loading, which a scripted run of many short commands pays each time.
#pragma once

#include <curl/curl.h>

namespace vartena::online {

// The libcurl functions the sender calls.
struct CurlLibrary {
  CURLcode (*globalInit)(long flags);
  CURL* (*easyInit)();
  void (*easyCleanup)(CURL* curl);
  CURLcode (*easySetopt)(CURL* curl, CURLoption option, ...);
  CURLcode (*easyPerform)(CURL* curl);
  CURLcode (*easyGetinfo)(CURL* curl, CURLINFO info, ...);
  CURLcode (*easySend)(CURL* curl, const void* buffer, size_t length, size_t* sent);
  CURLcode (*easyRecv)(CURL* curl, void* buffer, size_t length, size_t* received);
  const char* (*easyStrerror)(CURLcode code);
};

// The library, loaded and initialised once (curl_global_init); null when libcurl is not
// installed or lacks one of the functions.
const CurlLibrary* curlLibrary();

}  // namespace vartena::online
