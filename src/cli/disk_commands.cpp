// identify N: the disk record of one disk, as the catalogue builds it, in UTF-8.
#include <ostream>
#include <string>

#include "cli/commands.h"
#include "disk/disk_catalogue.h"
#include "disk/number_text.h"
#include "disktexts/disk_rows.h"
#include "texts/cp1251.h"
#include "texts/disk_texts.h"
#include "texts/language.h"

namespace vartena::cli {
namespace {

// A fixed-width cp1251 field, shown in UTF-8 without its trailing padding.
std::string shown(const std::string& cp1251) {
  // Trimming comes before the conversion, while each character is still one byte. "ABC  " gives
  // end = 2 and keeps 3 characters; a field of blanks gives npos and an empty string.
  const std::size_t end = cp1251.find_last_not_of(' ');
  return texts::cp1251ToUtf8(end == std::string::npos ? std::string{} : cp1251.substr(0, end + 1));
}

// For right-aligned texts, whose padding stands in front.
std::string trimmedStart(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(' ');
  return begin == std::string::npos ? std::string{} : text.substr(begin);
}

}  // namespace

int runIdentify(CliContext& ctx, const std::vector<std::string>& args) {
  // Only the form is checked here: one digit. An 8 or 9 passes and is refused below with
  // kExitRefused, so a wrong number and a wrong command line give different exit codes.
  if (args.size() != 1 || args[0].size() != 1 || args[0][0] < '0' || args[0][0] > '9') {
    ctx.err << "usage: vartena-cli [--disk ...] identify N   (N is a disk number 0-7)\n";
    return kExitUsage;
  }
  const disk::DiskNumber n = args[0][0] - '0';
  if (!disk::validDiskNumber(n)) {
    ctx.err << "vartena-cli: disk number " << n << " is outside 0-7\n";
    return kExitRefused;
  }
  const disk::DiskRecord r = disk::identifyDisk(*ctx.app.disks, n);
  if (!r.present) {
    // An empty path means no disk was given under this number; otherwise the path is named as the
    // one that failed to open.
    const std::string path = ctx.app.disks->pathOf(n);
    ctx.err << "vartena-cli: disk " << n << (path.empty() ? " is not given" : " (" + path + ") cannot be opened")
            << "\n";
    return kExitRefused;
  }
  const disk::DiskGeometry& g = r.geometry;
  std::ostream& out = ctx.out;
  // Other places count disks from 1, so both numbers are printed: disk 0 is shown as 1.
  out << "Disk:        " << n << " (shown as " << n + 1 << "), " << ctx.app.disks->pathOf(n) << "\n";
  out << "Kind:        " << shown(disktexts::kindText(r.mediaKind, ctx.app.language)) << "\n";
  out << "Connection:  " << trimmedStart(shown(r.connectionText)) << "\n";
  out << "Serial:      " << shown(r.serial) << "\n";
  out << "Model:       " << shown(r.model) << "\n";
  out << "Firmware:    " << shown(r.firmware) << "\n";
  out << "Geometry:    " << g.cylinders << " cylinders, " << g.heads << " heads, " << g.sectorsPerTrack
      << " sectors per track\n";
  out << "Sectors:     " << disk::formatDecimal64(g.totalSectors) << " of " << g.bytesPerSector << " bytes\n";
  out << "Capacity:    " << trimmedStart(r.capacityText) << " GB (" << r.capacityMb << " MB)\n";
  // The two texts differ in encoding: the first is cp1251 and goes through shown, the second is
  // printed as it is.
  out << "Write:       " << (r.writeAllowed ? shown(disktexts::writeText(true, ctx.app.language))
                                       : std::string(texts::kWriteNotAllowed.in(ctx.app.language))) << "\n";
  // Header and row are converted but not trimmed, because their padding keeps the columns aligned.
  out << texts::cp1251ToUtf8(disktexts::diskListHeader(ctx.app.language, true)) << "\n";
  out << texts::cp1251ToUtf8(disktexts::diskRow(r, ctx.app.language)) << "\n";
  return kExitOk;
}

}  // namespace vartena::cli
