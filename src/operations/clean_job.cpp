/*
 * Finds the volume behind a drive letter and cleans it in one of two ways: its unused records or
 * deleted entries through the raw disk, or its free space through files on the mounted volume.
 * prepare() fills m_volume, which the later steps rely on, and the mount it finds decides which
 * stage may follow. Each stage has its own prepare step that must return nothing before its run
 * step, since the run steps use the disk, layout or mount without checking them. Results travel as
 * a CleanOutcome, which the functions at the end turn into messages and questions.
 */
#include "operations/clean_job.h"

#include <sys/stat.h>

#include <cctype>

#include "disk/disk_catalogue.h"
#include "disk/volume_geometry.h"
#include "operations/write_messages.h"
#include "texts/clean_texts.h"

namespace vartena::operations {
namespace {

// Two boot sectors of one volume: equal over all 512 bytes but byte 0x41, which some systems
// rewrite while the volume is in use.
bool sameBootSector(disk::ByteSpan a, disk::ByteSpan b) {
  // Both buffers must hold a full sector; prepareRecords() checks the length of its read before it
  // calls this.
  for (std::size_t i = 0; i < disk::kSectorSize; ++i)
    if (i != 0x41 && a[i] != b[i]) return false;
  return true;
}

// Compares device numbers rather than path text, so a folder deep inside a volume matches that
// volume's mount point.
bool sameFileSystem(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

}  // namespace

CleanJob::CleanJob(CleanRequest request, disk::DiskProvider& disks, service::MachineView machine)
    : m_request(request), m_disks(disks), m_machine(std::move(machine)) {
  // The cast to unsigned char is needed because toupper() is undefined for negative values, which
  // a plain char may hold. A typed 'd' becomes 'D', the form the range test in prepare() expects.
  m_request.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(m_request.letter)));
}

CleanJob::~CleanJob() = default;

// Stamps the letter and the file system kind on each outcome. The kind stays None until prepare()
// has found the volume, and the counters and codes keep their defaults for the caller to fill.
CleanOutcome CleanJob::outcome(CleanStatus status, std::string detail) const {
  CleanOutcome o;
  o.status = status;
  o.letter = m_request.letter;
  o.kind = m_volume.kind;
  o.detail = std::move(detail);
  return o;
}

std::optional<CleanOutcome> CleanJob::prepare() {
  const char letter = m_request.letter;
  // Runs before discovery, so a letter out of range costs no disk access. The zero of an empty
  // request fails here too.
  if (letter < 'C' || letter > 'Z') return outcome(CleanStatus::InvalidLetter);
  disk::SystemRoots roots;
  roots.sysBlockDir = m_machine.sysRoot + "/block";
  roots.mountInfoPath = m_machine.mountInfo;
  const disk::PartitionTables tables = disk::discoverPartitions(m_disks, roots);
  const disk::MountedVolume* volume = tables.volumeOf(letter);
  if (volume == nullptr) return outcome(CleanStatus::NoSuchVolume);
  const disk::VolumeGeometry geometry = disk::volumeGeometryOf(*volume);
  m_volume.letter = letter;
  m_volume.disk = geometry.disk;
  m_volume.kind = geometry.fsKind;
  m_volume.start = geometry.startLba;
  m_volume.sectors = geometry.sectorCount;
  // Kept as the reference copy: prepareRecords() compares it with a fresh read before anything is
  // written.
  m_volume.bootSector = volume->bootSector;
  const disk::LogicalDisk* slot = tables.logicalDiskOf(volume->diskNumber, volume->slot);
  // A volume without a slot counts as not being a whole disk; the flag is passed on to the mount
  // search below.
  m_volume.wholeDisk = slot != nullptr && slot->wholeDisk;
  // Tested after m_volume is filled, so the NotSupported outcome carries the kind that was found.
  if (m_volume.kind != disk::FsKind::Ntfs && m_volume.kind != disk::FsKind::Fat32) return outcome(CleanStatus::NotSupported);
  const disk::DiskRecord record = disk::identifyDisk(m_disks, m_volume.disk);
  if (!record.present) return outcome(CleanStatus::NoSuchVolume);
  // The disk's identity as seen now. prepareRecords() gives it to the write guard as the target,
  // which ties the later opening to this disk and not just to its number.
  m_volume.confirmed = service::confirmedDisk(m_volume.disk, record);
  auto opened = m_disks.open(m_volume.disk, disk::OpenMode::Read);
  if (!opened) return outcome(CleanStatus::NoSuchVolume, opened.error().message);
  // An empty mount leads to stage one, a found one to stage two. The disk is opened for reading
  // only and is let go when this method returns.
  m_volume.mount = service::findVolumeMount(*opened.value(), m_volume.start, m_volume.wholeDisk, m_machine);
  return std::nullopt;
}

