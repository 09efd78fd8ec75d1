// A prepared run of the main window over memory disks, with the viewer's dialogs, messages and
// questions replaced by recorders: disk 0 is the demo disk (NTFS at LBA 2048 as C:, FAT-32 at
// LBA 63488 as D:), further disks are added by the tests before start().
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/memory_disk.h"
#include "sample/demo_image.h"
#include "widgets/command_ids.h"
#include "shell/main_window.h"
#include "widgets/message_box.h"
#include "shell/startup.h"
#include "state/termination.h"
#include "viewer/ui/dialog_parts.h"
#include "viewer/ui/viewer_commands.h"
#include "viewer/ui/vnmft_dialog.h"
#include "viewer/ui/dialog_parts.h"

namespace vartena::viewer_ui_test {

class NoPower final : public shell::PowerControl {
 public:
  void restart() override {}
  void powerOff() override {}
};

// Records the lost-disk questions and gives up at once.
class RecordingQuestions final : public operations::JobQuestions {
 public:
  explicit RecordingQuestions(int* asked) : m_asked(asked) {}
  bool retryLostDisk(disk::DiskNumber, disk::Lba, int) override {
    ++*m_asked;
    return false;
  }
  bool confirm(const texts::MessagePair&, const std::string&) override { return false; }

 private:
  int* m_asked;
};

class ViewerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousTermination = state::setTerminationHandler([](int) {});
    m_previousPresenter = widgets::setMessagePresenter([this](const widgets::MessageRequest& request) {
      messages.push_back(request);
      return widgets::MessageAnswer::Ok;
    });
    m_previousRunner = viewer::ui::setDialogRunner([this](QDialog& dialog) {
      dialogs.push_back(dialog.windowTitle().toStdString());
      if (onDialog) onDialog(dialog);
    });
    auto demo = sample::buildDemoImage();
    ASSERT_TRUE(demo.ok());
    image = demo.value();
  }
  void TearDown() override {
    window.reset();
    state::setTerminationHandler(m_previousTermination);
    widgets::setMessagePresenter(m_previousPresenter);
    viewer::ui::setDialogRunner(m_previousRunner);
  }

  void start(texts::UiLanguage lang = texts::UiLanguage::English) {
    disks.add(0, image);
    shell::ShellOptions options;
    options.language = lang;
    auto provider = std::make_unique<testing::MemoryDiskProvider>(std::move(disks));
    shell::StartupMessage failure;
    ASSERT_TRUE(shell::prepareApp(app, options, std::move(provider), shell::RightsFlavour::Plain, failure));
    shell::MainWindowEnvironment env{&power, [](const QUrl&) { return true; }, QStringLiteral("https://help.example/"), {}};
    window = std::make_unique<shell::MainWindow>(app, env);
    viewer::ui::ViewerCommands* commands = viewer::ui::viewerCommandsOf(*window);
    ASSERT_NE(commands, nullptr);
    commands->setQuestions(std::make_unique<RecordingQuestions>(&questionsAsked));
    commands->setSleep([](int) {});
    // The first command of a run rebuilds the catalogue; let it happen before the test's own.
    window->dispatchCommand(widgets::cmd::kDiskTable);
  }

  // The bytes of the image at lba (two sectors).
  std::vector<std::uint8_t> imageAt(disk::Lba lba, std::size_t sectors = 2) const {
    return {image.begin() + static_cast<long>(lba * 512), image.begin() + static_cast<long>((lba + sectors) * 512)};
  }
  std::vector<std::uint8_t> viewBytes() const { return {app.viewer.view.bytes.begin(), app.viewer.view.bytes.end()}; }

  sample::ImageBytes image;
  testing::MemoryDiskProvider disks;
  app::AppState app;
  NoPower power;
  std::vector<widgets::MessageRequest> messages;
  std::vector<std::string> dialogs;
  std::function<void(QDialog&)> onDialog;
  int questionsAsked = 0;
  std::unique_ptr<shell::MainWindow> window;

 private:
  state::TerminationHandler m_previousTermination;
  widgets::MessagePresenter m_previousPresenter;
  viewer::ui::DialogRunner m_previousRunner;
};

}  // namespace vartena::viewer_ui_test
