// The diagnostics commands: `diagnose (N | LETTER) [--first LBA] [--last LBA] [--ntfs] [--fat]
// [--min-chain K] [filter options] --out DIR` and `consult ...` (the consultation upload).
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <climits>
#include <cstdlib>
#include <ostream>

#include "cli/commands.h"
#include "cli/filter_options.h"
#include "cli/job_runner.h"
#include "diagnostics/drive_field.h"
#include "diagnostics/report_names.h"
#include "disk/partition_scan.h"
#include "disk/real_path.h"
#include "online/consultation_fields.h"
#include "operations/consultation_job.h"
#include "operations/diagnostic_scan_job.h"
#include "texts/diagnostic_texts.h"

namespace vartena::cli {
namespace {

// Printed for each command-line mistake that runDiagnose finds itself; errors in the filter
// options come with their own message from parseFilterOptions.
constexpr const char* kDiagnoseUsage =
    "usage: diagnose (N | LETTER) [--first LBA] [--last LBA] [--ntfs] [--fat] [--min-chain K] [filter options] "
    "--out DIR";

// Reads an unsigned decimal number and nothing else. On failure value keeps what it held, so
// callers must look at the result before using it.
bool parseNumber(const std::string& text, std::uint64_t& value) {
  // The largest 64-bit value, 18446744073709551615, has 20 digits, so a longer text is refused
  // early. Leading zeros count towards the 20. The digit check that follows is needed because
  // strtoull would accept blanks and a sign, and would turn "-1" into a huge number.
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  // strtoull reports overflow only through errno and never clears it, so an old error would make a
  // good number look bad.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  // Catches the 20-digit texts that do not fit: 99999999999999999999 passes the length check but
  // sets errno to ERANGE here.
  if (errno != 0 || *end != '\0') return false;
  value = v;
  return true;
}

// Leaves a path that starts with '/' exactly as typed, links and dots included; anything else goes
// through resolvedPath. If that gives nothing, the typed text comes back, so the result is not
// certain to be absolute.
std::string absoluteFolder(const std::string& folder) {
  if (!folder.empty() && folder.front() == '/') return folder;
  std::string real = disk::resolvedPath(folder);
  return real.empty() ? folder : real;  // the job refuses what names nothing
}

// A warning that does not stop the command: one line on stderr.
void warn(CliContext& ctx, const operations::JobMessage& m) { ctx.err << "vartena-cli: " << operations::oneLine(m) << "\n"; }

// Writes the counters as tab-separated rows under localised headings. It runs after the scan has
// returned, so the rows show final values.
void printCounters(CliContext& ctx, const diagnostics::DiagnosticCounters& c) {
  using diagnostics::load;
  const texts::UiLanguage lang = ctx.app.language;
  std::ostream& out = ctx.out;
  out << texts::kScanFilesColumns.in(lang) << "\n";
  // The array order here differs from the printed order; order[] below maps one to the other, and
  // the two must be changed together.
  const diagnostics::StateCounts* rows[] = {&c.fileRecords, &c.fatEntries, &c.ntfsFiles,
                                            &c.ntfsFolders, &c.fatFiles,   &c.fatFolders};
  const int order[] = {0, 2, 3, 1, 4, 5};  // the window's row order: FILE records, NTFS files, folders, FAT...
  for (int i = 0; i < 6; ++i) {
    // The label comes from i but the counts from order[i]. For i = 3 the label is row 3 while
    // order[3] = 1 picks fatEntries; for i = 1 it picks ntfsFiles.
    const diagnostics::StateCounts& s = *rows[order[i]];
    out << texts::kScanFileRows[static_cast<std::size_t>(i)].in(lang) << "\t" << load(s.total) << "\t" << load(s.inUse)
        << "\t" << load(s.deleted) << "\n";
  }
  out << texts::kScanTablesColumns.in(lang) << "\n";
  // These arrays are matched to their row labels by position alone, here and in the two groups
  // below. Moving an entry without moving its label puts a count under the wrong name.
  const diagnostics::TableCounts* tables[] = {&c.directoryTables, &c.directorySectors};
  for (std::size_t i = 0; i < 2; ++i)
    out << texts::kScanTableRows[i].in(lang) << "\t" << load(tables[i]->total) << "\t" << load(tables[i]->rootChild)
        << "\t" << load(tables[i]->subdirectory) << "\t" << load(tables[i]->fragment) << "\n";
  out << texts::kScanRecordsGroup.in(lang) << "\n";
  const diagnostics::Counter* records[] = {&c.userLines, &c.maxiLines, &c.miniLines, &c.chainsWritten};
  // These labels have no language variants, unlike those of the other groups.
  for (std::size_t i = 0; i < 4; ++i) out << texts::kScanRecordRows[i] << "\t" << load(*records[i]) << "\n";
  out << texts::kScanStructuresGroup.in(lang) << "\n";
  const diagnostics::Counter* structures[] = {&c.attrDefInChain, &c.bootSectors, &c.fatTableStarts, &c.mftRecords};
  for (std::size_t i = 0; i < 4; ++i)
    out << texts::kScanStructureRows[i].in(lang) << "\t" << load(*structures[i]) << "\n";
  out << texts::kScanRead.in(lang) << "\t" << load(c.sectorsRead) << "\n";
  out << texts::kScanFailures.in(lang) << "\t" << load(c.readFailures) << "\n";
}

constexpr const char* kConsultUsage =
    "usage: consult --server URL --name NAME --email ADDRESS --problem-file FILE [--archive FILE] [--save FILE] "
    "[--lab-email ADDRESS] [--yes]";

// The confirmation on the command line: the listing goes to stderr; --yes is the answer.
class ConsultQuestions final : public operations::JobQuestions {
 public:
  // Keeps a reference to the stream, so the stream has to outlive this object.
  ConsultQuestions(std::ostream& err, texts::UiLanguage lang, bool yes) : m_err(err), m_lang(lang), m_yes(yes) {}
  // A consultation reads no disk, so there is nothing to wait for and the answer is fixed.
  bool retryLostDisk(disk::DiskNumber, disk::Lba, int) override { return false; }
  // Shows what would be sent whether or not --yes was given, so a run without it works as a
  // preview. It uses stderr to leave stdout for the result.
  bool confirm(const texts::MessagePair& question, const std::string& detail) override {
    m_err << question.text.in(m_lang) << "\n" << detail << "\n";
    if (!m_yes) m_err << "vartena-cli: nothing sent; add --yes to send it\n";
    return m_yes;
  }

