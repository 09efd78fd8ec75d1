/*
 * Writes marked table entries, or one chosen entry, from a source disk into an output folder and
 * builds a summary of what happened. Both entry points open the disk, then the file source,
 * resolve an entry to a name, open a folder descriptor and hand the rest to one shared writer,
 * which sorts each result into the summary's lists. The file in progress is registered under a
 * mutex, so a stop from another thread and the worker agree on who moves it aside. Counters are
 * relaxed atomics, while the finished flag is stored with release order after the summary's last
 * change.
 */
#include "recovery/extraction.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "recovery/file_source.h"
#include "recovery/output_file.h"
#include "recovery/output_tree.h"
#include "recovery/safe_path.h"
#include "recovery/source_disk.h"

namespace vartena::recovery {
namespace {

// A summary names files by paths of at most this many bytes: a path thousands of folders deep
// keeps its beginning and its end.
constexpr std::size_t kProblemPathBytes = 4096;
constexpr std::size_t kProblemPathHead = 1024;

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Both cuts move to a UTF-8 character boundary, the head backwards and the tail forwards, so the
// result can only get shorter. A path of 10000 bytes keeps bytes 0 to 1023 and those from 6936 on:
// 1024 + 5 for the separator + 3064 = 4093 bytes, within the limit of 4096.
std::string shortened(const std::string& path) {
  if (path.size() <= kProblemPathBytes) return path;
  std::size_t head = kProblemPathHead;
  while (head > 0 && continuationByte(path[head])) --head;
  std::size_t tail = path.size() - (kProblemPathBytes - kProblemPathHead - 8);
  while (tail < path.size() && continuationByte(path[tail])) ++tail;
  return path.substr(0, head) + "/…/" + path.substr(tail);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

std::string joined(const std::vector<std::string>& segments, const std::string& name) {
  std::string path;
  for (const std::string& s : segments) {
    path += s;
    path += '/';
    // Past 8192 bytes the middle would be cut out anyway, so a very deep folder list costs no more
    // memory; the name is still appended and stays at the end.
    if (path.size() > 2 * kProblemPathBytes) break;  // enough to be shortened
  }
  return path + name;
}

void note(std::vector<ExtractionProblem>& list, const std::string& path, ProblemReason reason, std::uint64_t count = 0,
          std::string detail = {}) {
  list.push_back({shortened(path), reason, count, std::move(detail)});
}

std::string systemText(const disk::Error& e) { return e.systemCode ? std::strerror(e.systemCode) : e.message; }

// Writes the entries of one extraction and keeps its summary.
class EntryWriter {
 public:
  EntryWriter(FileSource& source, SourceDisk& disk, OutputTree& tree, ExtractionProgress& progress,
              ExtractionSummary& summary)
      : m_source(source), m_disk(disk), m_tree(tree), m_progress(progress), m_summary(summary) {}

  // Writes entry i as `name` into folder (relative path folderPath); false when a stop cut it.
  bool write(std::size_t i, const OutputFolder& folder, const std::string& folderPath, const std::string& name,
             bool single) {
    std::string usedName;
    auto created = m_tree.createFile(folder, name, usedName);
    const std::string relative = joinPath(folderPath, usedName);
    // After a failure the requested name is reported, since no used name can be relied on.
    // Returning true lets the caller go on with the next entry.
    if (!created) {
      note(m_summary.failed, joinPath(folderPath, name), ProblemReason::CannotCreate, 0, systemText(created.error()));
      return true;
    }
    if (usedName != name) ++m_summary.renamed;
    CurrentOutput& current = m_progress.output();
    // Registered before the first data is written, so that a stop from another thread can find the
    // file. The folder's descriptor must stay open until end().
    current.begin(folder.fd, folderPath, usedName);
    OutputFile file(created.value(), &m_progress.bytesWritten, &m_progress.stopRequested);
    const DataResult data = m_source.writeData(i, file);
    file.close();
    // Does nothing when another thread has set the file aside already; end() then reports true in
    // both cases.
    if (file.stopped()) current.setAside();
    const bool setAside = current.end();
    // Counts the bytes of cut and failed files too, so it can exceed the total size of the files
    // in filesWritten.
    m_summary.bytesWritten += file.length();
    if (setAside) {
      // Cut by a stop: kept as NAME.partial (or removed), never under its own name.
      m_summary.stopped = true;
      m_summary.partialKept = true;
      m_summary.partialPath = current.asidePath();
      return false;
    }
    // Tested after the stop, so a file that was set aside is never listed as failed as well.
    if (file.error()) {
      note(m_summary.failed, relative, ProblemReason::CannotWrite, 0, std::strerror(file.error()));
      return true;
    }
    ++m_summary.filesWritten;
    m_progress.filesWritten.fetch_add(1, std::memory_order_relaxed);
    if (single) m_summary.single = {joinPath(m_tree.root(), relative), file.length()};
    // Only the first matching reason is noted: a file with 5 unreadable sectors whose disk was
    // then lost appears once, as DiskLost. The three tests after this chain are independent, so
    // one file can stand in several lists, and it still counts as written.
    if (data.diskLost) {
      note(m_summary.incomplete, relative, ProblemReason::DiskLost, 0, m_disk.lostError());
    } else if (data.unreadableSectors) {
      note(m_summary.incomplete, relative, ProblemReason::UnreadableSectors, data.unreadableSectors);
    } else if (data.outsideDisk) {
      note(m_summary.incomplete, relative, ProblemReason::OutsideDisk);
    } else if (data.missingExtents) {
      note(m_summary.incomplete, relative, ProblemReason::MissingExtents);
    } else if (data.damagedUnits) {
      note(m_summary.incomplete, relative, ProblemReason::CompressedDamaged, data.damagedUnits);
    } else if (data.shortData) {
      note(m_summary.incomplete, relative, ProblemReason::ShortData);
    }
    if (data.claimedSize) note(m_summary.damaged, relative, ProblemReason::SizeBeyondRuns, data.claimedSize);
    if (data.encrypted) note(m_summary.encrypted, relative, ProblemReason::Encrypted);
    if (data.guessed) note(m_summary.guessed, relative, ProblemReason::Guessed);
    return true;
  }

 private:
  FileSource& m_source;
  SourceDisk& m_disk;
  OutputTree& m_tree;
  ExtractionProgress& m_progress;
  ExtractionSummary& m_summary;
};

}  // namespace

void CurrentOutput::begin(int folderFd, std::string folder, std::string name) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_folderFd = folderFd;
  m_folder = std::move(folder);
  m_name = std::move(name);
  m_active = true;
  m_setAside = false;
}

// Once m_active is cleared under the lock, a later setAside() leaves the finished file alone.
bool CurrentOutput::end() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_active = false;
  return m_setAside;
}

