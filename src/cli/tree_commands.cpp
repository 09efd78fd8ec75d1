// The tree commands: `tree LETTER [filter options] [--log]` and `list [--deleted] [--paths]`.
#include <chrono>
#include <ostream>
#include <thread>
#include <unordered_map>

#include "cli/commands.h"
#include "cli/filter_options.h"
#include "disk/partition_scan.h"
#include "ntfs/fat32_tree.h"
#include "ntfs/mft_scan.h"
#include "ntfs/result_file.h"
#include "ntfs/tree_texts.h"
#include "texts/cp1251.h"

namespace vartena::cli {
namespace {

using texts::TextPair;

// A message pair as one line: title, then the text with its line breaks and runs of spaces folded.
std::string oneLine(const ntfs::MessageText& m, texts::UiLanguage lang) {
  std::string out = m.title.in(lang);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += ": ";
  bool space = false;
  for (const char c : std::string(m.text.in(lang))) {
    const bool blank = c == ' ' || c == '\r' || c == '\n';
    if (blank) {
      space = true;
      continue;
    }
    if (space && out.back() != ' ') out += ' ';
    space = false;
    out += c;
  }
  return out;
}

constexpr TextPair kFound{"Найдено всего файлов", "Files found all"};
constexpr TextPair kSelected{"Из них отобрано", "One of them selected"};
constexpr TextPair kFolders{"Папки (каталоги)", "Folders (directories)"};
constexpr TextPair kFoundSize{"Общий объём файлов (МБ)", "Total file size (MB)"};
constexpr TextPair kSelectedSize{"Объём отобранных файлов (МБ)", "Ssize of the selected files"};
constexpr TextPair kExisting{"Существующие", "Existing"};
constexpr TextPair kDeleted{"Удалённые", "Deleted"};

void printCounters(CliContext& ctx, const ntfs::ScanCounters& c) {
  const texts::UiLanguage lang = ctx.app.language;
  auto row = [&](const TextPair& label, std::uint64_t existing, std::uint64_t deleted) {
    ctx.out << label.in(lang) << "\t" << kExisting.in(lang) << " " << existing << "\t" << kDeleted.in(lang) << " "
            << deleted << "\n";
  };
  constexpr auto r = std::memory_order_relaxed;
  row(kFound, c.existingFound.load(r), c.deletedFound.load(r));
  row(kSelected, c.existingSelected.load(r), c.deletedSelected.load(r));
  row(kFolders, c.existingFolders.load(r), c.deletedFolders.load(r));
  row(kFoundSize, c.existingFoundBytes.load(r) / 1000000, c.deletedFoundBytes.load(r) / 1000000);
  row(kSelectedSize, c.existingSelectedBytes.load(r) / 1000000, c.deletedSelectedBytes.load(r) / 1000000);
}

// Runs work on a worker thread while the main thread prints the progress line, as the progress
// window would poll the counters.
template <typename Work>
void runWithProgress(CliContext& ctx, ntfs::ScanCounters& counters, Work work) {
  if (!ctx.progress) {
    work();
    return;
  }
  std::thread worker(work);
  while (!counters.isFinished()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ctx.err << "\r" << ntfs::stageName(counters.currentStage()).in(ctx.app.language) << "  "
            << counters.recordsProcessed.load(std::memory_order_relaxed) << " / "
            << counters.recordsTotal.load(std::memory_order_relaxed) << "   " << std::flush;
  }
  worker.join();
  ctx.err << "\n";
}

int reportNtfs(CliContext& ctx, const ntfs::ScanReport& report, const ntfs::ScanCounters& counters) {
  if (report.status == ntfs::ScanStatus::Done) {
    printCounters(ctx, counters);
    ctx.out << report.resultPath << "\t" << report.recordsWritten << " records\t" << report.lostFolders
            << " lost folders\n";
    return kExitOk;
  }
  if (const ntfs::MessageText* m = ntfs::scanMessage(report.status)) {
    ctx.err << "vartena-cli: " << oneLine(*m, ctx.app.language) << "\n";
  } else {
    ctx.err << "vartena-cli: " << report.detail << "\n";
  }
  return kExitRefused;
}

int reportFat(CliContext& ctx, const ntfs::Fat32ScanReport& report, const ntfs::ScanCounters& counters) {
  if (report.status == ntfs::Fat32ScanStatus::Done) {
    printCounters(ctx, counters);
    ctx.out << report.resultPath << "\t" << report.recordsWritten << " records\t" << report.lostFolders
            << " lost folders\n";
    return kExitOk;
  }
  if (report.status == ntfs::Fat32ScanStatus::NoFileSelected) {
    ctx.err << "vartena-cli: " << oneLine(ntfs::kNoFileMessage, ctx.app.language) << "\n";
  } else {
    ctx.err << "vartena-cli: " << report.detail << "\n";
  }
  return kExitRefused;
}

struct EntryView {
  bool folder = false;
  bool deleted = false;
  std::uint64_t size = 0;
  std::uint32_t key = 0;
  std::uint32_t parent = 0;
  std::string_view name;
};

EntryView viewOf(const ntfs::TreeRecordBytes& r, ntfs::TreeForm form) {
  EntryView v;
  const std::size_t nameAt = form == ntfs::TreeForm::Ntfs ? ntfs::ntfs_offset::kName : ntfs::fat_offset::kName;
  const auto* start = reinterpret_cast<const char*>(r.data() + nameAt);
  std::size_t n = 0;
  while (n < ntfs::ntfs_offset::kNameLength && start[n] != '\0') ++n;
  v.name = {start, n};
  if (form == ntfs::TreeForm::Ntfs) {
    const ntfs::TreeRecord t(r);
    v.folder = t.isFolder();
    v.deleted = t.isDeleted();
    v.size = v.folder ? 0 : t.size();
    v.key = t.recordNumber();
    v.parent = t.parentNumber();
  } else {
    v.folder = r[ntfs::fat_offset::kFolder] == ntfs::kFolderByte;
    v.size = v.folder ? 0 : disk::le32(r, ntfs::fat_offset::kSize);
    v.key = disk::le32(r, ntfs::fat_offset::kFirstCluster);
    v.parent = disk::le32(r, ntfs::fat_offset::kParentCluster);
  }
  return v;
}

// Paths from the volume root, each folder's path made once (linear in the records).
class PathBuilder {
 public:
  PathBuilder(const std::vector<ntfs::TreeRecordBytes>& records, ntfs::TreeForm form, std::uint32_t rootKey)
      : m_rootKey(rootKey) {
    m_views.reserve(records.size());
    for (const auto& r : records) m_views.push_back(viewOf(r, form));
    for (std::size_t i = 0; i < m_views.size(); ++i) {
      if (m_views[i].folder) m_folders.emplace(m_views[i].key, i);
    }
    m_paths.resize(m_views.size());
    m_state.resize(m_views.size(), 0);
  }
  const std::vector<EntryView>& views() const { return m_views; }
  bool isRoot(std::size_t i) const { return m_views[i].folder && m_views[i].key == m_rootKey; }

