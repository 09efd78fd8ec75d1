// A prepared run for the diagnostics' windows: the sample disk of the core tests as disk 0 (an
// NTFS volume C: and a FAT-32 volume D:), a small empty disk 7, reads that can be held at an LBA
// (a scan caught mid-run), messages and the termination function recorded, the main window built.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/scan_fixture.h"
#include "disk/disk_provider.h"
#include "shell/main_window.h"
#include "state/termination.h"
#include "widgets/message_box.h"

namespace vartena::diagnostics_ui_test {

// Reads of sectors at or past `from` by a worker wait until released; the main thread's own reads
// (the catalogue) always pass.
class ReadHold {
 public:
  void holdFrom(disk::Lba from);
  void release();
  bool waitUntilHeld(int timeoutMs);
  void pass(disk::Lba lba);

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  disk::Lba m_from = ~0ull;
  bool m_held = false;
  std::thread::id m_main = std::this_thread::get_id();
};

class HeldDiskProvider final : public disk::DiskProvider {
 public:
  HeldDiskProvider(std::unique_ptr<disk::DiskProvider> inner, std::shared_ptr<ReadHold> hold)
      : m_inner(std::move(inner)), m_hold(std::move(hold)) {}
  disk::Result<std::unique_ptr<disk::SectorDevice>> open(disk::DiskNumber n, disk::OpenMode mode) override;
  std::string pathOf(disk::DiskNumber n) const override { return m_inner->pathOf(n); }

 private:
  std::unique_ptr<disk::DiskProvider> m_inner;
  std::shared_ptr<ReadHold> m_hold;
};

inline constexpr std::uint64_t kSmallDiskSectors = 4096;

class DiagnosticsUiFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void start(texts::UiLanguage lang = texts::UiLanguage::English);
  std::string report(std::string_view name) const;
  // Runs the event loop until the condition holds (up to timeoutMs).
  bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

  std::shared_ptr<ReadHold> hold = std::make_shared<ReadHold>();
  std::unique_ptr<QTemporaryDir> folder;
  app::AppState app;
  std::unique_ptr<shell::MainWindow> window;
  std::vector<widgets::MessageRequest> messages;
  widgets::MessageAnswer answer = widgets::MessageAnswer::Yes;
  std::vector<int> terminations;

 private:
  state::TerminationHandler m_previousTermination;
  widgets::MessagePresenter m_previousPresenter;
};

}  // namespace vartena::diagnostics_ui_test
