// The rules of the dialogs and names that need no disk: the name counters, the corrections of the
// search dialog's FIND, the extraction range of SN, the viewer's record number and photo box.
#include <gtest/gtest.h>

#include "photo/extract_range.h"
#include "photo/photo_naming.h"
#include "photo/search_form.h"
#include "photo/viewer_layout.h"

namespace vartena::photo_test {
namespace {

// Checks rules that work on plain values: file and folder names, corrections of the search form,
// the extraction range and the viewer's limits. The namer keeps state between calls: firstName
// proposes a name for a photograph, and nextName gives the next one when that name is taken. The
// form rules run from a table in which each row holds the input, the expected form and whether a
// correction must be reported.
photo::PhotoInfo infoOf(const std::string& model, const std::string& time) {
  photo::PhotoInfo info;
  info.setModel(model);
  info.setTime(time);
  return info;
}

TEST(PhotoNaming, CountersAdvanceOnlyOnNamesThatAreTaken) {
  // One namer serves the whole test, so each expected name depends on the calls before it and the
  // order of the lines matters.
  photo::PhotoNamer namer;
  EXPECT_EQ(namer.firstName(infoOf("NIKON D50", "2011-09-05_14-33-20"), 100), "2011-09-05_14-33-20_000.jpg");
  // The second photograph of that second finds _000 taken.
  EXPECT_EQ(namer.firstName(infoOf("NIKON D50", "2011-09-05_14-33-20"), 200), "2011-09-05_14-33-20_000.jpg");
  // Moves on from the name last proposed, here from _000 to _001.
  EXPECT_EQ(namer.nextName(), "2011-09-05_14-33-20_001.jpg");
  // The suffix is shared by the run and never goes down.
  EXPECT_EQ(namer.firstName(infoOf("Canon", "2012-01-01_00-00-00"), 300), "2012-01-01_00-00-00_001.jpg");
  // A smartphone picture without a time gets a running number, right-aligned in five columns and
  // starting at 1, apart from the suffix used above.
  EXPECT_EQ(namer.firstName(infoOf("Smartphone", ""), 400), "Smartphone    1.jpg");
  // Proposing a name does not use it up: the number stays at 1 until nextName is called.
  EXPECT_EQ(namer.firstName(infoOf("Smartphone", ""), 500), "Smartphone    1.jpg");
  EXPECT_EQ(namer.nextName(), "Smartphone    2.jpg");
  // With neither a time nor the smartphone name, the number passed in becomes part of the file
  // name. The calls with a time ignored theirs.
  EXPECT_EQ(namer.firstName(infoOf("Other JPG", ""), 600), "File600.jpg");
  EXPECT_EQ(namer.nextName(), "File600_001.jpg");
}

TEST(PhotoNaming, ModelFolders) {
  // The slash would split the path, so it becomes a dash, while the angle brackets become blanks.
  // The blank at the end is kept.
  EXPECT_EQ(photo::modelFolderName("A/B<1>"), "A-B 1 ");
  EXPECT_EQ(photo::modelFolderName(""), "");
  // Long names are cut to 126 characters.
  EXPECT_EQ(photo::modelFolderName(std::string(200, 'x')), std::string(126, 'x'));
  // The six bytes are one Cyrillic letter each and come back as UTF-8, which takes two bytes for
  // each letter.
  EXPECT_EQ(photo::modelFolderName("\xCA\xE0\xEC\xE5\xF0\xE0"), "Камера");  // cp1251
}

// One row of the table: in is copied and corrected in place, out is what the copy must then hold,
// and corrected is the expected return value. The name also becomes the name of the test.
struct FormCase {
  const char* name;
  photo::SearchForm in;
  photo::SearchForm out;
  bool corrected;
};

photo::SearchForm form(std::uint32_t min, std::uint32_t max, disk::Lba start, disk::Lba end, bool dates = false,
                       photo::CalendarDate from = {}, photo::CalendarDate to = {}) {
  // The fixed 10000 is the size of the disk in sectors, against which the start and the end are
  // checked.
  return {min, max, start, end, 10000, dates, from, to};
}

class SearchFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(SearchFormTest, Corrections) {
  photo::SearchForm f = GetParam().in;
  // The current year is passed in as 2026, so the expected dates do not depend on the clock.
  EXPECT_EQ(photo::correctSearchForm(f, 2026), GetParam().corrected);
  const photo::SearchForm& e = GetParam().out;
  EXPECT_EQ(f.minSectors, e.minSectors);
  EXPECT_EQ(f.maxSectors, e.maxSectors);
  EXPECT_EQ(f.startLba, e.startLba);
  EXPECT_EQ(f.endLba, e.endLba);
  // Rows without a date filter hold default dates on both sides, so this also shows that such
  // dates are left alone.
  EXPECT_EQ(photo::compareDates(f.from, e.from), 0);
  EXPECT_EQ(photo::compareDates(f.to, e.to), 0);
}

// Corrections do not always go to the nearest valid value. A maximum of 50 below a minimum of 100
// becomes 16777215, the largest 24-bit number, and a minimum of 2048 falls back to 5. When the
// dates are reversed, the from-date stands and the to-date is widened from the first part that is
// too low: {2010, 7, 5} to {2010, 5, 5} ends at {2010, 12, 31}, while a day that is too low
// changes only the day to 31.
INSTANTIATE_TEST_SUITE_P(
    Find, SearchFormTest,
    ::testing::Values(
        FormCase{"ValidValuesPass", form(100, 102400, 0, 10000), form(100, 102400, 0, 10000), false},
        FormCase{"MinimumBelowFive", form(4, 102400, 0, 10000), form(5, 102400, 0, 10000), true},
        FormCase{"MinimumOf2048", form(2048, 102400, 0, 10000), form(5, 102400, 0, 10000), true},
        FormCase{"MaximumBeyondTheLengthField", form(100, 16777216, 0, 10000), form(100, 16777215, 0, 10000), true},
        FormCase{"MaximumBelowTheMinimum", form(100, 50, 0, 10000), form(100, 16777215, 0, 10000), true},
        FormCase{"StartBeyondTheDisk", form(100, 200, 10001, 10000), form(100, 200, 0, 10000), true},
        FormCase{"EndBeforeTheStart", form(100, 200, 500, 400), form(100, 200, 500, 500), true},
        FormCase{"EndBeyondTheDisk", form(100, 200, 0, 20000), form(100, 200, 0, 10000), true},
        FormCase{"EmptyRegionStands", form(100, 200, 1000, 1000), form(100, 200, 1000, 1000), false},
        FormCase{"WidestDatesPass", form(100, 200, 0, 10, true, {1980, 1, 1}, {2026, 12, 31}),
                 form(100, 200, 0, 10, true, {1980, 1, 1}, {2026, 12, 31}), false},
        // Photographs of 2020 and later are found: the to-year goes up to the current year.
        FormCase{"ToYearOfNow", form(100, 200, 0, 10, true, {2020, 1, 1}, {2025, 6, 30}),
                 form(100, 200, 0, 10, true, {2020, 1, 1}, {2025, 6, 30}), false},
        FormCase{"ToYearBeyondNow", form(100, 200, 0, 10, true, {2020, 1, 1}, {2030, 6, 30}),
                 form(100, 200, 0, 10, true, {2020, 1, 1}, {2026, 6, 30}), true},
        FormCase{"FieldsOutOfRange", form(100, 200, 0, 10, true, {1970, 0, 32}, {2000, 13, 0}),
                 form(100, 200, 0, 10, true, {1980, 1, 31}, {2000, 12, 31}), true},
        FormCase{"FromYearAfterToYear", form(100, 200, 0, 10, true, {2010, 5, 5}, {2005, 5, 5}),
                 form(100, 200, 0, 10, true, {2010, 5, 5}, {2026, 12, 31}), true},
        FormCase{"FromMonthAfterToMonth", form(100, 200, 0, 10, true, {2010, 7, 5}, {2010, 5, 5}),
                 form(100, 200, 0, 10, true, {2010, 7, 5}, {2010, 12, 31}), true},
        FormCase{"FromDayAfterToDay", form(100, 200, 0, 10, true, {2010, 5, 9}, {2010, 5, 5}),
                 form(100, 200, 0, 10, true, {2010, 5, 9}, {2010, 5, 31}), true}),
    [](const ::testing::TestParamInfo<FormCase>& p) { return std::string(p.param.name); });

TEST(ExtractRange, StartAmountAndCount) {
  photo::ExtractRange r{5, 100};
  // From record 5 of 20 there are 20 - 5 + 1 = 16 left, so the amount of 100 is cut to 16 and the
  // start is kept.
  EXPECT_EQ(photo::checkExtractRange(r, 20), photo::RangeCheck::Corrected);
  EXPECT_EQ(r.first, 5u);
  EXPECT_EQ(r.amount, 16u);
  // A corrected range must pass unchanged when it is checked again.
  EXPECT_EQ(photo::checkExtractRange(r, 20), photo::RangeCheck::Accepted);
  // Record numbers start at 1, so a start of 0 is not repaired on its own: the whole range goes
  // back to 1 and 20.
  r = {0, 3};
  EXPECT_EQ(photo::checkExtractRange(r, 20), photo::RangeCheck::Reset);
  EXPECT_EQ(r.first, 1u);
  EXPECT_EQ(r.amount, 20u);
  // One past the last record.
  r = {21, 1};
  EXPECT_EQ(photo::checkExtractRange(r, 20), photo::RangeCheck::Reset);
  // The start is valid here, but an amount of zero resets the range too.
  r = {3, 0};
  EXPECT_EQ(photo::checkExtractRange(r, 20), photo::RangeCheck::Reset);
}

TEST(ViewerRules, RecordNumberAndPhotoBox) {
  // Numbers outside 1 to 20 move to the nearer end and those inside are kept.
  EXPECT_EQ(photo::clampRecordNumber(0, 20), 1u);
  EXPECT_EQ(photo::clampRecordNumber(7, 20), 7u);
  EXPECT_EQ(photo::clampRecordNumber(99999999, 20), 20u);
  EXPECT_EQ(photo::photoBoxFor(3000, 4000), (photo::PhotoBox{91, 30, 172, 230}));
  // A square picture shares the box of the 3000 by 4000 one. The last two numbers of that box, 172
  // and 230, are close to 3:4, while 307 and 230 in the other box are close to 4:3.
  EXPECT_EQ(photo::photoBoxFor(2000, 2000), (photo::PhotoBox{91, 30, 172, 230}));
  EXPECT_EQ(photo::photoBoxFor(4000, 3000), (photo::PhotoBox{24, 30, 307, 230}));
}

}  // namespace
}  // namespace vartena::photo_test
