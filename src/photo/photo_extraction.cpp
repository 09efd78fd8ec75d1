/*
 * Copies recorded sector runs from the source disk into new files, one photograph at a time. For
 * each record the first piece is read before the file exists, because its Exif data decides folder
 * and name; that piece and those after it then go through a JpegWalker and out to the file. A
 * failure that concerns one photograph is noted in the summary and the loop goes on, while a lost
 * disk or a stop request ends the run. The progress object is updated alongside for another thread
 * to watch.
 */
#include "photo/photo_extraction.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "recovery/output_tree.h"
#include "disk/number_text.h"
#include "photo/jpeg_extent.h"
#include "photo/photo_classifier.h"
#include "photo/photo_naming.h"

namespace vartena::photo {
namespace {

constexpr std::uint32_t kPieceSectors = 2048;  // read and written in pieces of 1 MiB
// Bounds the search for a free name, so a crowded folder ends in a failed record and not an
// endless loop.
constexpr int kMaxNameTries = 100000;

// Owns one file descriptor and closes it on every way out of a scope, including the continue and
// break paths below; copying is disabled because two owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }
  // Gives up ownership, so the caller can close the descriptor itself and see the result.
  int release() { return std::exchange(m_fd, -1); }
  void reset(int fd) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
  }

 private:
  int m_fd;
};

// write may take only part of the data or be interrupted by a signal, so it is repeated until
// nothing is left; on false, errno holds the reason, set to ENOSPC when write took nothing without
// reporting an error.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string recordText(const PhotoRecord& r) {
  return "LBA " + disk::formatDecimal64(r.lba) + ", " + disk::formatDecimal64(r.sectors) + " sectors";
}

}  // namespace

void PhotoExtractionProgress::setCurrent(std::string relativePath) {
  // The string is replaced on one thread while another may be copying it, which atomics alone
  // would not cover.
  std::lock_guard lock(m_mutex);
  m_current = std::move(relativePath);
}

std::string PhotoExtractionProgress::current() const {
  std::lock_guard lock(m_mutex);
  return m_current;
}

