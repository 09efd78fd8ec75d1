#include "ntfs/file_record.h"
#include "texts/utf16_local.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "disk/le_bytes.h"
#include "ntfs/attribute_types.h"
#include "ntfs/attribute_walk.h"
#include "ntfs/run_list.h"
#include "ntfs/update_sequence.h"

namespace vartena::ntfs {

namespace {

using disk::ByteSpan;
using disk::le16;
using disk::le32;
using disk::le64;
using disk::le8;


constexpr std::size_t kAttrHeaderSize = 0x18;     // resident header; the value follows it
constexpr std::size_t kNonResidentHeader = 0x38;  // up to and including the real size
constexpr std::size_t kSiValueBytes = 36;         // four times and the attribute flags
constexpr std::size_t kFnNameOffset = 0x42;
constexpr std::uint32_t kMaxAttrLength = 1800;
constexpr std::uint32_t kMaxSiAttrLength = 500;
// The largest $FILE_NAME a name of 255 characters makes: header, value up to the name, the name.
// (A limit of 500 bytes would drop every file whose name is longer than about 205 characters.)
constexpr std::uint32_t kMaxNameAttrLength = kAttrHeaderSize + kFnNameOffset + 2 * 255 + 1;
constexpr std::uint8_t kDosNamespace = 2;
constexpr std::size_t kShortNameChars = 12;

// One $FILE_NAME as found in the record: where its UTF-16 name lies, and its parent. Every field
// is set by readFileName (no initialisers: the decoder keeps an array of them per record).
struct NameRef {
  std::size_t offset;
  std::size_t units;
  std::uint8_t nameSpace;
  std::uint32_t parent;
};

void resetInfo(FileRecordInfo& info) {
  info.errorCode = 0;
  info.inUse = false;
  info.isDirectory = false;
  info.recordNumber = 0;
  info.parentNumber = 0;
  // As with the runs below: the decoder writes the name only up to its length and a NUL, so
  // clearing that far leaves the whole array zero without touching its 256 bytes every time.
  std::fill_n(info.longName.begin(), std::min<std::size_t>(info.longNameLength + 1u, info.longName.size()), '\0');
  info.longNameLength = 0;
  info.shortName.fill('\0');
  info.extension = {' ', ' ', ' ', '\0'};
  info.longNameUtf16Offset = 0;
  info.longNameUtf16Length = 0;
  info.longNameAscii = false;
  info.namesInOtherRecord = false;
  std::fill_n(info.links.begin(), info.linkCount, NameLink{});
  info.linkCount = 0;
  info.times.fill(0);
  info.fileAttributes = 0;
  info.hasAttributeList = false;
  info.dataNonResident = false;
  info.dataFlags = 0;
  info.realSize = 0;
  info.allocatedSize = 0;
  info.residentOffset = 0;
  info.residentLength = 0;
  // The decoder writes runs only up to the terminator at runs[runCount]; every entry after it
  // is zero already, so clearing up to the previous terminator zeroes the whole list without
  // touching its 8 KiB on every record.
  const std::size_t used = std::min<std::size_t>(info.runCount, kMaxRuns) + 1;
  std::fill_n(info.runs.begin(), used, DataRun{});
  info.runCount = 0;
  info.firstLcn = 0;
  info.lowestLcn = 0;
  info.highestEnd = 0;
}

// Reads the $FILE_NAME attribute at pos. False when its name does not lie inside the record.
bool readFileName(ByteSpan rec, std::size_t pos, NameRef& name) {
  const std::size_t value = pos + kAttrHeaderSize;
  if (!disk::inBounds(rec, value, kFnNameOffset)) return false;
  name.parent = le32(rec, value);
  name.units = le8(rec, value + 0x40);
  name.nameSpace = le8(rec, value + 0x41);
  name.offset = value + kFnNameOffset;
  return disk::inBounds(rec, name.offset, name.units * 2);
}

std::size_t convertName(ByteSpan rec, const NameRef& name, std::size_t maxChars, char* out, std::size_t outSize,
                        bool* plainAscii = nullptr) {
  const std::size_t units = std::min(name.units, maxChars);
  return texts::utf16ToLocal(rec.data() + name.offset, units, out, outSize, plainAscii);
}

// The extension: up to three characters after the '.' found searching backwards from index
// `from` over at most `span` characters; upper-cased by clearing bit 5 above 0x40.
void takeExtension(const char* name, std::size_t length, std::size_t from, std::size_t span,
                   std::array<char, 4>& ext) {
  std::size_t i = from;
  for (std::size_t step = 0; step < span; ++step, --i) {
    if (name[i] == '.') {
      for (std::size_t k = 0; k < 3 && i + 1 + k < length; ++k) {
        auto c = static_cast<std::uint8_t>(name[i + 1 + k]);
        if (c == 0) break;
        if (c > 0x40) c = static_cast<std::uint8_t>(c & ~0x20u);
        ext[k] = static_cast<char>(c);
      }
      return;
    }
    if (i == 0) return;
  }
}

}  // namespace

namespace {

// Steps 1 to 4 and the optional $ATTRIBUTE_LIST: signature, update sequence (unless the caller
// applied it already), header, $STANDARD_INFORMATION. pos ends at the attribute after them.
std::uint8_t decodeHeader(std::span<std::uint8_t> record, bool fixupApplied, FileRecordInfo& info, std::size_t& pos) {
  const ByteSpan rec(record.data(), record.size());
  if (!disk::bytesEqual(rec, 0, "FILE", 4)) return kErrNoSignature;

  const std::uint16_t usaOffset = le16(rec, 0x04);
  if (!fixupApplied && !applyUpdateSequence(record, usaOffset)) return kErrUpdateSequence;

  if (le32(rec, 0x18) >= 0x1001) return kErrBytesInUse;
  const std::uint32_t allocated = le32(rec, 0x1C);
  if (allocated != 0x400 && allocated != 0x1000) return kErrBytesAllocated;
  if (usaOffset == 0x30) {
    info.recordNumber = le32(rec, 0x2C);
  } else if (usaOffset == 0x2A) {
    info.recordNumber = 5;  // older format: no record-number field
  } else {
    return kErrUpdateSequenceOffset;
  }
  const std::uint16_t flags = le16(rec, 0x16);
  info.inUse = (flags & 0x0001) != 0;
  info.isDirectory = (flags & 0x0002) != 0;

  pos = le16(rec, 0x14);
  if (!disk::inBounds(rec, pos, 8)) return kErrAttributeWalk;
  if (le32(rec, pos) != kTypeStandardInformation) return kErrNoStandardInformation;
  const std::size_t siValue = pos + kAttrHeaderSize;
  if (!disk::inBounds(rec, siValue, kSiValueBytes)) return kErrAttributeWalk;
  for (std::size_t t = 0; t < 4; ++t) info.times[t] = le64(rec, siValue + 8 * t);
  info.fileAttributes = le32(rec, siValue + 32);
  const std::uint32_t siLength = le32(rec, pos + 4);
  if (siLength >= kMaxSiAttrLength) return kErrStandardInformationLength;

  pos += siLength;
  if (!disk::inBounds(rec, pos, 8)) return kErrAttributeWalk;
  if (le32(rec, pos) == kTypeAttributeList) {
    const std::uint32_t listLength = le32(rec, pos + 4);
    if (listLength != 0) {
      info.hasAttributeList = true;
      pos += listLength;
      if (!disk::inBounds(rec, pos, 8)) return kErrAttributeWalk;
    }
  }
  return 0;
}

// Steps 5 to 7: the $FILE_NAME at pos (checked by the caller) and those right after it, the
// long and short names and the extension. pos ends after the names.
//  - The links are the names other than DOS aliases; the first of them gives the long name and
//    the parent (name and parent always from the same attribute: a record with hard links has
//    names in several folders). Where every name is a DOS name, they are the links.
//  - The short name is the DOS alias of the first link (one in the same folder, else any), or
//    the first 12 characters of the long name.
std::uint8_t decodeNames(ByteSpan rec, std::size_t& pos, FileRecordInfo& info) {
  const std::uint32_t fnLength = le32(rec, pos + 4);
  info.parentNumber = le32(rec, pos + kAttrHeaderSize);
  if (fnLength >= kMaxNameAttrLength) return kErrFileNameLength;

  NameRef names[kMaxNameLinks];
  NameRef beyond;  // a name past the room: read for its bounds only
  std::size_t count = 0;
  std::size_t dosNames = 0;
  for (;;) {
    NameRef& name = count < kMaxNameLinks ? names[count] : beyond;
    if (!readFileName(rec, pos, name)) return kErrAttributeWalk;
    if (count < kMaxNameLinks) {
      if (name.nameSpace == kDosNamespace) ++dosNames;
      ++count;
    }
    const std::uint32_t length = le32(rec, pos + 4);
    pos += length;
    if (length == 0 || !disk::inBounds(rec, pos, 8) || le32(rec, pos) != kTypeFileName) break;
  }

  const bool allDos = dosNames == count;
  const NameRef* first = nullptr;
  std::uint8_t links = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const NameRef& name = names[k];
    if (!allDos && name.nameSpace == kDosNamespace) continue;
    if (first == nullptr) first = &name;
    info.links[links++] =
        NameLink{name.parent, static_cast<std::uint16_t>(name.offset), static_cast<std::uint16_t>(name.units)};
  }
  info.linkCount = links;
  const NameRef* dos = nullptr;
  for (std::size_t k = 0; dosNames != 0 && !allDos && k < count; ++k) {
    if (names[k].nameSpace != kDosNamespace) continue;
    if (dos == nullptr || (names[k].parent == first->parent && dos->parent != first->parent)) dos = &names[k];
  }
  const NameRef& longRef = *first;
  info.parentNumber = first->parent;

