// The path of a tree entry from the volume root as the table names it ('/'-separated, UTF-8):
// folders and the entry by their full names (TreeTable::fullName: the names the volume holds,
// which extraction writes), lost folders by their "Lost folder" names at the top.
#pragma once

#include <string>
#include <unordered_map>

#include "tree/tree_table.h"

namespace vartena::tree {

class EntryPaths {
 public:
  explicit EntryPaths(const TreeTable& table) : m_table(table) {}
  // The entry's path, e.g. "docs/old/a.doc" or "Lost folder              77/c.doc".
  std::string pathOf(std::size_t i);

 private:
  std::string folderPath(std::size_t folder);

  const TreeTable& m_table;
  std::unordered_map<std::size_t, std::string> m_folders;
};

}  // namespace vartena::tree
