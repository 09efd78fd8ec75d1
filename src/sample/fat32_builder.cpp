/*
 * Builds a FAT-32 volume in memory, deleted files and folders included, and gives its bytes away
 * once. The constructor fixes the layout and creates the root at cluster 2. addFolder and addFile
 * then take clusters, copy contents straight into the volume and collect directory entries under
 * the folder's first cluster, the number callers pass as parent. build() writes the directories,
 * then the FATs and the boot and information sectors. Two tables stay apart: fat is what gets
 * written, taken is what was handed out, so deleted data is not overwritten. Bad parameters
 * surface as an error from these three calls.
 */
#include "sample/fat32_builder.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "sample/utf.h"

namespace vartena::sample {
namespace {

using DirEntry = std::array<std::uint8_t, 32>;
constexpr std::uint32_t kEndOfChain = 0x0FFFFFFF;

disk::Error fault(std::string text) { return disk::makeError(disk::Status::OutOfRange, std::move(text)); }

// Rotates the sum right by one bit and adds the next byte, modulo 256, over all 11 padded bytes.
// Long-name entries carry the result to show which short entry they belong to.
std::uint8_t shortChecksum(const std::uint8_t* name) {
  std::uint8_t sum = 0;
  for (int i = 0; i < 11; ++i) sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + name[i]);
  return sum;
}

// Lower-case letters and spaces fail here, so "Readme.txt" does not count as a plain 8.3 name and
// gets long-name entries.
bool validShortChar(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'$' || c == u'~' ||
         c == u'!' || c == u'#' || c == u'&';
}

// "README.TXT" → "README  TXT" when the name is already a valid upper-case 8.3 name.
std::optional<std::array<std::uint8_t, 11>> exactShortName(std::u16string_view name) {
  std::array<std::uint8_t, 11> out;
  out.fill(' ');
  const std::size_t dot = name.find(u'.');
  const std::u16string_view base = name.substr(0, dot);
  const std::u16string_view ext = dot == name.npos ? std::u16string_view{} : name.substr(dot + 1);
  // The split is at the first dot, so "A.B.C" leaves "B.C" as extension and is refused for its
  // second dot.
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find(u'.') != ext.npos) return std::nullopt;
  // "NAME." is refused because the stored form has no dot and would read back as "NAME".
  if (dot != name.npos && ext.empty()) return std::nullopt;
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (!validShortChar(base[i])) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(base[i]);
  }
  for (std::size_t i = 0; i < ext.size(); ++i) {
    if (!validShortChar(ext[i])) return std::nullopt;
    out[8 + i] = static_cast<std::uint8_t>(ext[i]);
  }
  return out;
}

char16_t shortUpper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  return validShortChar(c) ? c : u'_';
}

}  // namespace

struct Fat32Builder::State {
  struct Directory {
    std::uint32_t firstCluster = 0;
    std::vector<DirEntry> entries;
    // Padded 11-byte names of live entries. Names of deleted entries are not reserved, so a live
    // one may take the same name afterwards.
    std::set<std::string> shortNames;
  };
  Fat32Params params;
  std::uint32_t fatSectors = 0;
  std::uint32_t clusterCount = 0;  // data clusters, numbered from 2
  std::uint64_t dataLba = 0;
  std::uint32_t clusterSize = 512;
  ImageBytes volume;
  std::vector<std::uint32_t> fat;      // what the FAT says
  std::vector<std::uint8_t> taken;     // clusters the builder handed out, deleted data included
  std::uint32_t cursor = 2;
  // Keyed by the folder's first cluster, so build() walks them in rising order, the root first.
  // Deleted folders are kept here too.
  std::map<std::uint32_t, Directory> directories;
  std::uint32_t entriesAdded = 0;
  std::optional<disk::Error> error;
  bool finished = false;

