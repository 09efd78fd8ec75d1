// The eight disk rows of the disk-choice dialogs: under a header, one row per disk number with its
// choice labelled " 1" to " 8" (a check box, or a radio button in each of one or two columns) and
// the catalogue's disk row in the fixed-pitch font. An absent disk's row is blank.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "disk/disk_catalogue.h"
#include "texts/language.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;

namespace vartena::service::ui {

class DiskRows final : public QWidget {
 public:
  enum class Choice { Check, Radio };
  // columnTitles: one per column of choices (empty titles for a single unlabelled column).
  DiskRows(Choice choice, const std::vector<QString>& columnTitles, const QString& header, texts::UiLanguage lang,
           QWidget* parent);

  void setRecord(disk::DiskNumber n, const disk::DiskRecord& record);
  QAbstractButton* button(int column, disk::DiskNumber n) const;
  QString rowText(disk::DiskNumber n) const;
  // The checked disk of a column of radio buttons, -1 when none.
  disk::DiskNumber checked(int column) const;
  int columns() const { return static_cast<int>(m_columns.size()); }

 private:
  std::vector<std::array<QAbstractButton*, disk::kMaxDisks>> m_columns;
  std::vector<QButtonGroup*> m_groups;
  std::array<QLabel*, disk::kMaxDisks> m_rows{};
  texts::UiLanguage m_language;
};

// The fixed-pitch font of the disk rows ("Courier New").
QFont diskRowFont();
// A right-aligned value label of a progress window in that font, wide enough for `widest`.
QLabel* numberLabel(QWidget* parent, const QString& widest);
// A cp1251 row of the catalogue as a widget's text.
QString fromCp1251(const std::string& text);

}  // namespace vartena::service::ui