  std::string pathOf(std::size_t i) {
    const std::string parent = folderPath(m_views[i].parent);
    const std::string own = texts::cp1251ToUtf8(m_views[i].name);
    return parent.empty() ? own : parent + "/" + own;
  }

 private:
  // The path of the folder with this key; "" for the root or an unknown key.
  std::string folderPath(std::uint32_t key) {
    // Walk up to a folder whose path is known, then fill the paths downwards.
    std::vector<std::size_t> pending;
    std::string base;
    while (key != m_rootKey) {
      const auto f = m_folders.find(key);
      if (f == m_folders.end()) break;
      const std::size_t i = f->second;
      if (m_state[i] == 2) {
        base = m_paths[i];
        break;
      }
      if (m_state[i] == 1) break;  // a damaged loop
      m_state[i] = 1;
      pending.push_back(i);
      key = m_views[i].parent;
    }
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
      const std::string own = texts::cp1251ToUtf8(m_views[*it].name);
      base = base.empty() ? own : base + "/" + own;
      m_paths[*it] = base;
      m_state[*it] = 2;
    }
    return base;
  }

  std::uint32_t m_rootKey;
  std::vector<EntryView> m_views;
  std::unordered_map<std::uint32_t, std::size_t> m_folders;
  std::vector<std::string> m_paths;
  std::vector<std::uint8_t> m_state;  // 0 unknown, 1 being walked, 2 known
};

}  // namespace

