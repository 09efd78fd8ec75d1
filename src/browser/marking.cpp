/*
 * Passes a mark from an entry down through its folders and recounts the marked files from the
 * table. The two steps are separate: after markEntry the caller must run countMarked to get new
 * totals. Index 0 is not treated as an entry by either.
 */
#include "browser/marking.h"

#include <vector>

namespace vartena::browser {

void markEntry(tree::TreeTable& table, const tree::FolderTree& tree, std::size_t i, bool on, std::atomic<std::uint64_t>* progress) {
  if (i == 0 || i >= table.size()) return;
  if (!table.isFolder(i)) {
    table.setMarked(i, on);
    return;
  }
  // Depth first with an explicit stack; each folder of the tree is visited once.
  std::vector<std::size_t> pending{i};
  // Without these flags, folders that name each other as parent would keep the loop running
  // forever.
  std::vector<bool> visited(table.size(), false);
  while (!pending.empty()) {
    const std::size_t folder = pending.back();
    pending.pop_back();
    if (visited[folder]) continue;
    visited[folder] = true;
    table.setMarked(folder, on);
    const std::uint32_t key = table.key(folder);
    for (std::size_t child : table.childrenOf(key, table.volumeByte(folder))) {
      if (progress) progress->fetch_add(1, std::memory_order_relaxed);
      if (child == folder) continue;  // a FAT root lists itself as its parent
      if (!table.isFolder(child)) {
        // System files in the folder take the mark too; countMarked leaves them out of the totals.
        table.setMarked(child, on);
      } else if (tree.inTree(child) && !(table.form() == tree::TreeForm::Ntfs && table.isRoot(child))) {
        pending.push_back(child);
      }
    }
  }
}

MarkedTotals countMarked(const tree::TreeTable& table) {
  MarkedTotals totals;
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (!table.marked(i) || table.isFolder(i) || table.isSystemFile(i)) continue;
    if (table.isDeleted(i)) {
      ++totals.deletedFiles;
      totals.deletedBytes += table.sizeBytes(i);
    } else {
      ++totals.existingFiles;
      totals.existingBytes += table.sizeBytes(i);
    }
  }
  return totals;
}

}  // namespace vartena::browser
