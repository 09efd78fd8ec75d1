// linkTree: the linking pass after a scan. Every listed file gets a complete chain of parent
// folders; a parent that no scan found becomes an invented "Lost folder" record (appended).
// Folders are found through an index by their key, so the cost is linear in the records.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tree/record_pieces.h"
#include "tree/tree_record.h"

namespace vartena::tree {

// Which of the two record forms the records are, and with it the keys:
//  - Ntfs: a folder is known by its record number (12), a file's parent is at 16; a file starts a
//    chain when its 40-bit size is not 0; a chain stops at a folder already linked or whose parent
//    is the root record 5; a file in the root (parent 5) needs no chain.
//  - Fat: a folder is known by its first cluster (55), a file's parent cluster is at 18; a file
//    starts a chain when its size (10) is not 0; a chain stops at a folder already linked (size
//    0xFFFFFFFF, which the root record carries from the start) or at the root cluster itself.
enum class TreeForm : char { Ntfs = 'N', Fat = 'F' };

struct LinkOptions {
  TreeForm form = TreeForm::Ntfs;
  std::uint32_t rootKey = kNtfsRootRecord;  // FAT: the root directory cluster
};

struct LinkSummary {
  std::size_t lostFolders = 0;    // "Lost folder" records appended
  std::size_t linkedFolders = 0;  // folders marked as kept (lost folders included)
};

// What the linking pass reads of a table, gathered while the table fills so that linking need not
// go over every record again: the folders, by index in order, and the parent of each file that
// starts a chain, a repeat of the parent before it left out (such a file finds its chain linked:
// the files of a folder mostly lie together). A plan of a stretch of records can be made apart
// (another thread) and appended in the stretches' order: the result is the plan of the whole.
class LinkPlan {
 public:
  // Notes the records that follow those noted so far; firstIndex is the first one's index in
  // the table. Allocates only where the room reserved is used up.
  void note(std::span<const TreeRecordBytes> records, std::size_t firstIndex, TreeForm form);
  // Appends the plan of the stretch that follows, whose indices are counted from its start.
  void append(const LinkPlan& stretch, std::size_t stretchStart);
  void reserve(std::size_t records);
  void clear();

  // The folders' indices, and the parents the chains start from, in the table's order.
  std::span<const std::uint32_t> folders() const { return m_folders; }
  std::span<const std::uint32_t> chainStarts() const { return m_parents; }

 private:
  std::vector<std::uint32_t> m_folders;
  std::vector<std::uint32_t> m_parents;
};

// Links records in place: marks every folder on a chain (size field 0xFFFFFFFF) and appends one
// "Lost folder" record per missing parent (NTFS form or FAT form). A damaged chain that loops
// ends at the folder met twice. Files skipped by the system-name rule start no chain.
LinkSummary linkTree(std::vector<TreeRecordBytes>& records, const LinkOptions& options);
// The same from a plan noted over every record of the table, before any was linked.
LinkSummary linkTree(std::vector<TreeRecordBytes>& records, const LinkOptions& options, const LinkPlan& plan);
// The same over a table in pieces; the "Lost folder" records are appended to it.
LinkSummary linkTree(RecordPieces& records, const LinkOptions& options, const LinkPlan& plan);

// The FAT-form "Lost folder" record of a missing parent cluster.
TreeRecordBytes makeFatLostFolder(std::uint32_t cluster);

// True for the NTFS system files that the tree leaves out: the "$" metadata names and the
// Windows housekeeping files ("MountPointManagerRemoteDatabase", "tracking.log",
// "WPSettings.dat", "IndexerVolumeGuid"), matched by their full names so that user files that
// merely start the same way ("Mountains.jpg", "Index.doc") stay.
bool isNtfsSystemName(std::string_view name);

}  // namespace vartena::tree
