#include "tree/entry_path.h"

#include "tree/folder_tree.h"
#include "tree/tree_record.h"

namespace vartena::tree {

std::uint32_t& EntryPaths::levelOf(std::size_t folder) {
  if (folder >= m_levelOf.size()) m_levelOf.resize(folder + 1, 0);
  return m_levelOf[folder];
}

std::uint32_t& EntryPaths::walkOf(std::size_t folder) {
  if (folder >= m_walk.size()) m_walk.resize(folder + 1, 0);
  return m_walk[folder];
}

const std::string& EntryPaths::folderPath(std::size_t folder) {
  // Up the parent links to a folder of the last path (whose beginning stays), the root, a lost
  // folder, a missing parent or a chain that loops.
  m_chain.clear();
  ++m_walks;
  std::size_t keep = 0;  // levels of the last path that stay
  bool newBase = true;
  std::string base;
  for (std::size_t f = folder; f;) {
    if (const std::uint32_t level = levelOf(f)) {
      keep = level;
      newBase = false;
      break;
    }
    if (m_table.isRoot(f) || walkOf(f) == m_walks) break;
    walkOf(f) = m_walks;
    m_chain.push_back(f);
    if (isLostFolderName(m_table.name(f))) break;
    const std::size_t parent = m_table.findFolder(m_table.parentKey(f), m_table.volumeByte(f));
    if (!parent) {
      // A parent the table does not hold: named as its lost folder would be.
      const auto lost = tree::lostFolderName(m_table.parentKey(f));
      base.assign(lost.data(), lost.size());
      break;
    }
    f = parent;
  }
  for (std::size_t k = keep; k < m_levels.size(); ++k) levelOf(m_levels[k].folder) = 0;
  m_levels.resize(keep);
  if (newBase) {
    m_path = std::move(base);
  } else {
    m_path.resize(m_levels.back().end);
  }
  for (auto it = m_chain.rbegin(); it != m_chain.rend(); ++it) {
    if (!m_path.empty()) m_path += '/';
    m_path += m_table.fullName(*it);
    m_levels.push_back({*it, m_path.size()});
    levelOf(*it) = static_cast<std::uint32_t>(m_levels.size());
  }
  return m_path;
}

std::string EntryPaths::pathOf(std::size_t i) {
  const std::string name = m_table.fullName(i);
  std::size_t parent = m_table.findFolder(m_table.parentKey(i), m_table.volumeByte(i));
  std::string folder;
  if (parent && parent != i) {
    folder = folderPath(parent);
    if (isLostFolderName(m_table.name(parent)) && folder.empty()) folder = m_table.fullName(parent);
  } else if (!parent && !(m_table.isFolder(i) && m_table.isRoot(i))) {
    const auto lost = tree::lostFolderName(m_table.parentKey(i));
    folder = std::string(lost.data(), lost.size());
  }
  if (m_table.isFolder(i) && m_table.isRoot(i)) return "";
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace vartena::tree
