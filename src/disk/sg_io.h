// ATA IDENTIFY through the Linux SCSI generic interface (SG_IO): the direct ATA PASS-THROUGH
// request and the USB-to-ATA bridge probes, each a 512-byte data-in command with a 2-second
// time-out. The command blocks and the reading of a reply are separate so that they can be
// checked without a device.
#pragma once

#include <array>
#include <cstdint>

#include "disk/result.h"
#include "disk/sector_device.h"

namespace vartena::disk {

constexpr unsigned kIdentifyTimeoutMs = 2000;

// One command descriptor block: the bytes and how many of them are sent.
struct IdentifyCdb {
  std::array<std::uint8_t, 16> bytes{};
  std::uint8_t length = 0;
};

// The command block of one way of asking for the identity. Direct is ATA PASS-THROUGH (16) with
// IDENTIFY DEVICE (PIO data-in, one 512-byte block); the others are the bridge probes.
IdentifyCdb identifyCdb(IdentifyPath path);

// What came back from one SG_IO call.
struct SgReply {
  int ioctlResult = 0;   // the return of ioctl()
  int errorNumber = 0;   // errno when ioctlResult < 0
  std::uint8_t status = 0;         // SCSI status
  std::uint16_t hostStatus = 0;
  std::uint16_t driverStatus = 0;
  std::uint32_t info = 0;          // SG_INFO_* bits
};

// Ok when the command completed cleanly; Unsupported when the ioctl itself is refused
// (EPERM, ENOTTY, EINVAL: try the next way); IoError for every other failure.
Status classifySgReply(const SgReply& reply);

// Issues the command of path on fd and returns the 512 data bytes when the device answered.
Result<IdentifyBlock> sgIdentify(int fd, IdentifyPath path);

}  // namespace vartena::disk
