// One photograph read for the viewer: the record's sectors from the disk (as far as the viewer's
// buffer goes), cut at the JPEG's end, with the model and shooting time the recogniser reads from
// its first sectors. Unreadable parts stay zeros, as the read left them.
#pragma once

#include <cstdint>
#include <vector>

#include "disk/disk_channel.h"
#include "photo/photo_classifier.h"
#include "photo/photo_record.h"

namespace vartena::photo {

// The viewer reads at most this much of one photograph.
constexpr std::size_t kViewerBufferBytes = 64u << 20;

struct LoadedPhoto {
  std::vector<std::uint8_t> bytes;
  PhotoInfo info;
  PhotoVerdict verdict;
  bool beyondDisk = false;  // the record reaches past the disk's end: nothing was read
};

// channel: open on the source disk. settings: those of the recogniser (the viewer uses the
// all-JPEG switch so that every record names a model).
LoadedPhoto loadPhoto(disk::DiskChannel& channel, const PhotoRecord& record, const PhotoSearchSettings& settings,
                      std::size_t maxBytes = kViewerBufferBytes);

}  // namespace vartena::photo