// The lock is held through the rename, so end() waits for it and the worker cannot go on to
// another file or close the folder meanwhile. Clearing m_active first makes a second call return
// at once.
void CurrentOutput::setAside() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_active) return;
  m_active = false;
  m_setAside = true;
  const std::string partial = m_name + ".partial";
  for (std::uint64_t n = 1; n <= 1000; ++n) {
    const std::string target = n == 1 ? partial : numberedName(partial, n);
    // RENAME_NOREPLACE: a file already called so is never replaced.
    if (::renameat2(m_folderFd, m_name.c_str(), m_folderFd, target.c_str(), RENAME_NOREPLACE) == 0) {
      m_asidePath = joinPath(m_folder, target);
      return;
    }
    // Only a taken name is worth another number. Any other error, such as EINVAL from a file
    // system without RENAME_NOREPLACE, ends the search, and the cut file is removed, as it is
    // after 1000 taken names.
    if (errno != EEXIST) break;
  }
  ::unlinkat(m_folderFd, m_name.c_str(), 0);
  m_asidePath.clear();
}

std::string CurrentOutput::asidePath() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_asidePath;
}

// begin() resets the flag, so the answer concerns the latest file only.
bool CurrentOutput::anySetAside() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_setAside;
}

void ExtractionProgress::setCurrent(std::string folder, std::string file) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_folder = std::move(folder);
  m_file = std::move(file);
}

// Both strings are copied under one lock, so a folder is never paired with the name of another
// file.
std::pair<std::string, std::string> ExtractionProgress::current() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return {m_folder, m_file};
}

bool skippedForExtraction(const tree::TreeTable& table, std::size_t i) {
  // rfind with position 0 is a prefix test: "$I30" matches, "a$I30" does not.
  if (table.isFolder(i) || table.sizeBytes(i) == 0) return true;
  // The volume's own files by their full names ("$MFT-notes.txt" is a user's).
  return table.name(i).rfind("$I", 0) == 0 || table.isSystemFile(i);
}

