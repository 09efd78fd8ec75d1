// Small disk images built byte by byte for the partition tests: MBR and EBR entries, GPT
// entries and the three boot sectors, at whatever LBA a case needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/le_bytes.h"
#include "sample/gpt_builder.h"

namespace vartena::partitions_test {

// Writes go straight into one byte vector and the builders return the image, so chained calls
// apply from left to right and a later one overwrites earlier bytes at the same place. Bytes that
// no call touches stay zero, including boot sector fields the builders leave out.
class DiskImage {
 public:
  explicit DiskImage(std::uint64_t sectors) : m_bytes(sectors * 512, 0) {}

  disk::MutableByteSpan sector(std::uint64_t lba) { return disk::MutableByteSpan(m_bytes).subspan(lba * 512, 512); }

  DiskImage& signature(std::uint64_t lba) {
    disk::put16(sector(lba), 510, 0xAA55);
    return *this;
  }
  // Table entry k of the MBR or EBR at lba (with the table's signature).
  DiskImage& entry(std::uint64_t lba, int k, std::uint8_t type, std::uint32_t start, std::uint32_t count = 1000) {
    auto s = sector(lba);
    // The table starts at byte 446 with 16 bytes per entry: k = 3 gives 446 + 48 = 494 and ends at
    // 510, exactly where the signature begins, so k must stay within 0 to 3.
    const std::size_t base = 0x1BE + 16 * static_cast<std::size_t>(k);
    disk::put8(s, base + 4, type);
    // Stored as given: an MBR counts it from the start of the disk, an EBR from itself for a
    // logical partition and from the extended partition for the link to the next EBR.
    disk::put32(s, base + 8, start);
    disk::put32(s, base + 12, count);
    return signature(lba);
  }
  DiskImage& ntfs(std::uint64_t lba, std::uint64_t total, std::uint64_t mft = 4, std::uint64_t mirr = 8,
                  std::uint8_t spc = 8) {
    auto s = sector(lba);
    disk::putBytes(s, 3, "NTFS    ", 8);
    disk::put16(s, 0x0B, 512);
    disk::put8(s, 0x0D, spc);
    disk::put64(s, 0x28, total);
    disk::put64(s, 0x30, mft);
    disk::put64(s, 0x38, mirr);
    disk::put32(s, 0x48, static_cast<std::uint32_t>(lba * 7 + 1));  // volume serial: sectors differ
    return signature(lba);
  }
  DiskImage& fat32(std::uint64_t lba, std::uint32_t total, std::uint32_t fatSize = 100, std::uint32_t root = 2,
                   std::uint16_t reserved = 32, std::uint8_t spc = 8) {
    auto s = sector(lba);
    disk::putBytes(s, 3, "MSWIN4.1", 8);
    disk::put8(s, 0x0D, spc);
    disk::put16(s, 0x0E, reserved);
    disk::put32(s, 0x20, total);
    disk::put32(s, 0x24, fatSize);
    disk::put32(s, 0x2C, root);
    disk::put32(s, 0x43, static_cast<std::uint32_t>(lba * 5 + 3));
    disk::putBytes(s, 0x52, "FAT32   ", 8);
    return signature(lba);
  }
  DiskImage& fat16(std::uint64_t lba, std::uint16_t total16, std::uint32_t total32, std::uint16_t fatSize = 20,
                   std::uint16_t rootEntries = 512, std::uint16_t reserved = 4, std::uint8_t spc = 4,
                   const char* label = "FAT16   ") {
    auto s = sector(lba);
    disk::putBytes(s, 3, "MSDOS5.0", 8);
    disk::put8(s, 0x0D, spc);
    disk::put16(s, 0x0E, reserved);
    disk::put16(s, 0x11, rootEntries);
    // A FAT reader takes the 16-bit total when it is not zero and the 32-bit one otherwise, so a
    // volume above 65,535 sectors needs total16 = 0.
    disk::put16(s, 0x13, total16);
    disk::put16(s, 0x16, fatSize);
    disk::put32(s, 0x20, total32);
    disk::put32(s, 0x27, static_cast<std::uint32_t>(lba * 3 + 5));
    disk::putBytes(s, 0x36, label, 8);
    return signature(lba);
  }
  // GPT entry index of the table that starts at sector 2 of the table at tableLba.
  DiskImage& gptEntry(int index, const sample::Guid& type, std::uint64_t first, std::uint64_t last,
                      const std::string& name, std::uint64_t tableLba = 0) {
    // Four 128-byte entries fit in a sector: with tableLba 0, index 5 starts at 1,024 + 640 = byte
    // 1,664, inside sector 3.
    auto s = disk::MutableByteSpan(m_bytes).subspan((tableLba + 2) * 512 + 128 * static_cast<std::size_t>(index), 128);
    disk::putBytes(s, 0, type.data(), type.size());
    disk::put64(s, 0x20, first);
    disk::put64(s, 0x28, last);
    // The field holds 36 UTF-16 units, the 72 bytes left in the entry, and longer names are cut.
    // Widening byte by byte suits ASCII names only.
    for (std::size_t i = 0; i < name.size() && i < 36; ++i) disk::put16(s, 0x38 + 2 * i, static_cast<std::uint8_t>(name[i]));
    return *this;
  }
  DiskImage& text(std::uint64_t lba, std::size_t offset, const std::string& t) {
    disk::putBytes(sector(lba), offset, t.data(), t.size());
    return *this;
  }

  std::vector<std::uint8_t> bytes() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace vartena::partitions_test
