// FolderPaths: the folder segments a file is written under, built from the parent links of the
// tree table on the way down. Each folder is described once (its own safe segment and its
// parent, or the segments it starts a path with) and kept as that one step, so that memory grows
// with the number of folders, never with the square of a chain's depth; a path is put together
// when it is asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vartena::recovery {

// How one folder enters a path.
struct FolderStep {
  bool top = false;                   // it starts the path (a root, a lost folder, a recycled folder)
  std::size_t parent = 0;             // otherwise the folder it lies in
  std::vector<std::string> segments;  // its safe segments: one below a parent, any number at the top
};

class FolderPaths {
 public:
  using Describe = std::function<FolderStep(std::size_t folder)>;
  explicit FolderPaths(Describe describe) : m_describe(std::move(describe)) {}

  // The segments of folder's path, from the top down. A chain that loops starts where it
  // comes back to itself.
  void pathOf(std::size_t folder, std::vector<std::string>& segments);

 private:
  struct Node {
    bool known = false;
    bool top = false;
    std::size_t parent = 0;
    std::vector<std::string> segments;
  };
  Node& node(std::size_t folder);

  Describe m_describe;
  std::vector<Node> m_nodes;         // by table index
  std::vector<std::uint32_t> m_walk;  // by table index: the walk that last passed it
  std::uint32_t m_walks = 0;
  std::vector<std::size_t> m_chain;
};

}  // namespace vartena::recovery
