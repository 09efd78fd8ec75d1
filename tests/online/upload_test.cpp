// The consultation job against a server thread on 127.0.0.1 that keeps the raw request: the
// request line and the header lines in their order, Content-Length equal to the body, the five
// parts and the closing line; an answer, a 500, a silent server, a redirect, a cancel, no
// confirmation, and --save instead of sending.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "capture_server.h"
#include "fixtures/temp_dir.h"
#include "operations/consultation_job.h"

namespace vartena::operations {
namespace {

using online::test::CaptureServer;

class YesQuestions final : public JobQuestions {
 public:
  bool retryLostDisk(disk::DiskNumber, disk::Lba, int) override { return false; }
  bool confirm(const texts::MessagePair&, const std::string& detail) override {
    asked = detail;
    return true;
  }
  std::string asked;
};

class Upload : public ::testing::Test {
 protected:
  void SetUp() override {
    archive = dir.file("VartenaDiskAnalyzer.7z");
    std::ofstream out(archive, std::ios::binary);
    out << archiveBytes;
    out.close();
    request.typed = {"Ann", "ann@lab.example", "The disk clicks and will not mount."};
    request.language = texts::UiLanguage::English;
    request.archivePath = archive;
    request.laboratoryEmail = "lab@vartena.example";
    request.send.connectTimeoutSeconds = 5;
    request.send.totalTimeoutSeconds = 5;
  }
  ConsultationOutcome run() { return runConsultationJob(request, questions, cancel); }

