// TreeTable: a loaded result in memory — its header and its 128-byte records, with marks — and
// the uniform view of an entry that the browser and the extraction use for both record forms.
// Index 0 is the header; entries are 1 to size() - 1 (the "#" column shows these numbers).
// Records never move once in the table: the views name() and the others return stay valid while
// lost folders are appended.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tree/names_file.h"
#include "tree/record_names.h"
#include "tree/result_file.h"
#include "tree/tree_record.h"

namespace vartena::tree {

using tree::TreeForm;
using tree::TreeRecordBytes;

class TreeTable {
 public:
  TreeTable() = default;
  explicit TreeTable(tree::ResultFile file);

  TreeForm form() const { return m_header.mode; }
  const tree::ResultHeader& header() const { return m_header; }
  std::size_t size() const { return m_records.size(); }  // header included

  // Entry fields of both forms.
  bool isFolder(std::size_t i) const;
  bool isDeleted(std::size_t i) const;
  std::uint64_t sizeBytes(std::size_t i) const;  // 40 bits NTFS, 32 bits FAT; 0 for folders
  std::string_view name(std::size_t i) const;    // cp1251, at most 62 bytes
  // The entry's full name in UTF-8, as the volume holds it: from the names file where the result
  // has one, else the single-byte name converted (lost folders and added roots always so).
  std::string fullName(std::size_t i) const;
  // True when the result came with its names file.
  bool hasFullNames() const { return !m_names.empty(); }
  // What the scan noted beside the result (MFT records lost to unreadable sectors).
  const tree::ScanNotes& scanNotes() const { return m_notes; }
  std::string_view extension(std::size_t i) const;
  std::string_view created(std::size_t i) const;
  std::string_view modified(std::size_t i) const;
  // A folder's identity (NTFS record number, FAT first cluster) and an entry's parent key.
  std::uint32_t key(std::size_t i) const;
  std::uint32_t parentKey(std::size_t i) const;
  // The NTFS volume byte (offset 52); entries belong to a folder only with the same byte.
  std::uint8_t volumeByte(std::size_t i) const;
  bool marked(std::size_t i) const { return m_records[i][0] == '1'; }
  void setMarked(std::size_t i, bool on) { m_records[i][0] = on ? '1' : '0'; }
  std::uint64_t recordLba(std::size_t i) const;  // NTFS: FILE record LBA; FAT: directory sector LBA
  std::uint32_t entryOffset(std::size_t i) const;  // FAT only
  std::uint64_t dataLba(std::size_t i) const;    // NTFS: first data LBA; FAT: first cluster
  std::uint32_t fragments(std::size_t i) const;  // run count / fragment count
  std::uint32_t mftNumber(std::size_t i) const;  // NTFS own record number; FAT: 0

  const TreeRecordBytes& bytes(std::size_t i) const { return m_records[i]; }

  // The root folder's key: NTFS record 5, FAT the root directory cluster.
  std::uint32_t rootKey() const;
  bool isRoot(std::size_t i) const;
  // True for system files that the browser never lists or counts.
  bool isSystemFile(std::size_t i) const;

  // The first folder record with this key (and volume byte), or 0 when there is none.
  std::size_t findFolder(std::uint32_t key, std::uint8_t volume) const;
  // Appends a "Lost folder" record for a missing parent key and returns its index.
  std::size_t appendLostFolder(std::uint32_t key, std::uint8_t volume);
  // Records whose parent key (and volume byte) is key, in table order.
  const std::vector<std::size_t>& childrenOf(std::uint32_t key, std::uint8_t volume) const;

 private:
  static std::uint64_t folderId(std::uint32_t key, std::uint8_t volume) {
    return (static_cast<std::uint64_t>(volume) << 32) | key;
  }
  void indexRecord(std::size_t i);

  tree::ResultHeader m_header;
  std::deque<TreeRecordBytes> m_records;  // a deque: appending moves no record
  tree::NameTable m_names;      // of the file's records, which start at table index m_namedFrom
  std::size_t m_namedFrom = 1;
  tree::ScanNotes m_notes;
  std::unordered_map<std::uint64_t, std::size_t> m_folders;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> m_children;
  std::vector<std::size_t> m_none;
};

}  // namespace vartena::tree