// Goes from the cheapest refusal to the strictest: the mount already known, the write guard, the
// boot sector, the layout. The members that runRecords() needs are complete only when nothing is
// returned.
std::optional<CleanOutcome> CleanJob::prepareRecords() {
  if (m_volume.mount) return outcome(CleanStatus::MountedForRecords, m_volume.mount->mountPoint);
  service::GuardRequest guard;
  guard.target = m_volume.confirmed;
  service::GuardResult opened = service::openForWriting(m_disks, guard, m_machine);
  if (!opened.disk) {
    // The guard may meet a mounted partition that prepare() did not record, for instance one
    // mounted since. It gets the same status as the early test, with the guard's reason kept in
    // refusal.
    CleanOutcome o = outcome(opened.refusal == service::WriteRefusal::MountedPartition ? CleanStatus::MountedForRecords
                                                                                          : CleanStatus::Refused,
                             opened.detail);
    o.refusal = opened.refusal;
    return o;
  }
  std::array<std::uint8_t, 512> boot{};
  const disk::TransferResult r = opened.disk->read(m_volume.start, boot);
  // Read through the guarded handle, so the comparison is made on the disk that will be written. A
  // failed or short read is reported as BootChanged as well.
  if (!r.ok || r.bytes != boot.size() || !sameBootSector(boot, m_volume.bootSector)) return outcome(CleanStatus::BootChanged);
  if (m_volume.kind == disk::FsKind::Ntfs) {
    m_ntfs = service::ntfsCleanLayout(boot, m_volume.start);
    // The volume as its boot sector gives it (in sectors of its own size, 4 KiB ones too) must
    // lie on the disk.
    if (!m_ntfs || disk::lbaToByteOffset(m_volume.start) + m_ntfs->volumeBytes > opened.disk->sizeBytes())
      return outcome(CleanStatus::BadLayout);
  } else {
    m_fat = service::fatCleanLayout(boot, m_volume.start);
    // Two limits: the boot sector may not claim more sectors than the partition has, and the
    // partition must end on the disk. A partition at 2048 with 1000000 sectors needs a disk of at
    // least 1002048.
    if (!m_fat || m_fat->volumeSectors > m_volume.sectors || m_volume.start + m_volume.sectors > opened.disk->sectorCount())
      return outcome(CleanStatus::BadLayout);
  }
  // Ownership passes to the job only after all checks; on the earlier returns the local result
  // releases the disk.
  m_disk = std::move(opened.disk);
  return std::nullopt;
}

// Call only after prepareRecords() returned nothing. The layout that was set chooses the cleaner,
// as prepareRecords() sets the one that matches the volume's kind.
CleanOutcome CleanJob::runRecords(CleanCounters& counters) {
  const service::CleanResult result = m_ntfs ? service::cleanMftRecords(*m_disk, *m_ntfs, counters)
                                             : service::cleanFatDirectories(*m_disk, *m_fat, counters);
  // Starts from the success status; the switch below replaces it for every end but Complete.
  CleanOutcome o = outcome(m_ntfs ? CleanStatus::RecordsCleaned : CleanStatus::DirectoriesCleaned);
  o.examined = result.examined;
  o.cleaned = result.cleaned;
  o.unreadable = result.unreadable;
  o.failure = result.failure;
  switch (result.end) {
    case service::CleanEnd::Complete: break;
    case service::CleanEnd::Stopped: o.status = CleanStatus::Stopped; break;
    case service::CleanEnd::BootChanged: o.status = CleanStatus::BootChanged; break;
    case service::CleanEnd::MftUnreadable: o.status = CleanStatus::MftUnreadable; break;
    case service::CleanEnd::MftDamaged: o.status = CleanStatus::MftDamaged; break;
    case service::CleanEnd::FatUnreadable: o.status = CleanStatus::FatUnreadable; break;
    case service::CleanEnd::WriteFailed: o.status = CleanStatus::WriteFailed; break;
  }
  const service::FinishReport finished = m_disk->finish();
  // A failed flush overrides even Stopped, since written data may not have reached the disk. An
  // earlier WriteFailed keeps its own failure, which tells where the trouble began.
  if (finished.flushFailure && o.status != CleanStatus::WriteFailed) {
    o.status = CleanStatus::WriteFailed;
    o.failure = *finished.flushFailure;
  }
  // Gives up the guarded disk, so another run needs prepareRecords() again.
  m_disk.reset();
  return o;
}

