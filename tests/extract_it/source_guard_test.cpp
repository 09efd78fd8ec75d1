// The source guard against a real mount: an NTFS image mounted through ntfs-3g, its tree made
// through another path to the same image (a hard link, a symbolic link, the path itself), and
// `extract --out` into the mounted volume refused every time, with nothing made there, even a
// folder --out asks for; a folder beside the mount is accepted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "cli_support.h"
#include "fixtures/temp_dir.h"

namespace vartena::browser {
namespace {

namespace fs = std::filesystem;
using it::capture;
using it::Captured;
using it::cli;
using it::quoted;

// A FUSE mount that is undone however the test ends.
class Ntfs3gMount {
 public:
  Ntfs3gMount(const std::string& image, const std::string& at) : m_at(at) {
    fs::create_directories(at);
    m_mounted = capture("ntfs-3g " + it::quoted(image) + " " + it::quoted(at) + " 2>&1").status == 0;
  }
  ~Ntfs3gMount() {
    if (m_mounted) capture("fusermount -u " + it::quoted(m_at) + " 2>&1");
  }
  bool mounted() const { return m_mounted; }

 private:
  std::string m_at;
  bool m_mounted = false;
};

std::set<std::string> entriesBelow(const std::string& root) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root)) names.insert(fs::relative(e.path(), root).string());
  return names;
}

TEST(SourceGuard, EveryPathToAMountedImageIsTheImage) {
  if (capture("command -v mkntfs && command -v ntfs-3g && command -v fusermount").status != 0 || !fs::exists("/dev/fuse"))
    GTEST_SKIP() << "mkntfs, ntfs-3g or FUSE not usable here";
  testing::TempDir dir;
  const std::string image = dir.file("volume.img");
  ASSERT_EQ(capture("truncate -s 16M " + quoted(image) + " && mkntfs -q -F -f " + quoted(image) + " 2>&1").status, 0);
  const std::string mountPoint = dir.file("mnt");
  Ntfs3gMount mount(image, mountPoint);
  if (!mount.mounted()) GTEST_SKIP() << "ntfs-3g cannot mount here";
  { std::ofstream(mountPoint + "/kept.txt") << "a file to recover\n"; }
  ASSERT_EQ(capture("sync").status, 0);

  const std::string hardLink = dir.file("hard-link.img");
  ASSERT_EQ(::link(image.c_str(), hardLink.c_str()), 0);
  const std::string symLink = dir.file("sym-link.img");
  fs::create_symlink(image, symLink);
  const std::set<std::string> before = entriesBelow(mountPoint);
  for (const std::string& disk : {hardLink, symLink, image}) {
    SCOPED_TRACE(disk);
    const std::string program = dir.file("program-" + fs::path(disk).filename().string());
    fs::create_directories(program);
    std::string out, err;
    ASSERT_EQ(cli({"--disk", disk, "--folder", program, "tree", "C", "--all"}, out, err), 0) << err;
    for (const std::string& target : {mountPoint, mountPoint + "/out/deeper"}) {
      EXPECT_EQ(cli({"--disk", disk, "--folder", program, "extract", "--out", target, "--all"}, out, err),
                cli::kExitRefused)
          << out << err;
      EXPECT_NE(err.find("INCORRECTLY SPECIFIED DISK FOR RECORDING DATA!"), std::string::npos) << err;
    }
    EXPECT_EQ(entriesBelow(mountPoint), before) << "nothing is made on the source";
    const std::string beside = dir.file("beside-" + fs::path(disk).filename().string());
    EXPECT_EQ(cli({"--disk", disk, "--folder", program, "extract", "--out", beside, "--all"}, out, err), 0) << out << err;
    EXPECT_TRUE(fs::exists(beside + "/Razd0/kept.txt"));
  }
}

}  // namespace
}  // namespace vartena::browser
