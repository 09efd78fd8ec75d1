// What every long command of the CLI shares: the worker under a progress line, the answers to a
// job's questions without a dialog, and the way a job's message is printed.
#pragma once

#include <functional>
#include <string>

#include "cli/cli.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"

namespace vartena::cli {

// Runs work to its end. When ctx.progress is set, work runs on a worker thread while this one
// redraws line() on stderr twice a second; otherwise it runs on this thread.
void runWithProgress(CliContext& ctx, const std::function<void()>& work, const std::function<std::string()>& line);

// A job's questions answered without a dialog: a lost disk is waited for five seconds at a time,
// twelve times, then given up; every confirmation is no.
class CliQuestions final : public operations::JobQuestions {
 public:
  explicit CliQuestions(CliContext& ctx) : m_ctx(ctx) {}
  bool retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) override;
  bool confirm(const texts::MessagePair&, const std::string&) override { return false; }

 private:
  CliContext& m_ctx;
  int m_tries = 0;
};

// The message in full on out: its title, a blank line, its text (line breaks as "\n").
void printMessage(std::ostream& out, const operations::JobMessage& message);
// A refusal: the message as one line on stderr; returns kExitRefused.
int refuse(CliContext& ctx, const operations::JobMessage& message);

}  // namespace vartena::cli
