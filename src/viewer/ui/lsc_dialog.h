// L_SC: a sector or cluster of a logical disk (commands 2202, 2203), or of the virtual disk
// (internal commands 831, 832). The drive letter (a letter without a logical disk is ignored),
// the four start values of its file system in sectors or clusters, and the number to show,
// prefilled with the one entered last.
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
class StartValuesPanel;

class LscDialog final : public QDialog {
 public:
  // A logical disk chosen by its letter.
  LscDialog(const disk::PartitionTables& tables, bool clusterScope, char lastLetter, std::uint64_t lastNumber,
            texts::UiLanguage lang, QWidget* parent);
  // The virtual disk: no letter to type.
  LscDialog(const ViewedVolume& virtualDisk, bool clusterScope, std::uint64_t lastNumber, texts::UiLanguage lang,
            QWidget* parent);

  // The volume and the number after OK.
  const std::optional<ViewedVolume>& volume() const { return m_volume; }
  std::uint64_t number() const;
  char letter() const { return m_letterValue; }

  QLineEdit* letterEdit() const { return m_letter; }  // null for the virtual disk
  NumberEdit* numberEdit() const { return m_number; }
  StartValuesPanel* startValues() const { return m_values; }
  QPushButton* okButton() const { return m_ok; }

 private:
  void build(bool virtualDisk, std::uint64_t lastNumber);
  void onLetter(const QString& text);
  void showVolume(const std::optional<ViewedVolume>& volume);

  const disk::PartitionTables* m_tables = nullptr;
  bool m_clusterScope = false;
  texts::UiLanguage m_lang;
  QLineEdit* m_letter = nullptr;
  NumberEdit* m_number = nullptr;
  StartValuesPanel* m_values = nullptr;
  QPushButton* m_ok = nullptr;
  std::optional<ViewedVolume> m_volume;
  char m_letterValue = 0;
};

}  // namespace vartena::viewer::ui
