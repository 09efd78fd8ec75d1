/*
 * Builds an NTFS and a FAT-32 volume in memory, sets both into one MBR disk image and writes that
 * image to a path. Within a volume, a folder is made before its files, since its returned number
 * is their parent; the first failing step ends the build and hands its error up. Writing checks
 * the target first, then builds, fills a partial file and renames it. The marker put into the MBR
 * is what a later run looks for before it replaces a file.
 */
#include "sample/demo_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sample/fat32_builder.h"
#include "sample/jpeg_sample.h"
#include "sample/mbr_builder.h"
#include "sample/ntfs_builder.h"

namespace vartena::sample {
namespace {

ImageBytes bytesOf(const std::string& text) { return ImageBytes(text.begin(), text.end()); }

// A document body behind the compound-file signature that office documents start with.
ImageBytes officeDocument(const std::string& title, std::size_t size) {
  // Whole lines are added until the size is reached or passed, then the surplus is cut, so the
  // result has exactly size bytes. A size below 8 would cut into the signature.
  ImageBytes b = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  const std::string line = title + " - Vartena demo document.\r\n";
  while (b.size() < size) b.insert(b.end(), line.begin(), line.end());
  b.resize(size);
  return b;
}

// Leaves the calling function with the error of a failed step. The step's value is dropped, so
// calls whose folder number is needed later keep their result in a variable instead.
#define DEMO_TRY(expr)                      \
  do {                                      \
    auto demoResult_ = (expr);              \
    if (!demoResult_) return demoResult_.error(); \
  } while (false)

disk::Result<ImageBytes> demoNtfs() {
  NtfsParams params;
  params.totalSectors = kDemoNtfsSectors;
  params.hiddenSectors = kDemoNtfsStart;
  params.mftRecords = 256;
  params.mftFragments = 2;
  params.label = "DEMO-NTFS";
  NtfsBuilder b(params);
  const std::uint32_t root = NtfsBuilder::kRootRecord;
  auto docs = b.addFolder(root, "Documents");
  auto photos = b.addFolder(root, "Photos");
  // Reports the one that failed: the error of photos when docs is good, else that of docs. Reading
  // the error of a good result is thus avoided.
  if (!docs || !photos) return docs ? photos.error() : docs.error();
  auto archive = b.addFolder(docs.value(), "Archive 2019");
  auto trip = b.addFolder(photos.value(), "Отпуск");
  if (!archive || !trip) return archive ? trip.error() : archive.error();

  DEMO_TRY(b.addFile(docs.value(), "Quarterly report.doc", officeDocument("Quarterly report", 48000)));
  FileOptions fragmented;
  fragmented.fragments = 4;
  DEMO_TRY(b.addFile(docs.value(), "Budget 2023.xls", officeDocument("Budget 2023", 90000), fragmented));
  FileOptions dos;
  dos.dosName = "READ_M~1.TXT";
  DEMO_TRY(b.addFile(docs.value(), "read me first.txt", bytesOf("Vartena demo volume.\r\n"), dos));
  DEMO_TRY(b.addFile(docs.value(), "Договор аренды.doc", officeDocument("Dogovor", 20000)));
  DEMO_TRY(b.addFile(archive.value(), "notes.txt", bytesOf("Old notes kept in the archive.\r\n")));
  DEMO_TRY(b.addFile(archive.value(), "Смета.xls", officeDocument("Smeta", 12000)));
  FileOptions sparse;
  sparse.sparse = {{2, 30}};
  // Two blocks of 4096 bytes hold 0x5A and the other 38 stay zero, as content must be wherever a
  // hole is to stand for it.
  ImageBytes disk(40 * 4096, 0);
  std::fill_n(disk.begin(), 8192, 0x5A);
  DEMO_TRY(b.addFile(docs.value(), "virtual disk.vhd", disk, sparse));
  for (std::uint32_t i = 1; i <= 3; ++i) {
    DEMO_TRY(b.addFile(photos.value(), "IMG_000" + std::to_string(i) + ".jpg", makeJpeg(320, 240, i)));
  }
  DEMO_TRY(b.addFile(trip.value(), "море.jpg", makeJpeg(640, 480, 7)));

  FileOptions deleted;
  deleted.deleted = true;
  DEMO_TRY(b.addFile(docs.value(), "Draft contract.doc", officeDocument("Draft contract", 30000), deleted));
  DEMO_TRY(b.addFile(photos.value(), "IMG_0004.jpg", makeJpeg(320, 240, 4), deleted));
  DEMO_TRY(b.addFile(trip.value(), "пляж.jpg", makeJpeg(640, 480, 8), deleted));
  auto oldProjects = b.addFolder(root, "Old projects", true);
  if (!oldProjects) return oldProjects.error();
  DEMO_TRY(b.addFile(oldProjects.value(), "plan.doc", officeDocument("Plan", 15000), deleted));
  DEMO_TRY(b.addFile(oldProjects.value(), "Расходы.xls", officeDocument("Rashody", 9000), deleted));
  // A folder whose record is gone, and one whose record now holds another file.
  auto temp = b.addFolder(root, "Temp");
  if (!temp) return temp.error();
  DEMO_TRY(b.addFile(temp.value(), "lost letter.doc", officeDocument("Lost letter", 11000), deleted));
  auto downloads = b.addFolder(root, "Downloads", true);
  if (!downloads) return downloads.error();
  DEMO_TRY(b.addFile(downloads.value(), "setup notes.txt", bytesOf("Installer notes, deleted long ago.\r\n"),
                     deleted));
  DEMO_TRY(b.addFile(downloads.value(), "photo from mail.jpg", makeJpeg(160, 120, 11), deleted));
  // Both steps come after the files were added below these folders. The files keep a parent number
  // whose record is destroyed (temp) or now belongs to install.log in Documents (downloads).
  if (auto gone = b.destroyRecord(temp.value()); !gone) return gone.error();
  DEMO_TRY(b.reuseRecord(downloads.value(), docs.value(), "install.log", bytesOf("Setup finished.\r\n")));
  return b.build();
}

disk::Result<ImageBytes> demoFat() {
  Fat32Params params;
  params.totalSectors = kDemoFatSectors;
  params.hiddenSectors = kDemoFatStart;
  params.label = "DEMO-FAT";
  params.serial = 0x44454D4F;
  Fat32Builder b(params);
  const std::uint32_t root = b.rootCluster();
  DEMO_TRY(b.addFile(root, "README.TXT", bytesOf("FAT-32 part of the Vartena demo disk.\r\n")));
  auto docs = b.addFolder(root, "Документы");
  auto photos = b.addFolder(root, "Photos");
  if (!docs || !photos) return docs ? photos.error() : docs.error();
  auto work = b.addFolder(docs.value(), "Work");
  if (!work) return work.error();
  auto year = b.addFolder(work.value(), "2023");
  if (!year) return year.error();
  DEMO_TRY(b.addFile(year.value(), "Annual summary.doc", officeDocument("Annual summary", 26000)));
  FatOptions fragmented;
  fragmented.fragments = 3;
  DEMO_TRY(b.addFile(work.value(), "Price list.xls", officeDocument("Price list", 40000), fragmented));
  DEMO_TRY(b.addFile(docs.value(), "Письмо.txt", bytesOf("Letter text.\r\n")));
  for (std::uint32_t i = 1; i <= 2; ++i) {
    DEMO_TRY(b.addFile(photos.value(), "DSC_010" + std::to_string(i) + ".JPG", makeJpeg(320, 240, 20 + i)));
  }
  FatOptions deleted;
  deleted.deleted = true;
  DEMO_TRY(b.addFile(docs.value(), "old draft.doc", officeDocument("Old draft", 14000), deleted));
  DEMO_TRY(b.addFile(photos.value(), "DSC_0103.JPG", makeJpeg(320, 240, 23), deleted));
  // A deleted folder still serves as a parent: the FAT-32 builder keeps its directory under the
  // returned cluster and writes its entries in build().
  auto removed = b.addFolder(root, "Removed folder", deleted);
  if (!removed) return removed.error();
  DEMO_TRY(b.addFile(removed.value(), "forgotten.txt", bytesOf("A deleted file in a deleted folder.\r\n"), deleted));
  return b.build();
}

}  // namespace

disk::Result<ImageBytes> buildDemoImage() {
  auto ntfs = demoNtfs();
  if (!ntfs) return ntfs.error();
  auto fat = demoFat();
  if (!fat) return fat.error();
  // The partitions fill the disk without a gap: NTFS takes sectors 2048 to 63487, FAT-32 begins at
  // 63488 and ends with 63488 + 67584 = 131072, the disk's size. A change to one of these
  // constants has to keep the sums in step.
  ImageBytes image(kDemoDiskSectors * kSectorSize, 0);
  MbrLayout layout;
  layout.primaries = {{kTypeNtfs, kDemoNtfsStart, kDemoNtfsSectors, true},
                      {kTypeFat32Lba, kDemoFatStart, kDemoFatSectors, false}};
  layout.diskSignature = 0x4D454456;
  if (auto written = writeMbr(image, layout); !written) return written.error();
  // Comes after writeMbr, so that nothing written there can replace it. The 24 bytes, closing NUL
  // included, end at 0x118, ahead of the disk signature at 0x1B8 and the partition table at 0x1BE.
  disk::putBytes(image, kDemoMarkerOffset, kDemoMarker, sizeof kDemoMarker);
  if (auto placed = placeVolume(image, kDemoNtfsStart, ntfs.value()); !placed) return placed.error();
  if (auto placed = placeVolume(image, kDemoFatStart, fat.value()); !placed) return placed.error();
  return image;
}

namespace {

disk::Error systemError(const std::string& path, int code) {
  return disk::makeError(disk::statusFromErrno(code), path + ": " + std::strerror(code), code);
}

bool isDemoImage(const std::string& path, std::uint64_t size) {
  if (size != kDemoDiskSectors * kSectorSize) return false;
  // O_NOFOLLOW makes the open fail if the last part of the path has become a symbolic link since
  // the caller's lstat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  char buffer[sizeof kDemoMarker] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof buffer, kDemoMarkerOffset);
  ::close(fd);
  // A short or failed read counts as no demo image, so the file is kept.
  return n == static_cast<ssize_t>(sizeof buffer) && std::memcmp(buffer, kDemoMarker, sizeof buffer) == 0;
}

}  // namespace

disk::Outcome writeDemoImage(const std::string& path) {
  struct stat st {};
  // lstat looks at a link itself, not at its target, so a link to a regular file is refused too.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      return disk::makeError(disk::Status::NotADisk, path + ": exists and is not a regular file; not replaced");
    }
    if (st.st_size != 0 && !isDemoImage(path, static_cast<std::uint64_t>(st.st_size))) {
      return disk::makeError(disk::Status::AccessDenied,
                             path + ": exists and is not a demo image; not replaced");
    }
  } else if (errno != ENOENT) {
    // ENOENT means the path is free. Other failures, such as a folder that may not be searched,
    // end the run here.
    return systemError(path, errno);
  }
  auto image = buildDemoImage();
  if (!image) return image.error();
  // The partial file lies in the same folder as path, so the rename stays on one file system and
  // replaces the target in one step. The process number keeps runs going on at the same time
  // apart.
  const std::string partial = path + ".partial-" + std::to_string(::getpid());
  if (::lstat(partial.c_str(), &st) == 0) {
    // Returns ahead of the unlink calls below, so an entry found under the partial name is not
    // deleted.
    return disk::makeError(disk::Status::AccessDenied, partial + ": is in the way; not replaced");
  }
  if (auto written = writeImageFile(partial, image.value()); !written) {
    ::unlink(partial.c_str());
    return written;
  }
  if (::rename(partial.c_str(), path.c_str()) != 0) {
    // Saved at once, because unlink may set errno itself.
    const int code = errno;
    ::unlink(partial.c_str());
    return systemError(path, code);
  }
  return {};
}

}  // namespace vartena::sample
