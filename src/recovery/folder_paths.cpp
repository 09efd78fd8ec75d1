#include "recovery/folder_paths.h"

#include <algorithm>

namespace vartena::recovery {

FolderPaths::Node& FolderPaths::node(std::size_t folder) {
  if (folder >= m_nodes.size()) {
    m_nodes.resize(folder + 1);
    m_walk.resize(folder + 1, 0);
  }
  return m_nodes[folder];
}

void FolderPaths::pathOf(std::size_t folder, std::vector<std::string>& segments) {
  segments.clear();
  // Up to the first folder already described, describing the others on the way.
  ++m_walks;
  for (std::size_t f = folder;;) {
    if (node(f).known) break;
    m_walk[f] = m_walks;
    FolderStep step = m_describe(f);
    Node& n = node(f);  // describing may append folders to the table: taken after it
    n.known = true;
    n.top = step.top;
    n.parent = step.parent;
    n.segments = std::move(step.segments);
    if (n.top) break;
    if (n.parent < m_walk.size() && m_walk[n.parent] == m_walks) {
      n.top = true;  // a damaged chain that comes back to itself
      break;
    }
    f = n.parent;
  }
  // Then from the folder up to the top, and the segments turned round.
  m_chain.clear();
  for (std::size_t f = folder;;) {
    m_chain.push_back(f);
    const Node& n = m_nodes[f];
    if (n.top || m_chain.size() > m_nodes.size()) break;
    f = n.parent;
  }
  for (auto it = m_chain.rbegin(); it != m_chain.rend(); ++it) {
    const std::vector<std::string>& own = m_nodes[*it].segments;
    segments.insert(segments.end(), own.begin(), own.end());
  }
}

}  // namespace vartena::recovery
