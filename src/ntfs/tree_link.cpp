#include "ntfs/tree_link.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace vartena::ntfs {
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
  if (first != '$' && first != 'M' && first != 't' && first != 'W' && first != 'I') return false;
  static constexpr std::array<std::string_view, 17> kNames = {
      "$LogFile", "$Tops",   "$Txf",    "$TxfLog", "$TxfLog.blf", "$Extend", "$Volume", "$AttrDef", "$Bitmap",
      "$Boot",    "$BadClus", "$Secure", "$UpCase", "MountPointManagerRemoteDatabase", "tracking.log",
      "WPSettings.dat", "IndexerVolumeGuid"};
  if (std::find(kNames.begin(), kNames.end(), name) != kNames.end()) return true;
  // The transaction log containers are numbered: "$TxfLogContainer00000000000000000001".
  constexpr std::string_view kContainer = "$TxfLogContainer";
  if (name.size() > kContainer.size() && name.substr(0, kContainer.size()) == kContainer) {
    return std::all_of(name.begin() + static_cast<long>(kContainer.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
  }
  return false;
}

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

LinkSummary linkTree(std::vector<TreeRecordBytes>& records, const LinkOptions& options) {
  const bool ntfs = options.form == TreeForm::Ntfs;
  const FormKeys& k = ntfs ? kNtfsKeys : kFatKeys;
  LinkSummary summary;

  // Folder index by key; the first folder with a key is the one a chain finds.
  std::unordered_map<std::uint32_t, std::uint32_t> folders;
  for (std::uint32_t i = 0; i < records.size(); ++i) {
    if (records[i][k.folderByte] == kFolderByte) folders.emplace(le32(records[i], k.key), i);
  }

  std::vector<std::uint32_t> stamp(records.size(), 0);  // chain number that last visited a record
  std::vector<std::uint32_t> chain;
  std::uint32_t chainNumber = 0;
  const std::size_t fileCount = records.size();
  // The files of one folder mostly lie together: a file whose parent is the previous linked
  // file's needs no walk, since that chain ended linked (or at the root) and stays so.
  bool haveLinkedParent = false;
  std::uint32_t linkedParent = 0;

  for (std::size_t i = 0; i < fileCount; ++i) {
    const TreeRecordBytes& file = records[i];
    if (file[k.folderByte] != ' ') continue;
    if (haveLinkedParent && le32(file, k.parent) == linkedParent) continue;
    const bool sized = le32(file, k.size) != 0 || (k.sizeHigh != 0 && file[k.sizeHigh] != 0);
    if (!sized) continue;
    if (ntfs) {
      const std::string_view name = nameOf(file, k.name);
      if (isMftName(name) || isNtfsSystemName(name)) continue;
    }
    std::uint32_t parent = le32(file, k.parent);
    haveLinkedParent = true;
    linkedParent = parent;
    ++chainNumber;
    chain.clear();
    while (parent != options.rootKey) {
      const auto found = folders.find(parent);
      if (found == folders.end()) {
        TreeRecordBytes lost = ntfs ? makeNtfsLostFolder(parent).bytes() : makeFatLostFolder(parent);
        const auto index = static_cast<std::uint32_t>(records.size());
        records.push_back(lost);
        stamp.push_back(chainNumber);
        folders.emplace(parent, index);
        chain.push_back(index);
        ++summary.lostFolders;
        break;
      }
      const std::uint32_t f = found->second;
      if (stamp[f] == chainNumber) break;  // a damaged chain that loops
      stamp[f] = chainNumber;
      const bool marked = le32(records[f], k.size) == kLinkedMark;
      chain.push_back(f);
      if (marked) break;
      parent = le32(records[f], k.parent);
    }
    for (std::uint32_t f : chain) {
      if (le32(records[f], k.size) != kLinkedMark) {
        disk::put32(records[f], k.size, kLinkedMark);
        ++summary.linkedFolders;
      }
    }
  }
  return summary;
}

}  // namespace vartena::ntfs
