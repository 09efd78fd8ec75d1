#include "cli/commands.h"

namespace vartena::cli {

const std::vector<CommandEntry>& commandTable() {
  static const std::vector<CommandEntry> table = {
      {"disks", runDisks, "disks                                        the disk table"},
      {"identify", runIdentify, "identify N                                   the disk record of disk N (0-7)"},
      {"tree", runTree, "tree LETTER [filter options] [--log]         rebuild the tree of a logical disk"},
      {"unformat", runUnformat, "unformat LETTER [filter options] [--log]     search a formatted NTFS disk for its files"},
      {"vdisk", runVdisk, "vdisk N (--boot LBA | --mft LBA | --record LBA) [filter options] [--log]\n"
                          "                                               the tree of a virtual disk on disk N"},
      {"list", runList, "list [--deleted] [--paths]                   the entries of the last result"},
      {"extract", runExtract, "extract --out DIR [--all | --path GLOB ...]  write files of the last result"},
      {"photos", runPhotos,
       "photos (N | LETTER) [--first LBA] [--end LBA] [--min S] [--max S] [--date FROM:TO]\n"
       "         [--model TEXT] [--template FILE] [--all-jpeg] --out DIR\n"
       "                                               search a disk for photos (result file in DIR)\n"
       "  photos --list --out DIR                      the photos of the result file in DIR"},
      {"photos-extract", runPhotosExtract,
       "photos-extract --out DIR [--first K] [--count K] [--no-subfolders]\n"
       "                                               write the photos of DIR's result file into DIR"},
      {"demo-image", runDemoImage, "demo-image PATH                              write the demo disk image"},
  };
  return table;
}

}  // namespace vartena::cli
