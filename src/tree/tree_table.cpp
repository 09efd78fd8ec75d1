/*
 * Holds a loaded result as one sequence of raw records and reads each field at the offset that the
 * header's form, NTFS or FAT-32, gives it. The constructor stores the encoded header, then the
 * root records it has to add, then the file's records, and indexes all but the header. Two maps,
 * keyed by volume byte and folder key together, lead from a folder to its record and from a parent
 * to its children. indexRecord fills both, so a record appended later has to pass through it as
 * well.
 */
#include "tree/tree_table.h"

#include <cstring>

#include "texts/cp1251.h"

#include "tree/tree_link.h"

namespace vartena::tree {
namespace {

namespace no = tree::ntfs_offset;
namespace fo = tree::fat_offset;

std::string_view textAt(const TreeRecordBytes& r, std::size_t off, std::size_t n) {
  return {reinterpret_cast<const char*>(r.data() + off), n};
}

// Finds the NUL within the n bytes of the field only; a name that fills the field has none and is
// returned at full length, without running on into the bytes after it.
std::string_view nulText(const TreeRecordBytes& r, std::size_t off, std::size_t n) {
  const char* p = reinterpret_cast<const char*>(r.data() + off);
  const void* nul = std::memchr(p, 0, n);
  return {p, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : n};
}

// Joins the low 32 bits with the byte kept elsewhere in the record: low 0x10 and high 1 give
// 0x100000010. The cast comes before the shift because a shift by 32 would not fit an int.
std::uint64_t split40(const TreeRecordBytes& r, std::size_t low, std::size_t high) {
  return disk::le32(r, low) | (static_cast<std::uint64_t>(r[high]) << 32);
}

// A result may hold no record of the NTFS root folder (the linking pass stops below it). The
// entries that name it as their parent then get a root record of their own, so that they are
// listed under "ROOT FOLDER" and extracted under Razd0 rather than under an invented lost folder.
std::vector<TreeRecordBytes> missingNtfsRoots(const std::vector<TreeRecordBytes>& records) {
  namespace no = tree::ntfs_offset;
  // One slot for each value of the volume byte, so that one volume's root does not hide the lack
  // of another's.
  bool rootOf[256] = {};
  bool wanted[256] = {};
  for (const TreeRecordBytes& r : records) {
    const std::uint8_t vol = r[no::kSpace];
    if (r[no::kFolder] == tree::kFolderByte && disk::le32(r, no::kRecordNumber) == tree::kNtfsRootRecord) rootOf[vol] = true;
    if (disk::le32(r, no::kParentNumber) == tree::kNtfsRootRecord) wanted[vol] = true;
  }
  std::vector<TreeRecordBytes> roots;
  for (int vol = 0; vol < 256; ++vol) {
    if (!wanted[vol] || rootOf[vol]) continue;
    tree::TreeRecord root;
    root.setFolder(true);
    root.setRecordNumber(tree::kNtfsRootRecord);
    // The root is its own parent, so childrenOf for the root's key lists the root itself; a walk
    // down the tree has to skip it or it would never end.
    root.setParentNumber(tree::kNtfsRootRecord);
    root.setName(".");
    root.setCreated("2017.01.01 00:00");
    root.setModified("2017.01.01 00:00");
    root.bytes()[no::kSpace] = static_cast<std::uint8_t>(vol);
    roots.push_back(root.bytes());
  }
  return roots;
}

}  // namespace

TreeTable::TreeTable(tree::ResultFile file) : m_header(std::move(file.header)), m_notes(file.notes) {
  m_records.push_back(tree::encodeResultHeader(m_header));
  if (m_header.mode == TreeForm::Ntfs)
    for (auto& root : missingNtfsRoots(file.records)) m_records.push_back(root);
  // Added roots shift the file's records: with the header and two roots, the first file record is
  // at index 3, and name 0 belongs to it.
  m_namedFrom = m_records.size();
  // Names are matched to records by position alone, so a list of another length is dropped whole
  // and fullName falls back to the names in the records.
  if (file.names.size() == file.records.size()) m_names = std::move(file.names);
  for (auto& r : file.records) m_records.push_back(r);
  for (std::size_t i = 1; i < m_records.size(); ++i) indexRecord(i);
}

void TreeTable::indexRecord(std::size_t i) {
  const std::uint8_t vol = volumeByte(i);
  // try_emplace keeps the first folder in table order when several share an id; later ones are
  // still listed under their parents.
  if (isFolder(i)) m_folders.try_emplace(folderId(key(i), vol), i);
  m_children[folderId(parentKey(i), vol)].push_back(i);
}

bool TreeTable::isFolder(std::size_t i) const {
  // The offset must follow the form: byte 54 is the folder mark in the FAT form but the deleted
  // mark in the NTFS form.
  return m_records[i][form() == TreeForm::Fat ? fo::kFolder : no::kFolder] == tree::kFolderByte;
}

bool TreeTable::isDeleted(std::size_t i) const {
  return m_records[i][form() == TreeForm::Fat ? fo::kDeleted : no::kDeleted] == tree::kDeletedByte;
}

std::uint64_t TreeTable::sizeBytes(std::size_t i) const {
  // A folder's size field may hold kLinkedMark instead of a size, which would otherwise read as
  // 4294967295 bytes.
  if (isFolder(i)) return 0;
  if (form() == TreeForm::Fat) return disk::le32(m_records[i], fo::kSize);
  return split40(m_records[i], no::kSize, no::kSizeHigh);
}

std::string_view TreeTable::name(std::size_t i) const {
  return form() == TreeForm::Fat ? nulText(m_records[i], fo::kName, fo::kNameLength)
                                 : nulText(m_records[i], no::kName, no::kNameLength);
}

std::string TreeTable::fullName(std::size_t i) const {
  // Records before m_namedFrom are added roots, and those past the end of the names are lost
  // folders appended later; neither has an entry in m_names.
  if (i >= m_namedFrom && i - m_namedFrom < m_names.size()) return std::string(m_names.at(i - m_namedFrom));
  return texts::cp1251ToUtf8(name(i));
}

std::string_view TreeTable::extension(std::size_t i) const {
  return textAt(m_records[i], form() == TreeForm::Fat ? fo::kExtension : no::kExtension, 3);
}

std::string_view TreeTable::created(std::size_t i) const {
  return textAt(m_records[i], form() == TreeForm::Fat ? fo::kCreated : no::kCreated, 16);
}

std::string_view TreeTable::modified(std::size_t i) const {
  return textAt(m_records[i], form() == TreeForm::Fat ? fo::kModified : no::kModified, 16);
}

std::uint32_t TreeTable::key(std::size_t i) const {
  return disk::le32(m_records[i], form() == TreeForm::Fat ? fo::kFirstCluster : no::kRecordNumber);
}

std::uint32_t TreeTable::parentKey(std::size_t i) const {
  return disk::le32(m_records[i], form() == TreeForm::Fat ? fo::kParentCluster : no::kParentNumber);
}

std::uint8_t TreeTable::volumeByte(std::size_t i) const {
  // In the FAT form byte 52 lies inside the modified date (38 to 53), so a constant stands in for
  // it; otherwise entries would be parted from their folders by their dates.
  return form() == TreeForm::Fat ? std::uint8_t{' '} : m_records[i][no::kSpace];
}

std::uint64_t TreeTable::recordLba(std::size_t i) const {
  if (form() == TreeForm::Fat) return disk::le32(m_records[i], fo::kSectorLba);
  return split40(m_records[i], no::kRecordLba, no::kRecordLbaHigh);
}

std::uint32_t TreeTable::entryOffset(std::size_t i) const {
  return form() == TreeForm::Fat ? disk::le16(m_records[i], fo::kEntryOffset) : 0;
}

std::uint64_t TreeTable::dataLba(std::size_t i) const {
  if (form() == TreeForm::Fat) return disk::le32(m_records[i], fo::kFirstCluster);
  return split40(m_records[i], no::kDataLba, no::kDataLbaHigh);
}

std::uint32_t TreeTable::fragments(std::size_t i) const {
  if (form() == TreeForm::Fat) return disk::le16(m_records[i], fo::kFragments);
  return m_records[i][no::kRunCount];
}

std::uint32_t TreeTable::mftNumber(std::size_t i) const {
  return form() == TreeForm::Fat ? 0 : disk::le32(m_records[i], no::kRecordNumber);
}

std::uint32_t TreeTable::rootKey() const {
  return form() == TreeForm::Fat ? m_header.fatRootCluster : tree::kNtfsRootRecord;
}

bool TreeTable::isRoot(std::size_t i) const { return isFolder(i) && key(i) == rootKey(); }

bool TreeTable::isSystemFile(std::size_t i) const {
  if (form() == TreeForm::Fat || isFolder(i)) return false;
  // The volume's own files fill the records below 24; the others are known by their full names,
  // so that a user file that merely starts like one ("$MFT-notes.txt") stays. The MFT's own
  // records ("$MFT", "$MFTMirr") are neither listed nor counted either. (Records of the older
  // format carry no number of their own and read as 5, the root's: they are users' files.)
  const std::uint32_t number = mftNumber(i);
  // Number 7 is hidden here; 5 and numbers from 24 up go on to the name test.
  if (number < tree::kFirstNonSystemRecord && number != tree::kNtfsRootRecord) return true;
  const std::string full = fullName(i);
  return full == "$MFT" || full == "$MFTMirr" || tree::isNtfsSystemName(full);
}

std::size_t TreeTable::findFolder(std::uint32_t k, std::uint8_t volume) const {
  auto it = m_folders.find(folderId(k, volume));
  // 0 can mean "none" because index 0 is the header, which is never indexed.
  return it == m_folders.end() ? 0 : it->second;
}

// Does not look for an existing folder with this key; findFolder has to be asked first, or a
// second record appears that findFolder never returns. In the NTFS form the new folder hangs under
// the root of the given volume, so the root's child list grows.
std::size_t TreeTable::appendLostFolder(std::uint32_t k, std::uint8_t volume) {
  TreeRecordBytes r = form() == TreeForm::Fat ? tree::makeFatLostFolder(k) : tree::makeNtfsLostFolder(k).bytes();
  if (form() == TreeForm::Ntfs) r[no::kSpace] = volume;
  m_records.push_back(r);
  const std::size_t i = m_records.size() - 1;
  indexRecord(i);
  return i;
}

// The reference is to the live list: an append under the same parent can reallocate it and
// invalidate iterators held by a loop over it.
const std::vector<std::size_t>& TreeTable::childrenOf(std::uint32_t k, std::uint8_t volume) const {
  auto it = m_children.find(folderId(k, volume));
  return it == m_children.end() ? m_none : it->second;
}

}  // namespace vartena::tree
