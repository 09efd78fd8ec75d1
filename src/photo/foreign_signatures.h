// The byte signatures of other file kinds: a sector that begins one of them ends a photograph
// being collected.
#pragma once

#include "disk/le_bytes.h"

namespace vartena::photo {

// True when the window (from a sector boundary) matches any entry of the signature table. The
// two-byte "AV" and "CD" entries at offset 8 count only behind "RIFF" at offset 0.
bool matchesForeignSignature(disk::ByteSpan window);

}  // namespace vartena::photo
