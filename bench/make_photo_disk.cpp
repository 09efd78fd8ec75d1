// Builds the photo benchmark's disk image: `bench_make_photo_disk IMAGE MIB PHOTO...` writes MIB
// mebibytes in which the given JPEG files follow each other again and again, each at a 4 KiB
// boundary as a file system would place them, with 0 to 15 clusters of pseudo-random bytes between
// them. Prints the number of photographs placed.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sample/exif_photo.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_make_photo_disk IMAGE MIB PHOTO...\n");
    return 2;
  }
  constexpr std::size_t kCluster = 4096;
  const std::uint64_t size = std::strtoull(argv[2], nullptr, 10) << 20;
  std::vector<std::vector<std::uint8_t>> photos;
  for (int k = 3; k < argc; ++k) {
    std::ifstream in(argv[k], std::ios::binary);
    photos.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (photos.back().empty()) {
      std::fprintf(stderr, "cannot read %s\n", argv[k]);
      return 1;
    }
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  std::vector<std::uint8_t> filler(16 * kCluster);
  std::uint64_t written = 0;
  std::uint64_t placed = 0;
  std::uint64_t seed = 1;
  auto put = [&](const std::uint8_t* data, std::size_t n) {
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
    written += n;
  };
  for (std::size_t next = 0;; next = (next + 1) % photos.size()) {
    const std::size_t gap = (seed * 7) % 16 * kCluster;
    vartena::sample::fillPseudoRandom(filler.data(), filler.size(), ++seed);
    const std::vector<std::uint8_t>& photo = photos[next];
    const std::size_t clusters = (photo.size() + kCluster - 1) / kCluster;
    if (written + gap + clusters * kCluster > size) break;
    put(filler.data(), gap);
    put(photo.data(), photo.size());
    // The rest of the last cluster holds what was there before: pseudo-random bytes.
    put(filler.data(), clusters * kCluster - photo.size());
    ++placed;
  }
  while (written < size) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(filler.size(), size - written));
    vartena::sample::fillPseudoRandom(filler.data(), n, ++seed);
    put(filler.data(), n);
  }
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%llu\n", static_cast<unsigned long long>(placed));
  return 0;
}
