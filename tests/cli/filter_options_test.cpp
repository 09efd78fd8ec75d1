/*
 * Checks how parseFilterOptions turns command-line words into a FilterSettings, and what the entry
 * filters then accept with those settings. The parser fills the settings in place and returns the
 * words it did not take, so a test can look at both halves of the result. A helper flattens the
 * built-in extension flags into one string, which lets a whole selection be compared at once. The
 * help text is held against the same filter functions, so wording and behaviour have to agree. The
 * last test feeds argument lists that must be refused and looks for a telling fragment in each
 * message.
 */
#include <gtest/gtest.h>

#include "cli/filter_options.h"

namespace vartena::cli {
namespace {

using Args = std::vector<std::string>;

// Follows the order of the built-in table, not of the command line, and puts a space after each
// name: "pdf,Ai" with "WAW" reads back as "AI PDF WAW ".
std::string enabledExtensions(const filters::FilterSettings& s) {
  std::string out;
  for (int i = 0; i < filters::kBuiltinExtensions; ++i) {
    if (!s.extensionFlags[static_cast<std::size_t>(i)]) continue;
    const std::string_view ext = filters::builtinExtension(i);
    out += std::string(ext.substr(0, ext.find(' '))) + " ";
  }
  return out;
}

TEST(FilterOptions, NoOptionsKeepTheDefaultsAndPassEverythingElse) {
  filters::FilterSettings s;
  auto rest = parseFilterOptions({"C", "--paths", "x"}, s);
  ASSERT_TRUE(rest.ok());
  // An unknown option such as --paths is no error here; it comes back in its place for the caller
  // to interpret.
  EXPECT_EQ(rest.value(), (Args{"C", "--paths", "x"}));
  EXPECT_EQ(enabledExtensions(s), "DOC RTF XLS MDB PPT ARJ RAR ZIP JPG ");
  EXPECT_TRUE(s.excludeSystemFiles);
  EXPECT_FALSE(s.analyticTextFile);
}

TEST(FilterOptions, ExtSetsExactlyThoseBuiltins) {
  filters::FilterSettings s;
  auto rest = parseFilterOptions({"--ext", "pdf,Ai", "D", "--ext", "WAW"}, s);
  ASSERT_TRUE(rest.ok());
  EXPECT_EQ(rest.value(), (Args{"D"}));
  // The first --ext drops the default kinds, while the second adds to the first instead of
  // replacing it. Case does not matter.
  EXPECT_EQ(enabledExtensions(s), "AI PDF WAW ");
  EXPECT_FALSE(s.noExtensionFilter);
}

TEST(FilterOptions, AllActsAsTheDialogSwitch) {
  filters::FilterSettings s;
  // Switched off beforehand, so the check below shows --all turning it on and not merely the
  // default surviving.
  s.excludeSystemFiles = false;
  ASSERT_TRUE(parseFilterOptions({"--all"}, s).ok());
  EXPECT_TRUE(s.noExtensionFilter);
  EXPECT_TRUE(s.excludeSystemFiles);
  EXPECT_EQ(enabledExtensions(s), "");

  filters::FilterSettings k;
  ASSERT_TRUE(parseFilterOptions({"--keep-system", "--all"}, k).ok());  // order does not matter
  EXPECT_TRUE(k.noExtensionFilter);
  EXPECT_FALSE(k.excludeSystemFiles);
}

// What the help says of --all is what it does: every extension, the system kinds (.bin, .dat,
// .log among them) only with --keep-system.
TEST(FilterOptions, HelpOfAllNamesTheKindsItLeavesOut) {
  const std::string help = filterOptionsHelp();
  const std::size_t at = help.find("  --all ");
  ASSERT_NE(at, std::string::npos) << help;
  // Cut at the line's end, so both phrases must stand in the --all entry itself and not elsewhere
  // in the help.
  const std::string allLine = help.substr(at, help.find('\n', at) - at);
  EXPECT_NE(allLine.find("every extension but the system kinds"), std::string::npos) << allLine;
  EXPECT_NE(allLine.find("--keep-system"), std::string::npos) << allLine;
  // If the heading is missing, find gives npos and substr throws, which fails the test. The text
  // runs to the end of the help, so the TXT check below covers all that follows too.
  const std::string kinds = help.substr(help.find("system kinds:"));
  for (const char* ext : {" EXE", " BIN", " DAT", " LOG", " INI", " TMP", " XML", " BAK", " ASP"})
    EXPECT_NE(kinds.find(ext), std::string::npos) << ext;
  EXPECT_EQ(kinds.find(" TXT"), std::string::npos);
  EXPECT_NE(help.find("(none)            only the kinds DOC,RTF,XLS,MDB,PPT,ARJ,RAR,ZIP,JPG\n"), std::string::npos);

  struct Case {
    const char* name;
    const char* extension;
    bool withAll;
    bool withKeepSystem;
  };
  // README has three blanks for its extension: an entry without one counts as an ordinary kind and
  // passes both ways.
  const Case cases[] = {
      {"notes.txt", "TXT", true, true}, {"image.bin", "BIN", false, true}, {"data.dat", "DAT", false, true},
      {"run.log", "LOG", false, true},  {"README", "   ", true, true},     {"photo.jpg", "JPG", true, true},
  };
  filters::FilterSettings all;
  ASSERT_TRUE(parseFilterOptions({"--all"}, all).ok());
  filters::FilterSettings keep;
  ASSERT_TRUE(parseFilterOptions({"--all", "--keep-system"}, keep).ok());
  for (const Case& c : cases) {
    const filters::FilterEntry entry{true, false, 1000, c.extension, c.name};
    EXPECT_EQ(filters::filterAcceptsEntry(all, entry), c.withAll) << c.name;
    EXPECT_EQ(filters::filterAcceptsEntry(keep, entry), c.withKeepSystem) << c.name;
    EXPECT_EQ(filters::filterAcceptsFatEntry(all, entry), c.withAll) << c.name;
    EXPECT_EQ(filters::filterAcceptsFatEntry(keep, entry), c.withKeepSystem) << c.name;
  }
}

TEST(FilterOptions, UserExtensionsFillSlotsInOrder) {
  filters::FilterSettings s;
  // An empty value still uses up a slot: "pd,txt" fills slots 0 and 1, "" fills slot 2, and slot 3
  // stays off.
  ASSERT_TRUE(parseFilterOptions({"--user-ext", "pd,txt", "--user-ext", ""}, s).ok());
  EXPECT_TRUE(s.userExtensions[0].enabled);
  EXPECT_EQ(std::string(s.userExtensions[0].text.data(), 3), "PD ");
  EXPECT_EQ(std::string(s.userExtensions[1].text.data(), 3), "TXT");
  EXPECT_TRUE(s.userExtensions[2].enabled);
  EXPECT_EQ(std::string(s.userExtensions[2].text.data(), 3), "   ");  // files without extension
  EXPECT_FALSE(s.userExtensions[3].enabled);
  EXPECT_EQ(enabledExtensions(s), "DOC RTF XLS MDB PPT ARJ RAR ZIP JPG ");  // built-ins untouched
}

TEST(FilterOptions, StatePrefixesAndLog) {
  filters::FilterSettings s;
  auto rest = parseFilterOptions({"--deleted", "--no-existing", "--prefix", "Rep", "--prefix", "Отчёт", "--log", "E"}, s);
  ASSERT_TRUE(rest.ok());
  EXPECT_EQ(rest.value(), (Args{"E"}));
  EXPECT_TRUE(s.searchDeleted);
  EXPECT_FALSE(s.searchExisting);
  EXPECT_TRUE(s.analyticTextFile);
  EXPECT_FALSE(s.noNameFilter);
  EXPECT_EQ(s.prefixes[0].text, "Rep");
  // Five letters that take ten bytes in UTF-8 become five bytes, one per letter.
  EXPECT_EQ(s.prefixes[1].text, "\xCE\xF2\xF7\xB8\xF2");  // cp1251, as names are compared
  EXPECT_TRUE(s.prefixes[1].enabled);
  EXPECT_FALSE(s.prefixes[2].enabled);
}

TEST(FilterOptions, Refusals) {
  struct Row { Args args; const char* mentions; };
  // Limits count over repeated options: two extensions and then three make five, one too many. The
  // 256-character prefix is one past the limit, and --all conflicts with an extension list
  // whichever comes first.
  const std::vector<Row> rows = {
      {{"--ext", "DOC,XYZ"}, "--user-ext"},
      {{"--ext", "wav"}, "not a built-in"},
      {{"--ext"}, "needs a value"},
      {{"--user-ext", "a,b,c,d,e"}, "at most four"},
      {{"--user-ext", "a,b", "--user-ext", "c,d,e"}, "at most four"},
      {{"--user-ext", "abcd"}, "three characters"},
      {{"--prefix", "a", "--prefix", "b", "--prefix", "c", "--prefix", "d"}, "at most three"},
      {{"--prefix", ""}, "non-empty"},
      {{"--prefix", std::string(256, 'p')}, "255"},
      {{"--all", "--ext", "DOC"}, "cannot be combined"},
      {{"--user-ext", "abc", "--all"}, "cannot be combined"},
  };
  for (const Row& r : rows) {
    filters::FilterSettings s;
    auto result = parseFilterOptions(r.args, s);
    ASSERT_FALSE(result.ok()) << r.args[0];
    EXPECT_NE(result.error().message.find(r.mentions), std::string::npos) << result.error().message;
  }
}

}  // namespace
}  // namespace vartena::cli
