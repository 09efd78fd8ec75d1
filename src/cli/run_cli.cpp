/*
 * Turns the argument vector into one command run. Global options are read up to the first word
 * that is not one, the disks are gathered into a map, and the state built from both goes to the
 * matching entry of the command table. That entry gets the words after its own name, and its
 * return value becomes the exit status. A bad global option or a missing command ends the run
 * before a disk is opened, while an unknown command is noticed only after the disks have been
 * looked at.
 */
#include <ostream>

#include "cli/cli.h"
#include "cli/filter_options.h"
#include "disk/disk_provider.h"
#include "disk/system_disks.h"

namespace vartena::cli {
namespace {

void printUsage(std::ostream& err) {
  err << "usage: vartena-cli [--disk PATH|N=PATH]... [--lang en|ru] [--folder DIR] COMMAND ...\n"
         "commands:\n";
  for (const CommandEntry& entry : commandTable()) err << "  " << entry.usage << "\n";
  err << filterOptionsHelp();
  err << "exit status: 0 done; 1 refused (one line on stderr), or extract: a file not written or the disk lost;\n"
         "  2 usage error; 3 extract: every file written, but some incomplete, damaged, encrypted or guessed\n"
         "  (named in the summary); 130 extract: stopped by Ctrl-C (the file being written kept as NAME.partial)\n";
}

}  // namespace

int runCli(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err, bool progress) {
  app::AppState app;
  std::vector<std::string> diskArgs;
  bool anyDisk = false;
  std::size_t i = 1;
  for (; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    // Moves the loop's own index i, so the next ++i steps past the value. At the last argument
    // nothing is stored and false comes back.
    auto takeValue = [&](std::string& into) {
      if (i + 1 >= argv.size()) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--disk") {
      std::string v;
      if (!takeValue(v)) {
        err << "vartena-cli: --disk needs a path\n";
        return kExitUsage;
      }
      diskArgs.push_back(v);
      anyDisk = true;
    } else if (a == "--lang") {
      std::string v;
      if (!takeValue(v) || (v != "en" && v != "ru")) {
        err << "vartena-cli: --lang takes en or ru\n";
        return kExitUsage;
      }
      app.language = v == "ru" ? texts::UiLanguage::Russian : texts::UiLanguage::English;
    } else if (a == "--folder") {
      if (!takeValue(app.programFolder)) {
        err << "vartena-cli: --folder needs a directory\n";
        return kExitUsage;
      }
    } else if (a == "/") {
      app.language = texts::UiLanguage::English;
    } else if (a == "--help" || a == "-h") {
      printUsage(out);
      return kExitOk;
    } else {
      // The index stays on this word, which is taken as the command name; a mistyped option is
      // therefore reported later as an unknown command.
      break;
    }
  }
  if (i >= argv.size()) {
    printUsage(err);
    return kExitUsage;
  }
  disk::DiskMap map;
  if (anyDisk) {
    auto parsed = disk::diskMapFromArguments(diskArgs);
    if (!parsed) {
      err << "vartena-cli: " << parsed.error().message << "\n";
      return kExitRefused;
    }
    map = parsed.value();
    // Every disk given must be an image file or a block device that opens for reading; it is
    // closed again at once, since each operation opens its disk around its own work.
    for (std::size_t n = 0; n < map.size(); ++n) {
      // The position in the map is the disk number, and a number without a disk is an empty slot.
      if (!map[n]) continue;
      auto opened = disk::openDevicePath(*map[n], disk::OpenMode::Read);
      if (!opened) {
        err << "vartena-cli: --disk " << n << "=" << opened.error().message << "\n";
        return kExitRefused;
      }
    }
  } else {
    map = disk::diskMapFromSysBlock();
  }
  app.systemDisks = disk::findSystemDisks(map, app.programFolder);
  app.disks = std::make_unique<disk::PathDiskProvider>(map);

  const std::string& name = argv[i];
  // For `--lang ru list --paths` i is 3 here, so args holds only --paths.
  std::vector<std::string> args(argv.begin() + static_cast<long>(i) + 1, argv.end());
  for (const CommandEntry& entry : commandTable()) {
    if (name == entry.name) {
      CliContext ctx{app, out, err, progress};
      return entry.run(ctx, args);
    }
  }
  err << "vartena-cli: unknown command '" << name << "'\n";
  printUsage(err);
  return kExitUsage;
}

}  // namespace vartena::cli
