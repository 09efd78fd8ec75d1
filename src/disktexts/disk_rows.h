// The texts of a disk record in the UI language, as the disk-choice lists show them: its kind and
// write texts, the disk row and the short row, and the list headers. cp1251, space-padded to
// their exact widths.
#pragma once

#include <cstddef>
#include <string>

#include "disk/disk_catalogue.h"
#include "texts/language.h"

namespace vartena::disktexts {

constexpr std::size_t kKindTextWidth = 9;
constexpr std::size_t kWriteTextWidth = 9;
constexpr std::size_t kDiskRowWidth = 50;
constexpr std::size_t kShortRowWidth = 45;

// "Флэш" / "Жесткий" or "Flash" / "Hard", nine characters.
std::string kindText(disk::MediaKind kind, texts::UiLanguage lang);
// "разрешена" or "allowed", nine characters; nine spaces when writing is not allowed.
std::string writeText(bool writeAllowed, texts::UiLanguage lang);

// The row of every disk-choice list: kind 0-8, serial 9-28, capacity 30-37, write 41-49.
// All spaces for an absent disk.
std::string diskRow(const disk::DiskRecord& record, texts::UiLanguage lang);
// The row of the dialogs that show kind and capacity only: kind 2-10, capacity 17-25.
std::string shortRow(const disk::DiskRecord& record, texts::UiLanguage lang);

// The list headers of the disk-choice dialogs, with or without the write column.
std::string diskListHeader(texts::UiLanguage lang, bool withWriteState);

}  // namespace vartena::disktexts
