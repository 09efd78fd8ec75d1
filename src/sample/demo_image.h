// The demo disk: a 64 MiB MBR disk image with an NTFS and a FAT-32 partition holding live and
// deleted files in folders (documents, photographs, Cyrillic names, a deleted folder, a
// fragmented file, a sparse file, files whose parent folder is lost).
#pragma once

#include <string>

#include "sample/image_bytes.h"

namespace vartena::sample {

constexpr std::uint64_t kDemoDiskSectors = 131072;
constexpr std::uint32_t kDemoNtfsStart = 2048;
constexpr std::uint32_t kDemoNtfsSectors = 61440;
constexpr std::uint32_t kDemoFatStart = 63488;
constexpr std::uint32_t kDemoFatSectors = 67584;
// Written into the unused boot-code area of the demo's MBR, so that a later run knows the file.
constexpr char kDemoMarker[] = "Vartena demo disk image";
constexpr std::size_t kDemoMarkerOffset = 0x100;

// The demo disk's bytes; the same every time.
[[nodiscard]] disk::Result<ImageBytes> buildDemoImage();

// Writes the demo disk to path. To keep a user's file safe it refuses a path that exists and is
// not a regular file (symbolic links included), and a regular file that is neither empty nor a
// previous demo image (its size and MBR marker). The image is written beside the path and then
// renamed over it, so a failed run leaves any former file as it was.
[[nodiscard]] disk::Outcome writeDemoImage(const std::string& path);

}  // namespace vartena::sample
