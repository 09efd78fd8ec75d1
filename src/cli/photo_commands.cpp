// The photo commands: `photos (N | LETTER) [options] --out DIR` searches a disk or a logical
// disk's sectors for photographs into the result file of DIR, `photos --list --out DIR` prints its
// records, and `photos-extract --out DIR [--first K] [--count K] [--no-subfolders]` writes them.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "cli/commands.h"
#include "cli/job_runner.h"
#include "disk/disk_channel.h"
#include "disk/number_text.h"
#include "disk/partition_scan.h"
#include "operations/photo_extraction_job.h"
#include "operations/photo_scan_job.h"
#include "photo/earlier_result.h"
#include "photo/photo_classifier.h"
#include "photo/photo_result_file.h"
#include "photo/search_form.h"
#include "texts/cp1251.h"
#include "texts/photo_texts.h"

namespace vartena::cli {
namespace {

constexpr const char* kPhotosUsage =
    "usage: vartena-cli photos (N | LETTER) [--first LBA] [--end LBA] [--min S] [--max S] [--date FROM:TO]\n"
    "                          [--model TEXT] [--template FILE] [--all-jpeg] --out DIR\n"
    "       vartena-cli photos --list --out DIR\n";
constexpr const char* kExtractUsage = "usage: vartena-cli photos-extract --out DIR [--first K] [--count K] [--no-subfolders]\n";

// Accepts decimal digits only, so the signs and leading blanks that stoull would take are refused.
// Nineteen digits reach at most 9999999999999999999, which fits in 64 bits, so stoull cannot throw
// for overflow.
std::optional<std::uint64_t> number(const std::string& text) {
  if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoull(text);
}

// YYYY-MM-DD (month and day may have one digit).
std::optional<photo::CalendarDate> date(const std::string& text) {
  // The extra %c catches anything after the day: for "2020-01-123" the day is read as 12, the 3
  // lands in tail, and the count of 4 is refused. Whether the month and day exist in the calendar
  // is not checked here.
  unsigned y = 0, m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  return photo::CalendarDate{y, m, d};
}

std::string dateText(const photo::CalendarDate& d) {
  char text[32];
  // The remainders bound each number to its width, so the text always has ten characters.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", d.year % 10000, d.month % 100, d.day % 100);
  return text;
}

void makeFolder(const std::string& folder) {
  // The overloads with an error code are used so that no exception leaves; a failure is not passed
  // on to the caller.
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) std::filesystem::create_directories(folder, ec);
}

// Prints one line per record of the result file. Position and size come from the file, but model
// and time are not taken from it: they are found again by classifying the start of each photo on
// the source disk. A missing disk is therefore only a warning, and the list still appears.
int listRecords(CliContext& ctx, const std::string& folder) {
  auto result = photo::readPhotoResult(photo::resultPathIn(folder));
  if (!result) {
    ctx.err << "vartena-cli: " << result.error().message << "\n";
    return kExitRefused;
  }
  const disk::DiskNumber source = photo::findSourceDisk(*ctx.app.disks, result.value());
  disk::DiskChannel channel(*ctx.app.disks);
  if (source < 0 || !channel.open(source)) {
    ctx.err << "vartena-cli: the disk the photos were found on is not present; models and times are not shown\n";
  }
  // Only allJpeg differs from the default settings. The verdict of the classification is ignored
  // below; just the texts it leaves in info are used.
  const photo::PhotoSearchSettings naming = [] {
    photo::PhotoSearchSettings s;
    s.allJpeg = true;
    return s;
  }();
  std::vector<std::uint8_t> window(photo::kPhotoWindowBytes);
  std::size_t n = 0;
  for (const photo::PhotoRecord& r : result->records) {
    // A new info for each record, so a photo that cannot be read shows "-" and not the model of
    // the one before it.
    photo::PhotoInfo info;
    if (channel.isOpen()) {
      channel.seekLba(r.lba);
      if (channel.readSectors(window, static_cast<std::uint32_t>(std::min<std::uint64_t>(r.sectors, 5))).ok)
        photo::classifyPhotoWindow(window, naming, info);
    }
    const std::string model = info.modelText().empty() ? "-" : texts::cp1251ToUtf8(info.modelText());
    const std::string time = info.hasTime() ? std::string(info.timeText()) : "-";
    ctx.out << ++n << '\t' << r.lba << '\t' << r.sectors << '\t' << model << '\t' << time << '\n';
  }
  return kExitOk;
}

}  // namespace

