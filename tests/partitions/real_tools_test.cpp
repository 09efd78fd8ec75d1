// Images partitioned by sfdisk and formatted by mkntfs and mkfs.fat: discovery must find the
// partitions where the tools put them. Skipped when a tool is missing; never touches a device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/cli.h"
#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "fixtures/temp_dir.h"

namespace vartena::partitions_test {
namespace {

namespace fs = std::filesystem;

// Looks in fixed directories rather than in PATH, because the sbin directories are often missing
// from a normal user's PATH. The first match wins, and an empty string means the tool is not
// installed.
std::string findTool(const std::string& name) {
  for (const char* dir : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}) {
    const fs::path p = fs::path(dir) / name;
    if (fs::exists(p)) return p.string();
  }
  return {};
}

// The command goes through the shell. In a pipeline the redirection and the exit status belong to
// the last program, so for printf piped into sfdisk it is sfdisk that decides the result.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The exit status is ignored and a pipe that cannot be opened gives an empty string. Callers then
// parse no partitions, and their checks on the count fail.
std::string capture(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Start and size are in sectors of 512 bytes.
struct ToolPartition {
  std::uint64_t start;
  std::uint64_t size;
  int type;
};

class RealTools : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"sfdisk", "mkntfs", "mkfs.fat"}) {
      // A skip in SetUp returns at once and keeps the test body from running. Only the tools used
      // by all cases are checked here; the GPT case looks for sgdisk itself.
      if (findTool(tool).empty()) GTEST_SKIP() << tool << " is not installed; the real-tools test is skipped";
    }
    ASSERT_FALSE(m_temp.path().empty());
  }

  std::string image(const std::string& name, std::uint64_t sectors) {
    const std::string path = (m_dir / name).string();
    // resize_file needs an existing file, so an empty one is created first. Growing it fills it
    // with zeros, usually without taking the disk space.
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, sectors * 512);
    return path;
  }
  // The partitions as sfdisk reports them, in its order (primaries, then logicals).
  std::vector<ToolPartition> partitionsOf(const std::string& img) {
    std::vector<ToolPartition> parts;
    std::istringstream dump(capture(findTool("sfdisk") + " -d '" + img + "' 2>/dev/null"));
    // Header lines of the dump have no such fields and are passed over. The type is hexadecimal
    // without a prefix, so "83" becomes 0x83, which is 131.
    const std::regex line(R"(start=\s*(\d+),\s*size=\s*(\d+),\s*type=([0-9a-fA-F]+))");
    std::string l;
    std::smatch m;
    while (std::getline(dump, l)) {
      if (std::regex_search(l, m, line))
        parts.push_back({std::stoull(m[1]), std::stoull(m[2]), static_cast<int>(std::stoul(m[3], nullptr, 16))});
    }
    return parts;
  }
  // mkntfs on a file of the partition's size, then copied into the disk image at its offset.
  bool putNtfs(const std::string& img, const ToolPartition& p) {
    const std::string vol = (m_dir / "ntfs.vol").string();
    // Opening the file again cuts it to nothing, so a second volume starts from zeros and not from
    // what the previous one left behind.
    std::ofstream(vol, std::ios::binary).close();
    fs::resize_file(vol, p.size * 512);
    // -F is needed because the target is a plain file, and -p records the start sector the volume
    // will have in the image. The copy runs only if formatting worked. dd seeks in blocks of 512,
    // so the start sector goes in unchanged, and notrunc keeps the image from being cut off behind
    // the copied volume.
    return run(findTool("mkntfs") + " -F -f -Q -q -s 512 -p " + std::to_string(p.start) + " -H 255 -S 63 '" + vol +
               "'") &&
           run("dd if='" + vol + "' of='" + img + "' bs=512 seek=" + std::to_string(p.start) + " conv=notrunc");
  }
  bool putFat(const std::string& img, const ToolPartition& p, int bits) {
    // The offset is in sectors but the size is in blocks of 1,024 bytes, hence the halving: 80,000
    // sectors are 40,000 blocks.
    return run(findTool("mkfs.fat") + " -F " + std::to_string(bits) + " -S 512 --offset " + std::to_string(p.start) +
               " '" + img + "' " + std::to_string(p.size / 2));
  }

  vartena::testing::TempDir m_temp;
  fs::path m_dir{m_temp.path()};
};

