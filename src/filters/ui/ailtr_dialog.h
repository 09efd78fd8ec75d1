// AILTR: the filter dialog of the diagnostics scan: the extension boxes (no switch that turns
// extension filtering off), three name prefixes, the deleted/existing choice and the minimum
// length of the MFT record chains reported. Apply stores and closes; closing discards. It leaves
// the flags it does not show (no extension filter, exclude system files, analytic text file) and
// the dialog-cancelled field as they were.
#pragma once

#include <QDialog>
#include <array>

#include "filters/filter_settings.h"
#include "texts/language.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vartena::filters::ui {

class ExtensionPanel;

class AiltrDialog : public QDialog {
 public:
  AiltrDialog(FilterSettings& settings, texts::UiLanguage lang, QWidget* parent = nullptr);

  ExtensionPanel* extensions() const { return m_extensions; }
  QCheckBox* noNameFilterBox() const { return m_noNameFilter; }
  QCheckBox* prefixBox(int i) const { return m_prefixBoxes[static_cast<std::size_t>(i)]; }
  QLineEdit* prefixEdit(int i) const { return m_prefixEdits[static_cast<std::size_t>(i)]; }
  QCheckBox* existingBox() const { return m_existing; }
  QCheckBox* deletedBox() const { return m_deleted; }
  QLineEdit* chainEdit() const { return m_chain; }
  QPushButton* applyButton() const { return m_apply; }

 private:
  void onApply();

  FilterSettings& m_settings;
  ExtensionPanel* m_extensions = nullptr;
  QCheckBox* m_noNameFilter = nullptr;
  std::array<QCheckBox*, kNamePrefixes> m_prefixBoxes{};
  std::array<QLineEdit*, kNamePrefixes> m_prefixEdits{};
  QCheckBox* m_existing = nullptr;
  QCheckBox* m_deleted = nullptr;
  QLineEdit* m_chain = nullptr;
  QPushButton* m_apply = nullptr;
};

// The minimum chain length from the edit's digits: empty gives 0; values past 32 bits are clamped.
std::uint32_t parseChainLength(const QString& digits);

}  // namespace vartena::filters::ui
