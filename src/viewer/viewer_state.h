// ViewerState: the viewer's process-wide record. The position, the character set of the
// character column, the last read, the GPT copy, the virtual disk the virtual-disk dialogs model, and
// the values the start-address dialogs remember between openings. It survives every change of
// the view mode: switching the presentation keeps the position.
#pragma once

#include <optional>

#include "viewer/char_table.h"
#include "viewer/sector_view.h"
#include "viewer/viewed_volume.h"
#include "viewer/viewer_position.h"

namespace vartena::viewer {

struct ViewerState {
  ViewerPosition position;
  CharSet charSet = CharSet::Cp1251;
  SectorView view;
  GptCopy gptCopy;
  // The volume the record scopes count in (VNMFT's logical disk or VNMFTV's virtual disk).
  std::optional<ViewedVolume> recordVolume;
  // The virtual disk whose panel every sector view shows (set by the virtual-disk dialogs).
  std::optional<ViewedVolume> virtualVolume;

  // What the dialogs remember.
  bool lbaForm = true;            // VPSECTOR: the address is typed as an LBA (else as CHS)
  std::uint64_t lastNumber = 0;   // L_SC and R_SC: the number entered last
  std::uint64_t lastRecord = 0;   // VNMFT and VNMFTV: the record number entered last
  char lastLetter = 0;            // L_SC and VNMFT: the letter typed last
  int lastPartitionDisk = 0;      // R_SC: disk number (1-based) and partition number
  int lastPartition = 1;
};

}  // namespace vartena::viewer
