// vartena-cli mark, clone, zero and dump over image files: what they write with --yes, that they
// write nothing without it, and the same refusals as the jobs give the GUI.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "cli/cli.h"
#include "fixtures/temp_dir.h"

namespace vartena::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The C++ standard fixes the output of mt19937, so a size and a seed give the same bytes in any
// run; the low byte of each draw is kept.
Bytes seeded(std::size_t size, unsigned seed) {
  Bytes b(size);
  std::mt19937 gen(seed);
  for (auto& x : b) x = static_cast<std::uint8_t>(gen());
  return b;
}

// Opening at the end lets tellg give the size before the read starts over from 0. A file that
// cannot be opened comes back as empty bytes, so a caller cannot tell a missing file from an empty
// one.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Copies a half-open range: lba 5 and count 10 give bytes 2560 to 7679. The caller keeps the range
// inside b.
Bytes sectors(const Bytes& b, std::size_t lba, std::size_t count) {
  return {b.begin() + static_cast<long>(lba * 512), b.begin() + static_cast<long>((lba + count) * 512)};
}

// The mark is 16 bytes without a terminating zero at the start of LBA 62, byte 31744, so b must
// hold that sector. The parameter is a copy, and the caller's bytes stay as they were.
Bytes withMark(Bytes b) {
  std::copy_n("WRITING ENABLED ", 16, b.begin() + 62 * 512);
  return b;
}

// An identity sidecar that gives an image the 20-character serial.
Bytes identify(const std::string& serial) {
  Bytes block(512, 0);
  std::string s = serial;
  // Pads a short serial with spaces and cuts a long one, so the loop below has exactly 20
  // characters to read.
  s.resize(20, ' ');
  // ATA identify data stores text two characters to a 16-bit word, in swapped order: of
  // "CLI-ZERO-SERIAL" the L goes to byte 20 and the C to byte 21.
  for (std::size_t i = 0; i < 20; i += 2) {
    block[20 + i] = static_cast<std::uint8_t>(s[i + 1]);
    block[21 + i] = static_cast<std::uint8_t>(s[i]);
  }
  return block;
}

class ServiceCli : public ::testing::Test {
 protected:
  // Both streams are emptied first, so a check sees the text of the latest call alone. The
  // arguments are put behind the program name and the temporary folder, where the tests look for
  // the log and the zeroing record.
  int run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), {"vartena-cli", "--folder", dir.path()});
    return runCli(args, out, err);
  }
  testing::TempDir dir;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(ServiceCli, MarkOnAndOff) {
  const std::string image = dir.write("disk.img", Bytes(1024 * 512, 0));
  // LBA 62 is all zero here, and the mark goes in without --yes.
  EXPECT_EQ(run({"--disk", image, "mark", "0", "on"}), kExitOk) << err.str();
  // The command line counts disks from 0, this message from 1.
  EXPECT_NE(out.str().find("The write permission was set on disk 1."), std::string::npos) << out.str();
  // Comparing the whole image also shows that no byte outside the mark changed.
  EXPECT_EQ(readFile(image), withMark(Bytes(1024 * 512, 0)));
  EXPECT_EQ(run({"--disk", image, "identify", "0"}), kExitOk);
  EXPECT_NE(out.str().find("Write:       allowed"), std::string::npos) << out.str();
  EXPECT_EQ(run({"--disk", image, "mark", "0", "off"}), kExitOk) << err.str();
  EXPECT_EQ(readFile(image), Bytes(1024 * 512, 0));
  EXPECT_EQ(run({"--disk", image, "mark", "0", "sideways"}), kExitUsage);
}

