/*
 * Builds a disk image for photo scans together with the list of what lies on it. Filler covers the
 * whole image first; one running LBA then leads through the photographs and the files of other
 * kinds, and a final photograph is placed by counting back from the end. The expected model and
 * time come from the same parameters that generate each photograph, not from its bytes. placeBytes
 * overwrites whatever is there, so the layout itself has to keep the items apart.
 */
#include "sample/photo_disk.h"

#include <algorithm>
#include <cstring>

#include "sample/exif_photo.h"

namespace vartena::sample {
namespace {

constexpr std::uint64_t kDiskSectors = 8192;  // 4 MiB
constexpr std::uint64_t kFirstPhotoLba = 64;

// Turns "2011:09:05 14:33:20" into "2011-09-05_14-33-20" by replacing the separators in place. A
// text that is not empty needs the full Exif layout, because positions up to 16 are written
// without a length check.
std::string normalisedTime(const std::string& exif) {
  if (exif.empty()) return {};
  std::string t = exif;
  t[4] = t[7] = '-';
  t[10] = '_';
  t[13] = t[16] = '-';
  return t;
}

}  // namespace

void placeBytes(ImageBytes& image, std::uint64_t lba, const ImageBytes& bytes) {
  const std::size_t at = static_cast<std::size_t>(lba * kSectorSize);
  // Bytes that reach past the end enlarge the image, with zeros in any gap, so an item placed too
  // far changes the disk's size instead of failing.
  if (at + bytes.size() > image.size()) image.resize(at + bytes.size(), 0);
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<long>(at));
}

ImageBytes fillerImage(std::uint64_t sectors, std::uint64_t seed) {
  ImageBytes image(static_cast<std::size_t>(sectors * kSectorSize));
  fillPseudoRandom(image.data(), image.size(), seed);
  return image;
}

// Needs at least one sector, since the header is copied over the start of the buffer. A kind other
// than GIF, ZIP or PNG gets the PDF header.
ImageBytes otherFile(const std::string& kind, std::uint64_t sectors, std::uint64_t seed) {
  ImageBytes bytes(static_cast<std::size_t>(sectors * kSectorSize));
  fillPseudoRandom(bytes.data(), bytes.size(), seed);
  static const std::string kGif = "GIF89a";
  // The length is given because the text holds zero bytes; without it the string would end after
  // five characters.
  static const std::string kZip = std::string("PK\x03\x04\x14\x00\x00\x00", 8);
  static const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8);
  static const std::string kPdf = "%PDF-1.4\n";
  const std::string& head = kind == "GIF" ? kGif : kind == "ZIP" ? kZip : kind == "PNG" ? kPng : kPdf;
  std::copy(head.begin(), head.end(), bytes.begin());
  return bytes;
}

PhotoDisk buildPhotoScanDisk() {
  PhotoDisk disk;
  disk.image = fillerImage(kDiskSectors, 0x5EED);

  ExifPhotoParams thumbnailParams;
  thumbnailParams.model = "Thumbnail Camera";
  thumbnailParams.dateTime = "2001:01:01 01:01:01";
  thumbnailParams.width = 16;
  thumbnailParams.height = 16;

  std::vector<ExifPhotoParams> made(12);
  made[0].model = "NIKON D50";
  made[0].dateTime = "2011:09:05 14:33:20";
  made[1].model = "Canon EOS 5D";
  made[1].bigEndian = true;
  made[1].dateTime = "2012:03:04 05:06:07";
  made[1].noiseBytes = 300'000;
  // Model and time both equal those of made[0], so a name made from these two alone would occur
  // twice.
  made[2].model = "NIKON D50";
  made[2].dateTime = "2011:09:05 14:33:20";  // the same second as the first
  made[2].jfif = true;
  made[3].photoshop = true;  // a smartphone picture
  made[3].software = "Phone OS";
  made[4].model = "Canon EOS 5D";
  made[4].bigEndian = true;
  made[4].dateTime = "2013:12:31 23:59:59";
  // The thumbnail is a complete Exif photograph with its own model and date, but only the outer
  // picture enters the expected list.
  made[4].thumbnail = makeExifPhoto(thumbnailParams);
  made[4].alignThumbnail = true;
  made[4].noiseBytes = 40'000;
  made[5].model = "FinePix S5";
  made[5].dateTime = "2015:07:01 12:00:00";
  made[5].paddingBytes = 200'000;
  made[5].noiseBytes = 150'000;
  made[6].model = "PENTAX K-5";
  made[6].dateTime = "2016:02:29 10:10:10";
  made[6].noiseBytes = 70'000;
  made[7].model = "NIKON D50";
  made[7].dateTime = "2011:09:06 08:00:00";
  made[7].noiseBytes = 90'000;
  made[8].model = "DMC-FZ50";
  made[8].dateTime = "2018:05:05 05:05:05";
  made[8].noiseBytes = 120'000;
  made[9].model = "Canon EOS 5D";
  made[9].dateTime = "2020:10:10 10:10:10";
  made[9].width = 200;
  made[9].height = 120;
  made[10].model = "SONY DSC-RX100";
  made[10].dateTime = "2023:01:02 03:04:05";
  made[10].noiseBytes = 60'000;
  made[11].model = "OLYMPUS E-M5";
  made[11].dateTime = "2024:06:30 18:30:00";
  made[11].noiseBytes = 30'000;
  // Seeds run from 3 to 14, a different one for each picture.
  for (std::size_t k = 0; k < made.size(); ++k) made[k].seed = static_cast<std::uint32_t>(k + 3);

  std::uint64_t lba = kFirstPhotoLba;
  for (const ExifPhotoParams& params : made) {
    PlacedPhoto photo;
    photo.lba = lba;
    photo.bytes = makeExifPhoto(params);
    // The photoshop picture is expected under a fixed model name and without a time, whatever its
    // parameters hold.
    photo.model = params.photoshop ? "Smartphone" : params.model;
    photo.time = params.photoshop ? std::string() : normalisedTime(params.dateTime);
    placeBytes(disk.image, lba, photo.bytes);
    // sectors() rounds up, so the next photograph starts in the very next sector: 1000 bytes take
    // two. This has to come before the move below, which empties photo.
    lba += photo.sectors();
    disk.photos.push_back(std::move(photo));
  }
  std::uint64_t seed = 77;
  for (const char* kind : {"GIF", "ZIP", "PNG", "PDF"}) {
    const std::uint64_t sectors = 6;
    placeBytes(disk.image, lba, otherFile(kind, sectors, ++seed));
    disk.others.push_back({lba, kind, sectors});
    // Three sectors of filler separate these files, while the first one directly follows the last
    // photograph of the loop.
    lba += sectors + 3;
  }

  // The last photograph ends in the disk's last sector.
  ExifPhotoParams last;
  last.model = "NIKON D50";
  last.dateTime = "2019:12:31 23:59:59";
  last.noiseBytes = 20'000;
  last.seed = 99;
  PlacedPhoto tail;
  tail.bytes = makeExifPhoto(last);
  // Rounding up makes the last sector used 8191. The items placed before must end below this LBA,
  // or the tail would overwrite them.
  tail.lba = kDiskSectors - tail.sectors();
  tail.model = last.model;
  tail.time = normalisedTime(last.dateTime);
  placeBytes(disk.image, tail.lba, tail.bytes);
  disk.photos.push_back(std::move(tail));
  return disk;
}

}  // namespace vartena::sample
