/*
 * Assembles JPEG photographs around an Exif block: makeExifPhoto starts from nothing,
 * withExifBlock puts the block into a given JPEG. Both work out where the TIFF block will begin in
 * the finished photo before building it, since the thumbnail may have to be aligned to the photo
 * and not to the block. Numbers inside the TIFF block follow the chosen byte order, while JPEG
 * segment lengths are big-endian in either case.
 */
#include "sample/exif_photo.h"

#include <algorithm>
#include <cstring>

#include "sample/jpeg_sample.h"

namespace vartena::sample {
namespace {

constexpr std::uint16_t kAscii = 2;
constexpr std::uint16_t kLong = 4;
// The two-byte segment length counts itself, which leaves 65535 - 2 bytes for the body. A larger
// body passed to segment() would wrap the length.
constexpr std::size_t kMaxSegmentBody = 65533;

// One SplitMix64 step: the state moves on by a fixed odd constant and the result is mixed from it,
// so a zero state works as well as others.
std::uint64_t nextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

class TiffWriter {
 public:
  explicit TiffWriter(bool big) : m_big(big) {}
  // Writes the low 16 bits of v over two bytes that must already exist: 0x0110 becomes 01 10 in
  // big-endian and 10 01 in little-endian order.
  void u16(ImageBytes& out, std::size_t at, std::uint32_t v) const {
    const auto a = static_cast<std::uint8_t>(v);
    const auto b = static_cast<std::uint8_t>(v >> 8);
    out[at] = m_big ? b : a;
    out[at + 1] = m_big ? a : b;
  }
  void u32(ImageBytes& out, std::size_t at, std::uint32_t v) const {
    if (m_big) {
      u16(out, at, v >> 16);
      u16(out, at + 2, v & 0xFFFF);
    } else {
      u16(out, at, v & 0xFFFF);
      u16(out, at + 2, v >> 16);
    }
  }

