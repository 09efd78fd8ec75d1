// NtfsFileSource: entries of an NTFS tree. Names are the full UTF-16 names of the FILE records
// (the table keeps 62 single-byte characters), folders are walked up through the parent links to
// the volume's "RazdN" folder or a lost folder, recycle-bin entries ("$R…") go back to the path
// their "$I…" companion holds. Data comes from the record's runs, continued in the extension
// records of a file with an attribute list (the MFT's own runs are read for that on first need).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ntfs/data_extents.h"
#include "ntfs/file_record.h"
#include "ntfs/mft_fragments.h"
#include "recovery/file_source.h"
#include "recovery/folder_paths.h"

namespace vartena::recovery {

class NtfsFileSource final : public FileSource, public ntfs::RecordSource {
 public:
  NtfsFileSource(tree::TreeTable& table, SourceDisk& disk);

  disk::Outcome open() override;
  bool resolve(std::size_t i, std::vector<std::string>& folder, std::string& name) override;
  DataResult writeData(std::size_t i, OutputFile& out) override;

  // Records and clusters for the data extents of a file with an attribute list.
  bool readRecord(std::uint64_t number, std::span<std::uint8_t> out) override;
  bool readClusters(std::uint64_t lcn, std::span<std::uint8_t> out) override;
  std::uint64_t clusterBytes() const override;

 private:
  // Reads and decodes the FILE record at lba into m_record; false when it cannot be used.
  bool readRecordAt(std::uint64_t lba);
  void loadMftMap();
  std::string fullName(std::string_view tableName) const;
  // The record's name when it can be read, else the table's.
  std::string entryName(std::size_t i);
  std::optional<std::string> companionPath(std::string_view recycledName);
  std::size_t parentFolderOf(std::size_t i);
  FolderStep describeFolder(std::size_t folder);
  // The volume's clusters: the disk's from the volume's start, or the boot sector's when fewer.
  std::uint64_t volumeClusters();
  // The sectors from cluster lcn on lie on the disk.
  bool runOnDisk(std::uint64_t lcn, std::uint64_t sectors) const;
  bool readClusterRange(std::uint64_t lcn, std::uint64_t clusters, std::uint8_t* into, DataResult& result);
  void writeRuns(std::uint64_t size, OutputFile& out, DataResult& result);
  void writeCompressed(std::uint64_t size, OutputFile& out, DataResult& result);

  tree::TreeTable& m_table;
  SourceDisk& m_disk;
  std::array<std::uint8_t, ntfs::kFileRecordSize> m_recordBytes{};
  std::array<std::uint8_t, ntfs::kFileRecordSize> m_nameRecordBytes{};  // when the names lie elsewhere
  std::unique_ptr<ntfs::FileRecordInfo> m_record;
  std::uint64_t m_recordLba = 0;
  std::vector<ntfs::ExtentRun> m_extentRuns;
  std::uint64_t m_volumeClusters = 0;
  std::vector<std::uint8_t> m_unit;    // one compression unit, decompressed
  std::vector<std::uint8_t> m_packed;  // its clusters as they lie on the disk
  bool m_mftLoaded = false;
  std::vector<ntfs::MftFragment> m_mftFragments;
  std::unordered_map<std::string, std::size_t> m_companions;
  FolderPaths m_folders;
};

}  // namespace vartena::recovery
