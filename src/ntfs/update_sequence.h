// Update-sequence fixup of a 1024-byte multi-sector record (FILE records, index blocks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vartena::ntfs {

// The array at usaOffset holds the update sequence number and the two words that belong at the
// ends of the record's two 512-byte sectors. Checks that the number equals the end of the first
// sector, then puts both saved words back in place. The count field is not consulted: exactly
// three words are used whatever it says, so a hostile count cannot lead outside the record.
// The second sector's end is not compared: a record whose second half was torn still yields its
// header, names and times, and its runlist is checked on its own. Returns false (record left
// unchanged) when the array does not lie inside the first 1024 bytes or the number differs.
[[nodiscard]] bool applyUpdateSequence(std::span<std::uint8_t> record, std::size_t usaOffset);

}  // namespace vartena::ntfs
