// FILTR and FILTV: the modal filter dialogs before a tree scan. FILTR also asks for the drive letter
// of the logical disk and checks its file system; FILTV has no letter (the disk is already fixed).
// Both report through FilterSettings::dialogCancelled: 0 after Apply (everything stored), 1 when
// the window is closed (nothing stored).
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "disk/partition_scan.h"
#include "filters/drive_choice.h"
#include "filters/filter_settings.h"
#include "texts/language.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vartena::filters::ui {

class ExtensionPanel;

// Shows an error box; the default is a QMessageBox without parent and with the error icon.
using ErrorSink = std::function<void(const QString& title, const QString& text)>;
void showErrorBox(const QString& title, const QString& text);

class FilterDialog : public QDialog {
 public:
  // FILTV: the filter only; Apply is enabled from the start.
  FilterDialog(FilterSettings& settings, texts::UiLanguage lang, QWidget* parent = nullptr);
  // FILTR: the filter and the drive letter, checked against the partition tables; in the unformat
  // mode only NTFS letters pass.
  FilterDialog(FilterSettings& settings, texts::UiLanguage lang, const disk::PartitionTables& tables,
               bool unformatMode, QWidget* parent = nullptr);

  // The letter that passed last, with its disk's data and mode 'N' or 'F' (FILTR only; empty
  // while the edit holds no passing letter). Read it after exec() when dialogCancelled is 0.
  const std::optional<DriveChoice>& driveChoice() const { return m_choice; }

  void setErrorSink(ErrorSink sink) { m_errorSink = std::move(sink); }

  // The widgets, for the tests and for the caller's keyboard shortcuts.
  ExtensionPanel* extensions() const { return m_extensions; }
  QCheckBox* noExtensionFilterBox() const { return m_noExtensionFilter; }
  QCheckBox* excludeSystemBox() const { return m_excludeSystem; }
  QCheckBox* existingBox() const { return m_existing; }
  QCheckBox* deletedBox() const { return m_deleted; }
  QCheckBox* analyticBox() const { return m_analytic; }
  QLineEdit* letterEdit() const { return m_letter; }  // nullptr in FILTV
  QPushButton* applyButton() const { return m_apply; }

  void reject() override;  // the close box and Escape: cancelled, nothing stored

 private:
  void build(const disk::PartitionTables* tables);
  void onLetterChanged(const QString& text);
  void onApply();

  FilterSettings& m_settings;
  texts::UiLanguage m_lang;
  const disk::PartitionTables* m_tables = nullptr;
  bool m_unformatMode = false;
  std::optional<DriveChoice> m_choice;
  ErrorSink m_errorSink = showErrorBox;

  ExtensionPanel* m_extensions = nullptr;
  QCheckBox* m_noExtensionFilter = nullptr;
  QCheckBox* m_excludeSystem = nullptr;
  QCheckBox* m_existing = nullptr;
  QCheckBox* m_deleted = nullptr;
  QCheckBox* m_analytic = nullptr;
  QLineEdit* m_letter = nullptr;
  QPushButton* m_apply = nullptr;
};

}  // namespace vartena::filters::ui
