/*
 * Links listed files to their folders in two steps. LinkPlan::note reads the records once and
 * keeps the folder indices and the parent keys where walks begin. linkFromPlan then climbs from
 * each such key towards the root, appends a made-up folder where a parent is missing, and writes
 * kLinkedMark into the size field of the folders passed. One FormKeys set of offsets per record
 * form lets the same code serve NTFS and FAT. The plan holds indices, so records must not move
 * between noting and linking.
 */
#include "tree/tree_link.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace vartena::tree {
namespace {

using disk::le32;

// The offsets and tests of one record form.
struct FormKeys {
  std::size_t folderByte;
  std::size_t key;      // a folder's own key
  std::size_t parent;   // the key of the folder that holds the entry
  std::size_t size;     // 32-bit size field, also the linking mark
  std::size_t sizeHigh; // bits 32-39 of the size, or 0 when the form has none
  std::size_t name;
};

constexpr FormKeys kNtfsKeys{ntfs_offset::kFolder, ntfs_offset::kRecordNumber, ntfs_offset::kParentNumber,
                             ntfs_offset::kSize, ntfs_offset::kSizeHigh, ntfs_offset::kName};
constexpr FormKeys kFatKeys{fat_offset::kFolder, fat_offset::kFirstCluster, fat_offset::kParentCluster,
                            fat_offset::kSize, 0, fat_offset::kName};

// The name ends at the first zero byte, or after kNameLength bytes when there is none; the view
// points into the record and must not outlive it.
std::string_view nameOf(const TreeRecordBytes& r, std::size_t off) {
  const auto* start = r.data() + off;
  const auto* end = std::find(start, start + ntfs_offset::kNameLength, std::uint8_t{0});
  return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(end - start)};
}

bool isMftName(std::string_view name) { return name == "$MFT" || name == "$MFTMirr"; }

}  // namespace

