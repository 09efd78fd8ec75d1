// The viewer's reading step: every position the viewer shows is read here, through the
// read-error handling (a failed transfer is retried and taken sector by sector, a disk that
// cannot be opened is waited for and asked about through JobQuestions), and the start-address
// dialogs' choices become positions here, so that the GUI and the CLI move the same way.
// The viewer works on the main thread: each command reads what it shows, then the screens
// decode what was read.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "disk/disk_channel.h"
#include "disk/partition_scan.h"
#include "disk/read_recovery.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "viewer/mft_run_map.h"
#include "viewer/navigation.h"
#include "viewer/viewer_state.h"

namespace vartena::viewer {

struct ViewerContext {
  disk::DiskProvider& disks;
  const disk::PartitionTables& partitions;
  operations::JobQuestions& questions;
  disk::ErrorLog* errorLog = nullptr;  // where unreadable sectors are logged; null: nowhere
  std::function<void(int milliseconds)> sleep;  // the pauses of the recovery; empty: real pauses
};

// One open disk for the length of one command (the GUI) or one scripted run (the CLI); closed
// when the reader goes.
class SectorReader {
 public:
  explicit SectorReader(ViewerContext& context);
  SectorReader(const SectorReader&) = delete;
  SectorReader& operator=(const SectorReader&) = delete;

  struct Outcome {
    bool opened = false;  // false: the disk could not be opened and the questions gave up
    bool failed = false;  // some sector could not be read (it is zeros)
    int systemCode = 0;
    std::uint64_t diskSectors = 0;
  };
  // Reads count sectors at lba into buffer (zero-filled first). Only sectors inside the disk are
  // read: those past its last sector stay zero without an error, so the last sector of a disk
  // with an odd sector count reads cleanly.
  Outcome read(disk::DiskNumber disk, disk::Lba lba, std::uint32_t count, disk::MutableByteSpan buffer);
  // The disk's size in sectors (a trailing partial sector counts), nullopt when it cannot be opened.
  std::optional<std::uint64_t> diskSectors(disk::DiskNumber disk);
  ViewerContext& context() { return m_context; }

  // A scripted run over consecutive positions streams the disk: each transfer then reads this
  // many sectors ahead, and the positions inside them are served from memory. A transfer that
  // fails is not kept; its positions are read one by one through the read recovery. 0: off.
  void setReadAhead(std::uint32_t sectors);

 private:
  bool ensureOpen(disk::DiskNumber disk, disk::Lba lba, int& systemCode);
  bool fromReadAhead(disk::Lba lba, std::uint32_t count, disk::MutableByteSpan buffer);
  void pause(int milliseconds);

  ViewerContext& m_context;
  disk::DiskChannel m_channel;
  std::uint64_t m_sectors = 0;
  std::uint32_t m_readAhead = 0;
  std::vector<std::uint8_t> m_ahead;  // sectors from m_aheadLba on, m_aheadSectors of them
  disk::Lba m_aheadLba = 0;
  std::uint64_t m_aheadSectors = 0;
  disk::Lba m_aheadFailedStart = 0;  // the last transfer ahead that failed: [start, end)
  disk::Lba m_aheadFailedEnd = 0;
};

enum class ViewStatus {
  Shown,
  DiskNotOpened,            // the disk cannot be opened and the user gave up
  NotNtfs,                  // the letter names no NTFS logical disk
  BadMft,                   // record 0 is not a "$MFT" with data, or its runs give no record
  NoDisconnectedPartition,  // the disk has no partition disconnected from the system
  NoGptCopy,                // the disk is too small for a GPT copy
};

std::span<const operations::StatusText<ViewStatus>> viewStatusTexts();
inline operations::JobMessage viewMessage(ViewStatus status, texts::UiLanguage lang) {
  return operations::messageFor(viewStatusTexts(), status, lang);
}

// Reads the two sectors at the position into the view buffer (and forgets the extras).
ViewStatus showPosition(ViewerState& state, SectorReader& reader);
// Places the position on its record (clamped to maxRecord) and shows it.
ViewStatus showMftRecord(ViewerState& state, SectorReader& reader);
// A navigation command: the new position, shown.
ViewStatus navigateAndShow(ViewerState& state, SectorReader& reader, NavCommand command);
// Reads what the view mode needs beyond the view buffer: the GPT entries after a protective MBR
// ('P'), the extension records of a FILE record and the volume it belongs to ('M').
void loadExtras(ViewerState& state, SectorReader& reader, char viewMode);

// VPSECTOR: the disk's sector lba (at most its last sector), range the whole disk.
ViewStatus viewPhysical(ViewerState& state, SectorReader& reader, disk::DiskNumber disk, disk::Lba lba);
// L_SC, R_SC and the virtual sector and cluster scopes: sector or cluster n of a volume, the range
// its sectors. A volume of unknown size (0 sectors) reaches to the disk's end.
ViewStatus viewVolume(ViewerState& state, SectorReader& reader, const ViewedVolume& volume, NavScope scope,
                      std::uint64_t n);
// VNMFT and VNMFTV: the records of the volume's MFT from its record 0. On a refusal the position
// stays as it was.
ViewStatus viewMftRecords(ViewerState& state, SectorReader& reader, const ViewedVolume& volume, NavScope scope,
                          std::uint64_t record);
// VP_GPT: the backup GPT entry array of a disk, shown at its first sector.
ViewStatus viewGptCopy(ViewerState& state, SectorReader& reader, disk::DiskNumber disk);

// R_SC: partition `partition` (1-based) of disk `disk` (0-7) when the disk is hidden from the
// system (its partitions are disconnected); nullopt otherwise.
std::optional<ViewedVolume> disconnectedPartition(const disk::PartitionTables& tables, disk::DiskNumber disk,
                                                  int partition);

// The MFT of a volume from its record 0: the map and the highest record; nullopt when record 0
// is not a "$MFT" with non-resident data or its runs place no record.
struct MftPlace {
  MftRunMap map;
  std::uint64_t maxRecord = 0;
};
std::optional<MftPlace> readMftPlace(SectorReader& reader, const ViewedVolume& volume);

}  // namespace vartena::viewer
