/*
 * Converts an LBA to CHS; LBA 16065 (255 * 63) gives cylinder 1, head 0, sector 1.
 */
#include "viewer/viewer_position.h"

namespace vartena::viewer {

ViewChs chsOfLba(disk::Lba lba) {
  ViewChs chs;
  chs.sector = static_cast<std::uint32_t>(lba % 63 + 1);
  chs.head = static_cast<std::uint32_t>((lba / 63) % 255);
  chs.cylinder = lba / 63 / 255;
  return chs;
}

}  // namespace vartena::viewer
