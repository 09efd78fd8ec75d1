#include "tree/result_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "tree/detail/gather_writer.h"
#include "tree/detail/names_writer.h"
#include "tree/listing.h"
#include "tree/scan_counters.h"

namespace vartena::tree {
namespace {

namespace ho = header_offset;
using disk::le32;
using disk::le64;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Gathers the records to write as runs of memory (records that go out as they are stay where they
// are; changed ones are copied aside) and writes them with few large writev calls.
class ResultWriter {
 public:
  explicit ResultWriter(int fd) : m_out(fd) { m_copies.reserve(kBatch); }

  // Adds the 128 bytes at data, which must stay valid until the next flush.
  void add(const std::uint8_t* data) { m_out.add(data, kTreeRecordSize); }
  // Adds `count` records that lie one after another from data.
  void addRun(const TreeRecordBytes* data, std::size_t count) { m_out.add(data->data(), count * kTreeRecordSize); }
  // A copy of source to change before it is written.
  TreeRecordBytes& copy(const TreeRecordBytes& source) {
    if (m_copies.size() == kBatch) flush();
    TreeRecordBytes& r = m_copies.emplace_back(source);
    add(r.data());
    return r;
  }
  // Writes what is left; the first error's errno, or 0.
  int finish() {
    flush();
    return m_out.error();
  }

 private:
  static constexpr std::size_t kBatch = detail::GatherWriter::kBatch;  // copies held

  void flush() {
    m_out.flush();
    m_copies.clear();
  }

  detail::GatherWriter m_out;
  std::vector<TreeRecordBytes> m_copies;  // never grows past kBatch, so its records stay put
};

std::string padSerial(const std::string& serial) {
  std::string s = serial.substr(0, 20);
  s.resize(20, ' ');
  return s;
}

}  // namespace

std::string programFilePath(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

TreeRecordBytes encodeResultHeader(const ResultHeader& h) {
  TreeRecordBytes b{};
  b[ho::kSignature] = 'Z';
  b[ho::kMode] = static_cast<std::uint8_t>(h.mode);
  disk::put32(b, ho::kLowestLcn, h.lowestLcn);
  disk::put32(b, ho::kHighestLcn, h.highestLcn);
  disk::put32(b, ho::kExistingFound, h.existingFound);
  disk::put32(b, ho::kDeletedFound, h.deletedFound);
  disk::put32(b, ho::kExistingSelected, h.existingSelected);
  disk::put32(b, ho::kDeletedSelected, h.deletedSelected);
  disk::put64(b, ho::kExistingFoundBytes, h.existingFoundBytes);
  disk::put64(b, ho::kDeletedFoundBytes, h.deletedFoundBytes);
  disk::put64(b, ho::kExistingSelectedBytes, h.existingSelectedBytes);
  disk::put64(b, ho::kDeletedSelectedBytes, h.deletedSelectedBytes);
  const std::string serial = padSerial(h.serial);
  disk::putBytes(b, ho::kSerial, serial.data(), 20);
  disk::put32(b, ho::kSectorsPerCluster, h.sectorsPerCluster);
  disk::put64(b, ho::kVolumeStart, h.volumeStart);
  disk::put32(b, ho::kSectorsPerCluster2, h.sectorsPerCluster);
  if (h.mode == TreeForm::Fat) {
    disk::put32(b, ho::kFatDataLba, h.fatDataLba);
    disk::put32(b, ho::kFatFirstFatLba, h.fatFirstFatLba);
    disk::put32(b, ho::kFatSectorsPerFat, h.fatSectorsPerFat);
    disk::put32(b, ho::kFatRootCluster, h.fatRootCluster);
  }
  return b;
}

disk::Result<ResultHeader> decodeResultHeader(const TreeRecordBytes& b) {
  if (b[ho::kSignature] != 'Z') {
    return disk::makeError(disk::Status::BadFormat, "the result file does not begin with its header mark 'Z'");
  }
  if (b[ho::kMode] != 'N' && b[ho::kMode] != 'F') {
    return disk::makeError(disk::Status::BadFormat, "the result file's mode is neither NTFS nor FAT-32");
  }
  ResultHeader h;
  h.mode = static_cast<TreeForm>(b[ho::kMode]);
  h.lowestLcn = le32(b, ho::kLowestLcn);
  h.highestLcn = le32(b, ho::kHighestLcn);
  h.existingFound = le32(b, ho::kExistingFound);
  h.deletedFound = le32(b, ho::kDeletedFound);
  h.existingSelected = le32(b, ho::kExistingSelected);
  h.deletedSelected = le32(b, ho::kDeletedSelected);
  h.existingFoundBytes = le64(b, ho::kExistingFoundBytes);
  h.deletedFoundBytes = le64(b, ho::kDeletedFoundBytes);
  h.existingSelectedBytes = le64(b, ho::kExistingSelectedBytes);
  h.deletedSelectedBytes = le64(b, ho::kDeletedSelectedBytes);
  h.serial.assign(reinterpret_cast<const char*>(b.data() + ho::kSerial), 20);
  h.sectorsPerCluster = le32(b, ho::kSectorsPerCluster);
  h.volumeStart = le64(b, ho::kVolumeStart);
  h.fatDataLba = le32(b, ho::kFatDataLba);
  h.fatFirstFatLba = le32(b, ho::kFatFirstFatLba);
  h.fatSectorsPerFat = le32(b, ho::kFatSectorsPerFat);
  h.fatRootCluster = le32(b, ho::kFatRootCluster);
  return h;
}

void fillHeaderCounters(ResultHeader& h, const ScanCounters& c) {
  constexpr auto r = std::memory_order_relaxed;
  const std::uint32_t low = c.lowestLcn.load(r);
  const std::uint32_t high = c.highestLcn.load(r);
  // No run seen: both stay 0 rather than the search's start value.
  h.lowestLcn = low == 0xFFFFFFFFu && high == 0 ? 0 : low;
  h.highestLcn = high;
  h.existingFound = c.existingFound.load(r);
  h.deletedFound = c.deletedFound.load(r);
  h.existingSelected = c.existingSelected.load(r);
  h.deletedSelected = c.deletedSelected.load(r);
  h.existingFoundBytes = c.existingFoundBytes.load(r);
  h.deletedFoundBytes = c.deletedFoundBytes.load(r);
  h.existingSelectedBytes = c.existingSelectedBytes.load(r);
  h.deletedSelectedBytes = c.deletedSelectedBytes.load(r);
}

namespace {

// folders, when given, are the indices of every folder among the first `covered` records, in
// order: a table written without a listing in NTFS form then needs no look at its files there.
// Any names file left beside a result written without one: it names another result.
void removeNamesFile(const std::string& resultPath) {
  const std::string names = namesFilePath(resultPath);
  struct stat st {};
  if (::lstat(names.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(names.c_str());
}

disk::Outcome writePieces(const std::string& path, const ResultHeader& header,
                          const std::vector<std::span<const TreeRecordBytes>>& pieces, ListingFile* listing,
                          std::size_t* recordsWritten, const ResultCompanion* companion,
                          std::span<const std::uint32_t> folders = {}, std::size_t covered = 0) {
  // The file is overwritten where it stands and cut to its new length at the end, not truncated
  // first: a scan run again writes into the pages the last result already holds in the page
  // cache, which is several times faster than freeing them and taking fresh ones.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int code = errno;
    return disk::makeError(disk::statusFromErrno(code), "cannot create " + path + ": " + std::strerror(code), code);
  }
  const bool fat = header.mode == TreeForm::Fat;
  const std::size_t folderByte = fat ? fat_offset::kFolder : ntfs_offset::kFolder;
  const std::size_t sizeField = fat ? fat_offset::kSize : ntfs_offset::kSize;

  ResultWriter writer(fd);
  std::optional<detail::NamesWriter> names;
  if (companion != nullptr) {
    names.emplace(namesFilePath(path), companion->names, header.mode);
  } else {
    removeNamesFile(path);
  }
  const TreeRecordBytes head = encodeResultHeader(header);
  writer.add(head.data());
  std::size_t count = 0;
  const auto run = [&](std::size_t index, const TreeRecordBytes* first, std::size_t n) {
    writer.addRun(first, n);
    if (names) names->add(index, {first, n});
    count += n;
  };
  const auto one = [&](std::size_t index, const TreeRecordBytes& source) {
    const bool folder = source[folderByte] == kFolderByte;
    if (folder && le32(source, sizeField) != kLinkedMark) return;
    ++count;
    if (names) names->add(index, {&source, 1});
    if (!fat && listing != nullptr) {
      TreeRecord line(source);
      if (folder) line.setSizeField(0);
      listing->appendListingLine(line);
    }
    if (!folder && !fat) {
      writer.add(source.data());  // as it is, straight from the table
      return;
    }
    TreeRecordBytes& r = writer.copy(source);
    if (folder) disk::put32(r, sizeField, 0);
    if (fat) r[fat_offset::kMark] = '0';
  };
  const bool byFolders = !fat && listing == nullptr && covered != 0;
  std::size_t start = 0;  // the table index of the piece's first record
  std::size_t nextFolder = 0;
  for (const std::span<const TreeRecordBytes> piece : pieces) {
    std::size_t k = 0;
    if (byFolders && start < covered) {
      // The files between two folders go out as one run.
      const std::size_t end = std::min(piece.size(), covered - start);
      while (nextFolder < folders.size() && folders[nextFolder] < start + end) {
        const std::size_t f = folders[nextFolder++] - start;
        run(start + k, piece.data() + k, f - k);
        one(start + f, piece[f]);
        k = f + 1;
      }
      run(start + k, piece.data() + k, end - k);
      k = end;
    }
    for (; k < piece.size(); ++k) one(start + k, piece[k]);
    start += piece.size();
  }
  int code = writer.finish();
  if (code == 0) {
    struct stat st {};
    const auto length = static_cast<off_t>((count + 1) * kTreeRecordSize);
    if (::fstat(fd, &st) != 0) {
      code = errno;
    } else if (S_ISREG(st.st_mode) && st.st_size != length && ::ftruncate(fd, length) != 0) {
      code = errno;  // the tail of a longer earlier result would still be there
    }
  }
  if (::close(fd) != 0 && code == 0) code = errno ? errno : EIO;
  if (code != 0) {
    // A cut result would open as a smaller tree: it goes (only ever a file of our own).
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
    if (names) names->abandon();
    return disk::makeError(disk::Status::IoError, "cannot write " + path + ": " + std::strerror(code), code);
  }
  if (names) names->finish(count, head, companion->notes);
  if (recordsWritten != nullptr) *recordsWritten = count;
  return {};
}

}  // namespace

disk::Outcome writeResultFile(const std::string& path, const ResultHeader& header,
                              const std::vector<TreeRecordBytes>& records, ListingFile* listing,
                              std::size_t* recordsWritten, const ResultCompanion* companion) {
  return writePieces(path, header, {std::span<const TreeRecordBytes>(records)}, listing, recordsWritten, companion);
}

disk::Outcome writeResultPieces(const std::string& path, const ResultHeader& header, const RecordPieces& records,
                                const LinkPlan* plan, ListingFile* listing, std::size_t* recordsWritten,
                                const ResultCompanion* companion) {
  if (plan == nullptr) return writePieces(path, header, records.pieces(), listing, recordsWritten, companion);
  return writePieces(path, header, records.pieces(), listing, recordsWritten, companion, plan->folders(),
                     records.pieceRecords());
}

disk::Result<ResultFile> readResultFile(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    const int code = errno;
    return disk::makeError(code == ENOENT ? disk::Status::NotFound : disk::statusFromErrno(code),
                           path + ": " + std::strerror(code), code);
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) {
    return disk::makeError(disk::Status::IoError, path + ": cannot find the file's length");
  }
  const long length = std::ftell(file.get());
  std::rewind(file.get());
  if (length < static_cast<long>(kTreeRecordSize)) {
    return disk::makeError(disk::Status::BadFormat, path + ": shorter than its 128-byte header");
  }
  if (length % static_cast<long>(kTreeRecordSize) != 0) {
    return disk::makeError(disk::Status::BadFormat, path + ": its length is not a whole number of 128-byte records");
  }
  TreeRecordBytes head{};
  if (std::fread(head.data(), 1, head.size(), file.get()) != head.size()) {
    return disk::makeError(disk::Status::IoError, path + ": cannot read its header");
  }
  auto header = decodeResultHeader(head);
  if (!header) return disk::makeError(header.error().status, path + ": " + header.error().message);
  ResultFile result;
  result.header = std::move(header.value());
  const auto count = static_cast<std::size_t>(length) / kTreeRecordSize - 1;
  result.records.resize(count);
  if (count != 0 && std::fread(result.records.data(), kTreeRecordSize, count, file.get()) != count) {
    return disk::makeError(disk::Status::IoError, path + ": cannot read its records");
  }
  if (auto names = readNamesFile(namesFilePath(path), head, count)) {
    result.names = std::move(names->names);
    result.notes = names->notes;
  }
  return result;
}

}  // namespace vartena::tree
