// A prepared run of the main window for the virtual-disk and unformat commands, over memory disks:
// disk 0 holds an NTFS volume at LBA 2048 with no partition table (no drive letter: only a virtual
// disk finds it), disk 1 a quick-formatted NTFS volume in an MBR partition (letter C). Messages,
// questions, the termination function, the dialogs and the commands the flows end in (801 and the
// viewer's 830-832) are replaced by recorders.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/quick_format.h"
#include "fixtures/temp_dir.h"
#include "filters/ui/filtr_dialog.h"
#include "shell/main_window.h"
#include "app/app_state.h"
#include "state/termination.h"
#include "vdisk/ui/virtual_disk_command.h"
#include "vdisk/ui/virtual_disk_dialog.h"
#include "operations/ui/unformat_command.h"
#include "widgets/message_box.h"

namespace vartena::vdisk_ui_test {

inline constexpr disk::Lba kStart = 2048;
inline constexpr std::uint64_t kVolumeSectors = 16384;
inline constexpr std::uint32_t kSpc = 8;
inline constexpr std::uint64_t kMftLcn = 4;
inline constexpr disk::Lba kMftLba = kStart + kMftLcn * kSpc;
inline constexpr std::uint64_t kDiskSectors = kStart + kVolumeSectors + 1024;

// What the volume of disk 0 holds.
struct LostVolume {
  std::vector<std::uint8_t> disk;
  std::uint32_t reportRecord = 0;  // "report.doc" in "Docs", non-resident
  std::vector<std::string> files;  // every file's name
};
LostVolume lostVolume();

// Holds the first read of more than 4096 bytes (a search's transfer) until released.
class TransferGate {
 public:
  void hold();
  void release();
  bool waitUntilHeld(int timeoutMs);
  void pass(std::size_t bytes);

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_holding = false;
  bool m_held = false;
};

class VdiskUiFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Prepares the run and builds the main window in the language.
  void start(texts::UiLanguage lang = texts::UiLanguage::English);
  // The dialog that dispatchCommand(2101-2103) runs does what `script` says.
  void scriptDialog(std::function<void(vdisk::ui::VirtualDiskDialog&)> script);
  // A dialog on the window's state, outside any command.
  std::unique_ptr<vdisk::ui::VirtualDiskDialog> dialog(vdisk::ui::DialogKind kind);
  // Waits until the command's worker has been handed back (and what it posted handled).
  bool waitFor(const std::function<bool()>& busy, int timeoutMs = 30000);
  vdisk::ui::VirtualDiskCommand* virtualDiskCommand() const;
  operations::ui::UnformatCommand* unformatCommand() const;
  QString grabFolder() const;
  std::string resultPath() const;

  testing::TempDir folder;
  LostVolume lost;
  testing::QuickFormatted formatted;
  app::AppState app;
  std::unique_ptr<shell::MainWindow> window;
  std::vector<widgets::MessageRequest> messages;
  std::function<widgets::MessageAnswer(const widgets::MessageRequest&)> answer;  // Yes/No questions
  std::vector<int> terminations;
  std::vector<int> posted;  // 801 and 830-832 as their handlers would have received them
  bool cancelFilter = false;
  std::string unformatLetter = "C";
  std::shared_ptr<TransferGate> gate = std::make_shared<TransferGate>();

 private:
  std::function<void(vdisk::ui::VirtualDiskDialog&)> m_script;
  state::TerminationHandler m_previousTermination;
  widgets::MessagePresenter m_previousPresenter;
  vdisk::ui::VirtualDiskDialogRunner m_previousDialogRunner;
  vdisk::ui::FiltvRunner m_previousFiltv;
  operations::ui::UnformatFilterRunner m_previousFiltr;
};

}  // namespace vartena::vdisk_ui_test
