// Extraction: the marked files of a tree table written, with their folders, under a folder the
// user chose; and the single-file extraction into a folder of its own. Each file's folders, name
// and data come from the file source of the table's file system (file_source.h), read straight
// from the source disk, which is never written. Names from the disk are outside input: every
// segment is made safe and created through directory descriptors below the chosen folder, and no
// existing file is ever overwritten. A stop leaves no cut file under a file's real name: the file
// being written is moved aside as "NAME.partial" (or removed when that fails).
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

// The file an extraction is writing now, so that a stop (from another thread, or the
// termination function) can move it aside while it is cut.
class CurrentOutput {
 public:
  // The file `name` in the folder descriptor folderFd (relative folder path `folder`) is being
  // written; the descriptor stays open until end().
  void begin(int folderFd, std::string folder, std::string name);
  // The file is written (or failed): it is no longer moved aside. True when a stop moved it
  // aside before (asidePath() then tells where).
  bool end();
  // Moves the file being written, if any, to "NAME.partial" (a free numbered name when that is
  // taken), or removes it when it cannot be moved. Safe from any thread, at most once per file.
  void setAside();
  // The relative path of the file set aside ("" when it was removed), and whether any was.
  std::string asidePath() const;
  bool anySetAside() const;

 private:
  mutable std::mutex m_mutex;
  int m_folderFd = -1;
  std::string m_folder;
  std::string m_name;
  bool m_active = false;
  bool m_setAside = false;
  std::string m_asidePath;
};

// What the progress window polls; written by the worker. stopRequested is the one thing the
// front ends write: the worker stops at the next piece of data.
class ExtractionProgress {
 public:
  std::atomic<std::uint64_t> bytesWritten{0};
  std::atomic<std::uint64_t> totalBytes{0};
  std::atomic<std::uint64_t> recordsDone{0};
  std::atomic<std::uint64_t> recordsTotal{0};
  std::atomic<std::uint64_t> filesWritten{0};
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> finished{false};

  void setCurrent(std::string folder, std::string file);
  // The relative folder and the name of the file being written (UTF-8).
  std::pair<std::string, std::string> current() const;

  CurrentOutput& output() { return m_output; }

 private:
  mutable std::mutex m_mutex;
  std::string m_folder;
  std::string m_file;
  CurrentOutput m_output;
};

struct ExtractedFile {
  std::string path;  // UTF-8, as written
  std::uint64_t bytes = 0;
};

// Why a file is named in the summary.
enum class ProblemReason {
  UnreadableSectors,  // count: sectors written as zeros
  DiskLost,           // the source disk stopped answering while it was written
  OutsideDisk,        // its runs lie past the end of the disk
  MissingExtents,     // extents of its attribute list are missing or damaged
  ShortData,          // its runs or chain end before its size
  CompressedDamaged,  // count: compression units that did not decode (written as zeros)
  SizeBeyondRuns,     // count: the size its record claims, more than its runs and the volume hold
  Encrypted,          // EFS-encrypted: written as it lies on the disk
  Guessed,            // deleted FAT file read from clusters that are allocated now
  NoName,             // no usable name
  CannotCreate,       // detail: the system's error text
  CannotWrite,        // detail: the system's error text
  InternalError,      // detail: what went wrong
};

struct ExtractionProblem {
  std::string path;  // UTF-8 relative path, long ones shortened in the middle
  ProblemReason reason = ProblemReason::ShortData;
  std::uint64_t count = 0;
  std::string detail;
};

struct ExtractionSummary {
  std::uint64_t filesWritten = 0;
  std::uint64_t bytesWritten = 0;
  // Written under a numbered name because a file or folder of their name existed.
  std::uint64_t renamed = 0;
  ExtractedFile single;                       // the single-file extraction's file
  std::vector<ExtractionProblem> incomplete;  // written, with zeros where data could not be read
  std::vector<ExtractionProblem> damaged;     // written to what their runs hold; their size is wrong
  std::vector<ExtractionProblem> encrypted;   // written as they are, not decrypted
  std::vector<ExtractionProblem> guessed;     // deleted FAT files whose clusters belong to other files now
  std::vector<ExtractionProblem> failed;      // could not be created or written
  bool stopped = false;       // stopped by the user: the rest was not written
  bool partialKept = false;   // the file cut by the stop was set aside ...
  std::string partialPath;    // ... as this relative path ("" when it was removed)
  bool diskLost = false;      // the source disk stopped answering and the user gave up
  std::string diskLostError;  // the system's text of the last attempt to reopen it
  std::string sourceError;    // the source could not be opened (or its FAT read): nothing was written
};

// True for the entries an extraction never writes: folders, files of size 0, "$I…" names and the
// volume's own files (tree::TreeTable::isSystemFile).
bool skippedForExtraction(const tree::TreeTable& table, std::size_t i);

// Writes every marked file and clears the marks as it goes, until the end or a stop.
ExtractionSummary extractMarked(tree::TreeTable& table, disk::DiskProvider& disks, const ExtractionVolume& volume,
                                const std::string& outFolder, const disk::ReadRecoveryHooks& hooks,
                                ExtractionProgress& progress);

// Writes one NTFS file, without folders, into folder: its path in summary.single, its problems
// as extractMarked names them (failed when it could not be written, sourceError when the
// source could not be read).
ExtractionSummary extractSingleFile(tree::TreeTable& table, std::size_t index, disk::DiskProvider& disks,
                                    const ExtractionVolume& volume, const std::string& folder,
                                    const disk::ReadRecoveryHooks& hooks, ExtractionProgress& progress);

}  // namespace vartena::recovery