 private:
  std::ostream& m_err;
  texts::UiLanguage m_lang;
  bool m_yes;
};

// The archive the last scan made in folder: .7z or .rar, the newer where both are there.
std::string madeArchive(const std::string& folder) {
  std::string best;
  // Lies below any ordinary file time, so the first archive found is taken, even one stamped 0.
  std::int64_t bestTime = -1;
  for (std::string_view name : {diagnostics::kSevenZipArchiveName, diagnostics::kRarArchiveName}) {
    const std::string path = folder + "/" + std::string(name);
    struct stat st {};
    // lstat looks at the entry itself, so a link competes with its own time and not its target's.
    // The comparison is strict: with equal times the .7z, tried first, stays chosen.
    if (::lstat(path.c_str(), &st) == 0 && st.st_mtime > bestTime) {
      best = path;
      bestTime = st.st_mtime;
    }
  }
  // With neither archive there the .7z path is still returned, so the job has a definite name to
  // work with.
  return best.empty() ? folder + "/" + std::string(diagnostics::kSevenZipArchiveName) : best;
}

}  // namespace

// Parses the options, reads the problem text, settles which archive to use and hands the request
// to the consultation job. Saved and answered requests give kExitOk, and command-line mistakes
// kExitUsage.
int runConsult(CliContext& ctx, const std::vector<std::string>& args) {
  operations::ConsultationRequest request;
  request.language = ctx.app.language;
  std::string problemFile;
  bool yes = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Takes the next argument as the option's value and steps i past it; false means the option
    // came last. The value is not inspected, so even "--yes" is swallowed as one. A repeated
    // option overwrites the earlier value.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    const std::string& a = args[i];
    bool ok = true;
    if (a == "--server") ok = value(request.server);
    else if (a == "--name") ok = value(request.typed.name);
    else if (a == "--email") ok = value(request.typed.email);
    else if (a == "--problem-file") ok = value(problemFile);
    else if (a == "--archive") ok = value(request.archivePath);
    else if (a == "--save") ok = value(request.saveTo);
    else if (a == "--lab-email") ok = value(request.laboratoryEmail);
    else if (a == "--yes") yes = true;
    else ok = false;
    if (!ok) {
      ctx.err << kConsultUsage << "\n";
      return kExitUsage;
    }
  }
  // The request needs somewhere to go: a server, a file to save it in, or both.
  if (problemFile.empty() || (request.server.empty() && request.saveTo.empty())) {
    ctx.err << kConsultUsage << "\n";
    return kExitUsage;
  }
  std::ifstream problem(problemFile, std::ios::binary);
  if (!problem) {
    ctx.err << "vartena-cli: cannot read " << problemFile << "\n";
    return kExitRefused;
  }
  // More than the field takes is never needed: 499 characters of at most 4 bytes each.
  std::string text(4 * online::kHelpTaken, '\0');
  problem.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer makes read set the fail state, which is expected here; gcount
  // still tells how much arrived. A 10-byte file leaves 10 characters and not a tail of zero
  // bytes.
  text.resize(static_cast<std::size_t>(problem.gcount()));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  request.typed.help = text;
  // Only the program folder is searched, so an archive that diagnose wrote to another --out folder
  // has to be named with --archive.
  if (request.archivePath.empty()) request.archivePath = madeArchive(absoluteFolder(ctx.app.programFolder));

