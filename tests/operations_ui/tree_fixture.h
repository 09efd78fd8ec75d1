// A prepared run for command 2206 over memory disks: disk 0 holds an NTFS volume with wanted
// files (letter C), disk 1 a FAT-32 volume (D), disk 2 an NTFS volume whose only file no default
// filter wants (E). Reads of every disk pass a gate that can hold the worker mid-scan or fail
// chosen sectors. Messages, the termination function, the filter dialog and the browser's
// commands 801/802 are replaced by recorders.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "disk/disk_provider.h"
#include "filters/ui/filtr_dialog.h"
#include "fixtures/memory_disk.h"
#include "operations/ui/tree_scan_command.h"
#include "shell/main_window.h"
#include "widgets/message_box.h"
#include "state/termination.h"

namespace vartena::operations_ui_test {

// Holds reads after a number of them until released, and fails reads touching chosen sectors.
class ReadGate {
 public:
  // From now on, `reads` more reads pass and the next one waits for release().
  void holdAfter(int reads);
  void release();
  // Waits (up to timeoutMs) until a read is being held.
  bool waitUntilHeld(int timeoutMs);
  // Reads of disk n that touch one of the sectors fail.
  void failSectors(disk::DiskNumber n, std::set<disk::Lba> lbas);

  // Called by the devices of disk n before every read; false: the read fails.
  bool pass(disk::DiskNumber n, disk::Lba lba, std::size_t bytes);

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_left = -1;  // reads left before holding; -1: never hold
  bool m_held = false;
  disk::DiskNumber m_failingDisk = -1;
  std::set<disk::Lba> m_unreadable;
};

class GatedDiskProvider final : public disk::DiskProvider {
 public:
  GatedDiskProvider(std::unique_ptr<disk::DiskProvider> inner, std::shared_ptr<ReadGate> gate)
      : m_inner(std::move(inner)), m_gate(std::move(gate)) {}
  disk::Result<std::unique_ptr<disk::SectorDevice>> open(disk::DiskNumber n, disk::OpenMode mode) override;
  std::string pathOf(disk::DiskNumber n) const override { return m_inner->pathOf(n); }

 private:
  std::unique_ptr<disk::DiskProvider> m_inner;
  std::shared_ptr<ReadGate> m_gate;
};

inline constexpr disk::Lba kVolumeStart = 2048;
inline constexpr int kWantedNtfsFiles = 40;  // DOC files on disk 0, from the second MFT fragment into the third

// Disk images of the three volumes.
std::vector<std::uint8_t> wantedNtfsDisk();
std::vector<std::uint8_t> fat32Disk();
std::vector<std::uint8_t> unwantedNtfsDisk();

// What the filter dialog does in a test: type a letter and press Apply, or close the window.
struct DialogScript {
  bool cancel = false;
  QString letter;
  bool analytic = false;  // the box that asks for the listing file
  int shown = 0;  // how often the dialog was run
};

class TreeCommandFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Prepares the run over the three disks, builds the main window and replaces 801 and 802.
  void start(texts::UiLanguage lang = texts::UiLanguage::English);
  // Runs 2206 through the dispatcher with the dialog answering `letter` (or being closed).
  void runTreeCommand(const QString& letter, bool cancel = false);
  // Waits until the scan has been handed back to the main thread (and its follow-up handled).
  bool waitForEnd(int timeoutMs = 20000);

  operations::ui::TreeScanCommand* treeCommand() const;
  std::string resultPath() const;
  bool resultExists() const;

  std::shared_ptr<ReadGate> gate = std::make_shared<ReadGate>();
  std::unique_ptr<QTemporaryDir> folder;
  app::AppState app;
  std::unique_ptr<shell::MainWindow> window;
  DialogScript script;
  std::vector<widgets::MessageRequest> messages;
  std::vector<int> terminations;
  std::vector<int> opened;  // 801 and 802 as the browser would have received them

 private:
  state::TerminationHandler m_previousTermination;
  widgets::MessagePresenter m_previousPresenter;
  operations::ui::FilterDialogRunner m_previousRunner;
};

}  // namespace vartena::operations_ui_test
