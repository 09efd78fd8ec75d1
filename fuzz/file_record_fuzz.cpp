// Fuzzes decodeFileRecord over one 1024-byte buffer of exactly that size. The first input byte
// chooses whether the header is made valid first (signature, update sequence, sizes), so that
// the fuzzer spends its time in the attribute walk, the names and the runlist. The same buffer
// then serves as the name record of a base record that keeps its $FILE_NAME elsewhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "disk/le_bytes.h"
#include "ntfs/file_record.h"

namespace {

using vartena::ntfs::FileRecordInfo;
using vartena::ntfs::kFileRecordSize;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void checkInvariants(const FileRecordInfo& info) {
  check(info.runCount <= vartena::ntfs::kMaxRuns);
  check(info.runs[info.runCount].length == 0);
  for (std::size_t k = 0; k < info.runCount; ++k) check(info.runs[k].length != 0);
  check(info.longNameLength < info.longName.size());
  check(info.longName[info.longNameLength] == '\0');
  check(info.shortName[12] == '\0');
  check(info.extension[3] == '\0');
  check(std::size_t{info.longNameUtf16Offset} + 2u * info.longNameUtf16Length <= kFileRecordSize);
  if (info.errorCode == 0 && !info.dataNonResident) {
    check(std::size_t{info.residentOffset} + info.residentLength <= kFileRecordSize);
  }
}

// A base record without a $FILE_NAME, fixup applied: $STANDARD_INFORMATION, an empty resident
// $ATTRIBUTE_LIST, a resident $DATA of 8 bytes, the end marker.
std::vector<std::uint8_t> splitBase() {
  std::vector<std::uint8_t> r(kFileRecordSize, 0);
  vartena::disk::MutableByteSpan b(r);
  vartena::disk::putBytes(b, 0, "FILE", 4);
  vartena::disk::put16(b, 0x04, 0x30);
  vartena::disk::put16(b, 0x14, 0x38);
  vartena::disk::put16(b, 0x16, 1);
  vartena::disk::put32(b, 0x18, 0x400);
  vartena::disk::put32(b, 0x1C, 0x400);
  const std::uint32_t attrs[][3] = {{0x10, 0x60, 0x48}, {0x20, 0x18, 0}, {0x80, 0x20, 8}};
  std::size_t at = 0x38;
  for (const auto& a : attrs) {
    vartena::disk::put32(b, at, a[0]);
    vartena::disk::put32(b, at + 4, a[1]);
    vartena::disk::put32(b, at + 0x10, a[2]);
    vartena::disk::put16(b, at + 0x14, 0x18);
    at += a[1];
  }
  vartena::disk::put32(b, at, 0xFFFFFFFF);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool repairHeader = (data[0] & 1) != 0;
  ++data;
  --size;
  std::vector<std::uint8_t> record(kFileRecordSize, 0);
  std::memcpy(record.data(), data, size < kFileRecordSize ? size : kFileRecordSize);
  if (repairHeader) {
    vartena::disk::MutableByteSpan r(record);
    vartena::disk::putBytes(r, 0, "FILE", 4);
    vartena::disk::put16(r, 0x04, 0x30);
    vartena::disk::put32(r, 0x18, 0x400);
    vartena::disk::put32(r, 0x1C, 0x400);
    vartena::disk::put16(r, 0x1FE, vartena::disk::le16(r, 0x30));
  }
  static FileRecordInfo info;  // reused, as a scan does: every call must reset it
  const std::uint8_t code = vartena::ntfs::decodeFileRecord(record, info);
  check(code == info.errorCode);
  check(code <= 15 && code != 13);
  checkInvariants(info);

  static std::vector<std::uint8_t> base = splitBase();  // never changed: its fixup is applied
  const std::uint8_t split = vartena::ntfs::decodeFileRecordNamedBy(base, record, info);
  check(split == info.errorCode);
  check(split <= 15 && split != 13);
  checkInvariants(info);
  const std::size_t freed = vartena::ntfs::findFreedFileNameAttribute(record);
  check(freed == 0 || freed + 0x18 + 0x42 <= kFileRecordSize);
  return 0;
}
