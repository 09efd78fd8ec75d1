/*
 * Builds and edits the NTFS-form record in place: each setter writes a field of fixed width at a
 * fixed offset, padding text with spaces and the name with NULs. makeNtfsLostFolder starts from a
 * cleared record and fills it through those setters, with the name from lostFolderName.
 */
#include "tree/tree_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vartena::tree {
void TreeRecord::clear() {
  m_bytes.fill(0);
  m_bytes[ntfs_offset::kMark] = '0';
  std::memset(m_bytes.data() + ntfs_offset::kExtension, ' ', 3);
  // One fill covers both dates: 16 bytes from offset 20 and 16 from offset 36, ending just before
  // kSpace at 52.
  std::memset(m_bytes.data() + ntfs_offset::kCreated, ' ', 32);
  m_bytes[ntfs_offset::kSpace] = ' ';
  m_bytes[ntfs_offset::kFolder] = ' ';
  m_bytes[ntfs_offset::kDeleted] = ' ';
  m_bytes[ntfs_offset::kCrLf] = '\r';
  m_bytes[ntfs_offset::kCrLf + 1] = '\n';
}

std::string_view TreeRecord::name() const {
  const auto* start = m_bytes.data() + ntfs_offset::kName;
  // A name that fills all 62 bytes has no NUL; find then returns the field's end and the view
  // spans it whole.
  const auto* end = std::find(start, start + ntfs_offset::kNameLength, std::uint8_t{0});
  return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(end - start)};
}

void TreeRecord::setExtension(std::string_view ext3) { putText(ntfs_offset::kExtension, 3, ext3); }

void TreeRecord::setName(std::string_view name) {
  std::memset(m_bytes.data() + ntfs_offset::kName, 0, ntfs_offset::kNameLength);
  const std::size_t n = std::min(name.size(), ntfs_offset::kNameLength);
  std::memcpy(m_bytes.data() + ntfs_offset::kName, name.data(), n);
}

void TreeRecord::putText(std::size_t off, std::size_t n, std::string_view text) {
  std::memset(m_bytes.data() + off, ' ', n);
  std::memcpy(m_bytes.data() + off, text.data(), std::min(n, text.size()));
}

std::array<char, 27> lostFolderName(std::uint32_t key) {
  char text[40];
  std::snprintf(text, sizeof text, "Lost folder       %9u", key);
  std::array<char, 27> out{};
  // 11 + 7 + 9 = 27 characters, without the terminator. Key 1234 ends the name as five spaces and
  // "1234".
  std::memcpy(out.data(), text, 27);
  return out;
}

TreeRecord makeNtfsLostFolder(std::uint32_t recordNumber) {
  TreeRecord r;
  r.setFolder(true);
  r.setDeleted(true);
  r.setRecordNumber(recordNumber);
  r.setParentNumber(kNtfsRootRecord);
  r.setCreated("2017.01.01 00:00");
  r.setModified("2017.01.01 00:00");
  const auto name = lostFolderName(recordNumber);
  r.setName({name.data(), name.size()});
  return r;
}

}  // namespace vartena::tree
