/*
 * Turns a disk image into a hidden one in place, saving the first four sectors further in before
 * overwriting them.
 */
#include "sample/hidden_disk.h"

#include <algorithm>

namespace vartena::sample {

disk::Outcome hideDiskImage(ImageBytes& diskImage) {
  // The copy ends with sector 61, hence 62 sectors.
  if (diskImage.size() < 62 * kSectorSize) {
    return disk::makeError(disk::Status::OutOfRange, "a hidden disk needs at least 62 sectors");
  }
  disk::MutableByteSpan image(diskImage);
  // Must run first, since the later steps destroy its source.
  std::copy(image.begin(), image.begin() + 4 * kSectorSize, image.begin() + 58 * kSectorSize);
  disk::putBytes(image, 0, "VarTena ", 8);
  std::fill(image.begin() + 446, image.begin() + 510, 0);
  const std::uint8_t entry[16] = {0x00, 0x00, 0x02, 0x00, 0xEE, 0xFF, 0xFF, 0xFF,
                                  0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  disk::putBytes(image, 446, entry, sizeof entry);
  std::fill(image.begin() + kSectorSize, image.begin() + 4 * kSectorSize, 0);
  return {};
}

}  // namespace vartena::sample