std::optional<CleanOutcome> CleanJob::prepareFreeSpace() {
  if (!m_volume.mount) return outcome(CleanStatus::NotMounted);
  const std::string& point = m_volume.mount->mountPoint;
  // The root volume is tested first, so a volume that holds both "/" and the program folder is
  // reported as SystemVolume.
  if (sameFileSystem(point, m_machine.rootPath)) return outcome(CleanStatus::SystemVolume, point);
  if (sameFileSystem(point, m_machine.programFolder)) return outcome(CleanStatus::ProgramVolume, point);
  return std::nullopt;
}

CleanOutcome CleanJob::runFreeSpace(CleanCounters& counters, service::FillFiles& files) {
  // Dereferences the mount, so prepareFreeSpace() must have accepted the volume first.
  const service::FillResult result = service::fillFreeSpace(m_volume.mount->mountPoint, counters, files);
  CleanOutcome o = outcome(CleanStatus::FreeSpaceFilled, m_volume.mount->mountPoint);
  o.bytesWritten = result.bytesWritten;
  o.files = result.files;
  o.systemCode = result.systemCode;
  switch (result.end) {
    // Running out of room is the goal here, so Full keeps the success status set above.
    case service::FillEnd::Full: break;
    case service::FillEnd::Stopped: o.status = CleanStatus::Stopped; break;
    case service::FillEnd::WriteFailed: o.status = CleanStatus::FillFailed; break;
    case service::FillEnd::CreateFailed:
    case service::FillEnd::NoFolder: o.status = CleanStatus::FillCreateFailed; break;
    case service::FillEnd::FlushFailed: o.status = CleanStatus::FillFlushFailed; break;
  }
  return o;
}

// Stopped does not count as success, even though part of the volume may have been cleaned.
bool cleanSucceeded(const CleanOutcome& o) {
  return o.status == CleanStatus::RecordsCleaned || o.status == CleanStatus::DirectoriesCleaned ||
         o.status == CleanStatus::FreeSpaceFilled;
}

JobQuestion recordsCleanedQuestion(const CleanOutcome& o, texts::UiLanguage lang) {
  // Any status other than RecordsCleaned takes the directory wording, so call this only for the
  // two stage one successes.
  const texts::MessagePair& pair =
      o.status == CleanStatus::RecordsCleaned ? texts::kMftCleanedQuestion : texts::kDirectoriesCleanedQuestion;
  JobQuestion q;
  q.message.kind = MessageKind::Warning;
  q.message.title = pair.title.in(lang);
  q.message.text = pair.text.in(lang);
  q.message.text += std::string("\r\n\r\n") +
                    (o.status == CleanStatus::RecordsCleaned ? texts::kRecordsCleanedLine : texts::kEntriesCleanedLine).in(lang) +
                    std::to_string(o.cleaned);
  if (o.unreadable != 0) q.message.text += std::string("\r\n") + texts::kUnreadableLine.in(lang) + std::to_string(o.unreadable);
  return q;
}

JobQuestion freeSpaceOffer(const CleanOutcome& o, texts::UiLanguage lang) {
  JobQuestion q;
  q.message.kind = MessageKind::Warning;
  q.message.title = texts::kCleanRefusedTitle.in(lang);
  // The detail, here the mount point, is set between the two halves of the sentence.
  q.message.text = std::string(texts::kCleanMountedForRecords.in(lang)) + o.detail + texts::kCleanMountedForRecordsTail.in(lang) +
                   texts::kCleanFreeSpaceOffer.in(lang);
  q.defaultNo = true;
  return q;
}

