// OutputFile: one file being written by the extraction, from its creation to its close: data
// written whole (a short write is retried, a failed one remembered), holes left to the file
// system, the file sized to what was written or skipped, its times set. Every byte written or
// skipped is added to the progress counter.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <ctime>

namespace vartena::recovery {

class OutputFile {
 public:
  // Takes the descriptor of a newly created file; progress and stop may be null. Once *stop is
  // set, write() and skip() do nothing more and return false (stopped() tells why).
  OutputFile(int fd, std::atomic<std::uint64_t>* progress, const std::atomic<bool>* stop = nullptr)
      : m_fd(fd), m_progress(progress), m_stop(stop) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends n bytes; false (error() set) when the write fails.
  bool write(const std::uint8_t* data, std::size_t n);
  // Leaves n bytes as a hole (they read as zeros); false when the seek fails.
  bool skip(std::uint64_t n);
  // The times the file gets when it is closed.
  void setTimes(timespec access, timespec modification);

  // Bytes written or skipped so far.
  std::uint64_t length() const { return m_length; }
  // The errno of the first failure, 0 when none.
  int error() const { return m_error; }
  // A write or skip was refused because the stop was asked for.
  bool stopped() const { return m_stopped; }

  // Sizes the file to length() (a trailing hole), sets its times and closes it; false (error()
  // set) when any of it fails. Called once; the destructor closes a file not closed.
  bool close();

 private:
  void fail(int code);
  void count(std::uint64_t n);
  bool stopping();

  int m_fd;
  std::atomic<std::uint64_t>* m_progress;
  const std::atomic<bool>* m_stop;
  bool m_stopped = false;
  std::uint64_t m_length = 0;
  int m_error = 0;
  bool m_timesKnown = false;
  timespec m_access{};
  timespec m_modification{};
};

}  // namespace vartena::recovery
