#include "filters/system_extensions.h"

#include <cstddef>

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

}  // namespace

const std::array<std::array<char, 4>, kSystemExtensionCount + 1>& systemExtensions() {
  static const auto table = buildTable();
  return table;
}

bool isSystemExtension(std::string_view extension3) {
  std::array<char, 3> ext{' ', ' ', ' '};
  for (std::size_t c = 0; c < 3 && c < extension3.size(); ++c) ext[c] = extension3[c];
  for (const auto& entry : systemExtensions()) {
    if (entry[0] == 0) break;
    if (entry[0] == ext[0] && entry[1] == ext[1] && entry[2] == ext[2]) return true;
  }
  return false;
}

}  // namespace vartena::filters