  // Finds count free clusters in a row, first from the cursor to the end, then once more from
  // cluster 2 to use gaps left behind. With the cursor at 5, cluster 7 taken and 3 wanted, the run
  // restarts at 8 and the cursor moves to 11. A count of 0 gives 0, the FAT's value for no
  // cluster; without a long enough run nothing is marked.
  std::optional<std::uint32_t> allocate(std::uint32_t count) {
    if (count == 0) return 0u;
    for (int pass = 0; pass < 2; ++pass) {
      std::uint32_t start = pass == 0 ? cursor : 2;
      std::uint32_t run = 0;
      for (std::uint32_t c = start; c < clusterCount + 2; ++c) {
        if (taken[c]) {
          run = 0;
          start = c + 1;
          continue;
        }
        if (++run == count) {
          for (std::uint32_t k = start; k < start + count; ++k) taken[k] = 1;
          cursor = start + count;
          return start;
        }
      }
    }
    return std::nullopt;
  }

  // Needs a cluster of 2 or more, since data clusters are numbered from 2 and the unsigned
  // subtraction would wrap below that.
  std::uint8_t* clusterBytes(std::uint32_t cluster) {
    return volume.data() + (dataLba + std::uint64_t{cluster - 2} * params.sectorsPerCluster) * kSectorSize;
  }
};

Fat32Builder::Fat32Builder(Fat32Params params) : m_state(std::make_unique<State>()) {
  State& s = *m_state;
  s.params = std::move(params);
  const unsigned spc = s.params.sectorsPerCluster;
  // At least 8 reserved sectors are needed because build() copies sectors 0 and 1 to 6 and 7. A
  // constructor has no result to return, so the error is kept for the later calls.
  if (spc == 0 || (spc & (spc - 1)) != 0 || s.params.reservedSectors < 8 ||
      s.params.totalSectors <= s.params.reservedSectors + 64u || s.params.totalSectors > 0xFFFFFFFFu) {
    s.error = fault("a FAT-32 volume needs a power-of-two cluster and room beyond its reserved sectors");
    return;
  }
  s.clusterSize = spc * static_cast<std::uint32_t>(kSectorSize);
  const std::uint64_t usable = s.params.totalSectors - s.params.reservedSectors;
  // Sized as if the FATs themselves took no room, so it comes out a little large but not too
  // small. With 65536 usable sectors and one sector per cluster, (65538 * 4) / 512 + 1 = 513
  // sectors per FAT; 65536 - 1026 = 64510 clusters remain, which need 504.
  s.fatSectors = static_cast<std::uint32_t>((usable / spc + 2) * 4 / kSectorSize + 1);
  s.clusterCount = static_cast<std::uint32_t>((usable - 2ull * s.fatSectors) / spc);
  s.dataLba = s.params.reservedSectors + 2ull * s.fatSectors;
  s.volume.assign(s.params.totalSectors * kSectorSize, 0);
  s.fat.assign(s.clusterCount + 2, 0);
  s.taken.assign(s.clusterCount + 2, 0);
  // Entries 0 and 1 belong to no cluster. Entry 0 repeats in its low byte the media value 0xF8
  // that the boot sector holds at 0x15.
  s.fat[0] = 0x0FFFFFF8;
  s.fat[1] = kEndOfChain;
  s.taken[0] = s.taken[1] = 1;
  // Cluster 2 is the root's; build() writes the same number into the boot sector at 0x2C.
  s.taken[2] = 1;
  s.fat[2] = kEndOfChain;
  s.cursor = 3;
  State::Directory& root = s.directories[2];
  root.firstCluster = 2;
  DirEntry label{};
  label.fill(' ');
  for (std::size_t i = 0; i < s.params.label.size() && i < 11; ++i) {
    label[i] = static_cast<std::uint8_t>(s.params.label[i]);
  }
  std::fill(label.begin() + 11, label.end(), 0);
  // Attribute 0x08 makes this the volume label, the root's first entry. The spaces were meant for
  // the 11 name bytes alone, so the rest was cleared before.
  label[11] = 0x08;
  disk::put16(label, 0x16, s.params.baseTime);
  disk::put16(label, 0x18, s.params.baseDate);
  root.entries.push_back(label);
}

