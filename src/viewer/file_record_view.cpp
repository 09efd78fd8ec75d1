/*
 * Decodes a copy of an NTFS FILE record and lays the result out as labelled values, an address
 * summary and a list of runs or resident bytes. The decoder's error code is first turned into a
 * set of reached stages, and a value is filled in only when its stage was reached. Pieces gathered
 * from extension records, when given, take the place of the base record's runs and sizes and can
 * supply a missing name. The summary and the run list are built from the same runs, so they agree.
 */
#include "viewer/file_record_view.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "disk/number_text.h"
#include "tree/filetime.h"
#include "texts/cp1251.h"
#include "texts/viewer_texts.h"
#include "viewer/text_line.h"

namespace vartena::viewer {
namespace {

namespace t = texts;
using ntfs::FileRecordInfo;

constexpr std::size_t kValuesWidth = 104;
constexpr std::size_t kAddressWidth = 50;
constexpr std::size_t kRunPairWidth = 24;
constexpr std::size_t kRunsPerLine = 4;
constexpr std::size_t kResidentBytesPerLine = 24;

// Indexes into the value array, in screen order. They must follow the order of kFileRecordLabels,
// because fileRecordView pairs label and value by index.
enum Value : std::size_t {
  kDescriptor, kActuality, kDescribes, kWhereData, kStorage, kOwnNumber, kParent, kCreated, kModified,
  kMftChanged, kAccessed, kAttributes, kAllocated, kRealSize, kFragments, kShortName, kLongName
};

// How far the decoding got, from its error code (the decoder stops at the first failing step).
struct Reached {
  bool header, times, names, data;
};
// Codes 1 to 5 mean that not even the header is usable. From 6 on the header counts, 6 and 15 stop
// before the times, and 7 and 14 stop before the names. Data counts on success and for 10 to 12,
// so those failures still show it, while 8, 9 and 13 show the names without it. A new decoder code
// has to be placed here, or it falls into the last group.
Reached reachedOf(std::uint8_t code) {
  const bool header = code == 0 || code >= 6;
  const bool times = header && code != 6 && code != 15;
  const bool names = times && code != 7 && code != 14;
  const bool data = code == 0 || (code >= 10 && code <= 12);
  return {header, times, names, data};
}

std::string cp(const t::TextPair& pair, t::UiLanguage lang) { return t::utf8ToCp1251(pair.in(lang)); }

std::string number13(std::uint64_t v) { return TextLine(13).number(0, 13, v).take(); }

// Matches the whole flag word, not single bits; for other values the null result makes the caller
// print the raw number.
const t::TextPair* storageText(std::uint16_t flags) {
  switch (flags) {
    case 0x0000: return &t::kStorageDefault;
    case 0x0001: return &t::kStorageCompressed;
    case 0x4001: return &t::kStorageCompressedEncrypted;
    case 0x0040: return &t::kStorageEncrypted;
    default: return nullptr;
  }
}

// The runs to show: the gathered extents, or the base record's own list.
std::vector<ntfs::ExtentRun> runsOf(const FileRecordInfo& info, const RecordExtras* extras) {
  if (extras != nullptr && extras->gathered) return extras->runs;
  std::vector<ntfs::ExtentRun> runs;
  std::uint64_t vcn = 0;
  for (std::size_t i = 0; i < info.runCount; ++i) {
    runs.push_back({vcn, info.runs[i].length, info.runs[i].lcn});
    vcn += info.runs[i].length;
  }
  return runs;
}

// Gives the span from the lowest to the highest cluster in use, which may include clusters of
// other files lying between the runs.
std::vector<std::string> addressLines(const std::vector<ntfs::ExtentRun>& runs,
                                      const std::optional<ViewedVolume>& volume, t::UiLanguage lang) {
  std::vector<std::string> lines;
  lines.push_back(TextLine(kAddressWidth).put(0, cp(t::kCalculatedAddressesHeading, lang)).take());
  TextLine heading(kAddressWidth);
  heading.put(0, cp(t::kAddressObject, lang));
  const std::string minimum = cp(t::kAddressMinimum, lang), maximum = cp(t::kAddressMaximum, lang);
  // The headings are right-aligned to end where the 11-column numbers placed at 21 and 33 end,
  // before columns 32 and 44.
  heading.put(32 - minimum.size(), minimum).put(44 - maximum.size(), maximum);
  lines.push_back(heading.take());

  bool any = false;
  std::uint64_t lowest = 0, highestEnd = 0;
  for (const ntfs::ExtentRun& r : runs) {
    if (r.lcn == ntfs::kSparseLcn || r.length == 0) continue;  // sparse runs have no place on the disk
    // The end is exclusive: runs of 8 clusters at 100 and 10 at 50 give lowest 50 and highestEnd
    // 108, shown as 50 and 107.
    const std::uint64_t end = r.lcn + r.length;
    if (!any || r.lcn < lowest) lowest = r.lcn;
    if (!any || end > highestEnd) highestEnd = end;
    any = true;
  }
  // Zero stands for a missing volume or an unknown cluster size; the sector rows and the cluster
  // size then stay blank.
  const std::uint64_t spc = volume ? volume->sectorsPerCluster : 0;
  auto row = [&](const t::TextPair& label, bool known, std::uint64_t lo, std::uint64_t hi) {
    TextLine line(kAddressWidth);
    line.put(0, cp(label, lang));
    if (known) line.put(21, disk::formatDecimal11(lo)).put(33, disk::formatDecimal11(hi));
    lines.push_back(line.take());
  };
  // Without a single placed run highestEnd is 0 and the subtraction wraps, but any is false then
  // and the row prints no numbers.
  row(t::kAddressCluster, any, lowest, highestEnd - 1);
  const bool sectors = any && spc != 0;
  const std::uint64_t firstSector = lowest * spc;
  // Taken from the exclusive end, so that the last cluster counts with all its sectors: with 8
  // sectors per cluster, clusters 50 to 107 are sectors 400 to 863. A volume starting at sector
  // 2048 moves them to 2448 and 2911 on the disk.
  const std::uint64_t lastSector = highestEnd * spc - 1;
  row(t::kAddressSector, sectors, firstSector, lastSector);
  const disk::Lba start = volume ? volume->start : 0;
  row(t::kAddressPhysical, sectors, firstSector + start, lastSector + start);
  TextLine size(kAddressWidth);
  size.put(0, cp(t::kAddressClusterSize, lang));
  if (spc != 0) size.put(21, disk::formatDecimal11(spc * disk::kSectorSize));
  lines.push_back(size.take());
  return lines;
}

// Each pair takes 24 columns: the cluster in 1 to 11, the length in 13 to 22. The word for a
// sparse run is right-aligned to the same edge as the cluster numbers.
TextBlock runBlock(const std::vector<ntfs::ExtentRun>& runs, t::UiLanguage lang) {
  TextBlock block;
  block.head.push_back(cp(t::kFragmentsHeading, lang));
  TextLine labels(kRunPairWidth * kRunsPerLine);
  for (std::size_t k = 0; k < kRunsPerLine; ++k) labels.put(k * kRunPairWidth + 3, cp(t::kFragmentPair, lang));
  block.head.push_back(labels.take());
  const std::string sparse = cp(t::kFragmentSparse, lang);
  for (std::size_t i = 0; i < runs.size(); i += kRunsPerLine) {
    TextLine line(kRunPairWidth * kRunsPerLine);
    for (std::size_t k = 0; k < kRunsPerLine && i + k < runs.size(); ++k) {
      const ntfs::ExtentRun& r = runs[i + k];
      const std::size_t col = k * kRunPairWidth;
      if (r.lcn == ntfs::kSparseLcn) {
        line.put(col + 12 - sparse.size(), sparse);
      } else {
        line.put(col + 1, disk::formatDecimal11(r.lcn));
      }
      line.number(col + 13, 10, r.length);
    }
    block.body.push_back(line.take());
  }
  block.itemsPerLine = kRunsPerLine;
  // Counts runs, sparse ones included, not lines; itemsPerLine relates the two.
  block.itemCount = runs.size();
  block.moreText = t::kFragmentsMore;
  return block;
}

TextBlock residentBlock(disk::ByteSpan record, const FileRecordInfo& info, t::UiLanguage lang) {
  TextBlock block;
  block.head.push_back(cp(t::kResidentHeading, lang));
  // A value that does not lie wholly inside the record is shown as empty; the offset is then
  // replaced by 0, since subspan must not start past the end.
  const std::size_t length = disk::inBounds(record, info.residentOffset, info.residentLength) ? info.residentLength : 0;
  const disk::ByteSpan value = record.subspan(length == 0 ? 0 : info.residentOffset, length);
  for (std::size_t i = 0; i < value.size(); i += kResidentBytesPerLine) {
    std::string line;
    for (std::size_t k = i; k < value.size() && k < i + kResidentBytesPerLine; ++k) {
      if (k != i) line.push_back(' ');
      line += disk::byteToHex(value[k]);
    }
    block.body.push_back(line);
  }
  block.itemsPerLine = kResidentBytesPerLine;
  block.itemCount = value.size();
  block.moreText = t::kResidentMore;
  return block;
}

}  // namespace

// Only a complete 16-character time is changed: "2024.03.07 10:05" becomes "2024.03.07 10:5 ",
// still 16 long, and "10:15" stays. Other texts, or minutes given as '?', pass through as they
// are.
std::string recordTimeText(std::uint64_t fileTime) {
  std::string text = tree::fileTimeText(fileTime);  // "YYYY.MM.DD hh:mm"
  if (text.size() != 16 || text[14] == '?') return text;
  // "05" becomes "5 ": the minutes are written left-aligned in two places.
  if (text[14] == '0') text = text.substr(0, 14) + text[15] + ' ';
  return text;
}

FileRecordScreen fileRecordView(disk::ByteSpan record, const RecordExtras* extras,
                                const std::optional<ViewedVolume>& volume, t::UiLanguage lang) {
  // The decoder applies the fixup in place: it works on a copy, never on the view buffer.
  std::array<std::uint8_t, ntfs::kFileRecordSize> copy{};
  // A shorter span leaves zeros at the end of the copy, and a longer one is cut to the record
  // size.
  std::copy_n(record.begin(), std::min(record.size(), copy.size()), copy.begin());
  auto info = std::make_unique<FileRecordInfo>();
  std::uint8_t code = ntfs::decodeFileRecord(copy, *info);
  // The name may lie in an extension record. The second decoding takes it from there, and its code
  // replaces the first, so the stages below follow the second result.
  if (code == ntfs::kErrNoFileName && extras != nullptr && extras->haveNameRecord) {
    code = ntfs::decodeFileRecordNamedBy(copy, extras->nameRecord, *info);
  }
  const Reached reached = reachedOf(code);

  std::array<std::string, t::kFileRecordLabels.size()> v;
  std::string descriptor;
  // Read from the record itself and outside the reached tests, so the signature shows even when
  // nothing could be decoded.
  for (std::size_t i = 0; i < 4; ++i) {
    const auto c = static_cast<char>(i < record.size() ? record[i] : 0);
    descriptor.push_back(static_cast<unsigned char>(c) < 0x20 ? '.' : c);
  }
  v[kDescriptor] = descriptor;
  if (reached.header) {
    v[kActuality] = cp(info->inUse ? t::kRecordInUse : t::kRecordNotInUse, lang);
    v[kDescribes] = cp(info->isDirectory ? t::kRecordDescribesFolder : t::kRecordDescribesFile, lang);
    v[kOwnNumber] = number13(info->recordNumber);
  }
  if (reached.times) {
    v[kCreated] = recordTimeText(info->times[0]);
    v[kModified] = recordTimeText(info->times[1]);
    v[kMftChanged] = recordTimeText(info->times[2]);
    v[kAccessed] = recordTimeText(info->times[3]);
    v[kAttributes] = TextLine(8).hex(0, 8, info->fileAttributes).take();
  }
  if (reached.names) {
    v[kParent] = number13(info->parentNumber);
    v[kShortName] = std::string(info->shortName.data());
    v[kLongName] = std::string(info->longNameView());
  }
  // A folder normally has no $DATA, so an empty resident one is treated as absent there; a file
  // with empty data still gets its storage and size values.
  const bool hasData = reached.data && (!info->isDirectory || info->dataNonResident || info->residentLength != 0);
  std::vector<ntfs::ExtentRun> runs;
  FileRecordScreen screen;
  if (hasData) {
    v[kWhereData] = cp(info->dataNonResident ? t::kDataOnDisk : t::kDataInRecord, lang);
    const t::TextPair* storage = storageText(info->dataFlags);
    v[kStorage] = storage ? cp(*storage, lang) : TextLine(6).put(0, "0x").hex(2, 4, info->dataFlags).take();
    std::uint64_t allocated = info->allocatedSize, real = info->realSize;
    // The gathered sizes are used only when their record was found; otherwise the base record's
    // sizes stay, even beside gathered runs.
    if (extras != nullptr && extras->gathered && extras->haveSize) {
      allocated = extras->allocatedSize;
      real = extras->realSize;
    }
    v[kAllocated] = disk::formatGrouped13(allocated);
    v[kRealSize] = disk::formatGrouped13(real);
    if (info->dataNonResident) {
      runs = runsOf(*info, extras);
      v[kFragments] = number13(runs.size());
      screen.addresses = addressLines(runs, volume, lang);
      screen.data = runBlock(runs, lang);
    } else {
      v[kFragments] = number13(0);
      // Takes the copy, since there the fixup has put back the true last bytes of each sector.
      screen.data = residentBlock(copy, *info, lang);
    }
  }
  // Every label gets its line, with an empty value where nothing was filled in, so the screen
  // keeps its height.
  for (std::size_t i = 0; i < v.size(); ++i) {
    TextLine line(kValuesWidth);
    line.put(0, cp(t::kFileRecordLabels[i], lang));
    line.put(kRecordValueColumn, v[i]);
    screen.values.push_back(line.take());
  }
  return screen;
}

}  // namespace vartena::viewer
