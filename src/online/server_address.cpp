/*
 * Checks the server address a user typed and builds the upload URL and the Host value from it. The
 * text is trimmed, its scheme split off, and the rest accepted only as a host with an optional
 * port.
 */
#include "online/server_address.h"

#include <algorithm>
#include <cctype>

#include "online/multipart_body.h"

namespace vartena::online {

std::optional<ServerAddress> parseServerAddress(const std::string& text) {
  std::string t = text;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(t.begin());
  if (t.empty()) return std::nullopt;
  // Also keeps CR and LF out of the host, where they would break the Host line in two.
  if (std::any_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }))
    return std::nullopt;
  ServerAddress address;
  std::string rest = t;
  const std::size_t scheme = t.find("://");
  if (scheme != std::string::npos) {
    std::string name = t.substr(0, scheme);
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "http") {
      address.tls = false;
    } else if (name != "https") {
      return std::nullopt;
    }
    rest = t.substr(scheme + 3);
  }
  // One closing slash is allowed; a second one is refused below as a path.
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (rest.empty() || rest.find_first_of("/?#@\\") != std::string::npos) return std::nullopt;
  const std::size_t colon = rest.rfind(':');
  // A bracketed IPv6 address has colons of its own, so it skips the port check.
  if (colon != std::string::npos && rest.find(']') == std::string::npos) {
    const std::string port = rest.substr(colon + 1);
    // The length test comes before std::stoul, which therefore cannot overflow.
    if (colon == 0 || port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) || std::stoul(port) > 65535)
      return std::nullopt;
  }
  address.host = rest;
  address.url = (address.tls ? "https://" : "http://") + rest + kUploadPath;
  return address;
}

}  // namespace vartena::online
