// Hidden-disk layout: what hiding a disk leaves on it, for the samples that discovery reads.
#pragma once

#include "sample/image_bytes.h"

namespace vartena::sample {

// Copies sectors 0-3 to 58-61, then puts "VarTena " over bytes 0-7 of sector 0, a protective
// table (one 0xEE entry from LBA 1 for 0xFFFFFFFF sectors) over bytes 446-509, and zeros over
// sectors 1-3. Bytes 8-445 and the signature of sector 0 stay. Needs at least 62 sectors.
[[nodiscard]] disk::Outcome hideDiskImage(ImageBytes& diskImage);

}  // namespace vartena::sample
