// FileSource: what one file system gives the extraction for an entry of the tree table: where it
// goes (its folders below the chosen folder and its name, UTF-8 and safe) and its data, read
// from the source disk. One source per file system (ntfs_file_source.h, fat_file_source.h); the
// extraction (extraction.h) creates the folders and files and keeps the summary.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disk/result.h"
#include "recovery/output_file.h"
#include "recovery/source_disk.h"
#include "tree/tree_table.h"

namespace vartena::recovery {

// How the data of one entry came out.
struct DataResult {
  std::uint64_t unreadableSectors = 0;  // written as zeros
  bool shortData = false;       // the runs or the chain ended before the size
  bool outsideDisk = false;     // a run or a cluster lies past the end of the disk (a damaged record)
  bool missingExtents = false;  // extents named by the attribute list were missing or damaged
  bool diskLost = false;        // the source disk stopped answering and the user gave up
  bool guessed = false;         // a deleted FAT file read from clusters that are allocated now
  // The size the record claims when it is more than the file's runs and the volume hold: the
  // file is written to what they hold.
  std::uint64_t claimedSize = 0;
  std::uint64_t damagedUnits = 0;  // compression units that did not decode, written as zeros
  bool encrypted = false;          // written as it lies on the disk
};

class FileSource {
 public:
  virtual ~FileSource() = default;
  // Reads what the source needs before the first entry (the FAT of a FAT-32 volume).
  virtual disk::Outcome open() = 0;
  // The folder segments and the file name entry i is written under; false when it has no
  // usable name. The folders of the entry's parents may be appended to the table (lost folders).
  virtual bool resolve(std::size_t i, std::vector<std::string>& folder, std::string& name) = 0;
  // Writes entry i's data (and its times) into out, after resolve(i).
  virtual DataResult writeData(std::size_t i, OutputFile& out) = 0;
};

// The source for the table's file system, reading through disk (already open).
std::unique_ptr<FileSource> makeFileSource(tree::TreeTable& table, SourceDisk& disk);

}  // namespace vartena::recovery