TEST_F(ServiceCli, MarkingOverDataNeedsYes) {
  Bytes bytes(1024 * 512, 0);
  // Byte 100 of LBA 62 lies behind the 16 bytes of the mark and would not be overwritten, yet it
  // is enough to make the command ask for --yes.
  bytes[62 * 512 + 100] = 0x42;
  const std::string image = dir.write("disk.img", bytes);
  EXPECT_EQ(run({"--disk", image, "mark", "0", "on"}), kExitRefused);
  EXPECT_NE(err.str().find("Possible fatal error!"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("nothing was written"), std::string::npos);
  EXPECT_EQ(readFile(image), bytes);
  EXPECT_EQ(run({"--disk", image, "mark", "0", "on", "--yes"}), kExitOk) << err.str();
  const Bytes after = readFile(image);
  EXPECT_TRUE(std::equal(after.begin() + 62 * 512, after.begin() + 62 * 512 + 16, "WRITING ENABLED "));
  EXPECT_EQ(after[62 * 512 + 100], 0x42);
}

TEST_F(ServiceCli, CloneWritesOnlyWithYesAndOnlyOntoAMarkedDisk) {
  const Bytes source = seeded(2048 * 512, 1);
  const Bytes target = withMark(Bytes(2048 * 512, 0));
  const std::string src = dir.write("source.img", source);
  const std::string dst = dir.write("target.img", target);
  const std::string bare = dir.write("bare.img", Bytes(2048 * 512, 0));
  const std::vector<std::string> disks = {"--disk", src, "--disk", dst, "--disk", bare};
  // Disk numbers follow the order of the --disk options: 0 is the source, 1 the marked target, 2
  // the unmarked disk.
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.begin(), disks.begin(), disks.end());
    return run(args);
  };
  // The target carries its mark, so the missing --yes is what stops this run.
  EXPECT_EQ(with({"clone", "0", "1", "--first", "0", "--last", "99", "--target", "1000"}), kExitRefused);
  EXPECT_NE(err.str().find("nothing was written"), std::string::npos) << err.str();
  EXPECT_EQ(readFile(dst), target);

  EXPECT_EQ(with({"clone", "0", "1", "--first", "0", "--last", "99", "--target", "1000", "--new-log", "--yes"}), kExitOk)
      << err.str();
  const Bytes after = readFile(dst);
  // --last is inclusive: LBA 0 to 99 are 100 sectors, and they land on 1000 to 1099.
  EXPECT_EQ(sectors(after, 1000, 100), sectors(source, 0, 100));
  EXPECT_EQ(sectors(after, 0, 1000), sectors(target, 0, 1000));
  EXPECT_NE(out.str().find("Beginning  output   area         1 000"), std::string::npos) << out.str();
  EXPECT_FALSE(readFile(dir.file("VartenaDiskCloningLOG.txt")).empty());

  // Disk 2 has no mark, and --yes does not stand in for it.
  EXPECT_EQ(with({"clone", "0", "2", "--first", "0", "--last", "99", "--yes"}), kExitRefused);
  EXPECT_NE(err.str().find("does not carry the write permission"), std::string::npos) << err.str();
  EXPECT_EQ(run({"--disk", src, "--disk", src, "clone", "0", "1", "--first", "0", "--last", "9", "--yes"}), kExitRefused);
  EXPECT_NE(err.str().find("Two disk numbers name one and the same device"), std::string::npos) << err.str();
  // The target has 2048 sectors, LBA 0 to 2047. All 2048 source sectors would fit from LBA 0, but
  // from LBA 1 the last one falls on 2048.
  EXPECT_EQ(with({"clone", "0", "1", "--first", "0", "--last", "2047", "--target", "1", "--yes"}), kExitRefused);
  EXPECT_NE(err.str().find("would end at LBA 2048"), std::string::npos) << err.str();
  EXPECT_EQ(with({"clone", "0", "1", "--first", "x", "--last", "9"}), kExitUsage);
}

