// WDPF: the source disk, the range (its start, and its end or its number of sectors, each with
// its APPLY), the file name and its folder of a sector range written to a file. The range is
// corrected against the disk's real last sector at every APPLY and at RECORD; RECORD hands the
// choice to the command, which starts the copy under the dialog or leaves the dialog open.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "disk/disk_catalogue.h"
#include "service/sector_dump.h"
#include "service/ui/service_environment.h"
#include "texts/language.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vartena::service::ui {

class DiskRows;

// What WDPF remembers from one opening to the next, for the life of the run.
struct DumpDialogState {
  disk::DiskNumber disk = -1;
  DumpRangeMode mode = DumpRangeMode::Count;
  std::uint64_t count = 0;
  std::string fileName = "Work";
};

struct DumpChoice {
  disk::DiskNumber disk = -1;
  DumpRange range;
  std::string folder;
  std::string fileName;
};

class WdpfDialog final : public QDialog {
 public:
  // state and programFolder are the run's: the dialog updates them. startLba: the viewer's sector.
  WdpfDialog(const std::array<disk::DiskRecord, disk::kMaxDisks>& records, DumpDialogState& state, std::string& programFolder,
             disk::Lba startLba, texts::UiLanguage lang, ServiceEnvironment env, QWidget* parent);

  // RECORD: the choice goes to the hook; true when the copy started (the dialog stays open under
  // its progress window and closes at its end), false to go on editing.
  void setRecordHook(std::function<bool(const DumpChoice& choice)> hook) { m_recordHook = std::move(hook); }

  // Algorithms of the APPLY buttons: the start corrected, then the range in the current mode.
  void normalise();

  DiskRows* rows() const { return m_rows; }
  QLineEdit* startEdit() const { return m_start; }
  QLineEdit* endEdit() const { return m_end; }
  QLineEdit* countEdit() const { return m_count; }
  QLineEdit* nameEdit() const { return m_name; }
  QLabel* folderLabel() const { return m_folder; }
  QPushButton* startApply() const { return m_startApply; }
  QPushButton* endApply() const { return m_endApply; }
  QPushButton* countApply() const { return m_countApply; }
  QPushButton* folderButton() const { return m_folderButton; }
  QPushButton* recordButton() const { return m_recordButton; }
  disk::Lba lastLba() const { return m_lastLba; }

 private:
  void choose(disk::DiskNumber n);
  void correctStart();
  void chooseFile();
  void record();

  std::array<disk::DiskRecord, disk::kMaxDisks> m_records;
  DumpDialogState& m_state;
  std::string& m_programFolder;
  texts::UiLanguage m_lang;
  ServiceEnvironment m_env;
  std::function<bool(const DumpChoice&)> m_recordHook;
  disk::Lba m_lastLba = 0;
  DiskRows* m_rows = nullptr;
  QLineEdit* m_start = nullptr;
  QLineEdit* m_end = nullptr;
  QLineEdit* m_count = nullptr;
  QLineEdit* m_name = nullptr;
  QLabel* m_folder = nullptr;
  QPushButton* m_startApply = nullptr;
  QPushButton* m_endApply = nullptr;
  QPushButton* m_countApply = nullptr;
  QPushButton* m_folderButton = nullptr;
  QPushButton* m_recordButton = nullptr;
};

}  // namespace vartena::service::ui
