// Makes the seed inputs of the fuzz targets from real disk images and result files, in each
// target's input framing (see the comment at the top of each *_fuzz.cpp). make_corpus.sh builds
// the images and calls this; the seeds it writes are kept in corpus/<target>/.
//   corpus_maker result-tree RESULT [NAMES] OUT
//   corpus_maker fat-directory IMAGE VOLUME_LBA OUT_PREFIX
//   corpus_maker fat-names IMAGE VOLUME_LBA OUT_PREFIX
//   corpus_maker attribute-list IMAGE VOLUME_LBA OUT_PREFIX
//   corpus_maker extraction-paths IMAGE RESULT OUT
//   corpus_maker gpt-entries IMAGE OUT
//   corpus_maker sample-gpt IMAGE        (a GPT disk of the project's sample builders)
//   corpus_maker viewer-screens IMAGE OUT_PREFIX
//   corpus_maker diagnostic-reports IMAGE OUT_PREFIX
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "disk/boot_sector.h"
#include "disk/disk_provider.h"
#include "disk/gpt.h"
#include "disk/le_bytes.h"
#include "disk/partition_scan.h"
#include "disk/sector_device.h"
#include "fat/fat_directory.h"
#include "fat/fat_table.h"
#include "ntfs/attribute_list.h"
#include "ntfs/data_extents.h"
#include "ntfs/file_record.h"
#include "ntfs/mft_fragments.h"
#include "ntfs/update_sequence.h"
#include "recovery/extraction.h"
#include "sample/fat32_builder.h"
#include "sample/gpt_builder.h"
#include "sample/image_bytes.h"
#include "sample/ntfs_builder.h"
#include "tree/result_file.h"
#include "tree/tree_table.h"
#include "viewer/gpt_copy_view.h"
#include "viewer/partition_table_view.h"
#include "viewer/viewed_volume.h"

