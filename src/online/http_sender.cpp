/*
 * Sends one request over a connection that libcurl opens, and turns the result into a SendOutcome.
 * sendRequest runs in three stages: connect, send the bytes from requestBytes, then receive until
 * examineAnswer finds the answer whole or the connection ends. In the first stage libcurl's
 * progress callback watches the cancel flag; in the other two waitSlice does so whenever the
 * socket is not ready, and checks the total deadline as well. Each stage that fails fills the
 * outcome and returns, and the handle is released on every path.
 */
#include "online/http_sender.h"

#include <poll.h>

#include <chrono>
#include <memory>

#include "online/curl_library.h"
#include "online/http_answer.h"
#include "online/multipart_body.h"

namespace vartena::online {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 100;
constexpr std::size_t kAnswerLimit = 1 << 20;  // received bytes kept to find the answer's end

// Carries the function table because libcurl's functions are found at run time and cannot be
// called by name.
struct CurlDeleter {
  const CurlLibrary* lib;
  void operator()(CURL* c) const { lib->easyCleanup(c); }
};

// A nonzero result makes libcurl give up with CURLE_ABORTED_BY_CALLBACK, which statusOf turns into
// Cancelled.
int stopDuringConnect(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancel)->load(std::memory_order_relaxed) ? 1 : 0;
}

SendStatus statusOf(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return SendStatus::TimedOut;
    case CURLE_ABORTED_BY_CALLBACK: return SendStatus::Cancelled;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return SendStatus::ConnectFailed;
    default: return SendStatus::Failed;
  }
}

// Waits until the socket is ready (or the wait's slice is over); false when the request must end.
bool waitSlice(curl_socket_t socket, short events, const std::atomic<bool>& cancel, Clock::time_point deadline,
               SendOutcome& outcome) {
  // The flag is tested before the deadline, so a cancelled request is reported as cancelled even
  // when its time is also over.
  if (cancel.load(std::memory_order_relaxed)) {
    outcome.status = SendStatus::Cancelled;
    return false;
  }
  if (Clock::now() >= deadline) {
    outcome.status = SendStatus::TimedOut;
    outcome.detail = "no answer in time";
    return false;
  }
  // The result of poll is not needed: the caller tries its transfer again and comes back here if
  // the socket is still not ready. The short slice bounds how long a cancel goes unnoticed.
  pollfd p{socket, events, 0};
  (void)::poll(&p, 1, kPollMs);
  return true;
}

}  // namespace

// Adds the CR LF to each header line but checks nothing, so a Content-Length among the headers
// must already match the body.
std::string requestBytes(const std::vector<std::string>& headers, const std::string& body) {
  std::string bytes = std::string("POST ") + kUploadPath + " HTTP/1.1\r\n";
  for (const std::string& h : headers) bytes += h + "\r\n";
  bytes += "\r\n";
  bytes += body;
  return bytes;
}

SendOutcome sendRequest(const ServerAddress& server, const std::vector<std::string>& headers, const std::string& body,
                        const SendSettings& settings, const std::atomic<bool>& cancel) {
  // Starts as Failed, so the early returns below need only a detail.
  SendOutcome outcome;
  const CurlLibrary* lib = curlLibrary();
  if (lib == nullptr) {
    outcome.detail = "libcurl is not installed";
    return outcome;
  }
  std::unique_ptr<CURL, CurlDeleter> curl(lib->easyInit(), CurlDeleter{lib});
  if (!curl) {
    outcome.detail = "libcurl could not start";
    return outcome;
  }
  // Taken before connecting, so the time spent on the connection counts towards the total.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(settings.totalTimeoutSeconds);
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  lib->easySetopt(c, CURLOPT_URL, server.url.c_str());
  // easyPerform then stops after the connection and its TLS handshake, leaving the connection open
  // for easySend and easyRecv.
  lib->easySetopt(c, CURLOPT_CONNECT_ONLY, 1L);
  lib->easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) lib->easySetopt(c, CURLOPT_CAINFO, settings.caFile.c_str());
  // An empty string, unlike an unset option, also overrides the proxies named in environment
  // variables.
  lib->easySetopt(c, CURLOPT_PROXY, "");  // directly, as the request always went
  // Keeps libcurl from using signals for its timeouts, which would be unsafe on a worker thread.
  lib->easySetopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->easySetopt(c, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
  // Progress reporting is off by default, and without it the cancel callback would not be called.
  lib->easySetopt(c, CURLOPT_NOPROGRESS, 0L);
  lib->easySetopt(c, CURLOPT_XFERINFOFUNCTION, &stopDuringConnect);
  lib->easySetopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
  lib->easySetopt(c, CURLOPT_ERRORBUFFER, error);
  if (const CURLcode code = lib->easyPerform(c); code != CURLE_OK) {
    outcome.status = statusOf(code);
    outcome.detail = error[0] != 0 ? error : lib->easyStrerror(code);
    return outcome;
  }
  curl_socket_t socket = CURL_SOCKET_BAD;
  lib->easyGetinfo(c, CURLINFO_ACTIVESOCKET, &socket);

  const std::string request = requestBytes(headers, body);
  std::size_t sent = 0;
  // One call may take only part of the request: if 2000 of 5000 bytes go out, the next call starts
  // at offset 2000 with 3000 left.
  while (sent < request.size()) {
    std::size_t n = 0;
    const CURLcode code = lib->easySend(c, request.data() + sent, request.size() - sent, &n);
    if (code == CURLE_AGAIN) {
      if (!waitSlice(socket, POLLOUT, cancel, deadline, outcome)) return outcome;
      continue;
    }
    if (code != CURLE_OK) {
      outcome.status = SendStatus::Failed;
      outcome.detail = lib->easyStrerror(code);
      return outcome;
    }
    sent += n;
  }

  std::string received;
  bool closed = false;
  HttpAnswer answer;
  // Examining comes before receiving, so after the connection ends there is one more pass with
  // closed set; an answer without a length is complete only then.
  for (;;) {
    answer = examineAnswer(received, closed, kAnswerShown);
    if (answer.complete || answer.malformed || closed) break;
    char buffer[16384];
    std::size_t n = 0;
    const CURLcode code = lib->easyRecv(c, buffer, sizeof buffer, &n);
    if (code == CURLE_AGAIN) {
      if (!waitSlice(socket, POLLIN, cancel, deadline, outcome)) return outcome;
      continue;
    }
    // Success with zero bytes means the server closed the connection; a receive error is treated
    // as the same end.
    if (code != CURLE_OK || n == 0) {
      closed = true;
      continue;
    }
    if (received.size() < kAnswerLimit) received.append(buffer, n);
  }
  if (!answer.headersComplete || answer.malformed) {
    outcome.status = closed && received.empty() ? SendStatus::Failed : SendStatus::HttpError;
    outcome.detail = received.empty() ? "the server closed the connection without an answer" : "no HTTP answer";
    return outcome;
  }
  outcome.httpStatus = answer.status;
  outcome.answer = std::move(answer.body);
  if (answer.status >= 200 && answer.status < 300) {
    outcome.status = SendStatus::Answered;
  } else {
    outcome.status = answer.status >= 300 && answer.status < 400 ? SendStatus::Redirected : SendStatus::HttpError;
    outcome.detail = "HTTP " + std::to_string(answer.status);
  }
  return outcome;
}

}  // namespace vartena::online
