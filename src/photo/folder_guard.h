// The folder that receives the result file and the photographs must not lie on the disk being
// searched: writing there could overwrite the very sectors the photographs are still in.
#pragma once

#include <string>

#include "disk/result.h"

namespace vartena::photo {

struct GuardRoots {
  std::string sysRoot = "/sys";
  std::string mountInfoPath = "/proc/self/mountinfo";
};

// Refuses (AccessDenied) a folder whose file system is on the source: for a block device, any
// partition or stacked device (dm, md) over it; for an image file, a loop device backed by it
// (at any offset) or a mount of the image itself. A folder that does not exist or is not a
// folder is refused too (NotFound, NotADisk). A source path that names nothing on this machine
// (a test disk) refuses nothing.
disk::Outcome checkFolderOffSource(const std::string& folder, const std::string& sourcePath, const GuardRoots& roots = {});

}  // namespace vartena::photo
