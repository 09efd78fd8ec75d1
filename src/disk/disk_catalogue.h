// The disk catalogue: one DiskRecord per disk number, identified afresh at every look.
// Fixed-width texts are cp1251 bytes, space-padded to their exact widths.
#pragma once

#include <string>

#include "disk/disk_provider.h"
#include "disk/disk_types.h"
#include "texts/language.h"

namespace vartena::disk {

enum class MediaKind { Hard, Flash };

struct DiskRecord {
  bool present = false;
  MediaKind mediaKind = MediaKind::Hard;
  std::string kindText;        // 9
  int connectionIndex = 3;     // index into the connection-text table
  std::string connectionText;  // 44
  std::string serial;          // 20
  std::string firmware;        // 8
  std::string model;           // 40
  DiskGeometry geometry;
  std::uint32_t capacityMb = 0;
  std::string capacityText;    // 8, "1234,123" form
  bool writeAllowed = false;
  std::string writeText;       // 9
  std::string diskRow;         // kind 0-8, serial 9-28, capacity 30-37, write 41-49
  std::string shortRow;        // 45: kind 2-10, capacity 17-25
};

// Identifies disk n (absent when it cannot be opened or has no geometry). Never shows anything.
DiskRecord identifyDisk(DiskProvider& provider, DiskNumber n, texts::UiLanguage lang);

// The list headers of the disk-choice dialogs.
std::string diskListHeader(texts::UiLanguage lang, bool withWriteState);

}  // namespace vartena::disk
