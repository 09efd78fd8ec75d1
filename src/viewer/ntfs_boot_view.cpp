/*
 * Describes the fields of an NTFS boot sector as a constant table and hands it to bootTable, which
 * returns the text lines. Each row holds a label, a byte offset, a length in bytes and the form in
 * which the value is shown.
 */
#include "viewer/ntfs_boot_view.h"

#include <array>

#include "texts/viewer_texts.h"
#include "viewer/boot_table.h"

namespace vartena::viewer {
namespace {

using V = BootValue;
namespace t = texts;

// The rows follow the sector's layout without gaps: each offset is the previous one plus its
// length, as 0x0B + 2 = 0x0D, up to the end of the serial number at 0x50.
const auto kRows = std::to_array<BootRow>({
    {t::kBootJump, 0x00, 3, V::Number},
    {t::kBootIdentifier, 0x03, 8, V::Text},
    {t::kBootSectorSize, 0x0B, 2, V::Number},
    {t::kBootSectorsPerCluster, 0x0D, 1, V::Number},
    {t::kBootReservedSectors, 0x0E, 2, V::Number},
    {t::kBootAlwaysZero, 0x10, 3, V::Number},
    {t::kBootNotUsed, 0x13, 2, V::Number},
    {t::kBootMedia, 0x15, 1, V::Number},
    {t::kBootNotUsed, 0x16, 2, V::Number},
    {t::kBootSectorsPerTrack, 0x18, 2, V::Number},
    {t::kBootHeads, 0x1A, 2, V::Number},
    {t::kBootHiddenSectors, 0x1C, 4, V::Number},
    {t::kBootNotUsed, 0x20, 4, V::Number},
    {t::kBootConfiguration, 0x24, 4, V::Number},
    {t::kBootTotalSectors, 0x28, 8, V::Number11},
    {t::kBootMftCluster, 0x30, 8, V::Number11},
    {t::kBootMftMirrCluster, 0x38, 8, V::Number11},
    {t::kBootFileRecordSize, 0x40, 4, V::RecordSize},
    {t::kBootIndexBlockSize, 0x44, 4, V::RecordSize},
    {t::kBootVolumeSerial, 0x48, 8, V::Serial},
});

}  // namespace

std::vector<std::string> ntfsBootView(disk::ByteSpan sector, texts::UiLanguage lang) {
  return bootTable(sector, kRows, lang);
}

}  // namespace vartena::viewer
