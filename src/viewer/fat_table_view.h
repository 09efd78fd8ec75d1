// The FAT table interpretations of the first sector of the view buffer: 'F' shows its 128
// 32-bit entries eight per line, 'f' its 256 16-bit entries sixteen per line. FAT-32 entries
// are masked to their 28 bits; every end-of-chain value shows "<EOF>", a bad-cluster mark
// "<BAD>", and the first entry of a table (the media descriptor) "<BEG>".
#pragma once

#include <string>
#include <vector>

#include "disk/le_bytes.h"

namespace vartena::viewer {

// Whether the sector is the first sector of a table, whose entry 0 is the media descriptor.
// The viewer knows it from the position when the sector lies in a FAT volume; elsewhere it
// takes a sector whose first entry looks like one (a media byte from 0xF0 with the rest of the
// entry all ones).
enum class TableStart { Yes, No, Unknown };

// The header line and sixteen lines of entries ('F'), cp1251.
std::vector<std::string> fat32TableView(disk::ByteSpan sector, TableStart start);
// The header line and sixteen lines of entries ('f'), cp1251.
std::vector<std::string> fat16TableView(disk::ByteSpan sector, TableStart start);

}  // namespace vartena::viewer