  info.longNameLength = static_cast<std::uint16_t>(
      convertName(rec, longRef, info.longName.size() - 1, info.longName.data(), info.longName.size(),
                  &info.longNameAscii));
  info.longNameAscii = info.longNameAscii && longRef.units != 0;
  if (dos != nullptr) {
    convertName(rec, *dos, kShortNameChars, info.shortName.data(), info.shortName.size());
  } else {
    // The short name is the long name's first 12 characters: the same conversion, cut shorter.
    std::copy_n(info.longName.begin(), std::min<std::size_t>(info.longNameLength, kShortNameChars),
                info.shortName.begin());
  }
  // The full UTF-16 name for callers that write names in UTF-8; an empty long name falls back to
  // the DOS name, as the single-byte name does.
  const NameRef* utf16Ref = (longRef.units == 0 && dos != nullptr) ? dos : &longRef;
  if (utf16Ref->units != 0) {
    info.longNameUtf16Offset = static_cast<std::uint16_t>(utf16Ref->offset);
    info.longNameUtf16Length = static_cast<std::uint16_t>(utf16Ref->units);
  }
  if (info.longNameLength == 0) {
    std::copy(info.shortName.begin(), info.shortName.end(), info.longName.begin());
    info.longNameLength = static_cast<std::uint16_t>(
        std::find(info.shortName.begin(), info.shortName.end(), '\0') - info.shortName.begin());
  }

