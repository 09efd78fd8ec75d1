// Small baseline JPEG photographs made in code: a grey picture of 8×8 blocks of flat shades,
// with a JFIF header, a quantisation table, Huffman tables and an entropy-coded scan.
#pragma once

#include <cstdint>

#include "sample/image_bytes.h"

namespace vartena::sample {

// width and height are rounded up to multiples of 8 (at least 8); seed varies the shades.
ImageBytes makeJpeg(std::uint16_t width, std::uint16_t height, std::uint32_t seed);

}  // namespace vartena::sample