// Reads the options, turns the source into a disk and a sector region, lets correctSearchForm
// check the limits, prepares the model template and then scans. Every refusal that depends on the
// arguments comes before the output folder is made.
int runPhotos(CliContext& ctx, const std::vector<std::string>& args) {
  const texts::UiLanguage lang = ctx.app.language;
  std::string source, out, templatePath, model;
  std::optional<std::uint64_t> first, end, minSectors, maxSectors;
  std::optional<photo::CalendarDate> from, to;
  bool allJpeg = false;
  bool list = false;
  auto usage = [&ctx] {
    ctx.err << kPhotosUsage;
    return kExitUsage;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that lacks its value fails its own test and falls to the end of the chain. It is
    // not taken for a source there, because of its leading dash, so the usage text is printed.
    const bool hasValue = i + 1 < args.size();
    auto numberOption = [&](std::optional<std::uint64_t>& into) {
      if (!hasValue || !(into = number(args[++i]))) return false;
      return true;
    };
    if (a == "--out" && hasValue) {
      out = args[++i];
    } else if (a == "--first") {
      if (!numberOption(first)) return usage();
    } else if (a == "--end") {
      if (!numberOption(end)) return usage();
    } else if (a == "--min") {
      if (!numberOption(minSectors)) return usage();
    } else if (a == "--max") {
      if (!numberOption(maxSectors)) return usage();
    } else if (a == "--date" && hasValue) {
      const std::string range = args[++i];
      const std::size_t colon = range.find(':');
      // Either both dates are set or the command ends here, so a set from later guarantees that to
      // is set as well.
      if (colon == std::string::npos || !(from = date(range.substr(0, colon))) || !(to = date(range.substr(colon + 1)))) {
        ctx.err << "vartena-cli: --date takes FROM:TO as YYYY-MM-DD:YYYY-MM-DD\n";
        return kExitUsage;
      }
    } else if (a == "--model" && hasValue) {
      model = args[++i];
    } else if (a == "--template" && hasValue) {
      templatePath = args[++i];
    } else if (a == "--all-jpeg") {
      allJpeg = true;
    } else if (a == "--list") {
      list = true;
    } else if (source.empty() && !a.empty() && a[0] != '-') {
      source = a;
    } else {
      ctx.err << kPhotosUsage;
      return kExitUsage;
    }
  }
  // Exactly one of --list and a source is wanted. The comparison is true, and the command refused,
  // when both are given or neither is.
  if (out.empty() || (list != source.empty())) {
    ctx.err << kPhotosUsage;
    return kExitUsage;
  }
  if (list) return listRecords(ctx, out);

  operations::PhotoScanRequest request;
  request.language = lang;
  request.folder = out;
  disk::Lba regionStart = 0;
  disk::Lba regionEnd = 0;
  // Digits are tried first, so "1" is a disk number; any other single character is taken as a
  // drive letter.
  if (auto n = number(source)) {
    // Large numbers become 99 before the cast, so they cannot be narrowed to some small disk
    // number. validDiskNumber decides on the rest.
    request.disk = static_cast<disk::DiskNumber>(std::min<std::uint64_t>(*n, 99));
    // Opened to find out whether the disk is there and how large it is; it goes out of scope
    // before the scan begins.
    disk::DiskChannel channel(*ctx.app.disks);
    if (!disk::validDiskNumber(request.disk) || !channel.open(request.disk))
      return refuse(ctx, operations::messageFor(operations::photoScanMessages(), operations::PhotoScanStatus::DiskUnavailable, lang));
    regionEnd = channel.sizeBytes() / disk::kSectorSize;
  } else if (source.size() == 1) {
    ctx.app.partitions = disk::discoverPartitions(*ctx.app.disks);
    const disk::MountedVolume* volume = ctx.app.partitions.volumeOf(source[0]);
    if (volume == nullptr || volume->diskNumber < 0) {
      const texts::MessagePair& m = texts::kLogicalDriveMissingMessage;
      return refuse(ctx, {operations::MessageKind::Error, m.title.in(lang), m.text.in(lang)});
    }
    request.disk = volume->diskNumber;
    request.driveLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(source[0])));
    regionStart = volume->startLba;
    // With a first sector of 2048 and a last of 4095, the end is 4096 and the region has 2048
    // sectors.
    regionEnd = volume->endLba + 1;  // the volume's last sector is inside it
  } else {
    ctx.err << kPhotosUsage;
    return kExitUsage;
  }

  photo::SearchForm form;
  // Caps at the largest 32-bit value instead of letting the cast wrap: 5000000000 becomes
  // 4294967295, not 705032704.
  form.minSectors = static_cast<std::uint32_t>(std::min<std::uint64_t>(minSectors.value_or(photo::kDefaultMinSectors), 0xFFFFFFFFu));
  form.maxSectors = static_cast<std::uint32_t>(std::min<std::uint64_t>(maxSectors.value_or(photo::kDefaultMaxSectors), 0xFFFFFFFFu));
  form.startLba = first.value_or(regionStart);
  form.endLba = end.value_or(regionEnd);
  // The limit is the end of the disk or volume itself, whatever --end says, so that an end beyond
  // it can be noticed.
  form.upperLimit = regionEnd;
  form.dateFilter = from.has_value();
  if (from) {
    form.from = *from;
    form.to = *to;
  }
  // A true result means that values had to be changed. The command then shows the corrected values
  // and stops, so that it does not search with limits the user never gave.
  if (photo::correctSearchForm(form, photo::currentYear())) {
    const texts::MessagePair& m = texts::kSearchCorrectedMessage;
    ctx.err << "vartena-cli: " << operations::oneLine({operations::MessageKind::Warning, m.title.in(lang), m.text.in(lang)})
            << "\nvartena-cli: valid values: --first " << form.startLba << " --end " << form.endLba << " --min "
            << form.minSectors << " --max " << form.maxSectors;
    if (form.dateFilter) ctx.err << " --date " << dateText(form.from) << ":" << dateText(form.to);
    ctx.err << "\n";
    return kExitRefused;
  }

  // A reference into the request, so filling settings fills what is passed to the scan.
  photo::PhotoScanSettings& settings = request.settings;
  settings.startLba = form.startLba;
  settings.endLba = form.endLba;
  settings.minSectors = form.minSectors;
  settings.maxSectors = form.maxSectors;
  settings.search.dateFilter = form.dateFilter;
  settings.search.from = form.from;
  settings.search.to = form.to;
  settings.search.allJpeg = allJpeg;
  if (!templatePath.empty()) {
    std::ifstream in(templatePath, std::ios::binary);
    if (!in) {
      const texts::MessagePair& m = texts::kSampleNotFoundMessage;
      return refuse(ctx, {operations::MessageKind::Error, m.title.in(lang), m.text.in(lang)});
    }
    // Filled with zeros so that a sample shorter than the window is followed by zeros; a short
    // read is not treated as an error.
    std::vector<std::uint8_t> window(photo::kPhotoWindowBytes, 0);
    in.read(reinterpret_cast<char*>(window.data()), static_cast<std::streamsize>(window.size()));
    photo::PhotoSearchSettings capture;
    capture.capture = true;
    photo::PhotoInfo info;
    const photo::PhotoVerdict verdict = photo::classifyPhotoWindow(window, capture, info);
    // The sample's model becomes the template only if the window was accepted as a photo with a
    // boundary and names a model. Otherwise the command is refused, except with --all-jpeg, where
    // the scan goes on without a template from the file.
    if (verdict.accepted && verdict.boundary && !info.modelText().empty()) {
      settings.search.setTemplate(info.modelText());
    } else if (!allJpeg) {
      const texts::MessagePair& m = texts::kTemplateWithoutModelMessage;
      return refuse(ctx, {operations::MessageKind::Error, m.title.in(lang), m.text.in(lang)});
    }
  }
  // Comes after the sample file, so with both options the text of --model is set last. The
  // template is in CP1251, as the model texts are.
  if (!model.empty()) settings.search.setTemplate(texts::utf8ToCp1251(model));

  // Left until here so that a command refused for its arguments leaves no new folder behind.
  makeFolder(out);
  CliQuestions questions(ctx);
  operations::PhotoScanCounters counters;
  counters.reset();
  operations::PhotoScanOutcome outcome;
  const std::uint64_t total = settings.endLba - settings.startLba;
  runWithProgress(
      ctx,
      [&] {
        outcome = operations::runPhotoScan(*ctx.app.disks, request, counters, questions);
        counters.operation.markFinished();
      },
      [&] {
        const std::uint64_t done = counters.scan.done.load(std::memory_order_relaxed);
        // An empty region shows 100%, which avoids a division by zero. Otherwise 300 of 1200
        // sectors give 300 * 100 / 1200 = 25.
        return "LBA " + disk::formatDecimal64(counters.scan.position.load(std::memory_order_relaxed)) + "  " +
               disk::formatDecimal64(total == 0 ? 100 : done * 100 / total) + "%  " +
               disk::formatDecimal64(counters.scan.photos.load(std::memory_order_relaxed)) + " photos";
      });
  // A lost disk passes this test because the photos found before the loss are still worth
  // reporting; its message and the refusal status follow after the counts.
  if (outcome.status != operations::PhotoScanStatus::Found && outcome.status != operations::PhotoScanStatus::DiskLost)
    return refuse(ctx, operations::photoScanMessage(outcome, lang));
  ctx.out << "photos found:       " << outcome.photos << "\n";
  ctx.out << "sectors:            " << outcome.sectors << "\n";
  ctx.out << "unreadable sectors: " << outcome.unreadable << "\n";
  ctx.out << "result file:        " << outcome.resultPath << "\n";
  if (outcome.status == operations::PhotoScanStatus::DiskLost) return refuse(ctx, operations::photoScanMessage(outcome, lang));
  return kExitOk;
}

