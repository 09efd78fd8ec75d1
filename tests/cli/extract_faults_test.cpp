// Damaged and hostile volumes through the extraction, each built here: a record claiming far more
// than its runs and its volume hold, a folder chain 10,000 deep (paths far beyond PATH_MAX, memory
// linear in the depth), 12,000 files of one name in one folder, an encrypted file, and a stop in
// the middle of a sparse multi-GiB file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <streambuf>
#include <thread>

#include "fixtures/faulty_disk.h"
#include "operations/extraction_job.h"
#include "operations/result_opening.h"
#include "operations/tree_scan_job.h"
#include "state/termination.h"
#include "tree/entry_path.h"
#include "volume_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of heap bytes in use (its allocator bypasses mallinfo).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace vartena::cli_test {
namespace {

constexpr std::uint32_t kRoot = sample::NtfsBuilder::kRootRecord;

// The most heap in use while work runs, above what was in use before (sampled every millisecond).
class HeapPeak {
 public:
  static std::size_t inUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
  }
  template <typename Work>
  static std::size_t during(Work&& work) {
    const std::size_t before = inUse();
    std::atomic<bool> done{false};
    std::atomic<std::size_t> peak{before};
    std::thread sampler([&] {
      while (!done.load()) {
        const std::size_t now = inUse();
        if (now > peak.load()) peak.store(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    work();
    const std::size_t highest = std::max(peak.load(), inUse());
    done.store(true);
    sampler.join();
    return highest - before;
  }
};

// An ostream that keeps only its line count and its last line.
class LastLine final : public std::streambuf {
 public:
  std::size_t lines = 0;
  std::string last;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::string_view text(s, static_cast<std::size_t>(n)); !text.empty();) {
      const std::size_t end = text.find('\n');
      m_current.append(text.substr(0, end));
      if (end == std::string_view::npos) break;
      ++lines;
      last.swap(m_current);
      m_current.clear();
      text.remove_prefix(end + 1);
    }
    return n;
  }
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      const char ch = static_cast<char>(c);
      xsputn(&ch, 1);
    }
    return c;
  }

 private:
  std::string m_current;
};