TEST_F(RealTools, MbrWithExtendedChainFormattedByTheTools) {
  const std::string img = image("mbr.img", 400000);
  // Each logical partition leaves a gap in front of it for its EBR: the first starts 2,048 sectors
  // into the extended partition at 186368. The last one ends at sector 336239, inside the extended
  // partition, which itself ends before sector 400000.
  ASSERT_TRUE(run("printf 'label: dos\\nstart=2048, size=100000, type=7\\nstart=104448, size=80000, type=c\\n"
                  "start=186368, size=200000, type=5\\nstart=188416, size=40000, type=6\\n"
                  "start=233472, size=30000, type=83\\nstart=266240, size=70000, type=7\\n' | " +
                  findTool("sfdisk") + " -q '" + img + "'"));
  const std::vector<ToolPartition> parts = partitionsOf(img);
  ASSERT_EQ(parts.size(), 6u);  // three primaries (one extended), three logicals
  ASSERT_TRUE(putNtfs(img, parts[0]));
  ASSERT_TRUE(putFat(img, parts[1], 32));
  ASSERT_TRUE(putFat(img, parts[3], 16));
  // This makes a genuine FAT-16 volume, so only the type in the table can keep it out of the
  // slots. If it were listed, the slot count would be 5.
  ASSERT_TRUE(run("mkfs.fat -F 16 --offset " + std::to_string(parts[4].start) + " '" + img + "' " +
                  std::to_string(parts[4].size / 2)));  // typed 0x83: its first sector is never read
  ASSERT_TRUE(putNtfs(img, parts[5]));

  disk::PathDiskProvider provider(disk::diskMapFromArguments({img}).value());
  const disk::PartitionTables t = disk::discoverPartitions(provider);
  const disk::DiskPartitions& d = t.disks[0];
  EXPECT_EQ(d.scheme, "MBR ");
  // Of the six partitions sfdisk reports, the extended one and the one typed 0x83 take no slot.
  ASSERT_EQ(d.slotCount, 4);
  const struct {
    // A reference into parts, which must therefore outlive the expected table and not be resized.
    const ToolPartition& tool;
    disk::FsKind kind;
    char letter;
  } expected[] = {{parts[0], disk::FsKind::Ntfs, 'C'},  {parts[1], disk::FsKind::Fat32, 'D'},
                  {parts[3], disk::FsKind::Fat16, 'E'}, {parts[5], disk::FsKind::Ntfs, 'F'}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    const disk::LogicalDisk& s = d.slots[i];
    EXPECT_EQ(s.startLba, expected[i].tool.start);
    // The end is the last sector that belongs to the partition: 2048 + 100000 - 1 = 102047 for the
    // first.
    EXPECT_EQ(s.endLba, expected[i].tool.start + expected[i].tool.size - 1);
    EXPECT_EQ(s.fsKind, expected[i].kind);
    EXPECT_EQ(s.driveLetter, expected[i].letter);
    const disk::MountedVolume* v = t.volumeOf(expected[i].letter);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->startLba, s.startLba);
    EXPECT_EQ(v->endLba, s.endLba);
    EXPECT_NE(s.sectorsPerCluster, 0);
  }
  EXPECT_EQ(d.slots[1].rootCluster, 2u);
  EXPECT_EQ(d.slots[2].rootEntries, 512);
  EXPECT_NE(d.slots[0].mftLcn, 0u);
}

// A partition as `sgdisk -p` prints it: number, first and last sector, type code, name.
struct SgdiskPartition {
  int number;
  std::uint64_t start;
  std::uint64_t end;
  std::string code;
  std::string name;
};

std::vector<SgdiskPartition> sgdiskPartitions(const std::string& sgdisk, const std::string& img) {
  std::vector<SgdiskPartition> parts;
  std::istringstream table(capture(sgdisk + " -p '" + img + "' 2>/dev/null"));
  // Fits rows such as "1  2048  83967  40.0 MiB  0700  Data", where one blank separates the size
  // from its unit. The name may be empty, and since the whole line has to match, headings and disk
  // details drop out.
  const std::regex line(R"(^\s*(\d+)\s+(\d+)\s+(\d+)\s+[\d.]+ \S+\s+([0-9A-F]{4})\s*(.*)$)");
  std::smatch m;
  for (std::string l; std::getline(table, l);) {
    if (std::regex_match(l, m, line))
      parts.push_back({std::stoi(m[1]), std::stoull(m[2]), std::stoull(m[3]), m[4], m[5]});
  }
  return parts;
}

