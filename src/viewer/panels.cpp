/*
 * Writes the fixed-width text panels shown around the sector data. A builder clears its output,
 * places labels taken from a word set for the language, and then lays the values over them in
 * columns counted back from kValueEnd, so labels must be written first. The word sets are
 * converted to cp1251 on the first request and then shared by all builders, which leaves later
 * calls with only copying and number formatting.
 */
#include "viewer/panels.h"

#include <array>
#include <cstring>
#include <string>

#include "disk/number_text.h"
#include "texts/cp1251.h"
#include "texts/viewer_texts.h"
#include "texts/working_texts.h"

namespace vartena::viewer {
namespace {

// Values end one column before the line's end: its last column lies on the panel's frame.
constexpr std::size_t kValueEnd = kPanelWidth - 1;

// The panel words of one language in cp1251, converted once.
struct PanelWords {
  std::string physicalTitle, logicalTitle, virtualTitle;
  std::string cylinder, head, sector, lba, sectorSize, fileSystem, cluster, sectorInCluster, mftRecord;
  std::string readError, navigationHeading;
  std::array<std::string, 8> presentation;
};

// Searches the working texts by identifier; an identifier that is not listed gives an empty
// string, and so a blank label.
std::string workingSource(texts::WorkingText id, texts::UiLanguage lang) {
  for (const texts::WorkingSource& s : texts::workingSources())
    if (s.id == id) return texts::utf8ToCp1251(s.source.in(lang));
  return {};
}

PanelWords makeWords(texts::UiLanguage lang) {
  auto cp = [lang](const texts::TextPair& pair) { return texts::utf8ToCp1251(pair.in(lang)); };
  PanelWords w;
  w.physicalTitle = cp(texts::kPhysicalPanelTitle);
  w.logicalTitle = cp(texts::kLogicalPanelTitle);
  w.virtualTitle = cp(texts::kVirtualPanelTitle);
  w.cylinder = cp(texts::kPanelCylinder);
  w.head = cp(texts::kPanelHead);
  w.sector = cp(texts::kPanelSector);
  w.lba = cp(texts::kPanelLba);
  w.sectorSize = cp(texts::kPanelSectorSize);
  w.fileSystem = cp(texts::kPanelFileSystem);
  w.cluster = cp(texts::kPanelCluster);
  w.sectorInCluster = cp(texts::kPanelSectorInCluster);
  w.mftRecord = cp(texts::kPanelMftRecord);
  w.readError = workingSource(texts::WorkingText::ReadErrorWord, lang);
  w.navigationHeading = workingSource(texts::WorkingText::NavigationHeading, lang);
  // The loop length comes from the array in PanelWords, so kPresentationPanel must hold at least
  // eight entries.
  for (std::size_t i = 0; i < w.presentation.size(); ++i) w.presentation[i] = cp(texts::kPresentationPanel[i]);
  return w;
}

// Both word sets are built together on the first call, so a later change of language converts
// nothing. The returned reference stays valid until the program's statics are destroyed. Any
// language other than Russian gets the English set.
const PanelWords& words(texts::UiLanguage lang) {
  static const PanelWords russian = makeWords(texts::UiLanguage::Russian);
  static const PanelWords english = makeWords(texts::UiLanguage::English);
  return lang == texts::UiLanguage::Russian ? russian : english;
}

template <std::size_t W, std::size_t N>
void putGrouped(FixedLines<W, N>& out, std::size_t line, std::size_t col, std::uint64_t value) {
  out.put(line, col, disk::formatGrouped13(value));
}

template <std::size_t W, std::size_t N>
void putNumber(FixedLines<W, N>& out, std::size_t line, std::size_t col, std::size_t width, std::uint64_t value) {
  // The digits go straight into the row through a pointer, so a field that does not fit inside the
  // row has to be dropped here.
  if (line >= N || col + width > W) return;
  putRightAligned(out.rows[line].data() + col, width, value);
}

}  // namespace

void putRightAligned(char* out, std::size_t width, std::uint64_t value) {
  // Twenty digits are enough for the largest 64-bit value, 18446744073709551615. The loop body
  // runs once even for zero, which therefore shows as "0" and not as blanks.
  char digits[20];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && n < sizeof digits);
  if (n > width) {
    std::memset(out, '?', width);
    return;
  }
  std::memset(out, ' ', width - n);
  // The digits were collected from the lowest up, so they are placed from the right: 42 in width 5
  // becomes three spaces, then '4' and '2'.
  for (std::size_t i = 0; i < n; ++i) out[width - 1 - i] = digits[i];
}

void buildPhysicalPanel(const ViewerPosition& p, texts::UiLanguage lang, PhysicalPanel& out) {
  const PanelWords& w = words(lang);
  out.clear();
  out.put(0, 0, w.physicalTitle);
  // The digit replaces a character of the title, so it must follow the title. An invalid disk
  // number shows as '1'.
  out.rows[0][kPhysicalDigitColumn] = static_cast<char>('1' + (disk::validDiskNumber(p.disk) ? p.disk : 0));
  const ViewChs chs = chsOfLba(p.lba);
  out.put(1, 0, w.cylinder);
  // kValueEnd is 22, so a seven-column value fills columns 15 to 21.
  putNumber(out, 1, kValueEnd - 7, 7, chs.cylinder);
  out.put(2, 0, w.head);
  putNumber(out, 2, kValueEnd - 7, 7, chs.head);
  out.put(3, 0, w.sector);
  putNumber(out, 3, kValueEnd - 7, 7, chs.sector);
  out.put(4, 0, w.lba);
  putGrouped(out, 4, kValueEnd - 13, p.lba);
  out.put(5, 0, w.sectorSize);
  putNumber(out, 5, kValueEnd - 7, 7, disk::kSectorSize);
}

