// The shared state of one long operation and the worker thread that runs it. The worker writes
// the counters (relaxed atomics) and, last, the finished flag (release); the progress window
// reads them on its timer (the flag with acquire, so the counters it sees are final).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "state/command_post.h"

namespace vartena::state {

struct OperationCounters {
  std::atomic<std::uint64_t> done{0};      // sectors, records or files done
  std::atomic<std::uint64_t> total{0};     // 0 when no total is known
  std::atomic<std::uint64_t> firstLba{0};  // first sector of the range
  std::atomic<std::uint64_t> position{0};  // current LBA
  std::atomic<std::uint32_t> stage{0};     // index of the stage a worker publishes (title texts)
  std::atomic<std::uint32_t> stopRequested{0};  // cooperative stop, where an operation has one

  void reset();
  bool finished() const { return m_finished.load(std::memory_order_acquire) != 0; }
  // Written last by the worker: everything it wrote before is visible to whoever sees the flag.
  void markFinished() { m_finished.store(1, std::memory_order_release); }

 private:
  std::atomic<std::uint32_t> m_finished{0};
};

// Runs one worker routine on its own thread. At the routine's end the finished flag is set and,
// when followUp is not 0, the internal command followUp is posted to the main window. The
// thread is joined when the WorkerThread is destroyed (at the end of the run); nobody waits for
// it otherwise.
class WorkerThread {
 public:
  WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  ~WorkerThread();

  // Joins a previous, finished worker first. counters.reset() is the caller's job (before the
  // progress window opens).
  void start(OperationCounters& counters, std::function<void()> routine, CommandPoster* poster = nullptr,
             int followUp = 0);
  bool running() const { return m_thread.joinable(); }
  void join();

 private:
  std::thread m_thread;
};

}  // namespace vartena::state
