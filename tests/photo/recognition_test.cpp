// The recogniser over windows built byte by byte: camera photographs in both byte orders, JFIF
// with and without Exif, smartphone pictures, missing and hostile fields, the filters, and the
// signatures of other file kinds. Expected values are written by hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "exif_window.h"
#include "photo/photo_classifier.h"
#include "photo/shooting_time.h"

namespace vartena::photo_test {
namespace {

using photo::PhotoSearchSettings;
using Window = std::array<std::uint8_t, photo::kPhotoWindowBytes>;

// Runs the classifier on hand-built windows and compares the verdict, the model and the time with
// a table. Each case carries one function that builds its window and another that adjusts default
// settings, and RecognitionTest calls both before it classifies once. The helpers start from a
// well-formed ExifWindow or from zeros and then overwrite single bytes to make the odd or broken
// inputs. Two separate tests cover a window that is cut short and the reading of a date from a
// shooting time.
struct Case {
  const char* name;
  std::function<Window()> window;
  std::function<void(PhotoSearchSettings&)> settings;
  bool accepted;
  // Expected true for a recognised start that is not taken, such as a GIF or a photograph outside
  // the date range, and with capture also for an accepted one. Zeros or a directory outside the
  // window give neither flag.
  bool boundary;
  // A refused window can still have a model and a time: the filters judge them after they have
  // been read.
  std::string model;
  std::string time;
};

void noSettings(PhotoSearchSettings&) {}

// Both byte orders hold the same text, so they must give the same model and time.
Window camera(bool big) { return cameraWindow(big, "NIKON D50", "2011:09:05 14:33:20").w; }

// FF D8 FF E1 with an APP1 segment of the given length, followed by FF ED and "Photoshop 3.0".
Window phone(std::uint16_t app1Length, std::size_t photoshopAt) {
  // Little-endian, with the APP1 marker at byte 2, directly behind FF D8.
  ExifWindow x(false, 2, app1Length);
  x.entries(1);
  // The Software tag gives a name to fall back on. A case that reports "Phone" instead of
  // "Smartphone" therefore shows that the second segment was not found.
  x.asciiEntry(0, 0x0131, "Phone", 60);
  // The marker takes two bytes and the length field two more, which stay as they are, so the text
  // starts at the fourth byte.
  x.w[photoshopAt] = 0xFF;
  x.w[photoshopAt + 1] = 0xED;
  // The explicit length of 14 keeps the zero byte behind the 13 visible characters, which a plain
  // literal would lose.
  x.text(photoshopAt + 4, std::string("Photoshop 3.0\0", 14));
  return x.w;
}

Window jfifThen(bool withExif) {
  // APP1 goes to byte 20 to leave room for the JFIF segment. That one has its marker at byte 2 and
  // a length of 16, which counts the two length bytes but not the marker: 2 + 2 + 16 = 20.
  ExifWindow x(false, 20);
  x.entries(2);
  x.asciiEntry(0, 0x0110, "Canon EOS 5D", 100);
  x.asciiEntry(1, 0x0132, "2012:03:04 05:06:07", 200);
  // Written after the constructor, so these bytes replace whatever it left between FF D8 and APP1.
  x.w[2] = 0xFF;
  x.w[3] = 0xE0;
  x.w[4] = 0;
  x.w[5] = 16;
  x.text(6, std::string("JFIF\0", 5));
  // Byte 24 lies behind the marker and length of APP1, where the "Exif" identifier stands.
  // Overwriting it leaves the segment in place, but it no longer counts as Exif.
  if (!withExif) x.text(24, "XMP ");
  return x.w;
}

Window withText(std::size_t at, const std::string& text) {
  Window w{};
  // Copies by size, so zero bytes inside the text are kept. There is no range check: the position
  // plus the length must stay within the window.
  std::memcpy(&w[at], text.data(), text.size());
  return w;
}

void dateRange(PhotoSearchSettings& s, photo::CalendarDate from, photo::CalendarDate to) {
  s.dateFilter = true;
  // Both ends are whole days and both are included: a range of one day accepts 23:59:59 of that
  // day and refuses 00:00:00 of the next.
  s.from = from;
  s.to = to;
}

const std::vector<Case>& cases() {
  // Built once, on the first call. The windows themselves are built only when a test calls its
  // function.
  static const std::vector<Case> table = {
      {"ExifLittleEndian", [] { return camera(false); }, noSettings, true, false, "NIKON D50", "2011-09-05_14-33-20"},
      {"ExifBigEndian", [] { return camera(true); }, noSettings, true, false, "NIKON D50", "2011-09-05_14-33-20"},
      {"JfifWithExif", [] { return jfifThen(true); }, noSettings, true, false, "Canon EOS 5D", "2012-03-04_05-06-07"},
      {"JfifWithoutExif", [] { return jfifThen(false); }, noSettings, false, true, "", ""},
      {"QuantisationTableFirst",
       [] {
         // Byte 3 is the second byte of the APP1 marker. The Exif data behind it stays intact, so
         // the changed marker alone causes the refusal.
         Window w = camera(false);
         w[3] = 0xDB;
         return w;
       },
       noSettings, false, false, "", ""},
      {"PhoneApp13BehindShortApp1", [] { return phone(0x00F0, 2 + 2 + 0xF0); },
       [](PhotoSearchSettings& s) {
         // The picture has no time and its name does not contain "Canon", so either filter would
         // refuse an ordinary photograph. A smartphone picture is accepted in spite of both. The
         // second segment is at 2 + 2 + 240 = 244, directly behind the first.
         dateRange(s, {2015, 1, 1}, {2016, 1, 1});
         s.setTemplate("Canon");
       },
       true, false, "Smartphone", ""},
      {"PhoneApp13BehindLongApp1", [] { return phone(0x01F0, 2 + 2 + 0x1F0); }, noSettings, true, false, "Smartphone", ""},
      // Only the segment's full length says where the next one starts: 256 bytes early is nothing.
      {"PhotoshopWhereOnlyTheLowLengthBytePoints", [] { return phone(0x01F0, 2 + 2 + 0xF0); }, noSettings, true, false,
       "Phone", ""},
      {"NoCameraName",
       [] {
         // Only a DateTime entry, with neither a model nor a software name. The window is refused
         // and the valid time is not reported either.
         ExifWindow x(false);
         x.entries(1);
         x.asciiEntry(0, 0x0132, "2011:09:05 14:33:20", 200);
         return x.w;
       },
       noSettings, false, true, "", ""},
      {"NoCameraNameAllJpeg",
       [] {
         // The same window as in the case before. With allJpeg it is accepted under a general
         // name, but the time stays empty.
         ExifWindow x(false);
         x.entries(1);
         x.asciiEntry(0, 0x0132, "2011:09:05 14:33:20", 200);
         return x.w;
       },
       [](PhotoSearchSettings& s) { s.allJpeg = true; }, true, false, "Other JPG", ""},
      {"SoftwareNamesTheCamera",
       [] {
         // There is no Model entry, so the Software text takes its place as the camera name.
         ExifWindow x(true);
         x.entries(1);
         x.asciiEntry(0, 0x0131, "GIMP 2.10", 100);
         return x.w;
       },
       noSettings, true, false, "GIMP 2.10", ""},
      {"EmptyCameraName",
       [] {
         ExifWindow x(false);
         x.entries(1);
         x.entry(0, 0x0110, 10, 100);  // ten bytes at offset 100, the first of them zero
         // The text stands behind the zero byte, where it must not be found: the name ends at the
         // first zero and so counts as empty.
         x.text(x.tiff() + 101, "NIKON");
         return x.w;
       },
       noSettings, false, true, "", ""},
      {"ModelOfFourBytesInTheEntry",
       [] {
         ExifWindow x(false);
         x.entries(2);
         // TIFF keeps a value of up to four bytes in the entry itself instead of an offset. "D50"
         // and its zero byte are exactly four, so reading the field as an offset would lose the
         // name.
         x.inlineEntry(0, 0x0110, "D50");
         x.asciiEntry(1, 0x0132, "2011:09:05 14:33:20", 200);
         return x.w;
       },
       noSettings, true, false, "D50", "2011-09-05_14-33-20"},
      {"ModelOfFourBytesBigEndian",
       [] {
         ExifWindow x(true);
         x.entries(1);
         // Characters are single bytes, so the big-endian order must not reverse them.
         x.inlineEntry(0, 0x0110, "K-5");
         return x.w;
       },
       noSettings, true, false, "K-5", ""},
      // The model's value starts 10 bytes before the window ends: only those 10 bytes are read.
      {"ModelAtTheWindowsEnd",
       [] {
         ExifWindow x(false);
         x.entries(1);
         // Offsets count from the TIFF header, so the header's position is subtracted from the
         // position in the window. The entry claims 40 bytes, of which 30 would lie outside.
         x.entry(0, 0x0110, 40, static_cast<std::uint32_t>(photo::kPhotoWindowBytes - 10 - x.tiff()));
         x.text(photo::kPhotoWindowBytes - 10, "ABCDEFGHIJ");
         return x.w;
       },
       noSettings, true, false, "ABCDEFGHIJ", ""},
      {"ModelBeyondTheWindow",
       [] {
         ExifWindow x(false);
         x.entries(2);
         // The entry exists, but its value cannot be reached. The photograph is still accepted
         // with an empty model, unlike the case above whose name is readable and empty.
         x.entry(0, 0x0110, 20, 0x7FFFFFF0);
         x.asciiEntry(1, 0x0132, "2011:09:05 14:33:20", 200);
         return x.w;
       },
       noSettings, true, false, "", "2011-09-05_14-33-20"},
      {"ModelOfMoreThan127Characters",
       [] {
         ExifWindow x(false);
         x.entries(1);
         // Of the 200 characters 127 are kept, and the photograph is not refused for the rest.
         x.asciiEntry(0, 0x0110, std::string(200, 'M'), 100);
         return x.w;
       },
       noSettings, true, false, std::string(127, 'M'), ""},
      {"DirectoryBeyondTheWindow",
       [] {
         ExifWindow x(false);
         // Bytes 4 to 7 of the TIFF header hold the offset of the first directory. With that out
         // of reach no entry can be read, and the result is not even a boundary.
         x.u32(x.tiff() + 4, 0xFFFFFF00);
         return x.w;
       },
       noSettings, false, false, "", ""},
      // An entry count far beyond the window: only whole entries inside it are read.
      {"EntryCountBeyondTheWindow",
       [] {
         ExifWindow x(false);
         // At 12 bytes an entry, 65535 entries would take 786420 bytes. The model in entry 0 must
         // still be found.
         x.entries(0xFFFF);
         x.asciiEntry(0, 0x0110, "NIKON D50", 2000);
         return x.w;
       },
       noSettings, true, false, "NIKON D50", ""},
      {"TimeWithAPathInIt",
       [] { return cameraWindow(false, "NIKON D50", "../../etc/passwd!!!").w; }, noSettings, true, false, "NIKON D50", ""},
      {"TimeWithMonth13", [] { return cameraWindow(false, "NIKON D50", "2011:13:05 14:33:20").w; }, noSettings, true,
       false, "NIKON D50", ""},
      {"TimeOnFebruary29OfACommonYear", [] { return cameraWindow(false, "NIKON D50", "2011:02:29 10:00:00").w; },
       noSettings, true, false, "NIKON D50", ""},
      {"TimeOnFebruary29OfALeapYear", [] { return cameraWindow(false, "NIKON D50", "2012:02:29 10:00:00").w; },
       noSettings, true, false, "NIKON D50", "2012-02-29_10-00-00"},
      // A date that starts with a zero byte: the photograph is kept, without a time.
      {"TimeStartingWithAZeroByte",
       [] {
         ExifWindow x = cameraWindow(false, "NIKON D50", "2011:09:05 14:33:20");
         // The DateTime value starts 200 bytes behind the TIFF header, so this clears the first
         // digit of the year.
         x.w[x.tiff() + 200] = 0;
         return x.w;
       },
       noSettings, true, false, "NIKON D50", ""},
      {"TimeThatIsBlank", [] { return cameraWindow(false, "NIKON D50", "    :  :     :  :  ").w; }, noSettings, true,
       false, "NIKON D50", ""},
      {"LastSecondOfTheDateRange", [] { return cameraWindow(false, "NIKON D50", "2011:09:05 23:59:59").w; },
       [](PhotoSearchSettings& s) { dateRange(s, {2011, 9, 5}, {2011, 9, 5}); }, true, false, "NIKON D50",
       "2011-09-05_23-59-59"},
      {"FirstSecondAfterTheDateRange", [] { return cameraWindow(false, "NIKON D50", "2011:09:06 00:00:00").w; },
       [](PhotoSearchSettings& s) { dateRange(s, {2011, 9, 5}, {2011, 9, 5}); }, false, true, "NIKON D50",
       "2011-09-06_00-00-00"},
      {"PhotoOf2024InTheRangeUpToNow", [] { return cameraWindow(false, "NIKON D50", "2024:02:03 04:05:06").w; },
       [](PhotoSearchSettings& s) { dateRange(s, {1980, 1, 1}, {2025, 12, 31}); }, true, false, "NIKON D50",
       "2024-02-03_04-05-06"},
      {"NoTimeWithTheDateFilterOn",
       [] {
         // Without a time the photograph cannot be shown to lie in the range, so even a wide range
         // refuses it, though its model is still reported.
         ExifWindow x(false);
         x.entries(1);
         x.asciiEntry(0, 0x0110, "NIKON D50", 100);
         return x.w;
       },
       [](PhotoSearchSettings& s) { dateRange(s, {1980, 1, 1}, {2025, 12, 31}); }, false, true, "NIKON D50", ""},
      {"ModelFilterMatches", [] { return camera(false); }, [](PhotoSearchSettings& s) { s.setTemplate("NIKON"); }, true,
       false, "NIKON D50", "2011-09-05_14-33-20"},
      {"ModelFilterRefuses", [] { return cameraWindow(false, "Canon EOS 5D", "2012:03:04 05:06:07").w; },
       [](PhotoSearchSettings& s) { s.setTemplate("NIKON"); }, false, true, "Canon EOS 5D", "2012-03-04_05-06-07"},
      {"CaptureTakesTheModel", [] { return camera(true); }, [](PhotoSearchSettings& s) { s.capture = true; }, true, true,
       "NIKON D50", "2011-09-05_14-33-20"},
      {"RiffAvi", [] { return withText(0, std::string("RIFF\x10\0\0\0AVI LIST", 16)); }, noSettings, false, true, "", ""},
      {"BareAvAtByte8", [] { return withText(8, "AV"); }, noSettings, false, false, "", ""},
      {"BareCdAtByte8", [] { return withText(8, "CDDA"); }, noSettings, false, false, "", ""},
      {"Gif", [] { return withText(0, "GIF89a"); }, noSettings, false, true, "", ""},
      {"Zip", [] { return withText(0, std::string("PK\x03\x04\x14\0", 6)); }, noSettings, false, true, "", ""},
      {"NikonMakerNoteAt312", [] { return withText(312, "NIKON"); }, noSettings, false, true, "", ""},
      {"Zeros", [] { return Window{}; }, noSettings, false, false, "", ""},
  };
  return table;
}

class RecognitionTest : public ::testing::TestWithParam<Case> {};

TEST_P(RecognitionTest, VerdictModelAndTime) {
  const Case& c = GetParam();
  PhotoSearchSettings settings;
  // Changes the defaults in place; noSettings leaves them alone.
  c.settings(settings);
  const Window window = c.window();
  photo::PhotoInfo info;
  const photo::PhotoVerdict verdict = photo::classifyPhotoWindow(window, settings, info);
  EXPECT_EQ(verdict.accepted, c.accepted);
  EXPECT_EQ(verdict.boundary, c.boundary);
  EXPECT_EQ(std::string(info.modelText()), c.model);
  EXPECT_EQ(std::string(info.timeText()), c.time);
}

// The case names become test names, so a new row needs a unique name of letters and digits.
INSTANTIATE_TEST_SUITE_P(Windows, RecognitionTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(Recognition, ShortWindowCountsAsZerosBehindItsEnd) {
  // The span below ends 210 bytes behind the TIFF header and the time starts at 200, so
  // "2011:09:05" is inside and the nine characters behind it are cut off.
  const ExifWindow x = cameraWindow(false, "NIKON D50", "2011:09:05 14:33:20");
  photo::PhotoInfo info;
  // Cut right inside the DateTime value: the model is there, the time is not whole.
  const auto verdict = photo::classifyPhotoWindow(disk::ByteSpan(x.w.data(), x.tiff() + 210), {}, info);
  EXPECT_TRUE(verdict.accepted);
  EXPECT_EQ(info.modelText(), "NIKON D50");
  // A date without its time of day is dropped whole instead of being reported in part.
  EXPECT_FALSE(info.hasTime());
}

TEST(Recognition, DateOfAShootingTime) {
  const photo::CalendarDate d = photo::dateOf("2011-09-05_14-33-20");
  EXPECT_EQ(d.year, 2011u);
  EXPECT_EQ(d.month, 9u);
  EXPECT_EQ(d.day, 5u);
  // An empty time gives year 0, which cannot be confused with the year of a real photograph.
  EXPECT_EQ(photo::dateOf("").year, 0u);
}

}  // namespace
}  // namespace vartena::photo_test
