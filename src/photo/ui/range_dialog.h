// SN: which records to extract. "Extract the range" checks the start and the amount against the
// count (a wrong start or an amount of 0 puts both fields back to 1 and count; an amount past the
// last record is cut) and stays open after any correction; "Extract all" takes every record;
// "Cancel" and the close box extract nothing.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

#include "photo/extract_range.h"
#include "texts/language.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vartena::photo::ui {

struct RangeChoice {
  ExtractRange range;
  bool subfolders = true;
};

class RangeDialog final : public QDialog {
 public:
  RangeDialog(QWidget* owner, std::uint64_t count, texts::UiLanguage lang);

  // The range to extract once the dialog was accepted.
  const std::optional<RangeChoice>& choice() const { return m_choice; }

  QLineEdit* startEdit() const { return m_start; }
  QLineEdit* amountEdit() const { return m_amount; }
  QCheckBox* subfoldersBox() const { return m_subfolders; }
  QPushButton* rangeButton() const { return m_range; }
  QPushButton* allButton() const { return m_all; }
  QPushButton* cancelButton() const { return m_cancel; }

 private:
  void extractRange();
  void show(const ExtractRange& range);

  std::uint64_t m_count;
  std::optional<RangeChoice> m_choice;
  QLineEdit* m_start = nullptr;
  QLineEdit* m_amount = nullptr;
  QCheckBox* m_subfolders = nullptr;
  QPushButton* m_range = nullptr;
  QPushButton* m_all = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace vartena::photo::ui
