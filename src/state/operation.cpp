/*
 * Resets the shared counters and runs a routine on a joinable thread.
 */
#include "state/operation.h"

namespace vartena::state {

void OperationCounters::reset() {
  done.store(0, std::memory_order_relaxed);
  total.store(0, std::memory_order_relaxed);
  firstLba.store(0, std::memory_order_relaxed);
  position.store(0, std::memory_order_relaxed);
  stage.store(0, std::memory_order_relaxed);
  stopRequested.store(0, std::memory_order_relaxed);
  m_finished.store(0, std::memory_order_release);
}

WorkerThread::~WorkerThread() { join(); }

void WorkerThread::join() {
  if (m_thread.joinable()) m_thread.join();
}

void WorkerThread::start(OperationCounters& counters, std::function<void()> routine, CommandPoster* poster,
                         int followUp) {
  // Assigning to a std::thread that is still joinable would end the program, so this waits for the
  // earlier one.
  join();
  m_thread = std::thread([&counters, routine = std::move(routine), poster, followUp] {
    routine();
    // The flag is set before the post, so whoever handles followUp finds the operation finished.
    counters.markFinished();
    if (poster && followUp != 0) poster->post(followUp);
  });
}

}  // namespace vartena::state
