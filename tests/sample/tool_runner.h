// Running peer tools (The Sleuth Kit, dosfstools, mtools) over images in the tests.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/temp_dir.h"
#include "sample/image_bytes.h"

namespace vartena::sample::testing {

struct ToolOutput {
  int status = -1;
  std::string text;
};

// The redirect is appended to the whole string, so it applies to the last command in it. The
// output is read to its end before pclose collects the exit status.
inline ToolOutput runTool(const std::string& command) {
  ToolOutput result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.text.append(buffer, n);
  const int raw = ::pclose(pipe);
  // A shell ended by a signal has no exit code and gives -1, as a failed popen does.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

inline bool haveTool(const std::string& name) {
  return runTool("command -v " + name + " >/dev/null").status == 0;
}

using TempFolder = vartena::testing::TempDir;

}  // namespace vartena::sample::testing