JobMessage cleanMessage(const CleanOutcome& o, texts::UiLanguage lang) {
  // Shared form of the refusals: one title, the given text, and the detail as its own paragraph
  // when there is one.
  auto refused = [&](const texts::TextPair& text, MessageKind kind = MessageKind::Warning) {
    JobMessage m{kind, texts::kCleanRefusedTitle.in(lang), text.in(lang)};
    if (!o.detail.empty()) m.text += "\r\n\r\n" + o.detail;
    return m;
  };
  // Wraps a refused() message for the stage two failures: it raises the kind to Error and adds the
  // system code.
  auto withCode = [&](JobMessage m) {
    m.kind = MessageKind::Error;
    m.text += std::string("\r\n") + texts::kCleanCodeLine.in(lang) + std::to_string(o.systemCode);
    return m;
  };
  switch (o.status) {
    case CleanStatus::RecordsCleaned:
    case CleanStatus::DirectoriesCleaned: {
      // Built just for its title; the text below is only the count line, without the question.
      const JobQuestion q = recordsCleanedQuestion(o, lang);
      return JobMessage{MessageKind::Information, q.message.title,
                        std::string((o.status == CleanStatus::RecordsCleaned ? texts::kRecordsCleanedLine
                                                                             : texts::kEntriesCleanedLine)
                                        .in(lang)) +
                            std::to_string(o.cleaned)};
    }
    case CleanStatus::FreeSpaceFilled: {
      std::string text = texts::kFreeSpaceDone.text.in(lang);
      // The text holds "x:" as a placeholder and only the x is overwritten, so for letter D it
      // reads "D:". Only the first occurrence is changed, and a text without one stays as it is.
      const std::size_t at = text.find("x:");
      if (at != std::string::npos) text[at] = o.letter;
      text += std::string("\r\n\r\n") + texts::kFreeSpaceWritten.in(lang) + std::to_string(o.bytesWritten) +
              texts::kFreeSpaceFiles.in(lang) + std::to_string(o.files);
      return JobMessage{MessageKind::Information, texts::kFreeSpaceDone.title.in(lang), text};
    }
    case CleanStatus::Stopped: return JobMessage{MessageKind::Information, texts::kCleanStopped.in(lang), texts::kCleanStoppedText.in(lang)};
    case CleanStatus::InvalidLetter:
      return JobMessage{MessageKind::Warning, texts::kVldWrongLetterTitle.in(lang), texts::kVldWrongLetter.in(lang)};
    case CleanStatus::NoSuchVolume:
      return JobMessage{MessageKind::Warning, texts::kVldWrongLetterTitle.in(lang), texts::kVldNoSuchDisk.in(lang)};
    case CleanStatus::NotSupported: return refused(texts::kCleanNotSupported);
    case CleanStatus::MountedForRecords: {
      JobMessage m{MessageKind::Warning, texts::kCleanRefusedTitle.in(lang),
                   std::string(texts::kCleanMountedForRecords.in(lang)) + o.detail + texts::kCleanMountedForRecordsTail.in(lang)};
      return m;
    }
    case CleanStatus::NotMounted: return refused(texts::kCleanNotMounted);
    case CleanStatus::Refused: return refusalMessage(o.refusal, o.detail, lang);
    case CleanStatus::SystemVolume: return refused(texts::kCleanSystemVolume);
    case CleanStatus::ProgramVolume: return refused(texts::kCleanProgramVolume);
    case CleanStatus::BootChanged: return refused(texts::kCleanBootChanged);
    case CleanStatus::BadLayout: return refused(texts::kCleanBadLayout);
    case CleanStatus::MftUnreadable: return refused(texts::kCleanMftUnreadable, MessageKind::Error);
    case CleanStatus::MftDamaged: return refused(texts::kCleanMftDamaged, MessageKind::Error);
    case CleanStatus::FatUnreadable: return refused(texts::kCleanFatUnreadable, MessageKind::Error);
    case CleanStatus::WriteFailed: return lowLevelWriteMessage(o.failure, lang);
    case CleanStatus::FillFailed: return withCode(refused(texts::kCleanFillFailed));
    case CleanStatus::FillCreateFailed: return withCode(refused(texts::kCleanFillCreateFailed));
    case CleanStatus::FillFlushFailed: return withCode(refused(texts::kCleanFillFlushFailed));
  }
  // Each status returns inside the switch; this is reached only by a value outside the
  // enumeration.
  return {};
}

}  // namespace vartena::operations
