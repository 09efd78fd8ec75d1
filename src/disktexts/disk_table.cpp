/*
 * Renders the three-line block of one disk and the numbers shown in it. diskTableLines writes the
 * left part straight into the lines, builds the slot columns in three separate buffers and copies
 * these over at the end. The two number formatters bound their width and give question marks for a
 * value that is too wide.
 */
#include "disktexts/disk_table.h"

#include "disktexts/columns.h"
#include "texts/cp1251.h"

namespace vartena::disktexts {
namespace {

using disk::ByteSpan;
using disk::FsKind;
using disk::LogicalDisk;

// A FAT boot sector holds its total in a 16-bit field at 0x13, or, when that is 0, in the 32-bit
// field at 0x20.
std::uint64_t fatTotal(const LogicalDisk& slot) {
  const ByteSpan b(slot.bootSector);
  const std::uint16_t small = disk::le16(b, 0x13);
  return small != 0 ? small : disk::le32(b, 0x20);
}

const char* fsName(FsKind kind) {
  switch (kind) {
    case FsKind::Ntfs: return "NTFS  ";
    case FsKind::Fat32: return "FAT-32";
    case FsKind::Fat16: return "FAT-16";
    default: return "??????";
  }
}

}  // namespace

std::string formatPartitionCapacity(std::uint64_t totalSectors, bool fat16Units) {
  const std::uint64_t unit = fat16Units ? 1'000'000 : 10'000'000;
  const std::size_t decimals = fat16Units ? 3 : 2;
  // totalSectors × 512 / unit without overflow: 512 / unit is 1 / 1953.125 or 1 / 19531.25.
  const std::uint64_t value = totalSectors / unit * 512 + totalSectors % unit * 512 / unit;
  std::string digits = std::to_string(value);
  // Leading zeros keep one digit before the comma: the value 5 with two decimals becomes "005" and
  // then "0,05".
  if (digits.size() < decimals + 1) digits.insert(0, decimals + 1 - digits.size(), '0');
  // Seven digits and the comma fill the eight characters, so the padding length below cannot go
  // negative.
  if (digits.size() > 7) return fat16Units ? "????,???" : "?????,??";
  digits.insert(digits.size() - decimals, 1, ',');
  return std::string(8 - digits.size(), ' ') + digits;
}

std::string formatStartLba(disk::Lba lba) {
  const std::string digits = std::to_string(lba);
  if (digits.size() > 13) return "? ??? ??? ???";
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever the number of digits left is a multiple of three: 1234567 gives "1
    // 234 567". Ten digits take three spaces and just fit in 13; eleven would need 14 and fall
    // back to plain digits.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped.size() <= 13 ? grouped : digits;
}

DiskTableLines diskTableHeading(texts::UiLanguage lang) {
  DiskTableLines lines;
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i] = fixedWidth(texts::utf8ToCp1251(texts::kDiskTableHeading[i].in(lang)), kDiskTableWidth);
  return lines;
}

std::string connectionText(const disk::DiskRecord& record, texts::UiLanguage lang) {
  if (record.connectionIndex != disk::kConnectionDiskImage) return fixedWidth(record.connectionText, 44);
  return fixedWidth("    " + texts::utf8ToCp1251(texts::kDiskImageConnection.in(lang)), 44);
}

DiskTableLines diskTableLines(const disk::DiskPartitions& partitions, disk::DiskNumber n, texts::UiLanguage lang) {
  DiskTableLines lines;
  lines.fill(std::string(kDiskTableWidth, ' '));
  if (!partitions.record.present) return lines;
  std::string& fsLine = lines[0];
  std::string& letterLine = lines[1];
  std::string& startLine = lines[2];

  // Must be written first: its 44 characters reach column 44, and the hidden state at 37 and the
  // scheme at 42 then overwrite its tail.
  placeAt(fsLine, 1, connectionText(partitions.record, lang));
  placeAt(fsLine, 37, fixedWidth(partitions.hiddenState, 4));
  placeAt(fsLine, 42, fixedWidth(partitions.scheme, 4));
  // Disks are shown counted from 1, so n = 0 gives '1'.
  placeAt(letterLine, 3, std::string(1, static_cast<char>('1' + n)));
  placeAt(letterLine, 5, fixedWidth(partitions.record.capacityText, 8));
  placeAt(letterLine, 15, fixedWidth(partitions.record.serial, 20));
  placeAt(startLine, 5, fixedWidth(partitions.record.model, 40));

  // The slot columns end at column 122; the last column of the line stays blank.
  std::string right0(kDiskTableWidth - 1, ' ');
  std::string right1 = right0;
  std::string right2 = right0;
  for (int s = 0; s < partitions.slotCount; ++s) {
    const LogicalDisk& slot = partitions.slots[static_cast<std::size_t>(s)];
    const std::size_t col = kSlotColumnsStart + kSlotColumnWidth * static_cast<std::size_t>(s);
    placeAt(right0, col + 5, fsName(slot.fsKind));
    if (slot.driveLetter != 0) {
      placeAt(right1, col, std::string{slot.driveLetter, ':'});
    } else {
      // A slot without a letter shows its own number instead, counted from 1 and without a colon.
      placeAt(right1, col, std::string(1, static_cast<char>('1' + s)));
    }
    std::string capacity = "????????";
    if (slot.fsKind == FsKind::Ntfs) {
      capacity = formatPartitionCapacity(slot.sizeSectors, false);
    } else if (slot.fsKind == FsKind::Fat32 || slot.fsKind == FsKind::Fat16) {
      // A FAT total comes from the boot sector, not from the slot's size. The finer unit is used
      // only for a FAT-16 slot that has no letter.
      capacity = formatPartitionCapacity(fatTotal(slot), slot.fsKind == FsKind::Fat16 && slot.driveLetter == 0);
    }
    placeAt(right1, col + 3, capacity);
    // Ends in the same column as the capacity above it, which fills col + 3 to col + 10.
    placeEndingAt(right2, col + 10, formatStartLba(slot.wholeDisk ? 0 : slot.startLba));
  }
  // A 13-character start LBA ending at col + 10 begins at col - 2, so the first slot's text can
  // start at column 45. Only the start line is copied from there; on the first line column 45
  // still belongs to the scheme. The model ends at column 44 and is not overwritten.
  for (std::size_t c = kSlotColumnsStart - 2; c < right0.size(); ++c) {
    if (c >= kSlotColumnsStart) fsLine[c] = right0[c];
    if (c >= kSlotColumnsStart) letterLine[c] = right1[c];
    startLine[c] = right2[c];
  }
  return lines;
}

}  // namespace vartena::disktexts
