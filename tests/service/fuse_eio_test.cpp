// A failing disk that the kernel serves: an image behind FUSE whose chosen sectors answer EIO.
// Clone and dump give zeros exactly there, an error-file line each, and every other byte of the
// source. Skipped with the reason when FUSE cannot be used here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "disk/disk_catalogue.h"
#include "operations/clone_job.h"
#include "operations/dump_job.h"
#include "fuse_image.h"
#include "service_fixture.h"

namespace vartena::service_test {
namespace {


// Opens at the end so that tellg gives the size, then rewinds to read. A file that cannot be
// opened gives an empty vector, so a missing output or log shows up below as a failed comparison.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The caller must have 512 bytes behind p; the loop below checks the output's size before it calls
// this.
bool zeroSector(const std::uint8_t* p) { return std::all_of(p, p + 512, [](std::uint8_t b) { return b == 0; }); }

TEST_F(ServiceTest, AFuseImageWithUnreadableSectorsIsClonedAndDumpedWithZerosThere) {
#ifndef VARTENA_EIO_FUSE
  GTEST_SKIP() << "libfuse3 was not found when the tests were built";
#else
  if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "/dev/fuse cannot be used here";
  if (std::system("command -v fusermount3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "fusermount3 is not installed";
  constexpr std::uint64_t kSectors = 3000;
  // These bytes stay in memory as the reference for both outputs, while the jobs see them only
  // through the FUSE mount.
  const auto bytes = seededBytes(kSectors * 512, 101);
  const std::string backing = dir.write("backing.img", bytes);
  ASSERT_EQ(::mkdir(dir.file("mnt").c_str(), 0700), 0);
  // This list, the set `bad` and expectedLog name the same four sectors and must change together.
  // Being declared before the provider and the jobs, the image is unmounted after they are
  // destroyed.
  FuseImage fuse(backing, "7,1000,1001,2999", dir.file("mnt"));
  // The constructor polls up to 100 times, 50 ms apart, so a mount that never appears costs about
  // five seconds before the skip.
  if (!fuse.mounted()) GTEST_SKIP() << "the FUSE image could not be mounted here";

  std::vector<std::uint8_t> targetBytes(kSectors * 512, 0);
  putWriteMark(targetBytes);
  disk::DiskMap map;
  map[0] = fuse.image();
  map[1] = dir.write("target.img", targetBytes);
  disk::PathDiskProvider disks(map);
  const auto source = service::confirmedDisk(0, disk::identifyDisk(disks, 0));
  const std::set<disk::Lba> bad = {7, 1000, 1001, 2999};
  // Cylinder, head and sector follow from 255 heads and 63 sectors per track, with sectors counted
  // from 1: 2999 = 47 * 63 + 38 gives 0-047-39. Code 5 is EIO on Linux.
  const std::string expectedLog =
      "    LBA    |Physical address|   Command   |Error code\r\n"
      "          7|      0-000-08  |Read   sector|      5   \r\n"
      "       1000|      0-015-56  |Read   sector|      5   \r\n"
      "       1001|      0-015-57  |Read   sector|      5   \r\n"
      "       2999|      0-047-39  |Read   sector|      5   \r\n";

  operations::DumpRequest dumpRequest;
  dumpRequest.disk = source;
  dumpRequest.first = 0;
  dumpRequest.count = kSectors;
  dumpRequest.folder = dir.path();
  dumpRequest.fileName = "dump.bin";
  // Waits that the job asks for through this callback take no time.
  dumpRequest.sleep = [](int) {};
  operations::DumpJob dump(dumpRequest, disks, machine);
  ASSERT_FALSE(dump.prepare(questions).has_value());
  operations::DumpCounters dumpCounters;
  const auto dumped = dump.run(dumpCounters, questions);
  ASSERT_EQ(dumped.status, operations::DumpStatus::Complete);
  EXPECT_EQ(dumped.badSectors, bad.size());

  operations::CloneRequest cloneRequest;
  cloneRequest.source = source;
  cloneRequest.target = service::confirmedDisk(1, disk::identifyDisk(disks, 1));
  cloneRequest.first = 0;
  // The clone's last sector is inclusive, 2999, where the dump above takes a count of 3000.
  cloneRequest.last = kSectors - 1;
  cloneRequest.folder = dir.path();
  cloneRequest.newProtocol = true;
  cloneRequest.sleep = [](int) {};
  operations::CloneJob clone(cloneRequest, disks, machine);
  ASSERT_FALSE(clone.prepare().has_value());
  operations::CloneCounters cloneCounters;
  ASSERT_EQ(clone.run(cloneCounters, questions).status, operations::CloneStatus::Complete);

  for (const std::string& output : {dir.file("dump.bin"), *map[1]}) {
    const auto out = readFile(output);
    // Must be fatal: the loop indexes up to the last sector of the output.
    ASSERT_EQ(out.size(), kSectors * 512) << output;
    for (disk::Lba lba = 0; lba < kSectors; ++lba) {
      if (bad.count(lba)) {
        EXPECT_TRUE(zeroSector(&out[lba * 512])) << output << " LBA " << lba;
      } else {
        // Fatal, unlike the zero check, so that a shifted output stops at its first wrong sector
        // and does not report thousands.
        ASSERT_TRUE(std::equal(&out[lba * 512], &out[lba * 512] + 512, &bytes[lba * 512])) << output << " LBA " << lba;
      }
    }
  }
  // Both jobs read the same source, so one expected text serves both logs, compared whole with its
  // CRLF line ends.
  const auto dumpLog = readFile(dir.file("VartenaDiskDumpERROR.txt"));
  const auto cloneLog = readFile(dir.file("VartenaDiskCloningERROR.txt"));
  EXPECT_EQ(std::string(dumpLog.begin(), dumpLog.end()), expectedLog);
  EXPECT_EQ(std::string(cloneLog.begin(), cloneLog.end()), expectedLog);
#endif
}

}  // namespace
}  // namespace vartena::service_test
