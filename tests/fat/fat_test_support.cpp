/*
 * Runs a FAT-32 scan into a folder and turns the files it leaves there into vectors that tests can
 * compare. The scan has to finish before the result file and the listing are read back. The record
 * helpers then work on the returned records alone, without going back to the disk.
 */
#include "fat_test_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <stdlib.h>

#include "tree/listing.h"
#include "texts/cp1251.h"

namespace vartena::testing {

// System files are refused even with the extension filter off, so that rule is switched off as
// well. The deleted and existing choices keep their defaults, so deleted entries still do not
// pass.
filters::FilterSettings acceptAll() {
  filters::FilterSettings f;
  f.extensionFlags.fill(false);
  f.noExtensionFilter = true;
  f.excludeSystemFiles = false;
  f.noNameFilter = true;
  return f;
}

ScanOutcome runScan(disk::DiskProvider& disks, const fat::Fat32VolumeParams& volume, const std::string& folder,
                    const filters::FilterSettings& filter) {
  ScanOutcome out;
  tree::ScanCounters counters;
  tree::ScanOutput output;
  output.folder = folder;
  out.report = fat::scanFat32(disks, volume, filter, counters, output);
  auto file = tree::readResultFile(tree::programFilePath(folder, tree::kResultFileName));
  // If the file cannot be read, records stays empty and header keeps its initial value.
  if (file.ok()) {
    out.header = file->header;
    for (const auto& r : file->records) out.records.emplace_back(r);
  }
  std::ifstream listing(tree::programFilePath(folder, tree::kListingFileName), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(listing)), std::istreambuf_iterator<char>());
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      // The marker makes a missing line end show up in a comparison: "a\r\nb" gives "a" and "b<no
      // CR LF>".
      out.listing.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    out.listing.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

const tree::FatTreeRecord* findRecord(const std::vector<tree::FatTreeRecord>& records, std::string_view name) {
  for (const auto& r : records)
    if (r.name() == name) return &r;
  return nullptr;
}

std::vector<std::string> recordNames(const std::vector<tree::FatTreeRecord>& records) {
  std::vector<std::string> names;
  for (const auto& r : records) names.emplace_back(r.name());
  return names;
}

std::vector<std::pair<std::string, std::uint32_t>> filePaths(const std::vector<tree::FatTreeRecord>& records,
                                                              std::uint32_t rootCluster) {
  std::map<std::uint32_t, const tree::FatTreeRecord*> folders;
  // emplace keeps the first folder when two records claim the same cluster.
  for (const auto& r : records)
    if (r.isFolder()) folders.emplace(r.firstCluster(), &r);
  std::vector<std::pair<std::string, std::uint32_t>> paths;
  for (const auto& r : records) {
    if (r.isFolder()) continue;
    std::string path = texts::cp1251ToUtf8(r.name());
    std::uint32_t parent = r.parentCluster();
    // The guard ends the walk when damaged folders are each other's parents.
    for (int guard = 0; parent != rootCluster && guard < 1000000; ++guard) {
      const auto it = folders.find(parent);
      if (it == folders.end()) {
        // An unknown parent is shown as "?", for example "?/DIR/a.txt" when DIR is known but its
        // own parent is not.
        path = "?/" + path;
        break;
      }
      path = texts::cp1251ToUtf8(it->second->name()) + "/" + path;
      parent = it->second->parentCluster();
    }
    paths.emplace_back(path, r.size());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace vartena::testing
