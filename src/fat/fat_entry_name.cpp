#include "fat/fat_entry_name.h"

#include <algorithm>

#include "texts/cp1251.h"

namespace vartena::fat {
namespace {

constexpr std::uint8_t kLastSlotBit = 0x40;
constexpr std::uint8_t kOrdinalMask = 0x3F;
constexpr std::uint8_t kLowerBase = 0x08;
constexpr std::uint8_t kLowerExtension = 0x10;
constexpr std::uint8_t kStandsForDeletedMark = 0x05;

// Where the 13 UTF-16 characters of a long-name entry lie: 5 at 1, 6 at 14, 2 at 28.
constexpr std::array<std::size_t, kLongNameSlotChars> kSlotCharOffsets{1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

bool endsName(char16_t u) { return u == 0x0000 || u == 0xFFFF; }

char16_t lowerCase(char16_t u) {
  if (u >= u'A' && u <= u'Z') return static_cast<char16_t>(u + 0x20);
  if (u >= 0x0410 && u <= 0x042F) return static_cast<char16_t>(u + 0x20);  // А-Я
  if (u >= 0x0400 && u <= 0x040F) return static_cast<char16_t>(u + 0x50);  // Ё, Є, Ї, Ў ...
  return u;
}

// Characters that cannot stand in a short name on disk (lower-case letters included: the
// systems store 8.3 names in upper case and say the case in byte 12).
bool legalShortNameByte(std::uint8_t b) {
  if (b < 0x20 && b != kStandsForDeletedMark) return false;
  if (b == kDeletedMark || b == ' ' || b == '.') return false;
  if (b >= 'a' && b <= 'z') return false;
  return std::string_view("\"*+,/:;<=>?[\\]|").find(static_cast<char>(b)) == std::string_view::npos;
}

}  // namespace

std::uint8_t shortNameChecksum(disk::ByteSpan name11) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < 11; ++i) {
    sum = static_cast<std::uint8_t>(((sum & 1) << 7) | (sum >> 1));
    sum = static_cast<std::uint8_t>(sum + disk::le8(name11, i));
  }
  return sum;
}

std::size_t shortNameUnits(disk::ByteSpan entry, std::array<char16_t, 12>& out) {
  const std::uint8_t flags = disk::le8(entry, 12);
  std::size_t baseEnd = 8;
  while (baseEnd > 0 && disk::le8(entry, baseEnd - 1) == ' ') --baseEnd;
  std::size_t extEnd = 11;
  while (extEnd > 8 && disk::le8(entry, extEnd - 1) == ' ') --extEnd;
  std::size_t n = 0;
  const auto put = [&](std::size_t i, bool lower) {
    std::uint8_t b = disk::le8(entry, i);
    char16_t u = 0;
    if (i == 0 && b == kDeletedMark) {
      u = u'_';  // the character the deletion overwrote
    } else {
      if (i == 0 && b == kStandsForDeletedMark) b = kDeletedMark;
      u = b < 0x20 ? u'_' : static_cast<char16_t>(texts::cp866ToUnicode(b));
      if (lower) u = lowerCase(u);
    }
    out[n++] = u;
  };
  for (std::size_t i = 0; i < baseEnd; ++i) put(i, (flags & kLowerBase) != 0);
  if (extEnd > 8) {
    out[n++] = u'.';
    for (std::size_t i = 8; i < extEnd; ++i) put(i, (flags & kLowerExtension) != 0);
  }
  if (n == 0) out[n++] = u'_';
  return n;
}

void LongNameRun::clear() {
  m_count = 0;
  m_deleted = false;
  m_broken = false;
  m_expected = 0;
}

void LongNameRun::start(disk::Lba lba, std::uint16_t offset, std::uint8_t checksum, bool deleted) {
  clear();
  m_lba = lba;
  m_offset = offset;
  m_checksum = checksum;
  m_deleted = deleted;
}

void LongNameRun::take(disk::ByteSpan entry, disk::Lba lba, std::uint16_t offset) {
  std::array<char16_t, kLongNameSlotChars> units{};
  bool terminated = false;
  for (std::size_t i = 0; i < kLongNameSlotChars; ++i) {
    units[i] = static_cast<char16_t>(disk::le16(entry, kSlotCharOffsets[i]));
    terminated = terminated || endsName(units[i]);
  }
  const std::uint8_t first = disk::le8(entry, 0);
  const std::uint8_t checksum = disk::le8(entry, 13);
  if (first == kDeletedMark) {
    // Ordinals are gone: a slot of another checksum, or one that ends a name (always the first
    // slot of a name on disk), starts a new run.
    if (m_count == 0 || !m_deleted || checksum != m_checksum || terminated || m_count == kMaxLongNameSlots) {
      start(lba, offset, checksum, true);
    }
  } else {
    const std::uint8_t ordinal = first & kOrdinalMask;
    if ((first & kLastSlotBit) != 0) {
      start(lba, offset, checksum, false);
      m_expected = ordinal;
      if (ordinal == 0 || ordinal > kMaxLongNameSlots) m_broken = true;
    } else if (m_count == 0 || m_deleted) {
      // A slot without the run's first slot before it: the run that follows has no long name.
      start(lba, offset, checksum, false);
      m_broken = true;
    }
    // After the slot of ordinal 1 the name is whole: a further slot cannot belong to it (and the
    // run has no room for more than 20).
    if (!m_broken && (m_expected == 0 || ordinal != m_expected || checksum != m_checksum)) m_broken = true;
    if (m_broken) {
      m_count = std::max<std::size_t>(m_count, 1);  // still a run, so that the short entry gets no name
      return;
    }
    --m_expected;
  }
  std::copy(units.begin(), units.end(), m_slots.begin() + static_cast<std::ptrdiff_t>(m_count * kLongNameSlotChars));
  ++m_count;
}

