/*
 * Reads a record in pieces into a zeroed buffer while a JPEG walker follows the same bytes, then
 * classifies the buffer's start and cuts the buffer at the JPEG's end.
 */
#include "photo/photo_loader.h"

#include <algorithm>

#include "photo/jpeg_extent.h"

namespace vartena::photo {

LoadedPhoto loadPhoto(disk::DiskChannel& channel, const PhotoRecord& record, const PhotoSearchSettings& settings,
                      std::size_t maxBytes) {
  constexpr std::uint32_t kPieceSectors = 2048;
  LoadedPhoto out;
  const std::uint64_t diskSectors = channel.sizeBytes() / disk::kSectorSize;
  // Subtracting after the lba check cannot wrap, while lba + sectors could.
  if (record.sectors == 0 || record.lba >= diskSectors || record.sectors > diskSectors - record.lba) {
    out.beyondDisk = true;
    return out;
  }
  const std::uint64_t wanted = std::min<std::uint64_t>(std::uint64_t{record.sectors} * disk::kSectorSize, maxBytes);
  const auto sectors = static_cast<std::uint32_t>((wanted + disk::kSectorSize - 1) / disk::kSectorSize);
  // The buffer is at least one classification window long, so a one-sector record is classified
  // with zeros behind it.
  out.bytes.assign(std::max<std::size_t>(std::size_t{sectors} * disk::kSectorSize, kPhotoWindowBytes), 0);
  JpegWalker walker;
  std::uint64_t end = 0;
  for (std::uint32_t done = 0; done < sectors;) {
    const std::uint32_t n = std::min(kPieceSectors, sectors - done);
    const disk::MutableByteSpan piece(out.bytes.data() + std::size_t{done} * disk::kSectorSize, std::size_t{n} * disk::kSectorSize);
    channel.seekLba(record.lba + done);
    (void)channel.readSectors(piece, n);  // a failed read leaves zeros
    done += n;
    if (walker.feed(piece) == JpegWalker::State::Ended) {
      end = walker.endOffset();
      break;
    }
  }
  out.verdict = classifyPhotoWindow(disk::ByteSpan(out.bytes.data(), kPhotoWindowBytes), settings, out.info);
  // An end of 0 means the walker found none; the cut to wanted then also drops the window's
  // padding.
  out.bytes.resize(end != 0 ? static_cast<std::size_t>(end) : static_cast<std::size_t>(wanted));
  return out;
}

}  // namespace vartena::photo