namespace {

using namespace vartena;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSector = disk::kSectorSize;

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void putField(Bytes& out, std::uint64_t v, unsigned bytes) {
  for (unsigned i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void append(Bytes& out, disk::ByteSpan bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// Forwards to a device it owns and notes every read, so that a seed can hold exactly the sectors
// a reader used.
struct Read {
  disk::Lba lba;
  std::uint64_t sectors;
};

class RecordingDevice final : public disk::SectorDevice {
 public:
  RecordingDevice(std::unique_ptr<disk::SectorDevice> inner, std::vector<Read>& log)
      : m_inner(std::move(inner)), m_log(log) {}
  disk::TransferResult read(disk::Lba lba, disk::MutableByteSpan buffer) override {
    m_log.push_back({lba, buffer.size() / kSector});
    return m_inner->read(lba, buffer);
  }
  disk::TransferResult write(disk::Lba, disk::ByteSpan) override { return {false, 0, 30}; }
  std::uint64_t sizeBytes() const override { return m_inner->sizeBytes(); }
  disk::DeviceKind kind() const override { return m_inner->kind(); }
  disk::Result<disk::MediaInfo> mediaInfo() override { return m_inner->mediaInfo(); }

 private:
  std::unique_ptr<disk::SectorDevice> m_inner;
  std::vector<Read>& m_log;
};

class RecordingProvider final : public disk::DiskProvider {
 public:
  RecordingProvider(std::string path, std::vector<Read>& log) : m_path(std::move(path)), m_log(log) {}
  disk::Result<std::unique_ptr<disk::SectorDevice>> open(disk::DiskNumber n, disk::OpenMode) override {
    if (n != 0) return disk::makeError(disk::Status::NotFound, "no disk");
    auto device = disk::openDevicePath(m_path, disk::OpenMode::Read);
    if (!device) return device.error();
    return std::unique_ptr<disk::SectorDevice>(std::make_unique<RecordingDevice>(std::move(device).value(), m_log));
  }
  std::string pathOf(disk::DiskNumber n) const override { return n == 0 ? m_path : ""; }

 private:
  std::string m_path;
  std::vector<Read>& m_log;
};

std::unique_ptr<disk::SectorDevice> openImage(const std::string& path) {
  auto device = disk::openDevicePath(path, disk::OpenMode::Read);
  if (!device) {
    std::cerr << path << ": " << device.error().message << "\n";
    return nullptr;
  }
  return std::move(device).value();
}

Bytes readSectors(disk::SectorDevice& device, disk::Lba lba, std::size_t count) {
  Bytes b(count * kSector);
  (void)device.read(lba, b);
  return b;
}

constexpr std::size_t kMostFiles = 64;

// A result file cut down for a seed: its header, every folder and the kMostFiles files with the
// most fragments (earlier ones first among equals), in their order.
Bytes seedResult(const Bytes& result) {
  const std::size_t records = result.size() / tree::kTreeRecordSize;
  if (records < 2 || result[1] != 'N' && result[1] != 'F') return result;
  const bool fat = result[1] == 'F';
  const auto record = [&](std::size_t k) { return disk::ByteSpan(result).subspan(k * tree::kTreeRecordSize, tree::kTreeRecordSize); };
  const auto folder = [&](std::size_t k) {
    return record(k)[fat ? tree::fat_offset::kFolder : tree::ntfs_offset::kFolder] == tree::kFolderByte;
  };
  const auto fragments = [&](std::size_t k) {
    return fat ? disk::le16(record(k), tree::fat_offset::kFragments) : disk::le8(record(k), tree::ntfs_offset::kRunCount);
  };
  std::vector<std::size_t> files;
  for (std::size_t k = 1; k < records; ++k)
    if (!folder(k)) files.push_back(k);
  std::stable_sort(files.begin(), files.end(), [&](std::size_t a, std::size_t b) { return fragments(a) > fragments(b); });
  if (files.size() > kMostFiles) files.resize(kMostFiles);
  std::vector<bool> keep(records, false);
  keep[0] = true;
  for (std::size_t k : files) keep[k] = true;
  Bytes out;
  for (std::size_t k = 0; k < records; ++k)
    if (keep[k] || folder(k)) append(out, record(k));
  return out;
}

// result-tree: the fuzz target's framing around a result file and its names file.
int resultTree(const std::vector<std::string>& args) {
  if (args.size() < 2) return 2;
  const Bytes result = seedResult(readFile(args[0]));
  Bytes seed;
  putField(seed, result.size(), 4);
  append(seed, result);
  if (args.size() == 3) append(seed, readFile(args[1]));
  return writeFile(args.back(), seed) ? 0 : 1;
}

struct FatVolume {
  std::string image;
  std::unique_ptr<disk::SectorDevice> device;
  fat::Fat32Layout layout;
  fat::FatTable table;
};

bool openFat(const std::string& image, disk::Lba start, FatVolume& v) {
  v.image = image;
  v.device = openImage(image);
  if (!v.device) return false;
  const Bytes boot = readSectors(*v.device, start, 1);
  const disk::BootSectorInfo info = disk::decodeBootSector(boot);
  if (info.kind != disk::BootKind::Fat32) {
    std::cerr << image << ": no FAT-32 volume at LBA " << start << "\n";
    return false;
  }
  v.layout.volumeStart = start;
  v.layout.sectorsPerCluster = info.sectorsPerCluster;
  v.layout.reservedSectors = info.reservedSectors;
  v.layout.sectorsPerFat = info.fatSectors;
  v.layout.rootCluster = info.rootCluster;
  v.layout.volumeSectors = info.totalSectors;
  v.layout.fatCount = std::max<std::uint32_t>(1, disk::le8(boot, 0x10));
  auto table = fat::FatTable::load(*v.device, v.layout);
  if (!table) return false;
  v.table = std::move(table).value();
  return true;
}


// Walks the volume's directories as the tree scan does (live ones depth first from the root,
// then the deleted ones) and calls visit for each entry; returns the directory clusters in the
// order they were read.
template <class Visit>
std::vector<std::uint32_t> walkDirectories(FatVolume& v, Visit visitEntry) {
  std::vector<Read> log;
  RecordingDevice device(openImage(v.image), log);
  fat::ClusterBitmap walked(v.table.highestCluster());
  fat::FatDirectoryWalker walker(device, v.layout, v.table, walked, nullptr);
  std::vector<std::uint32_t> pending{v.layout.rootCluster};
  std::vector<std::uint32_t> deletedPending;
  bool deletedPhase = false;
  const auto visit = [&](const fat::FatDirEntry& e) {
    visitEntry(e);
    if (!e.isDirectory) return;
    if (e.deleted) {
      (deletedPhase ? pending : deletedPending).push_back(e.firstCluster);
    } else if (!e.beyondGap) {
      pending.push_back(e.firstCluster);
    }
  };
  const auto walkAll = [&] {
    while (!pending.empty()) {
      const std::uint32_t folder = pending.back();
      pending.pop_back();
      if (deletedPhase) {
        (void)walker.walkDeleted(folder, visit);
      } else {
        (void)walker.walk(folder, visit);
      }
    }
  };
  walkAll();
  deletedPhase = true;
  pending.assign(deletedPending.rbegin(), deletedPending.rend());
  walkAll();
  std::vector<std::uint32_t> clusters;
  std::set<std::uint32_t> seen;
  for (const Read& r : log) {
    if (r.lba < v.layout.dataLba()) continue;
    const auto cluster = static_cast<std::uint32_t>((r.lba - v.layout.dataLba()) / v.layout.sectorsPerCluster + 2);
    if (seen.insert(cluster).second) clusters.push_back(cluster);
  }
  return clusters;
}

// fat-directory: the directory clusters of a real volume renumbered from 2 in the order the
// scan reads them, in a volume of the fuzz target's shape (64 FAT entries), with the FAT's chains
// and the entries' first clusters renumbered alike.
int fatDirectory(const std::vector<std::string>& args) {
  if (args.size() != 3) return 2;
  FatVolume v;
  if (!openFat(args[0], std::stoull(args[1]), v)) return 1;
  int shape = -1;
  for (int k = 0; k < 4; ++k)
    if (v.layout.sectorsPerCluster == (1u << k)) shape = k;
  if (shape < 0) {
    std::cerr << "sectors per cluster must be 1, 2, 4 or 8\n";
    return 1;
  }
  std::vector<std::uint32_t> clusters = walkDirectories(v, [](const fat::FatDirEntry&) {});
  if (clusters.size() > 62) clusters.resize(62);
  std::map<std::uint32_t, std::uint32_t> renumber;
  for (std::size_t k = 0; k < clusters.size(); ++k) renumber[clusters[k]] = static_cast<std::uint32_t>(k + 2);
  const auto mapped = [&](std::uint32_t c, std::uint32_t otherwise) {
    auto it = renumber.find(c);
    return it == renumber.end() ? otherwise : it->second;
  };
  std::array<std::uint32_t, 64> table{0x0FFFFFF8, 0x0FFFFFFF};
  for (const auto& [from, to] : renumber) {
    const std::uint32_t e = v.table.entry(from);
    table[to] = e == 0 || e >= fat::kFatEndOfChain ? e : mapped(e, fat::kFatEndOfChain | 0xF);
  }
  Bytes seed{static_cast<std::uint8_t>(shape), 0};
  for (const std::uint32_t e : table) putField(seed, e, 4);
  for (const std::uint32_t c : clusters) {
    Bytes bytes = readSectors(*v.device, v.layout.clusterLba(c), v.layout.sectorsPerCluster);
    for (std::size_t at = 0; at + fat::kFatEntrySize <= bytes.size(); at += fat::kFatEntrySize) {
      const disk::MutableByteSpan e(bytes.data() + at, fat::kFatEntrySize);
      if (e[0] == 0 || e[11] == fat::kLongNameAttribute) continue;
      const std::uint32_t first = static_cast<std::uint32_t>(disk::le16(e, 0x14)) << 16 | disk::le16(e, 0x1A);
      const std::uint32_t now = mapped(first, first);
      disk::put16(e, 0x14, static_cast<std::uint16_t>(now >> 16));
      disk::put16(e, 0x1A, static_cast<std::uint16_t>(now));
    }
    append(seed, bytes);
  }
  return writeFile(args[2], seed) ? 0 : 1;
}

// fat-names: the directory entries of the volume's long names (each from its first long-name
// entry on), one seed each (up to 12; none on a volume without long names), for the names target.
int fatNames(const std::vector<std::string>& args) {
  if (args.size() != 3) return 2;
  FatVolume v;
  if (!openFat(args[0], std::stoull(args[1]), v)) return 1;
  int made = 0;
  walkDirectories(v, [&](const fat::FatDirEntry& e) {
    const bool longName = e.fullName.size() > 12 || std::any_of(e.fullName.begin(), e.fullName.end(), [](char c) {
                            return (static_cast<unsigned char>(c) & 0x80) != 0 || (c >= 'a' && c <= 'z');
                          });
    if (!longName || made >= 12) return;
    const Bytes window = readSectors(*v.device, e.sectorLba, 3);
    const std::size_t end = std::min(window.size(), std::size_t{e.offset} + 22 * fat::kFatEntrySize);
    const Bytes seed(window.begin() + e.offset, window.begin() + static_cast<std::ptrdiff_t>(end));
    writeFile(args[2] + std::to_string(made++), seed);
  });
  return 0;
}

struct NtfsVolume {
  std::unique_ptr<disk::SectorDevice> device;
  disk::Lba start = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::vector<ntfs::MftFragment> fragments;
  std::uint64_t records = 0;
};

bool openNtfs(const std::string& image, disk::Lba start, NtfsVolume& v) {
  v.device = openImage(image);
  if (!v.device) return false;
  v.start = start;
  const disk::BootSectorInfo boot = disk::decodeBootSector(readSectors(*v.device, start, 1));
  if (boot.kind != disk::BootKind::Ntfs || boot.sectorsPerCluster == 0) {
    std::cerr << image << ": no NTFS volume at LBA " << start << "\n";
    return false;
  }
  v.sectorsPerCluster = boot.sectorsPerCluster;
  Bytes record0 = readSectors(*v.device, start + boot.mftLcn * boot.sectorsPerCluster, 2);
  auto info = std::make_unique<ntfs::FileRecordInfo>();
  if (ntfs::decodeFileRecord(record0, *info) != 0 || !info->dataNonResident) return false;
  v.records = info->realSize / ntfs::kFileRecordSize;
  v.fragments = ntfs::buildMftFragments(*info, start, boot.sectorsPerCluster, v.records);
  return true;
}

Bytes rawRecord(NtfsVolume& v, std::uint64_t number) {
  const disk::Lba lba = ntfs::recordLba(v.fragments, number);
  return lba == 0 ? Bytes(ntfs::kFileRecordSize, 0) : readSectors(*v.device, lba, 2);
}

// attribute-list: base records that hold an attribute list, with the extension records it names
// and the clusters of a non-resident list, one seed each.
int attributeList(const std::vector<std::string>& args) {
  if (args.size() != 3) return 2;
  NtfsVolume v;
  if (!openNtfs(args[0], std::stoull(args[1]), v)) return 1;
  const std::uint64_t clusterBytes = std::uint64_t{v.sectorsPerCluster} * kSector;
  int made = 0;
  for (std::uint64_t n = 0; n < v.records && made < 8; ++n) {
    Bytes base = rawRecord(v, n);
    if (!disk::bytesEqual(base, 0, "FILE", 4) || !ntfs::applyUpdateSequence(base, disk::le16(base, 0x04))) continue;
    if ((disk::le64(base, 0x20) & 0xFFFFFFFFFFFFULL) != 0) continue;  // an extension record itself
    const ntfs::AttributeListRef list = ntfs::findAttributeList(base);
    if (list.kind != ntfs::AttributeListKind::Resident && list.kind != ntfs::AttributeListKind::NonResident) continue;
    Bytes value;
    std::uint64_t firstLcn = 0;
    Bytes clusters;
    if (list.kind == ntfs::AttributeListKind::Resident) {
      value.assign(base.begin() + list.valueOffset, base.begin() + list.valueOffset + list.valueLength);
    } else if (!list.runs.empty()) {
      firstLcn = list.runs.front().lcn;
      std::uint64_t span = 0;
      for (const ntfs::DataRun& r : list.runs) span = std::max(span, r.lcn - firstLcn + r.length);
      clusters = readSectors(*v.device, v.start + firstLcn * v.sectorsPerCluster, static_cast<std::size_t>(span * v.sectorsPerCluster));
      value.assign(clusters.begin(), clusters.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(list.realSize, clusters.size())));
    }
    std::set<std::uint64_t> numbers;
    for (const ntfs::DataExtentEntry& e : ntfs::dataExtentEntries(value).entries) numbers.insert(e.recordNumber);
    if (const std::uint64_t named = ntfs::fileNameRecordNumber(value)) numbers.insert(named);
    numbers.erase(n);
    Bytes seed{1, 0};
    for (int k = 0; k < 8; ++k)
      if ((std::uint64_t{512} << k) == clusterBytes) seed[1] = static_cast<std::uint8_t>(k);
    putField(seed, n, 4);
    putField(seed, firstLcn, 8);
    append(seed, base);
    putField(seed, std::min<std::size_t>(numbers.size(), 255), 1);
    std::size_t put = 0;
    for (const std::uint64_t number : numbers) {
      if (put++ == 255) break;
      putField(seed, number, 4);
      append(seed, rawRecord(v, number));
    }
    append(seed, clusters);
    writeFile(args[2] + std::to_string(made++), seed);
  }
  return made > 0 ? 0 : 1;
}

// extraction-paths: a result with every entry extracted from the real image into a scratch
// folder; the seed holds the result and every sector the extraction read in transfers of a few
// sectors (records, directory sectors, boot sectors, recycle-bin files) or from the FAT, but
// not the files' data.
int extractionPaths(const std::vector<std::string>& args) {
  if (args.size() != 3) return 2;
  const Bytes result = seedResult(readFile(args[1]));
  const char* tmp = std::getenv("TMPDIR");
  std::string out = std::string(tmp && *tmp ? tmp : "/tmp") + "/vartena-corpus-XXXXXX";
  if (::mkdtemp(out.data()) == nullptr) return 1;
  const std::string cut = out + "/result.bin";
  writeFile(cut, result);
  auto file = tree::readResultFile(cut);
  std::error_code ec;
  fs::remove(cut, ec);
  if (!file) {
    std::cerr << file.error().message << "\n";
    return 1;
  }
  tree::TreeTable table(std::move(file).value());
  for (std::size_t i = 1; i < table.size(); ++i) table.setMarked(i, true);
  std::vector<Read> log;
  RecordingProvider disks(args[0], log);
  recovery::ExtractionVolume volume;
  volume.disk = 0;
  volume.virtualDisk = true;
  recovery::ExtractionProgress progress;
  const recovery::ExtractionSummary summary =
      recovery::extractMarked(table, disks, volume, out, disk::ReadRecoveryHooks{}, progress);
  fs::remove_all(out, ec);
  std::cerr << args[1] << ": " << summary.written.size() << " files extracted, " << summary.failed.size() << " failed\n";

  auto device = openImage(args[0]);
  if (!device) return 1;
  const tree::ResultHeader& h = table.header();
  const disk::Lba fatFirst = h.fatFirstFatLba;
  const disk::Lba fatEnd = h.mode == tree::TreeForm::Fat ? fatFirst + h.fatSectorsPerFat : 0;
  std::set<disk::Lba> wanted;
  for (const Read& r : log) {
    for (std::uint64_t s = 0; s < r.sectors; ++s) {
      const disk::Lba lba = r.lba + s;
      if (r.sectors <= 4 || (lba >= fatFirst && lba < fatEnd)) wanted.insert(lba);
    }
  }
  Bytes seed;
  putField(seed, result.size(), 4);
  append(seed, result);
  putField(seed, device->sizeBytes() / kSector, 4);
  for (const disk::Lba lba : wanted) {
    const Bytes sector = readSectors(*device, lba, 1);
    if (std::all_of(sector.begin(), sector.end(), [](std::uint8_t b) { return b == 0; })) continue;
    putField(seed, lba, 4);
    append(seed, sector);
  }
  return writeFile(args[2], seed) ? 0 : 1;
}

// gpt-entries: the first eight sectors of a GPT disk and the first sector of each partition.
int gptEntries(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  auto device = openImage(args[0]);
  if (!device) return 1;
  Bytes seed = readSectors(*device, 0, 8);
  const Bytes table = seed;
  for (int i = 0; i < disk::kGptMaxEntries; ++i) {
    const disk::GptEntry e = disk::gptEntry(table, i);
    if (disk::isUnusedGptEntry(e) || e.firstLba == 0) continue;
    putField(seed, e.firstLba, 4);
    append(seed, readSectors(*device, e.firstLba, 1));
  }
  return writeFile(args[1], seed) ? 0 : 1;
}

// sample-gpt: a 64 MiB GPT disk with an NTFS and a FAT-32 basic-data partition, an EFI system
// partition and a Microsoft reserved one, made by the sample builders.
int sampleGpt(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  constexpr std::uint64_t kDiskSectors = 131072;
  sample::ImageBytes image(kDiskSectors * kSector, 0);
  sample::NtfsBuilder ntfs(sample::NtfsParams{.totalSectors = 32768, .hiddenSectors = 2048});
  const std::uint8_t text[] = "a file on a GPT disk";
  if (!ntfs.addFile(sample::NtfsBuilder::kRootRecord, "gpt.txt", text).ok()) return 1;
  auto ntfsBytes = ntfs.build();
  sample::Fat32Params fatParams;
  fatParams.totalSectors = 81920;
  fatParams.hiddenSectors = 36864;
  sample::Fat32Builder fatVolume(fatParams);
  if (!fatVolume.addFile(fatVolume.rootCluster(), "On GPT.txt", text).ok()) return 1;
  auto fatBytes = fatVolume.build();
  if (!ntfsBytes || !fatBytes) return 1;
  if (!sample::placeVolume(image, 2048, ntfsBytes.value()).ok()) return 1;
  if (!sample::placeVolume(image, 36864, fatBytes.value()).ok()) return 1;
  sample::GptLayout layout;
  layout.entries.push_back({sample::kGuidMsReserved, sample::guidFromText("5641524E-0000-0000-0000-000000000001"), 34, 2047, 0, "Microsoft reserved partition"});
  layout.entries.push_back({sample::kGuidBasicData, sample::guidFromText("5641524E-0000-0000-0000-000000000002"), 2048, 34815, 0, "Basic data partition"});
  layout.entries.push_back({sample::kGuidBasicData, sample::guidFromText("5641524E-0000-0000-0000-000000000003"), 36864, 118783, 0, "Данные"});
  layout.entries.push_back({sample::kGuidEfiSystem, sample::guidFromText("5641524E-0000-0000-0000-000000000004"), 118784, 126975, 0, "EFI system partition"});
  if (!sample::writeGpt(image, layout).ok()) return 1;
  return sample::writeImageFile(args[0], image).ok() ? 0 : 1;
}

// One viewer seed: the two sectors at lba with what the viewer reads beside them: the volume that
// holds them, the GPT entries after a protective MBR, the runs of a FILE record's data, and the
// GPT copy at the end of the disk.
Bytes viewerSeed(disk::SectorDevice& device, const disk::PartitionTables& tables, disk::Lba lba) {
  const std::uint64_t diskSectors = device.sizeBytes() / kSector;
  const std::optional<viewer::ViewedVolume> volume = viewer::volumeAt(tables, 0, lba);
  const Bytes view = readSectors(device, lba, 2);
  const bool gpt = viewer::showsGptBlock(view);
  std::uint8_t flags = gpt ? 4 : 0;
  if (volume) {
    flags |= 32;
    if (volume->fsKind == disk::FsKind::Ntfs) flags |= 1 << 6;
    if (volume->fsKind == disk::FsKind::Fat32) flags |= 2 << 6;
    if (volume->fsKind == disk::FsKind::Fat16) flags |= 3 << 6;
  }
  Bytes seed{flags};
  putField(seed, lba, 8);
  putField(seed, diskSectors, 8);
  const viewer::ViewedVolume v = volume.value_or(viewer::ViewedVolume{});
  putField(seed, v.start, 8);
  putField(seed, v.sectors, 8);
  for (const std::uint32_t field : {v.sectorsPerCluster, v.reservedSectors, v.fatSectors, v.rootEntries, v.rootCluster})
    putField(seed, field, 4);
  putField(seed, v.fatCount, 1);
  putField(seed, v.mftLcn, 8);
  append(seed, view);
  append(seed, gpt ? readSectors(device, lba + 2, 2) : Bytes(2 * kSector, 0));
  Bytes record = view;
  std::vector<ntfs::ExtentRun> runs;
  if (disk::bytesEqual(record, 0, "FILE", 4) && ntfs::applyUpdateSequence(record, disk::le16(record, 0x04)))
    runs = ntfs::findDataExtent(record, 0).runs;
  if (runs.size() > 255) runs.resize(255);
  putField(seed, runs.size(), 1);
  for (const ntfs::ExtentRun& run : runs) {
    putField(seed, run.vcn, 8);
    putField(seed, run.length, 8);
    putField(seed, run.lcn, 8);
  }
  if (const auto place = viewer::gptCopyPlace(readSectors(device, diskSectors - 1, 1), diskSectors)) {
    putField(seed, place->entryCount, 4);
    putField(seed, place->entrySize, 4);
    Bytes entries = readSectors(device, place->arrayLba, place->sectors());
    // The copy up to its last entry in use.
    std::size_t used = 0;
    for (std::size_t at = 0; at + place->entrySize <= entries.size(); at += place->entrySize)
      if (std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(at), entries.begin() + static_cast<std::ptrdiff_t>(at + 16),
                      [](std::uint8_t b) { return b != 0; }))
        used = at + place->entrySize;
    entries.resize(used);
    append(seed, entries);
  }
  return seed;
}

// viewer-screens: seeds at the disk's first sector and, on each volume, at its boot sector, its
// first FAT sector and root directory, or its MFT's records 0 and 5 and its first user records.
int viewerScreens(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  auto device = openImage(args[0]);
  if (!device) return 1;
  disk::DiskMap map;
  map[0] = args[0];
  disk::PathDiskProvider provider(map);
  const disk::PartitionTables tables =
      disk::discoverPartitions(provider, disk::SystemRoots{"/nonexistent-sys-block", "/nonexistent-mountinfo"});
  std::vector<std::pair<std::string, disk::Lba>> places{{"disk", 0}};
  const disk::DiskPartitions& d = tables.disks[0];
  for (int k = 0; k < d.slotCount; ++k) {
    const viewer::ViewedVolume v = viewer::volumeOfSlot(d.slots[static_cast<std::size_t>(k)], 0);
    const std::string name = "volume" + std::to_string(k) + "-";
    places.emplace_back(name + "boot", v.start);
    if (v.fsKind == disk::FsKind::Ntfs) {
      for (const unsigned record : {0u, 5u, 64u, 65u}) places.emplace_back(name + "record" + std::to_string(record), v.mftLba() + 2 * record);
    } else if (v.isFat()) {
      places.emplace_back(name + "fat", v.start + v.fatSector());
      places.emplace_back(name + "root", v.start + v.rootSector());
    }
  }
  for (const auto& [name, lba] : places) writeFile(args[1] + name, viewerSeed(*device, tables, lba));
  return 0;
}

// diagnostic-reports: runs of sectors for the diagnostic scan's examination, NTFS and FAT searched,
// deleted files and every extension wanted, chains of two records written: the disk's first
// sectors and, on each volume, its boot sector, the first 96 MFT records, or the start of its
// FAT and its root directory.
int diagnosticReports(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  auto device = openImage(args[0]);
  if (!device) return 1;
  disk::DiskMap map;
  map[0] = args[0];
  disk::PathDiskProvider provider(map);
  const disk::PartitionTables tables =
      disk::discoverPartitions(provider, disk::SystemRoots{"/nonexistent-sys-block", "/nonexistent-mountinfo"});
  struct Run {
    std::string name;
    disk::Lba first;
    std::size_t sectors;
  };
  std::vector<Run> runs{{"disk", 0, 8}};
  const disk::DiskPartitions& d = tables.disks[0];
  for (int k = 0; k < d.slotCount; ++k) {
    const viewer::ViewedVolume v = viewer::volumeOfSlot(d.slots[static_cast<std::size_t>(k)], 0);
    const std::string name = "volume" + std::to_string(k) + "-";
    runs.push_back({name + "boot", v.start, 2});
    if (v.fsKind == disk::FsKind::Ntfs) runs.push_back({name + "mft", v.mftLba(), 192});
    if (v.isFat()) {
      runs.push_back({name + "fat", v.start + v.fatSector(), 4});
      runs.push_back({name + "root", v.start + v.rootSector(), 16});
    }
  }
  const std::uint8_t flags = 2 | 4 | 8 | 16 | (1 << 5);
  for (const Run& run : runs) {
    Bytes seed{flags};
    putField(seed, run.first, 8);
    append(seed, readSectors(*device, run.first, run.sectors));
    writeFile(args[1] + run.name, seed);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty()) {
    std::cerr << "usage: corpus_maker result-tree|fat-directory|fat-names|attribute-list|extraction-paths|gpt-entries|sample-gpt|viewer-screens|diagnostic-reports ...\n";
    return 2;
  }
  const std::vector<std::string> args(all.begin() + 1, all.end());
  const std::string& what = all[0];
  int code = 2;
  if (what == "result-tree") code = resultTree(args);
  if (what == "fat-directory") code = fatDirectory(args);
  if (what == "fat-names") code = fatNames(args);
  if (what == "attribute-list") code = attributeList(args);
  if (what == "extraction-paths") code = extractionPaths(args);
  if (what == "gpt-entries") code = gptEntries(args);
  if (what == "sample-gpt") code = sampleGpt(args);
  if (what == "viewer-screens") code = viewerScreens(args);
  if (what == "diagnostic-reports") code = diagnosticReports(args);
  if (code == 2) std::cerr << "corpus_maker: bad arguments for " << what << "\n";
  return code;
}