std::optional<std::u16string_view> LongNameRun::nameFor(disk::ByteSpan shortEntry) {
  if (m_count == 0 || m_broken) return std::nullopt;
  const bool deleted = disk::le8(shortEntry, 0) == kDeletedMark;
  if (deleted != m_deleted) return std::nullopt;
  if (!deleted && (m_expected != 0 || shortNameChecksum(shortEntry) != m_checksum)) return std::nullopt;
  // The slots hold the name's end first.
  std::size_t n = 0;
  for (std::size_t k = m_count; k-- > 0;) {
    const char16_t* slot = m_slots.data() + k * kLongNameSlotChars;
    std::size_t i = 0;
    for (; i < kLongNameSlotChars && !endsName(slot[i]); ++i) m_name[n++] = slot[i];
    if (i < kLongNameSlotChars) break;
  }
  const std::u16string_view name(m_name.data(), n);
  if (deleted && !deletedRunFits(shortEntry, name)) return std::nullopt;
  return name;
}

bool LongNameRun::deletedRunFits(disk::ByteSpan shortEntry, std::u16string_view name) const {
  // The checksum leaves exactly one first byte for the short name; it must be one a system writes.
  std::array<std::uint8_t, 11> name11{};
  for (std::size_t i = 1; i < 11; ++i) name11[i] = disk::le8(shortEntry, i);
  bool found = false;
  for (unsigned b = 0; b < 256 && !found; ++b) {
    name11[0] = static_cast<std::uint8_t>(b);
    if (shortNameChecksum(name11) == m_checksum) found = legalShortNameByte(name11[0]);
  }
  if (!found) return false;
  // The short extension is made from the long name's: its letters and digits stand where the
  // long extension has them (other characters are replaced or dropped by the systems).
  std::size_t extEnd = 11;
  while (extEnd > 8 && disk::le8(shortEntry, extEnd - 1) == ' ') --extEnd;
  if (extEnd == 8) return true;
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) return false;
  std::array<char16_t, 3> longExt{};
  std::size_t have = 0;
  for (std::size_t i = dot + 1; i < name.size() && have < longExt.size(); ++i)
    if (name[i] != u' ' && name[i] != u'.') longExt[have++] = name[i];
  if (have < extEnd - 8) return false;
  for (std::size_t i = 0; i < extEnd - 8; ++i) {
    char16_t u = longExt[i];
    if (u >= u'a' && u <= u'z') u = static_cast<char16_t>(u - 0x20);
    const bool alnum = (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    if (alnum && u != disk::le8(shortEntry, 8 + i)) return false;
  }
  return true;
}

void EntryName::set(const std::optional<std::u16string_view>& longName, disk::ByteSpan shortEntry) {
  if (longName) {
    setUnits(longName->empty() ? std::u16string_view(u"_") : *longName);
    return;
  }
  std::array<char16_t, 12> units{};
  const std::size_t n = shortNameUnits(shortEntry, units);
  setUnits(std::u16string_view(units.data(), n));
}

void EntryName::setUnits(std::u16string_view units) {
  m_utf8.clear();
  m_local.clear();
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    texts::appendUtf8(m_utf8, cp);
    m_local.push_back(static_cast<char>(texts::unicodeToCp1251(cp)));
  }
}

bool nameOfEntryAt(disk::ByteSpan bytes, std::size_t offset, EntryName& out) {
  LongNameRun run;
  for (std::size_t at = offset; at + kFatEntrySize <= bytes.size(); at += kFatEntrySize) {
    const disk::ByteSpan e = bytes.subspan(at, kFatEntrySize);
    if (disk::le8(e, 0) == 0) return false;
    if (disk::le8(e, 11) == kLongNameAttribute) {
      run.take(e, 0, static_cast<std::uint16_t>(at));
      continue;
    }
    out.set(run.nameFor(e), e);
    return true;
  }
  return false;
}

}  // namespace vartena::fat
