// The disk care commands: hide N and restore N (the first sectors of a disk), search N (the
// sectors of a region for a string) and clean LETTER (the traces of deleted files on a logical
// disk). Each builds the request of its job from the options and prints the job's outcome; the
// jobs decide every refusal.
#include <ostream>

#include "cli/commands.h"
#include "cli/job_runner.h"
#include "cli/service_support.h"
#include "disk/disk_catalogue.h"
#include "operations/clean_job.h"
#include "operations/hide_job.h"
#include "operations/restore_job.h"
#include "operations/search_job.h"
#include "texts/cp1251.h"

namespace vartena::cli {
namespace {

// The common body of hide and restore, which differ only in the action passed to the job and the
// name in the usage line. Arguments are checked first, then the disk is confirmed, and only then
// is the job run.
int runHiding(CliContext& ctx, const std::vector<std::string>& args, operations::HidingAction action) {
  const char* name = action == operations::HidingAction::Hide ? "hide" : "restore";
  disk::DiskNumber n = -1;
  if (args.size() != 1 || !diskNumber(args[0], n)) {
    ctx.err << "usage: vartena-cli [--disk ...] " << name << " N\n";
    return kExitUsage;
  }
  const auto disk = confirmed(ctx, n);
  // Nothing is printed at this point; the command just ends with the refusal status.
  if (!disk) return kExitRefused;
  operations::HidingRequest request;
  request.disk = *disk;
  request.language = ctx.app.language;
  const auto outcome = operations::runDiskHidingJob(action, request, *ctx.app.disks, machineOf(ctx));
  return report(ctx, operations::hidingMessage(outcome, n, ctx.app.language), operations::hidingSucceeded(outcome));
}

// The options as typed. An empty optional means "not given", which differs from zero and lets
// runSearch choose the default. One bad flag gathers every mistake, since they all lead to the
// same usage text.
struct SearchOptions {
  std::optional<std::string> mask, context, text;
  // Kept as text because an offset may also be written in hexadecimal, such as 1FFh;
  // parseSearchOffset reads it later.
  std::optional<std::string> offset;
  std::optional<std::uint64_t> section, length, first, end, maxMatches;
  bool anywhere = false;
  std::vector<std::string> positional;
  bool bad = false;
};

SearchOptions parseSearchOptions(const std::vector<std::string>& args) {
  SearchOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as it stands. An option given twice is an error here, because into
    // already holds a value.
    auto text = [&](std::optional<std::string>& into) {
      if (i + 1 >= args.size() || into) {
        o.bad = true;
        return;
      }
      into = args[++i];
    };
    // Advances past the value only once it has been read as a number. A repeated option replaces
    // the earlier value: "--first 5 --first 9" leaves 9.
    auto number = [&](std::optional<std::uint64_t>& into) {
      std::uint64_t v = 0;
      if (i + 1 >= args.size() || !parseNumber(args[i + 1], v)) {
        o.bad = true;
        return;
      }
      into = v;
      ++i;
    };
    // The rfind test at position 0 near the end of this chain means "begins with --", so an
    // unknown long option is an error, while a word with a single dash counts as positional.
    if (a == "--mask") text(o.mask);
    else if (a == "--context") text(o.context);
    else if (a == "--text") text(o.text);
    else if (a == "--offset") text(o.offset);
    else if (a == "--section") number(o.section);
    else if (a == "--length") number(o.length);
    else if (a == "--first") number(o.first);
    else if (a == "--end") number(o.end);
    else if (a == "--max-matches") number(o.maxMatches);
    else if (a == "--anywhere") o.anywhere = true;
    else if (a.rfind("--", 0) == 0) o.bad = true;
    else o.positional.push_back(a);
  }
  // Exactly one source of the pattern must be given. A text brings its own length and has no
  // sections, so --section and --length do not go with it. A mask is tied to its offset, which
  // rules out --anywhere, and a text searched anywhere has no use for --offset. A limit of zero
  // matches is refused too.
  const int sources = (o.mask ? 1 : 0) + (o.context ? 1 : 0) + (o.text ? 1 : 0);
  if (sources != 1 || (o.text && (o.section || o.length)) || (o.mask && o.anywhere) ||
      (o.text && o.anywhere && o.offset) || (o.maxMatches && *o.maxMatches == 0))
    o.bad = true;
  return o;
}

// The pattern's corrections in the words of the dialog's messages.
int patternRefused(CliContext& ctx, service::PatternCheck check, const std::string& what) {
  // The argument what is the section number or the file path, and only the two cases that print it
  // need it. Callers come here only after a failed check, so the result is a refusal in every
  // case.
  switch (check) {
    case service::PatternCheck::EmptyString: ctx.err << "vartena-cli: the search string has a length of 0\n"; break;
    case service::PatternCheck::PastBlock:
      ctx.err << "vartena-cli: the offset must be 0 to 511 (or 0h to 1FFh) and offset + length at most 512\n";
      break;
    case service::PatternCheck::SectionPastFile:
      ctx.err << "vartena-cli: section " << what << " lies beyond the end of the sample file\n";
      break;
    case service::PatternCheck::FileUnreadable: ctx.err << "vartena-cli: the sample file cannot be read: " << what << "\n"; break;
    case service::PatternCheck::TextTooLong: ctx.err << "vartena-cli: the text has more than 70 characters\n"; break;
    case service::PatternCheck::Valid: break;
  }
  return kExitRefused;
}

// One drive letter as typed, a Cyrillic letter that looks like a Latin one taken as that letter.
std::optional<char> driveLetter(const std::string& typed) {
  // In CP1251 a Cyrillic letter is a single byte, so the size test counts characters. "D:" has two
  // and is refused.
  const std::string cp1251 = texts::utf8ToCp1251(typed);
  if (cp1251.size() != 1) return std::nullopt;
  const char32_t cp = texts::latinLookalike(texts::cp1251ToUnicode(static_cast<std::uint8_t>(cp1251[0])));
  // Lower case is raised to upper case by its distance from 'a': 'd' is 100, and 100 - 97 + 65
  // gives 68, which is 'D'.
  if (cp >= U'a' && cp <= U'z') return static_cast<char>(cp - U'a' + U'A');
  if (cp >= U'A' && cp <= U'Z') return static_cast<char>(cp);
  return std::nullopt;
}

}  // namespace