void buildLogicalPanel(const std::optional<ViewedVolume>& volume, disk::Lba lba, texts::UiLanguage lang,
                       LogicalPanel& out) {
  const PanelWords& w = words(lang);
  out.clear();
  out.put(0, 0, w.logicalTitle);
  out.put(1, 0, w.fileSystem);
  out.put(2, 0, w.sector);
  out.put(3, 0, w.cluster);
  out.put(4, 0, w.sectorInCluster);
  // The labels are already in place, so leaving here gives a complete panel with blank values.
  if (!volume || !volume->contains(lba)) return;
  // A volume without a letter leaves these two title columns as the title text has them.
  if (volume->letter != 0) {
    out.rows[0][kLogicalLetterColumn] = volume->letter;
    out.rows[0][kLogicalLetterColumn + 1] = ':';
  }
  out.put(1, kValueEnd - 6, fileSystemName(volume->fsKind));
  const std::uint64_t sector = lba - volume->start;
  putGrouped(out, 2, kValueEnd - 13, sector);
  if (auto place = volume->clusterOf(sector)) {
    putGrouped(out, 3, kValueEnd - 13, place->cluster);
    // The last three characters of a 13-column number.
    char text[13];
    putRightAligned(text, sizeof text, place->sectorInCluster);
    out.put(4, kValueEnd - 3, std::string_view(text + 10, 3));
  }
}

void buildVirtualPanel(const ViewedVolume* vd, disk::DiskNumber disk, disk::Lba lba, texts::UiLanguage lang,
                       VirtualPanel& out) {
  const PanelWords& w = words(lang);
  out.clear();
  out.put(0, 0, w.virtualTitle);
  // The third character of the name is the disk digit, with disk 0 shown as '1'. An invalid disk
  // number gives '@' just as a null pointer does.
  out.rows[0][kVirtualNameColumn + 2] = vd != nullptr && disk::validDiskNumber(vd->disk) ? static_cast<char>('1' + vd->disk) : '@';
  out.put(1, 0, w.fileSystem);
  out.put(2, 0, w.sector);
  out.put(3, 0, w.cluster);
  out.put(4, 0, w.sectorInCluster);
  out.put(5, 0, w.mftRecord);
  // The start test also keeps the subtraction below from wrapping. The end of the volume is not
  // tested, so positions past it still show values.
  if (vd == nullptr || vd->disk != disk || lba < vd->start) return;
  out.put(1, kValueEnd - 6, fileSystemName(vd->fsKind));
  const std::uint64_t sector = lba - vd->start;
  putGrouped(out, 2, kValueEnd - 13, sector);
  if (auto place = vd->clusterOf(sector)) {
    putGrouped(out, 3, kValueEnd - 13, place->cluster);
    char text[13];
    putRightAligned(text, sizeof text, place->sectorInCluster);
    out.put(4, kValueEnd - 3, std::string_view(text + 10, 3));
  }
  const disk::Lba mft = vd->mftLba();
  if (vd->fsKind == disk::FsKind::Ntfs && lba >= mft) {
    const std::uint64_t offset = lba - mft;
    char text[17];
    // Records are counted in pairs of sectors straight on from the start of the $MFT: an offset of
    // 7 sectors is record 3, second half, shown as "3+1".
    putRightAligned(text, 15, offset / 2);
    text[15] = '+';
    text[16] = offset % 2 == 0 ? '0' : '1';
    // Shift the number right against its "+n" when it is shorter than its field.
    std::string_view value(text, sizeof text);
    // The '+' guarantees that a character is found. For "3+1" first is 14, so three characters go
    // to columns 19 to 21 and the leading spaces stay off the label.
    const std::size_t first = value.find_first_not_of(' ');
    out.put(5, kValueEnd - (value.size() - first), value.substr(first));
  }
}

void buildPresentationPanel(texts::UiLanguage lang, PresentationPanel& out) {
  const PanelWords& w = words(lang);
  out.clear();
  for (std::size_t i = 0; i < w.presentation.size(); ++i) out.put(i, 0, w.presentation[i]);
}

void buildNavigationPanel(texts::UiLanguage lang, NavigationPanel& out) {
  const PanelWords& w = words(lang);
  out.clear();
  out.put(0, 0, w.navigationHeading);
  for (std::size_t i = 0; i < texts::kNavigationKeys.size(); ++i) out.put(i + 1, 0, texts::kNavigationKeys[i]);
}

void buildReadErrorLine(texts::UiLanguage lang, int systemCode, ReadErrorLine& out) {
  const PanelWords& w = words(lang);
  out.clear();
  out.put(0, 0, w.readError);
  // A negative code shows as 0; cast directly to unsigned it would become a huge number and fill
  // the field with '?'.
  const std::uint64_t code = systemCode < 0 ? 0 : static_cast<std::uint64_t>(systemCode);
  // Five columns from 14 end at column 18, which leaves column 19 as the closing space.
  putRightAligned(out.rows[0].data() + 14, 5, code);
}

}  // namespace vartena::viewer
