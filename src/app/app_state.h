// AppState: the process-wide records of one run (language, program folder, disks, filter
// settings, partition tables), owned by the GUI or the CLI and passed to what needs them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "disk/system_disks.h"
#include "filters/drive_choice.h"
#include "filters/filter_settings.h"
#include "texts/language.h"
#include "texts/working_texts.h"
#include "vdisk/virtual_disk_params.h"
#include "viewer/viewer_state.h"

namespace vartena::app {

struct AppState {
  texts::UiLanguage language = texts::UiLanguage::English;
  std::string programFolder = ".";  // results, logs and reports go here
  std::unique_ptr<disk::DiskProvider> disks;
  filters::FilterSettings filter;
  disk::PartitionTables partitions;
  disk::SystemDisks systemDisks;  // the disks holding "/" and the program folder

  // The working text buffers and text pointers of the current language (loadLanguageTexts).
  texts::LanguageTexts texts;
  // What the main window shows: 'Z' start screen, 0 disk table, 'H', 'M', 'D', 'F', 'f', 'B',
  // 'P', 'N', 'G' sector views.
  char viewMode = 'Z';
  // The disk preselected in the disk-choice dialogs: at most one flag set.
  std::array<bool, disk::kMaxDisks> diskChoice{};
  // Geometry of the disk the viewer works on; its cylinder count is taken at start-up.
  disk::DiskGeometry currentGeometry;
  // The sector viewer's position, last read and dialog memories.
  viewer::ViewerState viewer;
  // Local time at window creation, "%04d.%02d.%02d  %02d:%02d ", for the report templates.
  std::string startTimeText;
  // Once a tree reconstruction has started, the eight recovery commands stay greyed for the run.
  bool recoveryCommandsGreyed = false;
  // The logical disk the last FILTR confirmed, and the letter of the last tree scan started (the
  // browser's title names it).
  std::optional<filters::DriveChoice> driveChoice;
  char lastScanLetter = 0;
  // The folder the last extraction wrote into: the next folder choice opens there.
  std::string lastOutputFolder;
  // The browser's title after a scan of no drive letter that names its own (MFT chains); null
  // for the others.
  const texts::TextPair* scanTitle = nullptr;
  // The virtual disk the dialogs V_BOOT, V_MFT and V_FR computed last, kept for the run (the
  // sector viewer's virtual-disk views count in it too).
  vdisk::VirtualDiskParams virtualDisk;
  // The laboratory server of the consultation request and the laboratory's e-mail address named
  // in its messages: settings (--server, --lab-email); nothing is sent while the server is empty.
  std::string consultationServer;
  std::string laboratoryEmail;
  // Work areas reserved once at start-up and never freed (photo viewing; tree work).
  std::vector<std::uint8_t> photoWorkArea;
  std::vector<std::uint8_t> treeWorkArea;
};

}  // namespace vartena::app
