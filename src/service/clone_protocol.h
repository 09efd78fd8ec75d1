// The cloning protocol "VartenaDiskCloningLOG.txt": cp1251 text in fixed templates, a header
// block when the copy starts, then an outcome line and a statistics block when it ends. Every
// LBA field is 13 characters in groups of three, so no digit of a large disk's LBA is lost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "disk/disk_types.h"
#include "texts/language.h"

namespace vartena::service {

inline constexpr char kCloneProtocolName[] = "VartenaDiskCloningLOG.txt";
inline constexpr char kCloneErrorLogName[] = "VartenaDiskCloningERROR.txt";

// 13 characters: "D DDD DDD DDD" with leading zeros as spaces up to ten digits, plain right-aligned
// digits up to thirteen, "? ??? ??? ???" beyond.
std::string formatLba13(std::uint64_t value);

struct CloneHeader {
  std::string sourceSerial;  // 20 characters, as in the disk record
  disk::DiskNumber source = 0;
  disk::Lba first = 0;
  disk::Lba last = 0;
  std::string targetSerial;
  disk::DiskNumber target = 1;
  disk::Lba targetFirst = 0;
};
// The header block (217 bytes): both disks with their serials and numbers, the source range and
// the target start.
std::string cloneHeaderBlock(const CloneHeader& header, texts::UiLanguage lang);

enum class CloneLine { Complete, Stopped, SourceLost, WriteFailed };
// The outcome line: "complete" and "stopped by the user" are 48 characters and CR LF CR LF; a
// copy that failed says at which LBA (and, for a write, with which system error code).
std::string cloneOutcomeLine(CloneLine line, texts::UiLanguage lang, disk::Lba at = 0, int systemCode = 0);

struct CloneStatistics {
  std::string startTime;                // "hh:mm:ss"
  std::uint64_t elapsedSeconds = 0;
  std::uint64_t remainingSeconds = 0;
  std::optional<disk::Lba> lastCopied;  // nothing when no sector was copied
  std::uint64_t kilobytesPerSecond = 0;
  std::uint64_t badSectors = 0;
};
// The statistics block: times, the CHS (255 heads, 63 sectors per track) and LBA of the last
// copied sector, the average speed and the bad-sector count, each line ended by CR LF CR LF.
std::string cloneStatisticsBlock(const CloneStatistics& statistics, texts::UiLanguage lang);

// "hh:mm:ss" of a time of day in seconds and the elapsed and remaining forms of the protocol.
std::string clockText(std::uint64_t secondsOfDay);
std::string elapsedText(std::uint64_t seconds);    // "hh:mm:ss", hours up to 99 then more digits
std::string remainingText(std::uint64_t seconds);  // "hhh:mm:ss"

// The statistics of a copy from its counts: speed (sectors / elapsed seconds) x 512 / 1000 KB/s,
// remaining = sectors left / sectors per second (0 when nothing is left or nothing is known).
CloneStatistics cloneStatistics(const std::string& startTime, std::uint64_t elapsedMs, std::uint64_t copied,
                                std::uint64_t left, std::optional<disk::Lba> lastCopied, std::uint64_t badSectors);

}  // namespace vartena::service
