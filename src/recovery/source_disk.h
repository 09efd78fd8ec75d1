// SourceDisk: the disk an extraction reads from, opened once for reading and read through the
// read recovery (a failed transfer retried sector by sector, a lost disk waited for). The disk
// is never written.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "disk/disk_channel.h"
#include "disk/disk_provider.h"
#include "disk/read_recovery.h"
#include "disk/result.h"

namespace vartena::recovery {

// Transfers of 1 MiB keep the disk streaming; each goes through the read recovery.
constexpr std::uint32_t kPieceSectors = 2048;

class SourceDisk {
 public:
  SourceDisk(disk::DiskProvider& disks, disk::DiskNumber disk, const disk::ReadRecoveryHooks& hooks);
  SourceDisk(const SourceDisk&) = delete;
  SourceDisk& operator=(const SourceDisk&) = delete;

  disk::Outcome open();
  // The disk's size in sectors.
  std::uint64_t sectors() const { return m_channel.sizeBytes() / disk::kSectorSize; }
  disk::SectorDevice& device() { return *m_channel.device(); }

  // Reads count sectors at lba into out; false when any of them could not be read or the disk
  // was given up (lost() then tells which).
  bool readWhole(disk::Lba lba, std::uint32_t count, std::span<std::uint8_t> out);
  // Reads count sectors (at most kPieceSectors) at lba into piece(), unreadable ones as zeros
  // counted in unreadable; false when the disk was given up.
  bool readPiece(disk::Lba lba, std::uint32_t count, std::uint64_t& unreadable);
  std::span<std::uint8_t> piece() { return m_piece; }
  // Reads one sector as readWhole does.
  bool readSector(disk::Lba lba, std::span<std::uint8_t> out) { return readWhole(lba, 1, out); }

  // The disk stopped answering and the user gave up: nothing more is read.
  bool lost() const { return m_lost; }
  // Why it could not be reopened, as the system tells it ("" while it is not lost).
  std::string lostError() const;

 private:
  disk::DiskChannel m_channel;
  disk::DiskNumber m_disk;
  disk::ReadRecoveryHooks m_hooks;
  std::unique_ptr<disk::RecoveringReader> m_reader;
  std::vector<std::uint8_t> m_piece;
  bool m_lost = false;
};

}  // namespace vartena::recovery
