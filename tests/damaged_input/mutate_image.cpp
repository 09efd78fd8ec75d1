// Writes a damaged copy of a disk image: a seeded handful of changes aimed at the structures the
// readers parse (partition sectors, boot sectors, FILE and INDX records, FAT sectors, directory
// clusters, GPT headers and entries). The same seed always gives the same mutant, so a failing
// mutant is reproduced from its seed alone.
//   mutate_image IN OUT SEED
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSector = 512;

struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
};

bool startsWith(const std::vector<std::uint8_t>& img, std::size_t at, const char* text) {
  const std::size_t n = std::strlen(text);
  return at + n <= img.size() && std::memcmp(img.data() + at, text, n) == 0;
}

// A sector that looks like FAT directory entries: at least four 32-byte slots whose attribute byte
// is a file, a folder or a long-name slot and whose first name byte is printable or a deleted mark.
bool looksLikeDirectory(const std::vector<std::uint8_t>& img, std::size_t at) {
  int entries = 0;
  for (std::size_t slot = 0; slot < kSector; slot += 32) {
    const std::uint8_t first = img[at + slot];
    const std::uint8_t attr = img[at + slot + 11];
    if ((attr == 0x0F || attr == 0x10 || attr == 0x20) && (first == 0xE5 || (first > 0x20 && first < 0x7F))) {
      ++entries;
    }
  }
  return entries >= 4;
}

bool looksLikeFat(const std::vector<std::uint8_t>& img, std::size_t at) {
  return img[at + 1] == 0xFF && img[at + 2] == 0xFF && img[at + 3] == 0x0F && img[at] >= 0xF0;
}

// The values that break readers most often: zero, all ones, a sign bit, one past a boundary.
std::uint64_t boundaryValue(Random& rnd) {
  static constexpr std::uint64_t kValues[] = {0,          1,          2,          0x7F,       0x80,
                                              0xFF,       0x100,      0x7FFF,     0x8000,     0xFFFF,
                                              0x10000,    0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x100000000ull,
                                              0xFFFFFFFFFFFFull, 0x7FFFFFFFFFFFFFFFull, ~0ull};
  return kValues[rnd.below(std::size(kValues))];
}

void putLe(std::vector<std::uint8_t>& img, std::size_t at, std::uint64_t v, std::size_t width) {
  for (std::size_t k = 0; k < width && at + k < img.size(); ++k) img[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: mutate_image IN OUT SEED\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  std::vector<std::uint8_t> img(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(img.data()), static_cast<std::streamsize>(img.size()));
  if (img.size() < 4 * kSector) {
    std::cerr << "mutate_image: " << argv[1] << " is too small\n";
    return 1;
  }
  Random rnd{std::stoull(argv[3]) * 0x2545F4914F6CDD1Dull + 1};

  // The structure sectors by kind, each with the number of sectors it spans. A kind is chosen first,
  // so that the few sectors everything depends on (the partition sector, the boot sectors, the
  // first MFT records) are hit as often as the many directory and record sectors.
  struct Target {
    std::size_t at;
    std::size_t span;
  };
  enum Kind { Partition, Boot, MftStart, FileRecord, Index, Fat, Directory, Kinds };
  std::vector<Target> targets[Kinds];
  targets[Partition].push_back({0, 1});
  for (std::size_t at = kSector; at + kSector <= img.size(); at += kSector) {
    if (startsWith(img, at + 3, "NTFS    ") || startsWith(img, at + 82, "FAT32   ") || startsWith(img, at + 54, "FAT16   ")) {
      targets[Boot].push_back({at, 1});
    } else if (startsWith(img, at, "EFI PART")) {
      targets[Partition].push_back({at, 1});
    } else if (startsWith(img, at, "FILE")) {
      targets[FileRecord].push_back({at, 2});
    } else if (startsWith(img, at, "INDX")) {
      targets[Index].push_back({at, 8});
    } else if (looksLikeFat(img, at)) {
      targets[Fat].push_back({at, 1});
    } else if (looksLikeDirectory(img, at)) {
      targets[Directory].push_back({at, 1});
    } else if (at < 34 * kSector && img[at + 16] != 0) {
      targets[Partition].push_back({at, 1});  // GPT entries near the start
    }
  }
  // The first sixteen records of every MFT: $MFT, $MFTMirr, $LogFile, $Volume, ..., the root folder.
  for (std::size_t k = 0; k < targets[FileRecord].size(); ++k) {
    const Target& t = targets[FileRecord][k];
    const bool mftStart = t.at + 1024 <= img.size() && (k == 0 || targets[FileRecord][k - 1].at + 1024 != t.at);
    if (mftStart) {
      for (std::size_t r = 0; r < 16 && k + r < targets[FileRecord].size(); ++r) targets[MftStart].push_back(targets[FileRecord][k + r]);
    }
  }
  auto pick = [&]() -> Target {
    for (;;) {
      const std::vector<Target>& kind = targets[rnd.below(Kinds)];
      if (!kind.empty()) return kind[rnd.below(kind.size())];
    }
  };

  const std::size_t changes = 1 + rnd.below(12);
  for (std::size_t c = 0; c < changes; ++c) {
    const Target t = pick();
    const std::size_t length = std::min(t.span * kSector, img.size() - t.at);
    switch (rnd.below(6)) {
      case 0:  // one byte
        img[t.at + rnd.below(length)] = static_cast<std::uint8_t>(rnd.next());
        break;
      case 1:  // a 16-bit field
        putLe(img, t.at + (rnd.below(length) & ~std::size_t{1}), boundaryValue(rnd), 2);
        break;
      case 2:  // a 32-bit field
        putLe(img, t.at + (rnd.below(length) & ~std::size_t{3}), boundaryValue(rnd), 4);
        break;
      case 3:  // a 64-bit field
        putLe(img, t.at + (rnd.below(length) & ~std::size_t{7}), boundaryValue(rnd), 8);
        break;
      case 4: {  // a run of bytes copied from another structure (runlists, names, entries in odd places)
        const Target from = pick();
        const std::size_t n = 1 + rnd.below(64);
        const std::size_t src = from.at + rnd.below(kSector);
        const std::size_t dst = t.at + rnd.below(kSector);
        for (std::size_t k = 0; k < n && src + k < img.size() && dst + k < img.size(); ++k) img[dst + k] = img[src + k];
        break;
      }
      default:  // the sector wiped
        std::memset(img.data() + t.at, rnd.below(2) ? 0x00 : 0xFF, std::min(kSector, img.size() - t.at));
        break;
    }
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(img.data()), static_cast<std::streamsize>(img.size()));
  return out ? 0 : 1;
}