bool isNtfsSystemName(std::string_view name) {
  // Almost every name is a user's: one look at the first byte settles those.
  if (name.empty()) return false;
  const char first = name.front();
  // This test must let through the first character of every name below, or that name would never
  // match.
  if (first != '$' && first != 'M' && first != 't' && first != 'W' && first != 'I') return false;
  static constexpr std::array<std::string_view, 17> kNames = {
      "$LogFile", "$Tops",   "$Txf",    "$TxfLog", "$TxfLog.blf", "$Extend", "$Volume", "$AttrDef", "$Bitmap",
      "$Boot",    "$BadClus", "$Secure", "$UpCase", "MountPointManagerRemoteDatabase", "tracking.log",
      "WPSettings.dat", "IndexerVolumeGuid"};
  if (std::find(kNames.begin(), kNames.end(), name) != kNames.end()) return true;
  // The transaction log containers are numbered: "$TxfLogContainer00000000000000000001".
  constexpr std::string_view kContainer = "$TxfLogContainer";
  // Strictly longer, because all_of is true for an empty range and the bare prefix would otherwise
  // pass.
  if (name.size() > kContainer.size() && name.substr(0, kContainer.size()) == kContainer) {
    return std::all_of(name.begin() + static_cast<long>(kContainer.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
  }
  return false;
}

// Bytes not set here stay zero, the size field among them, so linkFromPlan marks and counts the
// new record like a found folder.
TreeRecordBytes makeFatLostFolder(std::uint32_t cluster) {
  TreeRecordBytes r{};
  r[fat_offset::kMark] = '0';
  std::memcpy(r.data() + fat_offset::kExtension, "...", 3);
  std::memcpy(r.data() + fat_offset::kCreated, "2017.01.01 00:00", 16);
  std::memcpy(r.data() + fat_offset::kModified, "2017.01.01 00:00", 16);
  r[fat_offset::kFolder] = kFolderByte;
  disk::put32(r, fat_offset::kFirstCluster, cluster);
  disk::put32(r, fat_offset::kParentCluster, 0);
  const auto name = lostFolderName(cluster);
  std::memcpy(r.data() + fat_offset::kName, name.data(), name.size());
  r[fat_offset::kCrLf] = '\r';
  r[fat_offset::kCrLf + 1] = '\n';
  return r;
}

void LinkPlan::note(std::span<const TreeRecordBytes> records, std::size_t firstIndex, TreeForm form) {
  const bool ntfs = form == TreeForm::Ntfs;
  const FormKeys& k = ntfs ? kNtfsKeys : kFatKeys;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TreeRecordBytes& r = records[i];
    if (r[k.folderByte] == kFolderByte) {
      m_folders.push_back(static_cast<std::uint32_t>(firstIndex + i));
      continue;
    }
    if (r[k.folderByte] != ' ') continue;
    const std::uint32_t parent = le32(r, k.parent);
    // Only the last parent kept is compared: files with parents 40, 40, 52, 40 leave 40, 52, 40.
    // The late repeat costs at most one lookup, as its folder is marked by then.
    if (!m_parents.empty() && parent == m_parents.back()) continue;
    // A file of exactly 4 GiB has 0 in the low 32 bits and 1 in the high byte, so both are tested.
    const bool sized = le32(r, k.size) != 0 || (k.sizeHigh != 0 && r[k.sizeHigh] != 0);
    if (!sized) continue;
    if (ntfs) {
      const std::string_view name = nameOf(r, k.name);
      if (isMftName(name) || isNtfsSystemName(name)) continue;
    }
    m_parents.push_back(parent);
  }
}

void LinkPlan::append(const LinkPlan& stretch, std::size_t stretchStart) {
  for (const std::uint32_t f : stretch.m_folders) m_folders.push_back(static_cast<std::uint32_t>(stretchStart + f));
  auto from = stretch.m_parents.begin();
  // A stretch holds no equal neighbours, so only its first parent can repeat: 40, 52 followed by
  // 52, 60 becomes 40, 52, 60.
  if (from != stretch.m_parents.end() && !m_parents.empty() && *from == m_parents.back()) ++from;
  m_parents.insert(m_parents.end(), from, stretch.m_parents.end());
}

void LinkPlan::reserve(std::size_t records) {
  m_folders.reserve(records);
  m_parents.reserve(records);
}

void LinkPlan::clear() {
  m_folders.clear();
  m_parents.clear();
}

LinkSummary linkTree(std::vector<TreeRecordBytes>& records, const LinkOptions& options) {
  LinkPlan plan;
  plan.note(records, 0, options.form);
  return linkTree(records, options, plan);
}

namespace {

// The linking pass over any table that indexes its records and appends one (a vector, pieces).
template <typename Table>
LinkSummary linkFromPlan(Table& records, const LinkOptions& options, const LinkPlan& plan) {
  const bool ntfs = options.form == TreeForm::Ntfs;
  const FormKeys& k = ntfs ? kNtfsKeys : kFatKeys;
  LinkSummary summary;

  // Folder index by key; the first folder with a key is the one a chain finds. Each entry also
  // holds the number of the chain that last visited the folder, which finds a loop.
  struct Folder {
    std::uint32_t index;
    std::uint32_t chain;
  };
  std::unordered_map<std::uint32_t, Folder> folders;
  folders.reserve(plan.folders().size());
  // Chain 0 means not visited yet, as the first walk has number 1.
  for (const std::uint32_t i : plan.folders()) folders.emplace(le32(records[i], k.key), Folder{i, 0});

  std::vector<std::uint32_t> chain;
  std::uint32_t chainNumber = 0;
  for (std::uint32_t parent : plan.chainStarts()) {
    ++chainNumber;
    chain.clear();
    while (parent != options.rootKey) {
      const auto found = folders.find(parent);
      if (found == folders.end()) {
        TreeRecordBytes lost = ntfs ? makeNtfsLostFolder(parent).bytes() : makeFatLostFolder(parent);
        const auto index = static_cast<std::uint32_t>(records.size());
        records.push_back(lost);
        // Entered in the index too, so a later chain with the same missing parent finds this
        // record and does not append a second.
        folders.emplace(parent, Folder{index, chainNumber});
        chain.push_back(index);
        ++summary.lostFolders;
        break;
      }
      Folder& f = found->second;
      if (f.chain == chainNumber) break;  // a damaged chain that loops
      f.chain = chainNumber;
      const bool marked = le32(records[f.index], k.size) == kLinkedMark;
      chain.push_back(f.index);
      // The folders above a marked one need no second walk: each earlier chain was marked to its
      // end before this one began.
      if (marked) break;
      parent = le32(records[f.index], k.parent);
    }
    // Runs however the walk ended, so folders on a loop are marked too. With folder 40 inside
    // missing parent 52, the chain holds two records: linkedFolders grows by 2 and lostFolders by
    // 1.
    for (std::uint32_t f : chain) {
      if (le32(records[f], k.size) != kLinkedMark) {
        disk::put32(records[f], k.size, kLinkedMark);
        ++summary.linkedFolders;
      }
    }
  }
  return summary;
}

}  // namespace

LinkSummary linkTree(std::vector<TreeRecordBytes>& records, const LinkOptions& options, const LinkPlan& plan) {
  return linkFromPlan(records, options, plan);
}

LinkSummary linkTree(RecordPieces& records, const LinkOptions& options, const LinkPlan& plan) {
  return linkFromPlan(records, options, plan);
}

}  // namespace vartena::tree
