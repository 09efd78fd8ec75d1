// The data stream of a file whose runs continue in extension records: attribute list entries,
// extents found by their starting VCN, and damaged lists and records ending cleanly.
#include "ntfs/data_extents.h"

#include <gtest/gtest.h>

#include <map>

#include "ntfs/attribute_list.h"
#include "record_builder.h"

namespace vartena::ntfs {

// Found by gtest through the type's namespace: failures show the runs.
void PrintTo(const ExtentRun& r, std::ostream* os);
void PrintTo(const ExtentRun& r, std::ostream* os) { *os << "{vcn " << r.vcn << ", " << r.length << " at " << r.lcn << "}"; }

namespace {

using test::encodeRuns;
using test::RecordBuilder;
using test::RunSpec;

// Record number of the file under test. List entries that carry it point back at the base record,
// which is already in memory and is not fetched from the source.
constexpr std::uint64_t kBase = 66;
// Sizes in the fixtures are multiples of this, and MemoryRecords reports it as its cluster size,
// so the two have to stay equal.
constexpr std::uint64_t kClusterBytes = 4096;

struct ListEntry {
  std::uint32_t type;
  std::uint64_t lowestVcn;
  std::uint64_t record;
  // Counts UTF-16 units. Zero means the unnamed stream; for other values listValue reserves room
  // for the name but leaves its characters zero.
  std::uint8_t nameLength = 0;
};

std::vector<std::uint8_t> listValue(const std::vector<ListEntry>& entries) {
  std::vector<std::uint8_t> v;
  for (const ListEntry& e : entries) {
    // An entry has 0x1A bytes of header, then the name, rounded up to 8. Without a name that is
    // 0x20 bytes, with four units 0x28. Other tests rely on the 0x20 to find the second entry.
    const std::size_t length = (0x1A + 2u * e.nameLength + 7u) & ~std::size_t{7};
    std::vector<std::uint8_t> entry(length, 0);
    disk::put32(entry, 0, e.type);
    disk::put16(entry, 4, static_cast<std::uint16_t>(length));
    disk::put8(entry, 6, e.nameLength);
    disk::put8(entry, 7, 0x1A);
    disk::put64(entry, 8, e.lowestVcn);
    disk::put64(entry, 0x10, e.record | (std::uint64_t{3} << 48));  // a sequence number in the top bits
    v.insert(v.end(), entry.begin(), entry.end());
  }
  return v;
}

// A non-resident $DATA extent covering [lowestVcn, highestVcn] with the given runs.
std::vector<std::uint8_t> dataExtent(std::uint64_t lowestVcn, std::uint64_t highestVcn, std::uint64_t realSize,
                                     const std::vector<RunSpec>& runs, std::uint8_t nameLength = 0) {
  const std::vector<std::uint8_t> list = encodeRuns(runs);
  // The header takes 0x48 bytes, with the name at 0x40 and the runs at 0x48. A name of up to four
  // units therefore fits between them without moving the runs.
  std::vector<std::uint8_t> a(0x48 + list.size(), 0);
  disk::put32(a, 0, 0x80);
  disk::put8(a, 0x08, 1);
  disk::put8(a, 0x09, nameLength);
  disk::put16(a, 0x0A, 0x40);
  disk::put64(a, 0x10, lowestVcn);
  disk::put64(a, 0x18, highestVcn);
  disk::put16(a, 0x20, 0x48);
  // Only the extent that starts at VCN 0 carries the allocated size, here 64 clusters. The merged
  // result has to take its sizes from that extent, whatever the later ones hold.
  disk::put64(a, 0x28, lowestVcn == 0 ? 64 * kClusterBytes : 0);
  disk::put64(a, 0x30, realSize);
  disk::put64(a, 0x38, realSize);
  disk::putBytes(a, 0x48, list.data(), list.size());
  return a;
}

std::vector<std::uint8_t> baseRecord(const std::vector<std::uint8_t>& list, const std::vector<std::uint8_t>& data) {
  RecordBuilder b;
  b.recordNumber(kBase).standardInformation().resident(0x20, list).fileName(5, u"frag.bin", 1).raw(data);
  std::vector<std::uint8_t> r = b.build();
  FileRecordInfo info;
  // An EXPECT is used because ASSERT macros need a function returning void. The decoding also
  // changes r in place, so the returned base has its sector ends restored, unlike the records from
  // extensionRecord.
  EXPECT_EQ(decodeFileRecord(r, info), 0);  // applies the fixup, as the extraction has it
  EXPECT_TRUE(info.hasAttributeList);
  return r;
}

// An extension record as it lies on the disk (fixup not applied), belonging to base.
std::vector<std::uint8_t> extensionRecord(std::uint64_t number, const std::vector<std::vector<std::uint8_t>>& attrs,
                                          std::uint64_t base = kBase) {
  RecordBuilder b;
  b.recordNumber(static_cast<std::uint32_t>(number));
  for (const auto& a : attrs) b.raw(a);
  std::vector<std::uint8_t> r = b.build();
  // The owner's reference is written into the finished image: record number in the low 48 bits,
  // sequence number 1 above. A reader must compare this number with the base it came from before
  // using the extents.
  disk::put64(r, 0x20, base | (std::uint64_t{1} << 48));
  return r;
}

class MemoryRecords final : public RecordSource {
 public:
  std::map<std::uint64_t, std::vector<std::uint8_t>> records;
  std::map<std::uint64_t, std::vector<std::uint8_t>> clusters;  // by LCN, kClusterBytes each
  int recordReads = 0;

