// The field checks of the consultation form, the server address and the archive's size limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "fixtures/temp_dir.h"
#include "online/archive_file.h"
#include "online/consultation_fields.h"
#include "online/server_address.h"

namespace vartena::online {
namespace {

using texts::UiLanguage;

FieldProblem check(const std::string& name, const std::string& email, const std::string& help) {
  const TakenFields taken = takeFields({name, email, help}, UiLanguage::English);
  if (taken.unconvertible != FieldProblem::None) return taken.unconvertible;
  return checkFields(taken.fields);
}

TEST(ConsultationFields, EachCheckAtItsEdge) {
  const std::string help20(20, 'h');
  struct Case {
    const char* what;
    std::string name, email, help;
    FieldProblem problem;
  };
  const Case cases[] = {
      {"all good", "Ann", "a@b.com", help20, FieldProblem::None},
      {"name of 2", "An", "a@b.com", help20, FieldProblem::Name},
      {"Russian name with a dot and @", "Иван.П_@-1", "a@b.com", help20, FieldProblem::None},
      {"name with a space", "Ann Lee", "a@b.com", help20, FieldProblem::Name},
      {"name with a character cp1251 lacks", "Ann\u4e00", "a@b.com", help20, FieldProblem::Name},
      {"e-mail of 6", "Ann", "a@b.co", help20, FieldProblem::Email},
      {"e-mail of 7", "Ann", "a@b.com", help20, FieldProblem::None},
      {"full stop only before the at sign", "Ann", "a.b@com", help20, FieldProblem::None},
      {"no at sign", "Ann", "ab.comx", help20, FieldProblem::Email},
      {"control character in the e-mail", "Ann", "a@b.c\tm", help20, FieldProblem::Email},
      {"description of 19", "Ann", "a@b.com", std::string(19, 'h'), FieldProblem::Help},
      {"description with line breaks", "Ann", "a@b.com", "line one\r\nline two\tend", FieldProblem::None},
      {"description with an escape", "Ann", "a@b.com", help20 + "\x1b[2J", FieldProblem::Help},
      {"first failure wins", "A", "x", "", FieldProblem::Name},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.name, c.email, c.help), c.problem) << c.what;
}

TEST(ConsultationFields, LongTextsAreCutToWhatIsTaken) {
  std::string help(300, 'h');
  for (int i = 0; i < 300; ++i) help += "ж";
  const TakenFields taken =
      takeFields({std::string(50, 'n'), "a@b.com" + std::string(80, 'm'), help}, UiLanguage::Russian);
  EXPECT_EQ(taken.fields.name, std::string(39, 'n'));
  EXPECT_EQ(taken.fields.email.size(), 58u);
  // 499 characters, each one cp1251 byte.
  ASSERT_EQ(taken.fields.help.size(), 499u);
  EXPECT_EQ(static_cast<unsigned char>(taken.fields.help.back()), 0xE6);  // ж
  EXPECT_EQ(checkFields(taken.fields), FieldProblem::None);
}

TEST(ServerAddress, OnlyWhatTheUserGaveSafely) {
  struct Case {
    const char* text;
    bool ok;
    const char* url;
    const char* host;
  };
  const Case cases[] = {
      {"vartena.example", true, "https://vartena.example/PHP/VartenaDataRecovery_/VartenaDiskAnalyzer.php", "vartena.example"},
      {" https://lab.example:8443/ ", true, "https://lab.example:8443/PHP/VartenaDataRecovery_/VartenaDiskAnalyzer.php",
       "lab.example:8443"},
      {"HTTP://127.0.0.1:8080", true, "http://127.0.0.1:8080/PHP/VartenaDataRecovery_/VartenaDiskAnalyzer.php",
       "127.0.0.1:8080"},
      {"", false, "", ""},
      {"ftp://lab.example", false, "", ""},
      {"https://user:secret@lab.example", false, "", ""},
      {"https://lab.example/other/path", false, "", ""},
      {"https://lab.example?x=1", false, "", ""},
      {"https://lab.example:99999", false, "", ""},
      {"https://lab.example\r\nX: y", false, "", ""},
  };
  for (const Case& c : cases) {
    const std::optional<ServerAddress> a = parseServerAddress(c.text);
    ASSERT_EQ(a.has_value(), c.ok) << c.text;
    if (!a) continue;
    EXPECT_EQ(a->url, c.url);
    EXPECT_EQ(a->host, c.host);
  }
}

TEST(ArchiveFile, SizeFromTheOpenFileAndTheLimit) {
  testing::TempDir dir;
  const std::string below = dir.file("below.7z");
  const std::string at = dir.file("at.7z");
  std::ofstream{below}.close();
  std::ofstream{at}.close();
  ASSERT_EQ(::truncate(below.c_str(), 8999999), 0);
  ASSERT_EQ(::truncate(at.c_str(), 9000000), 0);
  const ArchiveFile ok = readArchive(below);
  EXPECT_EQ(ok.status, ArchiveStatus::Read);
  EXPECT_EQ(ok.bytes.size(), 8999999u);
  const ArchiveFile big = readArchive(at);
  EXPECT_EQ(big.status, ArchiveStatus::TooLarge);
  EXPECT_EQ(big.size, 9000000u);
  EXPECT_EQ(readArchive(dir.file("none.7z")).status, ArchiveStatus::Missing);
  ASSERT_EQ(::symlink(below.c_str(), dir.file("link.7z").c_str()), 0);
  EXPECT_EQ(readArchive(dir.file("link.7z")).status, ArchiveStatus::Unreadable);
  EXPECT_EQ(readArchive(dir.path()).status, ArchiveStatus::Unreadable);
}

}  // namespace
}  // namespace vartena::online
