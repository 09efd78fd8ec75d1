// FatFileSource: entries of a FAT-32 tree. The FAT is read into memory from where the result's
// header puts it; names are read again from the entries' directory sectors as the directory walk
// names them (fat/fat_entry_name.h), since the table keeps only 62 single-byte characters; folders
// are walked up through their parent clusters to "Razd0"; data follows the cluster chain, and a
// deleted file's freed chain is taken as consecutive clusters (a guess where they are allocated
// now).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fat/fat_entry_name.h"
#include "fat/fat_table.h"
#include "recovery/file_source.h"
#include "recovery/folder_paths.h"

namespace vartena::recovery {

class FatFileSource final : public FileSource {
 public:
  FatFileSource(tree::TreeTable& table, SourceDisk& disk);

  disk::Outcome open() override;
  bool resolve(std::size_t i, std::vector<std::string>& folder, std::string& name) override;
  DataResult writeData(std::size_t i, OutputFile& out) override;

 private:
  std::string fatEntryName(std::size_t i);
  std::uint64_t nextDirectorySector(std::uint64_t lba) const;
  FolderStep describeFolder(std::size_t folder);
  DataResult writeDeletedData(std::uint32_t first, std::uint64_t size, OutputFile& out);

  tree::TreeTable& m_table;
  SourceDisk& m_disk;
  fat::FatTable m_fat;
  std::uint64_t m_fatDataLba = 0;
  fat::EntryName m_name;
  FolderPaths m_folders;
};

}  // namespace vartena::recovery
