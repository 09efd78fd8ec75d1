// The list of one folder's entries as the browser shows it: one row of column texts per entry
// (UTF-8; the name column holds the entry's full name), and the sorting by a column header click.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tree/folder_tree.h"
#include "texts/language.h"

namespace vartena::browser {

constexpr int kListColumns = 12;  // room for the widest variant (FAT-32)

struct ListRow {
  std::size_t tableIndex = 0;
  bool marked = false;
  bool folder = false;
  int icon = 0;  // index in the 26-icon list
  std::array<std::string, kListColumns> columns;
};

// A column's captions (UTF-8), width and alignment.
struct ColumnSpec {
  const char* ru;
  const char* en;
  int width;  // dialog pixels
  enum class Align { Left, Right, Centre } align;
};

// The columns of a variant, in order: eleven for NTFS; for FAT-32 its eleven and, last, the
// deleted state (FAT-32 trees hold deleted entries too). Entries past listColumnCount are unused.
const std::array<ColumnSpec, kListColumns>& listColumns(tree::TreeForm form);
int listColumnCount(tree::TreeForm form);
// The column that holds the table number ("#"): 6 for NTFS, 7 for FAT.
int numberColumn(tree::TreeForm form);

// The icon index of an extension (three characters, upper case); folders have icon 1.
int iconOfExtension(std::string_view ext3);

// The rows of folder f (a table index of a folder in the tree), in table order.
std::vector<ListRow> listFolder(const tree::TreeTable& table, const tree::FolderTree& tree, std::size_t folder,
                                texts::UiLanguage lang);
// One row (used again after a mark changes).
ListRow makeRow(const tree::TreeTable& table, std::size_t i, texts::UiLanguage lang);

// Column-header sorting: codes are 10 × column + 1 (ascending) or + 2 (descending); the size
// column keeps its own last code, the other columns share one; column 10 does not sort.
class ListSorter {
 public:
  // The code a click on column would sort by (0 when the column does not sort), and records it.
  int click(int column);
  // After a folder has been listed and sorted by name ascending.
  void listed() { m_shared = 1; }
  int sharedCode() const { return m_shared; }
  int sizeCode() const { return m_size; }

 private:
  int m_shared = 0;
  int m_size = 0;
};

// Sorts rows by a code (stable). Columns 0, 2, 3, 4, 6, 7 compare texts case-insensitively;
// 1, 5, 8, 9 compare the numbers read from their texts (each character's low four bits as a
// decimal digit, so spaces count as 0).
void sortRows(std::vector<ListRow>& rows, int code);

}  // namespace vartena::browser
