// Builds the benchmark's NTFS volume: `bench_make_tree_volume IMAGE RECORDS` writes a volume whose
// MFT holds RECORDS user records (folders of 1000 files, every fifth file deleted) and prints the
// MFT extents as "LBA SECTORS" lines for the dd comparison.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sample/image_bytes.h"
#include "sample/ntfs_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_make_tree_volume IMAGE RECORDS\n");
    return 2;
  }
  const std::uint32_t records = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  constexpr std::uint32_t kPerFolder = 1000;
  vartena::sample::NtfsParams params;
  params.sectorsPerCluster = 8;
  params.mftRecords = records + 64;
  params.mftFragments = 3;
  // The MFT, the folder indexes and room to spare.
  params.totalSectors = (static_cast<std::uint64_t>(records) * 2 + 262144) * 3 / 2;
  vartena::sample::NtfsBuilder builder(params);
  const std::vector<std::uint8_t> content(200, 0x5A);
  std::uint32_t made = 0;
  std::uint32_t folderNumber = 0;
  while (made < records) {
    auto folder = builder.addFolder(vartena::sample::NtfsBuilder::kRootRecord, "Folder" + std::to_string(folderNumber++));
    if (!folder) {
      std::fprintf(stderr, "folder: %s\n", folder.error().message.c_str());
      return 1;
    }
    ++made;
    for (std::uint32_t i = 0; i < kPerFolder && made < records; ++i, ++made) {
      vartena::sample::FileOptions options;
      options.deleted = made % 5 == 0;
      auto file = builder.addFile(folder.value(), "file" + std::to_string(made) + ".doc",
                                  {content.data(), 100 + made % 100}, options);
      if (!file) {
        std::fprintf(stderr, "file: %s\n", file.error().message.c_str());
        return 1;
      }
    }
  }
  auto image = builder.build();
  if (!image) {
    std::fprintf(stderr, "build: %s\n", image.error().message.c_str());
    return 1;
  }
  const vartena::disk::Outcome written = vartena::sample::writeImageFile(argv[1], image.value());
  if (!written) {
    std::fprintf(stderr, "write: %s\n", written.error().message.c_str());
    return 1;
  }
  for (const auto& [lcn, clusters] : builder.mftRuns()) {
    std::printf("%llu %llu\n", static_cast<unsigned long long>(lcn * params.sectorsPerCluster),
                static_cast<unsigned long long>(clusters * params.sectorsPerCluster));
  }
  return 0;
}
