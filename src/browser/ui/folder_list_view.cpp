#include "browser/ui/folder_list_view.h"

#include <QHeaderView>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "browser/ui/folder_list_model.h"
#include "browser/ui/qtext.h"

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
  const int need = horizontalHeader()->sectionSizeHint(column);
  const std::vector<ListRow>& rows = m_model->rows();
  if (rows.empty()) return need;
  const QStyleOptionViewItem option = cellOption();
  const QFontMetrics metrics(option.font);
  // Measuring every text exactly costs too much in a folder of 100,000 entries: each text is first
  // estimated from the advances of its characters, and only the widest estimates are measured.
  std::vector<int> common(0x500, -1);  // Latin and Cyrillic
  std::unordered_map<char32_t, int> others;
  auto advanceOf = [&](char32_t c) {
    int& advance = c < common.size() ? common[c] : others.try_emplace(c, -1).first->second;
    if (advance < 0) advance = metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
    return advance;
  };
  std::vector<std::pair<int, int>> estimates;  // (estimated width, row)
  estimates.reserve(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    int width = 0;
    forEachRowChar(rows[r].columns[static_cast<std::size_t>(column)], [&](char32_t c) { width += advanceOf(c); });
    estimates.emplace_back(width, static_cast<int>(r));
  }
  constexpr std::size_t kMeasured = 64;
  const std::size_t measured = std::min(kMeasured, estimates.size());
  std::partial_sort(estimates.begin(), estimates.begin() + static_cast<std::ptrdiff_t>(measured), estimates.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  int widestRow = estimates.front().second;
  int widest = -1;
  for (std::size_t k = 0; k < measured; ++k) {
    const int width = metrics.horizontalAdvance(m_model->cellText(estimates[k].second, column));
    if (width > widest) {
      widest = width;
      widestRow = estimates[k].second;
    }
  }
  // The delegate adds what every cell of the column has beside its text (margins, icon, check box).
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
