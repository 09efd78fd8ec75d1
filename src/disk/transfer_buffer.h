// A buffer for large transfers, aligned to the page: the kernel copies into and out of a
// page-aligned buffer at full speed, while the 16-byte alignment of an ordinary allocation of a
// mebibyte halves it. Zero-filled when made; owns its memory; throws std::bad_alloc as new does.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "disk/le_bytes.h"

namespace vartena::disk {

class TransferBuffer {
 public:
  static constexpr std::size_t kAlignment = 4096;

  explicit TransferBuffer(std::size_t bytes) : m_size(bytes) {
    const std::size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    const std::size_t allocated = rounded == 0 ? kAlignment : rounded;
    m_data.reset(static_cast<std::uint8_t*>(std::aligned_alloc(kAlignment, allocated)));
    if (!m_data) throw std::bad_alloc();
    std::memset(m_data.get(), 0, allocated);
  }

  std::size_t size() const { return m_size; }
  MutableByteSpan span() { return {m_data.get(), m_size}; }
  ByteSpan span() const { return {m_data.get(), m_size}; }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t, Free> m_data;
  std::size_t m_size = 0;
};

}  // namespace vartena::disk
