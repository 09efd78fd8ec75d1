// Compressed files as ntfs-3g writes them (a folder marked compressed, mounted with -o
// compression; clusters of 512 and 4,096 bytes): text over 1 MB, seeded random bytes (stored
// units), a sparse file, two files written in turns and a deleted one come out byte-identical to
// the files as they were written, and to what The Sleuth Kit's icat reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli_support.h"
#include "fixtures/temp_dir.h"

namespace vartena::browser {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using it::capture;
using it::Captured;
using it::cli;
using it::quoted;

// Seeded pseudo-random bytes below `range` (a small range compresses somewhat).
Bytes seeded(std::size_t n, std::uint32_t seed, unsigned range) {
  Bytes b(n);
  std::uint32_t x = seed;
  for (std::uint8_t& byte : b) {
    // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same bytes on every platform.
    x = x * 1664525u + 1013904223u;
    // Takes the top eight bits, since the low bits of such a generator repeat after short periods.
    // The range must not be zero; 256 keeps all byte values.
    byte = static_cast<std::uint8_t>((x >> 24) % range);
  }
  return b;
}

Bytes textOf(std::size_t n) {
  const std::string line = "Отчёт за квартал: line of text that compresses well, 12345\n";
  std::string s;
  for (int k = 0; s.size() < n; ++k) s += std::to_string(k % 97) + " " + line;
  // The cut may split a two-byte Cyrillic letter, which does no harm because files are compared as
  // bytes.
  s.resize(n);
  return Bytes(s.begin(), s.end());
}

void writeBytes(const std::string& path, const Bytes& b) {
  // The temporary stream closes at the end of the statement, so the data is flushed before the
  // image script reads the file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes readBytes(const std::string& path) {
  // A file that cannot be opened reads as empty, so a missing output shows up as a size mismatch.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class CompressedNtfs3g : public ::testing::TestWithParam<int> {};

TEST_P(CompressedNtfs3g, FilesComeOutAsTheyWereWritten) {
  // Here testing means vartena::testing; GoogleTest's own namespace needs the leading colons.
  testing::TempDir dir;
  const std::string source = dir.file("source");
  fs::create_directories(source);
  std::map<std::string, Bytes> files = {
      {"big.txt", textOf(1'500'000)},      {"small.txt", textOf(3000)},
      {"rand.bin", seeded(300'000, 7, 256)}, {"a.bin", seeded(1'000'000, 11, 16)},
      {"b.bin", Bytes(1'000'000, 'b')},      {"gone.txt", textOf(70'000)},
  };
  const Bytes part = seeded(100'000, 13, 4);
  for (const auto& [name, bytes] : files) writeBytes(source + "/" + name, bytes);
  // Only the 100,000-byte tail goes into the source folder. The expected sparse.dat, 2,900,000
  // zeros and then that tail, joins the map after the write loop and so is never written there
  // whole.
  writeBytes(source + "/sparse.part", part);
  Bytes sparse(3'000'000, 0);
  std::copy(part.begin(), part.end(), sparse.begin() + 2'900'000);
  files["sparse.dat"] = sparse;

  const std::string image = dir.file("packed.img");
  const Captured made = capture("bash " + quoted(VARTENA_EXTRACT_IT_DIR "/make_ntfs_compressed_image.sh") + " " +
                                quoted(image) + " " + std::to_string(GetParam()) + " " + quoted(source) + " 2>&1");
  // Status 77 skips the test and must be looked at before the assertion, which would report it as
  // a failure.
  if (made.status == 77) GTEST_SKIP() << made.out;
  ASSERT_EQ(made.status, 0) << made.out;

  const bool haveTsk = capture("command -v istat && command -v icat && command -v fls").status == 0;
  std::map<std::string, std::string> records;  // name -> MFT record, from fls
  if (haveTsk) {
    const std::string listing = capture("fls -r -p " + quoted(image)).out;
    for (const auto& [name, bytes] : files) {
      // The tab before the path and the newline after it make the match exact. In a line such as
      // "r/r 64-128-1:", the text from the last space to the first hyphen gives record 64.
      const std::size_t at = listing.find(":\tpacked/" + name + "\n");
      ASSERT_NE(at, std::string::npos) << name << "\n" << listing;
      const std::size_t start = listing.rfind(' ', at) + 1;
      records[name] = listing.substr(start, listing.find('-', start) - start);
      // Without this check, a volume that stored the files plain would pass and prove nothing
      // about decompression.
      EXPECT_NE(capture("istat " + quoted(image) + " " + records[name]).out.find("Compressed"), std::string::npos) << name;
    }
  } else {
    std::printf("The Sleuth Kit not installed: compared with the files as written only\n");
  }

  std::string out, err;
  // Asserted, so a failed step ends the test before the comparisons. The extract call below
  // replaces out, so the counts checked there are its own.
  ASSERT_EQ(cli({"--disk", image, "--folder", dir.path(), "tree", "C", "--all", "--deleted", "--keep-system"}, out, err), 0)
      << err;
  const std::string target = dir.file("out");
  fs::create_directories(target);
  ASSERT_EQ(cli({"--disk", image, "--folder", dir.path(), "extract", "--out", target, "--all"}, out, err), 0)
      << out << err;
  EXPECT_NE(out.find("incomplete:    0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("damaged:       0\n"), std::string::npos) << out;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const Bytes written = readBytes(target + "/Razd0/packed/" + name);
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the contents.
    EXPECT_TRUE(written == bytes) << written.size() << " bytes, not " << bytes.size();
    if (haveTsk && name != "gone.txt") {
      // The first 64 characters of sha256sum output are the digest; the name after it is cut off.
      EXPECT_EQ(capture("icat " + quoted(image) + " " + records[name] + " | sha256sum").out.substr(0, 64),
                capture("sha256sum < " + quoted(target + "/Razd0/packed/" + name)).out.substr(0, 64));
    }
  }
}

// An NTFS compression unit is normally 16 clusters, so these sizes give units of 8,192 and 65,536
// bytes.
INSTANTIATE_TEST_SUITE_P(ClusterBytes, CompressedNtfs3g, ::testing::Values(512, 4096));

}  // namespace
}  // namespace vartena::browser
