/*
 * Checks the file filter of both scans with one table of cases, then the data and conversions the
 * filter rests on. Each case starts from default FilterSettings, lets its setup function change
 * them, builds an entry and passes it to the filter its Variant selects. Many expected values
 * depend on which rule is reached first, so a row makes sense only with its setup function and its
 * size. The plain tests after the table pin the defaults, the three-byte extension field, the
 * system extension list and the lookup of built-in extensions, which the setup functions address
 * by number.
 */
#include <gtest/gtest.h>

#include <string>

#include "filters/filter.h"
#include "filters/filter_settings.h"
#include "filters/system_extensions.h"

namespace vartena::filters {
namespace {

// Selects the filter function under test. The two can answer differently for the same entry: a DOC
// file of 162 bytes is refused for Ntfs and kept for Fat.
enum class Variant { Ntfs, Fat };

constexpr bool kFile = false;
constexpr bool kFolder = true;
// A null pointer, so that it stays distinct from "", which a row uses to pass a field that is
// really empty.
constexpr const char* kFromName = nullptr;  // the extension field as the scans make it of the name

// The rows of kCases fill these fields by position, so a new or moved field means changing every
// row. The two adjacent bools would swap without a compiler error, which is why rows write the
// folder flag as kFile or kFolder.
struct Case {
  const char* what;
  Variant variant;
  void (*setup)(FilterSettings&);
  const char* name;
  std::uint64_t size;
  bool inUse;
  bool folder;
  const char* extension;  // the raw extension field, or kFromName
  bool expected;
};

void defaults(FilterSettings&) {}
void withDeleted(FilterSettings& s) { s.searchDeleted = true; }
// Deleted search is switched on along with existing search going off, so the state of the entry
// alone turns the answer: the same DOC file passes when deleted and fails when in use.
void noExisting(FilterSettings& s) { s.searchExisting = false; s.searchDeleted = true; }
// Relies on two defaults: system files are excluded and the name filter is off. What remains is
// the system extension rule by itself.
void allButSystem(FilterSettings& s) { s.noExtensionFilter = true; }
void allKeepSystem(FilterSettings& s) { s.noExtensionFilter = true; s.excludeSystemFiles = false; }
// The prefix sits in slot 1 behind an unused slot 0, so a search that stopped at the first unused
// slot would fail. The extension filter is off to keep the built-in kinds from deciding.
void prefixRep(FilterSettings& s) {
  s.noExtensionFilter = true;
  s.noNameFilter = false;
  s.prefixes[1] = {true, "Rep"};
}
void prefixRepKeepSystem(FilterSettings& s) {
  prefixRep(s);
  s.excludeSystemFiles = false;
}
// One slot has text but is off, the other is on but empty. The empty one matters because every
// name begins with an empty string, so a plain prefix comparison would accept everything.
void prefixDisabledOrEmpty(FilterSettings& s) {
  s.noExtensionFilter = true;
  s.noNameFilter = false;
  s.prefixes[0] = {false, "Rep"};
  s.prefixes[1] = {true, ""};
}
// An empty text normalises to three spaces, the same field that extensionFieldOf gives a name
// without an extension. That is how the slot comes to match "readme" and "readme.".
void userEmptyEnabled(FilterSettings& s) { s.userExtensions[0] = {true, normaliseUserExtension("")}; }
// The user slot says no and the built-in DOC flag, on by default, says yes. The expected
// acceptance shows that the built-in flag wins.
void userDocDisabledDocOn(FilterSettings& s) { s.userExtensions[0] = {false, normaliseUserExtension("doc")}; }
// The opposite conflict: flag 0 is DOC and is cleared, while the user slot says yes. The file is
// refused, so an enabled slot cannot bring back a built-in kind that is off.
void userDocEnabledDocOff(FilterSettings& s) {
  s.extensionFlags[0] = false;
  s.userExtensions[0] = {true, normaliseUserExtension("doc")};
}
// Both texts normalise to "ABC". The first match ends the search even though it is off, so the
// enabled slot 3 is not consulted and x.abc is refused.
void twoEqualSlots(FilterSettings& s) {
  s.userExtensions[1] = {false, normaliseUserExtension("abc")};
  s.userExtensions[3] = {true, normaliseUserExtension("ABC")};
}
// The same pair with the states exchanged, and now x.abc is accepted. Together the two cases rule
// out both "any enabled slot" and "the last slot wins".
void twoEqualSlotsFirstOn(FilterSettings& s) {
  s.userExtensions[0] = {true, normaliseUserExtension("abc")};
  s.userExtensions[2] = {false, normaliseUserExtension("ABC")};
}
// Flag 22 is spelled WAW in the built-in table, so it takes .waw files and leaves .wav ones alone.
void wawOn(FilterSettings& s) { s.extensionFlags[22] = true; }
// Flag 11 is a two-letter kind; it matches only because the entry's field is padded to "AI ".
void aiOn(FilterSettings& s) { s.extensionFlags[11] = true; }

// Most rows use a size of 1000 to stay clear of the NTFS size rule, which refuses 0 and exactly
// 162 bytes; 161 and 163 show that it is no threshold. The prefix rows show the main difference
// between the variants: for NTFS a name that misses the prefix is refused, while for FAT it goes
// on to the later rules. So report.doc passes there, and report.exe fails only as long as system
// files are excluded. A matching prefix accepts Rep.exe in both.
const Case kCases[] = {
    // The defaults keep in-use files of the nine selected kinds and nothing else.
    {"default DOC", Variant::Ntfs, defaults, "letter.doc", 1000, true, kFile, kFromName, true},
    {"default RTF", Variant::Ntfs, defaults, "a.rtf", 1000, true, kFile, kFromName, true},
    {"default XLS", Variant::Ntfs, defaults, "a.xls", 1000, true, kFile, kFromName, true},
    {"default MDB", Variant::Ntfs, defaults, "a.mdb", 1000, true, kFile, kFromName, true},
    {"default PPT", Variant::Ntfs, defaults, "a.ppt", 1000, true, kFile, kFromName, true},
    {"default ARJ", Variant::Ntfs, defaults, "a.arj", 1000, true, kFile, kFromName, true},
    {"default RAR", Variant::Ntfs, defaults, "a.rar", 1000, true, kFile, kFromName, true},
    {"default ZIP", Variant::Ntfs, defaults, "a.zip", 1000, true, kFile, kFromName, true},
    {"default JPG", Variant::Ntfs, defaults, "IMG_0001.JPG", 1000, true, kFile, kFromName, true},
    {"default PDF off", Variant::Ntfs, defaults, "a.pdf", 1000, true, kFile, kFromName, false},
    {"default GIF off", Variant::Ntfs, defaults, "a.gif", 1000, true, kFile, kFromName, false},
    {"default TXT unknown", Variant::Ntfs, defaults, "a.txt", 1000, true, kFile, kFromName, false},
    {"default no extension", Variant::Ntfs, defaults, "readme", 1000, true, kFile, kFromName, false},
    {"default deleted DOC", Variant::Ntfs, defaults, "old.doc", 1000, false, kFile, kFromName, false},
    {"extension compared by three characters", Variant::Ntfs, defaults, "a.docx", 1000, true, kFile, kFromName, true},
    {"last dot decides", Variant::Ntfs, defaults, "a.doc.txt", 1000, true, kFile, kFromName, false},
    // Size rule before everything, even "$MFT"; folders have no size.
    {"0 bytes", Variant::Ntfs, defaults, "a.doc", 0, true, kFile, kFromName, false},
    {"162 bytes", Variant::Ntfs, defaults, "a.doc", 162, true, kFile, kFromName, false},
    {"163 bytes", Variant::Ntfs, defaults, "a.doc", 163, true, kFile, kFromName, true},
    {"161 bytes", Variant::Ntfs, defaults, "a.doc", 161, true, kFile, kFromName, true},
    {"$MFT of 162 bytes", Variant::Ntfs, defaults, "$MFT", 162, true, kFile, kFromName, false},
    {"folder of 0 bytes", Variant::Ntfs, allButSystem, "Documents", 0, true, kFolder, "   ", true},
    // "$I" and "$MFT" pass before the state and extension rules.
    {"$MFT", Variant::Ntfs, defaults, "$MFT", 4096, true, kFile, kFromName, true},
    {"$MFTMirr is not $MFT", Variant::Ntfs, defaults, "$MFTMirr", 4096, true, kFile, kFromName, false},
    {"$I deleted with deleted search", Variant::Ntfs, withDeleted, "$IABC123.doc", 500, false, kFile, kFromName, true},
    {"$I passes state rule", Variant::Ntfs, noExisting, "$IABC123.xyz", 500, true, kFile, kFromName, true},
    {"$i lower case is no $I", Variant::Ntfs, withDeleted, "$iABC123.xyz", 500, true, kFile, kFromName, false},
    // Deleted/in-use choice.
    {"deleted DOC with deleted search", Variant::Ntfs, withDeleted, "old.doc", 1000, false, kFile, kFromName, true},
    {"in-use DOC without existing search", Variant::Ntfs, noExisting, "a.doc", 1000, true, kFile, kFromName, false},
    // User slots.
    {"enabled empty slot takes files without extension", Variant::Ntfs, userEmptyEnabled, "readme", 1000, true, kFile, kFromName, true},
    {"enabled empty slot takes name ending in dot", Variant::Ntfs, userEmptyEnabled, "readme.", 1000, true, kFile, kFromName, true},
    {"DOC slot disabled: built-in decides", Variant::Ntfs, userDocDisabledDocOn, "a.doc", 1000, true, kFile, kFromName, true},
    {"DOC slot enabled: built-in clear decides", Variant::Ntfs, userDocEnabledDocOff, "a.doc", 1000, true, kFile, kFromName, false},
    {"equal slots: first (clear) decides", Variant::Ntfs, twoEqualSlots, "x.abc", 1000, true, kFile, kFromName, false},
    {"equal slots: first (set) decides", Variant::Ntfs, twoEqualSlotsFirstOn, "x.abc", 1000, true, kFile, kFromName, true},
    {"WAW flag: .waw accepted", Variant::Ntfs, wawOn, "s.waw", 1000, true, kFile, kFromName, true},
    {"WAW flag: .wav not matched", Variant::Ntfs, wawOn, "s.wav", 1000, true, kFile, kFromName, false},
    {"AI two-letter extension", Variant::Ntfs, aiOn, "logo.ai", 1000, true, kFile, kFromName, true},
    {"an empty extension field counts as spaces", Variant::Ntfs, userEmptyEnabled, "readme", 10, true, kFile, "", true},
    {"a short extension field is padded with spaces", Variant::Ntfs, aiOn, "logo", 1000, true, kFile, "AI", true},
    // Extension filtering off, name filtering off.
    {"all, exclude system: setup.exe", Variant::Ntfs, allButSystem, "setup.exe", 1000, true, kFile, kFromName, false},
    {"all, exclude system: readme", Variant::Ntfs, allButSystem, "readme", 1000, true, kFile, kFromName, true},
    {"all, exclude system: script.js", Variant::Ntfs, allButSystem, "script.js", 1000, true, kFile, kFromName, false},
    {"all, exclude system: lower-case ext", Variant::Ntfs, allButSystem, "boot.ini", 1000, true, kFile, kFromName, false},
    {"all, exclude system: notes.txt", Variant::Ntfs, allButSystem, "notes.txt", 1000, true, kFile, kFromName, true},
    {"all, keep system: setup.exe", Variant::Ntfs, allKeepSystem, "setup.exe", 1000, true, kFile, kFromName, true},
    // Name prefixes (case-sensitive, slot order, empty or clear prefixes match nothing).
    {"prefix Rep: Report.doc", Variant::Ntfs, prefixRep, "Report.doc", 1000, true, kFile, kFromName, true},
    {"prefix Rep: report.doc", Variant::Ntfs, prefixRep, "report.doc", 1000, true, kFile, kFromName, false},
    {"prefix Rep: Rep.exe", Variant::Ntfs, prefixRep, "Rep.exe", 1000, true, kFile, kFromName, true},
    {"prefix Rep: Re", Variant::Ntfs, prefixRep, "Re", 1000, true, kFile, kFromName, false},
    {"prefix Rep: the name Rep itself", Variant::Ntfs, prefixRep, "Rep", 1000, true, kFile, kFromName, true},
    {"clear or empty prefixes match nothing", Variant::Ntfs, prefixDisabledOrEmpty, "Report.doc", 1000, true, kFile, kFromName, false},
    // The FAT-32 variant.
    {"FAT: 0 bytes kept", Variant::Fat, defaults, "a.doc", 0, true, kFile, kFromName, true},
    {"FAT: 162 bytes kept", Variant::Fat, defaults, "a.doc", 162, true, kFile, kFromName, true},
    {"FAT: $MFT is just a name", Variant::Fat, defaults, "$MFT", 4096, true, kFile, kFromName, false},
    {"FAT: $I is just a name", Variant::Fat, withDeleted, "$IABC123.xyz", 500, true, kFile, kFromName, false},
    {"FAT: in use, existing not searched", Variant::Fat, noExisting, "a.doc", 1000, true, kFile, kFromName, false},
    {"FAT: deleted, deleted searched", Variant::Fat, noExisting, "a.doc", 1000, false, kFile, kFromName, true},
    {"FAT: deleted, defaults", Variant::Fat, defaults, "a.doc", 1000, false, kFile, kFromName, false},
    {"FAT: defaults PDF", Variant::Fat, defaults, "a.pdf", 1000, true, kFile, kFromName, false},
    {"FAT: prefix Rep: report.doc", Variant::Fat, prefixRep, "report.doc", 1000, true, kFile, kFromName, true},
    {"FAT: prefix Rep: report.exe", Variant::Fat, prefixRep, "report.exe", 1000, true, kFile, kFromName, false},
    {"FAT: prefix Rep: report.exe keep system", Variant::Fat, prefixRepKeepSystem, "report.exe", 1000, true, kFile, kFromName, true},
    {"FAT: matching prefix beats system rule", Variant::Fat, prefixRep, "Rep.exe", 1000, true, kFile, kFromName, true},
    {"FAT: all, exclude system", Variant::Fat, allButSystem, "setup.exe", 1000, true, kFile, kFromName, false},
    {"FAT: all, exclude system readme", Variant::Fat, allButSystem, "readme", 1000, true, kFile, kFromName, true},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what << " (" << c.name << ")"; }

class FilterCases : public ::testing::TestWithParam<Case> {};

TEST_P(FilterCases, Decides) {
  const Case& c = GetParam();
  // Fresh settings for each case, so one setup function cannot affect the next row.
  FilterSettings s;
  c.setup(s);
  // Has to outlive the filter call, because e.extension may be a view into this array.
  const std::array<char, 4> ext = extensionFieldOf(c.name);
  FilterEntry e;
  e.inUse = c.inUse;
  e.isDirectory = c.folder;
  e.size = c.size;
  // Compares pointers, not text. The null check must come first, since a string_view made from a
  // null pointer is undefined behaviour; the view over ext takes three bytes and leaves out the
  // closing zero.
  e.extension = c.extension != kFromName ? std::string_view(c.extension) : std::string_view(ext.data(), 3);
  e.name = c.name;
  const bool got = c.variant == Variant::Ntfs ? filterAcceptsEntry(s, e) : filterAcceptsFatEntry(s, e);
  EXPECT_EQ(got, c.expected) << c.what << " (" << c.name << ")";
}

// Makes one test per row, numbered by position, so a row inserted in the middle renumbers those
// after it. The text in what is the steadier way to identify a case.
INSTANTIATE_TEST_SUITE_P(Table, FilterCases, ::testing::ValuesIn(kCases));

TEST(Filter, DefaultsKeepExactlyNineKinds) {
  const FilterSettings s;
  // Collects the enabled kinds in table order into one string, so a missing, extra or moved kind
  // shows up in a single comparison.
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

// The field has three bytes in upper case, padded with spaces, and a zero in the fourth. "A.Jpeg"
// is cut to "JPE", and "a.b.js" gives "JS " because only the last dot counts. The last row is
// Cyrillic in code page 1251, where 0xE4 becomes 0xC4, so an upper-casing limited to ASCII would
// fail.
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
  ASSERT_EQ(kSystemExtensionCount, 112);
  std::string listed;
  // data() is read as a C string, which relies on the zero in the fourth byte that the next loop
  // checks. Padding is kept, so short entries appear as "AX " and "JS ".
  for (int i = 0; i < kSystemExtensionCount; ++i) listed += std::string(table[static_cast<std::size_t>(i)].data()) + ",";
  EXPECT_EQ(listed,
            "EXE,DLL,INF,CPX,CPL,TLB,SRG,MUI,SYS,OCX,DAT,ROM,UCE,NLS,MSC,WSC,HLP,VBS,SEP,SIG,SQL,SVE,TBL,THA,TRM,TSK,TSP,"
            "UNM,VXD,XML,ACM,AX ,BIN,CAP,CHM,CHS,CHT,CMD,CNT,COM,CPI,DBL,DEP,DEU,DRV,ENG,ENU,ESN,FRA,HXX,IEC,IME,INI,ITA,"
            "LOG,MAN,MAP,MOD,MSI,NLD,NT ,OLB,PDB,PRO,RAM,RAT,REG,RLL,RSP,SCR,CHK,EVT,DLS,JS ,BAK,CAT,FON,TTF,XSL,MOF,MFL,"
            "SCP,MMF,SAV,SDB,SDF,TMP,_DD,WBK,SDI,OLD,GID,DB$,$$$,ANI,CUR,CLI,CAB,ADM,PNF,XSD,NVB,TVP,HHK,QEU,LNK,JOB,POL,"
            "MFC,MSP,BAC,ASP,");
  for (int i = 0; i < kSystemExtensionCount; ++i) {
    const auto& e = table[static_cast<std::size_t>(i)];
    EXPECT_NE(e[0], 0) << i;
    EXPECT_EQ(e[3], 0) << i;
  }
  // The end mark lies just past the counted entries, at index 112, so the array needs at least 113
  // elements.
  EXPECT_EQ(table[kSystemExtensionCount], (std::array<char, 4>{0, 0, 0, 0}));
  // Starting j at i + 1 compares each pair once and never an entry with itself.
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
  // Three zero bytes equal the end mark, so a lookup that ran on to it would report a match. The
  // explicit length is needed, as a view made from the literal alone would stop at the first zero
  // and be empty.
  EXPECT_FALSE(isSystemExtension(std::string_view("\0\0\0", 3)));
}

// Text is cut or padded to three characters and upper-cased, Cyrillic included. A NUL inside it
// becomes a space, while a colon is stored as 0x1A. The row with the NUL gives its length because
// the string would otherwise end after "a".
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

// Names are given without padding and must match whole: "DOCX" is not found, although the field of
// a file a.docx is cut to "DOC" and does match. The setup functions above depend on the numbers 0,
// 11 and 22.
TEST(BuiltinExtension, IndexByName) {
  EXPECT_EQ(builtinExtensionIndex("DOC"), 0);
  EXPECT_EQ(builtinExtensionIndex("AI"), 11);
  EXPECT_EQ(builtinExtensionIndex("WAW"), 22);
  EXPECT_EQ(builtinExtensionIndex("CR2"), 24);
  EXPECT_EQ(builtinExtensionIndex("WAV"), -1);
  EXPECT_EQ(builtinExtensionIndex(""), -1);
  EXPECT_EQ(builtinExtensionIndex("DOCX"), -1);
  // Takes each name up to its padding and looks it up again. For a name without a space find
  // returns npos, and substr then keeps all of it. Two equal names would fail here, as one lookup
  // cannot return both indexes.
  for (int i = 0; i < kBuiltinExtensions; ++i)
    EXPECT_EQ(builtinExtensionIndex(builtinExtension(i).substr(0, builtinExtension(i).find(' '))), i);
}

}  // namespace
}  // namespace vartena::filters