// Reads the options, runs the extraction under the progress line and prints a summary with the
// problem files.
int runPhotosExtract(CliContext& ctx, const std::vector<std::string>& args) {
  operations::PhotoExtractionRequest request;
  request.language = ctx.app.language;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    std::optional<std::uint64_t> value;
    if (args[i] == "--out" && hasValue) {
      request.folder = args[++i];
    } else if (args[i] == "--first" && hasValue && (value = number(args[i + 1]))) {
      request.first = *value;
      ++i;
    } else if (args[i] == "--count" && hasValue && (value = number(args[i + 1])) && *value > 0) {
      request.count = *value;
      ++i;
    } else if (args[i] == "--no-subfolders") {
      request.subfolders = false;
    } else {
      ctx.err << kExtractUsage;
      return kExitUsage;
    }
  }
  if (request.folder.empty()) {
    ctx.err << kExtractUsage;
    return kExitUsage;
  }
  CliQuestions questions(ctx);
  operations::PhotoExtractionCounters counters;
  counters.reset();
  operations::PhotoExtractionOutcome outcome;
  runWithProgress(
      ctx,
      [&] {
        outcome = operations::runPhotoExtraction(*ctx.app.disks, request, counters, questions);
        counters.operation.markFinished();
      },
      [&] {
        return "extracting: " + disk::formatDecimal64(counters.extraction.done.load(std::memory_order_relaxed)) + " of " +
               disk::formatDecimal64(counters.extraction.toExtract.load(std::memory_order_relaxed));
      });
  const photo::PhotoExtractionSummary& s = outcome.summary;
  using Status = operations::PhotoExtractionStatus;
  // These are the endings after which the summary has something to tell, even if the work was cut
  // short. Any other status is a refusal with its message alone.
  const bool ran = outcome.status == Status::Done || outcome.status == Status::Incomplete ||
                   outcome.status == Status::DiskLost || outcome.status == Status::Stopped;
  if (!ran) return refuse(ctx, operations::photoExtractionMessage(outcome, ctx.app.language));
  ctx.out << "photos written:     " << s.written.size() << "\n";
  ctx.out << "bytes written:      " << s.bytesWritten << "\n";
  ctx.out << "unreadable sectors: " << s.unreadableSectors << "\n";
  for (const photo::ExtractedPhoto& p : s.written)
    if (p.unreadableSectors != 0) ctx.out << "  " << p.path << ": " << p.unreadableSectors << " sectors written as zeros\n";
  ctx.out << "failures:           " << s.failed.size() << "\n";
  // A photo that failed before it had a path is named by its LBA instead.
  for (const photo::PhotoProblem& p : s.failed)
    ctx.out << "  " << (p.path.empty() ? "LBA " + disk::formatDecimal64(p.record.lba) : p.path) << ": " << p.reason << "\n";
  // Any ending but Done returns the refusal status, although the counts have already been printed.
  if (outcome.status != Status::Done) return refuse(ctx, operations::photoExtractionMessage(outcome, ctx.app.language));
  return kExitOk;
}

}  // namespace vartena::cli
