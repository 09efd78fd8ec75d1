// VD_Foto: the search dialog of the photo scan. The identifier names a physical disk (its number
// from 1) or a logical disk (its letter); a disk that is missing or that holds the analysis folder
// is refused with its message and the fields are emptied. FIND checks every value and corrects
// what is out of range (the dialog then stays open with the corrected values); the date filter and
// the all-JPEG switch ask first; the template button takes the camera model of a sample photo as a
// filter. The close box ends the program.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "operations/photo_scan_job.h"
#include "photo/photo_search_settings.h"
#include "app/app_state.h"
#include "widgets/message_box.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vartena::photo::ui {

// How the dialog asks for a folder and for a sample file (QFileDialog by default); tests answer.
using FolderChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;
using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& start, const QString& filter)>;

class SearchDialog final : public QDialog {
 public:
  SearchDialog(app::AppState& app, QWidget* owner);

  void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
  void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

  // The scan to run, once FIND passed every check (the dialog is then accepted).
  const std::optional<operations::PhotoScanRequest>& request() const { return m_request; }
  const std::string& folder() const { return m_folder; }
  const PhotoSearchSettings& searchSettings() const { return m_search; }

  QLineEdit* identifierEdit() const { return m_identifier; }
  QLineEdit* minEdit() const { return m_min; }
  QLineEdit* maxEdit() const { return m_max; }
  QLineEdit* startEdit() const { return m_start; }
  QLineEdit* endEdit() const { return m_end; }
  QLabel* folderLabel() const { return m_folderText; }
  QPushButton* folderButton() const { return m_folderButton; }
  QCheckBox* dateBox() const { return m_dateBox; }
  QLineEdit* dateEdit(int field) const { return m_date[static_cast<std::size_t>(field)]; }  // from y, m, d, to y, m, d
  QPushButton* templateButton() const { return m_templateButton; }
  QLineEdit* modelEdit() const { return m_model; }
  QCheckBox* allJpegBox() const { return m_allJpeg; }
  QPushButton* findButton() const { return m_find; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Escape does nothing; only the close box ends

 private:
  void build();
  void onIdentifier(const QString& text);
  bool takePhysicalDisk(disk::DiskNumber n);
  bool takeLetter(char letter);
  void resetSource();
  void onFind();
  void onFolder();
  void onTemplate();
  void onDateSwitch(bool on);
  void onAllJpegSwitch(bool on);
  void setDates(bool filled);
  void message(const texts::MessagePair& pair, widgets::MessageIcon icon) const;
  bool ask(const texts::MessagePair& pair, widgets::MessageIcon icon) const;
  bool folderOnDisk(disk::DiskNumber n) const;

  app::AppState& m_app;
  texts::UiLanguage m_lang;
  std::string m_folder;
  PhotoSearchSettings m_search;
  FolderChooser m_chooseFolder;
  FileChooser m_chooseFile;
  std::optional<operations::PhotoScanRequest> m_request;
  // The source the identifier named.
  disk::DiskNumber m_disk = -1;
  char m_letter = 0;
  disk::Lba m_upperLimit = 0;

  QLineEdit* m_identifier = nullptr;
  QLineEdit* m_min = nullptr;
  QLineEdit* m_max = nullptr;
  QLineEdit* m_start = nullptr;
  QLineEdit* m_end = nullptr;
  QLabel* m_folderText = nullptr;
  QPushButton* m_folderButton = nullptr;
  QCheckBox* m_dateBox = nullptr;
  std::array<QLineEdit*, 6> m_date{};
  QPushButton* m_templateButton = nullptr;
  QLineEdit* m_model = nullptr;
  QCheckBox* m_allJpeg = nullptr;
  QPushButton* m_find = nullptr;
};

}  // namespace vartena::photo::ui
