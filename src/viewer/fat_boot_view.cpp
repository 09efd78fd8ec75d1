/*
 * Describes a FAT boot sector as a list of rows and passes it with the sector to bootTable, which
 * makes the lines.
 */
#include "viewer/fat_boot_view.h"

#include <array>

#include "texts/viewer_texts.h"
#include "viewer/boot_table.h"

namespace vartena::viewer {
namespace {

using V = BootValue;
namespace t = texts;

// A row holds the label, the offset in the sector, the length in bytes and the way the value is
// shown. The two formats use some bytes differently, so rows overlap: the FAT-32 size takes 0x24
// to 0x27, and the FAT-16 serial starts at 0x27.
const auto kRows = std::to_array<BootRow>({
    {t::kBootJump, 0x00, 3, V::Number},
    {t::kBootIdentifier, 0x03, 8, V::Text},
    {t::kBootSectorSize, 0x0B, 2, V::Number},
    {t::kBootSectorsPerCluster, 0x0D, 1, V::Number},
    {t::kBootReservedSectors, 0x0E, 2, V::Number},
    {t::kBootFatCount, 0x10, 1, V::Number},
    {t::kBootRootEntries, 0x11, 2, V::Number},
    {t::kBootSmallSectors, 0x13, 2, V::Number},
    {t::kBootMedia, 0x15, 1, V::Number},
    {t::kBootFat16Size, 0x16, 2, V::Number},
    {t::kBootSectorsPerTrack, 0x18, 2, V::Number},
    {t::kBootHeads, 0x1A, 2, V::Number},
    {t::kBootHiddenSectors, 0x1C, 4, V::Number},
    {t::kBootDiskSectors, 0x20, 4, V::Number},
    {t::kBootFat32Size, 0x24, 4, V::Number},
    {t::kBootRootCluster, 0x2C, 4, V::Number},
    {t::kBootInfoSector, 0x30, 2, V::Number},
    {t::kBootBackupBoot, 0x32, 2, V::Number},
    {t::kBootFatId, 0x36, 8, V::Text},
    {t::kBootFat32Id, 0x52, 8, V::Text},
    {{"", ""}, 0, 0, V::Blank},
    {t::kBootSerialFat32, 0x43, 4, V::Serial},
    {t::kBootSerialFat16, 0x27, 4, V::Serial},
});

}  // namespace

std::vector<std::string> fatBootView(disk::ByteSpan sector, texts::UiLanguage lang) {
  return bootTable(sector, kRows, lang);
}

}  // namespace vartena::viewer
