// TreeRecord: the 128-byte record of a rebuilt directory tree, in memory and in the result file.
// Two forms share the size: the NTFS form (below) and the FAT-32 form (fat_tree_record.h). The
// bytes are the record; the accessors name the offsets and read them through le_bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "disk/le_bytes.h"

namespace vartena::tree {

constexpr std::size_t kTreeRecordSize = 128;
using TreeRecordBytes = std::array<std::uint8_t, kTreeRecordSize>;

constexpr std::uint8_t kFolderByte = 0xCF;   // the letter П
constexpr std::uint8_t kDeletedByte = 0xD3;  // the letter У
constexpr std::uint32_t kLinkedMark = 0xFFFFFFFFu;  // size field of a folder the linking pass kept
constexpr std::uint32_t kNtfsRootRecord = 5;
// The NTFS records below this one belong to the volume's own files (the root folder, 5, aside).
constexpr std::uint32_t kFirstNonSystemRecord = 24;

// Offsets of the NTFS form.
namespace ntfs_offset {
constexpr std::size_t kMark = 0;
constexpr std::size_t kExtension = 1;     // 3
constexpr std::size_t kRecordLba = 4;     // bits 0-31; bits 32-39 at kRecordLbaHigh
constexpr std::size_t kSize = 8;          // bits 0-31; bits 32-39 at kSizeHigh
constexpr std::size_t kRecordNumber = 12;
constexpr std::size_t kParentNumber = 16;
constexpr std::size_t kCreated = 20;      // 16 characters
constexpr std::size_t kModified = 36;     // 16 characters
constexpr std::size_t kSpace = 52;
constexpr std::size_t kFolder = 53;       // kFolderByte or space
constexpr std::size_t kDeleted = 54;      // space or kDeletedByte
constexpr std::size_t kDataLba = 55;      // bits 0-31; bits 32-39 at kDataLbaHigh
constexpr std::size_t kRunCount = 59;
constexpr std::size_t kName = 60;         // 62, NUL-padded
constexpr std::size_t kNameLength = 62;
constexpr std::size_t kZero = 122;
constexpr std::size_t kSizeHigh = 123;
constexpr std::size_t kRecordLbaHigh = 124;
constexpr std::size_t kDataLbaHigh = 125;
constexpr std::size_t kCrLf = 126;
}  // namespace ntfs_offset

// Offsets of the FAT-32 form that the shared linking pass and result writer use.
namespace fat_offset {
constexpr std::size_t kMark = 0;
constexpr std::size_t kSectorLba = 1;
constexpr std::size_t kEntryOffset = 5;   // 2
constexpr std::size_t kExtension = 7;     // 3
constexpr std::size_t kSize = 10;         // 0xFFFFFFFF marks a linked folder and the root
constexpr std::size_t kZero = 14;
constexpr std::size_t kParentCluster = 18;
constexpr std::size_t kCreated = 22;
constexpr std::size_t kModified = 38;
constexpr std::size_t kFolder = 54;       // kFolderByte or space
constexpr std::size_t kFirstCluster = 55;
constexpr std::size_t kFragments = 59;    // 2
constexpr std::size_t kName = 61;         // 62, NUL-padded
constexpr std::size_t kNameLength = 62;
constexpr std::size_t kDeleted = 123;     // 0 for an entry in use, kDeletedByte for a deleted one
constexpr std::size_t kCrLf = 126;
}  // namespace fat_offset

// One NTFS-form record over its bytes.
class TreeRecord {
 public:
  TreeRecord() { clear(); }
  explicit TreeRecord(const TreeRecordBytes& bytes) : m_bytes(bytes) {}

  // An empty record: mark "0", spaces in the text fields, CR LF at the end, zeros elsewhere.
  void clear();

  TreeRecordBytes& bytes() { return m_bytes; }
  const TreeRecordBytes& bytes() const { return m_bytes; }

