// OutputTree: creates folders and files below a chosen folder through directory descriptors
// (openat/mkdirat with O_NOFOLLOW), so that no name and no symbolic link already in the folder can
// send a write outside it, no existing file is replaced, and no path is ever put together whole
// (a tree deeper than PATH_MAX is created level by level). A name that is taken gets the next free
// number, remembered per folder and name: each further file of that name costs one try.
// OutputFolders walks the folders of one extraction, keeping the levels it shares with the
// folder opened before.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "disk/result.h"

namespace vartena::recovery {

// An open folder below the root: its descriptor and its identity for the name numbers.
struct OutputFolder {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};

class OutputTree {
 public:
  explicit OutputTree(std::string root) : m_root(std::move(root)) {}

  // Opens (creating what is missing) the folder of the given safe segments below the root and
  // returns its descriptor, which the caller closes; a segment whose name is taken by a file or
  // a link becomes "name (2)", "name (3)", … usedPath receives the relative path actually used.
  disk::Result<int> openFolder(const std::vector<std::string>& segments, std::string& usedPath);

  // The root, opened (the caller closes it).
  disk::Result<OutputFolder> openRoot();
  // Opens or creates the safe segment below parent (parent's descriptor stays open): the
  // returned folder's name is in used.
  disk::Result<OutputFolder> openChild(const OutputFolder& parent, const std::string& segment, std::string& used);

  // Creates a new file in folder, never replacing one: on a clash the name becomes
  // "name (2).ext", "name (3).ext", … usedName receives the name actually used.
  disk::Result<int> createFile(const OutputFolder& folder, const std::string& name, std::string& usedName);

  const std::string& root() const { return m_root; }

 private:
  struct NameKey {
    dev_t device;
    ino_t inode;
    bool folder;  // folder and file names are numbered apart
    std::string name;
    bool operator==(const NameKey&) const = default;
  };
  struct NameKeyHash {
    std::size_t operator()(const NameKey& k) const;
  };
  // The first number to try for name in folder: 1 unless the name was taken before.
  std::uint64_t firstNumber(const OutputFolder& folder, const std::string& name, bool asFolder) const;
  void remember(const OutputFolder& folder, const std::string& name, bool asFolder, std::uint64_t next);

  std::string m_root;
  std::unordered_map<NameKey, std::uint64_t, NameKeyHash> m_next;
};

// The folder of each file of one extraction. Only a bounded number of descriptors stays open
// however deep the tree: the deepest levels and a few checkpoints above them; a level that is
// needed again is reopened from the nearest one kept.
class OutputFolders {
 public:
  explicit OutputFolders(OutputTree& tree) : m_tree(tree) {}
  ~OutputFolders();
  OutputFolders(const OutputFolders&) = delete;
  OutputFolders& operator=(const OutputFolders&) = delete;

  // Opens the folder of segments (each safe: not empty, ".", ".." and without "/"), creating
  // what is missing. The folder stays valid until the next call; usedPath() tells its path.
  disk::Result<OutputFolder> open(const std::vector<std::string>& segments);
  // The relative path of the folder open now, as created (numbered names included).
  const std::string& usedPath() const { return m_path; }

 private:
  struct Level {
    std::string segment;  // as asked
    std::string used;     // as created
    OutputFolder folder;  // fd -1 when not kept open
    std::size_t pathEnd = 0;
  };
  bool keepsOpen(std::size_t level) const;
  void closeFrom(std::size_t level);
  disk::Result<OutputFolder> folderAt(std::size_t levels);
  void dropTail();

  OutputTree& m_tree;
  OutputFolder m_root;
  std::vector<Level> m_levels;
  std::string m_path;
};

}  // namespace vartena::recovery
