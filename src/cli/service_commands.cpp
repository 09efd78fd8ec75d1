// The disk service commands: mark N (on|off), clone, zero and dump. Each builds the request of
// its job from the options and prints the job's outcome; the jobs decide every refusal. Nothing is
// written to a disk without --yes, which is the answer to the questions the GUI would ask.
#include <ostream>

#include "cli/commands.h"
#include "cli/job_runner.h"
#include "cli/service_support.h"
#include "disk/disk_catalogue.h"
#include "operations/clone_job.h"
#include "operations/dump_job.h"
#include "operations/write_mark_job.h"
#include "operations/zero_job.h"
#include "service/zeroing.h"
#include "state/operation.h"

namespace vartena::cli {
namespace {

// One set of options serves all four commands. The numbers are optional so that "not given" stays
// apart from 0 and a command can demand or reject one by its presence.
struct Options {
  std::vector<std::string> positional;
  std::optional<std::uint64_t> first, last, count, target;
  bool yes = false;
  bool newLog = false;
  bool resume = false;
  bool bad = false;
};

// Errors are gathered in bad instead of stopping the loop, and the caller answers them with its
// own usage line. An unknown word that starts with two dashes sets bad, while one with a single
// dash, such as -x, becomes positional. When a number option is repeated, the last value wins.
Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The index moves on only when the next word parses as a number. In `--first --yes` bad is
    // set, and --yes is still read as an option on the next turn.
    auto number = [&](std::optional<std::uint64_t>& into) {
      std::uint64_t v = 0;
      if (i + 1 >= args.size() || !parseNumber(args[i + 1], v)) {
        o.bad = true;
        return;
      }
      into = v;
      ++i;
    };
    if (a == "--first") number(o.first);
    else if (a == "--last") number(o.last);
    else if (a == "--count") number(o.count);
    else if (a == "--target") number(o.target);
    else if (a == "--yes") o.yes = true;
    else if (a == "--new-log") o.newLog = true;
    else if (a == "--resume") o.resume = true;
    else if (a.rfind("--", 0) == 0) o.bad = true;
    else o.positional.push_back(a);
  }
  return o;
}

}  // namespace

int runMark(CliContext& ctx, const std::vector<std::string>& args) {
  const Options o = parseOptions(args);
  disk::DiskNumber n = -1;
  if (o.bad || o.positional.size() != 2 || !diskNumber(o.positional[0], n) ||
      (o.positional[1] != "on" && o.positional[1] != "off")) {
    ctx.err << "usage: vartena-cli [--disk ...] mark N (on|off) [--yes]\n";
    return kExitUsage;
  }
  const auto disk = confirmed(ctx, n);
  if (!disk) return kExitRefused;
  operations::WriteMarkRequest request;
  request.disk = *disk;
  request.action = o.positional[1] == "on" ? operations::MarkAction::Set : operations::MarkAction::Clear;
  request.language = ctx.app.language;
  ServiceQuestions questions(ctx, o.yes);
  const auto outcome = operations::runWriteMarkJob(request, *ctx.app.disks, machineOf(ctx), questions);
  // Declined is handled before the general report so that the user reads which question was left
  // unanswered.
  if (outcome.status == operations::WriteMarkStatus::Declined) return needYes(ctx, questions.declined());
  // AlreadySet counts as success: setting a mark that is already there ends with kExitOk.
  const bool ok = outcome.status == operations::WriteMarkStatus::Set || outcome.status == operations::WriteMarkStatus::Cleared ||
                  outcome.status == operations::WriteMarkStatus::AlreadySet;
  return report(ctx, operations::writeMarkMessage(outcome, n, ctx.app.language), ok);
}

int runClone(CliContext& ctx, const std::vector<std::string>& args) {
  const Options o = parseOptions(args);
  disk::DiskNumber source = -1, target = -1;
  // Both ends of the source range are required. --count and --resume are refused here rather than
  // silently ignored.
  if (o.bad || o.positional.size() != 2 || !diskNumber(o.positional[0], source) || !diskNumber(o.positional[1], target) ||
      !o.first || !o.last || o.count || o.resume) {
    ctx.err << "usage: vartena-cli [--disk ...] clone SRC DST --first LBA --last LBA [--target LBA] [--new-log] [--yes]\n";
    return kExitUsage;
  }
  // Both disks are identified before the test below, so when both are missing the user gets a
  // message for each of them.
  const auto src = confirmed(ctx, source);
  const auto dst = confirmed(ctx, target);
  if (!src || !dst) return kExitRefused;
  operations::CloneRequest request;
  request.source = *src;
  request.target = *dst;
  request.first = *o.first;
  request.last = *o.last;
  // Without --target the copy lands at the same LBA as in the source: --first 2048 gives
  // targetFirst 2048.
  request.targetFirst = o.target.value_or(*o.first);
  request.newProtocol = o.newLog;
  request.folder = ctx.app.programFolder;
  request.language = ctx.app.language;
  operations::CloneJob job(request, *ctx.app.disks, machineOf(ctx));
  // Checked ahead of --yes, so a request that the job refuses shows its real reason even when
  // --yes is missing.
  if (auto refused = job.prepare()) return report(ctx, operations::cloneMessage(*refused, ctx.app.language), false);
  // This stops the copy before job.run; past this line o.yes is known to be true, and the
  // questions object below answers yes.
  if (!o.yes) return needYes(ctx, "the copy onto disk " + std::to_string(target));
  ServiceQuestions questions(ctx, o.yes);
  // Declared outside the callbacks because both use it by reference: job.run is given the
  // counters, and the progress line reads them.
  operations::CloneCounters counters;
  operations::CloneOutcome outcome;
  runWithProgress(ctx, [&] { outcome = job.run(counters, questions); }, progressLine(counters.operation, "cloning"));
  return report(ctx, operations::cloneMessage(outcome, ctx.app.language), outcome.status == operations::CloneStatus::Complete);
}

