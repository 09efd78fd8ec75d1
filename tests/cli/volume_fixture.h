// The NTFS volumes the extraction tests build record by record: the image file, its tree made by
// the command line, the loaded table, and the files written below a folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "fixtures/temp_dir.h"
#include "recovery/extraction.h"
#include "sample/image_bytes.h"
#include "sample/ntfs_builder.h"
#include "tree/result_file.h"
#include "tree/tree_table.h"

namespace vartena::cli_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Scratch = vartena::testing::TempDir;

// Seeded content: every byte a function of its offset and the seed.
inline Bytes pattern(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t k = 0; k < n; ++k) b[k] = static_cast<std::uint8_t>(k * 31 + seed + (k >> 9));
  return b;
}

inline Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A volume image file, its tree made by the command line, and the loaded table.
struct Volume {
  Scratch dir;
  std::string image;
  Bytes bytes;
  tree::TreeTable table;

  void build(sample::NtfsBuilder& builder) {
    auto built = builder.build();
    ASSERT_TRUE(built.ok()) << built.error().message;
    bytes = std::move(built).value();
    image = dir.file("volume.img");
    ASSERT_TRUE(sample::writeImageFile(image, bytes).ok());
    std::ostringstream out, err;
    ASSERT_EQ(cli::runCli({"vartena-cli", "--disk", image, "--folder", dir.path(), "tree", "C", "--all", "--deleted",
                           "--keep-system"},
                          out, err),
              0)
        << err.str();
    auto file = tree::readResultFile(dir.file("VartenaDataRecoverySAVE.bin"));
    ASSERT_TRUE(file.ok());
    table = tree::TreeTable(std::move(file).value());
  }

  void markAll() {
    for (std::size_t i = 1; i < table.size(); ++i) table.setMarked(i, !table.isFolder(i) && table.sizeBytes(i) > 0);
  }

  recovery::ExtractionSummary extract(disk::DiskProvider& disks, const std::string& out, disk::ReadRecoveryHooks hooks = {}) {
    if (!hooks.sleep) hooks.sleep = [](int) {};
    recovery::ExtractionProgress progress;
    recovery::ExtractionVolume volume;
    recovery::ExtractionSummary s = recovery::extractMarked(table, disks, volume, out, hooks, progress);
    EXPECT_TRUE(progress.finished.load());
    return s;
  }
};

// Every regular file below root, relative path -> bytes.
inline std::map<std::string, Bytes> filesBelow(const std::string& root) {
  std::map<std::string, Bytes> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = readFile(e.path().string());
  return files;
}

}  // namespace vartena::cli_test
