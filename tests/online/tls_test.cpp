// The https path against openssl s_server on 127.0.0.1 with a certificate made for the test: an
// unknown authority is refused; the same server with its authority given is reached.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "fixtures/temp_dir.h"
#include "online/http_sender.h"
#include "online/multipart_body.h"
#include "sample/tool_runner.h"

extern char** environ;

namespace vartena::online {
namespace {

TEST(Tls, CertificatesAreChecked) {
  if (!sample::testing::haveTool("openssl")) GTEST_SKIP() << "openssl not installed";
  testing::TempDir dir;
  const std::string key = dir.file("key.pem");
  const std::string cert = dir.file("cert.pem");
  const auto made = sample::testing::runTool("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                             "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert + "'");
  if (made.status != 0) GTEST_SKIP() << "no test certificate: " << made.text;
  // A free port: bound once by the test, then given to the server.
  int port = 0;
  {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &length);
    port = ntohs(addr.sin_port);
    ::close(probe);
  }
  std::vector<std::string> args = {"openssl", "s_server", "-quiet", "-accept", "127.0.0.1:" + std::to_string(port),
                                   "-cert",   cert,       "-key",   key,       "-www"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawnp(&pid, "openssl", nullptr, nullptr, argv.data(), environ), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));

  const std::optional<ServerAddress> server = parseServerAddress("https://127.0.0.1:" + std::to_string(port));
  ASSERT_TRUE(server);
  const std::vector<std::string> headers = requestHeaders(server->host, 4, "B");
  std::atomic<bool> cancel{false};
  SendSettings settings;
  settings.connectTimeoutSeconds = 5;
  settings.totalTimeoutSeconds = 5;
  const SendOutcome unknown = sendRequest(*server, headers, "body", settings, cancel);
  EXPECT_EQ(unknown.status, SendStatus::Failed) << unknown.detail;
  EXPECT_NE(unknown.detail.find("certificate"), std::string::npos) << unknown.detail;
  settings.caFile = cert;
  settings.totalTimeoutSeconds = 2;
  const SendOutcome trusted = sendRequest(*server, headers, "body", settings, cancel);
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // With its authority the connection is made and the request sent; s_server answers no POST, so
  // the request ends by its time-out, not by a TLS failure.
  EXPECT_EQ(trusted.status, SendStatus::TimedOut) << trusted.detail;

}

}  // namespace
}  // namespace vartena::online
