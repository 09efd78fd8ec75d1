// Results as values: every fallible core call returns a status and, on success, a value.
#pragma once

#include <cerrno>
#include <string>
#include <utility>
#include <variant>

namespace vartena::disk {

enum class Status {
  Ok,
  NotFound,       // the disk, file or structure does not exist
  NotADisk,       // the path is a directory or another kind of file
  AccessDenied,   // exists but the process may not open it
  IoError,        // a read or write failed
  OutOfRange,     // an LBA, number or field outside its allowed range
  BadFormat,      // bytes that do not have the expected shape
  Unsupported,    // the platform or device does not offer the request
  Cancelled,
};

// An error: what went wrong, the system error code where one exists, and a text for logs and the CLI.
struct Error {
  Status status = Status::IoError;
  int systemCode = 0;
  std::string message;
};

// Result<T>: either a T or an Error. Checked with ok(); value() only on success.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_data(std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : m_data(std::move(error)) {}  // NOLINT

  bool ok() const { return m_data.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(m_data); }
  const T& value() const& { return std::get<0>(m_data); }
  T&& value() && { return std::get<0>(std::move(m_data)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Error& error() const { return std::get<1>(m_data); }

 private:
  std::variant<T, Error> m_data;
};

// Result without a value.
class [[nodiscard]] Outcome {
 public:
  Outcome() = default;
  Outcome(Error error) : m_error(std::move(error)), m_failed(true) {}  // NOLINT
  bool ok() const { return !m_failed; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return m_error; }

 private:
  Error m_error;
  bool m_failed = false;
};

inline Error makeError(Status status, std::string message, int systemCode = 0) {
  return Error{status, systemCode, std::move(message)};
}

// Maps an errno value from open() to a status.
inline Status statusFromErrno(int code) {
  switch (code) {
    case ENOENT: case ENODEV: case ENXIO: return Status::NotFound;
    case EACCES: case EPERM: case EROFS: return Status::AccessDenied;
    case EISDIR: return Status::NotADisk;
    default: return Status::IoError;
  }
}

}  // namespace vartena::disk
