// The sector viewer: `view`, every start-address dialog's path as options.
//   view N LBA [--as MODE] [--cp866] [--count K]                 physical sector (VPSECTOR)
//   view LETTER (--sector K | --cluster K) [...]                 sector or cluster of a logical disk (L_SC)
//   view LETTER --record K [...]                                 MFT record of a logical disk (VNMFT)
//   view N --partition P (--sector K | --cluster K) [...]        disconnected partition (R_SC)
//   view N --virtual LBA --spc S [--mft-lcn C] (--sector K | --cluster K | --record K) [...]
//                                                                an NTFS virtual disk (L_SC, VNMFTV)
//   view N --gpt-copy [...]                                      the backup GPT (VP_GPT)
// Each screen is printed as the GUI shows it, as UTF-8 text; --count K shows K consecutive
// positions (the Down key after each) from one open disk.
#include <cctype>
#include <charconv>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/commands.h"
#include "operations/job_questions.h"
#include "viewer/viewer_job.h"
#include "viewer/viewer_screen.h"

namespace vartena::cli {
namespace {

using viewer::NavScope;
using viewer::ViewStatus;

struct ViewOptions {
  std::optional<int> disk;
  char letter = 0;
  std::optional<std::uint64_t> lba;
  std::optional<std::uint64_t> sector, cluster, record;
  std::optional<int> partition;
  std::optional<std::uint64_t> virtualStart;
  std::uint32_t spc = 0;
  std::uint64_t mftLcn = 0;
  bool gptCopy = false;
  char mode = 0;
  bool cp866 = false;
  std::uint64_t count = 1;
};

std::optional<std::uint64_t> number(const std::string& text) {
  std::uint64_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return v;
}

std::optional<char> modeOf(const std::string& name) {
  static const std::pair<const char*, char> kModes[] = {{"hex", 'H'}, {"file", 'M'},    {"dir", 'D'},
                                                        {"fat", 'F'}, {"fat16", 'f'},  {"fatboot", 'B'},
                                                        {"mbr", 'P'}, {"ntfsboot", 'N'}, {"gpt", 'G'}};
  for (const auto& [n, m] : kModes)
    if (name == n) return m;
  return std::nullopt;
}

// Parses the arguments; an empty text on success, else the usage error.
std::string parse(const std::vector<std::string>& args, ViewOptions& o) {
  if (args.empty()) return "view needs a disk number or a drive letter";
  const std::string& first = args[0];
  if (first.size() == 1 && std::isalpha(static_cast<unsigned char>(first[0]))) {
    o.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
  } else if (auto n = number(first); n && *n < 8) {
    o.disk = static_cast<int>(*n);
  } else {
    return "view: '" + first + "' is neither a disk number 0-7 nor a drive letter";
  }
  std::size_t i = 1;
  if (o.disk && i < args.size() && args[i].rfind("--", 0) != 0) {
    auto lba = number(args[i]);
    if (!lba) return "view: '" + args[i] + "' is not an LBA";
    o.lba = *lba;
    ++i;
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::optional<std::uint64_t>& into) -> bool {
      if (i + 1 >= args.size()) return false;
      into = number(args[++i]);
      return into.has_value();
    };
    std::optional<std::uint64_t> v;
    if (a == "--sector") {
      if (!value(o.sector)) return "view: --sector needs a number";
    } else if (a == "--cluster") {
      if (!value(o.cluster)) return "view: --cluster needs a number";
    } else if (a == "--record") {
      if (!value(o.record)) return "view: --record needs a number";
    } else if (a == "--partition") {
      if (!value(v) || *v == 0 || *v > 6) return "view: --partition takes 1 to 6";
      o.partition = static_cast<int>(*v);
    } else if (a == "--virtual") {
      if (!value(o.virtualStart)) return "view: --virtual needs the start LBA";
    } else if (a == "--spc") {
      if (!value(v) || *v == 0 || *v > 255) return "view: --spc takes 1 to 255";
      o.spc = static_cast<std::uint32_t>(*v);
    } else if (a == "--mft-lcn") {
      if (!value(v)) return "view: --mft-lcn needs a cluster number";
      o.mftLcn = *v;
    } else if (a == "--gpt-copy") {
      o.gptCopy = true;
    } else if (a == "--as") {
      if (i + 1 >= args.size()) return "view: --as needs a presentation";
      auto m = modeOf(args[++i]);
      if (!m) return "view: --as takes hex, file, dir, fat, fat16, fatboot, mbr, ntfsboot or gpt";
      o.mode = *m;
    } else if (a == "--cp866") {
      o.cp866 = true;
    } else if (a == "--count") {
      if (!value(v) || *v == 0) return "view: --count needs a positive number";
      o.count = *v;
    } else {
      return "view: unknown option '" + a + "'";
    }
  }
  const int addresses = (o.sector ? 1 : 0) + (o.cluster ? 1 : 0) + (o.record ? 1 : 0);
  if (o.letter != 0) {
    if (addresses != 1 || o.partition || o.virtualStart || o.gptCopy) return "view LETTER takes one of --sector, --cluster, --record";
  } else if (o.gptCopy) {
    if (o.lba || addresses != 0 || o.partition || o.virtualStart) return "view N --gpt-copy takes no address";
  } else if (o.partition) {
    if (o.lba || o.record || addresses != 1 || o.virtualStart) return "view N --partition P takes --sector or --cluster";
  } else if (o.virtualStart) {
    if (o.lba || addresses != 1 || o.spc == 0) return "view N --virtual LBA needs --spc and one of --sector, --cluster, --record";
  } else if (!o.lba || addresses != 0) {
    return "view N needs an LBA";
  }
  return {};
}

// The screens go out in pieces of at most this size: small enough that the text stays in the
// processor's cache from one piece to the next, large enough that the writes are few.
constexpr std::size_t kOutputChunk = 128u << 10;

int refuse(CliContext& ctx, ViewStatus status) {
  ctx.err << "vartena-cli: " << operations::oneLine(viewer::viewMessage(status, ctx.app.language)) << "\n";
  return kExitRefused;
}

}  // namespace