ExtractionSummary extractMarked(tree::TreeTable& table, disk::DiskProvider& disks, const ExtractionVolume& volume,
                                const std::string& outFolder, const disk::ReadRecoveryHooks& hooks,
                                ExtractionProgress& progress) {
  ExtractionSummary summary;
  // Summed before the loop clears any mark, and with the same skip test as the loop, so the total
  // covers just the entries it will try to write.
  std::uint64_t total = 0;
  for (std::size_t i = 1; i < table.size(); ++i)
    if (table.marked(i) && !skippedForExtraction(table, i)) total += table.sizeBytes(i);
  progress.totalBytes.store(total, std::memory_order_relaxed);
  progress.recordsTotal.store(table.size(), std::memory_order_relaxed);
  SourceDisk disk(disks, volume.disk, hooks);
  std::unique_ptr<FileSource> source = makeFileSource(table, disk);
  // The disk comes first because a file source may read from it while opening, as the FAT source
  // does to load its table. A failure of either returns with all marks still set.
  disk::Outcome opened = disk.open();
  if (opened) opened = source->open();
  if (!opened) {
    summary.sourceError = opened.error().message;
    progress.finished.store(true, std::memory_order_release);
    return summary;
  }
  OutputTree out(outFolder);
  OutputFolders folders(out);
  EntryWriter writer(*source, disk, out, progress, summary);
  // Resolving a file can append lost folders to the table. The count is fixed beforehand, so those
  // new rows are not visited.
  const std::size_t records = table.size();
  std::vector<std::string> folder;
  std::string name;
  // Row 0 is not an entry to extract. After a lost disk or a stop, the entries not yet reached
  // keep their marks.
  for (std::size_t i = 1; i < records && !disk.lost(); ++i) {
    if (progress.stopRequested.load(std::memory_order_relaxed)) {
      summary.stopped = true;
      break;
    }
    progress.recordsDone.fetch_add(1, std::memory_order_relaxed);
    if (!table.marked(i)) continue;
    // Every visited mark is cleared, also of the entries that are not written.
    table.setMarked(i, false);
    if (skippedForExtraction(table, i)) continue;
    bool goOn = true;
    // A return in here gives up one file only. goOn turns false just when write() reports a stop,
    // so it stays true after an exception and the loop continues.
    const auto extractOne = [&] {
      if (!source->resolve(i, folder, name)) {
        note(summary.failed, table.fullName(i), ProblemReason::NoName);
        return;
      }
      auto dir = folders.open(folder);
      if (!dir) {
        note(summary.failed, joined(folder, name), ProblemReason::CannotCreate, 0, dir.error().message);
        return;
      }
      progress.setCurrent(folders.usedPath(), name);
      goOn = writer.write(i, dir.value(), folders.usedPath(), name, false);
    };
    // A fault in one file's data or names costs that file only, never the worker thread.
    try {
      extractOne();
    } catch (const std::exception& e) {
      note(summary.failed, table.fullName(i), ProblemReason::InternalError, 0, e.what());
    } catch (...) {
      note(summary.failed, table.fullName(i), ProblemReason::InternalError);
    }
    if (!goOn) break;
  }
  summary.diskLost = disk.lost();
  if (summary.diskLost) summary.diskLostError = disk.lostError();
  // The release store comes after the work is done, so a thread that reads true with acquire order
  // also sees the worker's earlier writes.
  progress.finished.store(true, std::memory_order_release);
  return summary;
}

// Unlike extractMarked, it neither reads nor clears marks, and it accepts "$I…" names and the
// volume's own files; only row 0, a row out of range, a folder or an empty file is refused.
ExtractionSummary extractSingleFile(tree::TreeTable& table, std::size_t index, disk::DiskProvider& disks,
                                    const ExtractionVolume& volume, const std::string& folder,
                                    const disk::ReadRecoveryHooks& hooks, ExtractionProgress& progress) {
  ExtractionSummary summary;
  // Every exit goes through here, so a poller sees the end after failures too. The summary is
  // copied on return and must be complete by then.
  const auto done = [&] {
    progress.finished.store(true, std::memory_order_release);
    return summary;
  };
  if (index == 0 || index >= table.size() || table.isFolder(index) || table.sizeBytes(index) == 0) {
    note(summary.failed, index < table.size() ? table.fullName(index) : std::string(), ProblemReason::NoName);
    return done();
  }
  progress.totalBytes.store(table.sizeBytes(index), std::memory_order_relaxed);
  SourceDisk disk(disks, volume.disk, hooks);
  std::unique_ptr<FileSource> source = makeFileSource(table, disk);
  disk::Outcome opened = disk.open();
  if (opened) opened = source->open();
  if (!opened) {
    summary.sourceError = opened.error().message;
    return done();
  }
  std::vector<std::string> ignoredFolder;
  std::string name;
  if (!source->resolve(index, ignoredFolder, name)) {
    note(summary.failed, table.fullName(index), ProblemReason::NoName);
    return done();
  }
  OutputTree out(folder);
  // This function owns the root descriptor and closes it only after write() has ended the current
  // output, which renames through it.
  auto dir = out.openRoot();
  if (!dir) {
    note(summary.failed, name, ProblemReason::CannotCreate, 0, systemText(dir.error()));
    return done();
  }
  EntryWriter writer(*source, disk, out, progress, summary);
  // The return value is not needed, as there is no next file and a stop is already recorded in the
  // summary. The empty folder path makes the relative path the bare file name.
  writer.write(index, dir.value(), "", name, true);
  ::close(dir.value().fd);
  summary.diskLost = disk.lost();
  if (summary.diskLost) summary.diskLostError = disk.lostError();
  return done();
}

}  // namespace vartena::recovery
