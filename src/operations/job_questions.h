// The questions a job may ask its front end while it runs. The GUI answers with its dialogs (a
// blocking queued call from the worker to the main thread); the CLI answers from its options
// (--yes) or gives up. A job never shows anything itself.
#pragma once

#include <string>
#include <utility>

#include "disk/disk_types.h"
#include "disk/read_recovery.h"
#include "operations/job_message.h"
#include "texts/language.h"

namespace vartena::operations {

// A question whose texts the job has filled in (a disk number or a serial in the middle of them).
struct JobQuestion {
  JobMessage message;
  bool okCancel = false;  // OK and Cancel instead of Yes and No
  bool defaultNo = false; // No (or Cancel) is the default button
};

class JobQuestions {
 public:
  virtual ~JobQuestions() = default;
  // The disk stopped answering while `lba` was being read: true to try again, false to stop.
  virtual bool retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) = 0;
  // A yes/no question (overwrite, resume, go on); detail is shown below the question's text.
  virtual bool confirm(const texts::MessagePair& question, const std::string& detail) = 0;
  // The wait between two tries of a disk that stopped answering: a real pause by default.
  virtual void pause(int milliseconds);
  // A question with its texts filled in; true for Yes (OK). Unanswered means no.
  virtual bool ask(const JobQuestion& question) {
    (void)question;
    return false;
  }
};

// Gives up at once and answers every question with no: for tests and unattended runs.
class NoQuestions final : public JobQuestions {
 public:
  bool retryLostDisk(disk::DiskNumber, disk::Lba, int) override { return false; }
  bool confirm(const texts::MessagePair&, const std::string&) override { return false; }
};

// Answers from read-recovery hooks (the GUI's dialog hooks): a lost disk is asked about through
// hooks.lostReadiness (no hook: give up), pauses go to hooks.sleep when it is set; every
// confirmation is no.
class HookQuestions final : public JobQuestions {
 public:
  explicit HookQuestions(disk::ReadRecoveryHooks hooks) : m_hooks(std::move(hooks)) {}
  bool retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) override;
  bool confirm(const texts::MessagePair&, const std::string&) override { return false; }
  void pause(int milliseconds) override;

 private:
  disk::ReadRecoveryHooks m_hooks;
};

// The read-recovery hooks that ask `questions` when a disk is lost and pause through it.
disk::ReadRecoveryHooks recoveryHooksFor(JobQuestions& questions);

}  // namespace vartena::operations