// Linux tools name GPT entries "Data", "ESP" or nothing; the entries are still Microsoft basic
// data and EFI system partitions, and their volumes are listed with letters. Partition 4 is
// left unused, so its entry lies free between the others.
TEST_F(RealTools, GptMadeBySgdiskListsEveryNtfsAndFat32VolumeWhateverItsName) {
  const std::string sgdisk = findTool("sgdisk");
  if (sgdisk.empty()) GTEST_SKIP() << "sgdisk is not installed; the GPT case is skipped";
  const std::string img = image("gpt.img", 460000);
  std::string create = sgdisk + " -U 5641524E-0000-4000-8000-000000000000";
  const char* layout[][3] = {{"1", "0700", "Data"}, {"2", "0700", ""}, {"3", "ef00", "ESP"},
                             {"5", "0700", "Data"}, {"6", "0700", ""}};
  for (const auto& p : layout) {
    const std::string n = p[0];
    // A start of 0 lets sgdisk take the next free place. 40 MiB are 81,920 sectors, so five
    // partitions need 409,600 of the 460,000. The partition number ends each GUID and keeps them
    // distinct.
    create += " -n " + n + ":0:+40M -t " + n + ":" + p[1] + " -u " + n + ":5641524E-0000-4000-8000-00000000000" + n;
    // For an empty name the option is left out altogether, and the check below confirms that
    // sgdisk then reports none.
    if (*p[2] != 0) create += " -c " + n + ":" + p[2];
  }
  ASSERT_TRUE(run(create + " '" + img + "'"));
  const std::vector<SgdiskPartition> parts = sgdiskPartitions(sgdisk, img);
  ASSERT_EQ(parts.size(), 5u);
  const std::vector<std::string> names = {"Data", "", "ESP", "Data", ""};
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i].name, names[i]) << parts[i].number;
  // From here on position and partition number differ: position 3 holds partition 5, because
  // number 4 was never created.
  EXPECT_EQ(parts[3].number, 5);

  // Partitions 1 and 2 NTFS, 3, 5 and 6 FAT-32.
  const std::vector<std::string> kinds = {"NTFS", "NTFS", "FAT-32", "FAT-32", "FAT-32"};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // sgdisk gives the last sector, not a count, so one is added to the difference. The type stays
    // 0 because putNtfs does not read it.
    const ToolPartition p{parts[i].start, parts[i].end - parts[i].start + 1, 0};
    if (kinds[i] == "NTFS") {
      ASSERT_TRUE(putNtfs(img, p));
    } else {
      // The volume ID must be eight hexadecimal digits. The position supplies the last one, so the
      // three volumes get 1234ABC2 to 1234ABC4.
      ASSERT_TRUE(run(findTool("mkfs.fat") + " -F 32 -S 512 -i 1234ABC" + std::to_string(i) + " --offset " +
                      std::to_string(p.start) + " '" + img + "' " + std::to_string(p.size / 2)));
    }
  }

  std::ostringstream out, err;
  ASSERT_EQ(cli::runCli({"vartena-cli", "--disk", img, "disks"}, out, err), cli::kExitOk) << err.str();
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 28u + parts.size());
  EXPECT_EQ(lines[3].substr(42, 4), "GPT ");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE("partition " + std::to_string(parts[i].number));
    const char letter = static_cast<char>('C' + i);
    const std::size_t column = 47 + 13 * i;
    std::string fsField = "     " + kinds[i];
    // "NTFS" is padded to the width of the field, while "FAT-32" already fills all 11 columns.
    fsField.resize(11, ' ');
    EXPECT_EQ(lines[3].substr(column, 11), fsField);
    EXPECT_EQ(lines[4].substr(column, 2), (std::string{letter, ':'}));
    // Disk and slot are printed counting from 1. The slot follows the position in the list, so
    // partition 5 appears as slot 4 with the letter F.
    const std::string volume = std::string{letter} + ":  disk 1  slot " + std::to_string(i + 1) + "  " + kinds[i] +
                               "  LBA " + std::to_string(parts[i].start) + "-" + std::to_string(parts[i].end);
    EXPECT_EQ(lines[28 + i], volume);
  }
}

TEST_F(RealTools, SuperfloppyAndTheDisksCommand) {
  const std::string img = image("floppy.img", 80000);
  // Formats the whole file without a partition table, so the boot sector is in sector 0 and the
  // volume covers the disk.
  ASSERT_TRUE(run(findTool("mkfs.fat") + " -F 32 '" + img + "'"));
  std::ostringstream out, err;
  ASSERT_EQ(cli::runCli({"vartena-cli", "--disk", img, "disks"}, out, err), cli::kExitOk) << err.str();
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 27u);
  EXPECT_EQ(lines[0].rfind("THE TYPE OF CHANNEL", 0), 0u);
  for (std::size_t i = 0; i < 27; ++i) EXPECT_EQ(lines[i].size(), 124u) << i;
  EXPECT_EQ(lines[3].substr(47, 11), "     FAT-32");
  EXPECT_EQ(lines[4].substr(47, 11), "C:     0,04");  // 80,000 sectors: 40,960,000 bytes
  EXPECT_EQ(lines[5].substr(47, 11), "          0");
  EXPECT_EQ(lines[6], std::string(124, ' '));
  ASSERT_GE(lines.size(), 29u);
  EXPECT_EQ(lines[28].rfind("C:  disk 1  slot 1  FAT-32  LBA 0-79999", 0), 0u) << lines[28];

  std::ostringstream out2, err2;
  // A surplus argument after the command must end in the usage exit code, not be ignored.
  EXPECT_EQ(cli::runCli({"vartena-cli", "--disk", img, "disks", "extra"}, out2, err2), cli::kExitUsage);
}

}  // namespace
}  // namespace vartena::partitions_test
