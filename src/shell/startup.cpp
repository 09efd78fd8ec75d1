/*
 * Prepares AppState before the main window opens. The caller gets a disk provider from
 * diskProviderFor and a message flavour from rightsFlavour, and passes both to prepareApp, which
 * stops with a message if the folder or disk 0 cannot be used. The catalogue functions work on the
 * provider that prepareApp stores in AppState.
 */
#include "shell/startup.h"

#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "disk/disk_catalogue.h"
#include "disk/partition_scan.h"
#include "texts/text_pairs.h"
#include "texts/working_texts.h"

namespace vartena::shell {

RightsFlavour rightsFlavour(const char* pathVariable) {
  if (!pathVariable) return RightsFlavour::Plain;
  std::string path = pathVariable;
  std::size_t begin = 0;
  // Each pass handles one entry between colons, and empty entries are skipped. For "a:b" begin
  // goes 0, 2, 4, and 4 is past the size of 3, which ends the loop.
  while (begin <= path.size()) {
    std::size_t end = path.find(':', begin);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(begin, end - begin);
    if (!dir.empty() && ::access((dir + "/pkexec").c_str(), X_OK) == 0) return RightsFlavour::Desktop;
    begin = end + 1;
  }
  return RightsFlavour::Plain;
}

StartupMessage rightsMessage(RightsFlavour flavour, texts::UiLanguage lang, const std::string& disk0Path) {
  const texts::MessagePair& pair = flavour == RightsFlavour::Desktop ? texts::kRightsMessage7 : texts::kRightsMessageX;
  StartupMessage message{pair.title.in(lang), pair.text.in(lang)};
  message.text += "\n\n";
  message.text += texts::kRightsDiskLine.in(lang);
  message.text += disk0Path.empty() ? texts::kRightsNoDisk.in(lang) : disk0Path;
  return message;
}

disk::Result<std::unique_ptr<disk::DiskProvider>> diskProviderFor(const ShellOptions& options,
                                                                   const std::string& sysBlockDir) {
  disk::DiskMap map;
  if (!options.diskArguments.empty()) {
    auto parsed = disk::diskMapFromArguments(options.diskArguments);
    if (!parsed) return parsed.error();
    map = parsed.value();
  } else {
    map = disk::diskMapFromSysBlock(sysBlockDir);
  }
  return std::unique_ptr<disk::DiskProvider>(std::make_unique<disk::PathDiskProvider>(map));
}

void rebuildCatalogue(app::AppState& app) {
  // Without a provider the earlier partition tables stay as they are.
  if (app.disks) app.partitions = disk::discoverPartitions(*app.disks);
}

void chooseInitialDisk(app::AppState& app) {
  // Clearing first leaves at most one flag set. When no disk is present, currentGeometry keeps its
  // earlier value.
  app.diskChoice.fill(false);
  if (!app.disks) return;
  for (int n = disk::kMaxDisks - 1; n >= 0; --n) {
    disk::DiskRecord record = disk::identifyDisk(*app.disks, n);
    if (record.present) {
      app.diskChoice[static_cast<std::size_t>(n)] = true;
      app.currentGeometry.cylinders = record.geometry.cylinders;
      return;
    }
  }
}

std::string startTimeTextNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d.%02d.%02d  %02d:%02d ", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
  return text;
}

bool prepareApp(app::AppState& app, const ShellOptions& options, std::unique_ptr<disk::DiskProvider> disks,
                RightsFlavour flavour, StartupMessage& failure) {
  // Set before anything can fail, because the rights message below is worded in app.language.
  app.language = options.language;
  app.consultationServer = options.server;
  app.laboratoryEmail = options.labEmail;
  std::error_code ec;
  if (options.folder) {
    std::filesystem::current_path(*options.folder, ec);
    if (ec) {
      failure = {"Vartena", "--folder " + *options.folder + ": " + ec.message()};
      return false;
    }
  }
  // Read after the change of folder, so a relative --folder ends up as a full path. If the
  // directory cannot be read, "." stands in for it.
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  app.programFolder = ec ? std::string(".") : cwd.string();
  // The provider moves into app before the probe, so app keeps it even when this function returns
  // false.
  app.disks = std::move(disks);

  // Rights probe: disk 0 must open for reading; the device is closed again at once.
  bool disk0Opens = false;
  if (app.disks) {
    auto probe = app.disks->open(0, disk::OpenMode::Read);
    disk0Opens = probe.ok();
  }
  if (!disk0Opens) {
    // With no provider the path is empty, and rightsMessage then puts its no-disk text in place of
    // a path.
    failure = rightsMessage(flavour, app.language, app.disks ? app.disks->pathOf(0) : std::string{});
    return false;
  }

  // The large work areas are reserved after the probe, so a refused start does not allocate them.
  // assign also zeroes them again on a repeated call.
  app.photoWorkArea.assign(kPhotoWorkAreaBytes, 0);
  rebuildCatalogue(app);
  texts::loadLanguageTexts(app.texts, app.language);
  app.treeWorkArea.assign(kTreeWorkAreaBytes, 0);
  return true;
}

}  // namespace vartena::shell
