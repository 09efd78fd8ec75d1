/*
 * Lays a GUID partition table into a disk image held in memory. writeGpt checks the layout against
 * the image size before it changes a byte, then fills the protective MBR, the entry array, the
 * primary header and, if asked, the copies at the end. The array is built before the headers
 * because a header stores the CRC-32 of the array.
 */
#include "sample/gpt_builder.h"

#include <algorithm>

#include "sample/crc32.h"
#include "sample/mbr_builder.h"
#include "sample/utf.h"

namespace vartena::sample {
namespace {

constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kHeaderSize = 92;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Relies on the caller having zeroed the array, so a name shorter than 36 units ends in zeros. A
// name of 36 units fills the field up to byte 128 without a terminator, and longer ones are cut
// there.
void putEntry(disk::MutableByteSpan array, std::size_t off, const GptEntry& e) {
  disk::putBytes(array, off, e.typeGuid.data(), 16);
  disk::putBytes(array, off + 16, e.uniqueGuid.data(), 16);
  disk::put64(array, off + 0x20, e.firstLba);
  disk::put64(array, off + 0x28, e.lastLba);
  disk::put64(array, off + 0x30, e.attributes);
  const std::u16string name = utf8ToUtf16(e.name);
  for (std::size_t i = 0; i < name.size() && i < 36; ++i) disk::put16(array, off + 0x38 + 2 * i, name[i]);
}

void putHeader(disk::MutableByteSpan sector, std::uint64_t myLba, std::uint64_t altLba, std::uint64_t firstUsable,
               std::uint64_t lastUsable, const Guid& diskGuid, std::uint64_t entriesLba, std::uint32_t count,
               std::uint32_t arrayCrc) {
  std::fill(sector.begin(), sector.end(), 0);
  disk::putBytes(sector, 0, "EFI PART", 8);
  disk::put32(sector, 8, 0x00010000);
  disk::put32(sector, 12, kHeaderSize);
  disk::put64(sector, 24, myLba);
  disk::put64(sector, 32, altLba);
  disk::put64(sector, 40, firstUsable);
  disk::put64(sector, 48, lastUsable);
  disk::putBytes(sector, 56, diskGuid.data(), 16);
  disk::put64(sector, 72, entriesLba);
  disk::put32(sector, 80, count);
  disk::put32(sector, 84, kEntrySize);
  disk::put32(sector, 88, arrayCrc);
  // The checksum goes in last: it covers the 92 header bytes with its own field still zero from
  // the fill, so any field set after this would break it.
  disk::put32(sector, 16, crc32(disk::ByteSpan(sector).first(kHeaderSize)));
}

}  // namespace

Guid guidFromText(std::string_view text) {
  Guid g{};
  std::array<std::uint8_t, 16> raw{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Dashes are skipped between digit pairs wherever they stand; one inside a pair fails hexValue
    // and gives all zeros.
    if (text[i] == '-') continue;
    if (i + 1 >= text.size() || n >= 16) return Guid{};
    const int hi = hexValue(text[i]);
    const int lo = hexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return Guid{};
    raw[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
    ++i;
  }
  if (n != 16) return Guid{};
  // The text EBD0A0A2-B9E5-4433 becomes A2 A0 D0 EB, E5 B9, 33 44; the last eight bytes keep their
  // order.
  const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int i = 0; i < 16; ++i) g[static_cast<std::size_t>(i)] = raw[static_cast<std::size_t>(order[i])];
  return g;
}

disk::Outcome writeGpt(ImageBytes& diskImage, const GptLayout& layout) {
  const std::uint64_t sectors = diskImage.size() / kSectorSize;
  const std::uint64_t arraySectors = (std::uint64_t{layout.entryCount} * kEntrySize + kSectorSize - 1) / kSectorSize;
  // With 128 entries an array takes 32 sectors, so the least size is 68: the MBR, two headers, two
  // arrays and one usable sector. The unsigned subtraction for lastUsable depends on this test.
  if (layout.entries.size() > layout.entryCount || sectors < 2 * arraySectors + 4) {
    return disk::makeError(disk::Status::OutOfRange, "the GPT does not fit on the disk image");
  }
  const std::uint64_t firstUsable = 2 + arraySectors;
  const std::uint64_t lastUsable = sectors - 2 - arraySectors;
  for (const GptEntry& e : layout.entries) {
    if (e.firstLba < firstUsable || e.lastLba > lastUsable || e.lastLba < e.firstLba) {
      return disk::makeError(disk::Status::OutOfRange, "a GPT entry lies outside the usable sectors");
    }
  }
  disk::MutableByteSpan image(diskImage);
  disk::MutableByteSpan mbr = image.first(kSectorSize);
  std::fill(mbr.begin() + 0x1BE, mbr.end(), 0);
  // The size field has 32 bits, so larger disks are capped at 0xFFFFFFFF instead of wrapping.
  const std::uint64_t protectiveSize = std::min<std::uint64_t>(sectors - 1, 0xFFFFFFFFu);
  putPartitionEntry(mbr, 0x1BE, {kTypeGptProtective, 1, static_cast<std::uint32_t>(protectiveSize), false});
  disk::put16(mbr, 510, 0xAA55);

  const std::size_t arrayBytes = static_cast<std::size_t>(arraySectors * kSectorSize);
  disk::MutableByteSpan array = image.subspan(2 * kSectorSize, arrayBytes);
  std::fill(array.begin(), array.end(), 0);
  for (std::size_t i = 0; i < layout.entries.size(); ++i) putEntry(array, i * kEntrySize, layout.entries[i]);
  // The sum stops after entryCount entries and leaves out the padding of the last sector: 5
  // entries give 640 bytes, not 1024.
  const std::uint32_t arrayCrc =
      crc32(disk::ByteSpan(array).first(std::size_t{layout.entryCount} * kEntrySize));
  putHeader(image.subspan(kSectorSize, kSectorSize), 1, sectors - 1, firstUsable, lastUsable, layout.diskGuid, 2,
            layout.entryCount, arrayCrc);
  if (layout.writeBackup) {
    // On 68 sectors with 32 for the array, the backup array starts at LBA 35 and its header is at
    // 67. The array bytes and their CRC are the same as in the primary; the header differs in its
    // own, alternate and array LBAs.
    const std::uint64_t backupArray = sectors - 1 - arraySectors;
    std::copy(array.begin(), array.end(), image.begin() + static_cast<std::ptrdiff_t>(backupArray * kSectorSize));
    putHeader(image.subspan(static_cast<std::size_t>((sectors - 1) * kSectorSize), kSectorSize), sectors - 1, 1,
              firstUsable, lastUsable, layout.diskGuid, backupArray, layout.entryCount, arrayCrc);
  }
  return {};
}

}  // namespace vartena::sample
