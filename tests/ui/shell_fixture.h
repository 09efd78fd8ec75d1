// A prepared run over memory disks with the machine-facing actions replaced: power control,
// browser, message boxes and the termination handler record what they were asked to do.
#pragma once

#include <gtest/gtest.h>

#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/memory_disk.h"
#include "sample/image_bytes.h"
#include "sample/mbr_builder.h"
#include "sample/ntfs_builder.h"
#include "shell/main_window.h"
#include "widgets/message_box.h"
#include "shell/startup.h"
#include "state/termination.h"

namespace vartena::ui_test {

// Gives the window tests a complete run without touching the machine: power calls, opened
// addresses, message boxes and terminations end up in lists that a test can read. ShellFixture
// installs its handlers in SetUp and puts the previous ones back in TearDown. In between, a test
// adds disks, usually made by ntfsDisk, and calls start(), which prepares the AppState and builds
// the window over it. Members such as questionAnswer and extraRegistrars must be set before the
// step that uses them.
class RecordingPower final : public shell::PowerControl {
 public:
  void restart() override { calls.push_back("restart"); }
  void powerOff() override { calls.push_back("poweroff"); }
  std::vector<std::string> calls;
};

// A disk of `sectors` sectors with one MBR partition holding an NTFS volume at LBA 2048.
inline std::vector<std::uint8_t> ntfsDisk(std::uint64_t sectors, std::uint64_t volumeSectors) {
  sample::ImageBytes image(sectors * 512, 0);
  sample::NtfsParams params;
  params.totalSectors = volumeSectors;
  // The same 2048 appears as the partition's start in the MBR and as the place where the volume is
  // copied; the three must agree.
  params.hiddenSectors = 2048;
  sample::NtfsBuilder builder(params);
  auto folder = builder.addFolder(sample::NtfsBuilder::kRootRecord, "Documents");
  // EXPECT is used because ASSERT needs a function returning void, and this one returns the image.
  EXPECT_TRUE(folder.ok());
  auto volume = builder.build();
  EXPECT_TRUE(volume.ok());
  sample::MbrLayout layout;
  layout.primaries.push_back({sample::kTypeNtfs, 2048, static_cast<std::uint32_t>(volumeSectors), true});
  EXPECT_TRUE(sample::writeMbr(image, layout).ok());
  // The volume has to fit behind its start: 2048 + 32768 = 34816 sectors lie well within a disk of
  // 131072.
  EXPECT_TRUE(sample::placeVolume(image, 2048, volume.value()).ok());
  return image;
}

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousTermination = state::setTerminationHandler([this](int status) { terminations.push_back(status); });
    m_previousPresenter = widgets::setMessagePresenter([this](const widgets::MessageRequest& request) {
      messages.push_back(request);
      // The request is recorded first, then answered at once, so no dialog waits for a user.
      // Yes/No questions get questionAnswer, all others Ok.
      return request.yesNo ? questionAnswer : widgets::MessageAnswer::Ok;
    });
  }
  void TearDown() override {
    // The window goes first, while the recording handlers are still installed, so anything it
    // reports on destruction reaches them.
    window.reset();
    state::setTerminationHandler(m_previousTermination);
    widgets::setMessagePresenter(m_previousPresenter);
  }

  // Prepares the run with the disks added to `disks` so far and builds the main window.
  std::vector<widgets::CommandRegistrar> extraRegistrars;

  void start(texts::UiLanguage lang = texts::UiLanguage::English) {
    shell::ShellOptions options;
    options.language = lang;
    // The disks are moved out, so one added to `disks` after this call is not part of the run.
    auto provider = std::make_unique<testing::MemoryDiskProvider>(std::move(disks));
    // Taken before the pointer is moved into prepareApp; it is the test's way to reach the
    // provider afterwards.
    disksView = provider.get();
    shell::StartupMessage failure;
    // A failure here returns from start() alone: the calling test goes on with `window` still
    // null.
    ASSERT_TRUE(shell::prepareApp(app, options, std::move(provider), shell::RightsFlavour::Plain, failure))
        << failure.title;
    shell::MainWindowEnvironment env{&power, [this](const QUrl& url) {
                                       opened.push_back(url.toString().toStdString());
                                       return true;
                                     },
                                     QStringLiteral("https://help.example/"), {}};
    env.extraRegistrars = extraRegistrars;
    window = std::make_unique<shell::MainWindow>(app, env);
  }

  testing::MemoryDiskProvider disks;
  // Not owned; null until start() has run.
  testing::MemoryDiskProvider* disksView = nullptr;
  app::AppState app;
  RecordingPower power;
  std::vector<std::string> opened;
  std::vector<widgets::MessageRequest> messages;
  widgets::MessageAnswer questionAnswer = widgets::MessageAnswer::No;  // what a Yes/No question gets
  std::vector<int> terminations;
  // Declared after `app` and `power`, which it uses, so that it would be destroyed before them
  // even without TearDown.
  std::unique_ptr<shell::MainWindow> window;

 private:
  state::TerminationHandler m_previousTermination;
  widgets::MessagePresenter m_previousPresenter;
};

}  // namespace vartena::ui_test
