// Running shell commands and vartena-cli from the extraction integration tests.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// The whole job on an image: the tree of C with everything kept, then every file extracted into
// folder/out, which it returns. Fails the test when either step does not end cleanly.
inline std::string treeThenExtractAll(const std::string& image, const std::string& folder) {
  std::string out, err;
  EXPECT_EQ(cli({"--disk", image, "--folder", folder, "tree", "C", "--all", "--deleted", "--keep-system"}, out, err), 0)
      << err;
  const std::string target = folder + "/out";
  std::filesystem::create_directories(target);
  EXPECT_EQ(cli({"--disk", image, "--folder", folder, "extract", "--out", target, "--all"}, out, err), 0)
      << out << err;
  EXPECT_NE(out.find("incomplete:    0"), std::string::npos) << out;
  EXPECT_NE(out.find("failures:      0"), std::string::npos) << out;
  return target;
}

}  // namespace vartena::browser::it
