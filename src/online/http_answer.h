// The server's answer to a request sent as raw bytes: its status line, headers and body read from
// what has arrived so far, so that a reader knows when the answer is whole (a Content-Length, the
// last chunk of a chunked body, or the end of the connection) and gets its body decoded (chunks
// joined; gzip or deflate inflated).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vartena::online {

struct HttpAnswer {
  bool headersComplete = false;
  bool complete = false;   // whole by its own framing
  bool malformed = false;  // a status line or framing that is no HTTP
  int status = 0;
  std::string body;        // decoded; empty until complete (or given the connection's end)
};

// Examines everything received so far; connectionClosed: the server closed the connection (an
// answer without framing ends there). Bodies are decoded up to limit bytes.
HttpAnswer examineAnswer(const std::string& received, bool connectionClosed, std::size_t limit);

}  // namespace vartena::online
