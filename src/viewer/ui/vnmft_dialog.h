// VNMFT: an MFT record of a logical disk (command 2204). The record field and OK stay disabled
// until the letter names an NTFS logical disk; any other letter shows the error and disables
// them again. The close box keeps the position the viewer had.
#pragma once

#include <QDialog>
#include <optional>

#include "disk/partition_scan.h"
#include "texts/language.h"
#include "viewer/viewed_volume.h"

class QLineEdit;
class QPushButton;

namespace vartena::viewer::ui {

class NumberEdit;

class VnmftDialog final : public QDialog {
 public:
  VnmftDialog(const disk::PartitionTables& tables, char lastLetter, std::uint64_t lastRecord, texts::UiLanguage lang,
              QWidget* parent);

  const std::optional<ViewedVolume>& volume() const { return m_volume; }
  std::uint64_t record() const;
  char letter() const { return m_letterValue; }

  QLineEdit* letterEdit() const { return m_letter; }
  NumberEdit* recordEdit() const { return m_record; }
  QPushButton* okButton() const { return m_ok; }

 private:
  void onLetter(const QString& text);

  const disk::PartitionTables& m_tables;
  texts::UiLanguage m_lang;
  QLineEdit* m_letter = nullptr;
  NumberEdit* m_record = nullptr;
  QPushButton* m_ok = nullptr;
  std::optional<ViewedVolume> m_volume;
  char m_letterValue = 0;
};

}  // namespace vartena::viewer::ui
