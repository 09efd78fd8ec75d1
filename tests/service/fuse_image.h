// An image behind FUSE whose chosen sectors answer EIO (tests/service/fuse/eio_image.cpp), for
// the tests of failing disks that the kernel serves.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vartena::service_test {

#ifdef VARTENA_EIO_FUSE
// The FUSE file system of one test, mounted in its constructor and always unmounted again.
class FuseImage {
 public:
  FuseImage(const std::string& backing, const std::string& badList, const std::string& mountPoint)
      : m_mountPoint(mountPoint) {
    const std::string helper = VARTENA_EIO_FUSE;
    std::vector<std::string> args = {helper, backing, badList, mountPoint, "-f"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&m_pid, helper.c_str(), nullptr, nullptr, argv.data(), environ) != 0) m_pid = -1;
    for (int i = 0; m_pid > 0 && i < 100 && !mounted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~FuseImage() {
    if (m_pid <= 0) return;
    const std::string unmount = "fusermount3 -u " + m_mountPoint + " >/dev/null 2>&1";
    if (std::system(unmount.c_str()) != 0) ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
  }
  bool mounted() const {
    struct stat st {};
    return ::stat((m_mountPoint + "/disk.img").c_str(), &st) == 0;
  }
  std::string image() const { return m_mountPoint + "/disk.img"; }

 private:
  std::string m_mountPoint;
  pid_t m_pid = -1;
};
#endif

}  // namespace vartena::service_test
