// JPEG photographs with an Exif block made in code, for the recogniser, scan and extraction
// tests and the benchmark: camera model and shooting time in either byte order, an optional JFIF
// header before the Exif block, a smartphone's "Photoshop 3.0" block, an embedded thumbnail, and
// pseudo-random padding and entropy-coded data to give a photograph any size.
#pragma once

#include <cstdint>
#include <string>

#include "sample/image_bytes.h"

namespace vartena::sample {

struct ExifPhotoParams {
  bool bigEndian = false;      // "MM" instead of "II"
  std::string model;           // empty: no Model tag
  std::string software;        // empty: no Software tag
  std::string dateTime;        // "YYYY:MM:DD hh:mm:ss"; empty: no DateTime tag
  bool jfif = false;           // a JFIF APP0 segment before the Exif APP1 segment
  bool photoshop = false;      // an APP13 "Photoshop 3.0" segment right behind the APP1 segment
  ImageBytes thumbnail;        // embedded through IFD1 when not empty (at most 60,000 bytes)
  bool alignThumbnail = false; // the thumbnail begins at a multiple of 512 bytes into the photo
  std::uint16_t width = 64;
  std::uint16_t height = 48;
  std::uint32_t seed = 1;          // shades of the picture and the pseudo-random bytes
  std::size_t paddingBytes = 0;    // pseudo-random APP2 segments behind the Exif block
  std::size_t noiseBytes = 0;      // pseudo-random entropy-coded bytes before the end marker
};

// The photograph's bytes, from its start-of-image to its end-of-image marker. Decodable as long as
// noiseBytes is 0.
ImageBytes makeExifPhoto(const ExifPhotoParams& params);

// A JPEG made elsewhere (starting with its start-of-image marker, and perhaps a JFIF header) with
// the Exif block of params put in behind those: model, time, byte order and thumbnail are taken from
// params, its picture fields are not used.
ImageBytes withExifBlock(const ImageBytes& jpeg, const ExifPhotoParams& params);

// Pseudo-random bytes (the same for the same seed), for fillers between files.
void fillPseudoRandom(std::uint8_t* data, std::size_t size, std::uint64_t seed);

}  // namespace vartena::sample