  testing::TempDir dir;
  static constexpr char kArchive[] = "7z\xBC\xAF\x27\x1C\x00\x04 binary \r\n\x00 end";
  const std::string archiveBytes{kArchive, sizeof kArchive - 1};
  std::string archive;
  ConsultationRequest request;
  YesQuestions questions;
  std::atomic<bool> cancel{false};
};

std::vector<std::string> headerLines(const std::string& raw) {
  std::vector<std::string> lines;
  const std::string head = raw.substr(0, raw.find("\r\n\r\n"));
  std::size_t pos = 0;
  while (pos <= head.size()) {
    const std::size_t end = head.find("\r\n", pos);
    lines.push_back(head.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    if (end == std::string::npos) break;
    pos = end + 2;
  }
  return lines;
}

TEST_F(Upload, TheRequestOnTheWire) {
  const std::string reply(1500, 'a');
  CaptureServer server(CaptureServer::answer(200, "OK", "Thank you. " + reply));
  request.server = server.address();
  const ConsultationOutcome o = run();
  ASSERT_EQ(o.status, ConsultationStatus::Answered) << o.detail;
  const std::string raw = server.request();
  const std::vector<std::string> lines = headerLines(raw);
  ASSERT_EQ(lines.size(), 9u) << raw.substr(0, 600);
  EXPECT_EQ(lines[0], "POST /PHP/VartenaDataRecovery_/VartenaDiskAnalyzer.php HTTP/1.1");
  const std::string type = "Content-Type: multipart/form-data; boundary=";
  ASSERT_EQ(lines[1].rfind(type, 0), 0u) << raw.substr(0, 600);
  const std::string boundary = lines[1].substr(type.size());
  EXPECT_EQ(lines[2], "Accept-Encoding: gzip, deflate");
  EXPECT_EQ(lines[3], "Host: 127.0.0.1:" + std::to_string(server.port()));
  const std::string body = raw.substr(raw.find("\r\n\r\n") + 4);
  char length[40];
  std::snprintf(length, sizeof length, "Content-Length: %7zu", body.size());
  EXPECT_EQ(lines[4], length);
  EXPECT_EQ(lines[5], "Connection: Keep-Alive");
  EXPECT_EQ(lines[6], "Cache-Control: no-cache");
  EXPECT_EQ(lines[7], "User-Agent: VartenaDataRecovery");
  EXPECT_EQ(lines[8], "Accept: */*");
  EXPECT_EQ(o.bodyBytes, body.size());

  const std::string b = "--" + boundary;
  const std::string expected = b + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nAnn\r\n" + b +
                               "\r\nContent-Disposition: form-data; name=\"email\"\r\n\r\nann@lab.example\r\n" + b +
                               "\r\nContent-Disposition: form-data; name=\"filez\"; filename=\"test\"\r\n"
                               "Content-Type: application/applefile\r\nContent-Transfer-Encoding: binary\r\n\r\n" +
                               archiveBytes + "\r\n" + b + "\r\nContent-Disposition: form-data; name=\"indlang\"\r\n\r\nE\r\n" +
                               b + "\r\nContent-Disposition: form-data; name=\"help\"\r\n\r\n"
                               "The disk clicks and will not mount.\r\n" + b + "--\r\n";
  EXPECT_EQ(body, expected);
  // The user saw what is sent before it was sent.
  EXPECT_NE(questions.asked.find("VartenaDiskAnalyzer.7z: 23 bytes"), std::string::npos) << questions.asked;
  EXPECT_NE(questions.asked.find(std::to_string(body.size()) + " bytes"), std::string::npos);
  // The answer, cut to its first 1000 bytes, is the message.
  ASSERT_EQ(o.send.answer.size(), 1000u);
  const auto m = consultationMessage(o, request, texts::UiLanguage::English);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->title, "Response server Laboratory Vartena");
  EXPECT_EQ(m->text.substr(0, 11), "Thank you. ");
  EXPECT_TRUE(consultationEndsRun(o.status));
}

TEST_F(Upload, AnErrorStatusASilentServerAndARedirectAreErrors) {
  {
    CaptureServer server(CaptureServer::answer(500, "Internal Server Error", "it failed"));
    request.server = server.address();
    const ConsultationOutcome o = run();
    EXPECT_EQ(o.status, ConsultationStatus::SendFailed);
    EXPECT_EQ(o.send.status, online::SendStatus::HttpError);
    EXPECT_EQ(o.send.httpStatus, 500);
    const auto m = consultationMessage(o, request, texts::UiLanguage::English);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->title, "The problem with the Internet");
    EXPECT_NE(m->text.find("lab@vartena.example"), std::string::npos);
    EXPECT_NE(m->text.find("HTTP 500"), std::string::npos);
  }
  {
    CaptureServer server("");  // reads the request and never answers
    request.server = server.address();
    request.send.totalTimeoutSeconds = 2;
    const auto started = std::chrono::steady_clock::now();
    const ConsultationOutcome o = run();
    EXPECT_EQ(o.status, ConsultationStatus::SendFailed);
    EXPECT_EQ(o.send.status, online::SendStatus::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  }
  {
    CaptureServer server(CaptureServer::answer(302, "Found", "", "Location: http://127.0.0.1:1/elsewhere\r\n"));
    request.server = server.address();
    const ConsultationOutcome o = run();
    EXPECT_EQ(o.status, ConsultationStatus::SendFailed);
    EXPECT_EQ(o.send.status, online::SendStatus::Redirected);
    EXPECT_EQ(server.connections(), 1);
  }
}

TEST_F(Upload, CancelEndsTheTransferAndNothingIsSentWithoutAYes) {
  {
    CaptureServer server("");
    request.server = server.address();
    request.send.totalTimeoutSeconds = 60;
    std::thread canceller([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      cancel = true;
    });
    const ConsultationOutcome o = run();
    canceller.join();
    EXPECT_EQ(o.status, ConsultationStatus::Cancelled);
    EXPECT_FALSE(consultationEndsRun(o.status));
    EXPECT_FALSE(consultationMessage(o, request, texts::UiLanguage::English));
  }
  cancel = false;
  CaptureServer server(CaptureServer::answer(200, "OK", "ok"));
  request.server = server.address();
  NoQuestions no;
  const ConsultationOutcome o = runConsultationJob(request, no, cancel);
  EXPECT_EQ(o.status, ConsultationStatus::NotConfirmed);
  EXPECT_EQ(server.request(300), "");
  EXPECT_EQ(server.connections(), 0);
}

TEST_F(Upload, RefusalsBeforeAnythingIsSent) {
  struct Case {
    const char* what;
    void (*change)(ConsultationRequest&);
    ConsultationStatus status;
    bool endsRun;
  };
  const Case cases[] = {
      {"name too short", [](ConsultationRequest& r) { r.typed.name = "An"; }, ConsultationStatus::FieldRefused, false},
      {"no server", [](ConsultationRequest& r) { r.server = ""; }, ConsultationStatus::NoServer, false},
      {"credentials in the address", [](ConsultationRequest& r) { r.server = "https://u:p@lab.example"; },
       ConsultationStatus::BadServer, false},
      {"no archive", [](ConsultationRequest& r) { r.archivePath += ".missing"; }, ConsultationStatus::ArchiveMissing, true},
  };
  for (const Case& c : cases) {
    ConsultationRequest saved = request;
    request.server = "https://lab.example";
    c.change(request);
    const ConsultationOutcome o = run();
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_EQ(consultationEndsRun(o.status), c.endsRun) << c.what;
    EXPECT_TRUE(consultationMessage(o, request, texts::UiLanguage::Russian)) << c.what;
    EXPECT_TRUE(questions.asked.empty()) << c.what;
    request = saved;
  }
  request.server = "https://lab.example";
  request.archivePath += ".missing";
  const auto m = consultationMessage(run(), request, texts::UiLanguage::English);
  EXPECT_EQ(m->title, "FATAL ERROR");
  EXPECT_NE(m->text.find("VartenaDiskAnalyzer.7z.missing"), std::string::npos);
  EXPECT_NE(m->text.find("laboratory - lab@vartena.example"), std::string::npos);
}

TEST_F(Upload, SaveWritesTheBodyInsteadOfSending) {
  request.saveTo = dir.file("body.bin");
  const ConsultationOutcome o = run();
  ASSERT_EQ(o.status, ConsultationStatus::Saved) << o.detail;
  std::ifstream in(request.saveTo, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string body = s.str();
  EXPECT_EQ(body.size(), o.bodyBytes);
  EXPECT_NE(body.find(archiveBytes), std::string::npos);
  EXPECT_EQ(body.substr(body.size() - 2), "\r\n");
  EXPECT_EQ(body.substr(0, 2), "--");
}

}  // namespace
}  // namespace vartena::operations
