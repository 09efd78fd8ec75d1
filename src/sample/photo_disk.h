// The photo scan fixture: a disk image of a few MiB of pseudo-random filler with a dozen
// photographs at known LBAs, back to back, of several kinds (little- and big-endian Exif, JFIF
// with Exif, a smartphone picture, one with an Exif thumbnail at a sector boundary, large ones),
// followed by GIF, ZIP, PNG and PDF files, and a last photograph that ends with the disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample/image_bytes.h"

namespace vartena::sample {

struct PlacedPhoto {
  std::uint64_t lba = 0;
  ImageBytes bytes;  // the photograph as written, start to end-of-image marker
  std::string model;
  std::string time;  // as the extraction names it, "YYYY-MM-DD_hh-mm-ss"; empty when none
  std::uint64_t sectors() const { return (bytes.size() + kSectorSize - 1) / kSectorSize; }
};

struct PlacedFile {
  std::uint64_t lba = 0;
  std::string kind;  // "GIF", "ZIP", "PNG", "PDF"
  std::uint64_t sectors = 0;
};

struct PhotoDisk {
  ImageBytes image;
  std::vector<PlacedPhoto> photos;  // in LBA order
  std::vector<PlacedFile> others;
  std::uint64_t sectors() const { return image.size() / kSectorSize; }
};

// Copies bytes into the image at lba; the rest of the last sector keeps what it held.
void placeBytes(ImageBytes& image, std::uint64_t lba, const ImageBytes& bytes);

// An image of the given size filled with pseudo-random bytes.
ImageBytes fillerImage(std::uint64_t sectors, std::uint64_t seed);

// The first bytes of files of other kinds, padded with pseudo-random bytes to sectors × 512.
ImageBytes otherFile(const std::string& kind, std::uint64_t sectors, std::uint64_t seed);

PhotoDisk buildPhotoScanDisk();

}  // namespace vartena::sample
