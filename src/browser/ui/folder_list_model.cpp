/*
 * Presents one folder's rows to a Qt view as a flat, checkable table. Rows arrive through setRows,
 * are reordered in place by sortByCode and keep their own copy of each mark. A click on a check
 * box travels from setData to the installed handler and leaves the row as it was; the box changes
 * only when setMarks copies the marks back from the tree table. Cell, caption and width lookups
 * check their ranges first, since views and callers may ask for positions that do not exist.
 */
#include "browser/ui/folder_list_model.h"

#include <unordered_map>

#include "browser/ui/file_icons.h"
#include "browser/ui/qtext.h"

namespace vartena::browser::ui {

Qt::Alignment alignmentOf(ColumnSpec::Align align) {
  switch (align) {
    case ColumnSpec::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case ColumnSpec::Align::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    // Left, like a value outside the enumeration, falls through to the return below.
    case ColumnSpec::Align::Left: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

FolderListModel::FolderListModel(tree::TreeForm form, texts::UiLanguage lang, bool checkable, QObject* parent)
    : QAbstractTableModel(parent), m_form(form), m_lang(lang), m_checkable(checkable), m_columns(listColumnCount(form)) {}

// A reset invalidates all persistent indexes, so an attached view loses its current row and
// selection. The rows are shown in the order given.
void FolderListModel::setRows(std::vector<ListRow> rows) {
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

// Code 21 sorts column 2 ascending and 22 descending; zero or less leaves the order alone. Unlike
// setRows, this is announced as a layout change, so the view's current row and selection survive.
void FolderListModel::sortByCode(int code) {
  if (code <= 0) return;
  Q_EMIT layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  std::vector<std::size_t> entryOf;
  entryOf.reserve(static_cast<std::size_t>(before.size()));
  // The table index identifies an entry across the sort, so it has to be noted while the old row
  // numbers still hold.
  for (const QModelIndex& index : before) entryOf.push_back(m_rows[static_cast<std::size_t>(index.row())].tableIndex);
  sortRows(m_rows, code);
  if (!before.isEmpty()) {
    // Persistent indexes (the view's current row) follow their entries.
    std::unordered_map<std::size_t, int> rowOf;
    for (std::size_t r = 0; r < m_rows.size(); ++r) rowOf.emplace(m_rows[r].tableIndex, static_cast<int>(r));
    QModelIndexList after;
    for (qsizetype k = 0; k < before.size(); ++k)
      after.push_back(index(rowOf.at(entryOf[static_cast<std::size_t>(k)]), before[k].column()));
    changePersistentIndexList(before, after);
  }
  Q_EMIT layoutChanged();
}

void FolderListModel::setMarks(const tree::TreeTable& table) {
  for (ListRow& row : m_rows) row.marked = table.marked(row.tableIndex);
  // Marks appear only in column 0, so only that column is repainted. An empty list is skipped
  // because its last row would be -1.
  if (!m_rows.empty()) Q_EMIT dataChanged(index(0, 0), index(static_cast<int>(m_rows.size()) - 1, 0), {Qt::CheckStateRole});
}

bool FolderListModel::valid(const QModelIndex& index) const {
  // Rejects indexes of another model too, whose row numbers would mean something else here.
  return index.isValid() && index.model() == this && index.row() >= 0 &&
         static_cast<std::size_t>(index.row()) < m_rows.size() && index.column() >= 0 && index.column() < m_columns;
}

QString FolderListModel::cellText(int row, int column) const {
  if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size() || column < 0 || column >= m_columns) return {};
  return rowText(m_rows[static_cast<std::size_t>(row)].columns[static_cast<std::size_t>(column)]);
}

QString FolderListModel::caption(int column) const {
  if (column < 0 || column >= m_columns) return {};
  const ColumnSpec& spec = listColumns(m_form)[static_cast<std::size_t>(column)];
  return QString::fromUtf8(m_lang == texts::UiLanguage::Russian ? spec.ru : spec.en);
}

int FolderListModel::startWidth(int column) const {
  if (column < 0 || column >= m_columns) return 0;
  // The English size column of NTFS trees is narrower.
  if (column == 1 && m_form == tree::TreeForm::Ntfs && m_lang == texts::UiLanguage::English) return 70;
  return listColumns(m_form)[static_cast<std::size_t>(column)].width;
}

int FolderListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a flat table have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int FolderListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant FolderListModel::data(const QModelIndex& index, int role) const {
  if (!valid(index)) return {};
  const ListRow& row = m_rows[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole: return cellText(index.row(), column);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(alignmentOf(listColumns(m_form)[static_cast<std::size_t>(column)].align));
    case Qt::CheckStateRole:
      if (column == 0) return row.marked ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::DecorationRole:
      if (column == 0) return fileKindIcon(row.icon);
      return {};
    // Roles not handled above, the edit role among them, get an empty value, which tells the view
    // to use its default.
    default: return {};
  }
}

bool FolderListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!valid(index) || index.column() != 0 || role != Qt::CheckStateRole) return false;
  // Checks are refused until setAcceptingChecks(true) has been called and a handler installed, as
  // m_accepting starts out false.
  if (!m_checkable || !m_accepting || !m_onCheck) return false;
  const bool on = value.value<Qt::CheckState>() == Qt::Checked;
  // Asking for the state the row already has starts no marking.
  if (on == m_rows[static_cast<std::size_t>(index.row())].marked) return false;
  // The row's mark is not written here and no dataChanged is sent. The handler may replace the
  // rows, so nothing after this call should rely on the index or on m_rows.
  m_onCheck(index.row(), on);
  return true;
}

QVariant FolderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= m_columns) return {};
  switch (role) {
    case Qt::DisplayRole: return caption(section);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(alignmentOf(listColumns(m_form)[static_cast<std::size_t>(section)].align));
    default: return {};
  }
}

Qt::ItemFlags FolderListModel::flags(const QModelIndex& index) const {
  if (!valid(index)) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Depends on m_checkable alone, so the boxes keep their look while checks are temporarily
  // refused; setData does the refusing.
  if (index.column() == 0 && m_checkable) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

}  // namespace vartena::browser::ui
