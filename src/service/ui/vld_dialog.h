// VLD: the letter of the logical disk to clean, with the reminder to delete private files and
// empty the bin first. CLEAR takes the letter (upper-cased, a Cyrillic lookalike as its Latin
// letter): "A", "B" or anything below, and a letter that names no volume, are told and the dialog
// stays; otherwise it closes with the letter. Closing it otherwise gives no letter.
#pragma once

#include <QDialog>
#include <optional>

#include "disk/partition_scan.h"
#include "texts/language.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vartena::service::ui {

class VldDialog final : public QDialog {
 public:
  VldDialog(const disk::PartitionTables& tables, texts::UiLanguage lang, QWidget* parent);

  std::optional<char> letter() const { return m_letter; }
  QLineEdit* letterEdit() const { return m_edit; }
  QLabel* text() const { return m_text; }
  QPushButton* clearButton() const { return m_clear; }
  void clear();

 private:
  const disk::PartitionTables& m_tables;
  texts::UiLanguage m_lang;
  std::optional<char> m_letter;
  QLabel* m_text = nullptr;
  QLineEdit* m_edit = nullptr;
  QPushButton* m_clear = nullptr;
};

}  // namespace vartena::service::ui
