/*
 * Turns the flat table into a tree by starting from the files: each listed file whose folder has
 * no node yet leads a walk up the parent links, and the folders met are then inserted from the top
 * down. Nodes refer to each other by index in m_nodes, while m_nodeOfRecord maps a table index to
 * its node and so stops later walks early. Sorting and the choice of the first folder come last,
 * when the set of nodes is complete.
 */
#include "tree/folder_tree.h"

#include <algorithm>
#include <atomic>

#include "texts/case_fold.h"

namespace vartena::tree {

bool isLostFolderName(std::string_view name) { return name.rfind("Lost folder       ", 0) == 0; }

int FolderTree::nodeOf(std::size_t tableIndex) const {
  return tableIndex < m_nodeOfRecord.size() ? m_nodeOfRecord[tableIndex] : -1;
}

int FolderTree::insert(std::size_t tableIndex, int parentNode, std::string label) {
  TreeNode node;
  node.tableIndex = tableIndex;
  node.parent = parentNode;
  node.label = std::move(label);
  m_nodes.push_back(std::move(node));
  const int id = static_cast<int>(m_nodes.size() - 1);
  // The parent is reached by index because push_back may have moved the nodes. It must already be
  // inserted.
  if (parentNode >= 0) m_nodes[static_cast<std::size_t>(parentNode)].children.push_back(id);
  if (tableIndex >= m_nodeOfRecord.size()) m_nodeOfRecord.resize(tableIndex + 1, -1);
  m_nodeOfRecord[tableIndex] = id;
  return id;
}

void FolderTree::build(TreeTable& table, char driveLetter, std::atomic<std::uint64_t>* progress) {
  m_nodes.clear();
  m_nodeOfRecord.assign(table.size(), -1);
  std::string topLabel = "Disk ";
  if (driveLetter) {
    topLabel += driveLetter;
    topLabel += ':';
  }
  // The top item becomes node 0 and takes table index 0, which findFolder uses for "not found".
  insert(0, -1, topLabel);

  std::vector<std::size_t> chain;
  std::vector<std::uint32_t> seenInWalk(table.size(), 0);
  std::uint32_t walk = 0;
  const std::size_t records = table.size();  // lost folders appended below are not visited
  for (std::size_t i = 1; i < records; ++i) {
    if (progress) progress->fetch_add(1, std::memory_order_relaxed);
    // Folders, empty files and system files start no walk, so a folder with nothing else below it
    // gets no node.
    if (table.isFolder(i) || table.sizeBytes(i) == 0 || table.isSystemFile(i)) continue;
    const std::uint8_t vol = table.volumeByte(i);
    std::size_t parent = table.findFolder(table.parentKey(i), vol);
    // A parent with a node has its whole way to the top inserted already.
    if (parent && inTree(parent)) continue;

    chain.clear();
    // A new walk number makes all earlier marks stale without clearing the array.
    ++walk;
    std::uint32_t key = table.parentKey(i);
    int anchor = 0;  // the node the chain hangs under
    for (;;) {
      std::size_t folder = table.findFolder(key, vol);
      if (!folder) {
        folder = table.appendLostFolder(key, vol);
        // The table has just grown, and a later walk may index the marks with the new folder.
        seenInWalk.resize(table.size(), 0);
        chain.push_back(folder);
        break;
      }
      if (inTree(folder)) {
        anchor = nodeOf(folder);
        break;
      }
      // If A lies in B and B in A, a file in A collects A, B and stops on meeting A again; B then
      // goes under the top and A under B.
      if (seenInWalk[folder] == walk) break;  // a damaged chain that loops: hang it under the top
      seenInWalk[folder] = walk;
      chain.push_back(folder);
      if (table.isRoot(folder) || isLostFolderName(table.name(folder))) break;
      key = table.parentKey(folder);
    }
    // Insert from the top of the chain downwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const std::size_t folder = *it;
      std::string label = table.fullName(folder);
      if (table.form() == TreeForm::Ntfs && table.isRoot(folder)) label = "ROOT FOLDER";
      anchor = insert(folder, anchor, std::move(label));
    }
  }
  std::vector<std::string> keys;
  keys.reserve(m_nodes.size());
  // Labels are folded once, by node index, rather than at each comparison. Equal keys keep their
  // order of insertion.
  for (const TreeNode& node : m_nodes) keys.push_back(texts::foldCaseUtf8(node.label));
  for (TreeNode& node : m_nodes) {
    std::stable_sort(node.children.begin(), node.children.end(), [&keys](int a, int b) {
      return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
    });
  }
  m_firstFolder = 0;
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (table.isFolder(i) && inTree(i)) {
      m_firstFolder = i;
      break;
    }
  }
}

}  // namespace vartena::tree
