#include "recovery/safe_path.h"

#include <gtest/gtest.h>

#include "recovery/recycle_bin.h"

namespace vartena::recovery {
namespace {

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

TEST(SafePath, SegmentReplacesSeparatorsAndShortensKeepingTheExtension) {
  EXPECT_EQ(recovery::sanitizeSegment("a/b\\c"), "a_b_c");
  EXPECT_EQ(recovery::sanitizeSegment(std::string("nul\0byte", 8)), "nul_byte");
  EXPECT_EQ(recovery::sanitizeSegment("."), "");
  EXPECT_EQ(recovery::sanitizeSegment(".."), "");
  const std::string longName = std::string(300, 'n') + ".docx";
  const std::string cut = recovery::sanitizeSegment(longName);
  EXPECT_EQ(cut.size(), 255u);
  EXPECT_EQ(cut.substr(cut.size() - 5), ".docx");
  // Cyrillic (two bytes a letter) is never cut inside a character.
  std::string cyr;
  for (int k = 0; k < 200; ++k) cyr += "ж";
  const std::string cyrCut = recovery::sanitizeSegment(cyr + ".txt");
  EXPECT_LE(cyrCut.size(), 255u);
  EXPECT_EQ(cyrCut.substr(cyrCut.size() - 4), ".txt");
  EXPECT_EQ((cyrCut.size() - 4) % 2, 0u);
}

TEST(SafePath, NumberedNames) {
  EXPECT_EQ(recovery::numberedName("report.doc", 2), "report (2).doc");
  EXPECT_EQ(recovery::numberedName("README", 3), "README (3)");
  EXPECT_EQ(recovery::numberedName(".profile", 2), ".profile (2)");
  EXPECT_LE(recovery::numberedName(std::string(255, 'a'), 12).size(), 255u);
  EXPECT_EQ(recovery::numberedName("a.txt", 12001), "a (12001).txt");
}

std::vector<std::uint8_t> recycleData(int version, const std::u16string& path) {
  std::vector<std::uint8_t> data(version == 1 ? 544 : 28 + 2 * (path.size() + 1), 0);
  data[0] = static_cast<std::uint8_t>(version);
  std::size_t at = 24;
  if (version == 2) {
    const auto units = static_cast<std::uint32_t>(path.size() + 1);
    for (int k = 0; k < 4; ++k) data[24 + k] = static_cast<std::uint8_t>(units >> (8 * k));
    at = 28;
  }
  for (std::size_t k = 0; k < path.size(); ++k) {
    data[at + 2 * k] = static_cast<std::uint8_t>(path[k]);
    data[at + 2 * k + 1] = static_cast<std::uint8_t>(path[k] >> 8);
  }
  return data;
}

TEST(RecycleBin, BothVersionsGiveThePathWithoutTheDrive) {
  EXPECT_EQ(recovery::recycleBinOriginalPath(recycleData(1, u"C:\\Users\\Анна\\Report.doc")), "Users\\Анна\\Report.doc");
  EXPECT_EQ(recovery::recycleBinOriginalPath(recycleData(2, u"D:\\Work\\plan.xls")), "Work\\plan.xls");
  EXPECT_FALSE(recovery::recycleBinOriginalPath(std::vector<std::uint8_t>(20, 0)));
  EXPECT_EQ(recovery::companionName("$R0A1B2C.doc"), "$I0A1B2C.doc");
}

}  // namespace
}  // namespace vartena::recovery