TEST_F(ServiceCli, ZeroNeedsYesAndResumesFromTheRecord) {
  const Bytes bytes = seeded(4096 * 512, 2);
  const std::string image = dir.write("disk.img", bytes);
  // The sidecar is named after the image with .identify added. Its serial must match the one in
  // the record below.
  dir.write("disk.img.identify", identify("CLI-ZERO-SERIAL"));
  EXPECT_EQ(run({"--disk", image, "zero", "0", "--first", "10", "--count", "1000"}), kExitRefused);
  EXPECT_NE(err.str().find("ATTENTION! THE DATA WILL BE IRREVERSIBLY DESTROYED!"), std::string::npos) << err.str();
  EXPECT_EQ(readFile(image), bytes);

  EXPECT_EQ(run({"--disk", image, "zero", "0", "--first", "10", "--count", "1000", "--yes"}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("PERMANENTLY DELETE DATA COMPLETED"), std::string::npos) << out.str();
  Bytes expected = bytes;
  // 1000 sectors from LBA 10 end with LBA 1009, so the fill stops before 1010. The same buffer is
  // carried on to the resumed run, which must leave these zeros and the remaining data in place.
  std::fill(expected.begin() + 10 * 512, expected.begin() + 1010 * 512, std::uint8_t{0});
  EXPECT_EQ(readFile(image), expected);

  // A record left by an interrupted run: serial, next LBA 2000, last LBA 2999, 4096 sectors.
  Bytes record(44, ' ');
  // 15 characters and five spaces fill bytes 0 to 19 of the record; the three numbers follow at
  // 20, 28 and 36 and end at byte 44.
  const std::string serial = "CLI-ZERO-SERIAL     ";
  std::copy(serial.begin(), serial.end(), record.begin());
  // Stores v in eight bytes, lowest first: 2000 is 0x7D0, so byte 20 gets 0xD0, byte 21 gets 0x07
  // and the next six get zero.
  auto put = [&](std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) record[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(20, 2000);
  put(28, 2999);
  put(36, 4096);
  dir.write("VartenaDataRecoveryEraserHD.ini", record);
  // No range is given here: LBA 2000 to 2999 come from the record.
  EXPECT_EQ(run({"--disk", image, "zero", "0", "--resume", "--yes"}), kExitOk) << err.str();
  std::fill(expected.begin() + 2000 * 512, expected.begin() + 3000 * 512, std::uint8_t{0});
  EXPECT_EQ(readFile(image), expected);
  EXPECT_TRUE(readFile(dir.file("VartenaDataRecoveryEraserHD.ini")).empty()) << "the finished zeroing removed it";
  // With the record gone there is nothing to resume, even with --yes.
  EXPECT_EQ(run({"--disk", image, "zero", "0", "--resume", "--yes"}), kExitRefused);
  EXPECT_EQ(run({"--disk", image, "zero", "0", "--first", "4000", "--count", "200", "--yes"}), kExitRefused);
  EXPECT_NE(err.str().find("last LBA is 4095"), std::string::npos) << err.str();
}

TEST_F(ServiceCli, DumpWritesTheRangeAndReplacesOnlyWithYes) {
  const Bytes bytes = seeded(1024 * 512, 3);
  const std::string image = dir.write("disk.img", bytes);
  const std::string file = dir.file("range.bin");
  EXPECT_EQ(run({"--disk", image, "dump", "0", "--first", "5", "--count", "10", file}), kExitOk) << err.str();
  EXPECT_EQ(readFile(file), sectors(bytes, 5, 10));
  EXPECT_NE(out.str().find("is written to the file:\n\n" + file), std::string::npos) << out.str();
  EXPECT_EQ(run({"--disk", image, "dump", "0", "--first", "0", "--count", "3", file}), kExitRefused);
  EXPECT_EQ(readFile(file), sectors(bytes, 5, 10));
  // The shorter dump must replace the file whole: 1536 bytes, with nothing left of the earlier
  // 5120.
  EXPECT_EQ(run({"--disk", image, "dump", "0", "--first", "0", "--count", "3", file, "--yes"}), kExitOk);
  EXPECT_EQ(readFile(file), sectors(bytes, 0, 3));
  // --yes permits replacing an ordinary file, but not the image of a disk in use.
  EXPECT_EQ(run({"--disk", image, "dump", "0", "--first", "0", "--count", "3", image, "--yes"}), kExitRefused);
  EXPECT_NE(err.str().find("image of one of the program's disks"), std::string::npos) << err.str();
  EXPECT_EQ(readFile(image), bytes);
}

}  // namespace
}  // namespace vartena::cli