 private:
  bool m_big;
};

struct Entry {
  std::uint16_t tag;
  std::uint16_t type;
  ImageBytes value;  // ASCII with its NUL, or nothing for a LONG
  std::uint32_t number = 0;
};

void segment(ImageBytes& out, std::uint8_t marker, const ImageBytes& body) {
  out.push_back(0xFF);
  out.push_back(marker);
  const auto length = static_cast<std::uint16_t>(body.size() + 2);
  out.push_back(static_cast<std::uint8_t>(length >> 8));
  out.push_back(static_cast<std::uint8_t>(length));
  out.insert(out.end(), body.begin(), body.end());
}

ImageBytes asciiValue(const std::string& text) {
  ImageBytes v(text.begin(), text.end());
  v.push_back(0);
  return v;
}

// The TIFF block: header, IFD0 (Model, Software, DateTime), IFD1 for the thumbnail, the values,
// and the thumbnail placed so that it begins at a sector boundary of the photo when asked.
ImageBytes tiffBlock(const ExifPhotoParams& params, std::size_t tiffStartInPhoto) {
  const TiffWriter w(params.bigEndian);
  std::vector<Entry> ifd0;
  if (!params.model.empty()) ifd0.push_back({0x0110, kAscii, asciiValue(params.model)});
  if (!params.software.empty()) ifd0.push_back({0x0131, kAscii, asciiValue(params.software)});
  if (!params.dateTime.empty()) ifd0.push_back({0x0132, kAscii, asciiValue(params.dateTime)});
  if (ifd0.empty()) ifd0.push_back({0x0112, 3, {}, 1});  // Orientation: IFD0 is never empty
  const bool thumb = !params.thumbnail.empty();

  const std::size_t ifd0At = 8;
  // A directory is a 2-byte count, 12 bytes per entry and a 4-byte link to the next one. With
  // three tags IFD1 begins at 8 + 2 + 36 + 4 = 50, and with a thumbnail the values begin at 50 +
  // 30 = 80.
  const std::size_t ifd1At = ifd0At + 2 + ifd0.size() * 12 + 4;
  std::size_t valuesAt = ifd1At + (thumb ? 2 + 2 * 12 + 4 : 0);
  ImageBytes t(valuesAt, 0);
  t[0] = t[1] = params.bigEndian ? 'M' : 'I';
  w.u16(t, 2, 42);
  w.u32(t, 4, static_cast<std::uint32_t>(ifd0At));
  w.u16(t, ifd0At, static_cast<std::uint32_t>(ifd0.size()));
  for (std::size_t k = 0; k < ifd0.size(); ++k) {
    const Entry& e = ifd0[k];
    const std::size_t at = ifd0At + 2 + k * 12;
    w.u16(t, at, e.tag);
    w.u16(t, at + 2, e.type);
    if (e.type != kAscii) {
      w.u32(t, at + 4, 1);
      // A SHORT fills the first two of the four value bytes in either byte order; u32 would put it
      // into the last two in a big-endian block.
      w.u16(t, at + 8, e.number);
      continue;
    }
    w.u32(t, at + 4, static_cast<std::uint32_t>(e.value.size()));
    // Up to 4 bytes, NUL included, stand in the entry itself; longer text is appended and the
    // entry holds its offset. "Cam" fits, "Cam1" with its 5 bytes does not.
    if (e.value.size() <= 4) {
      std::copy(e.value.begin(), e.value.end(), t.begin() + static_cast<long>(at + 8));
    } else {
      w.u32(t, at + 8, static_cast<std::uint32_t>(t.size()));
      t.insert(t.end(), e.value.begin(), e.value.end());
    }
  }
  w.u32(t, ifd0At + 2 + ifd0.size() * 12, thumb ? static_cast<std::uint32_t>(ifd1At) : 0);
  if (thumb) {
    std::size_t at = t.size();
    if (params.alignThumbnail) {
      // With a lone 3-letter model at is 56; a TIFF block at byte 12 of the photo puts that at 68,
      // so 444 is added and the thumbnail begins at 12 + 500 = 512. The outer remainder adds
      // nothing when the place is already aligned.
      const std::size_t inPhoto = tiffStartInPhoto + at;
      at += (512 - inPhoto % 512) % 512;
    }
    t.resize(at, 0);
    t.insert(t.end(), params.thumbnail.begin(), params.thumbnail.end());
    w.u16(t, ifd1At, 2);
    // The offset counts from the start of the TIFF block, as Exif readers expect, although the
    // alignment was worked out from the start of the photo.
    const std::uint32_t entries[2][2] = {{0x0201, static_cast<std::uint32_t>(at)},
                                         {0x0202, static_cast<std::uint32_t>(params.thumbnail.size())}};
    for (std::size_t k = 0; k < 2; ++k) {
      const std::size_t e = ifd1At + 2 + k * 12;
      w.u16(t, e, entries[k][0]);
      w.u16(t, e + 2, kLong);
      w.u32(t, e + 4, 1);
      w.u32(t, e + 8, entries[k][1]);
    }
    w.u32(t, ifd1At + 2 + 24, 0);
  }
  return t;
}

}  // namespace

void fillPseudoRandom(std::uint8_t* data, std::size_t size, std::uint64_t seed) {
  std::uint64_t state = seed;
  for (std::size_t k = 0; k < size; k += 8) {
    const std::uint64_t r = nextRandom(state);
    // The last block may be shorter than 8 bytes: a size of 13 copies 8, then 5.
    std::memcpy(data + k, &r, std::min<std::size_t>(8, size - k));
  }
}

ImageBytes withExifBlock(const ImageBytes& jpeg, const ExifPhotoParams& params) {
  std::size_t at = 2;
  const bool jfif = jpeg.size() > 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0;
  // The length at byte 4 counts itself, so a usual JFIF header of length 16 ends at 4 + 16 = 20.
  // If it points past the end of the data, the min below puts the Exif block at the end.
  if (jfif) at = 4 + ((std::size_t{jpeg[4]} << 8) | jpeg[5]);
  ImageBytes out(jpeg.begin(), jpeg.begin() + static_cast<long>(std::min(at, jpeg.size())));
  ImageBytes app1 = {'E', 'x', 'i', 'f', 0, 0};
  const ImageBytes tiff = tiffBlock(params, out.size() + 10);
  app1.insert(app1.end(), tiff.begin(), tiff.end());
  segment(out, 0xE1, app1);
  out.insert(out.end(), jpeg.begin() + static_cast<long>(std::min(at, jpeg.size())), jpeg.end());
  return out;
}

ImageBytes makeExifPhoto(const ExifPhotoParams& params) {
  ImageBytes out = {0xFF, 0xD8};
  if (params.jfif) segment(out, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  // FF E1, length, "Exif" 0 0: the TIFF block begins 10 bytes behind the APP1 marker.
  const std::size_t tiffStart = out.size() + 10;
  ImageBytes app1 = {'E', 'x', 'i', 'f', 0, 0};
  const ImageBytes tiff = tiffBlock(params, tiffStart);
  app1.insert(app1.end(), tiff.begin(), tiff.end());
  segment(out, 0xE1, app1);
  if (params.photoshop) {
    ImageBytes app13(std::begin("Photoshop 3.0"), std::end("Photoshop 3.0"));
    const char block[] = "8BIM\x04\x04";
    app13.insert(app13.end(), block, block + 6);
    app13.resize(app13.size() + 8, 0);
    segment(out, 0xED, app13);
  }
  std::uint64_t state = params.seed * 7919ull + 17;
  // paddingBytes counts bodies alone; marker and length add 4 bytes per segment. 70000 gives
  // bodies of 65533 and 4467 bytes, 70008 bytes in the photo.
  for (std::size_t left = params.paddingBytes; left > 0;) {
    const std::size_t n = std::min(left, kMaxSegmentBody);
    ImageBytes body(n);
    fillPseudoRandom(body.data(), n, nextRandom(state));
    segment(out, 0xE2, body);
    left -= n;
  }
  // The picture itself: the plain sample without its start marker and JFIF header.
  const ImageBytes picture = makeJpeg(params.width, params.height, params.seed);
  // Skips 2 bytes of start marker and 18 of JFIF segment. The 2-byte end marker is left out too,
  // because the noise has to come before it.
  out.insert(out.end(), picture.begin() + 20, picture.end() - 2);
  std::size_t noise = 0;
  while (noise < params.noiseBytes) {
    auto byte = static_cast<std::uint8_t>(nextRandom(state));
    out.push_back(byte);
    ++noise;
    // In entropy-coded data a 0xFF needs a second byte: 0x00 for plain data or D0 to D7 for a
    // restart marker. That byte is not counted in noise, so the output can exceed noiseBytes.
    if (byte == 0xFF) out.push_back(noise % 97 == 0 ? static_cast<std::uint8_t>(0xD0 + noise % 8) : 0x00);
  }
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

}  // namespace vartena::sample
