// FatTreeRecord: the FAT-32 form of the 128-byte tree record, its root record and its listing
// line. Offsets are those of fat_offset in tree_record.h; texts are cp1251. A deleted entry
// carries kDeletedByte (the letter У, as in the NTFS form) in the first of the three zero bytes
// after the name (offset 123); entries in use keep 0 there, so results written before deleted
// entries were listed read as they always did.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "disk/le_bytes.h"
#include "tree/tree_record.h"

namespace vartena::tree {

// The fragment count of a chain that breaks (shown as ">>>>>" in the listing).
constexpr std::uint16_t kBrokenChainFragments = 0xFFFF;

class FatTreeRecord {
 public:
  // An empty record: mark "0", spaces in the extension and time fields and the folder byte,
  // CR LF at the end, zeros elsewhere.
  FatTreeRecord();
  explicit FatTreeRecord(const TreeRecordBytes& bytes) : m_bytes(bytes) {}

  TreeRecordBytes& bytes() { return m_bytes; }
  const TreeRecordBytes& bytes() const { return m_bytes; }

  std::uint32_t sectorLba() const { return disk::le32(m_bytes, fat_offset::kSectorLba); }
  std::uint16_t entryOffset() const { return disk::le16(m_bytes, fat_offset::kEntryOffset); }
  std::string_view extension() const { return text(fat_offset::kExtension, 3); }
  std::uint32_t size() const { return disk::le32(m_bytes, fat_offset::kSize); }
  std::uint32_t parentCluster() const { return disk::le32(m_bytes, fat_offset::kParentCluster); }
  std::string_view created() const { return text(fat_offset::kCreated, 16); }
  std::string_view modified() const { return text(fat_offset::kModified, 16); }
  bool isFolder() const { return m_bytes[fat_offset::kFolder] == kFolderByte; }
  bool isDeleted() const { return m_bytes[fat_offset::kDeleted] == kDeletedByte; }
  std::uint32_t firstCluster() const { return disk::le32(m_bytes, fat_offset::kFirstCluster); }
  std::uint16_t fragments() const { return disk::le16(m_bytes, fat_offset::kFragments); }
  // The name up to its first NUL (at most 62 bytes).
  std::string_view name() const;

  // The LBA keeps its low 32 bits (the field has no room for more).
  void setSectorLba(std::uint64_t lba) { disk::put32(m_bytes, fat_offset::kSectorLba, static_cast<std::uint32_t>(lba)); }
  void setEntryOffset(std::uint16_t off) { disk::put16(m_bytes, fat_offset::kEntryOffset, off); }
  void setExtension(std::string_view ext3) { putText(fat_offset::kExtension, 3, ext3); }
  void setSize(std::uint32_t size) { disk::put32(m_bytes, fat_offset::kSize, size); }
  void setParentCluster(std::uint32_t c) { disk::put32(m_bytes, fat_offset::kParentCluster, c); }
  void setCreated(std::string_view text16) { putText(fat_offset::kCreated, 16, text16); }
  void setModified(std::string_view text16) { putText(fat_offset::kModified, 16, text16); }
  void setFolder(bool folder) { m_bytes[fat_offset::kFolder] = folder ? kFolderByte : ' '; }
  void setDeleted(bool deleted) { m_bytes[fat_offset::kDeleted] = deleted ? kDeletedByte : 0; }
  void setFirstCluster(std::uint32_t c) { disk::put32(m_bytes, fat_offset::kFirstCluster, c); }
  void setFragments(std::uint16_t n) { disk::put16(m_bytes, fat_offset::kFragments, n); }
  // Takes the first 62 bytes of name; the rest of the field is NUL.
  void setName(std::string_view name);

 private:
  std::string_view text(std::size_t off, std::size_t n) const {
    return {reinterpret_cast<const char*>(m_bytes.data() + off), n};
  }
  void putText(std::size_t off, std::size_t n, std::string_view text);

  TreeRecordBytes m_bytes{};
};

// A directory entry's date and time words (FAT packing) as "YYYY.MM.DD hh:mm".
std::array<char, 16> formatFatTime(std::uint16_t date, std::uint16_t time);

// The record written first: "КОРНЕВАЯ ПАПКА" (cp1251), a folder, size field 0xFFFFFFFF, parent
// and first cluster both the root cluster, both times "2017.11.04 12:00".
FatTreeRecord makeFatRootRecord(std::uint32_t rootCluster);

// The listing file's first line (cp1251, CR LF included) of a FAT-32 walk.
std::string fatListingHeaderLine();

// The listing line of one record (cp1251, CR LF at the end, variable length): sector LBA,
// offset, extension, size, parent, the two times, folder byte, first cluster, fragments
// (">>>>>" for a broken chain) and the name given (the full name of the entry; the record holds
// only 62 bytes of it). The line replaces the contents of out, whose room is reused.
void formatFatListingLine(const FatTreeRecord& record, std::string_view fullName, std::string& out);

}  // namespace vartena::tree
