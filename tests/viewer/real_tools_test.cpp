// The viewer against the peer tools on volumes and disks they made: istat's runs of the $MFT and
// its names, sizes, times and runs of a resident, a fragmented and a 300-run file of an ntfs-3g
// volume; fsstat's NTFS and FAT-32 parameters and the positions of a FAT-32 volume with two FATs
// and with one; mmls's partitions; sgdisk's GPT with more than eight partitions. Each test skips
// with the reason when its tools are missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "disk/disk_provider.h"
#include "fixtures/temp_dir.h"
#include "operations/job_questions.h"
#include "viewer/viewer_job.h"

namespace vartena::viewer {
namespace {

// What one shell command left behind: status stays -1 when the command could not be started or did
// not exit by itself, so a check against 0 also catches those cases.
struct Captured {
  int status = -1;
  std::string out;
};

Captured shell(const std::string& command) {
  Captured c;
  // The redirection is joined to the end of the command text, so in a chain such as "a && b" it
  // silences only b; the standard error of a still reaches the test's own.
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return c;
  char buffer[4096];
  // The pipe is read to its end before pclose, otherwise a command with much output could block on
  // a full pipe or be ended by a broken one.
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) c.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  // pclose gives a wait status, not an exit code: an exit with 77 has to be unpacked to 77, and an
  // end by a signal becomes -1.
  c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return c;
}

// Quotes a string as one shell word. Inside single quotes only the quote itself needs care: a'b
// becomes 'a'\''b', which closes the quotes, adds an escaped quote and opens them again.
std::string shellWord(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The tool name goes into the command unquoted, so callers pass plain names; "command -v" ends
// with 0 only when the shell finds the tool.
bool have(const std::string& tool) { return shell("command -v " + tool).status == 0; }

// vartena-cli in-process; its standard output.
std::string view(const std::string& image, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"vartena-cli", "--disk", image, "view"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::ostringstream out, err;
  const int status = cli::runCli(argv, out, err);
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value. The test is marked as failed, yet the caller still gets whatever was printed.
  EXPECT_EQ(status, 0) << err.str();
  return out.str();
}

// Splits at newlines and drops them. A last line without a newline is kept, and an empty text
// gives no lines at all.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string strip(std::string s) {
  // A string of spaces only has no first other character, so all of it is erased here; the next
  // step then finds npos, whose + 1 wraps to 0, and erases nothing from the empty string. Tabs are
  // not stripped.
  s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Keeps the decimal digits and drops everything between them, so that "20 000" compares equal to
// "20000". A field without digits gives an empty string, which matches no number.
std::string digits(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// The value of a labelled line of the FILE record screen: label at column 1, value in the 26
// columns from 26 (the calculated addresses stand beside it), the long name to the line's end.
std::string recordValue(const std::string& screen, const std::string& label) {
  // The label is matched as a prefix and the first fitting line wins. "Mmodification time" also
  // fits the line of "Mmodification time MFT", so the shorter label is read correctly only while
  // its line stands first on the screen.
  for (const std::string& line : lines(screen))
    if (line.compare(1, label.size(), label) == 0 && line.size() > 26)
      return strip(line.substr(26, label == "The long name of" ? std::string::npos : 26));
  // The placeholder names the absent label, so a failed comparison shows which line was not found.
  return "<no " + label + ">";
}

// The clusters of the runs listed on a FILE record screen (grid rows and the rows printed after
// it), one cluster number per allocated cluster, in order.
std::vector<std::uint64_t> screenClusters(const std::string& screen) {
  std::vector<std::uint64_t> clusters;
  // A run is printed as first cluster and length; a screen line can hold several such pairs side
  // by side, and the iterator below takes them from left to right.
  const std::regex pair("\\s*(\\d+)\\s+(\\d+)");
  bool inRuns = false;
  for (const std::string& line : lines(screen)) {
    // Each such heading switches the reading on again, so runs that are listed in more than one
    // block are joined in screen order.
    if (line.find("Beg cluster  Length") != std::string::npos) {
      inRuns = true;
      continue;
    }
    if (!inRuns) continue;
    // A block ends at a closing text or at a line whose first 97 columns are blank. Without this,
    // numbers further down the screen would be taken for runs.
    if (line.find("more fragments") != std::string::npos || line.find("Information about") != std::string::npos ||
        strip(line.substr(0, std::min<std::size_t>(line.size(), 97))).empty()) {
      inRuns = false;
      continue;
    }
    const std::string runs = line.substr(0, std::min<std::size_t>(line.size(), 98));
    for (std::sregex_iterator it(runs.begin(), runs.end(), pair), end; it != end; ++it) {
      const std::uint64_t lcn = std::stoull((*it)[1]), length = std::stoull((*it)[2]);
      // A run is spread into single clusters, 100 with length 4 giving 100, 101, 102, 103, because
      // istat lists clusters and not runs.
      for (std::uint64_t k = 0; k < length; ++k) clusters.push_back(lcn + k);
    }
  }
  return clusters;
}

// The parts of istat's report that the viewer is compared with. For a resident file clusters stays
// empty, as its data lies in the record itself.
struct IstatData {
  std::vector<std::string> names;
  std::map<std::string, std::string> times;  // "Created" ... -> "YYYY-MM-DD hh:mm"
  std::uint64_t size = 0;
  bool resident = false;
  std::vector<std::uint64_t> clusters;
};

// istat of one record: the $FILE_NAME names, the $STANDARD_INFORMATION times (UTC), the unnamed
// $DATA's size and clusters.
IstatData istat(const std::string& image, std::uint64_t record) {
  IstatData d;
  // istat prints times in the local zone; TZ=UTC makes them independent of the machine the test
  // runs on.
  const Captured c = shell("TZ=UTC istat -f ntfs " + shellWord(image) + " " + std::to_string(record));
  EXPECT_EQ(c.status, 0);
  std::string section;
  bool inData = false;
  for (const std::string& line : lines(c.out)) {
    // The heading is remembered until the next one, since the lines below it do not say which
    // attribute they belong to.
    if (line.find("Attribute Values:") != std::string::npos) section = line;
    if (line.rfind("Name: ", 0) == 0 && section.find("$FILE_NAME") != std::string::npos) d.names.push_back(line.substr(6));
    for (const char* key : {"Created", "File Modified", "MFT Modified", "Accessed"}) {
      const std::string prefix = std::string(key) + ":\t";
      // The section check keeps out the equally named times of $FILE_NAME, and the count check
      // keeps the first value found. Sixteen characters are "YYYY-MM-DD hh:mm"; seconds are cut
      // off.
      if (section.find("$STANDARD_INFORMATION") != std::string::npos && line.rfind(prefix, 0) == 0 && !d.times.count(key))
        d.times[key] = line.substr(prefix.size(), 16);
    }
    // Every "Type: " line decides afresh whether the following lines are clusters of the unnamed
    // $DATA; a named stream or another attribute ends the collection.
    if (line.rfind("Type: ", 0) == 0) {
      inData = line.find("$DATA") != std::string::npos && line.find("Name: N/A") != std::string::npos;
      if (inData) {
        // The test is for "Non-Resident", as "Resident" alone would be found in both forms.
        d.resident = line.find("Non-Resident") == std::string::npos;
        const std::size_t at = line.find("size: ");
        d.size = std::stoull(line.substr(at + 6));
      }
      continue;
    }
    if (inData && !d.resident) {
      std::istringstream numbers(line);
      // Extraction stops at the first word that is not a number, so a blank line or a line that
      // starts with text adds nothing.
      for (std::uint64_t v; numbers >> v;) d.clusters.push_back(v);
    }
  }
  return d;
}

// "2026.12.21 04:5 " and "2026-12-21 04:05" name the same minute.
std::string minuteOf(const std::string& viewerTime) {
  // A text too short to hold a minute, such as the placeholder for an absent value, is not cut
  // apart but returned as it is or compared as a mismatch.
  if (viewerTime.size() < 15) return viewerTime;
  // The minute starts at index 14 and may be one digit followed by a space: "5 " is stripped to
  // "5" and then padded to "05".
  std::string minute = strip(viewerTime.substr(14));
  if (minute.size() == 1) minute = "0" + minute;
  std::string date = viewerTime.substr(0, 10);
  for (char& ch : date)
    if (ch == '.') ch = '-';
  return date + " " + viewerTime.substr(11, 2) + ":" + minute;
}

// Builds one volume for the whole suite, since making it is costly compared with reading it. The
// result of the set-up travels in s_skip: empty lets the tests run, a text that starts with
// "FAILED" fails them, any other text skips them.
class NtfsVolume : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_temp = new testing::TempDir;
    for (const char* tool : {"mkntfs", "ntfs-3g", "istat", "fsstat", "fusermount"}) {
      if (!have(tool)) {
        s_skip = std::string(tool) + " not installed";
        return;
      }
    }
    s_image = s_temp->file("viewer.img");
    const std::string manifest = s_temp->file("manifest.txt");
    const Captured made = shell("bash " + shellWord(std::string(VARTENA_VIEWER_TEST_DIR) + "/make_viewer_ntfs_image.sh") +
                                " " + shellWord(s_image) + " " + shellWord(manifest));
    // Exit code 77 is the script's way to say that the volume cannot be built in this environment,
    // which is a skip; any other code but 0 is a failure.
    if (made.status == 77) {
      s_skip = "cannot build an ntfs-3g volume here: " + made.out;
      return;
    }
    if (made.status != 0) {
      s_skip = "FAILED: the image script ended with " + std::to_string(made.status) + ": " + made.out;
      return;
    }
    std::ifstream in(manifest);
    // The manifest holds pairs of file name and record number parted by white space, so a name in
    // it cannot contain a space.
    for (std::string name, record; in >> name >> record;) s_records[name] = std::stoull(record);
  }
  static void TearDownTestSuite() {
    delete s_temp;
    s_temp = nullptr;
  }
  void SetUp() override {
    // The failure has to be tested first: its text is not empty either, and the next check would
    // turn it into a skip.
    if (s_skip.rfind("FAILED", 0) == 0) FAIL() << s_skip;
    if (!s_skip.empty()) GTEST_SKIP() << s_skip;
  }
  // Static, because GoogleTest makes a new fixture object for each test while the image and its
  // records are shared by all of them.
  static inline testing::TempDir* s_temp = nullptr;
  static inline std::string s_skip;
  static inline std::string s_image;
  static inline std::map<std::string, std::uint64_t> s_records;
};

TEST_F(NtfsVolume, RecordLbasOfTheMftMapAreIstatsRuns) {
  const IstatData mft = istat(s_image, 0);
  ASSERT_FALSE(mft.clusters.empty());
  std::size_t runs = 1;
  // A new run begins wherever a cluster does not follow the one before it: 10, 11, 20 count as two
  // runs.
  for (std::size_t i = 1; i < mft.clusters.size(); ++i) runs += mft.clusters[i] != mft.clusters[i - 1] + 1;
  // Guards the test's worth: with an MFT in one piece, a map that ignored later runs would pass as
  // well.
  ASSERT_GE(runs, 3u);

  disk::DiskMap map;
  map[0] = s_image;
  disk::PathDiskProvider provider(map);
  const disk::PartitionTables tables = disk::discoverPartitions(provider);
  operations::NoQuestions questions;
  ViewerContext context{provider, tables, questions, nullptr, {}};
  SectorReader reader(context);
  ViewerState state;
  const auto volume = volumeOfLetter(tables, 'C');
  ASSERT_TRUE(volume);
  ASSERT_EQ(viewMftRecords(state, reader, *volume, NavScope::MftRecord, 0), ViewStatus::Shown);
  const std::uint64_t spc = volume->sectorsPerCluster;
  // Records are 1024 bytes and count from 0, so an MFT of 262144 bytes has 256 records and 255 is
  // the last.
  EXPECT_EQ(state.position.maxRecord, mft.size / 1024 - 1);
  for (std::uint64_t r = 0; r <= state.position.maxRecord; ++r) {
    const std::uint64_t sector = 2 * r;
    // A record takes two sectors. With 8 sectors a cluster, record 5 starts at sector 10 of the
    // MFT, which is sector 2 of its second cluster. No volume start is added, because the file
    // system begins at sector 0 of the image.
    const std::uint64_t expected = mft.clusters.at(sector / spc) * spc + sector % spc;
    ASSERT_EQ(state.position.runMap.recordLba(r), expected) << "record " << r;
  }
}

TEST_F(NtfsVolume, FileRecordViewsAgreeWithIstat) {
  for (const char* name : {"small.txt", "Frag/few.bin", "Frag/many.bin"}) {
    SCOPED_TRACE(name);
    const std::uint64_t record = s_records.at(name);
    const IstatData expected = istat(s_image, record);
    const std::string screen = view(s_image, {"C", "--record", std::to_string(record), "--as", "file"});
    EXPECT_EQ(recordValue(screen, "Descriptor record MFT"), "FILE");
    EXPECT_EQ(recordValue(screen, "Own number"), std::to_string(record));
    ASSERT_FALSE(expected.names.empty());
    // A record can carry several $FILE_NAME attributes; the screen's long name is compared with
    // the last one istat lists.
    EXPECT_EQ(recordValue(screen, "The long name of"), expected.names.back());
    EXPECT_EQ(digits(recordValue(screen, "Aactual size")), std::to_string(expected.size));
    EXPECT_EQ(minuteOf(recordValue(screen, "Creation time")), expected.times.at("Created"));
    EXPECT_EQ(minuteOf(recordValue(screen, "Mmodification time")), expected.times.at("File Modified"));
    EXPECT_EQ(minuteOf(recordValue(screen, "Mmodification time MFT")), expected.times.at("MFT Modified"));
    EXPECT_EQ(minuteOf(recordValue(screen, "The last time reading")), expected.times.at("Accessed"));
    // A resident file has no run list on the screen, so the comparison of clusters is left out for
    // it.
    if (expected.resident) {
      EXPECT_EQ(recordValue(screen, "Where data is located"), "within the FILE Record");
      continue;
    }
    EXPECT_EQ(recordValue(screen, "Where data is located"), "separately on disk");
    EXPECT_EQ(screenClusters(screen), expected.clusters);
  }
  // The file of more than 300 runs shows all of them.
  const IstatData many = istat(s_image, s_records.at("Frag/many.bin"));
  std::size_t runs = 1;
  for (std::size_t i = 1; i < many.clusters.size(); ++i) runs += many.clusters[i] != many.clusters[i - 1] + 1;
  EXPECT_GT(runs, 300u);
  const std::string screen = view(s_image, {"C", "--record", std::to_string(s_records.at("Frag/many.bin"))});
  EXPECT_EQ(recordValue(screen, "Number of fragments"), std::to_string(runs));
}

// The value of a boot-table row on the CLI screen (the table stands from column 32).
std::string bootValue(const std::string& screen, const std::string& name) {
  for (const std::string& line : lines(screen)) {
    // The name is looked for with a space before it, and a hit left of column 30 belongs to the
    // text beside the table. The value is the 16 columns that start 24 after that space.
    const std::size_t at = line.find(" " + name);
    if (at == std::string::npos || at < 30) continue;
    return strip(line.substr(at + 24, 16));
  }
  return "<no " + name + ">";
}

// "Label: value" lines of fsstat.
std::string fsstatValue(const std::string& report, const std::string& label) {
  // The label must open the line; indented or starred lines are left to rangeStart.
  for (const std::string& line : lines(report))
    if (line.rfind(label + ": ", 0) == 0) return strip(line.substr(label.size() + 2));
  return "<no " + label + ">";
}

TEST_F(NtfsVolume, NtfsBootViewAgreesWithFsstat) {
  const Captured fs = shell("fsstat -f ntfs " + shellWord(s_image));
  ASSERT_EQ(fs.status, 0);
  const std::string screen = view(s_image, {"0", "0", "--as", "ntfsboot"});
  EXPECT_EQ(bootValue(screen, "Identifier"), strip(fsstatValue(fs.out, "OEM Name")));
  EXPECT_EQ(bootValue(screen, "Volume serial number"), fsstatValue(fs.out, "Volume Serial Number"));
  EXPECT_EQ(bootValue(screen, "The size of sector"), fsstatValue(fs.out, "Sector Size"));
  // The viewer shows sectors and fsstat bytes: 8 sectors a cluster must equal 4096.
  EXPECT_EQ(std::stoull(bootValue(screen, "Sectors per cluster")) * 512, std::stoull(fsstatValue(fs.out, "Cluster Size")));
  EXPECT_EQ(bootValue(screen, "No. cluster MFT"), fsstatValue(fs.out, "First Cluster of MFT"));
  EXPECT_EQ(bootValue(screen, "No. cluster MFTMirr"), fsstatValue(fs.out, "First Cluster of MFT Mirror"));
  EXPECT_EQ(bootValue(screen, "Size Of FILE Record") + " bytes", fsstatValue(fs.out, "Size of MFT Entries"));
  EXPECT_EQ(bootValue(screen, "Size Of Index Block") + " bytes", fsstatValue(fs.out, "Size of Index Records"));
  // fsstat's range ends at the last sector before the backup boot sector; the field counts them.
  const std::string range = fsstatValue(fs.out, "Total Sector Range");
  // For a range "0 - 8190" the part after the dash gives 8190, and one more makes the count of
  // 8191 sectors.
  EXPECT_EQ(std::stoull(bootValue(screen, "Number of sectors")), std::stoull(range.substr(range.find('-') + 1)) + 1);
}

// The labelled start values of L_SC as the viewer computes them for the first logical disk.
std::map<std::string, std::uint64_t> startValuesOf(const std::string& image) {
  disk::DiskMap map;
  map[0] = image;
  disk::PathDiskProvider provider(map);
  const disk::PartitionTables tables = disk::discoverPartitions(provider);
  std::map<std::string, std::uint64_t> out;
  const auto volume = volumeOfLetter(tables, 'C');
  // Without a volume the map is empty, and a caller's at() then throws and fails the test.
  if (!volume) return out;
  for (const StartValue& v : startValues(*volume, false)) out[v.label] = v.value;
  return out;
}

// Reads the first number of a range line such as "* FAT 0: 32 - 655", giving 32. Only stars and
// spaces may stand before the label, and the first fitting line wins.
std::uint64_t rangeStart(const std::string& report, const std::string& label) {
  for (const std::string& line : lines(report)) {
    const std::size_t at = line.find(label + ": ");
    if (at != std::string::npos && line.find_first_not_of("* ") == at) return std::stoull(line.substr(at + label.size() + 2));
  }
  // The largest 64-bit value serves as "not found", since 0 could be a real start.
  return ~std::uint64_t{0};
}

TEST(FatVolumes, BootViewAndPositionsAgreeWithFsstatForTwoFatsAndOne) {
  for (const char* tool : {"mkfs.fat", "fsstat"})
    if (!have(tool)) GTEST_SKIP() << tool << " not installed";
  testing::TempDir temp;
  for (int fats : {2, 1}) {
    SCOPED_TRACE(fats);
    const std::string image = temp.file("fat" + std::to_string(fats) + ".img");
    // The volume ID and label are fixed so that runs are repeatable; -C creates the file, with its
    // size given in blocks of 1024 bytes.
    ASSERT_EQ(shell("mkfs.fat -F 32 -f " + std::to_string(fats) + " -i 5641524E -n VIEWER -C " + shellWord(image) + " 40000").status, 0);
    const Captured fs = shell("fsstat -f fat32 " + shellWord(image));
    ASSERT_EQ(fs.status, 0);
    const std::string screen = view(image, {"0", "0", "--as", "fatboot"});
    EXPECT_EQ(bootValue(screen, "Identifier"), strip(fsstatValue(fs.out, "OEM Name")));
    const std::string serial = bootValue(screen, "Volume Serial Number of FAT32");  // the name runs into the field
    // Only the last eight characters are the serial number. fsstat's ID is put in capitals to
    // match, which also turns "0x" into "0X", so the x is set back.
    EXPECT_EQ("0x" + serial.substr(serial.size() - 8),
              [&] { std::string id = fsstatValue(fs.out, "Volume ID"); for (char& c : id) c = static_cast<char>(std::toupper(c)); id[1] = 'x'; return id; }());
    EXPECT_EQ(bootValue(screen, "ID FAT32"), strip(fsstatValue(fs.out, "File System Type Label")));
    EXPECT_EQ(bootValue(screen, "The number of FAT"), std::to_string(fats));
    // The first FAT follows the reserved sectors directly, so their count is also its start
    // sector.
    EXPECT_EQ(std::stoull(bootValue(screen, "Reserve sectors")), rangeStart(fs.out, "FAT 0"));
    EXPECT_EQ(bootValue(screen, "Cluster ROOT FAT32"), fsstatValue(fs.out, "Root Directory"));
    const std::string total = fsstatValue(fs.out, "Total Range");
    EXPECT_EQ(std::stoull(bootValue(screen, "Sectors on the disk")), std::stoull(total.substr(total.find('-') + 1)) + 1);

    const auto values = startValuesOf(image);
    EXPECT_EQ(values.at("FAT"), rangeStart(fs.out, "FAT 0"));
    if (fats == 2) {
      EXPECT_EQ(values.at("FAT_Copy"), rangeStart(fs.out, "FAT 1"));
    } else {
      // With a single FAT the label must be absent, not present with some value.
      EXPECT_EQ(values.count("FAT_Copy"), 0u);
    }
    EXPECT_EQ(values.at("DATA"), rangeStart(fs.out, "Data Area"));
    EXPECT_EQ(values.at("ROOT"), rangeStart(fs.out, "Root Directory"));
    // The logical panel counts the first data sector as cluster 2.
    const std::string data = view(image, {"C", "--sector", std::to_string(values.at("DATA"))});
    EXPECT_NE(data.find("Cluster              2"), std::string::npos) << data;
  }
}

TEST(Disks, PartitionViewAgreesWithMmls) {
  for (const char* tool : {"sfdisk", "mmls"})
    if (!have(tool)) GTEST_SKIP() << tool << " not installed";
  testing::TempDir temp;
  const std::string image = temp.file("mbr.img");
  // Each partition starts where the one before ends: 2048 + 20000 = 22048 and 22048 + 30000 =
  // 52048. The third has no size and takes the rest; the star marks the first as active.
  ASSERT_EQ(shell("truncate -s 64M " + shellWord(image) + " && printf 'label: dos\\n2048,20000,7,*\\n22048,30000,c\\n52048,,83\\n' | sfdisk -q " + shellWord(image)).status, 0);
  const Captured mm = shell("mmls " + shellWord(image));
  ASSERT_EQ(mm.status, 0);
  const std::string screen = view(image, {"0", "0", "--as", "mbr"});
  std::vector<std::string> rows;
  for (const std::string& line : lines(screen))
    if (line.size() > 80 && line.find_first_not_of(' ') == 5 && line[5] >= '1' && line[5] <= '4') rows.push_back(line);
  ASSERT_EQ(rows.size(), 4u);
  // Captures slot, start, end, length and type byte. Lines for tables and unallocated space have
  // no "000:" slot and do not match.
  const std::regex entry("^\\d+:\\s+000:(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+.*\\(0x([0-9a-f]{2})\\)");
  int seen = 0;
  for (const std::string& line : lines(mm.out)) {
    std::smatch m;
    if (!std::regex_search(line, m, entry)) continue;
    // mmls counts slots from 0, which is the index into rows, while the screen numbers them from
    // 1.
    const std::size_t slot = std::stoul(m[1]);
    ASSERT_LT(slot, rows.size());
    const std::string& row = rows[slot];
    EXPECT_EQ(digits(row.substr(60, 13)), std::to_string(std::stoull(m[2]))) << row;
    // The row shows a length, so it is compared with the fourth capture and not with the end
    // sector. Passing through stoull removes the leading zeros of mmls.
    EXPECT_EQ(digits(row.substr(74, 13)), std::to_string(std::stoull(m[4]))) << row;
    const auto type = static_cast<std::uint8_t>(std::stoul(m[5], nullptr, 16));
    EXPECT_EQ(strip(row.substr(11, 8)), type == 0x07 ? "NTFS" : type == 0x0C ? "FAT32x" : "83h") << row;
    ++seen;
  }
  // Without the count the loop would pass even if no line of mmls matched.
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(strip(rows[0].substr(22, 3)), "YES");
}

TEST(Disks, GptCopyViewAgreesWithSgdisk) {
  if (!have("sgdisk")) GTEST_SKIP() << "sgdisk not installed";
  testing::TempDir temp;
  const std::string image = temp.file("gpt.img");
  std::string command = "truncate -s 16M " + shellWord(image) + " && sgdisk -o " + shellWord(image) +
                        " -n 1:2048:+256K -t 1:EF00 -c 1:efi -n 2:0:+128K -t 2:0C01 -c 2:reserved" +
                        " -n 3:0:+512K -t 3:0700 -c 3:data -n 4:0:+256K -t 4:2700 -c 4:recovery";
  // Partitions 5 to 11 get no type code, so sgdisk gives them its default 8300, for which the
  // table below expects an empty purpose.
  for (int i = 5; i <= 11; ++i) command += " -n " + std::to_string(i) + ":0:+128K -c " + std::to_string(i) + ":part" + std::to_string(i);
  ASSERT_EQ(shell(command).status, 0);
  const Captured sg = shell("sgdisk -p " + shellWord(image));
  ASSERT_EQ(sg.status, 0);
  const std::string screen = view(image, {"0", "--gpt-copy"});
  std::map<int, std::string> ours;
  for (const std::string& line : lines(screen)) {
    // Entry lines of the data block: the number in the three columns from column 20.
    if (line.size() < 60 || line.find_first_not_of(' ') < 20) continue;
    const std::string number = strip(line.substr(20, 3));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
    // The line is kept from column 20 on, so the column numbers in the checks below count from the
    // start of the entry.
    ours[std::stoi(number)] = line.substr(20);
  }
  // The size is two words, such as "256.0 KiB", and is matched but not captured; the captures are
  // number, first sector, last sector, type code and name.
  const std::regex entry("^\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+\\S+ \\S+\\s+([0-9A-F]{4})\\s+(.*)$");
  const std::map<std::string, std::string> purposes = {{"EF00", "Extensible Firmware Interface"},
                                                       {"0C01", "Microsoft reserved partition"},
                                                       {"0700", "Basic data partition"},
                                                       {"2700", "Recovery partition"},
                                                       {"8300", ""}};
  int seen = 0;
  for (const std::string& line : lines(sg.out)) {
    std::smatch m;
    if (!std::regex_match(line, m, entry)) continue;
    const int number = std::stoi(m[1]);
    ASSERT_TRUE(ours.count(number)) << number;
    const std::string& our = ours[number];
    EXPECT_EQ(digits(our.substr(35, 13)), std::string(m[2])) << our;
    // Unlike the MBR rows, a GPT entry is compared by its last sector, not by its length.
    EXPECT_EQ(digits(our.substr(49, 13)), std::string(m[3])) << our;
    EXPECT_EQ(strip(our.substr(4, 30)), purposes.at(m[4])) << our;
    EXPECT_EQ(strip(our.substr(63)), std::string(m[5])) << our;
    ++seen;
  }
  EXPECT_EQ(seen, 11);
  // The two counts work together: every partition of sgdisk was found on the screen, and the
  // screen has no entry beyond them.
  EXPECT_EQ(ours.size(), 11u);
}

}  // namespace
}  // namespace vartena::viewer
