// The partition table interpretation ('P'): the four MBR entries of the first sector of the view
// buffer; the hidden state of a disk hidden from the system; and, after a GPT-protective entry
// with a GPT header in the second sector (and no hidden-disk mark), the header's LBAs and the
// eight entries of sectors lba + 2 and lba + 3.
#pragma once

#include <string>
#include <vector>

#include "disk/le_bytes.h"
#include "texts/language.h"

namespace vartena::viewer {

// True when the view shows the GPT block: entry 1 of type 0xEE, "EFI PART" at the start of the
// second sector and no "VarTena " mark at the start of the first.
bool showsGptBlock(disk::ByteSpan viewBuffer);

// viewBuffer: the 1024 bytes at the position; gptEntries: the 1024 bytes at lba + 2 (empty when
// they were not read). Lines in cp1251.
std::vector<std::string> partitionTableView(disk::ByteSpan viewBuffer, disk::ByteSpan gptEntries,
                                            texts::UiLanguage lang);

// The partition-type name of an MBR type byte ("NTFS", "FAT32", ... or "83h").
std::string mbrTypeName(std::uint8_t type);

}  // namespace vartena::viewer
