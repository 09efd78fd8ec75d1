#include "browser/ui/folder_list_view.h"

#include <QHeaderView>
#include <algorithm>

#include "browser/ui/folder_list_model.h"

namespace vartena::browser::ui {

FolderListView::FolderListView(QWidget* parent) : QTableView(parent) {
  setShowGrid(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(16, 16));
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(std::max(20, fontMetrics().height() + 6));
  QHeaderView* header = horizontalHeader();
  header->setSectionsMovable(true);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setMinimumSectionSize(3);
  header->setStretchLastSection(false);
  header->setSortIndicatorShown(true);
  header->setSortIndicator(-1, Qt::AscendingOrder);
}

int FolderListView::partPixels(int width) const {
  // The widths are those of the system's list font: a date text (16 characters) fills its
  // 100-unit column. A font that draws it wider scales every width alike.
  if (width <= 3) return width;
  const double dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("2023.01.01 00:00  "));
  const double scale = std::max(1.0, dateWidth / 100.0);
  return static_cast<int>(width * scale + 0.5);
}

QStyleOptionViewItem FolderListView::cellOption() const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  return option;
}

int FolderListView::contentWidth(int column) const {
  if (!m_model) return 0;
  int need = horizontalHeader()->sectionSizeHint(column);
  const int rows = m_model->rowCount();
  if (rows == 0) return need;
  // The cell with the widest text decides; the delegate then adds what every cell of the column
  // has beside its text (margins, icon, check box).
  const QStyleOptionViewItem option = cellOption();
  const QFontMetrics metrics(option.font);
  int widestRow = 0;
  int widest = -1;
  for (int r = 0; r < rows; ++r) {
    const int width = metrics.horizontalAdvance(m_model->cellText(r, column));
    if (width > widest) {
      widest = width;
      widestRow = r;
    }
  }
  const int cell = itemDelegate()->sizeHint(option, m_model->index(widestRow, column)).width() + (showGrid() ? 1 : 0);
  return std::max(need, cell);
}

void FolderListView::setListModel(FolderListModel* model, int numberColumn) {
  m_model = model;
  m_numberColumn = numberColumn;
  setModel(model);
  for (int c = 0; c < model->columnCount(); ++c) {
    if (c == numberColumn) {
      // The table number is for the program, not the eye: 3 pixels as the list always had it.
      setColumnWidth(c, 3);
      continue;
    }
    setColumnWidth(c, std::max(partPixels(model->startWidth(c)), horizontalHeader()->sectionSizeHint(c)));
  }
}

void FolderListView::widenToContent() {
  if (!m_model) return;
  for (int c = 0; c < m_model->columnCount(); ++c) {
    if (c == m_numberColumn) continue;
    const int need = contentWidth(c);
    if (need > columnWidth(c)) setColumnWidth(c, need);
  }
}

void FolderListView::showSort(int code) {
  if (code > 0) {
    m_sortColumn = code / 10;
    m_sortOrder = code % 10 == 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
  }
  horizontalHeader()->setSortIndicator(m_sortColumn, m_sortOrder);
}

}  // namespace vartena::browser::ui
