#include <gtest/gtest.h>

#include <string>

#include "filters/filter.h"
#include "filters/filter_settings.h"
#include "filters/system_extensions.h"

namespace vartena::filters {
namespace {

enum class Variant { Ntfs, Fat };

struct Case {
  const char* what;
  Variant variant;
  void (*setup)(FilterSettings&);
  const char* name;
  std::uint64_t size;
  bool inUse;
  bool expected;
};

void defaults(FilterSettings&) {}
void withDeleted(FilterSettings& s) { s.searchDeleted = true; }
void noExisting(FilterSettings& s) { s.searchExisting = false; s.searchDeleted = true; }
void allButSystem(FilterSettings& s) { s.noExtensionFilter = true; }
void allKeepSystem(FilterSettings& s) { s.noExtensionFilter = true; s.excludeSystemFiles = false; }
void prefixRep(FilterSettings& s) {
  s.noExtensionFilter = true;
  s.noNameFilter = false;
  s.prefixes[1] = {true, "Rep"};
}
void prefixRepKeepSystem(FilterSettings& s) {
  prefixRep(s);
  s.excludeSystemFiles = false;
}
void prefixDisabledOrEmpty(FilterSettings& s) {
  s.noExtensionFilter = true;
  s.noNameFilter = false;
  s.prefixes[0] = {false, "Rep"};
  s.prefixes[1] = {true, ""};
}
void userEmptyEnabled(FilterSettings& s) { s.userExtensions[0] = {true, normaliseUserExtension("")}; }
void userDocDisabledDocOn(FilterSettings& s) { s.userExtensions[0] = {false, normaliseUserExtension("doc")}; }
void userDocEnabledDocOff(FilterSettings& s) {
  s.extensionFlags[0] = false;
  s.userExtensions[0] = {true, normaliseUserExtension("doc")};
}
void twoEqualSlots(FilterSettings& s) {
  s.userExtensions[1] = {false, normaliseUserExtension("abc")};
  s.userExtensions[3] = {true, normaliseUserExtension("ABC")};
}
void twoEqualSlotsFirstOn(FilterSettings& s) {
  s.userExtensions[0] = {true, normaliseUserExtension("abc")};
  s.userExtensions[2] = {false, normaliseUserExtension("ABC")};
}
void wawOn(FilterSettings& s) { s.extensionFlags[22] = true; }
void aiOn(FilterSettings& s) { s.extensionFlags[11] = true; }

const Case kCases[] = {
    // The defaults keep in-use files of the nine selected kinds and nothing else.
    {"default DOC", Variant::Ntfs, defaults, "letter.doc", 1000, true, true},
    {"default RTF", Variant::Ntfs, defaults, "a.rtf", 1000, true, true},
    {"default XLS", Variant::Ntfs, defaults, "a.xls", 1000, true, true},
    {"default MDB", Variant::Ntfs, defaults, "a.mdb", 1000, true, true},
    {"default PPT", Variant::Ntfs, defaults, "a.ppt", 1000, true, true},
    {"default ARJ", Variant::Ntfs, defaults, "a.arj", 1000, true, true},
    {"default RAR", Variant::Ntfs, defaults, "a.rar", 1000, true, true},
    {"default ZIP", Variant::Ntfs, defaults, "a.zip", 1000, true, true},
    {"default JPG", Variant::Ntfs, defaults, "IMG_0001.JPG", 1000, true, true},
    {"default PDF off", Variant::Ntfs, defaults, "a.pdf", 1000, true, false},
    {"default GIF off", Variant::Ntfs, defaults, "a.gif", 1000, true, false},
    {"default TXT unknown", Variant::Ntfs, defaults, "a.txt", 1000, true, false},
    {"default no extension", Variant::Ntfs, defaults, "readme", 1000, true, false},
    {"default deleted DOC", Variant::Ntfs, defaults, "old.doc", 1000, false, false},
    {"extension compared by three characters", Variant::Ntfs, defaults, "a.docx", 1000, true, true},
    {"last dot decides", Variant::Ntfs, defaults, "a.doc.txt", 1000, true, false},
    // Size rule before everything, even "$MFT".
    {"0 bytes", Variant::Ntfs, defaults, "a.doc", 0, true, false},
    {"162 bytes", Variant::Ntfs, defaults, "a.doc", 162, true, false},
    {"163 bytes", Variant::Ntfs, defaults, "a.doc", 163, true, true},
    {"161 bytes", Variant::Ntfs, defaults, "a.doc", 161, true, true},
    {"$MFT of 162 bytes", Variant::Ntfs, defaults, "$MFT", 162, true, false},
    // "$I" and "$MFT" pass before the state and extension rules.
    {"$MFT", Variant::Ntfs, defaults, "$MFT", 4096, true, true},
    {"$MFTMirr is not $MFT", Variant::Ntfs, defaults, "$MFTMirr", 4096, true, false},
    {"$I deleted with deleted search", Variant::Ntfs, withDeleted, "$IABC123.doc", 500, false, true},
    {"$I passes state rule", Variant::Ntfs, noExisting, "$IABC123.xyz", 500, true, true},
    {"$i lower case is no $I", Variant::Ntfs, withDeleted, "$iABC123.xyz", 500, true, false},
    // Deleted/in-use choice.
    {"deleted DOC with deleted search", Variant::Ntfs, withDeleted, "old.doc", 1000, false, true},
    {"in-use DOC without existing search", Variant::Ntfs, noExisting, "a.doc", 1000, true, false},
    // User slots.
    {"enabled empty slot takes files without extension", Variant::Ntfs, userEmptyEnabled, "readme", 1000, true, true},
    {"enabled empty slot takes name ending in dot", Variant::Ntfs, userEmptyEnabled, "readme.", 1000, true, true},
    {"DOC slot disabled: built-in decides", Variant::Ntfs, userDocDisabledDocOn, "a.doc", 1000, true, true},
    {"DOC slot enabled: built-in clear decides", Variant::Ntfs, userDocEnabledDocOff, "a.doc", 1000, true, false},
    {"equal slots: first (clear) decides", Variant::Ntfs, twoEqualSlots, "x.abc", 1000, true, false},
    {"equal slots: first (set) decides", Variant::Ntfs, twoEqualSlotsFirstOn, "x.abc", 1000, true, true},
    {"WAW flag: .waw accepted", Variant::Ntfs, wawOn, "s.waw", 1000, true, true},
    {"WAW flag: .wav not matched", Variant::Ntfs, wawOn, "s.wav", 1000, true, false},
    {"AI two-letter extension", Variant::Ntfs, aiOn, "logo.ai", 1000, true, true},
    // Extension filtering off, name filtering off.
    {"all, exclude system: setup.exe", Variant::Ntfs, allButSystem, "setup.exe", 1000, true, false},
    {"all, exclude system: readme", Variant::Ntfs, allButSystem, "readme", 1000, true, true},
    {"all, exclude system: script.js", Variant::Ntfs, allButSystem, "script.js", 1000, true, false},
    {"all, exclude system: lower-case ext", Variant::Ntfs, allButSystem, "boot.ini", 1000, true, false},
    {"all, exclude system: notes.txt", Variant::Ntfs, allButSystem, "notes.txt", 1000, true, true},
    {"all, keep system: setup.exe", Variant::Ntfs, allKeepSystem, "setup.exe", 1000, true, true},
    // Name prefixes (case-sensitive, slot order, empty or clear prefixes match nothing).
    {"prefix Rep: Report.doc", Variant::Ntfs, prefixRep, "Report.doc", 1000, true, true},
    {"prefix Rep: report.doc", Variant::Ntfs, prefixRep, "report.doc", 1000, true, false},
    {"prefix Rep: Rep.exe", Variant::Ntfs, prefixRep, "Rep.exe", 1000, true, true},
    {"prefix Rep: Re", Variant::Ntfs, prefixRep, "Re", 1000, true, false},
    {"clear or empty prefixes match nothing", Variant::Ntfs, prefixDisabledOrEmpty, "Report.doc", 1000, true, false},
    // The FAT-32 variant.
    {"FAT: 0 bytes kept", Variant::Fat, defaults, "a.doc", 0, true, true},
    {"FAT: 162 bytes kept", Variant::Fat, defaults, "a.doc", 162, true, true},
    {"FAT: $MFT is just a name", Variant::Fat, defaults, "$MFT", 4096, true, false},
    {"FAT: $I is just a name", Variant::Fat, withDeleted, "$IABC123.xyz", 500, true, false},
    {"FAT: in use, existing not searched", Variant::Fat, noExisting, "a.doc", 1000, true, false},
    {"FAT: deleted, deleted searched", Variant::Fat, noExisting, "a.doc", 1000, false, true},
    {"FAT: deleted, defaults", Variant::Fat, defaults, "a.doc", 1000, false, false},
    {"FAT: defaults PDF", Variant::Fat, defaults, "a.pdf", 1000, true, false},
    {"FAT: prefix Rep: report.doc", Variant::Fat, prefixRep, "report.doc", 1000, true, true},
    {"FAT: prefix Rep: report.exe", Variant::Fat, prefixRep, "report.exe", 1000, true, false},
    {"FAT: prefix Rep: report.exe keep system", Variant::Fat, prefixRepKeepSystem, "report.exe", 1000, true, true},
    {"FAT: matching prefix beats system rule", Variant::Fat, prefixRep, "Rep.exe", 1000, true, true},
    {"FAT: all, exclude system", Variant::Fat, allButSystem, "setup.exe", 1000, true, false},
    {"FAT: all, exclude system readme", Variant::Fat, allButSystem, "readme", 1000, true, true},
};

class FilterCases : public ::testing::TestWithParam<Case> {};

TEST_P(FilterCases, Decides) {
  const Case& c = GetParam();
  FilterSettings s;
  c.setup(s);
  const std::array<char, 4> ext = extensionFieldOf(c.name);
  FilterEntry e;
  e.inUse = c.inUse;
  e.size = c.size;
  e.extension = std::string_view(ext.data(), 3);
  e.name = c.name;
  const bool got = c.variant == Variant::Ntfs ? filterAcceptsEntry(s, e) : filterAcceptsFatEntry(s, e);
  EXPECT_EQ(got, c.expected) << c.what << " (" << c.name << ")";
}

INSTANTIATE_TEST_SUITE_P(Table, FilterCases, ::testing::ValuesIn(kCases));

TEST(Filter, DefaultsKeepExactlyNineKinds) {
  const FilterSettings s;
  std::string kept;
  for (int i = 0; i < kBuiltinExtensions; ++i)
    if (s.extensionFlags[static_cast<std::size_t>(i)]) kept += std::string(builtinExtension(i).substr(0, 3)) + " ";
  EXPECT_EQ(kept, "DOC RTF XLS MDB PPT ARJ RAR ZIP JPG ");
  EXPECT_FALSE(s.noExtensionFilter);
  EXPECT_TRUE(s.excludeSystemFiles);
  EXPECT_TRUE(s.noNameFilter);
  EXPECT_FALSE(s.searchDeleted);
  EXPECT_TRUE(s.searchExisting);
  EXPECT_FALSE(s.analyticTextFile);
  EXPECT_EQ(s.minimumChainLength, 3328u);
  EXPECT_EQ(s.dialogCancelled, 0u);
  for (const UserExtension& u : s.userExtensions) {
    EXPECT_FALSE(u.enabled);
    EXPECT_EQ(userExtensionText(u), "");
  }
  for (const NamePrefix& p : s.prefixes) {
    EXPECT_FALSE(p.enabled);
    EXPECT_TRUE(p.text.empty());
  }
}

TEST(Filter, DirectoriesEscapeTheSizeRule) {
  FilterSettings s;
  s.noExtensionFilter = true;
  FilterEntry dir{true, true, 0, "   ", "Documents"};
  EXPECT_TRUE(filterAcceptsEntry(s, dir));
}

TEST(Filter, ShortExtensionFieldCountsAsSpaces) {
  FilterSettings s;
  s.userExtensions[2] = {true, normaliseUserExtension("")};
  EXPECT_TRUE(filterAcceptsEntry(s, FilterEntry{true, false, 10, "", "readme"}));
}

TEST(ExtensionField, TakesThreeCharactersAfterLastDot) {
  struct Row { const char* name; std::string field; };
  const Row rows[] = {
      {"a.doc", "DOC"}, {"A.Jpeg", "JPE"}, {"readme", "   "}, {"x.", "   "}, {"a.b.js", "JS "},
      {"a.b_d", "B_D"}, {"t.db$", "DB$"}, {"n.mp3", "MP3"}, {"\xD0\xE8\xF1.\xE4\xEE\xEA", "\xC4\xCE\xCA"},
  };
  for (const Row& r : rows) {
    const std::array<char, 4> f = extensionFieldOf(r.name);
    EXPECT_EQ(std::string(f.data(), 3), r.field) << r.name;
    EXPECT_EQ(f[3], 0) << r.name;
  }
}

TEST(SystemExtensions, TableHas112EntriesAndAZeroEnd) {
  const auto& table = systemExtensions();
  for (int i = 0; i < kSystemExtensionCount; ++i) {
    const auto& e = table[static_cast<std::size_t>(i)];
    EXPECT_NE(e[0], 0) << i;
    EXPECT_EQ(e[3], 0) << i;
  }
  EXPECT_EQ(table[kSystemExtensionCount], (std::array<char, 4>{0, 0, 0, 0}));
  for (int i = 0; i < kSystemExtensionCount; ++i)
    for (int j = i + 1; j < kSystemExtensionCount; ++j)
      EXPECT_NE(table[static_cast<std::size_t>(i)], table[static_cast<std::size_t>(j)]) << i << " " << j;
  EXPECT_TRUE(isSystemExtension("EXE"));
  EXPECT_TRUE(isSystemExtension("AX "));
  EXPECT_TRUE(isSystemExtension("ASP"));
  EXPECT_TRUE(isSystemExtension("$$$"));
  EXPECT_TRUE(isSystemExtension("AX"));  // a missing third byte counts as a space
  EXPECT_FALSE(isSystemExtension("TXT"));
  EXPECT_FALSE(isSystemExtension("   "));
  EXPECT_FALSE(isSystemExtension(std::string_view("\0\0\0", 3)));
}

TEST(UserExtension, Normalisation) {
  struct Row { std::string typed; std::string stored; };
  const Row rows[] = {
      {"pd", "PD "}, {"", "   "}, {"abcd", "ABC"}, {"7z", "7Z "}, {"a1b", "A1B"},
      {std::string("a\0b", 3), "A B"}, {"\xE4\xEE\xEA", "\xC4\xCE\xCA"}, {"x:", "X\x1A "},
  };
  for (const Row& r : rows) {
    const std::array<char, 4> n = normaliseUserExtension(r.typed);
    EXPECT_EQ(std::string(n.data(), 3), r.stored) << r.typed;
    EXPECT_EQ(n[3], 0);
  }
}

TEST(BuiltinExtension, IndexByName) {
  EXPECT_EQ(builtinExtensionIndex("DOC"), 0);
  EXPECT_EQ(builtinExtensionIndex("AI"), 11);
  EXPECT_EQ(builtinExtensionIndex("WAW"), 22);
  EXPECT_EQ(builtinExtensionIndex("CR2"), 24);
  EXPECT_EQ(builtinExtensionIndex("WAV"), -1);
  EXPECT_EQ(builtinExtensionIndex(""), -1);
  EXPECT_EQ(builtinExtensionIndex("DOCX"), -1);
  for (int i = 0; i < kBuiltinExtensions; ++i)
    EXPECT_EQ(builtinExtensionIndex(builtinExtension(i).substr(0, builtinExtension(i).find(' '))), i);
}

}  // namespace
}  // namespace vartena::filters
