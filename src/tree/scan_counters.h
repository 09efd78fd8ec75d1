// ScanCounters: what a tree scan worker counts while it runs. The worker writes, the progress
// window reads on its timer; every field is an atomic word (relaxed), and `finished` is stored
// last with release order so that a reader that sees it also sees the final counts.
#pragma once

#include <atomic>
#include <cstdint>

namespace vartena::tree {

// The stage a scan is in; the progress window puts its name in the title (tree_messages.h).
enum class ScanStage : int {
  Idle = 0,
  ReadingMft = 1,      // mode A only
  ExtractingMft = 2,
  CreatingTree = 3,
};

struct ScanCounters {
  std::atomic<std::uint32_t> existingFound{0};
  std::atomic<std::uint32_t> deletedFound{0};
  std::atomic<std::uint32_t> existingSelected{0};
  std::atomic<std::uint32_t> deletedSelected{0};
  std::atomic<std::uint32_t> existingFolders{0};
  std::atomic<std::uint32_t> deletedFolders{0};
  std::atomic<std::uint64_t> existingFoundBytes{0};
  std::atomic<std::uint64_t> deletedFoundBytes{0};
  std::atomic<std::uint64_t> existingSelectedBytes{0};
  std::atomic<std::uint64_t> deletedSelectedBytes{0};
  std::atomic<std::uint64_t> recordsProcessed{0};
  std::atomic<std::uint64_t> recordsTotal{0};
  // Lowest and highest LCN over the runs of records numbered 30 and above (kept in the result header).
  std::atomic<std::uint32_t> lowestLcn{0xFFFFFFFFu};
  std::atomic<std::uint32_t> highestLcn{0};
  std::atomic<std::uint32_t> mftGenerations{0};
  std::atomic<std::uint64_t> unreadableRecords{0};  // MFT records that could not be read (unreadable sectors, past the disk)
  // FAT-32 walk: directory sectors read, wrapping from 100,000 back to 1.
  std::atomic<std::uint32_t> sectorsRead{0};
  std::atomic<int> stage{static_cast<int>(ScanStage::Idle)};
  std::atomic<bool> finished{false};

  // Back to the start values (at the start of every scan).
  void reset();

  ScanStage currentStage() const { return static_cast<ScanStage>(stage.load(std::memory_order_relaxed)); }
  void setStage(ScanStage s) { stage.store(static_cast<int>(s), std::memory_order_relaxed); }
  void markFinished() { finished.store(true, std::memory_order_release); }
  bool isFinished() const { return finished.load(std::memory_order_acquire); }
  // Selected existing plus deleted files.
  std::uint64_t selectedFiles() const {
    return static_cast<std::uint64_t>(existingSelected.load(std::memory_order_relaxed)) +
           deletedSelected.load(std::memory_order_relaxed);
  }
};

// Adds v to a relaxed counter (the worker is its only writer).
template <typename T>
inline void bump(std::atomic<T>& counter, T v = 1) {
  counter.store(counter.load(std::memory_order_relaxed) + v, std::memory_order_relaxed);
}

}  // namespace vartena::tree
