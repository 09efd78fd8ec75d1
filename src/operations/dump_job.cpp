/*
 * Copies a run of sectors from a disk into a file in two steps that must come in order. prepare()
 * checks the request, opens the source, vets the output and leaves the open source, the open file
 * and the resolved folder in members; run() relies on all three without checking them again. A
 * refusal travels as a DumpOutcome whose detail, where there is one, is the name, number or error
 * text that dumpMessage() adds to its message. The output is matched against this run's disk
 * images by device and inode, so another path to the same file is still recognised.
 */
#include "operations/dump_job.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "disk/device_holders.h"
#include "disk/disk_catalogue.h"
#include "disk/real_path.h"
#include "disktexts/read_texts.h"
#include "disk/system_disks.h"
#include "service/sector_dump.h"
#include "texts/dump_texts.h"

namespace vartena::operations {
namespace {

DumpOutcome outcomeOf(DumpStatus status, std::string detail = {}) {
  DumpOutcome o;
  o.status = status;
  o.detail = std::move(detail);
  return o;
}

bool intersects(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& x) { return std::find(b.begin(), b.end(), x) != b.end(); });
}

}  // namespace

// The provider is kept by reference and must outlive the job; the request and the machine view are
// the job's own.
DumpJob::DumpJob(DumpRequest request, disk::DiskProvider& disks, service::MachineView machine)
    : m_request(std::move(request)), m_disks(disks), m_machine(std::move(machine)), m_source(disks) {}

DumpJob::~DumpJob() = default;