  std::string_view extension() const { return text(ntfs_offset::kExtension, 3); }
  std::uint64_t recordLba() const { return split40(ntfs_offset::kRecordLba, ntfs_offset::kRecordLbaHigh); }
  std::uint64_t size() const { return split40(ntfs_offset::kSize, ntfs_offset::kSizeHigh); }
  std::uint32_t sizeField() const { return disk::le32(m_bytes, ntfs_offset::kSize); }
  std::uint32_t recordNumber() const { return disk::le32(m_bytes, ntfs_offset::kRecordNumber); }
  std::uint32_t parentNumber() const { return disk::le32(m_bytes, ntfs_offset::kParentNumber); }
  std::string_view created() const { return text(ntfs_offset::kCreated, 16); }
  std::string_view modified() const { return text(ntfs_offset::kModified, 16); }
  bool isFolder() const { return m_bytes[ntfs_offset::kFolder] == kFolderByte; }
  bool isDeleted() const { return m_bytes[ntfs_offset::kDeleted] == kDeletedByte; }
  std::uint64_t dataLba() const { return split40(ntfs_offset::kDataLba, ntfs_offset::kDataLbaHigh); }
  std::uint8_t runCount() const { return m_bytes[ntfs_offset::kRunCount]; }
  // The name up to its first NUL (at most 62 bytes, cp1251).
  std::string_view name() const;

  void setExtension(std::string_view ext3);
  // Values above 40 bits keep their low 40 bits (the format has no room for more).
  void setRecordLba(std::uint64_t lba) { putSplit40(ntfs_offset::kRecordLba, ntfs_offset::kRecordLbaHigh, lba); }
  void setSize(std::uint64_t size) { putSplit40(ntfs_offset::kSize, ntfs_offset::kSizeHigh, size); }
  void setSizeField(std::uint32_t v) { disk::put32(m_bytes, ntfs_offset::kSize, v); }
  void setRecordNumber(std::uint32_t n) { disk::put32(m_bytes, ntfs_offset::kRecordNumber, n); }
  void setParentNumber(std::uint32_t n) { disk::put32(m_bytes, ntfs_offset::kParentNumber, n); }
  void setCreated(std::string_view text16) { putText(ntfs_offset::kCreated, 16, text16); }
  void setModified(std::string_view text16) { putText(ntfs_offset::kModified, 16, text16); }
  void setFolder(bool folder) { m_bytes[ntfs_offset::kFolder] = folder ? kFolderByte : ' '; }
  void setDeleted(bool deleted) { m_bytes[ntfs_offset::kDeleted] = deleted ? kDeletedByte : ' '; }
  void setDataLba(std::uint64_t lba) { putSplit40(ntfs_offset::kDataLba, ntfs_offset::kDataLbaHigh, lba); }
  // Saturates at 255.
  void setRunCount(std::size_t runs) { m_bytes[ntfs_offset::kRunCount] = runs > 255 ? 255 : static_cast<std::uint8_t>(runs); }
  // Takes the first 62 bytes of name; the rest of the field is NUL.
  void setName(std::string_view name);

 private:
  std::string_view text(std::size_t off, std::size_t n) const {
    return {reinterpret_cast<const char*>(m_bytes.data() + off), n};
  }
  std::uint64_t split40(std::size_t low, std::size_t high) const {
    return disk::le32(m_bytes, low) | (static_cast<std::uint64_t>(m_bytes[high]) << 32);
  }
  void putSplit40(std::size_t low, std::size_t high, std::uint64_t v) {
    disk::put32(m_bytes, low, static_cast<std::uint32_t>(v));
    m_bytes[high] = static_cast<std::uint8_t>(v >> 32);
  }
  void putText(std::size_t off, std::size_t n, std::string_view text);

  TreeRecordBytes m_bytes{};
};

// The "Lost folder" name of a missing parent: "Lost folder", seven spaces, the key in nine.
std::array<char, 27> lostFolderName(std::uint32_t key);

// The NTFS "Lost folder" record of a missing parent record.
TreeRecord makeNtfsLostFolder(std::uint32_t recordNumber);

}  // namespace vartena::tree