  if (dos != nullptr) {
    takeExtension(info.shortName.data(), kShortNameChars, 8, 8, info.extension);
  } else if (info.longNameLength > 0) {
    takeExtension(info.longName.data(), info.longNameLength, info.longNameLength - 1u, info.longNameLength,
                  info.extension);
  }
  return 0;
}

// Steps 8 to 10: the first $DATA attribute from pos on, its sizes and its runlist.
std::uint8_t decodeData(ByteSpan rec, std::size_t pos, FileRecordInfo& info) {
  std::size_t dataPos = 0;
  bool haveData = false;
  for (;;) {
    if (!disk::inBounds(rec, pos, 4)) return kErrAttributeWalk;
    const std::uint32_t type = le32(rec, pos);
    if (type == kTypeEnd) break;
    if (!disk::inBounds(rec, pos, 8)) return kErrAttributeWalk;
    const std::uint32_t length = le32(rec, pos + 4);
    if (length == 0) break;
    if (length >= kMaxAttrLength) return kErrAttributeWalk;
    if (type == kTypeData) {
      dataPos = pos;
      haveData = true;
      break;
    }
    pos += length;
  }
  if (!haveData) return info.isDirectory ? 0 : kErrNoData;

  if (!disk::inBounds(rec, dataPos, kAttrHeaderSize)) return kErrAttributeWalk;
  info.dataNonResident = le8(rec, dataPos + 0x08) != 0;
  info.dataFlags = le16(rec, dataPos + 0x0C);
  if (!info.dataNonResident) {
    const std::uint32_t valueLength = le32(rec, dataPos + 0x10);
    const std::size_t valueOffset = dataPos + le16(rec, dataPos + 0x14);
    if (!disk::inBounds(rec, valueOffset, valueLength)) return kErrAttributeWalk;
    info.residentOffset = static_cast<std::uint16_t>(valueOffset);
    info.residentLength = valueLength;
    if (!info.isDirectory) info.realSize = info.allocatedSize = valueLength;
    return 0;
  }
  if (!disk::inBounds(rec, dataPos, kNonResidentHeader)) return kErrAttributeWalk;
  const std::uint64_t realSize = le64(rec, dataPos + 0x30);
  if (!info.isDirectory) {
    info.allocatedSize = le64(rec, dataPos + 0x28);
    info.realSize = realSize;
  }
  if (realSize == 0) return 0;

  const RunListSummary runs = decodeRunList(rec, dataPos + le16(rec, dataPos + 0x20), info.runs);
  info.runCount = runs.runCount;
  info.firstLcn = runs.firstLcn;
  info.lowestLcn = runs.lowestLcn;
  info.highestEnd = runs.highestEnd;
  return runs.errorCode;
}

std::uint8_t failWith(FileRecordInfo& info, std::uint8_t code) {
  info.errorCode = code;
  return code;
}

}  // namespace