int runTree(CliContext& ctx, const std::vector<std::string>& args) {
  filters::FilterSettings filter;
  auto rest = parseFilterOptions(args, filter);
  if (!rest) {
    ctx.err << "vartena-cli: " << rest.error().message << "\n";
    return kExitUsage;
  }
  if (rest->size() != 1 || rest->front().size() != 1) {
    ctx.err << "vartena-cli: usage: tree LETTER [filter options] [--log]\n";
    return kExitUsage;
  }
  ctx.app.partitions = disk::discoverPartitions(*ctx.app.disks, ctx.app.language);
  const disk::MountedVolume* volume = ctx.app.partitions.volumeOf(rest->front()[0]);
  if (volume == nullptr || (volume->fsKind != disk::FsKind::Ntfs && volume->fsKind != disk::FsKind::Fat32)) {
    ctx.err << "vartena-cli: the drive " << rest->front() << " is missing or is neither NTFS nor FAT-32\n";
    return kExitRefused;
  }
  ctx.app.filter = filter;
  ntfs::ScanCounters counters;
  const ntfs::ScanOutput output{ctx.app.programFolder, ctx.app.language};
  if (volume->fsKind == disk::FsKind::Fat32) {
    ntfs::Fat32VolumeParams params;
    params.disk = volume->diskNumber;
    params.volumeStart = volume->startLba;
    params.sectorsPerCluster = volume->sectorsPerCluster;
    params.reservedSectors = volume->reservedSectors;
    params.sectorsPerFat = volume->fatSectors;
    params.rootCluster = volume->rootCluster;
    params.volumeSectors = volume->endLba > volume->startLba ? volume->endLba - volume->startLba : 0;
    params.serial = volume->serial;
    ntfs::Fat32ScanReport report;
    runWithProgress(ctx, counters, [&] { report = ntfs::scanFat32(*ctx.app.disks, params, filter, counters, output); });
    return reportFat(ctx, report, counters);
  }
  ntfs::NtfsVolumeParams params;
  params.disk = volume->diskNumber;
  params.volumeStart = volume->startLba;
  params.sectorsPerCluster = volume->sectorsPerCluster;
  params.mftLcn = volume->mftLcn;
  params.serial = volume->serial;
  ntfs::ScanReport report;
  runWithProgress(ctx, counters, [&] { report = ntfs::scanLogicalDisk(*ctx.app.disks, params, filter, counters, output); });
  return reportNtfs(ctx, report, counters);
}

int runList(CliContext& ctx, const std::vector<std::string>& args) {
  bool deletedOnly = false;
  bool paths = false;
  for (const std::string& a : args) {
    if (a == "--deleted") {
      deletedOnly = true;
    } else if (a == "--paths") {
      paths = true;
    } else {
      ctx.err << "vartena-cli: usage: list [--deleted] [--paths]\n";
      return kExitUsage;
    }
  }
  auto read = ntfs::readResultFile(ntfs::programFilePath(ctx.app.programFolder, ntfs::kResultFileName));
  if (!read) {
    const ntfs::MessageText& m =
        read.error().status == disk::Status::NotFound ? ntfs::kResultMissingMessage : ntfs::kResultDamagedMessage;
    ctx.err << "vartena-cli: " << oneLine(m, ctx.app.language);
    if (read.error().status != disk::Status::NotFound) ctx.err << " (" << read.error().message << ")";
    ctx.err << "\n";
    return kExitRefused;
  }
  const ntfs::ResultFile& file = read.value();
  const std::uint32_t rootKey =
      file.header.mode == ntfs::TreeForm::Fat ? file.header.fatRootCluster : ntfs::kNtfsRootRecord;
  PathBuilder builder(file.records, file.header.mode, rootKey);
  for (std::size_t i = 0; i < builder.views().size(); ++i) {
    const EntryView& v = builder.views()[i];
    if (file.header.mode == ntfs::TreeForm::Fat && builder.isRoot(i)) continue;  // the volume root itself
    if (deletedOnly && !v.deleted) continue;
    const std::string path = builder.pathOf(i);
    if (paths) {
      ctx.out << (v.deleted ? "deleted" : "existing") << '\t' << (v.folder ? "folder" : "file") << '\t' << v.size
              << '\t' << path << '\n';
    } else {
      char size[32];
      std::snprintf(size, sizeof size, "%13llu", static_cast<unsigned long long>(v.size));
      ctx.out << (v.deleted ? "deleted " : "existing") << ' ' << (v.folder ? "       <folder>" : size) << "  /" << path
              << '\n';
    }
  }
  return kExitOk;
}

}  // namespace vartena::cli
