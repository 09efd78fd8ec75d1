#include "filters/system_extensions.h"

#include <cstddef>
#include <cstdint>

namespace vartena::filters {
namespace {

constexpr std::array<std::string_view, kSystemExtensionCount> kNames = {
    "EXE", "DLL", "INF", "CPX", "CPL", "TLB", "SRG", "MUI", "SYS", "OCX", "DAT", "ROM", "UCE", "NLS",
    "MSC", "WSC", "HLP", "VBS", "SEP", "SIG", "SQL", "SVE", "TBL", "THA", "TRM", "TSK", "TSP", "UNM",
    "VXD", "XML", "ACM", "AX",  "BIN", "CAP", "CHM", "CHS", "CHT", "CMD", "CNT", "COM", "CPI", "DBL",
    "DEP", "DEU", "DRV", "ENG", "ENU", "ESN", "FRA", "HXX", "IEC", "IME", "INI", "ITA", "LOG", "MAN",
    "MAP", "MOD", "MSI", "NLD", "NT",  "OLB", "PDB", "PRO", "RAM", "RAT", "REG", "RLL", "RSP", "SCR",
    "CHK", "EVT", "DLS", "JS",  "BAK", "CAT", "FON", "TTF", "XSL", "MOF", "MFL", "SCP", "MMF", "SAV",
    "SDB", "SDF", "TMP", "_DD", "WBK", "SDI", "OLD", "GID", "DB$", "$$$", "ANI", "CUR", "CLI", "CAB",
    "ADM", "PNF", "XSD", "NVB", "TVP", "HHK", "QEU", "LNK", "JOB", "POL", "MFC", "MSP", "BAC", "ASP",
};

std::array<std::array<char, 4>, kSystemExtensionCount + 1> buildTable() {
  std::array<std::array<char, 4>, kSystemExtensionCount + 1> table{};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    table[i] = {' ', ' ', ' ', 0};
    for (std::size_t c = 0; c < kNames[i].size() && c < 3; ++c) table[i][c] = kNames[i][c];
  }
  return table;
}

// Every record a scan keeps asks about its extension, so the test is a lookup in an open-addressed
// hash table (linear probing, four times as many slots as names) built at compile time.
constexpr std::size_t kSlots = 512;

constexpr std::uint32_t packExtension(char a, char b, char c) {
  return std::uint32_t{static_cast<std::uint8_t>(a)} | (std::uint32_t{static_cast<std::uint8_t>(b)} << 8) |
         (std::uint32_t{static_cast<std::uint8_t>(c)} << 16) | (1u << 24);  // never 0: 0 marks a free slot
}

constexpr std::size_t slotOf(std::uint32_t key) { return ((key * 0x9E3779B1u) >> 23) & (kSlots - 1); }

constexpr std::uint32_t keyOf(std::string_view name) {
  const auto at = [&name](std::size_t i) { return i < name.size() ? name[i] : ' '; };
  return packExtension(at(0), at(1), at(2));
}

struct LookupTable {
  std::array<std::uint32_t, kSlots> slots{};
  std::size_t longestRun = 0;  // the most filled slots in a row, wrapping around
};

constexpr LookupTable buildLookup() {
  LookupTable t;
  for (std::string_view name : kNames) {
    const std::uint32_t key = keyOf(name);
    std::size_t slot = slotOf(key);
    while (t.slots[slot] != 0 && t.slots[slot] != key) slot = (slot + 1) & (kSlots - 1);
    t.slots[slot] = key;
  }
  for (std::size_t start = 0; start < kSlots; ++start) {
    std::size_t run = 0;
    while (run < kSlots && t.slots[(start + run) & (kSlots - 1)] != 0) ++run;
    if (run > t.longestRun) t.longestRun = run;
  }
  return t;
}

constexpr LookupTable kLookupTable = buildLookup();
constexpr const std::array<std::uint32_t, kSlots>& kLookup = kLookupTable.slots;
// Any probe, for a name in the table or not, ends at a match or at a free slot within this many.
constexpr std::size_t kLongestProbe = kLookupTable.longestRun + 1;
static_assert(kLongestProbe <= 8, "the extension hash spreads the names badly");

}  // namespace

const std::array<std::array<char, 4>, kSystemExtensionCount + 1>& systemExtensions() {
  static const auto table = buildTable();
  return table;
}

bool isSystemExtension(std::string_view extension3) {
  std::array<char, 3> ext{' ', ' ', ' '};
  for (std::size_t c = 0; c < 3 && c < extension3.size(); ++c) ext[c] = extension3[c];
  const std::uint32_t key = packExtension(ext[0], ext[1], ext[2]);
  // At most kLongestProbe slots are looked at, whatever the extension.
  for (std::size_t i = 0, slot = slotOf(key); i < kLongestProbe; ++i, slot = (slot + 1) & (kSlots - 1)) {
    if (kLookup[slot] == key) return true;
    if (kLookup[slot] == 0) return false;
  }
  return false;
}

}  // namespace vartena::filters