int runHide(CliContext& ctx, const std::vector<std::string>& args) { return runHiding(ctx, args, operations::HidingAction::Hide); }

int runRestore(CliContext& ctx, const std::vector<std::string>& args) {
  return runHiding(ctx, args, operations::HidingAction::Restore);
}

// Builds the search pattern first, then confirms the disk, prepares the job and runs it under the
// progress line. A faulty pattern is thus refused before the user's disk is looked at.
int runSearch(CliContext& ctx, const std::vector<std::string>& args) {
  const SearchOptions o = parseSearchOptions(args);
  disk::DiskNumber n = -1;
  if (o.bad || o.positional.size() != 1 || !diskNumber(o.positional[0], n)) {
    ctx.err << "usage: vartena-cli [--disk ...] search N (--mask FILE | --context FILE | --text TEXT) [--section K]\n"
               "       [--offset O] [--length L] [--anywhere] [--first LBA] [--end LBA] [--max-matches K]\n";
    return kExitUsage;
  }
  std::uint32_t offset = 0;
  if (o.offset) {
    const auto parsed = service::parseSearchOffset(*o.offset);
    // Text that is no valid offset is reported as PastBlock, because that message lists the
    // accepted forms and range.
    if (!parsed) return patternRefused(ctx, service::PatternCheck::PastBlock, {});
    offset = *parsed;
  }
  operations::SearchRequest request;
  if (o.text) {
    const service::PatternCheck check = service::patternFromText(*o.text, offset, request.pattern);
    if (check != service::PatternCheck::Valid) return patternRefused(ctx, check, {});
    request.engine = o.anywhere ? service::SearchEngine::Anywhere : service::SearchEngine::FixedOffset;
  } else {
    const std::string& file = o.mask ? *o.mask : *o.context;
    // Without --length the pattern runs to the end of the block: in a block of 512 bytes, offset
    // 100 gives 412. The comparison keeps the unsigned subtraction from wrapping when the offset
    // lies outside the block.
    const std::uint64_t length = o.length.value_or(offset < service::kSearchBlockSize ? service::kSearchBlockSize - offset : 0);
    // Caps the length at one more than the block before narrowing it. A length of 4294967312 would
    // otherwise be cut to 16 and pass as valid; capped, it is still too long and can be refused.
    const auto length32 = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, service::kSearchBlockSize + 1));
    const std::uint64_t section = o.section.value_or(0);
    const service::PatternCheck check = service::patternFromFile(file, section, offset, length32, request.pattern);
    // For a section past the end the message names the section number, otherwise the file.
    if (check != service::PatternCheck::Valid)
      return patternRefused(ctx, check, check == service::PatternCheck::SectionPastFile ? std::to_string(section) : file);
    // --context searches at any position by itself, so adding --anywhere to it changes nothing.
    request.engine = o.context ? service::SearchEngine::Anywhere : service::SearchEngine::FixedOffset;
  }
  const auto disk = confirmed(ctx, n);
  if (!disk) return kExitRefused;
  request.disk = *disk;
  request.region.start = o.first.value_or(0);
  // Without --end the region reaches to the number of whole sectors on the disk, one past the last
  // LBA.
  request.region.end = o.end.value_or(disk->sizeBytes / disk::kSectorSize);
  request.maxMatches = o.maxMatches.value_or(service::kDefaultMaxMatches);
  request.folder = ctx.app.programFolder;
  request.language = ctx.app.language;
  operations::SearchJob job(request, *ctx.app.disks);
  // prepare gives an outcome only when it refuses; an empty result means that run may follow.
  if (auto refused = job.prepare()) return report(ctx, operations::searchMessage(*refused, ctx.app.language), false);
  CliQuestions questions(ctx);
  operations::SearchCounters counters;
  operations::SearchOutcome outcome;
  // The worker thread writes outcome, which is read only after runWithProgress has returned. The
  // progress line reads nothing but atomics. Relaxed loads are enough, as the figures are only
  // shown and need not agree with each other to the last sector.
  runWithProgress(
      ctx, [&] { outcome = job.run(counters, questions); },
      [&] {
        const state::OperationCounters& op = counters.operation;
        return "searching: LBA " + std::to_string(op.position.load(std::memory_order_relaxed)) + ", " +
               std::to_string(op.done.load(std::memory_order_relaxed)) + " of " +
               std::to_string(op.total.load(std::memory_order_relaxed)) + " sectors, " +
               std::to_string(counters.matches.load(std::memory_order_relaxed)) + " matches";
      });
  // Stopping at the match limit counts as success, since the user or the default asked for that
  // limit.
  const bool ok = outcome.status == operations::SearchStatus::Complete || outcome.status == operations::SearchStatus::MatchCap;
  return report(ctx, operations::searchMessage(outcome, ctx.app.language), ok);
}

