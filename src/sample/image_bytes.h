// Disk images under construction: plain byte vectors, written to files sparsely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/le_bytes.h"
#include "disk/result.h"

namespace vartena::sample {

using ImageBytes = std::vector<std::uint8_t>;

constexpr std::size_t kSectorSize = 512;

// Copies a volume's bytes into a disk image at the given LBA. Fails when it does not fit.
[[nodiscard]] disk::Outcome placeVolume(ImageBytes& diskImage, std::uint64_t lba, const ImageBytes& volume);

// Writes the image to path (created or truncated). Blocks of zeros are skipped and the file is
// extended to its full size, so the file is sparse where the file system allows it.
[[nodiscard]] disk::Outcome writeImageFile(const std::string& path, const ImageBytes& image);

}  // namespace vartena::sample
