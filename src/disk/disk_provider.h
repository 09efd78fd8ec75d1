// DiskProvider: which device stands behind each disk number 0 to 7. The GUI and CLI hold a
// PathDiskProvider built from --disk arguments or /sys/block; tests substitute memory disks
// and fault-injecting disks.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disk/disk_types.h"
#include "disk/result.h"
#include "disk/sector_device.h"

namespace vartena::disk {

class DiskProvider {
 public:
  virtual ~DiskProvider() = default;
  // Opens disk n anew; every operation opens and closes around its own work.
  virtual Result<std::unique_ptr<SectorDevice>> open(DiskNumber n, OpenMode mode) = 0;
  // The path (or description) of disk n, empty when the number has no disk.
  virtual std::string pathOf(DiskNumber n) const = 0;
};

// The disk map: up to eight paths, indexed by disk number.
using DiskMap = std::array<std::optional<std::string>, kMaxDisks>;

// Builds the map from --disk arguments: "PATH" takes the next free number, "N=PATH" takes
// number N (0 to 7). Refuses more than eight disks, a number outside 0-7 and a number given twice.
Result<DiskMap> diskMapFromArguments(const std::vector<std::string>& diskArguments);

// The machine's whole disks from /sys/block (sd*, hd*, vd*, xvd*, nvme*n*, mmcblk*) in name
// order, as /dev paths. sysBlockDir is a parameter so tests never look at the real machine.
DiskMap diskMapFromSysBlock(const std::string& sysBlockDir = "/sys/block");

class PathDiskProvider final : public DiskProvider {
 public:
  explicit PathDiskProvider(DiskMap map) : m_map(std::move(map)) {}
  Result<std::unique_ptr<SectorDevice>> open(DiskNumber n, OpenMode mode) override;
  std::string pathOf(DiskNumber n) const override;
  const DiskMap& map() const { return m_map; }

 private:
  DiskMap m_map;
};

}  // namespace vartena::disk
