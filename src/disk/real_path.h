// Paths as the kernel resolves them (symbolic links, "." and ".." followed), for comparing what
// a user typed with what sysfs and the mount table name.
#pragma once

#include <string>

namespace vartena::disk {

// The absolute path with every link resolved; empty when the path names nothing.
std::string resolvedPath(const std::string& path);

// resolvedPath when it names a folder; empty otherwise.
std::string resolvedFolder(const std::string& path);

// The last segment of a '/'-separated path ("sdb1" of "/sys/block/sdb/sdb1").
std::string lastSegment(const std::string& path);

}  // namespace vartena::disk
