#include "capture_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace vartena::online::test {
namespace {

bool waitReadable(int fd, const std::atomic<bool>& stop) {
  while (!stop.load()) {
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, 50);
    if (r > 0) return true;
    if (r < 0) return false;
  }
  return false;
}

}  // namespace

CaptureServer::CaptureServer(std::string reply) : m_reply(std::move(reply)) {
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(m_listen, 4);
  socklen_t length = sizeof addr;
  ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length);
  m_port = ntohs(addr.sin_port);
  m_thread = std::thread([this] { serve(); });
}

CaptureServer::~CaptureServer() {
  m_stop = true;
  m_thread.join();
  ::close(m_listen);
}

std::string CaptureServer::answer(int status, const std::string& reason, const std::string& body,
                                  const std::string& extraHeaders) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: text/plain\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n" + extraHeaders + "Connection: close\r\n\r\n" + body;
}

std::string CaptureServer::request(int timeoutMs) {
  std::unique_lock lock(m_mutex);
  m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_done; });
  return m_request;
}

void CaptureServer::serve() {
  while (!m_stop.load()) {
    if (!waitReadable(m_listen, m_stop)) return;
    const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++m_connections;
    std::string raw;
    std::size_t wanted = std::string::npos;
    char buffer[65536];
    while (!m_stop.load() && (wanted == std::string::npos || raw.size() < wanted)) {
      if (!waitReadable(client, m_stop)) break;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      raw.append(buffer, static_cast<std::size_t>(n));
      const std::size_t end = raw.find("\r\n\r\n");
      if (wanted == std::string::npos && end != std::string::npos) {
        const std::size_t at = raw.find("Content-Length:");
        const std::size_t length = at != std::string::npos && at < end ? std::stoul(raw.substr(at + 15)) : 0;
        wanted = end + 4 + length;
      }
    }
    {
      std::lock_guard lock(m_mutex);
      m_request = raw;
      m_done = true;
    }
    m_changed.notify_all();
    if (m_reply.empty()) {
      while (!m_stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else {
      ::send(client, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
    }
    ::close(client);
  }
}

}  // namespace vartena::online::test
