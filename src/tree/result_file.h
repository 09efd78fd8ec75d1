// The result file "VartenaDataRecoverySAVE.bin": record 0 is the ResultHeader, then the 128-byte
// tree records (NTFS form for mode 'N', FAT form for mode 'F'). It is the hand-off between a scan
// and the browser and outlives the process.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "disk/result.h"
#include "tree/names_file.h"
#include "tree/record_names.h"
#include "tree/record_pieces.h"
#include "tree/tree_link.h"
#include "tree/tree_record.h"

namespace vartena::tree {

constexpr const char* kResultFileName = "VartenaDataRecoverySAVE.bin";

namespace header_offset {
constexpr std::size_t kSignature = 0;  // 'Z'
constexpr std::size_t kMode = 1;       // 'N' or 'F'
constexpr std::size_t kLowestLcn = 2;
constexpr std::size_t kHighestLcn = 6;
constexpr std::size_t kExistingFound = 10;
constexpr std::size_t kDeletedFound = 14;
constexpr std::size_t kExistingSelected = 18;
constexpr std::size_t kDeletedSelected = 22;
constexpr std::size_t kExistingFoundBytes = 26;
constexpr std::size_t kDeletedFoundBytes = 34;
constexpr std::size_t kExistingSelectedBytes = 42;
constexpr std::size_t kDeletedSelectedBytes = 50;
constexpr std::size_t kSerial = 58;  // 20, space-padded
constexpr std::size_t kSectorsPerCluster = 78;
constexpr std::size_t kVolumeStart = 82;  // 8
constexpr std::size_t kSectorsPerCluster2 = 90;
constexpr std::size_t kFatDataLba = 94;
constexpr std::size_t kFatFirstFatLba = 98;
constexpr std::size_t kFatSectorsPerFat = 102;
constexpr std::size_t kFatRootCluster = 106;
}  // namespace header_offset

struct ResultHeader {
  TreeForm mode = TreeForm::Ntfs;
  std::uint32_t lowestLcn = 0;
  std::uint32_t highestLcn = 0;
  std::uint32_t existingFound = 0;
  std::uint32_t deletedFound = 0;
  std::uint32_t existingSelected = 0;
  std::uint32_t deletedSelected = 0;
  std::uint64_t existingFoundBytes = 0;
  std::uint64_t deletedFoundBytes = 0;
  std::uint64_t existingSelectedBytes = 0;
  std::uint64_t deletedSelectedBytes = 0;
  std::string serial;  // 20 characters; padded with spaces or cut when written
  std::uint32_t sectorsPerCluster = 0;
  std::uint64_t volumeStart = 0;
  // FAT-32 only; 0 in NTFS mode.
  std::uint32_t fatDataLba = 0;
  std::uint32_t fatFirstFatLba = 0;
  std::uint32_t fatSectorsPerFat = 0;
  std::uint32_t fatRootCluster = 0;
};

TreeRecordBytes encodeResultHeader(const ResultHeader& header);
// Refuses bytes whose first byte is not 'Z' or whose mode is neither 'N' nor 'F'.
disk::Result<ResultHeader> decodeResultHeader(const TreeRecordBytes& bytes);

struct ScanCounters;
// Copies the eight counters and the LCN range of a finished scan into header.
void fillHeaderCounters(ResultHeader& header, const ScanCounters& counters);

class ListingFile;

// Writes the final file at path (replacing any earlier one): the header, then every record in
// order, except folders the linking pass did not mark; marked folders get their size field back
// to 0; in FAT mode every mark byte becomes '0'. When listing is given, each NTFS record written
// also gets its listing line. recordsWritten, when given, gets the number of records written
// after the header. Refuses when the file cannot be created or written (and then leaves none).
// With a companion the names file (names_file.h) is written beside it in the same pass, one
// entry per record written; without one any names file beside it goes, as it names another
// result. A names file that cannot be written is left out; the result stands without it.
disk::Outcome writeResultFile(const std::string& path, const ResultHeader& header,
                              const std::vector<TreeRecordBytes>& records, ListingFile* listing = nullptr,
                              std::size_t* recordsWritten = nullptr, const ResultCompanion* companion = nullptr);
// The same for a table in pieces, written piece after piece. plan, when given, is the plan the
// table was linked with (noted over its pieces, not over the records linking appended): with it
// only the folders are looked at one by one, and the files between them go out as they lie.
disk::Outcome writeResultPieces(const std::string& path, const ResultHeader& header, const RecordPieces& records,
                                const LinkPlan* plan = nullptr, ListingFile* listing = nullptr,
                                std::size_t* recordsWritten = nullptr, const ResultCompanion* companion = nullptr);

struct ResultFile {
  ResultHeader header;
  std::vector<TreeRecordBytes> records;  // without the header
  // From the names file beside it, when that belongs to this result: one full name per record
  // (else empty), and what the scan noted.
  NameTable names;
  ScanNotes notes;
};

// Reads a result file and the names file beside it. Refuses (BadFormat, with a message naming
// the fault) a file shorter than one record, one whose size is not a multiple of 128 bytes, or
// whose first byte is not 'Z'; NotFound when the file is missing. Never reads past the file's
// end. A names file that is missing, damaged or another result's is passed over.
disk::Result<ResultFile> readResultFile(const std::string& path);

// folder + "/" + name.
std::string programFilePath(const std::string& folder, const char* name);

}  // namespace vartena::tree
