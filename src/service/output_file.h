// Files the service operations write beside the disks: the cloning protocol, the zeroing resume
// record, a dump of sectors. Each is opened so that it can only ever be a regular file: a
// symbolic link or a device node in its place is refused before anything is written (opening a
// device node with O_TRUNC and writing would overwrite a disk).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "disk/le_bytes.h"
#include "disk/result.h"

namespace vartena::service {

class OutputFile {
 public:
  enum class Mode {
    CreateNew,  // the file must not exist yet (NotFound... Status::OutOfRange with EEXIST when it does)
    Replace,    // an existing regular file is emptied, a missing one created
    Append,     // writes go to the end; a missing file is created
  };
  OutputFile() = default;
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens path. A path that exists and is not a regular file (a link, a device, a folder, a
  // pipe) is refused with NotADisk; CreateNew on an existing file fails with systemCode EEXIST.
  // vet, when given, looks at the opened descriptor before anything is emptied or written; its
  // error refuses the file (a file made by this open is removed again).
  static disk::Result<OutputFile> open(const std::string& path, Mode mode,
                                       const std::function<disk::Outcome(int fd)>& vet = {});

  bool isOpen() const { return m_fd >= 0; }
  int descriptor() const { return m_fd; }
  // Writes all of data at the current end (Append) or at offset; the error keeps errno.
  [[nodiscard]] disk::Outcome write(disk::ByteSpan data);
  [[nodiscard]] disk::Outcome writeAt(std::uint64_t offset, disk::ByteSpan data);
  // fdatasync.
  [[nodiscard]] disk::Outcome flush();
  // Closes; a failed close is an error (the data may be lost).
  [[nodiscard]] disk::Outcome close();
  const std::string& path() const { return m_path; }

 private:
  int m_fd = -1;
  std::string m_path;
};

// Writes bytes as the whole new content of path without ever leaving it missing or half written:
// a temporary file beside it is written and flushed, then renamed over it, then the folder is
// flushed. An existing path that is not a regular file is refused.
[[nodiscard]] disk::Outcome replaceFileAtomically(const std::string& path, disk::ByteSpan bytes);

}  // namespace vartena::service
