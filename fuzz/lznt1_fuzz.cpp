// Fuzzes the LZNT1 decoder: any bytes as the clusters of one compression unit, decoded into units
// of 16 clusters of 512 and of 4,096 bytes. Nothing may be written outside the unit, and what the
// decoder reports produced must lie inside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ntfs/lznt1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that a read past the span is caught.
  const std::vector<std::uint8_t> in(data, data + size);
  for (const std::size_t unit : {std::size_t{16} * 512, std::size_t{16} * 4096}) {
    std::vector<std::uint8_t> out(unit, 0xEE);
    const vartena::ntfs::Lznt1Result r = vartena::ntfs::decompressLznt1(in, out);
    if (r.produced > out.size()) __builtin_trap();
    // Past what the chunks gave, the unit is zeros.
    for (std::size_t k = r.produced; k < out.size(); ++k)
      if (out[k] != 0 && r.ok) __builtin_trap();
  }
  return 0;
}
