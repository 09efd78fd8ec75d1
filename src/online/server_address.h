// The laboratory server a consultation request goes to: a setting the user gives (there is no
// built-in one). https:// by default; http:// only when written so; no user name or password in
// the address; the request's path is fixed.
#pragma once

#include <optional>
#include <string>

namespace vartena::online {

struct ServerAddress {
  std::string url;   // scheme://host[:port] and the upload path
  std::string host;  // host[:port], for the Host line
  bool tls = true;
};

// "vartena.example", "https://vartena.example:8443/", "http://127.0.0.1:8080". nullopt for an
// empty text, another scheme, user information, a path, a query or any control character.
std::optional<ServerAddress> parseServerAddress(const std::string& text);

}  // namespace vartena::online
