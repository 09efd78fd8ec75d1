/*
 * Translates between job questions and read-recovery hooks in both directions, so that either can
 * stand in for the other.
 */
#include "operations/job_questions.h"

#include <chrono>
#include <thread>

namespace vartena::operations {

void JobQuestions::pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// An unset hook counts as no; the short circuit keeps it from being called.
bool HookQuestions::retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) {
  return m_hooks.lostReadiness && m_hooks.lostReadiness(disk, lba, systemCode);
}

void HookQuestions::pause(int milliseconds) {
  if (m_hooks.sleep) {
    m_hooks.sleep(milliseconds);
  } else {
    JobQuestions::pause(milliseconds);
  }
}

// Both lambdas hold questions by reference, so it must outlive the returned hooks.
disk::ReadRecoveryHooks recoveryHooksFor(JobQuestions& questions) {
  disk::ReadRecoveryHooks hooks;
  hooks.sleep = [&questions](int ms) { questions.pause(ms); };
  hooks.lostReadiness = [&questions](disk::DiskNumber disk, disk::Lba lba, int code) {
    return questions.retryLostDisk(disk, lba, code);
  };
  return hooks;
}

}  // namespace vartena::operations