int runView(CliContext& ctx, const std::vector<std::string>& args) {
  ViewOptions o;
  if (std::string problem = parse(args, o); !problem.empty()) {
    ctx.err << "vartena-cli: " << problem << "\n";
    return kExitUsage;
  }
  app::AppState& app = ctx.app;
  app.partitions = disk::discoverPartitions(*app.disks);
  viewer::ViewerState& state = app.viewer;
  state.charSet = o.cp866 ? viewer::CharSet::Cp866 : viewer::CharSet::Cp1251;
  operations::NoQuestions questions;
  viewer::ViewerContext context{*app.disks, app.partitions, questions, nullptr, {}};
  viewer::SectorReader reader(context);

  ViewStatus status = ViewStatus::Shown;
  char mode = 'H';
  if (o.letter != 0) {
    const auto volume = viewer::volumeOfLetter(app.partitions, o.letter);
    if (!volume) return refuse(ctx, ViewStatus::NotNtfs);
    if (o.record) {
      status = viewer::viewMftRecords(state, reader, *volume, NavScope::MftRecord, *o.record);
      mode = 'M';
    } else {
      status = viewer::viewVolume(state, reader, *volume, o.cluster ? NavScope::LogicalCluster : NavScope::LogicalSector,
                                  o.cluster ? *o.cluster : *o.sector);
    }
  } else if (o.gptCopy) {
    status = viewer::viewGptCopy(state, reader, *o.disk);
    mode = 'G';
  } else if (o.partition) {
    const auto volume = viewer::disconnectedPartition(app.partitions, *o.disk, *o.partition);
    if (!volume) return refuse(ctx, ViewStatus::NoDisconnectedPartition);
    status = viewer::viewVolume(state, reader, *volume, o.cluster ? NavScope::PartitionCluster : NavScope::PartitionSector,
                                o.cluster ? *o.cluster : *o.sector);
  } else if (o.virtualStart) {
    viewer::ViewedVolume vd;
    vd.disk = *o.disk;
    vd.start = *o.virtualStart;
    vd.fsKind = disk::FsKind::Ntfs;
    vd.sectorsPerCluster = o.spc;
    vd.mftLcn = o.mftLcn;
    state.virtualVolume = vd;
    if (o.record) {
      status = viewer::viewMftRecords(state, reader, vd, NavScope::VirtualMftRecord, *o.record);
      mode = 'M';
    } else {
      status = viewer::viewVolume(state, reader, vd, o.cluster ? NavScope::VirtualCluster : NavScope::VirtualSector,
                                  o.cluster ? *o.cluster : *o.sector);
    }
  } else {
    status = viewer::viewPhysical(state, reader, *o.disk, *o.lba);
  }
  if (status != ViewStatus::Shown) return refuse(ctx, status);
  if (o.mode != 0) mode = o.mode;
  // Consecutive positions stream the disk in transfers of 128 sectors.
  if (o.count > 1) reader.setReadAhead(128);

  viewer::TextCanvas canvas;
  // The screens are written straight into one buffer, which goes out whenever the next screen
  // might not fit.
  std::vector<char> text(kOutputChunk);
  std::size_t used = 0;
  auto flush = [&] {
    ctx.out.write(text.data(), static_cast<std::streamsize>(used));
    used = 0;
  };
  for (std::uint64_t k = 0; k < o.count; ++k) {
    if (k != 0) {
      const viewer::ViewerPosition before = state.position;
      status = viewer::navigateAndShow(state, reader, viewer::NavCommand::SectorForward);
      if (status != ViewStatus::Shown) {
        flush();
        return refuse(ctx, status);
      }
      if (state.position.lba == before.lba && state.position.record == before.record) break;
    }
    viewer::loadExtras(state, reader, mode);
    if (state.view.readFailed)
      ctx.err << "vartena-cli: LBA " << state.position.lba << ": read error " << state.view.systemCode << "\n";
    canvas.clear();
    viewer::composeScreen({mode, state, app.partitions, app.language}, canvas);
    const std::size_t most = canvas.utf8Bound() + 1;  // and the empty line between two screens
    if (used + most > text.size()) flush();
    if (most > text.size()) text.resize(most);
    if (k != 0) text[used++] = '\n';
    used = static_cast<std::size_t>(canvas.writeUtf8(text.data() + used) - text.data());
  }
  flush();
  return kExitOk;
}

}  // namespace vartena::cli
