// Marking entries for extraction and the browser's statistics of marked files.
#pragma once

#include <atomic>
#include <cstdint>

#include "tree/folder_tree.h"

namespace vartena::browser {

struct MarkedTotals {
  std::uint64_t existingFiles = 0;
  std::uint64_t deletedFiles = 0;
  std::uint64_t existingBytes = 0;
  std::uint64_t deletedBytes = 0;
  std::uint64_t files() const { return existingFiles + deletedFiles; }
  std::uint64_t bytes() const { return existingBytes + deletedBytes; }
};

// Sets or clears the mark of entry i. A folder passes the mark down: to itself, to every file
// in it, and recursively to its sub-folders that are in the tree (never up to its parents).
void markEntry(tree::TreeTable& table, const tree::FolderTree& tree, std::size_t i, bool on,
               std::atomic<std::uint64_t>* progress = nullptr);

// Recounts the marked files over the whole table (files only, system files left out).
MarkedTotals countMarked(const tree::TreeTable& table);

}  // namespace vartena::browser
