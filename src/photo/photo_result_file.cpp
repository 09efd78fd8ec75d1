/*
 * Writes the photo result file during a scan and reads it back later. create puts down an
 * unfinished header and the sector copy, append places records behind them, and finish writes the
 * header again over the first one, now with count and totals. encodeHeader lays the template down
 * first and the fields over it, so each field must fit the gap its line leaves. readPhotoResult
 * decodes the header before the records, because its count limits how many are taken. A writer
 * owns its descriptor alone and holds -1 once it is closed or moved away.
 */
#include "photo/photo_result_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "disk/number_text.h"
#include "texts/cp1251.h"

namespace vartena::photo {
namespace {

struct TemplateLine {
  std::size_t offset;
  const char* text;  // UTF-8; every character is one cp1251 byte
  bool doubleBreak;  // followed by CR LF CR LF, else CR LF
};

// Each offset is the previous one plus the text and its line breaks: the first line has 32
// characters and 4 break bytes, so the second starts at 36. Changing a text's length shifts its
// breaks and the gaps that the field offsets point into.
constexpr TemplateLine kTemplate[] = {
    {0, "Vartena Photo Recovery   V-7.02 ", true},
    {36, "Дата и время создания файла - ГГГГ-ММ-ДД  ЧЧ:ММ  ", true},
    {89, "Операционная система       ", true},
    {120, "Задан логический диск    ", true},
    {149, "Физический диск ... HD?", true},
    {176, "Серийный номер диска                      ", true},
    {222, "Число файлов .......         ", true},
    {255, "Требуемый объем на диске .. -       МБ.", true},
    {298, "Размер  файла мин.       КБ.", false},
    {328, "Размер файла макс.       КБ.", true},
    {360, "Начальный LBA                  ", false},
    {393, "Конечный  LBA                  ", true},
};

constexpr std::size_t kLineBreaksAt = 436;
constexpr std::size_t kSizeUnitGap = 6;  // from a size field to its unit

void putText(std::array<std::uint8_t, kHeaderBytes>& h, std::size_t at, const std::string& text) {
  // Text running past the header is cut. The offset must not exceed the header's size, or the
  // subtraction wraps.
  std::copy_n(text.begin(), std::min(text.size(), h.size() - at), h.begin() + static_cast<long>(at));
}

std::string rightAligned(std::uint64_t value, std::size_t width) {
  std::string digits = disk::formatDecimal64(value);
  // A number too wide for its field becomes question marks, so it neither spills into the next
  // field nor shows a shortened value.
  if (digits.size() > width) return std::string(width, '?');
  return std::string(width - digits.size(), ' ') + digits;
}

// A length limit in kilobytes (of 1024 bytes) while it fits the five characters of its field,
// else in megabytes; the unit behind the field says which.
void putSize(std::array<std::uint8_t, kHeaderBytes>& h, std::size_t at, std::uint32_t sectors) {
  // Rounds a half kilobyte up: 3 sectors give 2. The largest limit shown this way is 199998
  // sectors, which gives 99999.
  const std::uint64_t kilobytes = (std::uint64_t{sectors} + 1) / 2;
  if (kilobytes <= 99999) {
    putText(h, at, rightAligned(kilobytes, 5));
    putText(h, at + kSizeUnitGap, texts::utf8ToCp1251("КБ."));
  } else {
    // These megabytes are of 1,000,000 bytes and rounded down: 199999 sectors are 102399488 bytes
    // and show as 102.
    putText(h, at, rightAligned(std::uint64_t{sectors} * disk::kSectorSize / 1'000'000, 5));
    putText(h, at + kSizeUnitGap, texts::utf8ToCp1251("МБ."));
  }
}

std::string textAt(disk::ByteSpan h, std::size_t at, std::size_t n) {
  if (!disk::inBounds(h, at, n)) return {};
  return {reinterpret_cast<const char*>(h.data() + at), n};
}

disk::Error errnoError(const std::string& what, int code) {
  return disk::makeError(disk::statusFromErrno(code), what + ": " + std::strerror(code), code);
}

// Writes at an explicit offset, so the header can be rewritten at 0 after the records without
// moving a file position. A short write goes on with the rest, and an interrupted one is repeated.
bool writeAll(int fd, std::uint64_t offset, disk::ByteSpan bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string creationTimeText(const std::tm& t) {
  // tm counts years from 1900 and months from 0, so tm_year 111 and tm_mon 8 print as 2011.09. The
  // remainders keep values that are too large from widening the 18-character text.
  char text[32];
  std::snprintf(text, sizeof text, "%04d.%02d.%02d  %02d:%02d ", (t.tm_year + 1900) % 10000, (t.tm_mon + 1) % 100,
                t.tm_mday % 100, t.tm_hour % 100, t.tm_min % 100);
  return text;
}

std::array<std::uint8_t, kHeaderBytes> encodeHeader(const PhotoResultHeader& header) {
  std::array<std::uint8_t, kHeaderBytes> h{};
  for (const TemplateLine& line : kTemplate) {
    std::string text = texts::utf8ToCp1251(line.text);
    text += line.doubleBreak ? "\r\n\r\n" : "\r\n";
    putText(h, line.offset, text);
  }
  putText(h, kLineBreaksAt, "\r\n\r\n");

  std::string created = header.createdText;
  // Padding to the full width overwrites the placeholder letters of the template; a longer text is
  // cut.
  created.resize(18, ' ');
  putText(h, kCreatedAt, created);
  h[kCreatedAt + 18] = 0;  // the formatting's terminator stays in the file
  if (header.driveLetter != 0) {
    h[kLetterAt] = static_cast<std::uint8_t>(header.driveLetter);
    h[kLetterAt + 1] = ':';
  }
  h[kDiskDigitAt] = static_cast<std::uint8_t>('0' + (header.disk >= 0 && header.disk <= 9 ? header.disk : 0));
  std::string serial = header.serial;
  serial.resize(20, ' ');
  putText(h, kSerialAt, serial);
  putSize(h, kMinTextAt, header.minSectors);
  putSize(h, kMaxTextAt, header.maxSectors);
  putText(h, kStartLbaAt, disk::formatDecimal11(header.startLba));
  putText(h, kEndLbaAt, disk::formatDecimal11(header.endLba));
  disk::put64(h, kDiskSectorsAt, header.diskSectors);
  // Until the scan is finished the count text stays blank and the binary count stays 0, so
  // readPhotoResult takes no records from a file whose scan broke off.
  if (header.complete) {
    putText(h, kCountTextAt, rightAligned(header.count, 7) + " ");
    putText(h, kSpaceTextAt, rightAligned(header.totalSectors * disk::kSectorSize / 1'000'000, 5));
    disk::put32(h, kCountAt, header.count);
    // The stored total is 32-bit: a total beyond it is kept at its largest value.
    disk::put32(h, kTotalAt, static_cast<std::uint32_t>(std::min<std::uint64_t>(header.totalSectors, 0xFFFFFFFFu)));
  }
  return h;
}

// Reads back only some of the fields: the size limits and the start and end LBA keep their default
// 0.
PhotoResultHeader decodeHeader(disk::ByteSpan h) {
  PhotoResultHeader header;
  header.createdText = textAt(h, kCreatedAt, 18);
  const std::uint8_t letter = disk::le8(h, kLetterAt);
  header.driveLetter = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter) : 0;
  const std::uint8_t digit = disk::le8(h, kDiskDigitAt);
  // Anything but a digit, such as the template's question mark, gives -1.
  header.disk = digit >= '0' && digit <= '9' ? digit - '0' : -1;
  header.serial = textAt(h, kSerialAt, 20);
  header.count = disk::le32(h, kCountAt);
  header.totalSectors = disk::le32(h, kTotalAt);
  header.diskSectors = disk::le64(h, kDiskSectorsAt);
  header.complete = true;
  return header;
}

std::string countTextOf(disk::ByteSpan header) { return textAt(header, kCountTextAt, 8); }

// Closes without deleting: unless discard was called, the file stays with the header last written.
PhotoResultWriter::~PhotoResultWriter() {
  if (m_fd >= 0) ::close(m_fd);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
PhotoResultWriter::PhotoResultWriter(PhotoResultWriter&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_header(std::move(other.m_header)),
      m_records(other.m_records) {}

PhotoResultWriter& PhotoResultWriter::operator=(PhotoResultWriter&& other) noexcept {
  // Without this test a self-assignment would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
    m_path = std::move(other.m_path);
    m_header = std::move(other.m_header);
    m_records = other.m_records;
  }
  return *this;
}

disk::Result<PhotoResultWriter> PhotoResultWriter::create(const std::string& path, const PhotoResultHeader& header,
                                                          disk::ByteSpan sectorZero) {
  PhotoResultWriter writer;
  writer.m_path = path;
  writer.m_header = header;
  writer.m_header.complete = false;
  // O_NOFOLLOW: a link planted under the result's name cannot redirect the write.
  writer.m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (writer.m_fd < 0) return errnoError(path, errno);
  // A shorter sector copy is filled up with zeros, so the records still start at kRecordsOffset.
  std::array<std::uint8_t, 512> copy{};
  std::copy_n(sectorZero.begin(), std::min<std::size_t>(sectorZero.size(), copy.size()), copy.begin());
  if (!writeAll(writer.m_fd, 0, encodeHeader(writer.m_header)) || !writeAll(writer.m_fd, kHeaderBytes, copy))
    return errnoError(path, errno ? errno : EIO);
  return writer;
}

disk::Outcome PhotoResultWriter::append(const PhotoRecord& record) {
  const auto bytes = encodeRecord(record);
  // The position follows from the number of records already written: the third goes to 1024 + 2 *
  // 8 = 1040. The counter advances only after a full write, so a repeated append after a failure
  // reuses the same place.
  if (m_fd < 0 || !writeAll(m_fd, kRecordsOffset + m_records * kPhotoRecordBytes, bytes))
    return errnoError(m_path, errno ? errno : EBADF);
  ++m_records;
  return {};
}

// The count and total come from the caller and are not compared with the number of records
// appended. The descriptor is given up even on failure, so finish cannot be tried again.
disk::Outcome PhotoResultWriter::finish(std::uint32_t count, std::uint64_t totalSectors) {
  if (m_fd < 0) return errnoError(m_path, EBADF);
  m_header.complete = true;
  m_header.count = count;
  m_header.totalSectors = totalSectors;
  const bool written = writeAll(m_fd, 0, encodeHeader(m_header)) && ::fdatasync(m_fd) == 0;
  // Kept before close, which may change errno.
  const int code = errno;
  const bool closed = ::close(m_fd) == 0;
  m_fd = -1;
  if (!written || !closed) return errnoError(m_path, code ? code : EIO);
  return {};
}

// The path outlives finish, so a call after it still deletes the file. A default-constructed
// writer has no path and deletes nothing.
void PhotoResultWriter::discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_path.empty()) ::unlink(m_path.c_str());
}

disk::Result<PhotoResult> readPhotoResult(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errnoError(path, errno);
  struct stat st {};
  std::vector<std::uint8_t> bytes;
  // Anything but a regular file leaves the buffer empty and is refused below as too short.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // The file may end before the size reported by fstat; only the bytes really read are kept.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  if (bytes.size() < kRecordsOffset) return disk::makeError(disk::Status::BadFormat, path + ": not a photo result file");
  const disk::ByteSpan all(bytes);
  PhotoResult result;
  result.header = decodeHeader(all.first(kHeaderBytes));
  result.countText = countTextOf(all.first(kHeaderBytes));
  std::copy_n(bytes.begin() + kHeaderBytes, 512, result.sectorZero.begin());
  // The count is trusted only as far as the file holds whole records.
  const std::uint64_t held = (bytes.size() - kRecordsOffset) / kPhotoRecordBytes;
  // A file of 1050 bytes holds (1050 - 1024) / 8 = 3 whole records, so a header count of 5 yields
  // 3. The header in the result keeps its 5.
  const std::uint64_t count = std::min<std::uint64_t>(result.header.count, held);
  result.records.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t k = 0; k < count; ++k)
    result.records.push_back(decodeRecord(all.subspan(static_cast<std::size_t>(kRecordsOffset + k * kPhotoRecordBytes), kPhotoRecordBytes)));
  return result;
}

std::string resultPathIn(const std::string& folder) {
  // An empty folder gives the bare name, which is relative to the current directory.
  if (folder.empty()) return kPhotoResultFileName;
  return folder.back() == '/' ? folder + kPhotoResultFileName : folder + "/" + kPhotoResultFileName;
}

}  // namespace vartena::photo
