/*
 * Lays out the disk choices and their text rows in one grid and gives access to them by column and
 * disk number. The constructor creates the widgets with disabled buttons and blank rows; the owner
 * then fills rows with setRecord and enables buttons through button(). Button group ids equal the
 * zero-based disk numbers, which lets checked() return a disk directly.
 */
#include "service/ui/disk_rows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "disktexts/disk_rows.h"
#include "texts/cp1251.h"

namespace vartena::service::ui {

// The style hint asks for another monospace font if Courier New is not installed, since the
// columns of a disk row line up by character position.
QFont diskRowFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(14);
  return font;
}

QLabel* numberLabel(QWidget* parent, const QString& widest) {
  auto* label = new QLabel(parent);
  label->setFont(diskRowFont());
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QString fromCp1251(const std::string& text) { return QString::fromStdString(texts::cp1251ToUtf8(text)); }

DiskRows::DiskRows(Choice choice, const std::vector<QString>& columnTitles, const QString& header, texts::UiLanguage lang,
                   QWidget* parent)
    : QWidget(parent), m_language(lang) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  // An empty title list still gives one column of choices.
  const int columnCount = std::max<int>(1, static_cast<int>(columnTitles.size()));
  bool anyTitle = false;
  for (int c = 0; c < columnCount; ++c) {
    if (c < static_cast<int>(columnTitles.size()) && !columnTitles[static_cast<std::size_t>(c)].isEmpty()) {
      grid->addWidget(new QLabel(columnTitles[static_cast<std::size_t>(c)], this), 0, c, Qt::AlignHCenter);
      anyTitle = true;
    }
  }
  auto* head = new QLabel(header, this);
  head->setFont(diskRowFont());
  head->setTextFormat(Qt::PlainText);
  grid->addWidget(head, anyTitle ? 1 : 0, columnCount);
  // The title row exists only if some title has text. With titles the header is in grid row 1 and
  // disk number 3 in row 5; without them, in rows 0 and 4.
  const int firstRow = anyTitle ? 2 : 1;
  for (int c = 0; c < columnCount; ++c) {
    std::array<QAbstractButton*, disk::kMaxDisks> buttons{};
    // One group per column keeps the columns independent. Radio buttons with the same parent and
    // no group exclude each other, so a target choice would clear the source.
    auto* group = new QButtonGroup(this);
    group->setExclusive(choice == Choice::Radio);
    for (int n = 0; n < disk::kMaxDisks; ++n) {
      const QString label = QStringLiteral(" %1").arg(n + 1);
      QAbstractButton* b = choice == Choice::Check ? static_cast<QAbstractButton*>(new QCheckBox(label, this))
                                                   : static_cast<QAbstractButton*>(new QRadioButton(label, this));
      b->setEnabled(false);
      group->addButton(b, n);
      grid->addWidget(b, firstRow + n, c);
      buttons[static_cast<std::size_t>(n)] = b;
    }
    m_columns.push_back(buttons);
    m_groups.push_back(group);
  }
  for (int n = 0; n < disk::kMaxDisks; ++n) {
    // A full width of spaces reserves the room for a record, so the dialog does not have to widen
    // when setRecord fills the row.
    auto* row = new QLabel(QString(static_cast<int>(disktexts::kDiskRowWidth), QLatin1Char(' ')), this);
    row->setFont(diskRowFont());
    row->setTextFormat(Qt::PlainText);
    grid->addWidget(row, firstRow + n, columnCount);
    m_rows[static_cast<std::size_t>(n)] = row;
  }
  grid->setColumnStretch(columnCount, 1);
}

void DiskRows::setRecord(disk::DiskNumber n, const disk::DiskRecord& record) {
  if (!disk::validDiskNumber(n)) return;
  m_rows[static_cast<std::size_t>(n)]->setText(fromCp1251(disktexts::diskRow(record, m_language)));
}

// Returns null for a column or disk number out of range, so a caller with an unchecked index must
// test the result.
QAbstractButton* DiskRows::button(int column, disk::DiskNumber n) const {
  if (column < 0 || column >= columns() || !disk::validDiskNumber(n)) return nullptr;
  return m_columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(n)];
}

QString DiskRows::rowText(disk::DiskNumber n) const {
  return disk::validDiskNumber(n) ? m_rows[static_cast<std::size_t>(n)]->text() : QString();
}

disk::DiskNumber DiskRows::checked(int column) const {
  if (column < 0 || column >= columns()) return -1;
  return m_groups[static_cast<std::size_t>(column)]->checkedId();
}

}  // namespace vartena::service::ui
