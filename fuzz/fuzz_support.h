// What the fuzz targets (and the unit tests that replay their corpora) share: the invariant
// check, a UTF-8 validity test, a private folder for targets that must hand their input to a
// reader as a file, and a reader of little-endian framing fields at the front of an input.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// The targets' own checks are left out of the coverage that guides the fuzzer: a loop over the
// bytes of a name would otherwise count as new ground for every length.
#if defined(__clang__)
#define VARTENA_FUZZ_UNCOVERED __attribute__((no_sanitize("coverage")))
#else
#define VARTENA_FUZZ_UNCOVERED
#endif

namespace vartena::fuzz {

// A broken invariant is a finding: under libFuzzer a crash, kept with the input that caused it;
// in the unit tests' replay of the corpora (VARTENA_FUZZ_REPLAY) an exception naming the line.
#ifdef VARTENA_FUZZ_REPLAY
struct InvariantBroken : std::logic_error {
  using std::logic_error::logic_error;
};
#endif

VARTENA_FUZZ_UNCOVERED inline void check(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (condition) return;
#ifdef VARTENA_FUZZ_REPLAY
  throw InvariantBroken(std::string("invariant broken at ") + file + ":" + std::to_string(line));
#else
  std::fprintf(stderr, "invariant broken at %s:%d\n", file, line);
  __builtin_trap();
#endif
}

// True when text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
VARTENA_FUZZ_UNCOVERED inline bool validUtf8(std::string_view text) {
  std::size_t k = 0;
  while (k < text.size()) {
    const auto b = static_cast<unsigned char>(text[k]);
    std::size_t n = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      ++k;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (k + n >= text.size()) return false;
    for (std::size_t i = 1; i <= n; ++i) {
      const auto c = static_cast<unsigned char>(text[k + i]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    k += n + 1;
  }
  return true;
}

// A folder of the target's own under $TMPDIR (or /tmp), made on first use and removed with
// everything in it when the process ends normally.
class ScratchFolder {
 public:
  static const std::string& path() {
    static ScratchFolder folder;
    return folder.m_path;
  }

  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vartena-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    m_path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }

  std::string m_path;
};

// Writes bytes into a file of the scratch folder, replacing what it held.
inline void writeScratchFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  check(f != nullptr);
  if (size != 0) check(std::fwrite(data, 1, size, f) == size);
  check(std::fclose(f) == 0);
}

// Takes a little-endian field of `bytes` bytes from the front of the input (zero when the input
// is shorter), moving data and size past it.
inline std::uint64_t takeField(const std::uint8_t*& data, std::size_t& size, unsigned bytes) {
  std::uint64_t v = 0;
  for (unsigned i = 0; i < bytes; ++i) {
    if (size == 0) break;
    v |= static_cast<std::uint64_t>(*data) << (8 * i);
    ++data;
    --size;
  }
  return v;
}

}  // namespace vartena::fuzz
