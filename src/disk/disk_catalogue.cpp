/*
 * Builds a complete DiskRecord from a device: media information first, then the identity, the
 * geometry and capacity, and last the write mark. identifyDisk opens the device and hands it to
 * identifyOpenDevice, which does the work and can also be called with a device already held. Every
 * record starts blank, with its texts at full width, and becomes present only at the very end, so
 * an early return yields an absent disk. The order matters, because the flash serial and the
 * capacity text are derived from the capacity computed before them.
 */
#include "disk/disk_catalogue.h"

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <array>

#include "disk/disk_channel.h"
#include "disk/number_text.h"
#include "disk/real_path.h"

namespace vartena::disk {
namespace {

// The position is the connection index, so the order must match the kConnection constants: the six
// bridge names stand at 4 to 9 and the image file at 10.
constexpr std::array<const char*, kConnectionCount> kConnectionNames = {
    "Internal channel SATA/PATA",      "External hard drive",   "Flash memory card or flash disk",
    "The port not recognized",         "External port SATA",    "External port SUNPLUS",
    "External port IO_DATA",           "External port LOGITEC", "External port JMICRON",
    "External port CYPRESS",           "Disk image file",
};

// The order fixes the index as well as the order of asking: Jmicron is entry 4 here, so an answer
// gives 4 + 4 = 8, "External port JMICRON".
constexpr std::array<IdentifyPath, 6> kBridgeProbes = {IdentifyPath::Sat12,   IdentifyPath::Sunplus,
                                                       IdentifyPath::IoData,  IdentifyPath::Logitec,
                                                       IdentifyPath::Jmicron, IdentifyPath::Cypress};

// All 28 bits set: the 28-bit sector count of the identity is at its limit, and the 48-bit count
// has to be consulted.
constexpr std::uint32_t kLba28Saturated = 0x0FFFFFFF;

// Cuts a longer text as well as filling a shorter one, so the result has exactly the given width.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Asks the device for its identity the ways the catalogue knows, in order. Returns the
// connection index of the way that answered, or -1.
int readIdentity(SectorDevice& device, IdentifyBlock& block) {
  if (auto direct = device.identify(IdentifyPath::Direct)) {
    block = direct.value();
    return kConnectionDirect;
  }
  for (std::size_t i = 0; i < kBridgeProbes.size(); ++i) {
    if (auto probe = device.identify(kBridgeProbes[i])) {
      block = probe.value();
      return kConnectionFirstBridge + static_cast<int>(i);
    }
  }
  return -1;
}

// Falls back to the path as given when it cannot be resolved, so that an image still gets a
// serial.
std::string absolutePath(const std::string& path) {
  std::string full = resolvedPath(path);
  return full.empty() ? path : full;
}

}  // namespace

std::string connectionText(int index) {
  if (index < 0 || index >= kConnectionCount) return std::string(kConnectionTextWidth, ' ');
  return padded(std::string("    ") + kConnectionNames[static_cast<std::size_t>(index)], kConnectionTextWidth);
}

// Word w occupies bytes 2w and 2w + 1, and each word yields two characters: 20 words from word 27
// read bytes 54 to 93 and give 40 characters. Bytes from 0x20 up pass unchanged, including those
// above ASCII.
std::string identityString(ByteSpan block, std::size_t firstWord, std::size_t words) {
  std::string text;
  text.reserve(words * 2);
  auto shown = [](std::uint8_t b) { return b < 0x20 ? ' ' : static_cast<char>(b); };
  for (std::size_t w = firstWord; w < firstWord + words; ++w) {
    text.push_back(shown(le8(block, 2 * w + 1)));
    text.push_back(shown(le8(block, 2 * w)));
  }
  return text;
}

// Each step is reversible in 32-bit arithmetic (the multipliers are odd and the products wrap), so
// different capacities give different values. Changing a constant changes the serial of every
// flash disk.
std::uint32_t flashIdentifierValue(std::uint32_t capacityMb) {
  // A 32-bit finaliser (murmur3 style) over the capacity with a fixed salt.
  std::uint32_t x = capacityMb ^ 0x5641524Eu;
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

// Padding to seven digits guarantees four before the comma: 512 becomes "0000512", then
// "0000,512". A capacity of 12,345,678 gives "12345,678", nine characters, and loses one decimal
// to become "12345,67".
std::string formatCapacityText(std::uint32_t capacityMb) {
  std::string digits = formatDecimal64(capacityMb);
  if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
  std::string text = digits;
  text.insert(text.size() - 3, 1, ',');
  // Keep eight characters: drop decimals from the right, and the comma when none are left.
  while (text.size() > kCapacityTextWidth && text.back() != ',') text.pop_back();
  // A comma left at the end is dropped and the text refilled from the left: 1,234,567,890 shrinks
  // to "1234567," and ends as " 1234567".
  if (text.size() > kCapacityTextWidth || text.back() == ',') {
    text.pop_back();
    if (text.size() < kCapacityTextWidth) text.insert(0, kCapacityTextWidth - text.size(), ' ');
    return text;
  }
  // Stops after three positions, so the digit just before the comma remains even when it is zero.
  for (std::size_t i = 0; i < 3 && text[i] == '0'; ++i) text[i] = ' ';
  return text;
}

bool hasWriteMark(ByteSpan sector) { return bytesEqual(sector, 0, kWriteMarkText, kWriteMarkLength); }

// The hash covers only the path text, not the contents, so the serial survives edits to the image
// but depends on where it lies. "IMG-" and the 16 hex digits of the hash, highest byte first, fill
// the serial width.
std::string imageSerial(std::string_view fullPath) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;  // FNV-1a, 64 bits
  for (char c : fullPath) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001B3ULL;
  }
  std::array<std::uint8_t, 8> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(hash >> (56 - 8 * i));
  return "IMG-" + bytesToHex(bytes);
}

