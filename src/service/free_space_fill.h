// The second stage of cleaning: the free space of a mounted volume filled with zeros through files
// in it, until the file system says it is full. Every file is unlinked right after it is made (or
// made without a name where the file system can), so that whatever happens to the program, even a
// kill, the space goes back to the volume when the files close. Each file is flushed before the
// end; a full volume (ENOSPC) is the normal end, any other error (EIO) is one.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "service/volume_cleaning.h"

namespace vartena::service {

inline constexpr std::uint64_t kFillFileBytes = 2048000000;  // 4,000,000 sectors per file
inline constexpr std::size_t kFillPieceBytes = 204800;       // 400 sectors per write

// What the fill does to files, so that tests can make a write fail the way a disk does.
class FillFiles {
 public:
  virtual ~FillFiles() = default;
  // A new file in folder that nothing else can reach (unlinked), open for writing; -1 and errno.
  virtual int create(int folderFd, unsigned number) = 0;
  virtual long write(int fd, const std::uint8_t* data, std::size_t size) = 0;  // as write(2)
  virtual int sync(int fd) = 0;                                                // as fdatasync(2)
  virtual int close(int fd) = 0;
};
// The real calls: O_TMPFILE where the file system has it, else "TmpNameBlok0000001.tmp" made with
// O_EXCL and unlinked at once.
FillFiles& systemFillFiles();

enum class FillEnd { Full, Stopped, WriteFailed, CreateFailed, FlushFailed, NoFolder };

struct FillResult {
  FillEnd end = FillEnd::Full;
  std::uint64_t bytesWritten = 0;
  std::uint64_t freeBefore = 0;  // the free bytes the file system reported at the start
  unsigned files = 0;
  int systemCode = 0;            // the error of WriteFailed, CreateFailed, FlushFailed
};

// Fills the volume mounted at folder. progress.operation: done and total in sectors (the total is
// the free space reported at the start); progress.bytesWritten. A stop request is seen between
// writes; the files written so far are flushed and closed either way.
FillResult fillFreeSpace(const std::string& folder, CleanProgress& progress, FillFiles& files = systemFillFiles(),
                         std::uint64_t fileBytes = kFillFileBytes);

}  // namespace vartena::service
