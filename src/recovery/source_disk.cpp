/*
 * Reads one disk's sectors through a recovering reader that exists once open() has succeeded;
 * until then reads return false. Both read methods share m_lost: a read that yields no result sets
 * it, and from then on they return false without asking the reader again.
 */
#include "recovery/source_disk.h"

#include <cstring>

namespace vartena::recovery {

SourceDisk::SourceDisk(disk::DiskProvider& disks, disk::DiskNumber disk, const disk::ReadRecoveryHooks& hooks)
    : m_channel(disks), m_disk(disk), m_hooks(hooks), m_piece(std::size_t{kPieceSectors} * disk::kSectorSize) {}

disk::Outcome SourceDisk::open() {
  disk::Outcome opened = m_channel.open(m_disk, disk::OpenMode::Read);
  if (!opened) return opened;
  m_reader = std::make_unique<disk::RecoveringReader>(m_channel, nullptr, m_hooks);
  return {};
}

bool SourceDisk::readWhole(disk::Lba lba, std::uint32_t count, std::span<std::uint8_t> out) {
  if (m_lost || !m_reader) return false;
  auto bad = m_reader->readWithRecovery(lba, count, out);
  if (!bad) {
    m_lost = true;
    return false;
  }
  // Unreadable sectors fail this read but leave m_lost unset, so later reads still go to the disk.
  return *bad == 0;
}

bool SourceDisk::readPiece(disk::Lba lba, std::uint32_t count, std::uint64_t& unreadable) {
  if (m_lost || !m_reader) return false;
  auto bad = m_reader->readWithRecovery(lba, count, m_piece);
  if (!bad) {
    m_lost = true;
    return false;
  }
  unreadable += *bad;
  return true;
}

std::string SourceDisk::lostError() const {
  if (!m_lost || !m_reader) return {};
  const int code = m_reader->lastReopenError();
  return code ? std::string(std::strerror(code)) + " (" + std::to_string(code) + ")" : std::string();
}

}  // namespace vartena::recovery
