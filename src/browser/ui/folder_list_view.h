// The list of PROS: report view with grid lines, full-row selection, draggable column headers
// that show the direction of the last sort, and columns that start at their widths in dialog
// pixels (scaled to the font, "#" kept 3 pixels wide) and widen to their content, so that no value
// and no caption is ever cut.
#pragma once

#include <QTableView>

namespace vartena::browser::ui {

class FolderListModel;

class FolderListView final : public QTableView {
 public:
  explicit FolderListView(QWidget* parent);

  // Sets the model and gives every column its start width.
  void setListModel(FolderListModel* model, int numberColumn);
  // Widens the columns whose content (or caption) is wider than they are; never narrows one.
  void widenToContent();
  // Shows the direction of the last sort (a sort code: 10 x column + 1 ascending, + 2 descending).
  void showSort(int code);

  // The pixels of a width in dialog pixels in this list's font; widths of 3 or less stay as they are.
  int partPixels(int width) const;
  // The width a column needs to show its widest cell and its caption whole.
  int contentWidth(int column) const;
  // How the delegate lays out a cell of this list (tests check the room a text gets).
  QStyleOptionViewItem cellOption() const;

 private:
  FolderListModel* m_model = nullptr;
  int m_numberColumn = -1;
  int m_sortColumn = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

}  // namespace vartena::browser::ui
