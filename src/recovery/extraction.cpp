#include "recovery/extraction.h"

#include <unistd.h>

#include <cstring>
#include <memory>

#include "recovery/file_source.h"
#include "recovery/output_file.h"
#include "recovery/output_tree.h"
#include "recovery/safe_path.h"
#include "recovery/source_disk.h"

namespace vartena::recovery {

void ExtractionProgress::setCurrent(std::string folder, std::string file) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_folder = std::move(folder);
  m_file = std::move(file);
}

std::pair<std::string, std::string> ExtractionProgress::current() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return {m_folder, m_file};
}

bool skippedForExtraction(const tree::TreeTable& table, std::size_t i) {
  if (table.isFolder(i) || table.sizeBytes(i) == 0) return true;
  // The volume's own files by their full names ("$MFT-notes.txt" is a user's).
  return table.name(i).rfind("$I", 0) == 0 || table.isSystemFile(i);
}

namespace {

std::string joinPath(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// Writes one entry into folder fd; records the outcome in summary.
void writeEntry(FileSource& source, std::size_t i, OutputTree& out, int folderFd, const std::string& folderPath,
                const std::string& name, std::atomic<std::uint64_t>* progress, ExtractionSummary& summary,
                ExtractedFile* single) {
  std::string usedName;
  auto created = out.createFile(folderFd, name, usedName);
  const std::string relative = joinPath(folderPath, usedName);
  if (!created) {
    summary.failed.push_back({joinPath(folderPath, name), created.error().message});
    return;
  }
  OutputFile file(created.value(), progress);
  const DataResult data = source.writeData(i, file);
  file.close();
  summary.bytesWritten += file.length();
  if (file.error()) {
    summary.failed.push_back({relative, std::strerror(file.error())});
    return;
  }
  summary.written.push_back({relative, file.length()});
  if (single) *single = {joinPath(out.root(), relative), file.length()};
  if (data.diskLost) {
    summary.incomplete.push_back({relative, "the source disk stopped answering"});
  } else if (data.unreadableSectors) {
    summary.incomplete.push_back({relative, std::to_string(data.unreadableSectors) + " unreadable sectors written as zeros"});
  } else if (data.outsideDisk) {
    summary.incomplete.push_back({relative, "its data runs lie past the end of the disk"});
  } else if (data.missingExtents) {
    summary.incomplete.push_back({relative, "some of its data extents are missing or damaged"});
  } else if (data.shortData) {
    summary.incomplete.push_back({relative, "its data ends before its size"});
  }
  if (data.guessed) {
    summary.guessed.push_back({relative, "deleted; its clusters are now allocated to other files, so the data written "
                                         "may not be its own"});
  }
}

}  // namespace

ExtractionSummary extractMarked(tree::TreeTable& table, disk::DiskProvider& disks, const ExtractionVolume& volume,
                                const std::string& outFolder, const disk::ReadRecoveryHooks& hooks,
                                ExtractionProgress& progress) {
  ExtractionSummary summary;
  std::uint64_t total = 0;
  for (std::size_t i = 1; i < table.size(); ++i)
    if (table.marked(i) && !skippedForExtraction(table, i)) total += table.sizeBytes(i);
  progress.totalBytes.store(total, std::memory_order_relaxed);
  progress.recordsTotal.store(table.size(), std::memory_order_relaxed);
  SourceDisk disk(disks, volume.disk, hooks);
  std::unique_ptr<FileSource> source = makeFileSource(table, disk);
  disk::Outcome opened = disk.open();
  if (opened) opened = source->open();
  if (!opened) {
    summary.sourceError = opened.error().message;
    progress.finished.store(true, std::memory_order_release);
    return summary;
  }
  OutputTree out(outFolder);
  const std::size_t records = table.size();
  std::vector<std::string> folder;
  std::string name;
  // The folder of the previous file stays open: files of one folder mostly follow each other.
  std::vector<std::string> openSegments;
  std::string openPath;
  int openFd = -1;
  for (std::size_t i = 1; i < records && !disk.lost(); ++i) {
    progress.recordsDone.fetch_add(1, std::memory_order_relaxed);
    if (!table.marked(i)) continue;
    // Every visited mark is cleared, also of the entries that are not written.
    table.setMarked(i, false);
    if (skippedForExtraction(table, i)) continue;
    const auto extractOne = [&] {
      if (!source->resolve(i, folder, name)) {
        summary.failed.push_back({table.fullName(i), "no usable name"});
        return;
      }
      if (openFd < 0 || folder != openSegments) {
        if (openFd >= 0) ::close(openFd);
        openFd = -1;
        auto dir = out.openFolder(folder, openPath);
        if (!dir) {
          summary.failed.push_back({joinPath(openPath, name), dir.error().message});
          return;
        }
        openFd = dir.value();
        openSegments = folder;
        // Every segment is already safe; this is the last line of defence.
        if (!liesInside(outFolder, joinPath(outFolder, openPath))) {
          ::close(openFd);
          openFd = -1;
          summary.failed.push_back({joinPath(openPath, name), "would lie outside the chosen folder"});
          return;
        }
      }
      progress.setCurrent(openPath, name);
      writeEntry(*source, i, out, openFd, openPath, name, &progress.bytesWritten, summary, nullptr);
    };
    // A fault in one file's data or names costs that file only, never the worker thread.
    try {
      extractOne();
    } catch (const std::exception& e) {
      summary.failed.push_back({table.fullName(i), std::string("internal error: ") + e.what()});
    } catch (...) {
      summary.failed.push_back({table.fullName(i), "internal error"});
    }
  }
  if (openFd >= 0) ::close(openFd);
  summary.diskLost = disk.lost();
  progress.finished.store(true, std::memory_order_release);
  return summary;
}

disk::Result<ExtractedFile> extractSingleFile(tree::TreeTable& table, std::size_t index, disk::DiskProvider& disks,
                                              const ExtractionVolume& volume, const std::string& folder,
                                              const disk::ReadRecoveryHooks& hooks) {
  if (index == 0 || index >= table.size() || table.isFolder(index) || table.sizeBytes(index) == 0)
    return disk::makeError(disk::Status::OutOfRange, "not a file with data");
  if (table.form() != tree::TreeForm::Ntfs)
    return disk::makeError(disk::Status::Unsupported, "single files are taken from NTFS trees only");
  SourceDisk disk(disks, volume.disk, hooks);
  std::unique_ptr<FileSource> source = makeFileSource(table, disk);
  if (disk::Outcome opened = disk.open(); !opened) return opened.error();
  if (disk::Outcome opened = source->open(); !opened) return opened.error();
  std::vector<std::string> ignoredFolder;
  std::string name;
  if (!source->resolve(index, ignoredFolder, name)) return disk::makeError(disk::Status::BadFormat, "no usable name");
  OutputTree out(folder);
  std::string folderPath;
  auto dir = out.openFolder({}, folderPath);
  if (!dir) return dir.error();
  ExtractionSummary summary;
  ExtractedFile file;
  writeEntry(*source, index, out, dir.value(), "", name, nullptr, summary, &file);
  ::close(dir.value());
  if (!summary.failed.empty())
    return disk::makeError(disk::Status::IoError, summary.failed.front().path + ": " + summary.failed.front().reason);
  return file;
}

}  // namespace vartena::recovery
