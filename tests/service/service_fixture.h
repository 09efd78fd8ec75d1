// What the service tests share: a question answerer that records what it was asked, a machine
// view over an empty fake sysfs, and image files with seeded contents.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/fake_sysfs.h"
#include "fixtures/seeded_bytes.h"
#include "fixtures/temp_dir.h"
#include "operations/job_questions.h"
#include "service/write_guard.h"

namespace vartena::service_test {

class RecordingQuestions final : public operations::JobQuestions {
 public:
  bool answer = false;       // the answer to every yes/no question
  int retries = 0;           // how many lost-disk questions are answered "try again"
  std::vector<std::string> asked;  // titles of the questions, in order
  std::vector<std::string> texts;  // and their texts
  int lostDisk = 0;

  bool retryLostDisk(disk::DiskNumber, disk::Lba, int) override {
    ++lostDisk;
    return lostDisk <= retries;
  }
  bool confirm(const texts::MessagePair& question, const std::string& detail) override {
    asked.emplace_back(question.title.en);
    texts.emplace_back(std::string(question.text.en) + detail);
    return answer;
  }
  bool ask(const operations::JobQuestion& question) override {
    asked.push_back(question.message.title);
    texts.push_back(question.message.text);
    return answer;
  }
};

using vartena::testing::seededBytes;

inline void putWriteMark(std::vector<std::uint8_t>& bytes, std::size_t offset = 62 * 512) {
  std::copy_n("WRITING ENABLED ", 16, bytes.begin() + static_cast<long>(offset));
}

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    machine.sysRoot = sysfs.sysRoot();
    machine.mountInfo = sysfs.mountInfo();
    machine.rootPath = "/proc";
    machine.programFolder = dir.path();
  }
  testing::TempDir dir;
  testing::FakeSysfs sysfs{dir.path()};
  service::MachineView machine;
  RecordingQuestions questions;
};

}  // namespace vartena::service_test

namespace vartena::service_test {

// An ATA IDENTIFY block whose serial (words 10-19) is the given 20 characters; written beside an
// image as IMAGE.identify, it gives the image that serial.
inline std::vector<std::uint8_t> identifyBlock(const std::string& serial) {
  std::vector<std::uint8_t> block(512, 0);
  std::string s = serial;
  s.resize(20, ' ');
  for (std::size_t i = 0; i < 20; i += 2) {
    block[20 + i] = static_cast<std::uint8_t>(s[i + 1]);
    block[20 + i + 1] = static_cast<std::uint8_t>(s[i]);
  }
  return block;
}

}  // namespace vartena::service_test
