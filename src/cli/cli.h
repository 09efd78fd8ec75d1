// vartena-cli: global options, the command table and the entry point that tests call in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/app_state.h"

namespace vartena::cli {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;  // refused input, with a one-line message on stderr
constexpr int kExitUsage = 2;
constexpr int kExitIncomplete = 3;  // done with losses named on stderr: MFT records not read (tree); files incomplete, damaged, encrypted or guessed (extract)
constexpr int kExitStopped = 130;   // extract: stopped by SIGINT (as a shell reports an interrupted command)

struct CliContext {
  app::AppState& app;
  std::ostream& out;
  std::ostream& err;
  bool progress = false;  // stderr is a terminal: long operations print a progress line
};

using CommandFn = int (*)(CliContext& ctx, const std::vector<std::string>& args);

struct CommandEntry {
  const char* name;
  CommandFn run;
  const char* usage;
};

// The commands, in the order the usage text lists them.
const std::vector<CommandEntry>& commandTable();

// Runs one command line (argv[0] is the program name). Never exits the process.
int runCli(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err, bool progress = false);

}  // namespace vartena::cli
