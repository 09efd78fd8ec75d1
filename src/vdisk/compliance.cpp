/*
 * Turns a computation's verdict into its text in the chosen language. The switch names each
 * enumerator and has no default, so a compiler that warns about unhandled enumerators can point to
 * a new verdict that still lacks a text.
 */
#include "vdisk/compliance.h"

#include "texts/vdisk_texts.h"

namespace vartena::vdisk {

const char* complianceText(Compliance compliance, texts::UiLanguage lang) {
  switch (compliance) {
    // A real empty string, not null, so a caller may build a std::string from it.
    case Compliance::Empty: return "";
    case Compliance::Mft: return texts::kVerdictMft.in(lang);
    case Compliance::NoMft: return texts::kVerdictNoMft.in(lang);
    case Compliance::Fat32: return texts::kVerdictFat32.in(lang);
    case Compliance::Fat16: return texts::kVerdictFat16.in(lang);
    case Compliance::NotFileRecord: return texts::kVerdictNotFileRecord.in(lang);
    case Compliance::Folder: return texts::kVerdictFolder.in(lang);
    case Compliance::Outdated: return texts::kVerdictOutdated.in(lang);
    case Compliance::Resident: return texts::kVerdictResident.in(lang);
    case Compliance::BadBootValues: return texts::kVerdictBadBoot.in(lang);
    case Compliance::ClusterUnchecked: return texts::kVerdictClusterUnchecked.in(lang);
    case Compliance::BeforeDiskStart: return texts::kVerdictBeforeDisk.in(lang);
    case Compliance::EmptyMft: return texts::kVerdictEmptyMft.in(lang);
    case Compliance::Unreadable: return texts::kVerdictUnreadable.in(lang);
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "";
}

}  // namespace vartena::vdisk