namespace {

DiskRecord blankRecord() {
  DiskRecord r;
  r.connectionIndex = kConnectionUnknownPort;
  r.connectionText.assign(kConnectionTextWidth, ' ');
  r.serial.assign(kSerialWidth, ' ');
  r.firmware.assign(kFirmwareWidth, ' ');
  r.model.assign(kModelWidth, ' ');
  r.capacityText.assign(kCapacityTextWidth, ' ');
  return r;
}

}  // namespace

DiskRecord identifyDisk(DiskProvider& provider, DiskNumber n) {
  if (!validDiskNumber(n)) return blankRecord();
  auto opened = provider.open(n, OpenMode::Read);
  if (!opened) return blankRecord();
  return identifyOpenDevice(*opened.value(), provider.pathOf(n));
}

DiskRecord identifyOpenDevice(SectorDevice& device, const std::string& devicePath) {
  DiskRecord r = blankRecord();
  auto media = device.mediaInfo();
  if (!media) return r;
  const MediaInfo& info = media.value();
  const bool imageLike = device.kind() == DeviceKind::ImageFile || device.kind() == DeviceKind::Memory;
  IdentifyBlock block{};
  // Tells a block filled by the drive from the zeroed one, so that the sector counts are taken
  // from it only after an answer.
  bool identityRead = false;
  if (info.removable) {
    r.mediaKind = MediaKind::Flash;
    r.serial = padded("Flash", kSerialWidth);
    r.connectionIndex = kConnectionFlash;
  } else {
    r.mediaKind = MediaKind::Hard;
    const int answered = readIdentity(device, block);
    if (answered >= 0) {
      identityRead = true;
      r.connectionIndex = answered;
      // Words 10 and 11 hold the first four serial characters. When both are zero, the serial,
      // firmware and model all keep their spaces, though the connection is still recorded.
      if (le16(block, 20) != 0 || le16(block, 22) != 0) {
        r.serial = identityString(block, 10, 10);
        r.firmware = identityString(block, 23, 4);
        r.model = identityString(block, 27, 20);
      }
    } else if (imageLike) {
      r.connectionIndex = kConnectionDiskImage;
      r.serial = padded(imageSerial(absolutePath(devicePath)), kSerialWidth);
    } else {
      r.connectionIndex = kConnectionUnknownPort;
    }
  }
  r.connectionText = connectionText(r.connectionIndex);

  const std::uint32_t bytesPerSector = info.bytesPerSector != 0 ? info.bytesPerSector : kSectorSize;
  DiskGeometry& g = r.geometry;
  g.bytesPerSector = bytesPerSector;
  const std::uint64_t total48 = le64(block, 200);
  std::uint64_t capacityMb = 0;
  // The 48-bit count in words 100 to 103 is used only when the 28-bit one is saturated and the
  // larger one is not zero; otherwise the device's own size decides.
  if (identityRead && le32(block, 120) == kLba28Saturated && total48 != 0) {
    g.totalSectors = total48;
    g.heads = 255;
    g.sectorsPerTrack = 63;
    // A cylinder here is 255 × 63 = 16,065 sectors: 1,953,525,168 sectors give 121,601 cylinders,
    // and the remainder shows only in totalSectors.
    g.cylinders = static_cast<std::uint32_t>(std::min<std::uint64_t>(total48 / (255u * 63u), UINT32_MAX));
    // Dividing by 1000 in two steps keeps the product small: 1,953,525,168 sectors of 512 bytes
    // become 1,953,525 × 512 / 1000 = 1,000,204 MB.
    capacityMb = total48 / 1000 * bytesPerSector / 1000;
  } else {
    g.cylinders = info.cylinders;
    g.heads = info.heads;
    g.sectorsPerTrack = info.sectorsPerTrack;
    // The real size, not cylinders x heads x sectors: whole cylinders leave out up to a
    // cylinder's worth of sectors at the end (all of a disk smaller than one cylinder). A partial
    // last sector of an image reads as a whole one, so it counts.
    g.totalSectors = (device.sizeBytes() + bytesPerSector - 1) / bytesPerSector;
    // total × bytes per sector div 1,000,000, without the product overflowing.
    capacityMb = g.totalSectors / 1'000'000 * bytesPerSector + g.totalSectors % 1'000'000 * bytesPerSector / 1'000'000;
  }
  r.capacityMb = static_cast<std::uint32_t>(std::min<std::uint64_t>(capacityMb, UINT32_MAX));

  // This has to wait until the capacity is known. The eight hex digits go in at position 6, after
  // "Flash" and one space, lowest byte first: 0x12345678 appears as 78563412. Flash media of equal
  // capacity therefore get the same serial.
  if (r.serial.compare(0, 4, "Flas") == 0) {
    const std::uint32_t v = flashIdentifierValue(r.capacityMb);
    const std::array<std::uint8_t, 4> bytes = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    r.serial.replace(6, 8, bytesToHex(bytes));
  }
  r.capacityText = formatCapacityText(r.capacityMb);

  // The write mark lies at byte 62 × bytes-per-sector, whatever the sector size.
  std::array<std::uint8_t, kSectorSize> sector{};
  // With 512-byte sectors this is LBA 62, with 4096-byte sectors 62 × 4096 / 512 = 496. One
  // 512-byte read is enough, since the mark stands at the start.
  const TransferResult read = device.read(writeMarkLba(bytesPerSector), sector);
  // A read that fails or stops before the 16 bytes leaves writing disallowed.
  r.writeAllowed = read.ok && read.bytes >= kWriteMarkLength && hasWriteMark(sector);
  r.sizeBytes = device.sizeBytes();

  r.present = true;
  return r;
}

}  // namespace vartena::disk
