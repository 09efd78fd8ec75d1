// The one way a run ends on a condition it cannot continue from, or when a long operation is
// stopped from its progress window: close the files the current operation registered, then end
// the process. The handler that ends the process is installed by the program's entry point;
// tests install one that records the call, so every "the application ends" path can be tested
// in-process.
#pragma once

#include <cstdio>
#include <functional>

namespace vartena::state {

class OpenFileRegistry;

// Registration of one open file for the time it is open. Closing happens either at the end of
// the operation (the owner closes it and lets the registration go) or at termination.
class [[nodiscard]] OpenFileRegistration {
 public:
  OpenFileRegistration() = default;
  OpenFileRegistration(OpenFileRegistration&& other) noexcept;
  OpenFileRegistration& operator=(OpenFileRegistration&& other) noexcept;
  OpenFileRegistration(const OpenFileRegistration&) = delete;
  OpenFileRegistration& operator=(const OpenFileRegistration&) = delete;
  ~OpenFileRegistration();
  // Removes the file from the registry without closing it.
  void release();

 private:
  friend class OpenFileRegistry;
  explicit OpenFileRegistration(unsigned long token) : m_token(token) {}
  unsigned long m_token = 0;
};

// Registers a closer that termination calls (each at most once), e.g. flushing and closing a
// result file that a worker is writing. Safe to call from the worker thread.
OpenFileRegistration registerOpenFile(std::function<void()> closer);
// A stdio stream is flushed at termination (its descriptor goes with the process).
OpenFileRegistration registerOpenFile(std::FILE* file);
OpenFileRegistration registerOpenDescriptor(int fd);

// Number of files registered now (for tests and diagnostics).
std::size_t openFileCount();

// Ends the process: closes every registered file (in reverse order of registration), then calls
// the termination handler with the exit status (always 0 here). Returns only when a test handler
// is installed.
void endProcess();

using TerminationHandler = std::function<void(int status)>;
// Installs the handler and returns the previous one. The program's entry point installs the one
// that ends the process; with none installed, endProcess aborts, because ending silently would
// hide a missing installation.
TerminationHandler setTerminationHandler(TerminationHandler handler);

}  // namespace vartena::state