// The file at the end of a chain of folders, read through descriptors (the path is too long
// for one call).
Bytes readBelow(const std::string& root, const std::vector<std::string>& folders, const std::string& name) {
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (const std::string& f : folders) {
    const int next = fd < 0 ? -1 : ::openat(fd, f.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) ::close(fd);
    fd = next;
  }
  Bytes bytes;
  const int file = fd < 0 ? -1 : ::openat(fd, name.c_str(), O_RDONLY);
  if (fd >= 0) ::close(fd);
  if (file < 0) return bytes;
  std::uint8_t buffer[4096];
  for (ssize_t n; (n = ::read(file, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  ::close(file);
  return bytes;
}

TEST(ExtractFaults, ASizeBeyondTheRunsAndTheVolumeIsWrittenToWhatTheyHoldAndNamedDamaged) {
  // 64 MiB, 16,384 clusters of 4 KiB; the record claims 2^42 bytes and a little (the tree keeps 40
  // bits of a size: 1,000 here) on one sparse run of 2^30 clusters.
  sample::NtfsParams params;
  params.totalSectors = 131072;
  sample::NtfsBuilder b(params);
  sample::FileOptions huge;
  huge.form = sample::DataForm::NonResident;
  huge.sparseTailClusters = std::uint64_t{1} << 30;
  huge.recordedSize = (std::uint64_t{1} << 42) + 1000;
  ASSERT_TRUE(b.addFile(kRoot, "huge.vhd", {}, huge).ok());
  // A file whose record claims 100 bytes more than its one cluster.
  sample::FileOptions over;
  over.form = sample::DataForm::NonResident;
  over.recordedSize = 4196;
  const Bytes cluster = pattern(4096, 7);
  ASSERT_TRUE(b.addFile(kRoot, "over.bin", cluster, over).ok());
  ASSERT_TRUE(b.addFile(kRoot, "fine.txt", pattern(5000, 8)).ok());
  Volume v;
  v.build(b);
  if (::testing::Test::HasFatalFailure()) return;

  const std::string out = v.dir.file("out");
  std::ostringstream o, e;
  EXPECT_EQ(cli::runCli({"vartena-cli", "--disk", v.image, "--folder", v.dir.path(), "extract", "--out", out, "--all"}, o, e),
            cli::kExitIncomplete)
      << o.str() << e.str();
  EXPECT_NE(o.str().find("damaged:       2\n  Razd0/huge.vhd: its record claims a size in bytes of 4398046512104\n"
                         "  Razd0/over.bin: its record claims a size in bytes of 4196\n"),
            std::string::npos)
      << o.str();
  EXPECT_NE(o.str().find("incomplete:    0\n"), std::string::npos) << o.str();
  struct stat st {};
  ASSERT_EQ(::stat((out + "/Razd0/huge.vhd").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 16384 * 4096) << "the volume's clusters, not 4 TiB";
  EXPECT_LT(st.st_blocks * 512, 1 << 20) << "a hole";
  EXPECT_EQ(readFile(out + "/Razd0/over.bin"), cluster);
  EXPECT_EQ(readFile(out + "/Razd0/fine.txt"), pattern(5000, 8));
}

TEST(ExtractFaults, HelpTellsExtractsExitStatuses) {
  std::ostringstream o, e;
  ASSERT_EQ(cli::runCli({"vartena-cli", "--help"}, o, e), cli::kExitOk);
  for (const char* line : {"exit status: 0 done; 1 refused", "3 extract: every file written, but some incomplete, damaged",
                           "130 extract: stopped by Ctrl-C"})
    EXPECT_NE(o.str().find(line), std::string::npos) << line << "\n" << o.str();
}

TEST(ExtractFaults, AnEncryptedFileIsWrittenAsItLiesAndNeverCountedComplete) {
  sample::NtfsParams params;
  sample::NtfsBuilder b(params);
  sample::FileOptions efs;
  efs.form = sample::DataForm::NonResident;
  efs.attributes = 0x4020;  // archive, encrypted
  efs.dataFlags = 0x4000;
  const Bytes cipher = pattern(9000, 3);
  ASSERT_TRUE(b.addFile(kRoot, "secret.doc", cipher, efs).ok());
  Volume v;
  v.build(b);
  if (::testing::Test::HasFatalFailure()) return;
  const std::string out = v.dir.file("out");
  std::ostringstream o, e;
  EXPECT_EQ(cli::runCli({"vartena-cli", "--disk", v.image, "--folder", v.dir.path(), "extract", "--out", out, "--all"}, o, e),
            cli::kExitIncomplete);
  EXPECT_NE(o.str().find("encrypted:     1\n  Razd0/secret.doc: encrypted (EFS)\n"), std::string::npos) << o.str();
  EXPECT_EQ(readFile(out + "/Razd0/secret.doc"), cipher);
}

// A chain of kDepth folders "d", with files at some depths; the deepest path is 20,000 bytes long.
class DeepChain : public ::testing::Test {
 protected:
  static constexpr int kDepth = 10000;
  static constexpr int kFileEvery = 2500;

  void SetUp() override {
    sample::NtfsParams params;
    params.totalSectors = 65536;
    params.mftRecords = kDepth + 200;
    sample::NtfsBuilder b(params);
    std::uint32_t parent = kRoot;
    for (int level = 1; level <= kDepth; ++level) {
      auto folder = b.addFolder(parent, "d");
      ASSERT_TRUE(folder.ok()) << folder.error().message;
      parent = folder.value();
      if (level % kFileEvery == 0) {
        ASSERT_TRUE(b.addFile(parent, "at" + std::to_string(level) + ".txt", content(level)).ok());
      }
    }
    v.build(b);
  }

  static Bytes content(int level) { return pattern(600 + static_cast<std::size_t>(level) / 100, static_cast<std::uint8_t>(level)); }

  Volume v;
};

TEST_F(DeepChain, ListsWithMemoryLinearInTheDepth) {
  if (HasFatalFailure()) return;
  LastLine last;
  std::ostream out(&last);
  std::ostringstream err;
  const std::size_t peak = HeapPeak::during([&] {
    EXPECT_EQ(cli::runCli({"vartena-cli", "--disk", v.image, "--folder", v.dir.path(), "list", "--paths"}, out, err), 0)
        << err.str();
  });
  EXPECT_LT(peak, std::size_t{64} << 20) << "bytes of heap while listing";
  // Every folder and every file (and the volume's own files), the deepest file last.
  EXPECT_GE(last.lines, std::size_t{kDepth + kDepth / kFileEvery});
  std::string deepest;
  for (int k = 0; k < kDepth; ++k) deepest += "d/";
  EXPECT_EQ(last.last, "existing\tfile\t" + std::to_string(content(kDepth).size()) + "\t" + deepest + "at10000.txt");
}

TEST_F(DeepChain, ExtractsThroughDescriptorsWithMemoryLinearInTheDepth) {
  if (HasFatalFailure()) return;
  testing::FaultyDiskProvider disks(0, v.bytes);
  // Tens of thousands of folders are made and removed: in memory where the system has it.
  const testing::TempDir out("/dev/shm");
  v.markAll();
  recovery::ExtractionSummary s;
  const std::size_t peak = HeapPeak::during([&] { s = v.extract(disks, out.path()); });
  EXPECT_LT(peak, std::size_t{64} << 20) << "bytes of heap while extracting";
  ASSERT_TRUE(s.failed.empty()) << s.failed.front().path.substr(0, 200) << ": " << s.failed.front().detail;
  EXPECT_TRUE(s.incomplete.empty());
  EXPECT_EQ(s.filesWritten, std::uint64_t{kDepth / kFileEvery});
  std::vector<std::string> folders = {"Razd0"};
  for (int level = 1; level <= kDepth; ++level) {
    folders.push_back("d");
    if (level % kFileEvery == 0) {
      EXPECT_EQ(readBelow(out.path(), folders, "at" + std::to_string(level) + ".txt"), content(level)) << level;
    }
  }
}

TEST(ExtractFaults, TwelveThousandFilesOfOneNameEachCostOneTryAndNoneIsLost) {
  constexpr int kFiles = 12000;
  sample::NtfsParams params;
  params.totalSectors = 65536;
  params.mftRecords = kFiles + 100;
  sample::NtfsBuilder b(params);
  auto docs = b.addFolder(kRoot, "Docs");
  ASSERT_TRUE(docs.ok());
  for (int k = 0; k < kFiles; ++k) {
    const std::string text = std::to_string(k);
    ASSERT_TRUE(b.addFile(docs.value(), "same.txt", Bytes(text.begin(), text.end())).ok());
  }
  Volume v;
  v.build(b);
  if (::testing::Test::HasFatalFailure()) return;
  testing::FaultyDiskProvider disks(0, v.bytes);
  const std::string out = v.dir.file("out");
  ASSERT_TRUE(fs::create_directories(out));
  v.markAll();
  const auto started = std::chrono::steady_clock::now();
  const recovery::ExtractionSummary s = v.extract(disks, out);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  // Trying every number from 1 for each file took minutes for this many (and lost the ones past 10,000).
  EXPECT_LT(seconds.count(), 60);
  EXPECT_TRUE(s.failed.empty());
  EXPECT_EQ(s.filesWritten, std::uint64_t{kFiles});
  EXPECT_EQ(s.renamed, std::uint64_t{kFiles - 1});
  // Table order: the k-th file of the name is "same (k).txt", holding its own number.
  for (int k = 0; k < kFiles; k += 997) {
    const std::string name = k == 0 ? "same.txt" : "same (" + std::to_string(k + 1) + ").txt";
    const std::string text = std::to_string(k);
    EXPECT_EQ(readFile(out + "/Razd0/Docs/" + name), Bytes(text.begin(), text.end())) << name;
  }
  EXPECT_TRUE(fs::exists(out + "/Razd0/Docs/same (12000).txt"));
  EXPECT_FALSE(fs::exists(out + "/Razd0/Docs/same (12001).txt"));

  // Again into the same folder: each name goes on from the numbers taken.
  v.markAll();
  const recovery::ExtractionSummary again = v.extract(disks, out);
  EXPECT_EQ(again.filesWritten, std::uint64_t{kFiles});
  EXPECT_EQ(again.renamed, std::uint64_t{kFiles});
  EXPECT_TRUE(fs::exists(out + "/Razd0/Docs/same (24000).txt"));
}

// A 6 GiB volume (the boot sector says so; the disk reads zeros past the 32 MiB the builder
// made) with a small file, a sparse file of 4 GiB after 4 MiB of data, and one more file.
struct SparseVolume {
  static constexpr std::uint64_t kVolumeBytes = std::uint64_t{6} << 30;
  static constexpr std::uint64_t kData = 4 << 20;
  static constexpr std::uint64_t kHole = std::uint64_t{4} << 30;

  testing::TempDir program;
  std::unique_ptr<testing::FaultyDiskProvider> disks;
  disk::PartitionTables tables;
  tree::TreeTable table;
  disk::DiskNumber source = -1;
  disk::Lba bigData = 0;  // the first sector of the big file's data

  void build() {
    sample::NtfsParams params;
    params.totalSectors = 65536;
    sample::NtfsBuilder b(params);
    ASSERT_TRUE(b.addFile(kRoot, "first.txt", pattern(3000, 1)).ok());
    sample::FileOptions sparse;
    sparse.form = sample::DataForm::NonResident;
    sparse.sparseTailClusters = kHole / 4096;
    auto big = b.addFile(kRoot, "big.vhd", pattern(kData, 2), sparse);
    ASSERT_TRUE(big.ok());
    bigData = b.clusterRunsOf(big.value()).front().first * params.sectorsPerCluster;
    ASSERT_TRUE(b.addFile(kRoot, "last.txt", pattern(2000, 3)).ok());
    auto bytes = b.build();
    ASSERT_TRUE(bytes.ok());
    Bytes image = std::move(bytes).value();
    disk::put64(disk::MutableByteSpan(image), 0x28, kVolumeBytes / 512 - 1);
    disks = std::make_unique<testing::FaultyDiskProvider>(0, std::move(image), kVolumeBytes);
    tables = disk::discoverPartitions(*disks);
    operations::TreeScanRequest scan;
    scan.letter = 'C';
    scan.filter.noExtensionFilter = true;
    scan.filter.extensionFlags.fill(false);
    scan.output = tree::ScanOutput{program.path(), texts::UiLanguage::English};
    tree::ScanCounters counters;
    operations::NoQuestions none;
    ASSERT_EQ(operations::runTreeScan(*disks, tables, scan, counters, none).status, operations::TreeScanStatus::Done);
    operations::ResultOpening opened = operations::openResult(program.path(), tables);
    ASSERT_EQ(opened.status, operations::ResultOpenStatus::Opened);
    source = opened.sourceDisk;
    table = tree::TreeTable(std::move(opened.file));
  }
};

TEST(ExtractStop, AStopInASparseMultiGibFileLeavesNoCutFileUnderItsName) {
  SparseVolume v;
  v.build();
  if (::testing::Test::HasFatalFailure()) return;
  testing::TempDir out;
  recovery::ExtractionProgress progress;
  // The stop comes while the big file's second megabyte is read.
  v.disks->plan().onRead = [&](disk::Lba lba, std::uint64_t) {
    if (lba == v.bigData + 2048) progress.stopRequested.store(true);
  };
  operations::ExtractionRequest request;
  request.choice = operations::ExtractionChoice::All;
  request.outFolder = out.path();
  request.sourceDisk = v.source;
  operations::NoQuestions none;
  operations::ExtractionJob job(v.table, *v.disks, v.tables, request, progress, none);
  ASSERT_EQ(job.prepare().status, operations::ExtractionStatus::Ready);
  const operations::ExtractionOutcome o = job.run();
  EXPECT_EQ(o.status, operations::ExtractionStatus::Stopped);
  EXPECT_TRUE(o.summary.stopped);
  EXPECT_TRUE(o.summary.partialKept);
  EXPECT_EQ(o.summary.partialPath, "Razd0/big.vhd.partial");
  EXPECT_EQ(o.summary.filesWritten, 1u);
  EXPECT_FALSE(fs::exists(out.file("Razd0/big.vhd")));
  EXPECT_FALSE(fs::exists(out.file("Razd0/last.txt"))) << "nothing after the stop";
  EXPECT_EQ(readFile(out.file("Razd0/first.txt")), pattern(3000, 1));
  const Bytes data = pattern(SparseVolume::kData, 2);
  EXPECT_EQ(readFile(out.file("Razd0/big.vhd.partial")), Bytes(data.begin(), data.begin() + (1 << 20)));
  const std::string text = operations::extractionMessage(o, texts::UiLanguage::English).text;
  EXPECT_NE(text.find("The file being written is cut and kept as: Razd0/big.vhd.partial"), std::string::npos) << text;
  const std::string russian = operations::extractionMessage(o, texts::UiLanguage::Russian).text;
  EXPECT_NE(russian.find("не дописан и сохранен как: Razd0/big.vhd.partial"), std::string::npos) << russian;
}

TEST(ExtractStop, TheTerminationFunctionSetsTheFileBeingWrittenAsideBeforeTheProcessEnds) {
  SparseVolume v;
  v.build();
  if (::testing::Test::HasFatalFailure()) return;
  testing::TempDir out;
  recovery::ExtractionProgress progress;
  // The window's stop ends the process while the big file is being written: what the
  // termination function leaves behind is what a user finds.
  std::vector<bool> bigFileAtEnd;
  const state::TerminationHandler previous = state::setTerminationHandler([&](int) {
    bigFileAtEnd.push_back(fs::exists(out.file("Razd0/big.vhd")));
    bigFileAtEnd.push_back(fs::exists(out.file("Razd0/big.vhd.partial")));
  });
  v.disks->plan().onRead = [&](disk::Lba lba, std::uint64_t) {
    if (lba == v.bigData + 2048) state::endProcess();
  };
  operations::ExtractionRequest request;
  request.choice = operations::ExtractionChoice::All;
  request.outFolder = out.path();
  request.sourceDisk = v.source;
  operations::NoQuestions none;
  operations::ExtractionJob job(v.table, *v.disks, v.tables, request, progress, none);
  ASSERT_EQ(job.prepare().status, operations::ExtractionStatus::Ready);
  const operations::ExtractionOutcome o = job.run();
  state::setTerminationHandler(previous);
  EXPECT_EQ(bigFileAtEnd, (std::vector<bool>{false, true}));
  EXPECT_EQ(o.status, operations::ExtractionStatus::Stopped);
  EXPECT_EQ(o.summary.partialPath, "Razd0/big.vhd.partial");
  EXPECT_FALSE(fs::exists(out.file("Razd0/big.vhd")));
}

TEST(ExtractStop, CtrlCStopsTheCommandLineExtractionOfASparseMultiGibFile) {
  // The image file: a 6 GiB volume (sparse on the disk) with 24 MiB of data before a 4 GiB hole.
  constexpr std::uint64_t kVolumeBytes = std::uint64_t{6} << 30;
  constexpr std::uint64_t kData = 24 << 20;
  sample::NtfsParams params;
  params.totalSectors = 131072;
  sample::NtfsBuilder b(params);
  sample::FileOptions sparse;
  sparse.form = sample::DataForm::NonResident;
  sparse.sparseTailClusters = (std::uint64_t{4} << 30) / 4096;
  ASSERT_TRUE(b.addFile(kRoot, "big.vhd", pattern(kData, 5), sparse).ok());
  ASSERT_TRUE(b.addFile(kRoot, "zlast.txt", pattern(1000, 6)).ok());
  auto bytes = b.build();
  ASSERT_TRUE(bytes.ok());
  Bytes volume = std::move(bytes).value();
  disk::put64(disk::MutableByteSpan(volume), 0x28, kVolumeBytes / 512 - 1);
  testing::TempDir dir;
  const std::string image = dir.file("six-gib.img");
  ASSERT_TRUE(sample::writeImageFile(image, volume).ok());
  ASSERT_EQ(::truncate(image.c_str(), static_cast<off_t>(kVolumeBytes)), 0);
  std::ostringstream o, e;
  ASSERT_EQ(cli::runCli({"vartena-cli", "--disk", image, "--folder", dir.path(), "tree", "C", "--all", "--keep-system"}, o, e), 0)
      << e.str();

  // Ctrl-C as soon as the big file is being written.
  const std::string out = dir.file("out");
  std::atomic<bool> done{false};
  std::thread user([&] {
    while (!done.load() && !fs::exists(out + "/Razd0/big.vhd")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!done.load()) ::raise(SIGINT);
  });
  std::ostringstream extracted, err;
  const int status =
      cli::runCli({"vartena-cli", "--disk", image, "--folder", dir.path(), "extract", "--out", out, "--all"}, extracted, err);
  done.store(true);
  user.join();
  EXPECT_EQ(status, cli::kExitStopped) << extracted.str() << err.str();
  EXPECT_NE(extracted.str().find("stopped; cut:  Razd0/big.vhd.partial\n"), std::string::npos) << extracted.str();
  EXPECT_NE(extracted.str().find("The extraction was stopped by the user"), std::string::npos) << extracted.str();
  EXPECT_FALSE(fs::exists(out + "/Razd0/big.vhd")) << "no cut file under its own name";
  EXPECT_FALSE(fs::exists(out + "/Razd0/zlast.txt"));
  ASSERT_TRUE(fs::exists(out + "/Razd0/big.vhd.partial"));
  EXPECT_LT(fs::file_size(out + "/Razd0/big.vhd.partial"), kData);
  // Ctrl-C ends programs again once the extraction is over.
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGINT, nullptr, &now), 0);
  EXPECT_NE(now.sa_handler, SIG_IGN);
  EXPECT_TRUE(now.sa_handler == SIG_DFL) << reinterpret_cast<void*>(now.sa_handler) << " flags " << now.sa_flags;
}

}  // namespace
}  // namespace vartena::cli_test
