// The panels every sector view shows around its data: the physical-disk, logical-disk and
// virtual-disk panels, the presentation forms, the navigation keys and the read-error line.
// Labels come from the language; values are written into fixed columns, so every line keeps
// its width and a value too large for its column shows '?' characters.
#pragma once

#include <optional>

#include "texts/language.h"
#include "viewer/fixed_lines.h"
#include "viewer/viewed_volume.h"
#include "viewer/viewer_position.h"

namespace vartena::viewer {

inline constexpr std::size_t kPanelWidth = 23;
using PhysicalPanel = FixedLines<kPanelWidth, 6>;
using LogicalPanel = FixedLines<kPanelWidth, 5>;
using VirtualPanel = FixedLines<kPanelWidth, 6>;
using PresentationPanel = FixedLines<kPanelWidth, 8>;
using NavigationPanel = FixedLines<12, 7>;
using ReadErrorLine = FixedLines<20, 1>;

// Columns of the title characters that the screens overlay in blue.
inline constexpr std::size_t kPhysicalDigitColumn = 18;
inline constexpr std::size_t kLogicalLetterColumn = 18;
inline constexpr std::size_t kVirtualNameColumn = 18;  // "VDn", three characters

// Title with the 1-based disk number, cylinder, head and sector ("%7d"), the LBA (13 columns in
// groups of three) and the sector size.
void buildPhysicalPanel(const ViewerPosition& position, texts::UiLanguage lang, PhysicalPanel& out);

// The logical disk that holds the position: its letter, file system, sector, cluster and sector
// in the cluster (blank before a FAT data area). Without a volume every value is blank.
void buildLogicalPanel(const std::optional<ViewedVolume>& volume, disk::Lba lba, texts::UiLanguage lang,
                       LogicalPanel& out);

// The virtual disk: values only when the position lies on its disk at or after its start; "#FMT"
// names the MFT record (and its half, +0 or +1) of an NTFS virtual disk from its $MFT on.
// virtualDisk null: the title shows '@' and every value is blank.
void buildVirtualPanel(const ViewedVolume* virtualDisk, disk::DiskNumber disk, disk::Lba lba, texts::UiLanguage lang,
                       VirtualPanel& out);

void buildPresentationPanel(texts::UiLanguage lang, PresentationPanel& out);
void buildNavigationPanel(texts::UiLanguage lang, NavigationPanel& out);
// "Error reading", a space, the system error code in five columns, a space.
void buildReadErrorLine(texts::UiLanguage lang, int systemCode, ReadErrorLine& out);

// Right-aligned decimal digits of value in exactly width characters, or width '?' characters
// when it needs more; used by every fixed numeric column of the viewer.
void putRightAligned(char* out, std::size_t width, std::uint64_t value);

}  // namespace vartena::viewer
