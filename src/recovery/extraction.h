// Extraction: the marked files of a tree table written, with their folders, under a folder the
// user chose; and the single-file extraction into a folder of its own. Each file's folders, name
// and data come from the file source of the table's file system (file_source.h), read straight
// from the source disk, which is never written. Names from the disk are outside input: every path
// is made safe and checked to stay inside the chosen folder, and no existing file is ever
// overwritten.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "disk/disk_provider.h"
#include "disk/read_recovery.h"
#include "disk/result.h"
#include "recovery/output_guard.h"
#include "tree/tree_table.h"

namespace vartena::recovery {

// What the progress window polls; written by the worker.
class ExtractionProgress {
 public:
  std::atomic<std::uint64_t> bytesWritten{0};
  std::atomic<std::uint64_t> totalBytes{0};
  std::atomic<std::uint64_t> recordsDone{0};
  std::atomic<std::uint64_t> recordsTotal{0};
  std::atomic<bool> finished{false};

  void setCurrent(std::string folder, std::string file);
  // The relative folder and the name of the file being written (UTF-8).
  std::pair<std::string, std::string> current() const;

 private:
  mutable std::mutex m_mutex;
  std::string m_folder;
  std::string m_file;
};

struct ExtractedFile {
  std::string path;  // UTF-8, as written
  std::uint64_t bytes = 0;
};

struct ExtractionProblem {
  std::string path;  // UTF-8 relative path (or the table name when no path was made)
  std::string reason;
};

struct ExtractionSummary {
  std::vector<ExtractedFile> written;
  std::vector<ExtractionProblem> incomplete;  // written, but with zeros for unreadable sectors or short
  std::vector<ExtractionProblem> failed;      // could not be created or written
  // Written, but deleted files whose clusters are now allocated to other files: a guess.
  std::vector<ExtractionProblem> guessed;
  std::uint64_t bytesWritten = 0;
  bool diskLost = false;    // the source disk stopped answering and the user gave up
  std::string sourceError;  // the source could not be opened (or its FAT read): nothing was written
};

// True for the entries an extraction never writes: folders, files of size 0, "$I…" names and the
// volume's own files (tree::TreeTable::isSystemFile).
bool skippedForExtraction(const tree::TreeTable& table, std::size_t i);

// Writes every marked file and clears the marks as it goes.
ExtractionSummary extractMarked(tree::TreeTable& table, disk::DiskProvider& disks, const ExtractionVolume& volume,
                                const std::string& outFolder, const disk::ReadRecoveryHooks& hooks,
                                ExtractionProgress& progress);

// Writes one NTFS file, without folders, into folder. Returns its path.
disk::Result<ExtractedFile> extractSingleFile(tree::TreeTable& table, std::size_t index, disk::DiskProvider& disks,
                                              const ExtractionVolume& volume, const std::string& folder,
                                              const disk::ReadRecoveryHooks& hooks);

}  // namespace vartena::recovery
