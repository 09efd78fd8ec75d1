// NTFS volumes for tests and the demo: a boot sector, an MFT (optionally in several fragments,
// described by the runlist of its own record 0) with the system records, directory indexes, and
// user files and folders, live or deleted, with resident, multi-run and sparse data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sample/image_bytes.h"

namespace vartena::sample {

struct NtfsParams {
  std::uint64_t totalSectors = 32768;   // the whole volume, backup boot sector included
  std::uint8_t sectorsPerCluster = 8;
  std::uint64_t mftLcn = 4;             // first fragment of the MFT
  std::uint64_t mftMirrLcn = 0;         // 0: the middle of the volume
  std::uint32_t mftRecords = 128;       // MFT capacity in records
  std::uint32_t mftFragments = 1;       // pieces the MFT is split into
  std::uint32_t hiddenSectors = 0;      // the partition's start LBA, for boot sector 0x1C
  std::uint64_t serial = 0x56415254454E4131ull;
  std::uint64_t baseTime = 133210080000000000ull;  // FILETIME of 2023-02-14 00:00 UTC
  std::string label = "VARTENA";
};

enum class DataForm { Auto, Resident, NonResident };

// A range of a file's clusters (by VCN) left sparse: no clusters, reads as zeros.
struct SparseRange {
  std::uint64_t firstVcn = 0;
  std::uint64_t clusters = 0;
};

struct FileOptions {
  bool deleted = false;
  DataForm form = DataForm::Auto;       // Auto: resident when it fits in the record
  std::uint32_t fragments = 1;          // non-resident data split into this many pieces
  bool backwardFragments = false;       // later pieces lie before earlier ones (negative offsets)
  std::vector<SparseRange> sparse;      // implies non-resident
  std::string dosName;                  // a second $FILE_NAME in the DOS namespace
  bool dosNameFirst = false;            // the DOS $FILE_NAME stands before the Win32 one
  std::uint32_t attributes = 0x20;      // $STANDARD_INFORMATION file attributes
  std::optional<std::uint64_t> time;    // FILETIME of all four times; default from the record number
  // A sparse run of this many clusters after the content's clusters (no bytes of content stand
  // for it): large sparse files from small content. Implies non-resident.
  std::uint64_t sparseTailClusters = 0;
  // The data size the record claims, where it is not the content's (a damaged record).
  std::optional<std::uint64_t> recordedSize;
  std::uint16_t dataFlags = 0;          // more $DATA attribute flags (0x0001 compressed, 0x4000 encrypted)
};

class NtfsBuilder {
 public:
  static constexpr std::uint32_t kRootRecord = 5;
  static constexpr std::uint32_t kFirstUserRecord = 32;

  explicit NtfsBuilder(NtfsParams params);

  std::uint64_t clusterSize() const { return m_clusterSize; }
  const NtfsParams& params() const { return m_params; }

  // Names are UTF-8; they are stored as UTF-16. Each returns the new record number.
  [[nodiscard]] disk::Result<std::uint32_t> addFolder(std::uint32_t parent, std::string_view name,
                                                      bool deleted = false);
  [[nodiscard]] disk::Result<std::uint32_t> addFile(std::uint32_t parent, std::string_view name,
                                                    disk::ByteSpan content, const FileOptions& options = {});
  // Puts a new live file into an existing record, whose sequence number goes up: entries that
  // named the record as their parent keep the former sequence and so lose their parent.
  [[nodiscard]] disk::Result<std::uint32_t> reuseRecord(std::uint32_t record, std::uint32_t parent,
                                                        std::string_view name, disk::ByteSpan content,
                                                        const FileOptions& options = {});
  // Overwrites the record with zeros: it is no FILE record any more.
  [[nodiscard]] disk::Outcome destroyRecord(std::uint32_t record);

  // The LCNs of a file's data runs (sparse runs omitted), for tests.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> clusterRunsOf(std::uint32_t record) const;
  // The LCN ranges of the MFT fragments.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> mftRuns() const;
  // The LCN ranges of the MFT's record bitmap.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> mftBitmapRuns() const;

  // The volume bytes (totalSectors × 512). Finishes the builder: later calls fail.
  [[nodiscard]] disk::Result<ImageBytes> build();

  NtfsBuilder(const NtfsBuilder&) = delete;
  NtfsBuilder& operator=(const NtfsBuilder&) = delete;
  NtfsBuilder(NtfsBuilder&&) noexcept;
  NtfsBuilder& operator=(NtfsBuilder&&) noexcept;
  ~NtfsBuilder();

  struct State;

 private:
  [[nodiscard]] disk::Result<std::uint32_t> place(std::uint32_t record, std::uint32_t parent, std::string_view name,
                                                  bool isDirectory, disk::ByteSpan content,
                                                  const FileOptions& options);
  NtfsParams m_params;
  std::uint64_t m_clusterSize = 4096;
  std::unique_ptr<State> m_state;
};

}  // namespace vartena::sample
