// FolderTree: the folders of a tree table that hold at least one listed file somewhere below
// them, plus lost folders, under one top item "Disk X:". Built once per browser window; the
// folder index tells whether a folder is in the tree and drives recursive marking.
#pragma once

#include <string>
#include <vector>

#include "tree/tree_table.h"

namespace vartena::tree {

struct TreeNode {
  std::size_t tableIndex = 0;  // 0 for the top item
  int parent = -1;             // node index; -1 for the top item
  std::string label;           // UTF-8: the folder's full name
  std::vector<int> children;   // node indices, sorted by label (texts::foldCaseUtf8)
};

class FolderTree {
 public:
  // Builds the tree over table (appending lost folders to it). driveLetter 0 gives "Disk ".
  // progress (optional) is advanced once per record visited.
  void build(TreeTable& table, char driveLetter, std::atomic<std::uint64_t>* progress = nullptr);

  const std::vector<TreeNode>& nodes() const { return m_nodes; }
  const TreeNode& top() const { return m_nodes.front(); }
  // The node of a folder record, or -1 when the folder is not in the tree.
  int nodeOf(std::size_t tableIndex) const;
  bool inTree(std::size_t tableIndex) const { return nodeOf(tableIndex) >= 0; }
  // The first folder in table order that is in the tree (normally the root folder), or 0.
  std::size_t firstFolder() const { return m_firstFolder; }

 private:
  int insert(std::size_t tableIndex, int parentNode, std::string label);

  std::vector<TreeNode> m_nodes;
  std::vector<int> m_nodeOfRecord;  // per table index
  std::size_t m_firstFolder = 0;
};

// True for the invented "Lost folder" records.
bool isLostFolderName(std::string_view name);

}  // namespace vartena::tree
