// The tree table while lost folders are appended to it: a view of a record's name taken before
// stays valid (a reallocating table left it pointing into freed memory), and the new folders are
// found by their keys.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "fixtures/tree_records.h"
#include "tree/tree_table.h"

namespace vartena::tree_test {
namespace {

TEST(TreeTable, ViewsOfNamesOutliveAppendedLostFolders) {
  tree::ResultFile file;
  file.header.mode = tree::TreeForm::Ntfs;
  file.records.push_back(testing::folderRecord(5, 5, ".").bytes());
  file.records.push_back(testing::fileRecord(40, 77, "report", "doc", 1000).bytes());
  tree::TreeTable table(std::move(file));
  ASSERT_EQ(table.size(), 3u);
  const std::string_view name = table.name(2);
  const std::string_view modified = table.modified(2);
  std::vector<std::size_t> lost;
  for (std::uint32_t k = 0; k < 5000; ++k) lost.push_back(table.appendLostFolder(1000 + k, 0));
  EXPECT_EQ(name, "report");
  EXPECT_EQ(modified, "2021.05.06 07:08");
  EXPECT_EQ(table.size(), 5003u);
  EXPECT_EQ(table.findFolder(1000, 0), lost.front());
  EXPECT_EQ(table.findFolder(5999, 0), lost.back());
  EXPECT_TRUE(table.isFolder(lost.back()));
}

}  // namespace
}  // namespace vartena::tree_test
