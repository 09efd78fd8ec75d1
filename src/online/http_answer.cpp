/*
 * Decides from the bytes received so far whether an HTTP/1.x answer is whole, and decodes its
 * body. Nothing is remembered between calls: examineAnswer starts again from the first byte each
 * time, so the caller passes the whole buffer, not just the new bytes. It finds the end of the
 * headers, reads the status, lets the headers choose how the body is delimited, and only then
 * inflates and cuts it.
 */
#include "online/http_answer.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace vartena::online {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return s;
}

// The value of a header (its name lower case), trimmed; nullopt when absent.
std::optional<std::string> headerValue(const std::string& head, const std::string& name) {
  // Starting at the first CR LF skips the status line. The first matching header wins, and a blank
  // value comes back as an empty string, not as nullopt.
  std::size_t pos = head.find("\r\n");
  while (pos != std::string::npos && pos + 2 < head.size()) {
    const std::size_t start = pos + 2;
    const std::size_t end = head.find("\r\n", start);
    const std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos && lower(line.substr(0, colon)) == name) {
      std::string v = line.substr(colon + 1);
      v.erase(0, v.find_first_not_of(" \t"));
      v.erase(v.find_last_not_of(" \t") + 1);
      return v;
    }
    pos = end;
  }
  return std::nullopt;
}

// Joins the chunks of a chunked body; complete once the last (empty) chunk has come.
bool dechunk(const std::string& raw, std::string& out, bool& malformed) {
  std::size_t pos = 0;
  for (;;) {
    const std::size_t lineEnd = raw.find("\r\n", pos);
    if (lineEnd == std::string::npos) return false;
    std::size_t size = 0;
    std::size_t digits = 0;
    for (std::size_t i = pos; i < lineEnd && std::isxdigit(static_cast<unsigned char>(raw[i])); ++i, ++digits) {
      // Tested before each multiplication, so the size stays far below the range of a 64-bit
      // size_t and the sum data + size + 2 below cannot wrap.
      if (size > (std::size_t{1} << 40)) {
        malformed = true;
        return false;
      }
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw[i])));
      // "1a" gives 1, then 1 * 16 + 10 = 26. The loop stops at the first character that is no hex
      // digit, so a chunk extension after ";" is ignored.
      size = size * 16 + static_cast<std::size_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    if (digits == 0) {
      malformed = true;
      return false;
    }
    if (size == 0) return true;
    const std::size_t data = lineEnd + 2;
    // The 2 is the CR LF that closes the chunk's data; a chunk is joined only once it has come in
    // full.
    if (raw.size() < data + size + 2) return false;
    out.append(raw, data, size);
    pos = data + size + 2;
  }
}

std::string inflated(const std::string& compressed, std::size_t limit) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 32) != Z_OK) return {};  // gzip or zlib, by the stream's header
  std::string out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  char buffer[4096];
  int r = Z_OK;
  // Ends at the stream's end, on an error, at the limit, or when the input runs out, and keeps
  // what was inflated until then. The last pass may overshoot: with a limit of 1000 it can yield
  // 4096 bytes, which are cut afterwards.
  while (r == Z_OK && out.size() < limit) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    r = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    if (z.avail_out != 0 && r == Z_OK) break;
  }
  inflateEnd(&z);
  if (out.size() > limit) out.resize(limit);
  return out;
}

}  // namespace

HttpAnswer examineAnswer(const std::string& received, bool connectionClosed, std::size_t limit) {
  HttpAnswer a;
  const std::size_t headEnd = received.find("\r\n\r\n");
  if (headEnd == std::string::npos) {
    a.malformed = connectionClosed;
    return a;
  }
  const std::string head = received.substr(0, headEnd + 2);
  // In "HTTP/1.1 200" the status starts at offset 9 and ends at 12. The digit test matters because
  // std::stoi throws when it finds no number.
  if (head.rfind("HTTP/1.", 0) != 0 || head.size() < 12 || !std::isdigit(static_cast<unsigned char>(head[9]))) {
    a.malformed = true;
    return a;
  }
  a.headersComplete = true;
  a.status = std::stoi(head.substr(9, 3));
  const std::string raw = received.substr(headEnd + 4);
  std::string body;
  const std::optional<std::string> encoding = headerValue(head, "transfer-encoding");
  const std::optional<std::string> length = headerValue(head, "content-length");
  // Chunked framing takes precedence when a Content-Length is present too.
  if (encoding && lower(*encoding).find("chunked") != std::string::npos) {
    a.complete = dechunk(raw, body, a.malformed);
  } else if (length) {
    const std::size_t n = length->empty() ? 0 : std::stoul(*length);
    a.complete = raw.size() >= n;
    body = raw.substr(0, std::min(n, raw.size()));
  } else {
    body = raw;
    a.complete = connectionClosed;
  }
  // A partial body is left undecoded while more may come; once the connection is closed, what has
  // arrived is decoded as it is.
  if (!a.complete && !connectionClosed) return a;
  const std::optional<std::string> content = headerValue(head, "content-encoding");
  if (content && (lower(*content) == "gzip" || lower(*content) == "deflate")) body = inflated(body, limit);
  if (body.size() > limit) body.resize(limit);
  a.body = std::move(body);
  return a;
}

}  // namespace vartena::online
