// The temporary folder of the disk tests (the shared fixture under its local name).
#pragma once

#include "fixtures/temp_dir.h"

namespace vartena::disk_tests {

using TempDir = vartena::testing::TempDir;

}  // namespace vartena::disk_tests