// Defaulted here, behind the definition of State, because destroying the owned State needs the
// complete type.
Fat32Builder::Fat32Builder(Fat32Builder&&) noexcept = default;
Fat32Builder& Fat32Builder::operator=(Fat32Builder&&) noexcept = default;
Fat32Builder::~Fat32Builder() = default;

std::uint32_t Fat32Builder::clusterSize() const { return m_state->clusterSize; }

// Counts from the start of the volume; the partition's first sector has to be added to get a place
// on the disk.
std::uint64_t Fat32Builder::clusterLba(std::uint32_t cluster) const {
  return m_state->dataLba + std::uint64_t{cluster - 2} * m_state->params.sectorsPerCluster;
}

namespace {

using State = Fat32Builder::State;

void putTimes(DirEntry& e, const State& s, std::uint32_t index) {
  // Moves the base time on by index minutes and drops its seconds: 10:59 with index 2 gives 661
  // minutes, 11:01. Past midnight the time wraps while the date stays.
  const std::uint32_t minutes = (s.params.baseTime >> 11) * 60 + ((s.params.baseTime >> 5) & 0x3F) + index;
  const auto time = static_cast<std::uint16_t>(((minutes / 60 % 24) << 11) | ((minutes % 60) << 5));
  disk::put16(e, 0x0E, time);
  disk::put16(e, 0x10, s.params.baseDate);
  disk::put16(e, 0x12, s.params.baseDate);
  disk::put16(e, 0x16, time);
  disk::put16(e, 0x18, s.params.baseDate);
}

// The entries of one name: long-name entries (last part first) when the name is not a plain 8.3
// name, then the short entry, all with first cluster, size and attribute filled in.
disk::Result<std::vector<DirEntry>> nameEntries(State& s, State::Directory& dir, std::string_view utf8,
                                                const FatOptions& options, std::uint8_t attribute,
                                                std::uint32_t firstCluster, std::uint32_t size) {
  const std::u16string name = utf8ToUtf16(utf8);
  if (name.empty() || name.size() > 255 || name == u"." || name == u"..") return fault("a name of 1 to 255 characters");
  std::array<std::uint8_t, 11> shortName;
  bool needLong = true;
  // A given short name leaves needLong set, so the long entries are written even if the name
  // itself is plain 8.3.
  if (!options.shortName.empty()) {
    const auto given = exactShortName(utf8ToUtf16(options.shortName));
    if (!given) return fault("the short name is not an 8.3 name");
    shortName = *given;
  } else if (const auto exact = exactShortName(name)) {
    shortName = *exact;
    needLong = false;
  } else {
    // BASIS~N.EXT from the letters of the name, as a long-name aware system derives it.
    std::u16string base;
    std::u16string ext;
    // The last dot separates the extension; other dots and spaces are dropped. "Annual
    // summary.doc" becomes "ANNUAL~1DOC", and "Письмо.txt" becomes "______~1TXT", since letters
    // outside the short set turn into "_".
    const std::size_t dot = name.rfind(u'.');
    for (std::size_t i = 0; i < (dot == name.npos ? name.size() : dot); ++i) {
      if (name[i] != u' ' && name[i] != u'.') base.push_back(shortUpper(name[i]));
    }
    if (dot != name.npos) {
      for (std::size_t i = dot + 1; i < name.size() && ext.size() < 3; ++i) {
        if (name[i] != u' ') ext.push_back(shortUpper(name[i]));
      }
    }
    if (base.empty()) base = u"_";
    for (int n = 1;; ++n) {
      const std::string tail = "~" + std::to_string(n);
      shortName.fill(' ');
      // The base gives way as the number grows: "~1" leaves 6 characters, "~10" leaves 5. The stop
      // below ends the search before the tail outgrows 8 characters and the subtraction wraps.
      const std::size_t keep = std::min(base.size(), 8 - tail.size());
      for (std::size_t i = 0; i < keep; ++i) shortName[i] = static_cast<std::uint8_t>(base[i]);
      for (std::size_t i = 0; i < tail.size(); ++i) shortName[keep + i] = static_cast<std::uint8_t>(tail[i]);
      for (std::size_t i = 0; i < ext.size(); ++i) shortName[8 + i] = static_cast<std::uint8_t>(ext[i]);
      if (!dir.shortNames.count(std::string(shortName.begin(), shortName.end()))) break;
      if (n > 999999) return fault("no free short name in the folder");
    }
  }
  // Catches a given or exact name that is already used; a generated one was checked in the loop
  // above.
  if (!options.deleted && !dir.shortNames.insert(std::string(shortName.begin(), shortName.end())).second) {
    return fault("the short name is already in the folder");
  }
  std::vector<DirEntry> out;
  // Off by one on request, so that the long entries no longer match their short entry.
  const std::uint8_t sum = static_cast<std::uint8_t>(shortChecksum(shortName.data()) + (options.badChecksum ? 1 : 0));
  if (needLong) {
    // One entry holds 13 UTF-16 units, rounded up: the 18 of "Annual summary.doc" need two. Part 2
    // comes first, numbered 0x42 as the last part, then part 1.
    const std::size_t parts = (name.size() + 12) / 13;
    for (std::size_t p = parts; p-- > 0;) {
      DirEntry e{};
      e[0] = static_cast<std::uint8_t>((p + 1) | (p + 1 == parts ? 0x40 : 0));
      e[11] = 0x0F;
      e[13] = sum;
      static constexpr std::size_t kSlots[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
      for (std::size_t k = 0; k < 13; ++k) {
        const std::size_t i = p * 13 + k;
        // A NUL closes the name and 0xFFFF fills the rest. A name that fills its last entry
        // exactly, such as one of 13 units, gets neither.
        const char16_t unit = i < name.size() ? name[i] : (i == name.size() ? u'\0' : u'\xFFFF');
        disk::put16(e, kSlots[k], unit);
      }
      out.push_back(e);
    }
  }
  DirEntry e{};
  std::copy(shortName.begin(), shortName.end(), e.begin());
  e[11] = attribute;
  putTimes(e, s, s.entriesAdded++);
  disk::put16(e, 0x14, static_cast<std::uint16_t>(firstCluster >> 16));
  disk::put16(e, 0x1A, static_cast<std::uint16_t>(firstCluster));
  disk::put32(e, 0x1C, size);
  out.push_back(e);
  if (options.deleted) {
    // Deleting replaces the first byte of the long and short entries alike. The other name bytes,
    // first cluster and size stay, and the checksum still comes from the whole name.
    for (DirEntry& d : out) d[0] = 0xE5;
  }
  return out;
}

}  // namespace

disk::Result<std::uint32_t> Fat32Builder::addFolder(std::uint32_t parent, std::string_view name,
                                                    const FatOptions& options) {
  State& s = *m_state;
  if (s.error) return *s.error;
  if (s.finished) return fault("the volume is already built");
  auto it = s.directories.find(parent);
  if (it == s.directories.end()) return fault("the parent is not a folder of this volume");
  const auto cluster = s.allocate(1);
  if (!cluster) return fault("the FAT-32 volume is full");
  auto entries = nameEntries(s, it->second, name, options, 0x10, *cluster, 0);
  if (!entries) return entries.error();
  it->second.entries.insert(it->second.entries.end(), entries->begin(), entries->end());
  // A deleted folder's cluster is free in the FAT but still taken in the builder, so its entries
  // survive. build() tells deleted folders by this 0.
  s.fat[*cluster] = options.deleted ? 0 : kEndOfChain;
  State::Directory& dir = s.directories[*cluster];
  dir.firstCluster = *cluster;
  for (int k = 0; k < 2; ++k) {
    DirEntry dot{};
    std::fill(dot.begin(), dot.begin() + 11, ' ');
    dot[0] = '.';
    if (k == 1) dot[1] = '.';
    dot[11] = 0x10;
    putTimes(dot, s, s.entriesAdded);
    // FAT-32 writes ".." as 0 when the parent is the root, not as the root's cluster 2.
    const std::uint32_t target = k == 0 ? *cluster : (parent == 2 ? 0 : parent);
    disk::put16(dot, 0x14, static_cast<std::uint16_t>(target >> 16));
    disk::put16(dot, 0x1A, static_cast<std::uint16_t>(target));
    dir.entries.push_back(dot);
  }
  return *cluster;
}

disk::Result<std::uint32_t> Fat32Builder::addFile(std::uint32_t parent, std::string_view name, disk::ByteSpan content,
                                                  const FatOptions& options) {
  State& s = *m_state;
  if (s.error) return *s.error;
  if (s.finished) return fault("the volume is already built");
  auto it = s.directories.find(parent);
  if (it == s.directories.end()) return fault("the parent is not a folder of this volume");
  if (content.size() > 0xFFFFFFFFu) return fault("a FAT-32 file is below 4 GiB");
  const auto clusters = static_cast<std::uint32_t>((content.size() + s.clusterSize - 1) / s.clusterSize);
  // Not more pieces than clusters, so no piece is empty. An empty file skips the loop below and
  // gets first cluster 0.
  const std::uint32_t pieces = std::clamp<std::uint32_t>(options.fragments, 1, std::max<std::uint32_t>(clusters, 1));
  std::vector<std::uint32_t> chain;
  for (std::uint32_t p = 0; p < pieces && clusters > 0; ++p) {
    // The remainder goes to the first pieces: 10 clusters in 3 pieces give 4, 3 and 3.
    const std::uint32_t length = clusters / pieces + (p < clusters % pieces ? 1 : 0);
    const auto start = s.allocate(length);
    if (!start) return fault("the FAT-32 volume is full");
    for (std::uint32_t k = 0; k < length; ++k) chain.push_back(*start + k);
    if (pieces > 1) s.cursor += 1;  // a gap keeps the pieces apart
  }
  const std::uint32_t first = chain.empty() ? 0 : chain.front();
  auto entries = nameEntries(s, it->second, name, options, 0x20, first, static_cast<std::uint32_t>(content.size()));
  if (!entries) return entries.error();
  it->second.entries.insert(it->second.entries.end(), entries->begin(), entries->end());
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const std::size_t from = i * s.clusterSize;
    std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(from), std::min<std::size_t>(s.clusterSize, content.size() - from),
                s.clusterBytes(chain[i]));
    // A deleted file's contents are written, but its FAT entries stay 0. Its directory entry then
    // tells the first cluster and size, not where further fragments lie.
    if (!options.deleted) s.fat[chain[i]] = i + 1 < chain.size() ? chain[i + 1] : kEndOfChain;
  }
  return first;
}

