#include "tree/entry_path.h"

#include <vector>

#include "tree/folder_tree.h"
#include "tree/tree_record.h"

namespace vartena::tree {

std::string EntryPaths::folderPath(std::size_t folder) {
  std::vector<std::size_t> chain;
  std::string base;
  std::size_t f = folder;
  std::unordered_map<std::size_t, bool> seen;
  while (f) {
    if (auto it = m_folders.find(f); it != m_folders.end()) {
      base = it->second;
      break;
    }
    if (m_table.isRoot(f) || seen[f]) break;
    seen[f] = true;
    chain.push_back(f);
    if (isLostFolderName(m_table.name(f))) break;
    f = m_table.findFolder(m_table.parentKey(f), m_table.volumeByte(f));
    if (!f) {
      // A parent the table does not hold: named as its lost folder would be.
      const auto lost = tree::lostFolderName(m_table.parentKey(chain.back()));
      base = std::string(lost.data(), lost.size());
      break;
    }
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const std::string name = m_table.fullName(*it);
    base = base.empty() ? name : base + "/" + name;
    m_folders[*it] = base;
  }
  return base;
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
