// A run of the main window over memory disks for the service commands: the machine is an empty
// fake sysfs, messages are answered and recorded by a script, the termination function records
// its calls, and each dialog is driven by the test's function instead of exec().
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/fake_sysfs.h"
#include "fixtures/memory_disk.h"
#include "fixtures/seeded_bytes.h"
#include "service/ui/service_commands.h"
#include "shell/main_window.h"
#include "state/termination.h"
#include "widgets/message_box.h"

namespace vartena::service_ui_test {

using vartena::testing::seededBytes;
std::vector<std::uint8_t> withMark(std::vector<std::uint8_t> bytes);

class ServiceUiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the run over the disks added to memory so far, and the main window.
  void start(texts::UiLanguage lang = texts::UiLanguage::English);
  // Waits until pred holds, letting the event loop run.
  bool waitFor(const std::function<bool()>& pred, int timeoutMs = 20000);

  std::unique_ptr<QTemporaryDir> folder;
  std::unique_ptr<testing::FakeSysfs> sysfs;
  testing::MemoryDiskProvider* memory = nullptr;
  std::unique_ptr<testing::MemoryDiskProvider> ownMemory = std::make_unique<testing::MemoryDiskProvider>();
  app::AppState app;
  std::unique_ptr<shell::MainWindow> window;
  std::function<void(QDialog&)> onDialog;  // what the "user" does in each modal dialog
  std::function<widgets::MessageAnswer(const widgets::MessageRequest&)> answer;  // default: Yes/OK
  std::vector<widgets::MessageRequest> messages;
  std::vector<int> terminations;

 private:
  state::TerminationHandler m_previousTermination;
  widgets::MessagePresenter m_previousPresenter;
};

}  // namespace vartena::service_ui_test
