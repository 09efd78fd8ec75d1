// VDN: the disk choice of the diagnostics. The disk table on top; the drive field (a letter C to Z
// or a disk digit 1 to 8) that, as it is typed, fills the range with the disk's or the volume's
// ends or refuses with its message; the range; the analysis folder and its button; the NTFS and
// FAT boxes and the filter (AILTR); "ANALYZING", enabled only while a disk is chosen. The close box
// ends the run. Closed by "ANALYZING" with a valid range, the choice is in choice().
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "diagnostics/scan_titles.h"
#include "disk/disk_types.h"
#include "app/app_state.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vartena::filters::ui {
class AiltrDialog;
}

namespace vartena::diagnostics::ui {

class DiskTableView;

// What VDN chose.
struct VdnChoice {
  AnalysisTarget target;
  disk::Lba firstLba = 0;
  disk::Lba lastLba = 0;
  std::string folder;  // absolute
  bool searchNtfs = true;
  bool searchFat = false;
};

// The folder choice (QFileDialog::getExistingDirectory by default); returns "" when cancelled.
using FolderChooser = std::function<QString(QWidget* owner, const QString& current)>;
// Runs AILTR to its end (exec by default).
using AiltrRunner = std::function<void(filters::ui::AiltrDialog& dialog)>;

class VdnDialog final : public QDialog {
 public:
  // sysRoot: where the folder's disks are looked up (/sys on a live system).
  VdnDialog(app::AppState& app, QWidget* owner, std::string sysRoot = "/sys");

  const std::optional<VdnChoice>& choice() const { return m_choice; }
  void setFolderChooser(FolderChooser chooser) { m_chooser = std::move(chooser); }
  void setAiltrRunner(AiltrRunner runner) { m_ailtr = std::move(runner); }

  QLineEdit* driveEdit() const { return m_drive; }
  QLineEdit* firstEdit() const { return m_first; }
  QLineEdit* lastEdit() const { return m_last; }
  QPushButton* analyzeButton() const { return m_analyze; }
  QPushButton* folderButton() const { return m_folderButton; }
  QPushButton* filterButton() const { return m_filter; }
  QCheckBox* ntfsBox() const { return m_ntfs; }
  QCheckBox* fatBox() const { return m_fat; }
  QLabel* folderLabel() const { return m_folderLabel; }
  const std::string& folder() const { return m_folder; }
  DiskTableView* table() const { return m_table; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void onDriveChanged(const QString& text);
  void onAnalyze();
  void onFolder();
  void onFilter();
  void reset();
  void noDisk();

  app::AppState& m_app;
  std::string m_sysRoot;
  std::string m_folder;
  FolderChooser m_chooser;
  AiltrRunner m_ailtr;
  DiskTableView* m_table = nullptr;
  QLineEdit* m_drive = nullptr;
  QLineEdit* m_first = nullptr;
  QLineEdit* m_last = nullptr;
  QPushButton* m_folderButton = nullptr;
  QLabel* m_folderLabel = nullptr;
  QCheckBox* m_ntfs = nullptr;
  QCheckBox* m_fat = nullptr;
  QPushButton* m_filter = nullptr;
  QPushButton* m_analyze = nullptr;
  // The disk chosen by the drive field, while one is.
  AnalysisTarget m_target;
  disk::Lba m_highest = 0;
  bool m_chosen = false;
  std::optional<VdnChoice> m_choice;
};

}  // namespace vartena::diagnostics::ui