std::uint8_t decodeFileRecord(std::span<std::uint8_t> buffer, FileRecordInfo& info) {
  resetInfo(info);
  if (buffer.size() < kFileRecordSize) return failWith(info, kErrNoSignature);
  const std::span<std::uint8_t> record = buffer.first(kFileRecordSize);
  const ByteSpan rec(record.data(), record.size());
  std::size_t pos = 0;
  if (const std::uint8_t code = decodeHeader(record, false, info, pos); code != 0) return failWith(info, code);
  if (le32(rec, pos) != kTypeFileName) return failWith(info, kErrNoFileName);
  if (const std::uint8_t code = decodeNames(rec, pos, info); code != 0) return failWith(info, code);
  return failWith(info, decodeData(rec, pos, info));
}

void linkNameOf(std::span<const std::uint8_t> names, const FileRecordInfo& info, std::size_t link, LinkName& out) {
  out.name.fill('\0');
  out.extension = {' ', ' ', ' ', '\0'};
  if (link == 0) {
    std::copy_n(info.longName.begin(), info.longNameLength, out.name.begin());
    out.length = info.longNameLength;
    std::copy_n(info.extension.begin(), 3, out.extension.begin());
    return;
  }
  out.length = 0;
  if (link >= info.linkCount) return;
  const NameLink& l = info.links[link];
  const ByteSpan rec(names.data(), names.size());
  if (!disk::inBounds(rec, l.utf16Offset, std::size_t{l.utf16Length} * 2)) return;
  out.length = static_cast<std::uint16_t>(
      texts::utf16ToLocal(names.data() + l.utf16Offset, l.utf16Length, out.name.data(), out.name.size()));
  if (out.length > 0) takeExtension(out.name.data(), out.length, out.length - 1u, out.length, out.extension);
}

std::uint64_t baseRecordReference(std::span<const std::uint8_t> record) {
  const ByteSpan rec(record.data(), record.size());
  if (!disk::inBounds(rec, 0x20, 8)) return 0;
  return le64(rec, 0x20);
}

std::size_t findFileNameAttribute(std::span<const std::uint8_t> record) {
  std::size_t found = 0;
  walkAttributes(ByteSpan(record.data(), record.size()), [&](std::size_t pos, std::uint32_t type, ByteSpan) {
    if (type != kTypeFileName) return false;
    found = pos;
    return true;
  });
  return found;
}

std::size_t findFreedFileNameAttribute(std::span<const std::uint8_t> record) {
  if (record.size() < kFileRecordSize) return 0;
  const ByteSpan rec(record.data(), kFileRecordSize);
  const std::size_t pos = le16(rec, 0x14);
  if (!disk::inBounds(rec, pos, kAttrHeaderSize + kFnNameOffset)) return 0;
  if (le32(rec, pos) != kTypeEnd || le32(rec, pos + 4) != 0) return 0;
  const std::uint32_t valueLength = le32(rec, pos + 0x10);
  const std::size_t units = le8(rec, pos + kAttrHeaderSize + 0x40);
  const std::uint8_t nameSpace = le8(rec, pos + kAttrHeaderSize + 0x41);
  if (le16(rec, pos + 0x14) != kAttrHeaderSize || units == 0 || nameSpace > 3) return 0;
  if (valueLength != kFnNameOffset + 2 * units || !disk::inBounds(rec, pos + kAttrHeaderSize, valueLength)) return 0;
  return pos;
}

std::uint8_t decodeFileRecordNamedBy(std::span<std::uint8_t> base, std::span<const std::uint8_t> nameRecord,
                                     FileRecordInfo& info) {
  resetInfo(info);
  if (base.size() < kFileRecordSize || nameRecord.size() < kFileRecordSize) return failWith(info, kErrNoSignature);
  const std::span<std::uint8_t> record = base.first(kFileRecordSize);
  const ByteSpan rec(record.data(), record.size());
  std::size_t pos = 0;
  if (const std::uint8_t code = decodeHeader(record, true, info, pos); code != 0) return failWith(info, code);
  if (!info.hasAttributeList) return failWith(info, kErrNoFileName);
  const ByteSpan names(nameRecord.data(), kFileRecordSize);
  std::size_t namePos = findFileNameAttribute(nameRecord);
  if (namePos == 0) namePos = findFreedFileNameAttribute(nameRecord);
  if (namePos == 0 || !disk::bytesEqual(names, 0, "FILE", 4)) return failWith(info, kErrNoFileName);
  if (const std::uint8_t code = decodeNames(names, namePos, info); code != 0) return failWith(info, code);
  info.namesInOtherRecord = true;
  // The name record's attributes are not part of the base record: the $DATA walk goes on in
  // the base record after its attribute list.
  return failWith(info, decodeData(rec, pos, info));
}

}  // namespace vartena::ntfs
