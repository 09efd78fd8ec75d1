/*
 * Stores a finished scan as one file of 128-byte blocks, a header first and then the tree records,
 * and reads it back. For writing, fillHeaderCounters copies the scan's totals into a ResultHeader,
 * which writeResultFile encodes and puts ahead of the records it keeps. For reading, the file's
 * length is checked, the header decoded and the records loaded in one go; openResultFile then
 * looks for the scanned disk by its serial. Encoder and decoder work from the same offsets, so a
 * field changed in one must change in the other.
 */
#include "ntfs/result_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "disk/disk_catalogue.h"
#include "ntfs/listing.h"
#include "ntfs/scan_counters.h"

namespace vartena::ntfs {
namespace {

namespace ho = header_offset;
using disk::le32;
using disk::le64;

// The result of fclose is lost here, which is why writeResultFile closes its file itself.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Cuts or pads with spaces to exactly 20 characters: "ABC" becomes ABC and 17 spaces. The encoder
// copies a fixed 20 bytes, and openResultFile compares two serials in this form.
std::string padSerial(const std::string& serial) {
  std::string s = serial.substr(0, 20);
  s.resize(20, ' ');
  return s;
}

}  // namespace

// "/a" and "/a/" both give "/a/" plus the name; an empty folder gives the bare name, relative to
// the working directory.
std::string programFilePath(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The block starts zeroed, so in an NTFS result the four FAT fields stay 0.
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
  // The same value a second time; decodeResultHeader reads only the first copy.
  disk::put32(b, ho::kSectorsPerCluster2, h.sectorsPerCluster);
  if (h.mode == TreeForm::Fat) {
    disk::put32(b, ho::kFatDataLba, h.fatDataLba);
    disk::put32(b, ho::kFatFirstFatLba, h.fatFirstFatLba);
    disk::put32(b, ho::kFatSectorsPerFat, h.fatSectorsPerFat);
    disk::put32(b, ho::kFatRootCluster, h.fatRootCluster);
  }
  return b;
}

// Both marks are tested before any field is taken, so the cast to TreeForm only ever sees 'N' or
// 'F'. The serial comes back with its padding, always 20 characters.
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

// Each counter is loaded on its own with relaxed order, so the totals agree with one another only
// once counting has ended. The mode, serial and volume fields are left as the caller set them.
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

// The caller's records are not changed. An empty list still gives a valid file, the header alone.
// The listing, when given, gets a line only for NTFS records that go into the file.
disk::Outcome writeResultFile(const std::string& path, const ResultHeader& header,
                              const std::vector<TreeRecordBytes>& records, ListingFile* listing) {
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    return disk::makeError(disk::statusFromErrno(errno), "cannot create " + path + ": " + std::strerror(errno), errno);
  }
  const bool fat = header.mode == TreeForm::Fat;
  const std::size_t folderByte = fat ? fat_offset::kFolder : ntfs_offset::kFolder;
  const std::size_t sizeField = fat ? fat_offset::kSize : ntfs_offset::kSize;

  // Written through one buffer so that a large tree costs few system calls.
  std::vector<std::uint8_t> buffer;
  // 8192 records of 128 bytes are 1 MiB. The header takes the first place, so the first full flush
  // carries it and 8191 records.
  buffer.reserve(kTreeRecordSize * 8192);
  bool written = true;  // a short write (a full disk) must not pass for a saved result
  auto flush = [&] {
    if (std::fwrite(buffer.data(), 1, buffer.size(), file.get()) != buffer.size()) written = false;
    buffer.clear();
  };
  const TreeRecordBytes head = encodeResultHeader(header);
  buffer.insert(buffer.end(), head.begin(), head.end());
  for (const TreeRecordBytes& source : records) {
    // A copy, because the marks below are rewritten for the file only.
    TreeRecordBytes r = source;
    if (r[folderByte] == kFolderByte) {
      // A folder whose size field lacks the linked mark is left out of both the file and the
      // listing.
      if (le32(r, sizeField) != kLinkedMark) continue;
      // The mark shares the size field, so it is cleared before the record is listed or stored; a
      // folder then shows size 0.
      disk::put32(r, sizeField, 0);
    }
    if (fat) {
      r[fat_offset::kMark] = '0';
    } else if (listing != nullptr) {
      listing->appendListingLine(TreeRecord(r));
    }
    buffer.insert(buffer.end(), r.begin(), r.end());
    if (buffer.size() >= kTreeRecordSize * 8192) flush();
  }
  flush();
  // fclose writes out what stdio still holds and can be the first call to report a full disk.
  // release() keeps the deleter from closing the file again.
  if (std::fclose(file.release()) != 0) written = false;
  if (!written) {
    // EIO stands in where errno is 0, so that the message names an error.
    const int code = errno ? errno : EIO;
    // A cut result would open as a smaller tree: it goes (only ever a file of our own).
    struct stat st {};
    // lstat looks at the path itself, so a symbolic link or a device there is left in place.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
    return disk::makeError(disk::Status::IoError, "cannot write " + path + ": " + std::strerror(code), code);
  }
  return {};
}

disk::Result<ResultFile> readResultFile(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    // Kept at once, since building the message may change errno.
    const int code = errno;
    return disk::makeError(code == ENOENT ? disk::Status::NotFound : disk::statusFromErrno(code),
                           path + ": " + std::strerror(code), code);
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) {
    return disk::makeError(disk::Status::IoError, path + ": cannot find the file's length");
  }
  const long length = std::ftell(file.get());
  std::rewind(file.get());
  // This also turns away the -1 of a failed ftell, before the length is used as a size.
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
  // The header's block is taken off: 384 bytes give 384 / 128 - 1 = 2 records, and 128 bytes give
  // none.
  const auto count = static_cast<std::size_t>(length) / kTreeRecordSize - 1;
  result.records.resize(count);
  if (count != 0 && std::fread(result.records.data(), kTreeRecordSize, count, file.get()) != count) {
    return disk::makeError(disk::Status::IoError, path + ": cannot read its records");
  }
  return result;
}

// Only an unreadable result is an error. When no present disk has the stored serial, sourceDisk
// keeps its initial value; when several do, the lowest number wins.
disk::Result<OpenedResult> openResultFile(const std::string& folder, disk::DiskProvider& disks,
                                          texts::UiLanguage lang) {
  auto file = readResultFile(programFilePath(folder, kResultFileName));
  if (!file) return file.error();
  OpenedResult opened;
  opened.file = std::move(file.value());
  const std::string stored = padSerial(opened.file.header.serial);
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    const disk::DiskRecord record = disk::identifyDisk(disks, n, lang);
    if (record.present && padSerial(record.serial) == stored) {
      opened.sourceDisk = n;
      break;
    }
  }
  return opened;
}

}  // namespace vartena::ntfs
