// A one-connection HTTP server on 127.0.0.1 for the upload tests: it accepts on an ephemeral port,
// reads one request whole (headers and the body its Content-Length announces), keeps the raw
// bytes, and answers as told: a status and a body, or nothing at all (a silent server).
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vartena::online::test {

class CaptureServer {
 public:
  // reply: the whole answer to send ("" for none); silent servers hold the connection open until
  // the server is destroyed.
  explicit CaptureServer(std::string reply);
  ~CaptureServer();
  CaptureServer(const CaptureServer&) = delete;
  CaptureServer& operator=(const CaptureServer&) = delete;

  int port() const { return m_port; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  // The raw request once it has been read (waits up to timeoutMs); empty when none came.
  std::string request(int timeoutMs = 10000);
  int connections() const { return m_connections.load(); }

  // A whole HTTP/1.1 answer with a Content-Length.
  static std::string answer(int status, const std::string& reason, const std::string& body,
                            const std::string& extraHeaders = {});

 private:
  void serve();

  std::string m_reply;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_connections{0};
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::string m_request;
  bool m_done = false;
  std::thread m_thread;
};

}  // namespace vartena::online::test
