/*
 * Reads the stored result, then matches the serial in its header against the disks of the
 * partition tables. A failed read returns before the lookup, so disks are compared only with a
 * header that was read. The status of the outcome later picks the row of the message table.
 */
#include "operations/result_opening.h"

#include <array>

#include "texts/tree_texts.h"

namespace vartena::operations {
namespace {

// Opened has no row: a result that was read has no text here.
constexpr std::array<StatusText<ResultOpenStatus>, 2> kMessages{{
    {ResultOpenStatus::Missing, MessageKind::Error, texts::kResultMissingMessage},
    {ResultOpenStatus::Damaged, MessageKind::Error, texts::kResultDamagedMessage},
}};

std::string padSerial(const std::string& serial) {
  // Cuts or fills to exactly 20 characters: "AB12" becomes "AB12" and 16 spaces, so a serial
  // stored with padding equals the same one without it.
  std::string s = serial.substr(0, 20);
  s.resize(20, ' ');
  return s;
}

}  // namespace

ResultOpening openResult(const std::string& programFolder, const disk::PartitionTables& partitions) {
  ResultOpening opening;
  auto file = tree::readResultFile(tree::programFilePath(programFolder, tree::kResultFileName));
  if (!file) {
    const bool missing = file.error().status == disk::Status::NotFound;
    opening.status = missing ? ResultOpenStatus::Missing : ResultOpenStatus::Damaged;
    // A missing file leaves detail empty.
    if (!missing) opening.detail = file.error().message;
    return opening;
  }
  opening.file = std::move(file).value();
  opening.sourceDisk = sourceDiskOf(partitions, opening.file.header.serial);
  return opening;
}

disk::DiskNumber sourceDiskOf(const disk::PartitionTables& partitions, const std::string& serial) {
  const std::string stored = padSerial(serial);
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    const disk::DiskRecord& record = partitions.disks[static_cast<std::size_t>(n)].record;
    if (record.present && padSerial(record.serial) == stored) return n;
  }
  return -1;
}

bool endsRun(ResultOpenStatus status) { return status == ResultOpenStatus::Missing; }

std::span<const StatusText<ResultOpenStatus>> resultOpenMessages() { return kMessages; }

JobMessage resultOpenMessage(const ResultOpening& opening, texts::UiLanguage lang) {
  return messageFor(resultOpenMessages(), opening.status, lang, opening.detail);
}

}  // namespace vartena::operations
