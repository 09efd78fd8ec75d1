// Running shell commands and vartena-cli from the extraction integration tests.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace vartena::browser::it {

struct Captured {
  int status = -1;
  std::string out;
};

// Runs command through the shell and returns its exit status and standard output.
inline Captured capture(const std::string& command) {
  Captured c;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return c;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) c.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return c;
}

// s as one shell word.
inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// vartena-cli in-process.
inline int cli(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::vector<std::string> argv = {"vartena-cli"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::ostringstream o, e;
  const int status = cli::runCli(argv, o, e);
  out = o.str();
  err = e.str();
  return status;
}

}  // namespace vartena::browser::it
