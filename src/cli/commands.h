// One function per command; each lives in the file of its command group.
#pragma once

#include "cli/cli.h"

namespace vartena::cli {

// partition_commands.cpp
int runDisks(CliContext& ctx, const std::vector<std::string>& args);

// disk_commands.cpp
int runIdentify(CliContext& ctx, const std::vector<std::string>& args);

// extract_commands.cpp
int runExtract(CliContext& ctx, const std::vector<std::string>& args);

// tree_commands.cpp
int runTree(CliContext& ctx, const std::vector<std::string>& args);
// Takes no disk or letter because it shows the last result, so a command that makes a result has
// to have run before.
int runList(CliContext& ctx, const std::vector<std::string>& args);

// vdisk_commands.cpp
int runVdisk(CliContext& ctx, const std::vector<std::string>& args);
// Starts from a drive letter, where runVdisk needs a disk number and an LBA.
int runUnformat(CliContext& ctx, const std::vector<std::string>& args);

// chain_commands.cpp
int runChains(CliContext& ctx, const std::vector<std::string>& args);

// diagnostic_commands.cpp
int runDiagnose(CliContext& ctx, const std::vector<std::string>& args);
// Without --archive it looks for the report archive in the program folder.
int runConsult(CliContext& ctx, const std::vector<std::string>& args);

// view_commands.cpp
int runView(CliContext& ctx, const std::vector<std::string>& args);

// photo_commands.cpp
int runPhotos(CliContext& ctx, const std::vector<std::string>& args);
// Works from the result file that runPhotos leaves in DIR, so photos has to run first with the
// same --out.
int runPhotosExtract(CliContext& ctx, const std::vector<std::string>& args);

// service_commands.cpp
int runMark(CliContext& ctx, const std::vector<std::string>& args);
// DST has to be marked first, which is what runMark does.
int runClone(CliContext& ctx, const std::vector<std::string>& args);
int runZero(CliContext& ctx, const std::vector<std::string>& args);
int runDump(CliContext& ctx, const std::vector<std::string>& args);

// maintenance_commands.cpp
int runHide(CliContext& ctx, const std::vector<std::string>& args);
// Counterpart of runHide. The usage text says sectors 0-3 are kept at 58-61, so those four must
// stay untouched between the two commands.
int runRestore(CliContext& ctx, const std::vector<std::string>& args);
int runSearch(CliContext& ctx, const std::vector<std::string>& args);
int runClean(CliContext& ctx, const std::vector<std::string>& args);

// sample_commands.cpp
int runDemoImage(CliContext& ctx, const std::vector<std::string>& args);

}  // namespace vartena::cli
