// The navigation commands of the viewer as one pure function of the position. In the sector
// scopes they move the LBA inside [rangeStart, rangeEnd); in the MFT record scope they move the
// record number inside [0, maxRecord] and place the LBA on that record.
#pragma once

#include <optional>

#include "viewer/viewer_position.h"

namespace vartena::viewer {

enum class NavCommand {
  Home,           // 2901
  End,            // 2904
  SectorForward,  // 2707, the Down key
  SectorBack,     // 2706, the Up key
  GroupForward,   // 2709, the Right key
  GroupBack,      // 2708, the Left key
  BlockForward,   // 2902, Page Down
  BlockBack,      // 2903, Page Up
};

// The navigation command of a command identifier, nullopt for any other identifier.
std::optional<NavCommand> navCommandOf(int commandId);

inline constexpr std::uint64_t kBlockSectors = 128;
inline constexpr std::uint64_t kGroupSectors = 2;
inline constexpr std::uint64_t kBlockRecords = 64;

// The position after the command. Moves never leave the range: forward moves stop at the last
// sector (rangeEnd - 1) or at maxRecord, backward ones at rangeStart or record 0; an empty range
// leaves a sector scope where it is. In the virtual MFT record scope the keys move sectors,
// except End, which goes to record maxRecord.
ViewerPosition navigate(const ViewerPosition& position, NavCommand command);

// The position on a record (clamped to maxRecord): the record's LBA from the run map. A map that
// does not hold the record leaves the LBA where it was.
ViewerPosition onRecord(const ViewerPosition& position, std::uint64_t record);

// The LBA clamped into the position's range (unchanged when the range is empty).
disk::Lba clampToRange(const ViewerPosition& position, disk::Lba lba);

}  // namespace vartena::viewer
