/*
 * Computes the next viewer position from the current one and a command, leaving the input
 * unchanged. navigate takes one of two paths: by record, where movedRecord picks the number and
 * onRecord looks up its address, or by sector, where moveSectors moves the address and, in the
 * virtual scope, derives the record from it. Both paths recompute the CHS last, from the final
 * LBA.
 */
#include "viewer/navigation.h"

#include <algorithm>

namespace vartena::viewer {
namespace {

disk::Lba forward(const ViewerPosition& p, std::uint64_t by) {
  if (p.rangeEnd <= p.rangeStart) return p.lba;
  const disk::Lba last = p.rangeEnd - 1;
  const disk::Lba lba = clampToRange(p, p.lba);
  // Comparing the distance left avoids a sum that could wrap. In the range 0 to 100, a step of 128
  // from 60 finds only 39 sectors left and lands on 99.
  return last - lba < by ? last : lba + by;
}

disk::Lba backward(const ViewerPosition& p, std::uint64_t by) {
  if (p.rangeEnd <= p.rangeStart) return p.lba;
  const disk::Lba lba = clampToRange(p, p.lba);
  return lba - p.rangeStart < by ? p.rangeStart : lba - by;
}

std::uint64_t recordForward(const ViewerPosition& p, std::uint64_t by) {
  // Clamping first keeps the subtraction below from wrapping when the position holds a record
  // beyond maxRecord.
  const std::uint64_t record = std::min(p.record, p.maxRecord);
  return p.maxRecord - record < by ? p.maxRecord : record + by;
}

std::uint64_t recordBackward(const ViewerPosition& p, std::uint64_t by) {
  const std::uint64_t record = std::min(p.record, p.maxRecord);
  return record < by ? 0 : record - by;
}

ViewerPosition moveSectors(const ViewerPosition& p, NavCommand command) {
  ViewerPosition next = p;
  switch (command) {
    case NavCommand::Home: next.lba = p.rangeEnd > p.rangeStart ? p.rangeStart : p.lba; break;
    case NavCommand::End: next.lba = p.rangeEnd > p.rangeStart ? p.rangeEnd - 1 : p.lba; break;
    case NavCommand::SectorForward: next.lba = forward(p, 1); break;
    case NavCommand::SectorBack: next.lba = backward(p, 1); break;
    case NavCommand::GroupForward: next.lba = forward(p, kGroupSectors); break;
    case NavCommand::GroupBack: next.lba = backward(p, kGroupSectors); break;
    case NavCommand::BlockForward: next.lba = forward(p, kBlockSectors); break;
    case NavCommand::BlockBack: next.lba = backward(p, kBlockSectors); break;
  }
  next.chs = chsOfLba(next.lba);
  // In the virtual record scope the record follows the sectors, for the panel and for End.
  if (p.scope == NavScope::VirtualMftRecord) {
    // An address outside the mapped runs keeps the previous record number.
    if (auto at = p.runMap.recordAt(next.lba)) next.record = at->record;
  }
  return next;
}

// A record is two sectors, so the single and group steps both move one record, and a block of 64
// records spans the same 128 sectors as in the sector scopes.
std::uint64_t movedRecord(const ViewerPosition& p, NavCommand command) {
  switch (command) {
    case NavCommand::Home: return 0;
    case NavCommand::End: return p.maxRecord;
    case NavCommand::SectorForward:
    case NavCommand::GroupForward: return recordForward(p, 1);
    case NavCommand::SectorBack:
    case NavCommand::GroupBack: return recordBackward(p, 1);
    case NavCommand::BlockForward: return recordForward(p, kBlockRecords);
    case NavCommand::BlockBack: return recordBackward(p, kBlockRecords);
  }
  return p.record;
}

}  // namespace

std::optional<NavCommand> navCommandOf(int commandId) {
  switch (commandId) {
    case 2901: return NavCommand::Home;
    case 2904: return NavCommand::End;
    case 2707: return NavCommand::SectorForward;
    case 2706: return NavCommand::SectorBack;
    case 2709: return NavCommand::GroupForward;
    case 2708: return NavCommand::GroupBack;
    case 2902: return NavCommand::BlockForward;
    case 2903: return NavCommand::BlockBack;
    default: return std::nullopt;
  }
}

disk::Lba clampToRange(const ViewerPosition& p, disk::Lba lba) {
  // std::clamp needs its low bound not above its high one, which an empty range would violate.
  if (p.rangeEnd <= p.rangeStart) return lba;
  return std::clamp(lba, p.rangeStart, p.rangeEnd - 1);
}

ViewerPosition onRecord(const ViewerPosition& p, std::uint64_t record) {
  ViewerPosition next = p;
  next.record = std::min(record, p.maxRecord);
  // The record number changes even when the map has no address for it; only the LBA then stays
  // behind.
  if (auto lba = p.runMap.recordLba(next.record)) next.lba = *lba;
  next.chs = chsOfLba(next.lba);
  return next;
}

ViewerPosition navigate(const ViewerPosition& p, NavCommand command) {
  if (p.scope == NavScope::MftRecord) return onRecord(p, movedRecord(p, command));
  if (p.scope == NavScope::VirtualMftRecord && command == NavCommand::End) return onRecord(p, p.maxRecord);
  return moveSectors(p, command);
}

}  // namespace vartena::viewer
