/*
 * Finds the backup GPT entry array and turns its entries into a text block. gptCopyPlace works
 * from the disk's last sector and yields only a position and sizes; gptCopyView later formats the
 * entries from a GptCopy that already holds the bytes. An entry counts as used when its type GUID,
 * the first 16 bytes, is not all zero.
 */
#include "viewer/gpt_copy_view.h"

#include "disktexts/gpt_type_names.h"
#include "disk/number_text.h"
#include "texts/cp1251.h"
#include "texts/viewer_texts.h"
#include "viewer/text_line.h"

namespace vartena::viewer {
namespace {

constexpr std::size_t kLineWidth = 83;
constexpr std::size_t kNameColumn = 63;
constexpr std::size_t kNameUnits = 36;  // UTF-16 units of an entry's name at 0x38
constexpr std::size_t kNameShown = 20;
constexpr std::uint32_t kMinEntrySize = 128;
constexpr std::uint32_t kCustomaryEntries = 128;

std::string cp(const texts::TextPair& pair, texts::UiLanguage lang) { return texts::utf8ToCp1251(pair.in(lang)); }

// Reads at most 36 units and stops at the first zero. The cut to 20 comes after the conversion,
// when one byte is one column; 63 + 20 is exactly the line width.
std::string entryName(disk::ByteSpan entry) {
  std::u16string units;
  for (std::size_t i = 0; i < kNameUnits; ++i) {
    const std::uint16_t u = disk::le16(entry, 0x38 + 2 * i);
    if (u == 0) break;
    units.push_back(static_cast<char16_t>(u));
  }
  std::string name = texts::utf8ToCp1251(texts::utf16ToUtf8(units));
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20) c = '.';
  if (name.size() > kNameShown) name.resize(kNameShown);
  return name;
}

bool used(disk::ByteSpan entry) {
  for (std::size_t i = 0; i < 16; ++i)
    if (disk::le8(entry, i) != 0) return true;
  return false;
}

}  // namespace

std::uint32_t GptCopyPlace::sectors() const {
  // Rounds up in 64 bits, so the product cannot overflow: 128 entries of 128 bytes fill 32
  // sectors, 129 need 33. The result fits 32 bits for the sizes gptCopyPlace accepts.
  return static_cast<std::uint32_t>((std::uint64_t{entryCount} * entrySize + disk::kSectorSize - 1) / disk::kSectorSize);
}

std::optional<GptCopyPlace> gptCopyPlace(disk::ByteSpan last, std::uint64_t diskSectors) {
  if (diskSectors < 34) return std::nullopt;
  if (disk::bytesEqual(last, 0, "EFI PART", 8)) {
    GptCopyPlace p{disk::le64(last, 0x48), disk::le32(last, 0x50), disk::le32(last, 0x54)};
    const std::uint64_t bytes = std::uint64_t{p.entryCount} * p.entrySize;
    const bool sized = p.entrySize >= kMinEntrySize && p.entrySize % 8 == 0 && p.entryCount != 0 && bytes <= kGptCopyMaxBytes;
    // The order matters: sized bounds the array before sectors() narrows its result, and the LBA
    // test keeps the subtraction from wrapping.
    if (sized && p.arrayLba < diskSectors && p.sectors() <= diskSectors - p.arrayLba) return p;
  }
  // On a disk of 1000 sectors the array takes 967 to 998, and the header sits in 999.
  return GptCopyPlace{diskSectors - 33, kCustomaryEntries, kMinEntrySize};
}

TextBlock gptCopyView(const GptCopy& copy, texts::UiLanguage lang) {
  TextBlock block;
  TextLine title(kLineWidth);
  const std::string titleText = cp(texts::kGptCopyTitle, lang);
  title.put(0, titleText).put(titleText.size() + 1, disk::formatGrouped13(copy.arrayLba));
  block.head.push_back(title.take());
  TextLine heading(kLineWidth);
  const std::string start = cp(texts::kGptCopyStart, lang), end = cp(texts::kGptCopyEnd, lang);
  heading.put(1, cp(texts::kGptCopyNumber, lang)).put(4, cp(texts::kGptCopyPurpose, lang));
  // Start and end are right-aligned to columns 48 and 62, where the 13-column numbers at 35 and 49
  // end.
  heading.put(48 - start.size(), start).put(62 - end.size(), end).put(kNameColumn, cp(texts::kGptCopyName, lang));
  block.head.push_back(heading.take());

  const std::size_t size = copy.entrySize;
  // The first pass finds the last used entry, so gaps before it keep their numbered lines: with
  // entries 1 and 3 used, three lines appear, the second without LBAs or name.
  std::size_t lastUsed = 0;
  for (std::size_t i = 0; i < copy.entryCount; ++i) {
    // Stops at a zero entry size or at the first entry not wholly in the buffer, which is why the
    // second pass needs no bounds check.
    if (size == 0 || !disk::inBounds(copy.entries, i * size, size)) break;
    if (used(disk::ByteSpan(copy.entries).subspan(i * size, size))) lastUsed = i + 1;
  }
  for (std::size_t i = 0; i < lastUsed; ++i) {
    const disk::ByteSpan e = disk::ByteSpan(copy.entries).subspan(i * size, size);
    TextLine line(kLineWidth);
    line.number(0, 3, i + 1);
    // The purpose is looked up by the first four bytes of the type GUID alone.
    line.put(4, disktexts::gptTypeName(disk::le32(e, 0x00), lang));
    if (used(e)) {
      line.put(35, disk::formatGrouped13(disk::le64(e, 0x20)));
      line.put(49, disk::formatGrouped13(disk::le64(e, 0x28)));
      line.put(kNameColumn, entryName(e));
    }
    block.body.push_back(line.take());
  }
  block.itemCount = block.body.size();
  block.moreText = texts::kGptCopyMore;
  return block;
}

}  // namespace vartena::viewer
