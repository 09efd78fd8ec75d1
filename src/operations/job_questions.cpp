#include "operations/job_questions.h"

#include <chrono>
#include <thread>

namespace vartena::operations {

disk::ReadRecoveryHooks recoveryHooksFor(JobQuestions& questions) {
  disk::ReadRecoveryHooks hooks;
  hooks.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  hooks.lostReadiness = [&questions](disk::DiskNumber disk, disk::Lba lba, int code) {
    return questions.retryLostDisk(disk, lba, code);
  };
  return hooks;
}

}  // namespace vartena::operations
