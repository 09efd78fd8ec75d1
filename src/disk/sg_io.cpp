/*
 * Builds an ATA identify command for one of several transport routes, sends it through the SG_IO
 * ioctl and reduces the outcome to a Status. sgIdentify ties the steps together: identifyCdb gives
 * the bytes, the kernel fills in the header, and classifySgReply judges a copy of its result
 * fields. Nothing is kept between calls, so the caller picks the path and decides whether to try
 * another.
 */
#include "disk/sg_io.h"

#include <scsi/sg.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <initializer_list>
#include <utility>

namespace vartena::disk {
namespace {

constexpr std::uint8_t kAtaIdentifyDevice = 0xEC;
constexpr std::uint8_t kAtaDeviceLba = 0xA0;

// Bytes not named in set stay zero from IdentifyCdb's own initialiser, so the tables list only the
// non-zero positions. Indexes are not checked: each must be below 16, and below length to be sent
// at all.
IdentifyCdb makeCdb(std::uint8_t length, std::initializer_list<std::pair<std::size_t, std::uint8_t>> set) {
  IdentifyCdb cdb;
  cdb.length = length;
  for (auto [index, value] : set) cdb.bytes[index] = value;
  return cdb;
}

}  // namespace

IdentifyCdb identifyCdb(IdentifyPath path) {
  switch (path) {
    case IdentifyPath::Direct:
      // ATA PASS-THROUGH (16): protocol 4 (PIO data-in); T_DIR in, BYT_BLOK, T_LENGTH in the
      // sector count; one sector; device and command registers.
      return makeCdb(16, {{0, 0x85}, {1, 0x08}, {2, 0x0E}, {6, 0x01}, {13, kAtaDeviceLba}, {14, kAtaIdentifyDevice}});
    case IdentifyPath::Sat12:
      // Same protocol and flag bytes as Direct, but the shorter block has no high-order register
      // bytes, so the sector count moves from byte 6 to 4, the device from 13 to 8 and the command
      // from 14 to 9.
      return makeCdb(12, {{0, 0xA1}, {1, 0x08}, {2, 0x0E}, {4, 0x01}, {8, kAtaDeviceLba}, {9, kAtaIdentifyDevice}});
    case IdentifyPath::Sunplus:
      return makeCdb(12, {{0, 0xF8}, {2, 0x22}, {3, 0x10}, {4, 0x01}, {6, 0x01}, {10, kAtaDeviceLba}, {11, kAtaIdentifyDevice}});
    case IdentifyPath::IoData:
      return makeCdb(12, {{0, 0xE3}, {3, 0x01}, {4, 0x01}, {7, kAtaDeviceLba}, {8, kAtaIdentifyDevice}});
    case IdentifyPath::Logitec:
      return makeCdb(10, {{0, 0xE0}, {7, kAtaDeviceLba}, {8, kAtaIdentifyDevice}, {9, 0x4C}});
    case IdentifyPath::Jmicron:
      return makeCdb(12, {{0, 0xDF}, {1, 0x10}, {3, 0x02}, {6, 0x01}, {10, kAtaDeviceLba}, {11, kAtaIdentifyDevice}});
    case IdentifyPath::Cypress:
      // The command register sits at byte 12, past a 12-byte block: sent as 16 bytes so that
      // the command itself is not cut off.
      return makeCdb(16, {{0, 0x24}, {1, 0x24}, {3, 0xBE}, {4, 0x01}, {7, 0x01}, {11, kAtaDeviceLba}, {12, kAtaIdentifyDevice}});
  }
  return {};
}

Status classifySgReply(const SgReply& reply) {
  if (reply.ioctlResult < 0) {
    switch (reply.errorNumber) {
      case EPERM: case ENOTTY: case EINVAL: return Status::Unsupported;
      default: return Status::IoError;
    }
  }
  // The kernel can accept the ioctl while the device, the host adapter or the driver reports a
  // failure, so a non-negative result alone proves nothing about the command.
  if (reply.status != 0 || reply.hostStatus != 0 || reply.driverStatus != 0) return Status::IoError;
  // The mask keeps only the bit that asks for a check; other info bits, such as those telling how
  // the data was moved, do not count as a failure.
  if ((reply.info & SG_INFO_OK_MASK) == SG_INFO_CHECK) return Status::IoError;
  return Status::Ok;
}

Result<IdentifyBlock> sgIdentify(int fd, IdentifyPath path) {
  IdentifyCdb cdb = identifyCdb(path);
  IdentifyBlock block{};
  std::array<std::uint8_t, 32> sense{};
  // Zeroing matters beyond the fields set below: an iovec_count of 0 makes dxferp a plain buffer
  // rather than a scatter list.
  sg_io_hdr_t hdr{};
  hdr.interface_id = 'S';
  hdr.dxfer_direction = SG_DXFER_FROM_DEV;
  hdr.cmd_len = cdb.length;
  // Limits what the kernel may write through sbp to the size of the local array.
  hdr.mx_sb_len = static_cast<unsigned char>(sense.size());
  hdr.dxfer_len = static_cast<unsigned>(block.size());
  hdr.dxferp = block.data();
  hdr.cmdp = cdb.bytes.data();
  hdr.sbp = sense.data();
  hdr.timeout = kIdentifyTimeoutMs;
  SgReply reply;
  reply.ioctlResult = ::ioctl(fd, SG_IO, &hdr);
  // errno is read right after the ioctl, before another call can change it, and only on failure,
  // since a success leaves an old value there.
  reply.errorNumber = reply.ioctlResult < 0 ? errno : 0;
  reply.status = hdr.status;
  reply.hostStatus = hdr.host_status;
  reply.driverStatus = hdr.driver_status;
  reply.info = hdr.info;
  const Status status = classifySgReply(reply);
  if (status != Status::Ok) return makeError(status, "identity request not answered", reply.errorNumber);
  return block;
}

}  // namespace vartena::disk
