/*
 * Checks, against literal expected values, how names and paths read from a disk become names for
 * the output. safeSegments splits a whole path and drops the parts that would lead elsewhere,
 * sanitizeSegment treats one name and may return nothing for it, and safeName and numberedName
 * give a usable name in its place or beside it. The last test builds recycle bin records byte by
 * byte and reads the original path back. The tests share no state.
 */
#include "recovery/safe_path.h"

#include <gtest/gtest.h>

#include "recovery/recycle_bin.h"

namespace vartena::recovery {
namespace {

// A ".." is dropped and not resolved: a\..\..\b gives a and b, so no step up ever cancels a
// folder. A drive goes when a separator follows its colon, while x:y stays one name.
TEST(SafePath, HostileSegmentsStayInside) {
  struct Case {
    const char* path;
    std::vector<std::string> segments;
  };
  const Case cases[] = {
      {"../../x", {"x"}},
      {"a/b", {"a", "b"}},
      {"..", {}},
      {"C:\\Users\\bob\\doc.txt", {"Users", "bob", "doc.txt"}},
      {"c:/x", {"x"}},
      {"/etc/passwd", {"etc", "passwd"}},
      {"a\\..\\..\\b", {"a", "b"}},
      {"tab\there\x01", {"tab_here_"}},
      {"x:y", {"x:y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(recovery::safeSegments(c.path), c.segments) << c.path;
}

// One name from the disk and the segment written for it, literally.
TEST(SafePath, SegmentsOfNamesFromTheDisk) {
  std::string cyrillic200;  // 400 bytes
  for (int k = 0; k < 200; ++k) cyrillic200 += "ж";
  std::string cyrillic125;  // 250 bytes, the most whole letters before ".txt" in 255
  for (int k = 0; k < 125; ++k) cyrillic125 += "ж";
  struct Case {
    const char* what;
    std::string name;
    std::string segment;  // "" : the segment is dropped
  };
  // The limit is 255 bytes, extension included: 252 letters and ".doc" make 256, so one letter
  // goes and 251 + 4 remain. A Cyrillic letter takes two bytes, so 125 of them and ".txt" make
  // 254, and one more would make 256.
  const Case cases[] = {
      {"spaces inside stay", "my report 2023.doc", "my report 2023.doc"},
      {"a name of spaces stays", "   ", "   "},
      {"trailing dots stay", "name...", "name..."},
      {"trailing spaces stay", "name. ", "name. "},
      {"slash", "a/b", "a_b"},
      {"backslash", "a\\b", "a_b"},
      {"a name of one backslash", "\\", "_"},
      {"NUL", std::string("nul\0byte", 8), "nul_byte"},
      {"C0 controls and DEL", "a\x01" "b\x1F\x7F", "a_b__"},
      {"C1 control U+0080", "a\xC2\x80" "b", "a_b"},
      {"C1 control U+009F", "a\xC2\x9F" "b", "a_b"},
      {"U+00A0 is no control", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
      {"Cyrillic stays", "Отчёт", "Отчёт"},
      {".", ".", ""},
      {"..", "..", ""},
      {"empty", "", ""},
      {"... is a name", "...", "..."},
      {"255 bytes stay", std::string(251, 'n') + ".doc", std::string(251, 'n') + ".doc"},
      {"256 bytes keep the extension", std::string(252, 'n') + ".doc", std::string(251, 'n') + ".doc"},
      {"300 bytes keep the extension", std::string(300, 'n') + ".docx", std::string(250, 'n') + ".docx"},
      {"an extension over 16 bytes is cut with the name", std::string(250, 'n') + "." + std::string(20, 'e'),
       std::string(250, 'n') + "." + std::string(4, 'e')},
      {"Cyrillic is cut between letters", cyrillic200 + ".txt", cyrillic125 + ".txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(recovery::sanitizeSegment(c.name), c.segment) << c.what;
  // A name never dropped: as many "_" as it has characters.
  EXPECT_EQ(recovery::safeName(".."), "__");
  EXPECT_EQ(recovery::safeName("."), "_");
  EXPECT_EQ(recovery::safeName(""), "_");
  EXPECT_EQ(recovery::safeName("a\\b"), "a_b");
}

// The number goes before the extension. A leading dot starts no extension, so .profile gets its
// number at the end.
TEST(SafePath, NumberedNames) {
  EXPECT_EQ(recovery::numberedName("report.doc", 2), "report (2).doc");
  EXPECT_EQ(recovery::numberedName("README", 3), "README (3)");
  EXPECT_EQ(recovery::numberedName(".profile", 2), ".profile (2)");
  // " (12)" adds five bytes to a name already 255 long, so the name itself has to be shortened.
  EXPECT_LE(recovery::numberedName(std::string(255, 'a'), 12).size(), 255u);
  EXPECT_EQ(recovery::numberedName("a.txt", 12001), "a (12001).txt");
}

// Version 1 has a fixed size with the path at byte 24, which leaves 520 bytes or 260 UTF-16 units,
// so a longer path would run past the end. Version 2 stores a unit count at 24, closing zero
// included, and the path from 28.
std::vector<std::uint8_t> recycleData(int version, const std::u16string& path) {
  std::vector<std::uint8_t> data(version == 1 ? 544 : 28 + 2 * (path.size() + 1), 0);
  data[0] = static_cast<std::uint8_t>(version);
  std::size_t at = 24;
  if (version == 2) {
    const auto units = static_cast<std::uint32_t>(path.size() + 1);
    for (int k = 0; k < 4; ++k) data[24 + k] = static_cast<std::uint8_t>(units >> (8 * k));
    at = 28;
  }
  // Each unit is stored low byte first; the zero fill already supplies the closing zero.
  for (std::size_t k = 0; k < path.size(); ++k) {
    data[at + 2 * k] = static_cast<std::uint8_t>(path[k]);
    data[at + 2 * k + 1] = static_cast<std::uint8_t>(path[k] >> 8);
  }
  return data;
}

TEST(RecycleBin, BothVersionsGiveThePathWithoutTheDrive) {
  EXPECT_EQ(recovery::recycleBinOriginalPath(recycleData(1, u"C:\\Users\\Анна\\Report.doc")), "Users\\Анна\\Report.doc");
  EXPECT_EQ(recovery::recycleBinOriginalPath(recycleData(2, u"D:\\Work\\plan.xls")), "Work\\plan.xls");
  // Twenty bytes end before the path could begin at 24, so there is nothing to return.
  EXPECT_FALSE(recovery::recycleBinOriginalPath(std::vector<std::uint8_t>(20, 0)));
  EXPECT_EQ(recovery::companionName("$R0A1B2C.doc"), "$I0A1B2C.doc");
}

}  // namespace
}  // namespace vartena::recovery
