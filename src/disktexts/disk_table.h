// The disk table: a three-line heading and, per physical disk, three lines of 124 columns
// (connection, scheme and file systems; number, capacity, serial and letters; model and start
// LBAs). Texts are cp1251, space-padded to their exact widths.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "disk/disk_types.h"
#include "disk/partition_scan.h"
#include "texts/disk_texts.h"
#include "texts/language.h"

namespace vartena::disktexts {

constexpr std::size_t kDiskTableWidth = texts::kDiskTableWidth;
constexpr std::size_t kSlotColumnsStart = 47;  // where the right-hand slot columns begin
constexpr std::size_t kSlotColumnWidth = 13;

using DiskTableLines = std::array<std::string, 3>;

// The three heading lines in the language (the shared heading texts), each 124 columns.
DiskTableLines diskTableHeading(texts::UiLanguage lang);

// The block of disk n, from its record, its slots and their letters (discovery has given them);
// all spaces for an absent disk. lang gives the connection text of a disk image.
DiskTableLines diskTableLines(const disk::DiskPartitions& partitions, disk::DiskNumber n, texts::UiLanguage lang);

// The 44-character connection text of a disk in the language: the record's own, but for a disk
// image, whose text has a Russian counterpart.
std::string connectionText(const disk::DiskRecord& record, texts::UiLanguage lang);

// The 8-character capacity of a partition of totalSectors sectors: in units of 10,000,000 bytes
// with the comma before the last two digits ("  500,10"), or, with fat16Units, in units of
// 1,000,000 bytes with the comma before the last three. At least one digit stands before the
// comma; a value too wide for eight characters is shown as "?????,??" (or "????,???").
std::string formatPartitionCapacity(std::uint64_t totalSectors, bool fat16Units);

// A start LBA as the start line shows it: grouped in threes with spaces while that takes at
// most 13 characters (LBAs below 10^10), otherwise the plain digits; "? ??? ??? ???" beyond 13 digits.
std::string formatStartLba(disk::Lba lba);

}  // namespace vartena::disktexts
