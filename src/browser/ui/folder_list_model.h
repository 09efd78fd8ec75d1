// The list of PROS as an item model: the rows of one folder (from listFolder) with the columns of
// the tree's variant, a check box in the name column, the icon of the entry's kind, the captions
// and alignments of the columns. The model keeps its own rows, so a worker may use the tree table
// while they are shown. A check-box change is handed to the check handler (the window runs the
// marking behind WAITP); the boxes show the rows' marks until setMarks reads them again.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "browser/folder_listing.h"
#include "texts/language.h"
#include "tree/tree_table.h"

namespace vartena::browser::ui {

class FolderListModel final : public QAbstractTableModel {
 public:
  using CheckHandler = std::function<void(int row, bool on)>;

  // checkable false: view-only, no check box can be changed.
  FolderListModel(tree::TreeForm form, texts::UiLanguage lang, bool checkable, QObject* parent);

  void setRows(std::vector<ListRow> rows);
  // Sorts the rows by a sort code (10 x column + 1 ascending, + 2 descending).
  void sortByCode(int code);
  // Reads every row's mark from the table again.
  void setMarks(const tree::TreeTable& table);
  // While not accepting (a worker runs, rows are being put in), check-box changes are ignored.
  void setAcceptingChecks(bool accepting) { m_accepting = accepting; }
  void setCheckHandler(CheckHandler handler) { m_onCheck = std::move(handler); }

  const std::vector<ListRow>& rows() const { return m_rows; }
  tree::TreeForm form() const { return m_form; }
  // The text of a cell as shown.
  QString cellText(int row, int column) const;
  // The caption of a column in the window's language.
  QString caption(int column) const;
  // The column's width in dialog pixels (the width the list starts with).
  int startWidth(int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  bool valid(const QModelIndex& index) const;

  tree::TreeForm m_form;
  texts::UiLanguage m_lang;
  bool m_checkable;
  bool m_accepting = false;
  int m_columns;
  std::vector<ListRow> m_rows;
  CheckHandler m_onCheck;
};

// The alignment of a column's cells and caption.
Qt::Alignment alignmentOf(ColumnSpec::Align align);

}  // namespace vartena::browser::ui
