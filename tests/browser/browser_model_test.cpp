/*
 * Checks the folder tree, the folder listing, marking and sorting on small tables held in memory,
 * with no disk and no window. Records go as bytes into a ResultFile, a TreeTable takes that over,
 * and FolderTree::build makes the tree from the table; listing and marking need both. Tree nodes,
 * table entries and record numbers are three separate numberings: a node's tableIndex leads to its
 * entry, and findFolder leads from a record number to the entry. The sorting tests work on rows
 * filled by hand.
 */
#include <gtest/gtest.h>

#include "browser/folder_listing.h"
#include "tree/folder_tree.h"
#include "browser/marking.h"
#include "tree/tree_table.h"
#include "fixtures/tree_records.h"
#include "tree/fat_tree_record.h"
#include "tree/record_names.h"

namespace vartena::browser {
namespace {

using tree::TreeRecord;

tree::TreeRecord folder(std::uint32_t number, std::uint32_t parent, const char* name, bool deleted = false) {
  return testing::folderRecord(number, parent, name, deleted);
}

tree::TreeRecord file(std::uint32_t number, std::uint32_t parent, const char* name, std::uint64_t size,
                bool deleted = false) {
  return testing::fileRecord(number, parent, name, "DOC", size, deleted);
}

// The header takes table index 0, so the first record given gets index 1, the second index 2 and
// so on. Tests that use bare indices rely on this order.
tree::TreeTable makeTable(std::initializer_list<tree::TreeRecord> records) {
  tree::ResultFile result;
  result.header.mode = tree::TreeForm::Ntfs;
  for (const tree::TreeRecord& r : records) result.records.push_back(r.bytes());
  return tree::TreeTable(std::move(result));
}

// root(5) ─ docs(40) ─ old(41) ─ a.doc ; docs ─ b.doc ; empty(42) with nothing ; lost parent 77 ─ c.doc
tree::TreeTable sampleTable() {
  // The size of b.doc does not fit 32 bits: cut to 32 it would read 705,032,704, which the marking
  // test would notice.
  return makeTable({
      folder(5, 5, "."),
      folder(40, 5, "docs"),
      folder(41, 40, "old", true),
      folder(42, 5, "empty"),
      file(100, 41, "a.doc", 1000),
      file(101, 40, "b.doc", 5'000'000'000ull),
      file(102, 77, "c.doc", 300, true),
      file(103, 5, "top.doc", 10),
  });
}

// Returns a node index, not a table index; the first match wins and -1 means none. The node passed
// in must exist, so a result is asserted to be at least 0 before it serves as a parent.
int childNamed(const tree::FolderTree& tree, int node, const std::string& label) {
  for (int c : tree.nodes()[static_cast<std::size_t>(node)].children)
    if (tree.nodes()[static_cast<std::size_t>(c)].label == label) return c;
  return -1;
}

TEST(FolderTree, HoldsOnlyFoldersWithFilesAndLostFoldersUnderTheTop) {
  tree::TreeTable table = sampleTable();
  tree::FolderTree tree;
  tree.build(table, 'D');
  EXPECT_EQ(tree.top().label, "Disk D:");
  const int root = childNamed(tree, 0, "ROOT FOLDER");
  ASSERT_GE(root, 0);
  const int lost = childNamed(tree, 0, "Lost folder              77");
  ASSERT_GE(lost, 0);
  const int docs = childNamed(tree, root, "docs");
  ASSERT_GE(docs, 0);
  EXPECT_GE(childNamed(tree, docs, "old"), 0);
  // "empty" gets no node because no file lies below it, though its record still counts in the
  // table size. "old" is kept despite being deleted, since it holds a.doc.
  EXPECT_EQ(childNamed(tree, root, "empty"), -1);
  EXPECT_EQ(table.size(), 10u);  // the header, eight records and one lost folder

  // listFolder wants a table index, while lost is a node index, hence the step through tableIndex.
  auto rows = listFolder(table, tree, tree.nodes()[static_cast<std::size_t>(lost)].tableIndex, texts::UiLanguage::English);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].columns[0], "c.doc");
  EXPECT_EQ(rows[0].columns[5], "Delete");
  EXPECT_EQ(rows[0].columns[1], "        300");
  // Column 6 is the entry's own table number: c.doc is the seventh record after the header at 0.
  EXPECT_EQ(rows[0].columns[6], "        7");
}

TEST(FolderTree, ListingShowsTreeFoldersAndFiles) {
  tree::TreeTable table = sampleTable();
  tree::FolderTree tree;
  tree.build(table, 0);
  EXPECT_EQ(tree.top().label, "Disk ");
  // "empty" is left out of the listing too, as it is out of the tree.
  auto rows = listFolder(table, tree, tree.firstFolder(), texts::UiLanguage::Russian);
  std::vector<std::string> names;
  for (auto& r : rows) names.push_back(r.columns[0]);
  // Lost folders hang under the top item but, with parent 5, are listed in the root too.
  EXPECT_EQ(names, (std::vector<std::string>{"docs", "top.doc", "Lost folder              77"}));
  // A folder's size is blank over the full 11 characters, the same width as a file's padded size.
  EXPECT_EQ(rows[0].columns[1], std::string(11, ' '));
  EXPECT_EQ(rows[1].icon, 2);
  EXPECT_EQ(rows[0].icon, 1);
}

// With the names file beside the result the tree and the list show the full names (UTF-8), and
// sort them as the user reads them, whatever their case.
TEST(FolderTree, TreeAndListShowTheFullNames) {
  tree::ResultFile result;
  result.header.mode = tree::TreeForm::Ntfs;
  tree::NameRun names;
  const std::pair<tree::TreeRecord, const char*> records[] = {
      {folder(5, 5, "."), "."},
      {folder(40, 5, "Otch?ty"), "Отчёты"},
      {folder(41, 5, "??"), "中文"},
      {folder(42, 5, "otchety"), "ёжик"},
      {file(100, 40, "??.doc", 10), "ЯБЛОКО.doc"},
      {file(101, 40, "a????.doc", 20), "абвгд.doc"},
      {file(102, 41, "?.doc", 30), "😀.doc"},
      {file(103, 42, "e.doc", 40), "e.doc"},
  };
  // Names pair with records by position alone, so exactly one name is added per record, in the
  // same order; a skipped one would shift all that follow.
  for (const auto& [record, name] : records) {
    result.records.push_back(record.bytes());
    names.add(name);
  }
  // As the result reader fills them from the names file.
  for (std::size_t k = 0; k < names.size(); ++k) {
    // The line comes with its one-character ending, which is cut off because addLine is given the
    // bare name.
    const std::string_view line = names.lines(k, 1);
    ASSERT_TRUE(result.names.addLine(line.substr(0, line.size() - 1)));
  }
  tree::TreeTable table(std::move(result));
  tree::FolderTree tree;
  tree.build(table, 'C');
  const int root = childNamed(tree, 0, "ROOT FOLDER");
  ASSERT_GE(root, 0);
  std::vector<std::string> labels;
  for (int c : tree.nodes()[static_cast<std::size_t>(root)].children)
    labels.push_back(tree.nodes()[static_cast<std::size_t>(c)].label);
  // By code point Отчёты would come first, since О is U+041E and ё is U+0451.
  EXPECT_EQ(labels, (std::vector<std::string>{"ёжик", "Отчёты", "中文"}));  // ё sorts with е

  std::vector<ListRow> rows = listFolder(table, tree, table.findFolder(40, ' '), texts::UiLanguage::Russian);
  sortRows(rows, 1);  // by name, ascending, case ignored
  ASSERT_EQ(rows.size(), 2u);
  // Plain byte order would put Я (U+042F) before а (U+0430), so this order holds only when case is
  // ignored.
  EXPECT_EQ(rows[0].columns[0], "абвгд.doc");
  EXPECT_EQ(rows[1].columns[0], "ЯБЛОКО.doc");
  rows = listFolder(table, tree, table.findFolder(41, ' '), texts::UiLanguage::Russian);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].columns[0], "😀.doc");
}

