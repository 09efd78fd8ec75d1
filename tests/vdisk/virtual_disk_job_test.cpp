// The virtual disk's job: what it refuses before any read, and the tree it gives through the
// tree-scan job, over a built volume whose own boot sector is gone.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "fixtures/memory_disk.h"
#include "fixtures/quick_format.h"
#include "fixtures/temp_dir.h"
#include "operations/virtual_disk_job.h"
#include "sample/ntfs_builder.h"
#include "tree/result_file.h"
#include "tree/tree_table.h"
#include "vdisk/fragment_table.h"
#include "vdisk/mft_computation.h"

namespace vartena::vdisk {
namespace {

constexpr disk::Lba kStart = 4096;

TEST(VirtualDiskJob, RefusesParametersThatAreNotReadyAndScansTheFragmentTable) {
  sample::NtfsParams p;
  p.totalSectors = 16384;
  p.mftRecords = 64;
  p.mftFragments = 3;
  sample::NtfsBuilder b(p);
  std::set<std::string> names;
  const std::uint32_t folder = b.addFolder(sample::NtfsBuilder::kRootRecord, "Work").value();
  for (int k = 0; k < 5; ++k) {
    names.insert("w" + std::to_string(k) + ".doc");
    ASSERT_TRUE(b.addFile(folder, "w" + std::to_string(k) + ".doc", testing::seededContent(k, 1000 + 10 * k)).ok());
  }
  const std::vector<std::uint8_t> volume = b.build().value();
  std::vector<std::uint8_t> image((kStart + p.totalSectors) * 512, 0);
  std::memcpy(image.data() + kStart * 512, volume.data(), volume.size());
  std::memset(image.data() + kStart * 512, 0, 512);  // the boot sector is gone
  testing::MemoryDiskProvider disks;
  disks.add(0, image);
  testing::TempDir dir;
  operations::NoQuestions questions;
  tree::ScanCounters counters;

  operations::VirtualDiskRequest request;
  request.output.folder = dir.path();
  request.filter.noExtensionFilter = true;
  // Nothing computed yet: refused, nothing read.
  operations::VirtualDiskOutcome outcome = operations::runVirtualDisk(disks, request, counters, questions);
  EXPECT_FALSE(outcome.ready);
  EXPECT_TRUE(counters.isFinished());
  EXPECT_EQ(operations::virtualDiskMessage(outcome, counters, texts::UiLanguage::English).title,
            "The reconstruction is impossible");

  // From the $MFT record: the table of its three runs, then the tree.
  VirtualDiskParams& params = request.params;
  params.disk = 0;
  params.geometry.totalSectors = image.size() / 512;
  params.serial = "VIRTUALDISKSERIAL001";
  auto device = disks.open(0, disk::OpenMode::Read);
  ASSERT_TRUE(device.ok());
  storeMft(computeFromMft(*device.value(), kStart + p.mftLcn * p.sectorsPerCluster, params.geometry.totalSectors), params);
  ASSERT_TRUE(params.consistent);
  ASSERT_EQ(buildFragmentTable(*device.value(), params), FragmentTableStatus::Built);
  EXPECT_EQ(params.fragments.size(), 3u);
  outcome = operations::runVirtualDisk(disks, request, counters, questions);
  ASSERT_TRUE(outcome.done()) << operations::virtualDiskMessage(outcome, counters, texts::UiLanguage::English).text;
  auto read = tree::readResultFile(outcome.tree.resultPath);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().header.volumeStart, kStart);
  EXPECT_EQ(read.value().header.serial, "VIRTUALDISKSERIAL001");
  tree::TreeTable table(read.value());
  std::set<std::string> found;
  for (std::size_t i = 1; i < table.size(); ++i)
    if (!table.isFolder(i) && !table.isSystemFile(i)) found.insert(table.fullName(i));
  EXPECT_EQ(found, names);

  // The table's records left out are said in the end message.
  outcome.recordsLeftOut = 7;
  EXPECT_NE(operations::virtualDiskMessage(outcome, counters, texts::UiLanguage::English).text.find("not looked at: 7"),
            std::string::npos);
}

}  // namespace
}  // namespace vartena::vdisk
