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

// Reasons a record is not accepted (FileRecordInfo::errorCode); 13 is not used.
constexpr std::uint8_t kErrNoSignature = 1;                // no "FILE" (or a buffer under 1024 bytes)
constexpr std::uint8_t kErrUpdateSequence = 2;             // sequence number differs from the first sector's end
constexpr std::uint8_t kErrBytesInUse = 3;                 // bytes in use of 0x1001 or more
constexpr std::uint8_t kErrBytesAllocated = 4;             // bytes allocated neither 0x400 nor 0x1000
constexpr std::uint8_t kErrUpdateSequenceOffset = 5;       // update-sequence offset neither 0x30 nor 0x2A
constexpr std::uint8_t kErrNoStandardInformation = 6;      // first attribute is not $STANDARD_INFORMATION
constexpr std::uint8_t kErrNoFileName = 7;                 // no $FILE_NAME where expected
constexpr std::uint8_t kErrAttributeWalk = 8;              // attribute of 1800 bytes or more, or leaves the record
constexpr std::uint8_t kErrNoData = 9;                     // a file without $DATA
constexpr std::uint8_t kErrRunZeroLengthField = 10;        // run header with a zero-size length field
constexpr std::uint8_t kErrRunLengthField = 11;            // run length field of 9 or more bytes
constexpr std::uint8_t kErrRunOffsetField = 12;            // run offset field of 9 or more bytes
constexpr std::uint8_t kErrFileNameLength = 14;            // $FILE_NAME longer than a 255-character name needs
constexpr std::uint8_t kErrStandardInformationLength = 15; // $STANDARD_INFORMATION of 500 bytes or more

enum class FileTime { Creation = 0, Modification = 1, MftChange = 2, Access = 3 };

// One name by which a folder lists the record (a hard link): a $FILE_NAME that is not a DOS
// alias, its parent and where its UTF-16 name lies in the bytes that hold the names.
struct NameLink {
  std::uint32_t parentNumber = 0;
  std::uint16_t utf16Offset = 0;
  std::uint16_t utf16Length = 0;  // units
};
// A $FILE_NAME takes at least 96 bytes: nine fit in a record beside its other attributes.
constexpr std::size_t kMaxNameLinks = 12;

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
  // True when the long name is all ASCII and whole: longName is then its UTF-8 form as well.
  bool longNameAscii = false;
  // True when the names came from another record (decodeFileRecordNamedBy): the UTF-16 offsets
  // then point into that record's buffer.
  bool namesInOtherRecord = false;
  // Every link of the record, in the record's order: the $FILE_NAMEs other than DOS aliases (the
  // DOS names themselves where the record has nothing else). links[0] is the one the names and
  // parentNumber above come from; a file with hard links has more.
  std::array<NameLink, kMaxNameLinks> links{};
  std::uint8_t linkCount = 0;

  std::array<std::uint64_t, 4> times{};  // FILETIME: creation, modification, MFT change, access
  std::uint32_t fileAttributes = 0;
  bool hasAttributeList = false;
  bool dataNonResident = false;
  std::uint16_t dataFlags = 0;
  std::uint64_t realSize = 0;
  std::uint64_t allocatedSize = 0;
  std::uint16_t residentOffset = 0;  // offset of the resident value in the record
  std::uint32_t residentLength = 0;

  // Ended by a run of length 0 at runs[runCount]; every entry after it is zero as long as only
  // the decoder writes the list (it clears up to the previous terminator on each call).
  std::array<DataRun, kMaxRuns + 1> runs{};
  std::uint16_t runCount = 0;
  std::uint64_t firstLcn = 0;
  std::uint64_t lowestLcn = 0;
  std::uint64_t highestEnd = 0;

  std::string_view longNameView() const { return {longName.data(), longNameLength}; }
  std::string_view extensionView() const { return {extension.data(), 3}; }
};

// The single-byte name and extension of one link of a decoded record, by the rules the decoder
// applies to the first: the name converted (at most 255 bytes), the extension after its last '.'.
struct LinkName {
  std::array<char, 256> name{};
  std::uint16_t length = 0;
  std::array<char, 4> extension{};  // three characters, space-padded, then NUL
  std::string_view view() const { return {name.data(), length}; }
  std::string_view extensionView() const { return {extension.data(), 3}; }
};
// names: the bytes the record's names lie in (the record, or the name record when
// info.namesInOtherRecord). Link 0 gives the record's own fields.
void linkNameOf(std::span<const std::uint8_t> names, const FileRecordInfo& info, std::size_t link, LinkName& out);

// Decodes buffer (only the first 1024 bytes are used; a shorter buffer is code 1) into info and
// returns info.errorCode. Applies the update-sequence fixup in place. Every field of info is
// reset first; on a failure the fields decoded before the failing step stay set. Any structure
// (attribute, name, resident value, runlist) that would reach outside the 1024 bytes is code 8.
// A directory's realSize and allocatedSize are 0 even when it has a $DATA attribute.
// Runs and LCNs are 64-bit; a run of a runlist never gets lost for lack of room.
std::uint8_t decodeFileRecord(std::span<std::uint8_t> buffer, FileRecordInfo& info);

// ntfs-3g makes room for a runlist that outgrows its record by moving the $FILE_NAME into an
// extension record, leaving $STANDARD_INFORMATION, $ATTRIBUTE_LIST and $DATA in the base record,
// which decodeFileRecord then refuses with kErrNoFileName. Decodes such a base record as
// decodeFileRecord would, with the names (and parent) taken from the first $FILE_NAME of
// nameRecord, an extension record of base. Both buffers must have their update-sequence fixup
// applied already (decodeFileRecord applies it to base before refusing it). A base record without
// an attribute list, or a name record without "FILE" or a $FILE_NAME, is kErrNoFileName.
std::uint8_t decodeFileRecordNamedBy(std::span<std::uint8_t> base, std::span<const std::uint8_t> nameRecord,
                                     FileRecordInfo& info);

// The base-record reference of a FILE record (0 for a base record itself): the record number in
// its low 48 bits, the base record's sequence number in the high 16.
std::uint64_t baseRecordReference(std::span<const std::uint8_t> record);

// Offset of the first $FILE_NAME attribute of a record (fixup applied), or 0 when there is none
// inside its bytes in use (at most 1024) or the attribute walk ends before one.
std::size_t findFileNameAttribute(std::span<const std::uint8_t> record);

// The same for a freed extension record: ntfs-3g frees one by writing the end marker over its
// first attribute's type and length, leaving the rest of the attribute in place. Returns the
// offset of that first attribute when the rest reads as a whole resident $FILE_NAME (its value
// right after the header, a value length that matches the name's, the name inside the record),
// else 0. decodeFileRecordNamedBy takes such a name when the record has no live one.
std::size_t findFreedFileNameAttribute(std::span<const std::uint8_t> record);

}  // namespace vartena::ntfs
