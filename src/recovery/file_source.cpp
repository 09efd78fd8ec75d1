/*
 * Chooses the entry reader by the table's form; the table and disk must outlive it.
 */
#include "recovery/file_source.h"

#include "recovery/fat_file_source.h"
#include "recovery/ntfs_file_source.h"

namespace vartena::recovery {

std::unique_ptr<FileSource> makeFileSource(tree::TreeTable& table, SourceDisk& disk) {
  if (table.form() == tree::TreeForm::Fat) return std::make_unique<FatFileSource>(table, disk);
  // Any form but Fat is read as NTFS.
  return std::make_unique<NtfsFileSource>(table, disk);
}

}  // namespace vartena::recovery
