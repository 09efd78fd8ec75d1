#include "photo/photo_classifier.h"

#include <algorithm>
#include <cstring>

#include "photo/exif_directory.h"
#include "photo/foreign_signatures.h"
#include "photo/shooting_time.h"

namespace vartena::photo {
namespace {

constexpr PhotoVerdict kContinuation{false, false};
constexpr PhotoVerdict kBoundary{false, true};
constexpr PhotoVerdict kAccepted{true, false};

std::uint16_t be16(disk::ByteSpan w, std::size_t at) {
  return disk::inBounds(w, at, 2) ? static_cast<std::uint16_t>((w[at] << 8) | w[at + 1]) : 0;
}

// A smartphone picture: an APP13 "Photoshop 3.0" block right behind the first APP1 segment,
// whose full length (big-endian) says where it ends.
bool photoshopBehind(disk::ByteSpan w, std::size_t app1) {
  const std::size_t next = app1 + 2 + be16(w, app1 + 2);
  return disk::inBounds(w, next, 18) && w[next] == 0xFF && w[next + 1] == 0xED &&
         std::memcmp(w.data() + next + 4, "Photoshop 3.0\0", 14) == 0;
}

bool passesFilters(const PhotoInfo& info, const PhotoSearchSettings& settings) {
  if (settings.dateFilter) {
    const CalendarDate date = dateOf(info.timeText());
    if (compareDates(date, settings.from) < 0 || compareDates(date, settings.to) > 0) return false;
  }
  if (settings.modelFilter) {
    const std::size_t n = std::min<std::size_t>(settings.templateLength, kMaxModelChars);
    if (std::memcmp(info.model.data(), settings.templateModel.data(), n) != 0) return false;
  }
  return true;
}

}  // namespace

PhotoVerdict classifyPhotoWindow(disk::ByteSpan window, const PhotoSearchSettings& settings, PhotoInfo& info) {
  const disk::ByteSpan w = window.first(std::min(window.size(), kPhotoWindowBytes));
  if (w.size() < 4 || w[0] != 0xFF || w[1] != 0xD8) return matchesForeignSignature(w) ? kBoundary : kContinuation;
  if (w[2] != 0xFF) return kContinuation;

  std::size_t app1 = 0;
  switch (w[3]) {
    case 0xE1: app1 = 2; break;
    case 0xE0: {
      if (!disk::bytesEqual(w, 6, "JFIF", 4)) return kContinuation;
      // The APP1 segment follows the APP0 segment, 20 bytes in for the usual 16-byte JFIF header.
      app1 = 4 + std::size_t{be16(w, 4)};
      if (!disk::inBounds(w, app1, 8) || w[app1] != 0xFF || w[app1 + 1] != 0xE1 ||
          !disk::bytesEqual(w, app1 + 4, "Exif", 4))
        return kBoundary;  // a JFIF picture without Exif is not a photograph
      break;
    }
    default: return kContinuation;  // a quantisation table or another segment first
  }

  if (photoshopBehind(w, app1)) {
    info.clear();
    info.setModel(kSmartphoneModel);
    return kAccepted;
  }
  if (!disk::bytesEqual(w, app1 + 4, "Exif", 4) || be16(w, app1 + 8) != 0) return kContinuation;
  const std::size_t tiff = app1 + 10;
  const ExifDirectory directory(w, tiff);
  if (!directory.validByteOrder()) return kBoundary;
  if (directory.entryCount() == 0) return kContinuation;

  info.clear();
  const auto camera = directory.find(kTagModel, kTagSoftware);
  if (!camera) {
    if (!settings.capture && !settings.allJpeg) return kBoundary;
    info.setModel(kOtherJpegModel);
    return kAccepted;
  }
  if (const auto value = directory.textValue(*camera, kMaxModelChars)) {
    // A camera name that is empty marks a JPEG that is not wanted.
    if (value->length == 0 || w[value->offset] == 0) return kBoundary;
    info.setModel({reinterpret_cast<const char*>(w.data() + value->offset), value->length});
  }

  if (const auto dateTime = directory.find(kTagDateTime)) {
    if (const auto value = directory.textValue(*dateTime, kTimeChars)) {
      normaliseShootingTime({reinterpret_cast<const char*>(w.data() + value->offset), value->length}, info.time);
    }
  }

  if (settings.capture) return PhotoVerdict{true, true};
  return passesFilters(info, settings) ? kAccepted : kBoundary;
}

}  // namespace vartena::photo