disk::Result<ImageBytes> Fat32Builder::build() {
  State& s = *m_state;
  if (s.error) return *s.error;
  if (s.finished) return fault("the volume is already built");
  // Set before the work starts, since the loop changes the FAT and the volume is moved out at the
  // end: a second call gets an error even if this one fails.
  s.finished = true;
  const std::uint32_t perCluster = s.clusterSize / 32;
  for (auto& [first, dir] : s.directories) {
    const bool live = s.fat[first] != 0 || first == 2;
    std::vector<std::uint32_t> chain{first};
    // With 512-byte clusters 16 entries fit into one, so 40 entries need 3. The added clusters
    // need not follow the first; for a deleted folder they are not linked in the FAT.
    const std::size_t needed = std::max<std::size_t>(1, (dir.entries.size() + perCluster - 1) / perCluster);
    while (chain.size() < needed) {
      const auto next = s.allocate(1);
      if (!next) return fault("the FAT-32 volume is full");
      chain.push_back(*next);
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
      if (live) s.fat[chain[i]] = i + 1 < chain.size() ? chain[i + 1] : kEndOfChain;
      std::uint8_t* bytes = s.clusterBytes(chain[i]);
      for (std::uint32_t k = 0; k < perCluster; ++k) {
        const std::size_t index = i * perCluster + k;
        if (index < dir.entries.size()) std::copy(dir.entries[index].begin(), dir.entries[index].end(), bytes + 32 * k);
      }
    }
  }

  disk::MutableByteSpan volume(s.volume);
  // Written after the directories, because that loop still takes clusters and links them.
  for (int copy = 0; copy < 2; ++copy) {
    const std::size_t base = (s.params.reservedSectors + std::size_t{s.fatSectors} * copy) * kSectorSize;
    for (std::size_t c = 0; c < s.fat.size(); ++c) disk::put32(volume, base + 4 * c, s.fat[c]);
  }
  std::uint32_t freeClusters = 0;
  // Counted from the FAT, not from taken, so clusters of deleted files count as free, as on a real
  // volume.
  for (std::uint32_t c = 2; c < s.clusterCount + 2; ++c) freeClusters += s.fat[c] == 0 ? 1 : 0;

  // Some fields must agree with what this code writes elsewhere: 2 FATs at 0x10, the information
  // sector 1 at 0x30 and the backup boot sector 6 at 0x32. The 16-bit FAT size at 0x16 stays 0, as
  // FAT-32 demands.
  disk::MutableByteSpan boot = volume.first(kSectorSize);
  const std::uint8_t jump[3] = {0xEB, 0x58, 0x90};
  disk::putBytes(boot, 0, jump, 3);
  disk::putBytes(boot, 3, "MSWIN4.1", 8);
  disk::put16(boot, 0x0B, kSectorSize);
  disk::put8(boot, 0x0D, s.params.sectorsPerCluster);
  disk::put16(boot, 0x0E, s.params.reservedSectors);
  disk::put8(boot, 0x10, 2);
  disk::put8(boot, 0x15, 0xF8);
  disk::put16(boot, 0x18, 63);
  disk::put16(boot, 0x1A, 255);
  disk::put32(boot, 0x1C, s.params.hiddenSectors);
  disk::put32(boot, 0x20, static_cast<std::uint32_t>(s.params.totalSectors));
  disk::put32(boot, 0x24, s.fatSectors);
  disk::put32(boot, 0x2C, 2);
  disk::put16(boot, 0x30, 1);
  disk::put16(boot, 0x32, 6);
  disk::put8(boot, 0x40, 0x80);
  disk::put8(boot, 0x42, 0x29);
  disk::put32(boot, 0x43, s.params.serial);
  std::string label = s.params.label.substr(0, 11);
  label.resize(11, ' ');
  disk::putBytes(boot, 0x47, label.data(), 11);
  disk::putBytes(boot, 0x52, "FAT32   ", 8);
  disk::put16(boot, 0x1FE, 0xAA55);

  disk::MutableByteSpan info = volume.subspan(kSectorSize, kSectorSize);
  disk::putBytes(info, 0, "RRaA", 4);
  disk::putBytes(info, 0x1E4, "rrAa", 4);
  disk::put32(info, 0x1E8, freeClusters);
  // All ones mean that the next free cluster is not known, so a system searches for itself.
  disk::put32(info, 0x1EC, 0xFFFFFFFF);
  disk::put32(info, 0x1FC, 0xAA550000);
  // Comes last, so that the backup in sectors 6 and 7 holds the finished boot and information
  // sectors.
  std::copy_n(s.volume.begin(), 2 * kSectorSize, s.volume.begin() + 6 * kSectorSize);
  return std::move(s.volume);
}

}  // namespace vartena::sample
