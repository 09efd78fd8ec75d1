// One report file of the analysis folder. It is created at its first line, with its header, as a
// new regular file (O_CREAT | O_EXCL | O_NOFOLLOW after the earlier scan's file was removed), so
// that a link or a device left under a report's name can never be written through, even by a
// program that runs as root in a folder the user chose. Lines go out through a buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "disk/result.h"

namespace vartena::diagnostics {

enum class ReportStatus { Ok, CreateFailed, WriteFailed };

// Creates folder/name as a new regular file for writing (it must not exist); -1 with errno set
// when it cannot be made.
int createReportDescriptor(const std::string& folder, std::string_view name);

// Writes all of bytes to fd (a short or failed write is an error).
[[nodiscard]] bool writeAll(int fd, std::string_view bytes);

// Removes folder/name when it exists (the name only; a link's target stays untouched). A folder
// under that name, or a name that cannot be removed, is an error.
[[nodiscard]] disk::Outcome removeReport(const std::string& folder, std::string_view name);

// Writes a whole report at once (the MBR copy, the disk table): created new, written, closed.
[[nodiscard]] ReportStatus writeWholeReport(const std::string& folder, std::string_view name, std::string_view bytes);

class ReportFile {
 public:
  // header: the bytes written before the first line (may be empty).
  ReportFile(std::string folder, std::string_view name, std::string header);
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Appends one line (CR LF included by the caller), creating the file first.
  [[nodiscard]] ReportStatus writeLine(std::string_view line);
  // Flushes and closes; a report never created stays absent.
  [[nodiscard]] ReportStatus close();

  bool created() const { return m_created; }
  std::uint64_t lines() const { return m_lines; }
  std::string path() const { return m_folder + "/" + m_name; }
  const std::string& name() const { return m_name; }

 private:
  [[nodiscard]] bool flush();

  std::string m_folder;
  std::string m_name;
  std::string m_header;
  std::string m_buffer;
  int m_fd = -1;
  bool m_created = false;
  bool m_failed = false;
  std::uint64_t m_lines = 0;
};

}  // namespace vartena::diagnostics
