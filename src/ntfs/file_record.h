// Decoding of one 1024-byte NTFS FILE record. The decoder works in place (update-sequence
// fixup), allocates nothing, keeps no state between calls and never reads outside the buffer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vartena::ntfs {

constexpr std::size_t kFileRecordSize = 1024;
constexpr std::uint64_t kSparseLcn = ~std::uint64_t{0};
// Every run takes at least two bytes of a 1024-byte record, so fewer than 512 runs fit.
constexpr std::size_t kMaxRuns = 512;

struct DataRun {
  std::uint64_t length = 0;  // clusters; 0 ends the list
  std::uint64_t lcn = 0;     // kSparseLcn for a sparse run
};

enum class FileTime { Creation = 0, Modification = 1, MftChange = 2, Access = 3 };

struct FileRecordInfo {
  std::uint8_t errorCode = 0;  // 0 accepted; else the numbered reason
  bool inUse = false;
  bool isDirectory = false;
  std::uint32_t recordNumber = 0;
  std::uint32_t parentNumber = 0;

  // Single-byte (cp1251) names, NUL-terminated.
  std::array<char, 256> longName{};
  std::uint16_t longNameLength = 0;
  std::array<char, 13> shortName{};
  std::array<char, 4> extension{};  // three characters, space-padded, then NUL

  // The long name as UTF-16 inside the record buffer: offset of its first unit and its length
  // in units (0 when the record gave none); lets callers write the full name in UTF-8.
  std::uint16_t longNameUtf16Offset = 0;
  std::uint16_t longNameUtf16Length = 0;

  std::array<std::uint64_t, 4> times{};  // FILETIME: creation, modification, MFT change, access
  std::uint32_t fileAttributes = 0;
  bool hasAttributeList = false;
  bool dataNonResident = false;
  std::uint16_t dataFlags = 0;
  std::uint64_t realSize = 0;
  std::uint64_t allocatedSize = 0;
  std::uint16_t residentOffset = 0;  // offset of the resident value in the record
  std::uint32_t residentLength = 0;

  std::array<DataRun, kMaxRuns + 1> runs{};  // ended by a run of length 0
  std::uint16_t runCount = 0;
  std::uint64_t firstLcn = 0;
  std::uint64_t lowestLcn = 0;
  std::uint64_t highestEnd = 0;

  std::string_view longNameView() const { return {longName.data(), longNameLength}; }
  std::string_view extensionView() const { return {extension.data(), 3}; }
};

// Decodes buffer (at least 1024 bytes; only the first 1024 are used) into info.
// Returns info.errorCode.
std::uint8_t decodeFileRecord(std::span<std::uint8_t> buffer, FileRecordInfo& info);

// UTF-16 name to single bytes: 0x00xx → xx; 0x04yy → the cp1251 Cyrillic letter (for
// yy 0x10-0x4F) or yy; any other unit ends the name. Returns the bytes written (at most
// outSize - 1; out is NUL-terminated).
std::size_t utf16ToLocal(const std::uint8_t* utf16le, std::size_t units, char* out, std::size_t outSize);

}  // namespace vartena::ntfs