  ConsultQuestions questions(ctx.err, ctx.app.language, yes);
  // The job requires a cancel flag; nothing in this command sets it.
  std::atomic<bool> cancel{false};
  const operations::ConsultationOutcome outcome = operations::runConsultationJob(request, questions, cancel);
  if (outcome.status == operations::ConsultationStatus::Saved) {
    ctx.out << request.saveTo << "\t" << outcome.bodyBytes << " bytes\n";
    return kExitOk;
  }
  // No message here, because ConsultQuestions::confirm has already said that nothing was sent.
  if (outcome.status == operations::ConsultationStatus::NotConfirmed) return kExitRefused;
  const std::optional<operations::JobMessage> m = operations::consultationMessage(outcome, request, ctx.app.language);
  if (outcome.status == operations::ConsultationStatus::Answered && m) {
    ctx.out << m->text << "\n";
    return kExitOk;
  }
  // Every other outcome counts as refused, including an answer that yields no message.
  return m ? refuse(ctx, *m) : kExitRefused;
}

// Turns the options into a scan request, runs the scan with a progress line, then prints the
// counters and the paths of the reports made. Problems that still leave reports behind are
// warnings and keep the exit code at kExitOk.
int runDiagnose(CliContext& ctx, const std::vector<std::string>& args) {
  // A copy, so the filter options and --min-chain change this run and not the application's
  // settings.
  filters::FilterSettings filter = ctx.app.filter;
  auto rest = parseFilterOptions(args, filter);
  if (!rest) {
    ctx.err << "vartena-cli: " << rest.error().message << "\n";
    return kExitUsage;
  }
  std::string target;
  std::string out;
  std::optional<std::uint64_t> first;
  std::optional<std::uint64_t> last;
  bool ntfs = false;
  bool fat = false;
  const std::vector<std::string>& a = rest.value();
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Moves i and sets the target only when a valid number follows, so an absent option stays
    // distinct from one given as 0.
    auto number = [&](std::optional<std::uint64_t>& into) {
      std::uint64_t v = 0;
      if (i + 1 >= a.size() || !parseNumber(a[i + 1], v)) return false;
      into = v;
      ++i;
      return true;
    };
    if (a[i] == "--first") {
      // The comma operator prints the usage text first and then yields kExitUsage as the returned
      // value.
      if (!number(first)) return ctx.err << kDiagnoseUsage << "\n", kExitUsage;
    } else if (a[i] == "--last") {
      if (!number(last)) return ctx.err << kDiagnoseUsage << "\n", kExitUsage;
    } else if (a[i] == "--min-chain") {
      std::optional<std::uint64_t> chain;
      // The range check must come before the cast: 4294967296 would otherwise become 0. The
      // dereference is reached only when number has filled chain.
      if (!number(chain) || *chain > UINT32_MAX) return ctx.err << kDiagnoseUsage << "\n", kExitUsage;
      filter.minimumChainLength = static_cast<std::uint32_t>(*chain);
    } else if (a[i] == "--ntfs") {
      ntfs = true;
    } else if (a[i] == "--fat") {
      fat = true;
    } else if (a[i] == "--out") {
      if (i + 1 >= a.size()) return ctx.err << kDiagnoseUsage << "\n", kExitUsage;
      out = a[++i];
    } else if (target.empty() && a[i].size() == 1) {
      // Accepts one single-character argument; a second one finds target filled and ends in the
      // usage text.
      target = a[i];
    } else {
      ctx.err << kDiagnoseUsage << "\n";
      return kExitUsage;
    }
  }
  if (target.empty() || out.empty()) {
    ctx.err << kDiagnoseUsage << "\n";
    return kExitUsage;
  }
  // N is a disk number (0-7) as in every command; the disk-choice field of the window counts from 1.
  const char t = target[0];
  // Digits move up by one and letters pass unchanged: disk 2 becomes '3', while 'C' stays 'C'.
  const std::uint8_t code = t >= '0' && t <= '9' ? static_cast<std::uint8_t>(t + 1) : static_cast<std::uint8_t>(t);
  const std::string folder = absoluteFolder(out);
  // Refreshed before the choice, because both decideDriveField and the scan job work from this
  // list.
  ctx.app.partitions = disk::discoverPartitions(*ctx.app.disks);
  const diagnostics::DriveFieldDecision choice =
      diagnostics::decideDriveField(code, ctx.app.partitions, *ctx.app.disks, folder);
  // A verdict that has a message ends the command, although the message kind is only a warning.
  if (const texts::MessagePair* m = diagnostics::driveFieldMessage(choice.verdict))
    return refuse(ctx, {operations::MessageKind::Warning, m->title.in(ctx.app.language), m->text.in(ctx.app.language)});
  if (choice.verdict == diagnostics::DriveFieldVerdict::Empty) {
    ctx.err << kDiagnoseUsage << "\n";
    return kExitUsage;
  }

  operations::DiagnosticScanRequest request;
  diagnostics::DiagnosticScanParams& p = request.scan;
  p.disk = choice.disk;
  p.firstLba = first.value_or(choice.firstLba);
  p.lastLba = last.value_or(choice.highestLba);
  p.folder = folder;
  // With neither switch the scan looks for NTFS; --fat alone turns NTFS off, and both switches
  // search for both.
  p.searchNtfs = ntfs || !fat;
  p.searchFat = fat;
  p.filter = filter;
  p.driveLetter = choice.driveLetter;
  p.language = ctx.app.language;
  // An end beyond the disk or volume is lowered, not refused: with a highest LBA of 999, --last
  // 5000 scans up to 999.
  if (p.lastLba > choice.highestLba) p.lastLba = choice.highestLba;

  diagnostics::DiagnosticCounters counters;
  diagnostics::ScanProgress progress;
  CliQuestions questions(ctx);
  operations::DiagnosticScanOutcome outcome;
  // The job fills counters and progress while the second function reads them for the progress
  // line. These are locals captured by reference and outcome is read straight afterwards, so
  // runWithProgress must not return before the job has ended. Relaxed loads are enough for numbers
  // that are only displayed.
  runWithProgress(
      ctx,
      [&] {
        outcome = operations::runDiagnosticScanJob(request, *ctx.app.disks, ctx.app.partitions, counters, progress,
                                                   questions);
      },
      [&] {
        return std::string(texts::kScanCurrentLba.in(ctx.app.language)) + " " +
               std::to_string(progress.currentLba.load(std::memory_order_relaxed)) + " / " +
               std::to_string(p.lastLba) + "   " + texts::kScanFailures.in(ctx.app.language) + " " +
               std::to_string(diagnostics::load(counters.readFailures));
      });

  if (const std::optional<operations::JobMessage> m = operations::scanMessage(outcome, ctx.app.language)) {
    // Without a single report there is nothing to list, so even a mere warning becomes a refusal.
    if (m->kind == operations::MessageKind::Error || outcome.scan.reports.empty()) return refuse(ctx, *m);
    warn(ctx, *m);
  }
  printCounters(ctx, counters);
  for (diagnostics::Report r : outcome.scan.reports)
    ctx.out << folder << "/" << diagnostics::reportName(r) << "\n";
  if (outcome.pack.status == diagnostics::PackStatus::Packed && outcome.packed) ctx.out << outcome.pack.archivePath << "\n";
  // Failing to pack does not undo the scan: the reports are already listed, so this stays a
  // warning.
  if (const std::optional<operations::JobMessage> m = operations::packMessage(outcome, ctx.app.language)) warn(ctx, *m);
  return kExitOk;
}

}  // namespace vartena::cli
