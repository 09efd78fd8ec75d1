// Fuzzes the browser's way into a result: readResultFile over a result file (and the names file
// beside it), the tree table built from it, the folder tree with its lost folders, the entry
// paths, the folder lists with their sorting, and marking. Input: a 4-byte little-endian length,
// that many bytes of result file, then the names file (none when nothing is left).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "browser/folder_listing.h"
#include "browser/marking.h"
#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "tree/entry_path.h"
#include "tree/folder_tree.h"
#include "tree/names_file.h"
#include "tree/result_file.h"
#include "tree/tree_table.h"

namespace vartena::fuzz {
namespace {

void checkFolderTree(const tree::TreeTable& table, const tree::FolderTree& folders, std::size_t originalSize) {
  const auto& nodes = folders.nodes();
  check(!nodes.empty() && nodes[0].parent == -1 && nodes[0].tableIndex == 0);
  for (std::size_t id = 1; id < nodes.size(); ++id) {
    const tree::TreeNode& node = nodes[id];
    // Parents are made before their children: the tree can hold no cycle.
    check(node.parent >= 0 && static_cast<std::size_t>(node.parent) < id);
    check(node.tableIndex > 0 && node.tableIndex < table.size() && table.isFolder(node.tableIndex));
    check(folders.nodeOf(node.tableIndex) == static_cast<int>(id));
    const auto& siblings = nodes[static_cast<std::size_t>(node.parent)].children;
    check(std::count(siblings.begin(), siblings.end(), static_cast<int>(id)) == 1);
  }
  for (const tree::TreeNode& node : nodes) {
    for (int child : node.children) {
      check(child > 0 && static_cast<std::size_t>(child) < nodes.size());
      check(&nodes[static_cast<std::size_t>(nodes[static_cast<std::size_t>(child)].parent)] == &node);
    }
  }
  // Records appended by the build are lost folders, and only those.
  for (std::size_t i = originalSize; i < table.size(); ++i) {
    check(table.isFolder(i) && tree::isLostFolderName(table.name(i)));
  }
  // Every file the browser lists hangs below a folder of the tree.
  for (std::size_t i = 1; i < originalSize; ++i) {
    if (table.isFolder(i) || table.sizeBytes(i) == 0 || table.isSystemFile(i)) continue;
    const std::size_t parent = table.findFolder(table.parentKey(i), table.volumeByte(i));
    check(parent != 0 && folders.inTree(parent));
  }
  check(folders.firstFolder() == 0 || folders.inTree(folders.firstFolder()));
}

void checkLists(tree::TreeTable& table, const tree::FolderTree& folders) {
  // One language and one sorting per folder, taken in turn, keep each run short.
  int turn = 0;
  for (const tree::TreeNode& node : folders.nodes()) {
    if (node.tableIndex == 0) continue;
    ++turn;
    const auto lang = turn % 2 == 0 ? texts::UiLanguage::English : texts::UiLanguage::Russian;
    std::vector<browser::ListRow> rows = browser::listFolder(table, folders, node.tableIndex, lang);
    for (const browser::ListRow& row : rows) {
      check(row.tableIndex > 0 && row.tableIndex < table.size());
      check(table.parentKey(row.tableIndex) == table.key(node.tableIndex));
    }
    const std::size_t count = rows.size();
    browser::sortRows(rows, (turn / 2 % browser::kListColumns) * 10 + 1 + turn % 2);
    check(rows.size() == count);
  }
  if (folders.firstFolder() != 0) {
    browser::markEntry(table, folders, folders.firstFolder(), true);
    const browser::MarkedTotals marked = browser::countMarked(table);
    check(marked.files() < table.size());
    browser::markEntry(table, folders, folders.firstFolder(), false);
  }
}

}  // namespace

void resultTreeInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t declared = takeField(data, size, 4);
  const std::size_t resultBytes = std::min(declared, size);
  const std::string& folder = ScratchFolder::path();
  const std::string resultPath = tree::programFilePath(folder, tree::kResultFileName);
  const std::string namesPath = tree::namesFilePath(resultPath);
  writeScratchFile(resultPath, data, resultBytes);
  if (size > resultBytes) {
    writeScratchFile(namesPath, data + resultBytes, size - resultBytes);
  } else {
    ::unlink(namesPath.c_str());
  }

  auto read = tree::readResultFile(resultPath);
  const bool wellFormed = resultBytes >= tree::kTreeRecordSize && resultBytes % tree::kTreeRecordSize == 0 &&
                          data[0] == 'Z' && (data[1] == 'N' || data[1] == 'F');
  check(read.ok() == wellFormed);
  if (!read) return;
  const std::size_t records = read.value().records.size();
  check(records == resultBytes / tree::kTreeRecordSize - 1);
  // A names file is taken whole or not at all.
  check(read.value().names.empty() || read.value().names.size() == records);

  tree::TreeTable table(std::move(read).value());
  check(table.size() >= records + 1);
  const std::size_t originalSize = table.size();
  tree::FolderTree folders;
  folders.build(table, 'C');
  checkFolderTree(table, folders, originalSize);

  tree::EntryPaths paths(table);
  for (std::size_t i = 1; i < table.size(); ++i) {
    const std::string path = paths.pathOf(i);
    check(validUtf8(path));
  }
  checkLists(table, folders);
}

}  // namespace vartena::fuzz

VARTENA_FUZZ_TARGET(resultTreeInput)
