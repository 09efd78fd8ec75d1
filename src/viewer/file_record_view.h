// The FILE record interpretation ('M'): the first 1024 bytes of the view buffer decoded as an NTFS
// FILE record, from a copy, so that the update-sequence fixup never changes the bytes the other
// views show. Seventeen labelled values; below them the calculated addresses and the list of
// runs of a non-resident $DATA, or the bytes of a resident one. Values the decoding did not reach
// stay blank: a sector that is not a FILE record shows only its first four bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "disk/le_bytes.h"
#include "texts/language.h"
#include "viewer/sector_view.h"
#include "viewer/text_block.h"
#include "viewer/viewed_volume.h"

namespace vartena::viewer {

struct FileRecordScreen {
  std::vector<std::string> values;     // 17 lines: label and value
  std::vector<std::string> addresses;  // the calculated addresses (non-resident $DATA), or none
  TextBlock data;                      // the runs, or the resident bytes, or nothing
};

inline constexpr std::size_t kRecordValueColumn = 25;

// record: the 1024 bytes (never modified). extras: the pieces from extension records, when
// gathered. volume: the volume the record belongs to, for sectors and the cluster size; without
// one the calculated sectors stay blank.
FileRecordScreen fileRecordView(disk::ByteSpan record, const RecordExtras* extras,
                                const std::optional<ViewedVolume>& volume, texts::UiLanguage lang);

// A FILETIME as "%04d.%02d.%02d %02d:%-2d" (UTC): the minutes left-aligned without a leading zero.
std::string recordTimeText(std::uint64_t fileTime);

}  // namespace vartena::viewer
