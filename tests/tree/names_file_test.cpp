// The names file beside the result: written in one pass with it, one entry per record written
// (folders the linking pass left out have none), escaped so that every name is one line; read
// back only when it belongs to the result beside it; and the tree table's full names and paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/temp_dir.h"
#include "fixtures/tree_records.h"
#include "tree/entry_path.h"
#include "tree/names_file.h"
#include "tree/record_names.h"
#include "tree/result_file.h"
#include "tree/tree_table.h"

namespace vartena::tree {
namespace {

using vartena::testing::fileRecord;
using vartena::testing::folderRecord;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TreeRecordBytes linkedFolder(std::uint32_t number, std::uint32_t parent, const char* name) {
  TreeRecord r = folderRecord(number, parent, name);
  r.setSizeField(kLinkedMark);
  return r.bytes();
}

TreeRecordBytes lostFolder(std::uint32_t key) {
  TreeRecord r = makeNtfsLostFolder(key);
  r.setSizeField(kLinkedMark);
  return r.bytes();
}

class NamesFileTest : public ::testing::Test {
 protected:
  vartena::testing::TempDir m_dir;
  std::string resultPath() const { return m_dir.file(kResultFileName); }
  std::string namesPath() const { return m_dir.file(kNamesFileName); }

  // A folder kept by the linking pass, one it left out, files with names that need escapes, and a
  // record after the names (a lost folder the linking pass appended).
  std::vector<TreeRecordBytes> m_records = {
      linkedFolder(40, 5, "Otch?ty"), folderRecord(41, 5, "unlinked").bytes(),
      fileRecord(100, 40, "a.doc", "DOC", 10).bytes(), fileRecord(101, 40, "line", "   ", 20).bytes(),
      fileRecord(102, 77, "?.txt", "TXT", 30).bytes(), lostFolder(77)};
  RecordNames names() const {
    NameRun run;
    run.add("Отчёты");
    run.add("unlinked");
    run.add("a.doc");
    run.add("line\nfeed\\and\ttab\x7F");
    run.add("中文.txt");
    RecordNames all;
    all.append(std::move(run));
    return all;
  }
  ResultHeader header() const {
    ResultHeader h;
    h.serial = "NAMES";
    h.existingSelected = 3;
    return h;
  }
};

TEST_F(NamesFileTest, OneEscapedLinePerRecordWrittenAndReadBack) {
  const RecordNames all = names();
  ResultCompanion companion{&all, ScanNotes{7}};
  std::size_t written = 0;
  ASSERT_TRUE(writeResultFile(resultPath(), header(), m_records, nullptr, &written, &companion));
  ASSERT_EQ(written, 5u);  // the unlinked folder is left out

  const std::string text = readAll(namesPath());
  const std::string first = "VartenaDataRecoveryNAMES 1 00000000000000000005 ";
  ASSERT_EQ(text.substr(0, first.size()), first);
  EXPECT_EQ(text.substr(first.size() + 16, 22), " 00000000000000000007\n");
  EXPECT_EQ(text.substr(86), "Отчёты\na.doc\nline\\nfeed\\\\and\\x09tab\\x7F\n中文.txt\nLost folder              77\n");

  auto read = readResultFile(resultPath());
  ASSERT_TRUE(read);
  ASSERT_EQ(read->names.size(), 5u);
  EXPECT_EQ(read->names.at(0), "Отчёты");
  EXPECT_EQ(read->names.at(2), "line\nfeed\\and\ttab\x7F");
  EXPECT_EQ(read->names.at(3), "中文.txt");
  EXPECT_EQ(read->names.at(4), "Lost folder              77");
  EXPECT_EQ(read->notes.unreadableRecords, 7u);
}

TEST_F(NamesFileTest, WithoutNamesEveryRecordIsNamedByItsSingleByteName) {
  ResultCompanion companion;  // notes only, as a scan that kept no names
  ASSERT_TRUE(writeResultFile(resultPath(), header(), m_records, nullptr, nullptr, &companion));
  auto read = readResultFile(resultPath());
  ASSERT_TRUE(read);
  ASSERT_EQ(read->names.size(), 5u);
  EXPECT_EQ(read->names.at(0), "Otch?ty");
  EXPECT_EQ(read->names.at(2), "line");
}

TEST_F(NamesFileTest, ANamesFileOfAnotherResultIsNeitherReadNorLeft) {
  const RecordNames all = names();
  ResultCompanion companion{&all, {}};
  ASSERT_TRUE(writeResultFile(resultPath(), header(), m_records, nullptr, nullptr, &companion));
  const std::string good = readAll(namesPath());

  struct Case {
    const char* what;
    std::string names;  // the names file put beside the result
  };
  std::string otherHeader = good;
  otherHeader[50] = otherHeader[50] == '0' ? '1' : '0';  // a digit of the header hash
  std::string badEscape = good;
  badEscape.replace(badEscape.find("\\x09"), 4, "\\q09");
  std::string notUtf8 = good;
  notUtf8.replace(notUtf8.find("\\x09"), 4, "\\xFF");  // an escaped byte that is no UTF-8
  std::string rawNotUtf8 = good;
  rawNotUtf8.replace(rawNotUtf8.find("\\x09"), 4, "\xC0\xAF  ");  // an overlong "/", as it stands
  const Case cases[] = {
      {"another result's header", otherHeader},
      {"a name that is not UTF-8 once unescaped", notUtf8},
      {"a name that is not UTF-8 as it stands", rawNotUtf8},
      {"another record count", std::string(good).replace(46, 1, "4")},
      {"cut short", good.substr(0, good.size() - 5)},
      {"one line too many", good + "extra\n"},
      {"an escape never written", badEscape},
      {"not a names file", "hello\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(namesPath(), std::ios::binary | std::ios::trunc) << c.names;
    auto read = readResultFile(resultPath());
    ASSERT_TRUE(read);  // the result stands without its names
    EXPECT_TRUE(read->names.empty());
    EXPECT_EQ(read->notes.unreadableRecords, 0u);
  }
  // A result written without a companion takes away the names file of the one before.
  ASSERT_TRUE(writeResultFile(resultPath(), header(), m_records));
  EXPECT_FALSE(std::filesystem::exists(namesPath()));
}

TEST_F(NamesFileTest, TheTableShowsFullNamesAndPathsAndKnowsSystemFilesByThem) {
  // No root record: the table adds one before the file's records, which moves their indices.
  std::vector<TreeRecordBytes> records = {
      linkedFolder(40, 5, "Otch?ty"),
      fileRecord(100, 40, "a.doc", "DOC", 10).bytes(),
      fileRecord(101, 5, "$MFT-notes.txt", "TXT", 10).bytes(),
      fileRecord(0, 5, "$MFT", "   ", 10).bytes(),
      fileRecord(12, 5, "odd", "   ", 10).bytes(),
      fileRecord(102, 5, "$LogFile", "   ", 10).bytes(),
      fileRecord(5, 5, "old format.doc", "DOC", 10).bytes(),  // records of the older format read as 5
  };
  NameRun run;
  for (const char* n : {"Отчёты", "длинное имя файла, которое не поместилось бы в 62 байта записи.doc",
                        "$MFT-notes.txt", "$MFT", "odd", "$LogFile", "old format.doc"})
    run.add(n);
  RecordNames all;
  all.append(std::move(run));
  ResultCompanion companion{&all, {}};
  ASSERT_TRUE(writeResultFile(resultPath(), header(), records, nullptr, nullptr, &companion));
  auto read = readResultFile(resultPath());
  ASSERT_TRUE(read);
  TreeTable table(std::move(read.value()));
  ASSERT_TRUE(table.hasFullNames());
  ASSERT_EQ(table.size(), 9u);  // the header, the added root, seven records
  EXPECT_EQ(table.fullName(1), ".");
  EXPECT_EQ(table.fullName(2), "Отчёты");
  EntryPaths paths(table);
  EXPECT_EQ(paths.pathOf(3), "Отчёты/длинное имя файла, которое не поместилось бы в 62 байта записи.doc");
  struct System {
    std::size_t index;
    bool system;
  };
  for (const System& s : {System{3, false}, System{4, false}, System{5, true}, System{6, true}, System{7, true},
                          System{8, false}}) {
    EXPECT_EQ(table.isSystemFile(s.index), s.system) << table.fullName(s.index);
  }
}

TEST(NameRunEscapes, OnlyWhatWouldBreakALineIsEscaped) {
  struct Case {
    std::string name;
    std::string line;
  };
  const Case cases[] = {
      {"plain.txt", "plain.txt\n"},
      {"a\\b", "a\\\\b\n"},
      {"a\nb", "a\\nb\n"},
      {std::string("nul\0x", 5), "nul\\x00x\n"},
      {"\x1F\x7F", "\\x1F\\x7F\n"},
      {"ёлка 😀", "ёлка 😀\n"},
      {"eight by\\tes", "eight by\\\\tes\n"},           // in the second eight bytes
      {"sixteen bytes..\x7F", "sixteen bytes..\\x7F\n"},  // the last of sixteen
      {"exactly 16 bytes", "exactly 16 bytes\n"},
      {"", "\n"},
  };
  NameRun run;
  for (const Case& c : cases) run.add(c.name);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(run.lines(k, 1), cases[k].line) << k;
    NameTable table;
    const std::string_view line = run.lines(k, 1);
    ASSERT_TRUE(table.addLine(line.substr(0, line.size() - 1)));
    EXPECT_EQ(table.at(0), cases[k].name) << k;
  }
}

}  // namespace
}  // namespace vartena::tree
