// The recogniser: given a window of bytes that begins at a sector boundary, it tells whether a
// wanted photograph begins there, whether some other file (or an unwanted JPEG) begins there, and
// for a photograph which camera made it and when. It keeps no state, never allocates and never
// reads outside the window; the scan calls it once for every sector.
#pragma once

#include <cstddef>

#include "disk/le_bytes.h"
#include "photo/photo_info.h"
#include "photo/photo_search_settings.h"

namespace vartena::photo {

constexpr std::size_t kPhotoWindowBytes = 2560;  // five sectors

struct PhotoVerdict {
  bool accepted = false;  // a wanted photograph begins in this sector
  bool boundary = false;  // another file, or a JPEG that is not wanted, begins here
  // Both clear: continuation data. Both set: only in capture mode, after a model was taken.
};

// Classifies the window (at most kPhotoWindowBytes of it are looked at; a shorter window counts
// as zeros behind its end). info receives the model and shooting time of a JPEG start; on other
// sectors it is left as it was. In capture mode the caller takes info.model as its template.
PhotoVerdict classifyPhotoWindow(disk::ByteSpan window, const PhotoSearchSettings& settings, PhotoInfo& info);

}  // namespace vartena::photo
