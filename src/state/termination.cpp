/*
 * Keeps a process-wide list of closers for open files and runs them when the run has to end. A
 * registration holds the token of its entry; releasing or destroying it removes the entry without
 * calling the closer. Ending the process takes the whole list under the mutex, then runs the
 * closers and the handler with the mutex free.
 */
#include "state/termination.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace vartena::state {
namespace {

struct Registry {
  std::mutex mutex;
  // Starts at 1 because token 0 marks a registration that owns no entry.
  unsigned long nextToken = 1;
  std::vector<std::pair<unsigned long, std::function<void()>>> closers;
  TerminationHandler handler;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

void unregister(unsigned long token) {
  if (token == 0) return;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.closers, [token](const auto& entry) { return entry.first == token; });
}

}  // namespace

class OpenFileRegistry {
 public:
  static OpenFileRegistration add(std::function<void()> closer) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    unsigned long token = r.nextToken++;
    r.closers.emplace_back(token, std::move(closer));
    return OpenFileRegistration(token);
  }
};

OpenFileRegistration::OpenFileRegistration(OpenFileRegistration&& other) noexcept
    : m_token(std::exchange(other.m_token, 0)) {}

OpenFileRegistration& OpenFileRegistration::operator=(OpenFileRegistration&& other) noexcept {
  if (this != &other) {
    // Drops the entry held until now; otherwise it would stay listed with no registration left to
    // remove it.
    release();
    m_token = std::exchange(other.m_token, 0);
  }
  return *this;
}

OpenFileRegistration::~OpenFileRegistration() { release(); }

void OpenFileRegistration::release() { unregister(std::exchange(m_token, 0)); }

OpenFileRegistration registerOpenFile(std::function<void()> closer) { return OpenFileRegistry::add(std::move(closer)); }

OpenFileRegistration registerOpenFile(std::FILE* file) {
  // Flushed, not closed: the worker may still be writing to it, and the stream must stay valid
  // for it until the process ends a moment later and releases the descriptor.
  return OpenFileRegistry::add([file] { std::fflush(file); });
}

OpenFileRegistration registerOpenDescriptor(int fd) {
  return OpenFileRegistry::add([fd] { ::close(fd); });
}

std::size_t openFileCount() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.closers.size();
}

void endProcess() {
  Registry& r = registry();
  std::vector<std::pair<unsigned long, std::function<void()>>> closers;
  TerminationHandler handler;
  {
    std::lock_guard lock(r.mutex);
    // Emptying the shared list here keeps a second call from running the same closer again.
    closers.swap(r.closers);
    handler = r.handler;
  }
  // Runs unlocked: a closer that releases a registration takes the same non-recursive mutex and
  // would deadlock. Tokens 1, 2, 3 run as 3, 2, 1.
  for (auto it = closers.rbegin(); it != closers.rend(); ++it) it->second();
  if (!handler) std::abort();
  handler(0);
}

TerminationHandler setTerminationHandler(TerminationHandler handler) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return std::exchange(r.handler, std::move(handler));
}

}  // namespace vartena::state