// Takes its range either from the options or, with --resume, from the record left in the program
// folder. That is why --resume may not be joined with --first or --count. Both ways meet in the
// same prepare and run steps.
int runZero(CliContext& ctx, const std::vector<std::string>& args) {
  const Options o = parseOptions(args);
  disk::DiskNumber n = -1;
  if (o.bad || o.positional.size() != 1 || !diskNumber(o.positional[0], n) || o.last || o.target ||
      (o.resume && (o.first || o.count))) {
    ctx.err << "usage: vartena-cli [--disk ...] zero N [--first LBA] [--count S] [--yes]   or   zero N --resume [--yes]\n";
    return kExitUsage;
  }
  const auto disk = confirmed(ctx, n);
  if (!disk) return kExitRefused;
  operations::ZeroRequest request;
  request.disk = *disk;
  request.folder = ctx.app.programFolder;
  request.language = ctx.app.language;
  // Whole sectors only: the division drops a remainder smaller than one sector.
  const std::uint64_t sectors = disk->sizeBytes / disk::kSectorSize;
  if (o.resume) {
    disk::DiskRecord record = disk::identifyDisk(*ctx.app.disks, n);
    // The check takes a table indexed by disk number, so the record goes into slot n and the other
    // slots stay default records.
    std::vector<disk::DiskRecord> records(disk::kMaxDisks);
    records[static_cast<std::size_t>(n)] = record;
    const service::ResumeCheck check = service::checkZeroingResume(ctx.app.programFolder, records);
    if (check.state != service::ResumeState::DiskMatches) {
      ctx.err << "vartena-cli: no zeroing of disk " << n << " (its serial and size) is left to resume in "
              << ctx.app.programFolder << "\n";
      return kExitRefused;
    }
    request.resume = true;
    // The record's last sector is inclusive, hence the + 1: next 1000 and last 4999 give first
    // 1000 and count 4000.
    request.first = check.record.next;
    request.count = check.record.last - check.record.next + 1;
    // A resumed zeroing needs --yes already here, before prepare; a fresh one learns it through
    // the questions that prepare asks.
    if (!o.yes) return needYes(ctx, "resuming the zeroing of disk " + std::to_string(n));
  } else {
    request.first = o.first.value_or(0);
    // The default count runs to the end of the disk: 10000 sectors with --first 4000 give 6000. A
    // first at or beyond the end gives 0, since the unsigned subtraction would otherwise wrap to a
    // huge count.
    request.count = o.count.value_or(request.first < sectors ? sectors - request.first : 0);
  }
  ServiceQuestions questions(ctx, o.yes);
  operations::ZeroJob job(request, *ctx.app.disks, machineOf(ctx));
  // A returned value means that the job must not run. Declined becomes the hint about --yes, and
  // the other refusals are printed in the job's own words.
  if (auto refused = job.prepare(questions)) {
    if (refused->status == operations::ZeroStatus::Declined) return needYes(ctx, questions.declined());
    return report(ctx, operations::zeroMessage(*refused, n, ctx.app.language), false);
  }
  operations::ZeroCounters counters;
  operations::ZeroOutcome outcome;
  runWithProgress(ctx, [&] { outcome = job.run(counters); }, progressLine(counters.operation, "zeroing"));
  return report(ctx, operations::zeroMessage(outcome, n, ctx.app.language), outcome.status == operations::ZeroStatus::Complete);
}

int runDump(CliContext& ctx, const std::vector<std::string>& args) {
  const Options o = parseOptions(args);
  disk::DiskNumber n = -1;
  if (o.bad || o.positional.size() != 2 || !diskNumber(o.positional[0], n) || !o.first || !o.count || o.last || o.target ||
      o.resume) {
    ctx.err << "usage: vartena-cli [--disk ...] dump N --first LBA --count S FILE [--yes]\n";
    return kExitUsage;
  }
  const auto disk = confirmed(ctx, n);
  if (!disk) return kExitRefused;
  const std::string& file = o.positional[1];
  const std::size_t slash = file.find_last_of('/');
  operations::DumpRequest request;
  request.disk = *disk;
  request.first = *o.first;
  request.count = *o.count;
  // The path is cut at its last slash: out/d.bin gives folder out and name d.bin, and a bare d.bin
  // gives the folder ".". For /d.bin the cut would leave an empty folder, so "/" is set
  // explicitly.
  request.folder = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : file.substr(0, slash));
  request.fileName = slash == std::string::npos ? file : file.substr(slash + 1);
  request.language = ctx.app.language;
  ServiceQuestions questions(ctx, o.yes);
  operations::DumpJob job(request, *ctx.app.disks, machineOf(ctx));
  if (auto refused = job.prepare(questions)) {
    // An existing file that was not to be replaced is a question --yes can answer, so it gets that
    // hint and not the job's message.
    if (refused->status == operations::DumpStatus::NotReplaced) return needYes(ctx, "replacing " + file);
    return report(ctx, operations::dumpMessage(*refused, file, ctx.app.language), false);
  }
  operations::DumpCounters counters;
  operations::DumpOutcome outcome;
  runWithProgress(ctx, [&] { outcome = job.run(counters, questions); }, progressLine(counters.operation, "dumping"));
  return report(ctx, operations::dumpMessage(outcome, file, ctx.app.language), outcome.status == operations::DumpStatus::Complete);
}

}  // namespace vartena::cli
