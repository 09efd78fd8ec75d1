// The photo result file "VartenaPhotoRecovery.bin": a 512-byte text header (cp1251, Russian in
// both interface languages, fields at fixed offsets), a copy of sector 0 of the source disk,
// then one 8-byte record per photograph in the order found.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "disk/disk_types.h"
#include "disk/le_bytes.h"
#include "disk/result.h"
#include "photo/photo_record.h"

namespace vartena::photo {

inline constexpr const char* kPhotoResultFileName = "VartenaPhotoRecovery.bin";
// The log of the sectors the scan and the extraction could not read, beside the result file.
inline constexpr const char* kPhotoErrorLogName = "VartenaPhotoRecoveryERROR.txt";
constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kRecordsOffset = 1024;

// Field offsets of the header.
constexpr std::size_t kCreatedAt = 66;       // 18 characters, a NUL behind them
constexpr std::size_t kLetterAt = 142;       // drive letter and ':' (spaces for a physical disk)
constexpr std::size_t kDiskDigitAt = 171;
constexpr std::size_t kSerialAt = 197;       // 20 characters
constexpr std::size_t kCountTextAt = 243;    // "%7u" and a space
constexpr std::size_t kSpaceTextAt = 285;    // megabytes of all photographs, 5 characters
constexpr std::size_t kMinTextAt = 317;      // 5 characters, then the unit at 323
constexpr std::size_t kMaxTextAt = 347;      // 5 characters, then the unit at 353
constexpr std::size_t kStartLbaAt = 379;     // 11 characters
constexpr std::size_t kEndLbaAt = 412;       // 11 characters
constexpr std::size_t kCountAt = 428;        // 32-bit
constexpr std::size_t kTotalAt = 432;        // 32-bit, sectors
// The first bytes of the zero area behind the last line: the source disk's size in sectors
// (64-bit), so that an earlier result is offered only for the very disk it was made on.
constexpr std::size_t kDiskSectorsAt = 440;

struct PhotoResultHeader {
  std::string createdText;  // 18 characters, "%04d.%02d.%02d  %02d:%02d "
  char driveLetter = 0;     // 0 when a physical disk was named
  disk::DiskNumber disk = 0;
  std::string serial;       // 20 characters (cp1251)
  std::uint32_t minSectors = 0;
  std::uint32_t maxSectors = 0;
  disk::Lba startLba = 0;
  disk::Lba endLba = 0;     // exclusive
  std::uint64_t diskSectors = 0;
  // Written when the scan ends; the header written at the start keeps the template's values.
  bool complete = false;
  std::uint32_t count = 0;
  std::uint64_t totalSectors = 0;
};

// The 18-character creation time of a local time.
std::string creationTimeText(const std::tm& local);

std::array<std::uint8_t, kHeaderBytes> encodeHeader(const PhotoResultHeader& header);
// The fields an earlier result is judged by (disk, serial, size, count, count text, time).
PhotoResultHeader decodeHeader(disk::ByteSpan header);
// The count text as stored (8 characters at kCountTextAt, cp1251).
std::string countTextOf(disk::ByteSpan header);

// Writes the file as the scan goes: header and sector copy at once, one record per photograph,
// the completed header at the end. The file is replaced if it exists.
class PhotoResultWriter {
 public:
  PhotoResultWriter() = default;
  ~PhotoResultWriter();
  PhotoResultWriter(PhotoResultWriter&& other) noexcept;
  PhotoResultWriter& operator=(PhotoResultWriter&& other) noexcept;
  PhotoResultWriter(const PhotoResultWriter&) = delete;
  PhotoResultWriter& operator=(const PhotoResultWriter&) = delete;

  static disk::Result<PhotoResultWriter> create(const std::string& path, const PhotoResultHeader& header,
                                                disk::ByteSpan sectorZero);
  [[nodiscard]] disk::Outcome append(const PhotoRecord& record);
  // Writes the completed header (count, totals, texts), flushes and closes.
  [[nodiscard]] disk::Outcome finish(std::uint32_t count, std::uint64_t totalSectors);
  // Closes and deletes the file (nothing was found, or the scan failed).
  void discard();
  const std::string& path() const { return m_path; }

 private:
  int m_fd = -1;
  std::string m_path;
  PhotoResultHeader m_header;
  std::uint64_t m_records = 0;
};

struct PhotoResult {
  PhotoResultHeader header;
  std::array<std::uint8_t, 512> sectorZero{};
  std::vector<PhotoRecord> records;  // the header's count, as far as the file holds records
  std::string countText;
};

// Reads a result file. A file shorter than header and sector copy is refused (BadFormat).
disk::Result<PhotoResult> readPhotoResult(const std::string& path);

std::string resultPathIn(const std::string& folder);

}  // namespace vartena::photo