TEST(FolderListing, DeletedColumnInTheInterfaceLanguage) {
  tree::TreeTable table = makeTable({folder(5, 5, "."), folder(40, 5, "gone", true), file(100, 40, "x.doc", 5, true)});
  tree::FolderTree tree;
  tree.build(table, 'C');
  // Indices 2 and 3 are the folder and the file. In Russian the word agrees in gender with the
  // entry: Удалена for a folder, Удален for a file.
  EXPECT_EQ(makeRow(table, 3, texts::UiLanguage::Russian).columns[5], "Удален");
  EXPECT_EQ(makeRow(table, 2, texts::UiLanguage::Russian).columns[5], "Удалена");
  EXPECT_EQ(makeRow(table, 3, texts::UiLanguage::English).columns[5], "Delete");
}

TEST(FolderListing, FatRowsSayWhichEntriesAreDeleted) {
  tree::ResultFile result;
  result.header.mode = tree::TreeForm::Fat;
  result.header.fatRootCluster = 2;
  // The root record takes index 1, so the existing file below gets index 2 and the deleted one
  // index 3. Their parent cluster 2 is the root's cluster.
  result.records.push_back(tree::makeFatRootRecord(2).bytes());
  for (const bool deleted : {false, true}) {
    tree::FatTreeRecord r;
    r.setName(deleted ? "_ONE.TXT" : "KEPT.TXT");
    r.setExtension("TXT");
    r.setSize(10);
    r.setParentCluster(2);
    r.setFirstCluster(deleted ? 9 : 8);
    r.setDeleted(deleted);
    result.records.push_back(r.bytes());
  }
  tree::TreeTable table(std::move(result));
  EXPECT_EQ(listColumnCount(tree::TreeForm::Fat), 12);
  EXPECT_EQ(listColumnCount(tree::TreeForm::Ntfs), 11);
  EXPECT_FALSE(table.isDeleted(2));
  EXPECT_TRUE(table.isDeleted(3));
  EXPECT_EQ(makeRow(table, 2, texts::UiLanguage::English).columns[11], "");
  EXPECT_EQ(makeRow(table, 3, texts::UiLanguage::English).columns[11], "Delete");
  EXPECT_EQ(makeRow(table, 3, texts::UiLanguage::Russian).columns[11], "Удален");
  const MarkedTotals none = countMarked(table);
  EXPECT_EQ(none.deletedFiles + none.existingFiles, 0u);
  table.setMarked(3, true);
  EXPECT_EQ(countMarked(table).deletedFiles, 1u);
}