// Cleans either the file system records or, with --free-space, the free space of a volume. Both
// ways go through prepare, then a preparation of their own, then the --yes test, then the run. A
// refusal by the job is therefore reported before the user is asked for --yes, and neither run
// method is reached without it.
int runClean(CliContext& ctx, const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  bool freeSpace = false, yes = false, bad = false;
  for (const std::string& a : args) {
    if (a == "--free-space") freeSpace = true;
    else if (a == "--yes") yes = true;
    else if (a.rfind("--", 0) == 0) bad = true;
    else positional.push_back(a);
  }
  // No positional argument, or more than one, leaves letter empty and so leads to the usage text.
  const std::optional<char> letter = positional.size() == 1 ? driveLetter(positional[0]) : std::nullopt;
  if (bad || !letter) {
    ctx.err << "usage: vartena-cli [--disk ...] clean LETTER [--free-space] [--yes]\n"
               "  without --free-space: the MFT records not in use (NTFS) or the deleted directory entries (FAT-32)\n"
               "  of a volume that is not mounted; with it: the free space of the mounted volume\n";
    return kExitUsage;
  }
  const texts::UiLanguage lang = ctx.app.language;
  operations::CleanRequest request;
  request.letter = *letter;
  request.language = lang;
  operations::CleanJob job(request, *ctx.app.disks, machineOf(ctx));
  if (auto refused = job.prepare()) return report(ctx, operations::cleanMessage(*refused, lang), false);
  operations::CleanCounters counters;
  operations::CleanOutcome outcome;
  if (!freeSpace) {
    if (auto refused = job.prepareRecords()) {
      // The hint is given only when the volume being mounted is the obstacle, because that is the
      // state --free-space works with.
      if (refused->status == operations::CleanStatus::MountedForRecords)
        ctx.err << "vartena-cli: the free space of the mounted volume can be zeroed with --free-space\n";
      return report(ctx, operations::cleanMessage(*refused, lang), false);
    }
    if (!yes) return needYes(ctx, std::string("cleaning the file system records of ") + *letter + ":");
    runWithProgress(
        ctx, [&] { outcome = job.runRecords(counters); },
        [&] {
          return std::string("cleaning ") + *letter + ": " + std::to_string(counters.operation.done.load(std::memory_order_relaxed)) +
                 " sectors, " + std::to_string(counters.cleaned.load(std::memory_order_relaxed)) + " cleaned";
        });
  } else {
    if (auto refused = job.prepareFreeSpace()) return report(ctx, operations::cleanMessage(*refused, lang), false);
    if (!yes) return needYes(ctx, std::string("filling the free space of ") + *letter + ":");
    runWithProgress(
        ctx, [&] { outcome = job.runFreeSpace(counters); },
        [&] {
          // Both figures are in millions of bytes. The total is counted in sectors of 512 bytes,
          // so 2000000 sectors show as 1024 MB.
          return std::string("filling the free space of ") + *letter + ": " +
                 std::to_string(counters.bytesWritten.load(std::memory_order_relaxed) / 1000000) + " of " +
                 std::to_string(counters.operation.total.load(std::memory_order_relaxed) * 512 / 1000000) + " MB";
        });
  }
  // Both branches meet here with outcome filled by the run that took place.
  return report(ctx, operations::cleanMessage(outcome, lang), operations::cleanSucceeded(outcome));
}

}  // namespace vartena::cli
