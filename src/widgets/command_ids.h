// Command identifiers of the main window: menu items, accelerator keys and the internal
// commands that workers and dialogs post back.
#pragma once

#include <array>

namespace vartena::widgets::cmd {

// Internal commands.
inline constexpr int kCleanSecondStage = 17;
// Each number must stay unique in this header: CommandTable keeps one handler per number, so
// adding a second command under a number already in use replaces the first handler without any
// error.
inline constexpr int kDiagnosticsEnded = 39;
inline constexpr int kOpenNtfsTree = 801;
inline constexpr int kOpenFatTree = 802;
inline constexpr int kVirtualMftRecord = 830;
inline constexpr int kVirtualCluster = 831;
inline constexpr int kVirtualSector = 832;
// One above kTreeOfLogicalDisk (2206), yet an internal command and absent from kRecoveryCommands.
inline constexpr int kVirtualDiskTree = 2207;
inline constexpr int kPhotoViewer = 5103;

// Disks.
inline constexpr int kDiskTable = 2001;
inline constexpr int kHideDisk = 2002;
inline constexpr int kRestoreDisk = 2003;
inline constexpr int kRestart = 2004;
inline constexpr int kPowerOff = 2005;

// Recovery.
inline constexpr int kTreeOfLogicalDisk = 2206;
// kRecoveryCommands repeats this value as a plain literal, so a new number here has to be entered
// there as well; the same holds for the other seven commands of that list.
inline constexpr int kUnformat = 2105;
inline constexpr int kVirtualFromBoot = 2101;
inline constexpr int kVirtualFromMft = 2102;
inline constexpr int kVirtualFromRecord = 2103;
inline constexpr int kVirtualFromChains = 2107;
inline constexpr int kLoadResult = 2108;
inline constexpr int kPhotos = 2104;
// Lies between 2105 and 2107 but is not in kRecoveryCommands, so a range test over 2101 to 2108
// cannot stand in for that list.
inline constexpr int kSectorsToFile = 2106;
inline constexpr int kDiagnostics = 2200;

// The eight recovery commands that every tree reconstruction greys for the rest of the run.
inline constexpr std::array<int, 8> kRecoveryCommands = {2206, 2101, 2102, 2103, 2107, 2104, 2105, 2108};

// Sector views and navigation.
inline constexpr int kPhysicalSector = 2201;
inline constexpr int kLogicalSector = 2202;
inline constexpr int kLogicalCluster = 2203;
inline constexpr int kMftRecord = 2204;
inline constexpr int kPartitionSector = 2205;
inline constexpr int kPartitionCluster = 2226;
inline constexpr int kGptCopy = 2227;
inline constexpr int kDiskStart = 2901;
inline constexpr int kDiskEnd = 2904;
// Back is the lower number in the sector and group pairs, while in the block pair forward is lower
// (2902 against 2903); a direction cannot be worked out from the order of the numbers.
inline constexpr int kSectorBack = 2706;
inline constexpr int kSectorForward = 2707;
inline constexpr int kGroupBack = 2708;
inline constexpr int kGroupForward = 2709;
inline constexpr int kBlockForward = 2902;
inline constexpr int kBlockBack = 2903;
inline constexpr int kViewHex = 2911;
inline constexpr int kViewFileRecord = 2912;
inline constexpr int kViewFatDirectory = 2913;
inline constexpr int kViewFatTable = 2914;
inline constexpr int kViewFatBoot = 2915;
inline constexpr int kViewPartitionTable = 2916;
inline constexpr int kViewNtfsBoot = 2917;
inline constexpr int kCharsCp866 = 2931;
inline constexpr int kCharsCp1251 = 2932;

// Service, search.
inline constexpr int kAllowWriting = 2301;
inline constexpr int kRemoveWriting = 2302;
inline constexpr int kClone = 2300;
inline constexpr int kZeroDisk = 2401;
inline constexpr int kCleanLogicalDisk = 2402;
inline constexpr int kSearchMask = 2801;
inline constexpr int kSearchContextFile = 2802;
inline constexpr int kSearchContextKeyboard = 2803;

// Help pages and languages.
inline constexpr int kHelpDescription = 2503;
inline constexpr int kHelpFreeAnalysis = 2603;
inline constexpr int kHelpRemoteSession = 2606;
inline constexpr int kHelpTechnology = 2607;
// Shares the 27xx range with the sector and group steps (2706 to 2709), so the hundreds do not
// identify a menu.
inline constexpr int kEnglish = 2701;
inline constexpr int kRussian = 2702;

}  // namespace vartena::widgets::cmd