TEST(Marking, FolderMarksDownwardAndRecounts) {
  tree::TreeTable table = sampleTable();
  tree::FolderTree tree;
  tree.build(table, 'C');
  const std::size_t docs = table.findFolder(40, ' ');
  markEntry(table, tree, docs, true);
  MarkedTotals totals = countMarked(table);
  EXPECT_EQ(totals.files(), 2u);  // a.doc in old, b.doc in docs
  // 1,000 + 5,000,000,000 bytes divided by 1,000,000 gives 5000; the division drops the small
  // file.
  EXPECT_EQ(totals.existingBytes / 1'000'000, 5000u);
  // Clearing one file leaves the folder marked; parents never follow their children.
  markEntry(table, tree, 5, false);  // index 5 is a.doc
  EXPECT_TRUE(table.marked(docs));
  EXPECT_EQ(countMarked(table).files(), 1u);
  // Here 5 is the root's record number, not the table index 5 that stood for a.doc above.
  EXPECT_FALSE(table.marked(table.findFolder(5, ' ')));
}

TEST(ListSorter, SizeKeepsItsOwnCodeAndOthersShareOne) {
  ListSorter sorter;
  // A code is ten times the column plus 1 for ascending or 2 for descending, as sortRows takes it:
  // 11 is size ascending, 2 is name descending. Size starts ascending, while column 3 starts
  // descending with 32.
  EXPECT_EQ(sorter.click(1), 11);
  EXPECT_EQ(sorter.click(1), 12);
  EXPECT_EQ(sorter.click(1), 11);
  sorter.listed();
  EXPECT_EQ(sorter.click(0), 2);  // after a listing the name is ascending: first click descends
  EXPECT_EQ(sorter.click(3), 32);
  EXPECT_EQ(sorter.click(3), 31);
  EXPECT_EQ(sorter.click(10), 0);
}

TEST(SortRows, NumbersByLowNibblesAndTextsIgnoringCase) {
  std::vector<ListRow> rows(3);
  rows[0].columns[0] = "beta";
  rows[0].columns[1] = "        200";
  rows[1].columns[0] = "Alpha";
  rows[1].columns[1] = "         30";
  rows[2].columns[0] = "gamma";
  rows[2].columns[1] = "       1000";
  // A blank (0x20) and a '0' (0x30) share the low nibble 0, so by low nibbles the padding counts
  // as leading zeros and the order is 30, 200, 1000. Without the padding, text order would give
  // 1000, 200, 30.
  sortRows(rows, 11);
  EXPECT_EQ(rows[0].columns[0], "Alpha");
  EXPECT_EQ(rows[2].columns[0], "gamma");
  sortRows(rows, 2);
  EXPECT_EQ(rows[0].columns[0], "gamma");
  EXPECT_EQ(rows[2].columns[0], "Alpha");
}

}  // namespace
}  // namespace vartena::browser
