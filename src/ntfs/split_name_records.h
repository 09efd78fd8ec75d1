// Files whose $FILE_NAME lies in an extension record. ntfs-3g moves it there when a runlist
// outgrows the base record, so such a file streams past the scan in two pieces, in either order:
// the base record, which the decoder refuses for want of a name, and the extension record that
// holds the name. Both are noted by where they lie (nothing is copied) and paired once the MFT
// has been read.
#pragma once

#include <cstdint>
#include <vector>

#include "disk/disk_types.h"

namespace vartena::ntfs {

class SplitNameRecords {
 public:
  struct Pair {
    disk::Lba baseLba = 0;
    disk::Lba nameLba = 0;
  };

  // A base record refused for want of a $FILE_NAME although it has an attribute list.
  void noteBase(std::uint32_t recordNumber, std::uint16_t sequence, bool inUse, disk::Lba lba);
  // An extension record (baseReference: record number in the low 48 bits, the base's sequence
  // number in the high 16) that holds a $FILE_NAME.
  void noteNameRecord(std::uint64_t baseReference, disk::Lba lba);
  bool hasBases() const { return !m_bases.empty(); }

  // Every base with the name record that refers to it by its sequence number — for a deleted base
  // also by the number before it, since freeing a record bumps its sequence number; the exact one
  // wins. Bases without a name record are left out. Sorts by record number: linear-logarithmic.
  std::vector<Pair> pairs();

 private:
  struct Base {
    std::uint32_t recordNumber;
    std::uint16_t sequence;
    bool inUse;
    disk::Lba lba;
  };
  struct NameRecord {
    std::uint64_t baseNumber;
    std::uint16_t sequence;
    disk::Lba lba;
  };
  std::vector<Base> m_bases;
  std::vector<NameRecord> m_names;
};

}  // namespace vartena::ntfs
