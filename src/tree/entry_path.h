// The path of a tree entry from the volume root as the table names it ('/'-separated, UTF-8):
// folders and the entry by their full names (TreeTable::fullName: the names the volume holds,
// which extraction writes), lost folders by their "Lost folder" names at the top. The path
// is built from the parent links; only the chain of folders of the last path asked for is kept,
// so memory grows with a chain's depth, not its square, and entries that follow each other in
// one folder (or one below another) cost only their own names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tree/tree_table.h"

namespace vartena::tree {

class EntryPaths {
 public:
  explicit EntryPaths(const TreeTable& table) : m_table(table) {}
  // The entry's path, e.g. "docs/old/a.doc" or "Lost folder              77/c.doc".
  std::string pathOf(std::size_t i);

 private:
  struct Level {
    std::size_t folder;
    std::size_t end;  // the length of the path up to and with this folder
  };
  // The path of a folder, kept in m_path until the next call.
  const std::string& folderPath(std::size_t folder);
  std::uint32_t& levelOf(std::size_t folder);
  std::uint32_t& walkOf(std::size_t folder);

  const TreeTable& m_table;
  std::string m_path;                   // the path of m_levels' last folder
  std::vector<Level> m_levels;          // the chain of folders of m_path, from the top down
  std::vector<std::uint32_t> m_levelOf;  // by table index: 1 + its place in m_levels, 0 when not there
  std::vector<std::uint32_t> m_walk;     // by table index: the walk that last passed it
  std::uint32_t m_walks = 0;
  std::vector<std::size_t> m_chain;
};

}  // namespace vartena::tree
