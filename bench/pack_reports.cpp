// The packing step of the diagnostics against the archiver run alone, on the reports of a folder:
// packReports (the archiver found on PATH, its argument array, the wait, the checks of its exit
// status and of the archive) and the same archiver started straight with the same arguments in
// the same folder, taking turns, the archive removed before each run. Prints the best wall time of
// each in seconds: "PACK ALONE".
// usage: bench_pack_reports FOLDER RUNS
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "diagnostics/packer.h"
#include "diagnostics/report_names.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace vartena::diagnostics;

// The archiver with the arguments packReports gives it, and nothing else around it.
bool runAlone(const Archiver& archiver, const std::string& folder, const std::vector<Report>& made) {
  std::vector<std::string> args{archiver.path};
  args.insert(args.end(), archiver.addArguments.begin(), archiver.addArguments.end());
  args.push_back("--");
  args.push_back(archiver.archiveName);
  for (Report r : kPackedReports)
    for (Report m : made)
      if (m == r) args.emplace_back(reportName(r));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, archiver.path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_pack_reports FOLDER RUNS\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int runs = std::atoi(argv[2]);
  const char* pathVariable = std::getenv("PATH");
  const std::string path = pathVariable != nullptr ? pathVariable : "";
  const std::optional<Archiver> found = findArchiver(path);
  if (!found) {
    std::fprintf(stderr, "no archiver on PATH\n");
    return 77;
  }
  std::vector<Report> made;
  for (Report r : kAllReports)
    if (std::filesystem::exists(folder + "/" + std::string(reportName(r)))) made.push_back(r);
  double bestPack = 1e30;
  double bestAlone = 1e30;
  for (int i = 0; i < runs; ++i) {
    std::filesystem::remove(folder + "/" + found->archiveName);
    Clock::time_point start = Clock::now();
    const std::optional<Archiver> archiver = findArchiver(path);
    const PackResult packed = packReports(*archiver, folder, made);
    bestPack = std::min(bestPack, std::chrono::duration<double>(Clock::now() - start).count());
    if (packed.status != PackStatus::Packed) {
      std::fprintf(stderr, "packing failed: %s\n", packed.detail.c_str());
      return 1;
    }
    std::filesystem::remove(folder + "/" + found->archiveName);
    start = Clock::now();
    if (!runAlone(*found, folder, made)) {
      std::fprintf(stderr, "the archiver failed\n");
      return 1;
    }
    bestAlone = std::min(bestAlone, std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::printf("%.6f %.6f\n", bestPack, bestAlone);
  return 0;
}
