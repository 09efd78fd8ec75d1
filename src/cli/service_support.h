// What the disk service commands share: the answers to a job's questions (--yes), the disk number
// argument, the disk as the user confirmed it, the printing of an outcome, and the worker thread
// with its progress line.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "cli/cli.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "service/write_guard.h"
#include "state/operation.h"

namespace vartena::cli {

// The CLI's answers: --yes to every question; a lost disk is waited for a few times.
class CliQuestions final : public operations::JobQuestions {
 public:
  CliQuestions(std::ostream& err, bool yes) : m_err(err), m_yes(yes) {}
  bool retryLostDisk(disk::DiskNumber d, disk::Lba lba, int code) override;
  bool confirm(const texts::MessagePair& question, const std::string&) override { return answer(question.title.en); }
  bool ask(const operations::JobQuestion& question) override { return answer(question.message.title); }
  // The title of the first question answered no (without --yes).
  const std::string& declined() const { return m_declined; }

 private:
  bool answer(const std::string& title) {
    if (!m_yes && m_declined.empty()) m_declined = title;
    return m_yes;
  }
  std::ostream& m_err;
  bool m_yes;
  int m_tries = 0;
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

// Prints a job's message: on stdout when it succeeded, as one line on stderr when it did not.
int report(CliContext& ctx, const operations::JobMessage& message, bool ok);
// A question that --yes would have answered: nothing was written.
int needYes(CliContext& ctx, const std::string& what);

// Runs routine on a worker thread and prints a progress line from the counters while it runs
// (when stderr is a terminal). line(op) gives the text after "\r".
template <typename Routine, typename Line>
void withProgressLine(CliContext& ctx, Routine routine, Line line) {
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    routine();
    finished.store(true, std::memory_order_release);
  });
  for (int tick = 1; !finished.load(std::memory_order_acquire); ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ctx.progress && tick % 20 == 0) ctx.err << "\r" << line() << "   " << std::flush;
  }
  worker.join();
  if (ctx.progress) ctx.err << "\n";
}

// The line of the copy and zeroing commands: "verb: LBA x, done of total sectors".
template <typename Routine>
void withProgress(CliContext& ctx, const state::OperationCounters& op, const char* verb, Routine routine) {
  withProgressLine(ctx, routine, [&] {
    return std::string(verb) + ": LBA " + std::to_string(op.position.load(std::memory_order_relaxed)) + ", " +
           std::to_string(op.done.load(std::memory_order_relaxed)) + " of " +
           std::to_string(op.total.load(std::memory_order_relaxed)) + " sectors";
  });
}

}  // namespace vartena::cli
