/*
 * Turns the children of one folder in a tree table into rows of display text and puts such rows in
 * the order of a sort code. listFolder filters the children and has makeRow format the ones it
 * keeps; sortRows then compares the finished texts, without going back to the table. The column
 * tables, makeRow, numberColumn and the numeric columns in sortRows therefore depend on the same
 * column positions, which differ between NTFS and FAT. ListSorter picks the code for a header
 * click, and its caller passes that code on to sortRows.
 */
#include "browser/folder_listing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "disk/number_text.h"
#include "texts/case_fold.h"

namespace vartena::browser {
namespace {

using Align = ColumnSpec::Align;

// The order must match the NTFS branch of makeRow. The last entry is filler, since listColumnCount
// gives 11 for this form.
const std::array<ColumnSpec, kListColumns> kNtfsColumns = {{
    {"Наименование файла или папки", "The name of a file or folder", 200, Align::Left},
    {"Размер", "Size", 80, Align::Right},
    {"Создание", "Created", 100, Align::Left},
    {"Модификация", "Modified", 100, Align::Left},
    {"Расш.", "Ext.", 40, Align::Centre},
    {"Удален.", "Delete", 52, Align::Left},
    {"#", "#", 3, Align::Right},
    {"№ FILE Record", "№ FILE Record", 86, Align::Right},
    {"LBA FILE Record", "LBA FILE Record", 96, Align::Right},
    {"LBA нач.данных", "LBA beg. data", 96, Align::Right},
    {"Фрагм.", "Fragm.", 50, Align::Right},
    {"", "", 0, Align::Left},
}};

const std::array<ColumnSpec, kListColumns> kFatColumns = {{
    {"Наименование файла или папки", "The name of a file or folder", 200, Align::Left},
    {"Размер", "Size", 80, Align::Right},
    {"Создание", "Created", 100, Align::Left},
    {"Модификация", "Modified", 100, Align::Left},
    {"LBA оглавления", "LBA оглавления", 90, Align::Right},
    {"Смещ.", "Смещ.", 42, Align::Right},
    {"Расш.", "Ext.", 42, Align::Centre},
    {"#", "#", 3, Align::Right},
    {"Кл. родителя", "Кл. родителя", 80, Align::Right},
    {"LNA нач. данных", "LNA нач. данных", 96, Align::Right},
    {"Фрагм.", "Fragm.", 70, Align::Right},
    {"Удален.", "Delete", 52, Align::Left},
}};

// Pads to nine characters but does not cut: a ten-digit number comes out ten characters long.
// Texts of equal width also sort correctly as text, which the "#" column relies on.
std::string printf9(std::uint64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%9llu", static_cast<unsigned long long>(v));
  return buf;
}

std::string rightAligned(std::uint64_t v, std::size_t width) {
  std::string digits = std::to_string(v);
  if (digits.size() >= width) return digits;
  return std::string(width - digits.size(), ' ') + digits;
}

// A name that starts with "Moun" hides a file only if its size is zero as well; with data in it
// the file is listed.
bool listedFile(const tree::TreeTable& table, std::size_t i) {
  if (table.isSystemFile(i)) return false;
  return !(table.name(i).rfind("Moun", 0) == 0 && table.sizeBytes(i) == 0);
}

// The digits '0' to '9' are 0x30 to 0x39, so the low four bits are the digit, and a space (0x20)
// gives 0. Leading padding changes nothing: "       42" gives 42. A space between digits takes up
// a decimal place, so "1 234" gives 10234.
std::uint64_t lowNibbleNumber(const std::string& text) {
  std::uint64_t v = 0;
  for (char c : text) v = v * 10 + (static_cast<unsigned char>(c) & 0x0F);
  return v;
}

// The deleted column's text (UTF-8), empty for an entry in use.
std::string deletedText(const tree::TreeTable& table, std::size_t i, texts::UiLanguage lang) {
  if (!table.isDeleted(i)) return {};
  if (lang == texts::UiLanguage::English) return "Delete";
  // The Russian word agrees in gender with the noun for folder or file.
  return table.isFolder(i) ? "Удалена" : "Удален";
}

}  // namespace

const std::array<ColumnSpec, kListColumns>& listColumns(tree::TreeForm form) {
  return form == tree::TreeForm::Fat ? kFatColumns : kNtfsColumns;
}

int listColumnCount(tree::TreeForm form) { return form == tree::TreeForm::Fat ? 12 : 11; }

int numberColumn(tree::TreeForm form) { return form == tree::TreeForm::Fat ? 7 : 6; }

int iconOfExtension(std::string_view ext3) {
  static const char* const kIcons[] = {"DOC", "RTF", "XLS", "MDB", "PPT", "ARJ", "RAR", "ZIP",
                                       "DBX", "PST", "PSD", "AI ", "CDR", "DWG", "PLA", "FH9",
                                       "PGD", "GIF", "TIF", "JPG", "AVI", "MP3", "WAW", "NEF"};
  // The match is exact, so a short extension must come padded with spaces, as "AI " is. Icon 1 is
  // left for folders: "DOC" gives 2, "NEF" gives 25, and an unknown extension 0.
  for (int k = 0; k < 24; ++k)
    if (ext3.substr(0, 3) == kIcons[k]) return k + 2;
  return 0;
}

ListRow makeRow(const tree::TreeTable& table, std::size_t i, texts::UiLanguage lang) {
  ListRow row;
  row.tableIndex = i;
  row.marked = table.marked(i);
  row.folder = table.isFolder(i);
  row.icon = row.folder ? 1 : iconOfExtension(table.extension(i));
  auto& c = row.columns;
  c[0] = table.fullName(i);
  c[2] = std::string(table.created(i));
  c[3] = std::string(table.modified(i));
  if (table.form() == tree::TreeForm::Ntfs) {
    // A folder gets blanks instead of a size. They read back as 0, so folders sort with the empty
    // files and the browser window can tell them from files with data.
    c[1] = row.folder ? std::string(11, ' ') : rightAligned(table.sizeBytes(i), 11);
    c[4] = std::string(table.extension(i));
    c[5] = deletedText(table, i, lang);
    // The table index travels in this text: the browser window reads it back to find the entry
    // behind a row after sorting.
    c[6] = printf9(i);
    c[7] = printf9(table.mftNumber(i));
    c[8] = disk::formatGrouped13(table.recordLba(i));
    c[9] = table.dataLba(i) ? disk::formatGrouped13(table.dataLba(i)) : std::string();
    c[10] = table.fragments(i) ? printf9(table.fragments(i)) : std::string();
  } else {
    c[1] = row.folder ? std::string(9, ' ') : printf9(table.sizeBytes(i));
    c[4] = printf9(table.recordLba(i));
    c[5] = printf9(table.entryOffset(i));
    c[6] = std::string(table.extension(i));
    c[7] = printf9(i);
    c[8] = printf9(table.parentKey(i));
    c[9] = printf9(table.dataLba(i));
    const std::uint32_t frags = table.fragments(i);
    c[10] = frags == 0xFFFF ? std::string(">>>>>") : printf9(frags);
    c[11] = deletedText(table, i, lang);
  }
  return row;
}

std::vector<ListRow> listFolder(const tree::TreeTable& table, const tree::FolderTree& tree, std::size_t folder,
                                texts::UiLanguage lang) {
  std::vector<ListRow> rows;
  // Index 0 stands for no folder, so it gives an empty list, as do an index past the end and an
  // index of a file.
  if (folder == 0 || folder >= table.size() || !table.isFolder(folder)) return rows;
  for (std::size_t i : table.childrenOf(table.key(folder), table.volumeByte(folder))) {
    // An entry can be its own parent, as a FAT root is; without this test the folder would appear
    // inside itself.
    if (i == folder || table.name(i) == ".") continue;
    if (table.form() == tree::TreeForm::Fat && table.isRoot(i)) continue;
    // Folders and files pass different tests: a folder must be in the built tree, a file must
    // satisfy listedFile.
    if (table.isFolder(i) ? !tree.inTree(i) : !listedFile(table, i)) continue;
    rows.push_back(makeRow(table, i, lang));
  }
  return rows;
}

int ListSorter::click(int column) {
  if (column < 0 || column > 9) return 0;
  int& last = column == 1 ? m_size : m_shared;
  const int ascending = column * 10 + 1;
  const int descending = column * 10 + 2;
  // Any last code other than this column's descending one leads to descending. After listed() the
  // shared code is 1, so a first click on column 2 gives 22 and the next one 21. The size column
  // starts from 0 and gives 11 first, then 12.
  const int code = (last == 0 || last == descending) ? ascending : descending;
  last = code;
  return code;
}

void sortRows(std::vector<ListRow>& rows, int code) {
  if (code <= 0) return;
  const int column = code / 10;
  const bool descending = code % 10 == 2;
  if (column < 0 || column >= kListColumns) return;
  // These positions serve both forms. In an NTFS list column 5 holds the deleted text, which also
  // becomes a number: empty gives 0 and "Delete" gives 462545, so ascending order puts the entries
  // in use first.
  const bool numeric = column == 1 || column == 5 || column == 8 || column == 9;
  std::vector<std::pair<std::uint64_t, std::string>> keys(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (numeric) keys[r].first = lowNibbleNumber(rows[r].columns[static_cast<std::size_t>(column)]);
    else keys[r].second = texts::foldCaseUtf8(rows[r].columns[static_cast<std::size_t>(column)]);
  }
  std::vector<std::size_t> order(rows.size());
  for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // Descending order swaps the operands instead of reversing the result, so rows with equal keys
    // keep their earlier order in both directions.
    const auto& ka = keys[descending ? b : a];
    const auto& kb = keys[descending ? a : b];
    return numeric ? ka.first < kb.first : ka.second < kb.second;
  });
  std::vector<ListRow> sorted;
  sorted.reserve(rows.size());
  for (std::size_t r : order) sorted.push_back(std::move(rows[r]));
  rows = std::move(sorted);
}

}  // namespace vartena::browser
