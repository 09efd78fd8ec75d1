// Sending one consultation request with libcurl: libcurl connects (TLS with its certificate
// checks for https), then the request goes out byte for byte as built, request line, the header
// lines in their order and the body, and the answer is read until it is whole. Nothing is
// followed: a redirect is an answer like any other, and only a 2xx status is an answer to show.
// At most the first 1000 bytes of the answer's body are kept. Runs on a worker thread; a cancel
// flag set by the front end ends it within a fraction of a second.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "online/server_address.h"

namespace vartena::online {

constexpr std::size_t kAnswerShown = 1000;

enum class SendStatus {
  Answered,       // a 2xx answer
  HttpError,      // the server answered with an error status (4xx, 5xx) or no HTTP at all
  Redirected,     // a 3xx answer: not followed
  TimedOut,
  ConnectFailed,  // the server could not be reached
  Cancelled,
  Failed,         // anything else (TLS, a broken connection)
};

struct SendSettings {
  long connectTimeoutSeconds = 30;
  long totalTimeoutSeconds = 180;
  std::string caFile;  // extra certificate authorities; the system's when empty
};

struct SendOutcome {
  SendStatus status = SendStatus::Failed;
  long httpStatus = 0;
  std::string answer;  // the first kAnswerShown bytes of the answer's body
  std::string detail;  // libcurl's error text or the status
};

// The request line "POST <upload path> HTTP/1.1", the header lines (each ended by CR LF), an
// empty line and the body.
std::string requestBytes(const std::vector<std::string>& headers, const std::string& body);

SendOutcome sendRequest(const ServerAddress& server, const std::vector<std::string>& headers, const std::string& body,
                        const SendSettings& settings, const std::atomic<bool>& cancel);

}  // namespace vartena::online
