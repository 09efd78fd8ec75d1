// decodeFileRecord over a buffer of real-shaped FILE records: $STANDARD_INFORMATION, a Win32
// and a DOS $FILE_NAME, non-resident $DATA with a few runs, update-sequence fixups. The target
// is more than 2 GB/s of records (2 million records per second) on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../tests/ntfs/record_builder.h"
#include "disk/le_bytes.h"
#include "ntfs/file_record.h"

namespace {

using vartena::ntfs::FileRecordInfo;
using vartena::ntfs::kFileRecordSize;
using vartena::ntfs::test::encodeRuns;
using vartena::ntfs::test::RecordBuilder;
using vartena::ntfs::test::RunSpec;

constexpr std::size_t kRecords = 4096;  // 4 MiB: larger than the caches a record would stay in

std::vector<std::uint8_t> makeRecords() {
  std::vector<std::uint8_t> all;
  all.reserve(kRecords * kFileRecordSize);
  for (std::size_t k = 0; k < kRecords; ++k) {
    std::u16string name = u"Document number ";
    for (std::size_t d = k; d != 0; d /= 10) name.push_back(static_cast<char16_t>(u'0' + d % 10));
    name += (k % 3 == 0) ? u".docx" : (k % 3 == 1) ? u".jpg" : u".txt";
    std::vector<RunSpec> runs;
    const std::size_t runCount = 1 + k % 5;
    for (std::size_t r = 0; r < runCount; ++r)
      runs.push_back({16 + r * 7 + k % 13, static_cast<std::int64_t>(r % 2 == 0 ? 100'000 + k * 31 : -5'000)});
    RecordBuilder b;
    b.recordNumber(static_cast<std::uint32_t>(k + 64))
        .flags(k % 7 == 0 ? 0 : 1)
        .standardInformation(131'277'024'000'000'000ull + k, 131'277'024'000'000'000ull + 2 * k,
                             131'277'024'000'000'000ull + 3 * k, 131'277'024'000'000'000ull + 4 * k, 0x20)
        .fileName(5 + static_cast<std::uint32_t>(k % 100), name, 1)
        .fileName(5 + static_cast<std::uint32_t>(k % 100), u"DOCUME~1.DOC", 2)
        .nonResidentData(1'000'000 + k, 1'048'576, encodeRuns(runs));
    const auto r = b.build();
    all.insert(all.end(), r.begin(), r.end());
  }
  return all;
}

// After a decode the sector ends hold the restored words; writing the sequence number back
// there gives the record as it lies on the disk again.
void rearm(std::uint8_t* record) {
  const std::uint16_t usaOffset = static_cast<std::uint16_t>(record[4] | (record[5] << 8));
  record[0x1FE] = record[usaOffset];
  record[0x1FF] = record[usaOffset + 1];
  record[0x3FE] = record[usaOffset];
  record[0x3FF] = record[usaOffset + 1];
}

void BM_DecodeFileRecord(benchmark::State& state) {
  std::vector<std::uint8_t> records = makeRecords();
  FileRecordInfo info;
  std::uint64_t checksum = 0;
  std::size_t failures = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < kRecords; ++k) {
      std::uint8_t* record = records.data() + k * kFileRecordSize;
      rearm(record);
      const std::uint8_t code = vartena::ntfs::decodeFileRecord({record, kFileRecordSize}, info);
      failures += code != 0;
      checksum += info.runs[0].lcn + info.realSize + info.longNameLength;
    }
    benchmark::DoNotOptimize(checksum);
  }
  if (failures != 0) state.SkipWithError("a benchmark record did not decode");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRecords * kFileRecordSize));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRecords));
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kRecords), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeFileRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