  bool readRecord(std::uint64_t number, std::span<std::uint8_t> out) override {
    // Counted before the lookup, so failed reads count as well. That lets a test prove that a
    // record was not even asked for.
    ++recordReads;
    auto it = records.find(number);
    if (it == records.end() || out.size() < kFileRecordSize) return false;
    std::copy_n(it->second.begin(), kFileRecordSize, out.begin());
    return true;
  }
  bool readClusters(std::uint64_t lcn, std::span<std::uint8_t> out) override {
    // Walks out one cluster at a time, and the last piece may be shorter: 5000 bytes from LCN 555
    // take 4096 from 555 and 904 from 556. When a cluster is missing the result is false, though
    // the earlier part of out has already been written.
    for (std::size_t done = 0; done < out.size(); done += kClusterBytes, ++lcn) {
      auto it = clusters.find(lcn);
      if (it == clusters.end()) return false;
      std::copy_n(it->second.begin(), std::min<std::size_t>(kClusterBytes, out.size() - done), out.begin() + done);
    }
    return true;
  }
  std::uint64_t clusterBytes() const override { return kClusterBytes; }
};

std::vector<ExtentRun> runsOf(const DataExtents& e) { return e.runs; }


// The base holds VCN 0-9 in two runs; record 70 holds 10-29 (one sparse run), record 71 30-31.
struct ThreeExtents {
  MemoryRecords source;
  std::vector<std::uint8_t> base;
  explicit ThreeExtents(const std::vector<ListEntry>& entries) {
    // Run offsets are relative to the run before, so {4, 100}, {6, 50} lie at LCN 100 and 150. The
    // file's last byte falls in cluster 31, the last one of record 71.
    base = baseRecord(listValue(entries), dataExtent(0, 9, 31 * kClusterBytes + 100, {{4, 100}, {6, 50}}));
    // The runs cover VCN 10-14, 15-24 and 25-29. The sparse run leaves the LCN at 1000, so the
    // offset of -500 leads to 500.
    source.records[70] = extensionRecord(70, {dataExtent(10, 29, 0, {{5, 1000}, {10, 0}, {5, -500}})});
    // Each extent counts its LCNs from zero again: this run lies at 7, not at 507 as it would if
    // the LCN were carried over from record 70.
    source.records[71] = extensionRecord(71, {dataExtent(30, 31, 0, {{2, 7}})});
  }
};

// The expected merge for VCN 0 to 31 without a gap. Every run starts where the one before ends,
// for example 4 + 6 = 10 at the step from the base to record 70.
const std::vector<ExtentRun> kThreeExtentRuns = {
    {0, 4, 100}, {4, 6, 150}, {10, 5, 1000}, {15, 10, kSparseLcn}, {25, 5, 500}, {30, 2, 7}};

TEST(DataExtents, RunsOfEveryExtentAreMergedInVcnOrder) {
  // Entries out of VCN order, one named twice (a list that loops back), other attributes between.
  ThreeExtents f({{0x10, 0, kBase}, {0x80, 30, 71}, {0x30, 0, kBase}, {0x80, 0, kBase}, {0x80, 10, 70},
                  {0x80, 30, 71}, {0x80, 0, 90, 4} /* a named stream elsewhere */});
  const DataExtents e = collectDataExtents(f.base, kBase, f.source);
  EXPECT_TRUE(e.complete);
  ASSERT_TRUE(e.haveSize);
  EXPECT_EQ(e.realSize, 31 * kClusterBytes + 100);
  EXPECT_EQ(e.allocatedSize, 64 * kClusterBytes);
  EXPECT_EQ(runsOf(e), kThreeExtentRuns);
  // Records 70 and 71 make the two reads. Record 90 is not in the source, so asking for it would
  // raise this count.
  EXPECT_EQ(f.source.recordReads, 2);  // the duplicate is read once, the named stream never
}

TEST(DataExtents, AnExtentIsFoundByItsStartingVcnAmongOtherAttributes) {
  // A named stream's extent and a $DATA at another VCN stand before the wanted one.
  MemoryRecords source;
  const auto base = baseRecord(listValue({{0x80, 0, kBase}, {0x80, 10, 70}}), dataExtent(0, 9, 20 * kClusterBytes, {{10, 100}}));
  // All three attributes are $DATA in one record. The first has the right VCN but a name, the
  // second no name but VCN 40; only the third, at LCN 300, fits the list entry on both counts.
  source.records[70] = extensionRecord(
      70, {dataExtent(10, 19, 0, {{10, 900}}, 3), dataExtent(40, 49, 0, {{10, 800}}), dataExtent(10, 19, 0, {{10, 300}})});
  const DataExtents e = collectDataExtents(base, kBase, source);
  EXPECT_TRUE(e.complete);
  EXPECT_EQ(runsOf(e), (std::vector<ExtentRun>{{0, 10, 100}, {10, 10, 300}}));
}

TEST(DataExtents, ANonResidentListIsReadFromItsClusters) {
  MemoryRecords source;
  const std::vector<std::uint8_t> value = listValue({{0x10, 0, kBase}, {0x80, 0, kBase}, {0x80, 10, 70}, {0x80, 30, 71}});
  // The four entries fill 128 bytes and the rest of the cluster is 0xEE. The walk has to stop at
  // the size stored at 0x30, or it would read the filler as entries.
  std::vector<std::uint8_t> cluster(kClusterBytes, 0xEE);
  std::copy(value.begin(), value.end(), cluster.begin());
  source.clusters[555] = cluster;
  const auto runs = encodeRuns({{1, 555}});
  std::vector<std::uint8_t> listAttr(0x48 + runs.size(), 0);
  disk::put32(listAttr, 0, 0x20);
  disk::put8(listAttr, 0x08, 1);
  disk::put16(listAttr, 0x20, 0x48);
  disk::put64(listAttr, 0x28, kClusterBytes);
  disk::put64(listAttr, 0x30, value.size());
  disk::putBytes(listAttr, 0x48, runs.data(), runs.size());
  RecordBuilder b;
  b.recordNumber(kBase).standardInformation().raw(listAttr).fileName(5, u"frag.bin", 1)
      .raw(dataExtent(0, 9, 31 * kClusterBytes + 100, {{4, 100}, {6, 50}}));
  std::vector<std::uint8_t> base = b.build();
  FileRecordInfo info;
  ASSERT_EQ(decodeFileRecord(base, info), 0);
  // Used only for its records 70 and 71; the base it builds, with an empty list, is ignored.
  ThreeExtents f({});
  source.records = f.source.records;
  const DataExtents e = collectDataExtents(base, kBase, source);
  EXPECT_TRUE(e.complete);
  EXPECT_EQ(runsOf(e), kThreeExtentRuns);

  source.clusters.clear();  // the list's cluster unreadable: only the base's own extent
  const DataExtents lost = collectDataExtents(base, kBase, source);
  EXPECT_FALSE(lost.complete);
  EXPECT_EQ(runsOf(lost), (std::vector<ExtentRun>{{0, 4, 100}, {4, 6, 150}}));
}

TEST(DataExtents, TheRecordHoldingTheNameIsTheOneTheListNames) {
  RecordBuilder names;
  names.fileName(65, u"moved.bin", 1);
  // Cuts the finished $FILE_NAME out of a built record, using the length stored at offset 4 of the
  // attribute. It lies well before the sector end at 0x1FE, so no byte of it was replaced by the
  // sequence number.
  const auto nameAttr = [&] {
    auto r = names.recordNumber(68).build();
    const std::size_t at = names.attributeOffset(0);
    return std::vector<std::uint8_t>(r.begin() + static_cast<std::ptrdiff_t>(at),
                                     r.begin() + static_cast<std::ptrdiff_t>(at + disk::le32(r, at + 4)));
  }();
  struct Case {
    const char* what;
    std::vector<ListEntry> entries;
    std::uint64_t ownerOf68;
    bool found;
  };
  // The name is found only if the list points to another record, that record can be read and its
  // owner is still the base. The third case fails on the owner alone, since record 68 does hold a
  // name.
  const Case cases[] = {
      {"named by the list", {{0x10, 0, kBase}, {0x30, 0, 68}, {0x80, 0, kBase}}, kBase, true},
      {"no name in the list", {{0x10, 0, kBase}, {0x80, 0, kBase}}, kBase, false},
      {"the record now belongs to another file", {{0x30, 0, 68}}, 90, false},
      {"the list names a record that is not there", {{0x30, 0, 69}}, kBase, false},
      {"the list names the base itself", {{0x30, 0, kBase}}, kBase, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryRecords source;
    source.records[68] = extensionRecord(68, {nameAttr}, c.ownerOf68);
    const auto base = baseRecord(listValue(c.entries), dataExtent(0, 0, 10, {{1, 100}}));
    std::array<std::uint8_t, kFileRecordSize> out{};
    ASSERT_EQ(readNameRecord(base, kBase, source, out), c.found);
    if (c.found) {
      EXPECT_EQ(findFileNameAttribute(out), 0x38u);  // read and fixed up
    }
  }
}

// Damage of every kind ends cleanly with the extents that are consistent.
TEST(DataExtents, DamagedListsAndRecordsGiveTheConsistentExtentsAndIncomplete) {
  struct Case {
    const char* what;
    std::vector<ListEntry> entries;
    // A null pointer means the list entries themselves are the damage. Otherwise the function
    // alters the records of a fixture made anew for each case, so no damage carries over.
    void (*damage)(MemoryRecords&);
    std::vector<ExtentRun> expected;
  };
  const std::vector<ExtentRun> baseOnly = {{0, 4, 100}, {4, 6, 150}};
  const std::vector<ExtentRun> withoutLast = {{0, 4, 100}, {4, 6, 150}, {10, 5, 1000}, {15, 10, kSparseLcn}, {25, 5, 500}};
  const std::vector<ListEntry> all = {{0x80, 0, kBase}, {0x80, 10, 70}, {0x80, 30, 71}};
  // Extents are judged one by one, and those after a bad one still count. Extent 10-29 has 20
  // clusters: with runs of 15 and 40 the second is cut to 5, giving {25, 5, 1005}; with a single
  // run of 15, VCN 25-29 stay a gap. In the overlapping case record 71 has no extent at VCN 10, so
  // the runs are complete but the flag is not.
  const std::vector<Case> cases = {
      {"a reference outside the MFT", {{0x80, 0, kBase}, {0x80, 10, 70}, {0x80, 30, 0xFFFFFFFFFFFF}}, nullptr, withoutLast},
      {"an extension of another file", all, [](MemoryRecords& s) { disk::put64(s.records[71], 0x20, 99); }, withoutLast},
      {"an extension without signature", all, [](MemoryRecords& s) { disk::put8(s.records[71], 0, 'X'); }, withoutLast},
      {"a torn extension", all, [](MemoryRecords& s) { disk::put16(s.records[71], 0x1FE, 0x1234); }, withoutLast},
      {"an extension lacking its extent", {{0x80, 0, kBase}, {0x80, 10, 70}, {0x80, 30, 70}}, nullptr, withoutLast},
      {"a gap between extents", {{0x80, 0, kBase}, {0x80, 30, 71}}, nullptr, {{0, 4, 100}, {4, 6, 150}, {30, 2, 7}}},
      {"overlapping extents", {{0x80, 0, kBase}, {0x80, 10, 70}, {0x80, 10, 71}, {0x80, 30, 71}}, nullptr,
       kThreeExtentRuns},
      {"an extent whose runs pass its highest VCN",
       all,
       [](MemoryRecords& s) { s.records[70] = extensionRecord(70, {dataExtent(10, 29, 0, {{15, 1000}, {40, 5}})}); },
       {{0, 4, 100}, {4, 6, 150}, {10, 15, 1000}, {25, 5, 1005}, {30, 2, 7}}},
      {"an extent whose runs end short",
       all,
       [](MemoryRecords& s) { s.records[70] = extensionRecord(70, {dataExtent(10, 29, 0, {{15, 1000}})}); },
       {{0, 4, 100}, {4, 6, 150}, {10, 15, 1000}, {30, 2, 7}}},
      {"an extent whose highest VCN lies before its lowest",
       all,
       [](MemoryRecords& s) { s.records[70] = extensionRecord(70, {dataExtent(10, 3, 0, {{20, 1000}})}); },
       {{0, 4, 100}, {4, 6, 150}, {30, 2, 7}}},
      {"an extent whose runlist is damaged",
       all,
       [](MemoryRecords& s) {
         auto a = dataExtent(10, 29, 0, {{20, 1000}});
         // The runlist begins at 0x48. An unreadable first run costs the whole extent, while the
         // one at VCN 30 is still kept.
         a[0x48] = 0x90;  // an offset field of nine bytes
         s.records[70] = extensionRecord(70, {a});
       },
       {{0, 4, 100}, {4, 6, 150}, {30, 2, 7}}},
      {"a list without the extent at VCN 0", {{0x80, 10, 70}, {0x80, 30, 71}}, nullptr,
       {{10, 5, 1000}, {15, 10, kSparseLcn}, {25, 5, 500}, {30, 2, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreeExtents f(c.entries);
    if (c.damage) c.damage(f.source);
    const DataExtents e = collectDataExtents(f.base, kBase, f.source);
    EXPECT_FALSE(e.complete);
    EXPECT_EQ(runsOf(e), c.expected);
  }
}

TEST(AttributeList, EntriesThatLeaveTheValueOrStandStillEndTheWalk) {
  std::vector<std::uint8_t> value = listValue({{0x80, 0, kBase}, {0x80, 10, 70}, {0x80, 30, 71}});
  {
    const DataExtentEntries e = dataExtentEntries(value);
    EXPECT_FALSE(e.damaged);
    ASSERT_EQ(e.entries.size(), 3u);
    EXPECT_EQ(e.entries[2].lowestVcn, 30u);
    EXPECT_EQ(e.entries[2].recordNumber, 71u);  // the sequence number is not part of it
  }
  // A length of 0 would keep the walk on the same entry, 8 and 0x19 are shorter than the 0x1A
  // bytes of header, and 0x400 leaves the value of 96 bytes. In each case the first entry
  // survives.
  for (const std::uint16_t badLength : std::initializer_list<std::uint16_t>{0, 8, 0x19, 0x400}) {
    std::vector<std::uint8_t> bad = value;
    disk::put16(bad, 0x20 + 4, badLength);  // the second entry's length
    const DataExtentEntries e = dataExtentEntries(bad);
    EXPECT_TRUE(e.damaged) << badLength;
    EXPECT_EQ(e.entries.size(), 1u) << badLength;
  }
  value.resize(value.size() - 3);  // the last entry cut short
  const DataExtentEntries cut = dataExtentEntries(value);
  EXPECT_TRUE(cut.damaged);
  EXPECT_EQ(cut.entries.size(), 2u);
}

TEST(AttributeList, NoMoreThanTheBoundOfExtentsIsTaken) {
  std::vector<ListEntry> many;
  // The loop includes the bound, so there is one entry too many. Each has a VCN of its own, so
  // none can be dropped as a duplicate.
  for (std::uint64_t k = 0; k <= kMaxDataExtents; ++k) many.push_back({0x80, k, 70});
  const DataExtentEntries e = dataExtentEntries(listValue(many));
  EXPECT_TRUE(e.damaged);
  EXPECT_EQ(e.entries.size(), kMaxDataExtents);
}

TEST(AttributeList, AListTooLargeOrLeavingItsAttributeIsDamaged) {
  const auto runs = encodeRuns({{100, 555}});
  std::vector<std::uint8_t> listAttr(0x48 + runs.size(), 0);
  disk::put32(listAttr, 0, 0x20);
  disk::put8(listAttr, 0x08, 1);
  disk::put16(listAttr, 0x20, 0x48);
  // The run of 100 clusters is readable as such; it is the stated size, one byte over the bound,
  // that makes the list damaged.
  disk::put64(listAttr, 0x30, kMaxAttributeListBytes + 1);
  disk::putBytes(listAttr, 0x48, runs.data(), runs.size());
  RecordBuilder big;
  big.standardInformation().raw(listAttr).fileName(5, u"x", 1).raw(dataExtent(0, 0, 10, {{1, 5}}));
  auto bigRecord = big.build();
  EXPECT_EQ(findAttributeList(bigRecord).kind, AttributeListKind::Damaged);
  MemoryRecords source;
  FileRecordInfo info;
  ASSERT_EQ(decodeFileRecord(bigRecord, info), 0);
  const DataExtents e = collectDataExtents(bigRecord, 64, source);
  EXPECT_FALSE(e.complete);
  EXPECT_EQ(runsOf(e), (std::vector<ExtentRun>{{0, 1, 5}}));  // the base's own extent still counts

  RecordBuilder leaving;
  leaving.standardInformation().resident(0x20, listValue({{0x80, 0, 64}})).fileName(5, u"x", 1);
  auto leavingRecord = leaving.build();
  // The attribute holds a single entry of 0x20 bytes, so a value of 0x300 would reach into the
  // attributes behind it.
  disk::put32(leavingRecord, leaving.attributeOffset(1) + 0x10, 0x300);  // value length past the attribute
  EXPECT_EQ(findAttributeList(leavingRecord).kind, AttributeListKind::Damaged);

  RecordBuilder none;
  none.standardInformation().fileName(5, u"x", 1);
  EXPECT_EQ(findAttributeList(none.build()).kind, AttributeListKind::None);
}

}  // namespace
}  // namespace vartena::ntfs
