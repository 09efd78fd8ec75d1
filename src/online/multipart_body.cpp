/*
 * Builds the parts of an upload request as exact bytes: the multipart body, the header lines and
 * the boundary they share. The boundary is chosen first, from the same fields and archive that go
 * into the body. The body is built with it, and its final size then goes into the headers. Nothing
 * is escaped or encoded, so the separation of the parts rests on chooseBoundary.
 */
#include "online/multipart_body.h"

#include <cstdio>
#include <random>

namespace vartena::online {
namespace {

void appendPart(std::string& body, std::string_view boundary, bool first, std::string_view disposition,
                std::initializer_list<std::string_view> more, std::string_view value) {
  // The CR LF before a boundary belongs to the delimiter, not to the preceding value, so values
  // and archive keep their exact bytes.
  if (!first) body += "\r\n";
  body += "--";
  body += boundary;
  body += "\r\nContent-Disposition: form-data; name=";
  body += disposition;
  body += "\r\n";
  for (std::string_view line : more) {
    body += line;
    body += "\r\n";
  }
  body += "\r\n";
  body += value;
}

}  // namespace

std::string buildMultipartBody(const ConsultationFields& f, std::string_view archive, std::string_view boundary) {
  std::string body;
  body.reserve(archive.size() + f.name.size() + f.email.size() + f.help.size() + 512);
  const std::string_view lang = f.language == texts::UiLanguage::Russian ? "R" : "E";
  appendPart(body, boundary, true, "\"name\"", {}, f.name);
  appendPart(body, boundary, false, "\"email\"", {}, f.email);
  appendPart(body, boundary, false, "\"filez\"; filename=\"test\"",
             {"Content-Type: application/applefile", "Content-Transfer-Encoding: binary"}, archive);
  appendPart(body, boundary, false, "\"indlang\"", {}, lang);
  appendPart(body, boundary, false, "\"help\"", {}, f.help);
  body += "\r\n--";
  body += boundary;
  body += "--\r\n";
  return body;
}

std::vector<std::string> requestHeaders(std::string_view host, std::size_t bodyLength, std::string_view boundary) {
  char length[32];
  // Padded with spaces to seven places: 5120 becomes "   5120". A longer number is written in
  // full.
  std::snprintf(length, sizeof length, "%7zu", bodyLength);
  return {"Content-Type: multipart/form-data; boundary=" + std::string(boundary),
          "Accept-Encoding: gzip, deflate",
          "Host: " + std::string(host),
          std::string("Content-Length: ") + length,
          "Connection: Keep-Alive",
          "Cache-Control: no-cache",
          std::string("User-Agent: ") + kUserAgent,
          "Accept: */*"};
}

std::string chooseBoundary(const ConsultationFields& f, std::string_view archive,
                           const std::function<std::uint64_t()>& draw) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (;;) {
    std::string boundary = "----VartenaBoundary";
    for (int word = 0; word < 3; ++word) {
      std::uint64_t bits = draw();
      // Each draw gives eight characters, dropping six bits after each one: a draw of 100 gives
      // "s" (100 % 36 = 28), then "1" (100 >> 6 = 1), then six times "0".
      for (int i = 0; i < 8; ++i, bits >>= 6) boundary += kDigits[bits % 36];
    }
    // A clash starts over with new draws, so draw must not keep returning the same values. The
    // language is left out, being a single letter.
    const bool clash = f.name.find(boundary) != std::string::npos || f.email.find(boundary) != std::string::npos ||
                       f.help.find(boundary) != std::string::npos || archive.find(boundary) != std::string_view::npos;
    if (!clash) return boundary;
  }
}

std::uint64_t systemRandom() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace vartena::online
