// The names of FAT directory entries as the systems that write them show them.
//
// Short (8.3) names: base and extension without their padding spaces, in code page 866 (the OEM
// page DOS and Windows write them in), in lower case where byte 12 says so (0x08 the base, 0x10
// the extension), a first byte 0x05 standing for 0xE5. A deleted entry (first byte 0xE5) has
// lost its first character, which is shown as "_".
//
// Long names: the 13-character slots before a short entry, joined from the last on disk to the
// first, ending at the first NUL (or 0xFFFF padding). A live run holds when its ordinals count
// down to 1 and every slot carries the short name's checksum. Deletion overwrites the ordinals
// as well, so a deleted run is the deleted slots of one checksum right before the deleted short
// entry; it holds when the checksum gives a legal first character for the short name and the
// long name's extension agrees with the short one. An empty long name is a damaged name: "_".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disk/le_bytes.h"
#include "disk/sector_device.h"

namespace vartena::fat {

constexpr std::size_t kFatEntrySize = 32;
constexpr std::size_t kLongNameSlotChars = 13;
constexpr std::size_t kMaxLongNameSlots = 20;  // 260 characters, the longest name the format allows
constexpr std::size_t kMaxNameUnits = kMaxLongNameSlots * kLongNameSlotChars;
constexpr std::uint8_t kDeletedMark = 0xE5;
constexpr std::uint8_t kLongNameAttribute = 0x0F;
constexpr std::uint8_t kVolumeLabelAttribute = 0x08;
constexpr std::uint8_t kDirectoryBit = 0x10;

// The checksum of an 11-byte short name that its long-name entries carry: for each byte,
// rotate the 8-bit sum right by one, then add the byte.
std::uint8_t shortNameChecksum(disk::ByteSpan name11);

// The short name of a 32-byte entry as UTF-16 units (at most 12); never empty ("_" for a name
// of spaces only). Bytes below 0x20 become "_".
std::size_t shortNameUnits(disk::ByteSpan entry, std::array<char16_t, 12>& out);

// The long-name slots collected before a short entry.
class LongNameRun {
 public:
  void clear();
  // Takes a long-name entry (attribute 0x0F), live or deleted, found at lba / offset.
  void take(disk::ByteSpan entry, disk::Lba lba, std::uint16_t offset);
  bool empty() const { return m_count == 0; }
  // The long name of shortEntry (the entry right after the run): nullopt when the run does not
  // belong to it; an empty view for a name whose first character is NUL or 0xFFFF. The view
  // lives until the next call.
  std::optional<std::u16string_view> nameFor(disk::ByteSpan shortEntry);
  // Where the run's first entry lies.
  disk::Lba firstLba() const { return m_lba; }
  std::uint16_t firstOffset() const { return m_offset; }

 private:
  void start(disk::Lba lba, std::uint16_t offset, std::uint8_t checksum, bool deleted);
  bool deletedRunFits(disk::ByteSpan shortEntry, std::u16string_view name) const;

  std::array<char16_t, kMaxNameUnits> m_slots{};  // slots in disk order, 13 units each
  std::array<char16_t, kMaxNameUnits> m_name{};
  std::size_t m_count = 0;
  bool m_deleted = false;
  bool m_broken = false;
  std::uint8_t m_checksum = 0;
  std::uint8_t m_expected = 0;  // the ordinal the next live slot must carry
  disk::Lba m_lba = 0;
  std::uint16_t m_offset = 0;
};

// One entry's name in the two forms the tree needs: UTF-8 (the full name, written on
// extraction) and code page 1251 (the tree record's field; a character that page lacks is "?").
// The strings keep their room from one entry to the next.
class EntryName {
 public:
  // The long name when there is one (empty: "_"), else the short name of shortEntry.
  void set(const std::optional<std::u16string_view>& longName, disk::ByteSpan shortEntry);
  std::string_view utf8() const { return m_utf8; }
  std::string_view local() const { return m_local; }

 private:
  void setUnits(std::u16string_view units);

  std::string m_utf8;
  std::string m_local;
};

// The name of the entry that starts at offset in a run of consecutive directory entries (its
// long-name entries, if any, then its short entry), as the directory walk names it. False when
// no short entry follows within bytes.
bool nameOfEntryAt(disk::ByteSpan bytes, std::size_t offset, EntryName& out);

}  // namespace vartena::fat
