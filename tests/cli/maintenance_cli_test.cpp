// vartena-cli hide, restore, search and clean over image files: what they write, the refusals the
// jobs give the GUI too, the options' forms and their usage errors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "cli/cli.h"
#include "fixtures/temp_dir.h"
#include "sample/fat32_builder.h"

namespace vartena::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Opened at the end so that tellg gives the size. A file that cannot be opened yields an empty
// vector, the same as an empty file.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

bool holds(const Bytes& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class MaintenanceCli : public ::testing::Test {
 protected:
  // Clears both streams first, so the checks after a call see only that command's output. The
  // program name goes in front as in argv, and --folder points at the temporary directory, where
  // the search test later finds its result file.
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

TEST_F(MaintenanceCli, HideAndRestoreADisk) {
  Bytes disk(8192 * 512, 0);
  disk[510] = 0x55;
  disk[511] = 0xAA;
  // One partition of type 07h: the little-endian fields give start sector 0800h = 2048 and length
  // 1000h = 4096, so it ends at 6144, inside the 8192 sectors of the image.
  const std::uint8_t entry[16] = {0, 0, 0, 0, 0x07, 0, 0, 0, 0x00, 0x08, 0, 0, 0x00, 0x10, 0, 0};
  // 446 is the first slot of the partition table in an MBR.
  std::copy(std::begin(entry), std::end(entry), disk.begin() + 446);
  const std::string image = dir.write("disk.img", disk);
  EXPECT_EQ(run({"--disk", image, "hide", "0"}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("THE DISK IS HIDDEN FROM THE SYSTEM"), std::string::npos) << out.str();
  const Bytes hidden = readFile(image);
  EXPECT_EQ(std::string(hidden.begin(), hidden.begin() + 8), "VarTena ");
  EXPECT_EQ(run({"--disk", image, "disks"}), kExitOk);
  EXPECT_NE(out.str().find("OFF "), std::string::npos) << "the disk table shows it hidden";
  EXPECT_EQ(run({"--disk", image, "hide", "0"}), kExitRefused);
  EXPECT_NE(err.str().find("hidden already"), std::string::npos) << err.str();
  EXPECT_EQ(run({"--disk", image, "restore", "0"}), kExitOk) << err.str();
  // The whole image is compared, so restore must undo every byte that hide changed, not just the
  // first sector.
  EXPECT_EQ(readFile(image), disk);
  // The disk is no longer hidden, so there is nothing to restore. A missing or unknown disk number
  // below is a usage error instead.
  EXPECT_EQ(run({"--disk", image, "restore", "0"}), kExitRefused);
  EXPECT_EQ(run({"--disk", image, "hide"}), kExitUsage);
  EXPECT_EQ(run({"--disk", image, "hide", "9"}), kExitUsage);
}

TEST_F(MaintenanceCli, SearchByTextMaskAndContextWithTheirRefusals) {
  Bytes disk(400 * 512, 0);
  // These two sectors are the two matches the mask search must find.
  for (const std::size_t lba : {2u, 300u}) {
    disk[lba * 512 + 510] = 0x55;
    disk[lba * 512 + 511] = 0xAA;
  }
  const std::string text = "FIND ME";
  // Three bytes, "FIN", end sector 100 and the other four begin sector 101.
  std::copy(text.begin(), text.end(), disk.begin() + 100 * 512 + 509);  // across sectors 100 and 101
  const std::string image = dir.write("disk.img", disk);
  Bytes sample(700, 0);
  sample[510] = 0x55;
  sample[511] = 0xAA;
  std::copy(text.begin(), text.end(), sample.begin() + 600);  // section 1, offset 88
  const std::string samplePath = dir.write("sample.bin", sample);

  // 1FEh is 510, so the mask is the two bytes 55 AA taken from the sample and looked for at that
  // same offset in the disk's sectors.
  EXPECT_EQ(run({"--disk", image, "search", "0", "--mask", samplePath, "--offset", "1FEh", "--length", "2"}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("Найдено совпадений:             2"), std::string::npos) << out.str();
  EXPECT_EQ(run({"--disk", image, "search", "0", "--text", text, "--anywhere"}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("Найдено совпадений:             1"), std::string::npos) << out.str();
  // The seven bytes at offset 88 of section 1 are the text itself. The disk holds it at offset
  // 509, so a context match does not depend on the position in the sample.
  EXPECT_EQ(run({"--disk", image, "search", "0", "--context", samplePath, "--section", "1", "--offset", "88", "--length", "7"}),
            kExitOk)
      << err.str();
  EXPECT_NE(out.str().find("Найдено совпадений:             1"), std::string::npos) << out.str();
  // The result file of disk 0: one 31-byte line, the match listed under sector 100.
  const std::size_t at = out.str().find("HD0 ");
  ASSERT_NE(at, std::string::npos);
  const std::string name = out.str().substr(at, 28);
  const Bytes result = readFile(dir.file(name));
  ASSERT_EQ(result.size(), 31u);
  // The number is right-aligned in 13 columns. A match across two sectors is listed under the one
  // where it starts.
  EXPECT_EQ(std::string(result.begin(), result.begin() + 13), "          100");

  EXPECT_EQ(run({"--disk", image, "search", "0", "--mask", samplePath, "--length", "0"}), kExitRefused);
  EXPECT_NE(err.str().find("length of 0"), std::string::npos) << err.str();
  // 500 + 20 = 520 runs past the 512 bytes of a section.
  EXPECT_EQ(run({"--disk", image, "search", "0", "--mask", samplePath, "--offset", "500", "--length", "20"}), kExitRefused);
  // The 700-byte sample reaches only into section 1; section 2 would start at byte 1024.
  EXPECT_EQ(run({"--disk", image, "search", "0", "--mask", samplePath, "--section", "2"}), kExitRefused);
  EXPECT_NE(err.str().find("beyond the end of the sample file"), std::string::npos) << err.str();
  // The disk has 400 sectors, so an end of 500 lies outside it.
  EXPECT_EQ(run({"--disk", image, "search", "0", "--text", "x", "--first", "10", "--end", "500"}), kExitRefused);
  // Search needs exactly one of its kinds, and --anywhere does not go with a mask. These are
  // faults of the command line, hence usage errors and not refusals.
  EXPECT_EQ(run({"--disk", image, "search", "0"}), kExitUsage);
  EXPECT_EQ(run({"--disk", image, "search", "0", "--text", "x", "--mask", samplePath}), kExitUsage);
  EXPECT_EQ(run({"--disk", image, "search", "0", "--mask", samplePath, "--anywhere"}), kExitUsage);
}

TEST_F(MaintenanceCli, TheCapOnMatchesIsReported) {
  const std::string image = dir.write("zeros.img", Bytes(64 * 512, 0));
  Bytes zeros(512, 0);
  const std::string samplePath = dir.write("zeros.bin", zeros);
  // Eight zero bytes occur all over a zeroed image, far more than 40 times. Reaching the cap is
  // still a success and is told in the output.
  EXPECT_EQ(run({"--disk", image, "search", "0", "--context", samplePath, "--length", "8", "--max-matches", "40"}), kExitOk)
      << err.str();
  EXPECT_NE(out.str().find("The search stopped at the most matches it keeps: 40"), std::string::npos) << out.str();
  EXPECT_EQ(run({"--disk", image, "search", "0", "--context", samplePath, "--max-matches", "0"}), kExitUsage);
}

TEST_F(MaintenanceCli, CleanWritesOnlyWithYes) {
  sample::Fat32Builder fat(sample::Fat32Params{});
  const std::string gone = "GONE";
  sample::FatOptions deleted;
  deleted.deleted = true;
  ASSERT_TRUE(fat.addFile(fat.rootCluster(), "SECRET.TXT", disk::ByteSpan(reinterpret_cast<const std::uint8_t*>(gone.data()), 4),
                          deleted));
  auto built = fat.build();
  ASSERT_TRUE(built);
  const std::string image = dir.write("fat.img", built.value());
  // FAT marks a deleted entry by overwriting the first byte of its name, so the rest of the padded
  // 8.3 name is still there. This makes sure there is a trace to clean.
  ASSERT_TRUE(holds(built.value(), "ECRET  TXT"));
  EXPECT_EQ(run({"--disk", image, "clean", "C"}), kExitRefused);
  EXPECT_NE(err.str().find("nothing was written"), std::string::npos) << err.str();
  // Without --yes the image must stay the same byte for byte.
  EXPECT_EQ(readFile(image), built.value());
  EXPECT_EQ(run({"--disk", image, "clean", "c", "--yes"}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("Deleted directory entries cleaned: 1"), std::string::npos) << out.str();
  EXPECT_FALSE(holds(readFile(image), "ECRET  TXT"));
  // Even with --yes, cleaning free space is refused for a volume that is not mounted, as this
  // image is not.
  EXPECT_EQ(run({"--disk", image, "clean", "C", "--free-space", "--yes"}), kExitRefused);
  EXPECT_NE(err.str().find("not mounted"), std::string::npos) << err.str();
  EXPECT_EQ(run({"--disk", image, "clean", "A", "--yes"}), kExitRefused);
  EXPECT_EQ(run({"--disk", image, "clean", "Q", "--yes"}), kExitRefused);
  EXPECT_NE(err.str().find("no such disk"), std::string::npos) << err.str();
  EXPECT_EQ(run({"--disk", image, "clean", "CD"}), kExitUsage);
  EXPECT_EQ(run({"--disk", image, "clean", "C", "--fast"}), kExitUsage);
}

}  // namespace
}  // namespace vartena::cli