PhotoExtractionSummary extractPhotos(disk::RecoveringReader& reader, std::span<const PhotoRecord> records,
                                     const PhotoExtractionSettings& settings, PhotoExtractionProgress& progress) {
  PhotoExtractionSummary summary;
  constexpr auto relaxed = std::memory_order_relaxed;
  const std::size_t first = std::min(settings.first, records.size());
  // first is already capped, so this cannot wrap: 10 records with first 8 and count 5 give 2, and
  // a first past the end gives 0.
  const std::size_t count = std::min(settings.count, records.size() - first);
  progress.toExtract.store(count, relaxed);

  recovery::OutputTree tree(settings.folder);
  std::string unusedPath;
  auto root = tree.openFolder({}, unusedPath);
  if (!root) {
    summary.folderUnusable = true;
    summary.folderError = root.error().message;
    return summary;
  }
  const Descriptor rootFd(root.value());

  PhotoSearchSettings naming;
  naming.allJpeg = true;  // a photograph without a camera name is "Other JPG" here
  PhotoNamer namer;
  std::vector<std::uint8_t> piece(std::size_t{kPieceSectors} * disk::kSectorSize + kPhotoWindowBytes);

  for (std::size_t k = first; k < first + count; ++k) {
    // Looked at only between photographs, so one that has been started is still finished.
    if (progress.stopRequested.load(relaxed)) {
      summary.stopped = true;
      break;
    }
    const PhotoRecord& record = records[k];
    auto failWith = [&](std::string path, std::string reason) {
      summary.failed.push_back({record, std::move(path), std::move(reason)});
      progress.failed.fetch_add(1, relaxed);
      progress.done.fetch_add(1, relaxed);
    };
    // Subtracting from the disk size, after lba is known to be below it, avoids the overflow that
    // lba + sectors could suffer.
    if (record.sectors == 0 || record.lba >= settings.diskSectors || record.sectors > settings.diskSectors - record.lba) {
      failWith({}, recordText(record) + ": lies beyond the end of the disk");
      continue;
    }

    // The first piece tells the model and the time, and so the name.
    std::uint32_t left = record.sectors;
    disk::Lba lba = record.lba;
    std::uint32_t n = std::min(left, kPieceSectors);
    // Clears what the previous photograph left: a record of 3 sectors fills 1536 bytes, yet the
    // classifier is shown 2560.
    std::fill(piece.begin(), piece.end(), std::uint8_t{0});
    auto bad = reader.readWithRecovery(lba, n, disk::MutableByteSpan(piece.data(), std::size_t{n} * disk::kSectorSize));
    if (!bad) {
      summary.diskLost = true;
      break;
    }
    std::uint32_t unreadable = *bad;
    PhotoInfo info;
    // The verdict is ignored, since the record was already chosen; only the model and time left in
    // info are used.
    classifyPhotoWindow(disk::ByteSpan(piece.data(), kPhotoWindowBytes), naming, info);

    int folderFd = rootFd.get();
    // Declared outside the block below because folderFd borrows its descriptor until the file has
    // been created or, after a failure, unlinked.
    Descriptor modelFd;
    std::string folderPath;
    if (settings.subfolders) {
      const std::string folder = modelFolderName(info.modelText());
      if (!folder.empty()) {
        // A folder that cannot be made or entered leaves the photograph in the analysis folder.
        if (auto opened = tree.openFolder({folder}, folderPath)) {
          modelFd.reset(opened.value());
          folderFd = modelFd.get();
        } else {
          folderPath.clear();
        }
      }
    }

    std::string name = namer.firstName(info, record.lba);
    Descriptor file;
    int createError = 0;
    for (int tries = 0; tries < kMaxNameTries; ++tries) {
      // O_EXCL makes the check and the creation one step, so an existing file is never
      // overwritten, and working relative to folderFd keeps the file in the folder that was
      // opened.
      const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd >= 0) {
        file.reset(fd);
        createError = 0;
        break;
      }
      createError = errno;
      if (createError != EEXIST) break;  // only a name that is taken moves the counter on
      name = namer.nextName();
    }
    const std::string relative = folderPath.empty() ? name : folderPath + "/" + name;
    if (file.get() < 0) {
      failWith(relative, std::strerror(createError ? createError : EEXIST));
      continue;
    }
    progress.setCurrent(relative);

    // If the walk fails or finds no end marker, the recorded sector count decides the length and
    // whole sectors are written.
    JpegWalker walker;
    std::uint64_t bytes = 0;
    bool writeFailed = false;
    int writeError = 0;
    bool ended = false;
    for (;;) {
      std::size_t take = std::size_t{n} * disk::kSectorSize;
      if (walker.feed(disk::ByteSpan(piece.data(), take)) == JpegWalker::State::Ended) {
        // The photograph ends at its end-of-image marker; the rest of its last sector is not its own.
        ended = true;
        // endOffset counts from the start of the photograph and bytes is what earlier pieces
        // wrote: an end at 1500000 after one full piece leaves 1500000 - 1048576 = 451424.
        take = static_cast<std::size_t>(walker.endOffset() - bytes);
      }
      if (!writeAll(file.get(), piece.data(), take)) {
        writeFailed = true;
        writeError = errno;
        break;
      }
      bytes += take;
      left -= n;
      lba += n;
      if (ended || left == 0) break;
      n = std::min(left, kPieceSectors);
      std::fill(piece.begin(), piece.begin() + static_cast<long>(std::size_t{n} * disk::kSectorSize), std::uint8_t{0});
      bad = reader.readWithRecovery(lba, n, disk::MutableByteSpan(piece.data(), std::size_t{n} * disk::kSectorSize));
      if (!bad) {
        summary.diskLost = true;
        break;
      }
      unreadable += *bad;
    }
    // A delayed write error may surface only at close, so its result is checked before the file
    // counts as written; after a failed write the Descriptor closes it instead.
    if (!writeFailed && ::close(file.release()) != 0) {
      writeFailed = true;
      writeError = errno;
    }
    if (writeFailed || summary.diskLost) {
      // A file that was not written whole is not left behind under a photograph's name.
      ::unlinkat(folderFd, name.c_str(), 0);
      if (summary.diskLost) {
        failWith(relative, "the source disk stopped answering");
        break;
      }
      failWith(relative, std::strerror(writeError ? writeError : EIO));
      continue;
    }
    // Reached only by a file that was written and closed without error; sectors that could not be
    // read do not make it a failure but are reported with it.
    summary.written.push_back({record, relative, bytes, unreadable});
    summary.bytesWritten += bytes;
    summary.unreadableSectors += unreadable;
    progress.unreadable.fetch_add(unreadable, relaxed);
    progress.written.fetch_add(1, relaxed);
    progress.done.fetch_add(1, relaxed);
  }
  return summary;
}

}  // namespace vartena::photo
