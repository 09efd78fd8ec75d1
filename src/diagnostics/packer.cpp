/*
 * Finds an archiver on a PATH value and runs it as a child process over the report files.
 * findArchiver supplies the program, archive name and arguments from which packReports builds the
 * command line. packReports blocks until the child ends, then judges the result by the exit status
 * and by the archive file itself. No shell is involved, so folder and file names need no quoting.
 */
#include "diagnostics/packer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// POSIX leaves this declaration to the program; it hands the child this process's environment.
extern char** environ;

namespace vartena::diagnostics {
namespace {

// stat follows links, so a link to a program counts. The regular-file test keeps out directories,
// where X_OK only means they can be searched.
bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> pathEntries(const std::string& pathVariable) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // After a trailing colon start equals the size; that last round yields an empty entry and ends
  // the loop.
  while (start <= pathVariable.size()) {
    const std::size_t colon = pathVariable.find(':', start);
    const std::size_t end = colon == std::string::npos ? pathVariable.size() : colon;
    std::string entry = pathVariable.substr(start, end - start);
    // Empty and relative entries depend on the current directory and are dropped:
    // "/usr/bin::bin:/opt" gives /usr/bin and /opt.
    if (!entry.empty() && entry.front() == '/') out.push_back(std::move(entry));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return out;
}

}  // namespace

std::optional<Archiver> findArchiver(const std::string& pathVariable) {
  const std::vector<std::string> dirs = pathEntries(pathVariable);
  struct Candidate {
    const char* program;
    std::string_view archive;
    std::vector<std::string> arguments;
  };
  // Quiet runs that answer every question with yes: the archive is new, nothing to overwrite.
  const Candidate candidates[] = {
      {"rar", kRarArchiveName, {"a", "-y", "-idq", "-ep"}},
      {"7z", kSevenZipArchiveName, {"a", "-y", "-bd"}},
      {"7za", kSevenZipArchiveName, {"a", "-y", "-bd"}},
      {"7zz", kSevenZipArchiveName, {"a", "-y", "-bd"}},
  };
  // The program outranks the directory: rar in the last directory is chosen before 7z in the
  // first.
  for (const Candidate& c : candidates) {
    for (const std::string& dir : dirs) {
      const std::string path = dir + "/" + c.program;
      if (isExecutableFile(path)) return Archiver{path, std::string(c.archive), c.arguments};
    }
  }
  return std::nullopt;
}

PackResult packReports(const Archiver& archiver, const std::string& folder, const std::vector<Report>& reports) {
  PackResult result;
  std::vector<std::string> args;
  args.push_back(archiver.path);
  args.insert(args.end(), archiver.addArguments.begin(), archiver.addArguments.end());
  // Ends the switches, so no name after it can be taken for one.
  args.push_back("--");
  args.push_back(archiver.archiveName);
  std::size_t files = 0;
  // The order of files follows kPackedReports, not the caller's list; reports that do not exist
  // are left out, as the archiver would complain about them.
  for (Report r : kPackedReports) {
    if (std::find(reports.begin(), reports.end(), r) == reports.end()) continue;
    args.emplace_back(reportName(r));
    ++files;
  }
  if (files == 0) {
    result.status = PackStatus::NothingToPack;
    return result;
  }
  std::vector<char*> argv;
  // argv points into the strings of args, which must not change or go away before the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The archiver runs in the analysis folder, reads nothing from the terminal and prints nowhere.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The actions run in the order added, before the program is started. The folder is therefore
  // already current when archiver.path is resolved, which is why that path has to be absolute.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, archiver.path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (spawned != 0) {
    result.status = PackStatus::SpawnFailed;
    result.detail = archiver.path + ": " + std::strerror(spawned);
    return result;
  }
  int status = 0;
  pid_t waited = 0;
  // A signal can interrupt the wait; giving up then would leave the child running and unreaped.
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // Any exit status but 0 counts as failure, including the 1 that rar and 7-Zip use for warnings.
  if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.status = PackStatus::ArchiverFailed;
    result.detail = archiver.path + (waited == pid && WIFEXITED(status)
                                         ? ": exit status " + std::to_string(WEXITSTATUS(status))
                                         : waited == pid && WIFSIGNALED(status)
                                               ? ": ended by signal " + std::to_string(WTERMSIG(status))
                                               : std::string(": not waited for"));
    return result;
  }
  const std::string archivePath = folder + "/" + archiver.archiveName;
  struct stat st {};
  // Exit status 0 alone is not enough: the archive must be there and not empty. lstat does not
  // follow links, so a link under that name is not accepted as the archive.
  if (::lstat(archivePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
    result.status = PackStatus::NoArchive;
    result.detail = archivePath;
    return result;
  }
  result.archivePath = archivePath;
  return result;
}

}  // namespace vartena::diagnostics