// Each refusal returns at once. The output file is created or replaced only after the source, the
// range and the folder have passed, and the old error log is removed last, so a refused dump
// leaves that log as it was.
std::optional<DumpOutcome> DumpJob::prepare(JobQuestions& questions) {
  const DumpRequest& r = m_request;
  if (!disk::validDiskNumber(r.disk.number) || m_disks.pathOf(r.disk.number).empty()) return outcomeOf(DumpStatus::NoDisk);
  if (!service::plainFileName(r.fileName)) return outcomeOf(DumpStatus::BadName, r.fileName);
  m_folder = disk::resolvedFolder(r.folder);
  if (m_folder.empty()) return outcomeOf(DumpStatus::NoFolder, r.folder);

  if (!m_source.open(r.disk.number, disk::OpenMode::Read)) return outcomeOf(DumpStatus::SourceUnavailable);
  const disk::DiskRecord source =
      disk::identifyOpenDevice(*m_source.device(), m_disks.pathOf(r.disk.number));
  // The number may by now lead to another disk, so the opened device must show the serial and the
  // size that were confirmed.
  if (!source.present || source.serial != r.disk.serial || m_source.sizeBytes() != r.disk.sizeBytes)
    return outcomeOf(DumpStatus::SourceUnavailable, m_disks.pathOf(r.disk.number));
  const std::uint64_t sectors = m_source.sizeBytes() / disk::kSectorSize;
  // The length is tested by subtraction because first + count could overflow, and the test of
  // first before it keeps the subtraction from wrapping. With 1000 sectors, first 990 and count 10
  // pass (10 is not above 1000 - 990), while count 11 is refused with 999, the last valid LBA, as
  // the detail. A disk of no sectors gives "-", since 0 - 1 would wrap.
  if (r.count == 0 || r.first >= sectors || r.count > sectors - r.first)
    return outcomeOf(DumpStatus::RangePastDisk, sectors == 0 ? "-" : std::to_string(sectors - 1));

  // The disks the source stands on: itself for a block device, the loop devices over it for an
  // image. A folder on one of them would be written while it is read.
  std::vector<std::string> sourceDisks;
  if (const auto id = m_source.device()->identity()) {
    sourceDisks = id->kind == disk::DeviceIdentity::Kind::Block
                      ? service::wholeDisksOfDevice(*id, m_machine)
                      : disk::loopDevicesBacking(m_machine.sysRoot, id->fileSystem, id->inode);
  }
  // Compares whole disks, so a folder on another partition of the source disk counts too. It
  // serves the folder here and the file's own device in vet.
  auto onSource = [&](dev_t device) {
    return !sourceDisks.empty() && intersects(sourceDisks, disk::wholeDisksOf(major(device), minor(device), m_machine.sysRoot));
  };
  struct stat folderStat {};
  if (::stat(m_folder.c_str(), &folderStat) != 0) return outcomeOf(DumpStatus::NoFolder, r.folder);
  // Tested before the file is created, because creating it would already write to the source disk.
  if (onSource(folderStat.st_dev)) return outcomeOf(DumpStatus::OnSourceDisk, m_folder);

  // The image files of this run's disks: none of them may be the output.
  std::vector<disk::DeviceIdentity> images;
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    if (m_disks.pathOf(n).empty()) continue;
    auto opened = m_disks.open(n, disk::OpenMode::Read);
    if (!opened) continue;
    if (auto id = opened.value()->identity(); id && id->kind == disk::DeviceIdentity::Kind::File) images.push_back(*id);
  }
  DumpStatus vetStatus = DumpStatus::Complete;
  // Handed to OutputFile::open for both ways of opening. It judges the open descriptor, so the
  // answer holds for the file itself whatever its path leads to. Both refusals return
  // AccessDenied; vetStatus carries the actual reason out to the code after the call.
  const auto vet = [&](int fd) -> disk::Outcome {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return disk::makeError(disk::Status::IoError, "fstat", errno);
    disk::DeviceIdentity mine;
    mine.fileSystem = static_cast<std::uint64_t>(st.st_dev);
    mine.inode = static_cast<std::uint64_t>(st.st_ino);
    for (const disk::DeviceIdentity& image : images) {
      if (disk::sameDevice(image, mine)) {
        vetStatus = DumpStatus::OutputIsADisk;
        return disk::makeError(disk::Status::AccessDenied, "a disk of this run", EPERM);
      }
    }
    // The folder's device was read earlier through its path and need not be the one the file ended
    // up on.
    if (onSource(st.st_dev)) {
      vetStatus = DumpStatus::OnSourceDisk;
      return disk::makeError(disk::Status::AccessDenied, "on the source disk", EPERM);
    }
    return {};
  };

  const std::string path = m_folder + "/" + r.fileName;
  // Creating comes first, so an existing file is noticed by the failed creation itself and not by
  // an earlier look that may be out of date. Only EEXIST leads to the replace question; other
  // errors go to the mapping below.
  auto created = service::OutputFile::open(path, service::OutputFile::Mode::CreateNew, vet);
  if (!created && created.error().systemCode == EEXIST) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link is refused even when it points to a regular
    // file.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return outcomeOf(DumpStatus::NotRegular, path);
    // Compared before the question, so the user is not asked to replace a file that would be
    // refused anyway.
    for (const disk::DeviceIdentity& image : images) {
      disk::DeviceIdentity existing;
      existing.fileSystem = static_cast<std::uint64_t>(st.st_dev);
      existing.inode = static_cast<std::uint64_t>(st.st_ino);
      if (disk::sameDevice(image, existing)) return outcomeOf(DumpStatus::OutputIsADisk, path);
    }
    if (!questions.confirm(texts::kDumpReplaceQuestion, "")) return outcomeOf(DumpStatus::NotReplaced, path);
    // vet is passed again because the file at this path may have changed while the question was
    // waiting.
    created = service::OutputFile::open(path, service::OutputFile::Mode::Replace, vet);
  }
  if (!created) {
    // The reason recorded by vet goes first; its AccessDenied error would otherwise end as
    // CreateFailed.
    if (vetStatus != DumpStatus::Complete) return outcomeOf(vetStatus, path);
    if (created.error().status == disk::Status::NotADisk) return outcomeOf(DumpStatus::NotRegular, path);
    return outcomeOf(DumpStatus::CreateFailed, created.error().message);
  }
  m_file = std::move(created).value();
  // A new dump starts a new error log.
  const std::string errorPath = m_folder + "/" + service::kDumpErrorLogName;
  struct stat st {};
  // run() opens the log for appending, so lines of an earlier dump would stand before the new
  // ones. A link or anything else that is not a regular file is left in place.
  if (::lstat(errorPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(errorPath.c_str());
  return std::nullopt;
}

// Needs a prepare() that returned nothing, and serves one dump, as it closes both the source and
// the file.
DumpOutcome DumpJob::run(DumpCounters& counters, JobQuestions& questions) {
  const DumpRequest& r = m_request;
  DumpOutcome o;
  o.path = m_file.path();
  disk::ErrorLog errors(m_folder + "/" + service::kDumpErrorLogName, disk::ErrorLog::Mode::Append, disktexts::errorLogHeader(r.language));
  disk::ReadRecoveryHooks hooks = recoveryHooksFor(questions);
  if (r.sleep) hooks.sleep = r.sleep;
  const std::string serial = r.disk.serial;
  const std::uint64_t size = r.disk.sizeBytes;
  const std::string sourcePath = m_disks.pathOf(r.disk.number);
  // A device opened again may be a different disk, and continuing on it would mix two disks in one
  // file. The size is compared first, so the device is identified only when the size fits.
  hooks.acceptReopened = [serial, size, sourcePath](disk::SectorDevice& device) {
    return device.sizeBytes() == size &&
           disk::identifyOpenDevice(device, sourcePath).serial == serial;
  };
  disk::RecoveringReader reader(m_source, &errors, hooks);
  service::FileSink sink(m_file);
  const service::CopyResult copy = service::copySectors(reader, r.first, r.count, sink, counters, 0, r.chunkSectors);
  m_source.close();
  o.copied = copy.copied;
  o.badSectors = counters.badSectors.load(std::memory_order_relaxed);
  o.stoppedAt = copy.stoppedAt;
  o.systemCode = copy.systemCode;
  switch (copy.end) {
    case service::CopyEnd::Complete: o.status = DumpStatus::Complete; break;
    case service::CopyEnd::Stopped: o.status = DumpStatus::Stopped; break;
    case service::CopyEnd::SourceLost: o.status = DumpStatus::SourceLost; break;
    case service::CopyEnd::WriteFailed: o.status = DumpStatus::WriteFailed; break;
  }
  // "Complete" only once the file is on the disk.
  disk::Outcome flushed = m_file.flush();
  disk::Outcome closed = m_file.close();
  // Only a Complete status is changed; an earlier stop or failure keeps its own place and code. A
  // flush error wins over a close error. The whole range was copied by then, so stoppedAt is the
  // LBA after it: first 100 and count 50 give 150.
  if ((!flushed || !closed) && o.status == DumpStatus::Complete) {
    o.status = DumpStatus::WriteFailed;
    o.systemCode = !flushed ? flushed.error().systemCode : closed.error().systemCode;
    o.stoppedAt = r.first + r.count;
  }
  return o;
}

JobMessage dumpMessage(const DumpOutcome& o, const std::string& nameAsTyped, texts::UiLanguage lang) {
  auto refused = [&](const texts::TextPair& text, const std::string& detail = {}) {
    JobMessage m{MessageKind::Warning, texts::kDumpRefusedTitle.in(lang), text.in(lang)};
    if (!detail.empty()) m.text += "\r\n\r\n" + detail;
    return m;
  };
  // The system code is added for a failed write only: stoppedAt 150 with code 28 gives a line
  // ending in "150, 28.", any other end just "150.".
  auto stopped = [&](const texts::TextPair& text, MessageKind kind) {
    std::string line = std::string(text.in(lang)) + std::to_string(o.stoppedAt);
    if (o.status == DumpStatus::WriteFailed) line += ", " + std::to_string(o.systemCode);
    return JobMessage{kind, texts::kDumpStoppedTitle.in(lang), line + ".\r\n\r\n" + o.path};
  };
  switch (o.status) {
    case DumpStatus::Complete:
      return JobMessage{MessageKind::Information, texts::kDumpComplete.title.in(lang),
                        std::string(texts::kDumpComplete.text.in(lang)) + nameAsTyped};
    case DumpStatus::Stopped: return stopped(texts::kDumpStopped, MessageKind::Information);
    case DumpStatus::NoDisk: return refused(texts::kDumpNoDisk);
    case DumpStatus::SourceUnavailable: return refused(texts::kDumpSourceUnavailable, o.detail);
    // The last valid LBA continues the sentence of the text, so it is appended here and not passed
    // to refused(), which would put it in a paragraph of its own.
    case DumpStatus::RangePastDisk: {
      JobMessage m = refused(texts::kDumpRangePastDisk);
      m.text += o.detail + ".";
      return m;
    }
    case DumpStatus::BadName: return refused(texts::kDumpBadName, o.detail);
    case DumpStatus::NoFolder: return refused(texts::kDumpNoFolder, o.detail);
    case DumpStatus::OnSourceDisk: return refused(texts::kDumpOnSource, o.detail);
    case DumpStatus::OutputIsADisk: return refused(texts::kDumpIsDisk, o.detail);
    case DumpStatus::NotRegular: return refused(texts::kDumpNotRegular, o.detail);
    case DumpStatus::NotReplaced: return JobMessage{MessageKind::Information, texts::kDumpReplaceQuestion.title.in(lang), ""};
    case DumpStatus::CreateFailed: return refused(texts::kDumpCreateFailed, o.detail);
    case DumpStatus::SourceLost: return stopped(texts::kDumpSourceLost, MessageKind::Error);
    case DumpStatus::WriteFailed: return stopped(texts::kDumpWriteFailed, MessageKind::Error);
  }
  return {};
}

bool dumpEndsRun(const DumpOutcome& o) { return o.status == DumpStatus::Stopped; }

}  // namespace vartena::operations
