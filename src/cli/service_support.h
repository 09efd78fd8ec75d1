// What the disk service commands share: the answers to a job's questions (--yes), the disk number
// argument, the disk as the user confirmed it, the printing of an outcome and the progress line.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "cli/job_runner.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "service/write_guard.h"
#include "state/operation.h"

namespace vartena::cli {

// The answers of the service commands: --yes to every question; a lost disk as the CLI waits for it.
class ServiceQuestions final : public operations::JobQuestions {
 public:
  ServiceQuestions(CliContext& ctx, bool yes) : m_lost(ctx), m_yes(yes) {}
  bool retryLostDisk(disk::DiskNumber d, disk::Lba lba, int code) override { return m_lost.retryLostDisk(d, lba, code); }
  bool confirm(const texts::MessagePair& question, const std::string&) override { return answer(question.title.en); }
  bool ask(const operations::JobQuestion& question) override { return answer(question.message.title); }
  // The title of the first question answered no (without --yes).
  const std::string& declined() const { return m_declined; }

 private:
  bool answer(const std::string& title) {
    if (!m_yes && m_declined.empty()) m_declined = title;
    return m_yes;
  }
  CliQuestions m_lost;
  bool m_yes;
  std::string m_declined;
};

// A decimal number of the whole text.
bool parseNumber(const std::string& text, std::uint64_t& value);
// "0" to "7".
bool diskNumber(const std::string& text, disk::DiskNumber& n);

service::MachineView machineOf(const CliContext& ctx);

// The disk as identified now (its serial and size are what the job must find); a message on
// stderr and nothing when it is not there.
std::optional<service::ConfirmedDisk> confirmed(CliContext& ctx, disk::DiskNumber n);

// A job's message: in full on stdout when it succeeded, as one line on stderr when it did not.
int report(CliContext& ctx, const operations::JobMessage& message, bool ok);
// A question that --yes would have answered: nothing was written.
int needYes(CliContext& ctx, const std::string& what);

// The progress line of a copy or a zeroing.
std::function<std::string()> progressLine(const state::OperationCounters& op, const char* verb);

}  // namespace vartena::cli
