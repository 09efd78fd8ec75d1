/*
 * Ties each command word to the function that carries it out and to the text that explains it. A
 * row is the meeting point of the three: the name is what the user types, the function pointer is
 * declared in commands.h, and the usage string documents the options which that function parses
 * for itself. The functions share one signature, so a caller can pick a row by name and pass on
 * the context and the remaining arguments without knowing the command. A new command needs a
 * declaration there and a row here.
 */
#include "cli/commands.h"

namespace vartena::cli {

// Hands out a reference to one shared table, so callers can keep pointers to its rows for the life
// of the process. The table is const: nothing can be registered or reordered at run time.
const std::vector<CommandEntry>& commandTable() {
  // Built on the first call, and C++ makes that first initialisation safe between threads. The
  // strings are literals, so the char pointers in the rows never dangle. A usage text may span
  // several lines; the later ones carry their own indent after the line break, as the "photos
  // --list" form does with its two blanks. One row can cover several forms of a command, such as
  // zero with a range and zero with --resume, and its function has to tell them apart.
  static const std::vector<CommandEntry> table = {
      {"disks", runDisks, "disks                                        the disk table"},
      {"identify", runIdentify, "identify N                                   the disk record of disk N (0-7)"},
      {"tree", runTree, "tree LETTER [filter options] [--log]         rebuild the tree of a logical disk"},
      {"unformat", runUnformat, "unformat LETTER [filter options] [--log]     search a formatted NTFS disk for its files"},
      {"vdisk", runVdisk, "vdisk N (--boot LBA | --mft LBA | --record LBA) [filter options] [--log]\n"
                          "                                               the tree of a virtual disk on disk N"},
      {"chains", runChains,
       "chains N [--import-boot LBA | --import-mft LBA | --import-record LBA] [--start LBA] [--spc S]\n"
       "         [--range FIRST:END ...] [filter options] [--log]\n"
       "                                               the tree of a virtual disk from MFT chains on disk N"},
      {"list", runList, "list [--deleted] [--paths]                   the entries of the last result"},
      {"extract", runExtract, "extract --out DIR [--all | --path GLOB ...]  write files of the last result"},
      {"view", runView,
       "view N LBA | LETTER (--sector|--cluster|--record) K | N --partition P (--sector|--cluster) K |\n"
       "       N --virtual LBA --spc S [--mft-lcn C] (--sector|--cluster|--record) K | N --gpt-copy\n"
       "       [--as hex|file|dir|fat|fat16|fatboot|mbr|ntfsboot|gpt] [--cp866] [--count K]\n"
       "                                               a screen of the sector viewer"},
      {"photos", runPhotos,
       "photos (N | LETTER) [--first LBA] [--end LBA] [--min S] [--max S] [--date FROM:TO]\n"
       "         [--model TEXT] [--template FILE] [--all-jpeg] --out DIR\n"
       "                                               search a disk for photos (result file in DIR)\n"
       "  photos --list --out DIR                      the photos of the result file in DIR"},
      {"photos-extract", runPhotosExtract,
       "photos-extract --out DIR [--first K] [--count K] [--no-subfolders]\n"
       "                                               write the photos of DIR's result file into DIR"},
      {"mark", runMark, "mark N (on|off) [--yes]                      set or remove the write permission of disk N"},
      {"clone", runClone, "clone SRC DST --first LBA --last LBA [--target LBA] [--new-log] [--yes]\n"
                          "                                               copy a sector range onto a marked disk"},
      {"zero", runZero, "zero N [--first LBA] [--count S] [--yes]     zero disk N (or a range); zero N --resume [--yes]"},
      {"dump", runDump, "dump N --first LBA --count S FILE [--yes]    write a sector range of disk N to FILE"},
      {"hide", runHide, "hide N                                       hide disk N from the system (sectors 0-3 kept at 58-61)"},
      {"restore", runRestore, "restore N                                    make hidden disk N visible again"},
      {"search", runSearch, "search N (--mask FILE | --context FILE | --text TEXT) [--section K] [--offset O]\n"
                            "         [--length L] [--anywhere] [--first LBA] [--end LBA] [--max-matches K]\n"
                            "                                               find a string in the sectors of disk N"},
      {"clean", runClean, "clean LETTER [--free-space] [--yes]          clean logical disk LETTER of the traces of deleted files"},
      {"diagnose", runDiagnose,
       "diagnose (N | LETTER) [--first LBA] [--last LBA] [--ntfs] [--fat] [--min-chain K] [filter options] --out DIR\n"
       "                                               the diagnostic scan and its reports"},
      {"consult", runConsult,
       "consult --server URL --name N --email E --problem-file F [--archive A] [--save FILE] [--lab-email E] [--yes]\n"
       "                                               send the report archive for a consultation"},
      {"demo-image", runDemoImage, "demo-image PATH                              write the demo disk image"},
  };
  // Returning the static by reference avoids a copy of the vector on each call.
  return table;
}

}  // namespace vartena::cli
