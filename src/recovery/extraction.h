// Extraction: the marked files of a tree table written, with their folders, under a folder the
// user chose; and the single-file extraction into the program folder. Data is read straight from
// the source disk (FILE record runs for NTFS, cluster chains for FAT-32); the source disk is
// never written. Names from the disk are outside input: every path is made safe and checked to
// stay inside the chosen folder, and no existing file is ever overwritten.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "tree/tree_table.h"
#include "disk/disk_provider.h"
#include "disk/read_recovery.h"
#include "disk/result.h"

namespace vartena::recovery {

struct ExtractionVolume {
  disk::DiskNumber disk = 0;
  bool virtualDisk = false;  // a virtual disk has no mounted volume to guard against
  std::string volumeDevice;  // Linux device node of the scanned volume, where one exists
  std::string diskPath;      // the source disk's image file or device, where known
  disk::Lba volumeStartLba = 0;  // the scanned volume's first sector on that disk
};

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
  std::uint64_t bytesWritten = 0;
  bool diskLost = false;  // the source disk stopped answering and the user gave up
};

// The folder must exist, be a directory and not lie on the scanned logical disk: its file
// system must not be mounted from the volume's device, nor from the source image itself (a
// FUSE mount of the image, or a loop device over it at the volume's offset).
disk::Outcome checkOutputFolder(const std::string& folder, const ExtractionVolume& volume);
// The same over a given mount table and sysfs block folder (tests).
disk::Outcome checkOutputFolder(const std::string& folder, const ExtractionVolume& volume,
                                const std::string& mountInfoPath, const std::string& sysBlockDir);

// Writes every marked file (folders, files of size 0, "$I…" names and the volume's own files skipped) and
// clears the marks as it goes.
ExtractionSummary extractMarked(tree::TreeTable& table, disk::DiskProvider& disks, const ExtractionVolume& volume,
                                const std::string& outFolder, const disk::ReadRecoveryHooks& hooks,
                                ExtractionProgress& progress);

// Writes one NTFS file, without folders, into folder (the program folder). Returns its path.
disk::Result<ExtractedFile> extractSingleFile(tree::TreeTable& table, std::size_t index, disk::DiskProvider& disks,
                                              const ExtractionVolume& volume, const std::string& folder,
                                              const disk::ReadRecoveryHooks& hooks);

}  // namespace vartena::recovery
