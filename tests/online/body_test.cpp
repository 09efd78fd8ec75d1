// The request on the wire as pure functions: the body byte for byte, the header lines in their
// order, and a boundary that nothing sent contains.
#include <gtest/gtest.h>

#include "online/multipart_body.h"

namespace vartena::online {
namespace {

// Pins the request format with fixed inputs, so any changed byte shows up. buildMultipartBody lays
// out the fields and archive around a given boundary, requestHeaders announces that boundary and
// the body length, and chooseBoundary picks one that does not occur in the content. The boundary
// has to be chosen before the other two are called, as both take it as an argument.
TEST(MultipartBody, FivePartsAndTheClosingLine) {
  ConsultationFields f;
  f.name = "Ann";
  f.email = "a@b.com";
  f.help = "The disk clicks and stops.";
  f.language = texts::UiLanguage::Russian;
  // The length is explicit because the data holds a zero byte: built from the pointer alone, the
  // string would stop after six bytes. The bytes "\r\n--B" resemble the start of a delimiter and
  // must pass through unchanged.
  const std::string archive("7z\xBC\xAF\x27\x1C\x00\r\n--B", 13);
  const std::string body = buildMultipartBody(f, archive, "BOUND");
  // The \r\n before each later delimiter belongs to the delimiter, not to the value before it, so
  // the archive gains no bytes.
  const std::string expected =
      "--BOUND\r\n"
      "Content-Disposition: form-data; name=\"name\"\r\n"
      "\r\n"
      "Ann"
      "\r\n--BOUND\r\n"
      "Content-Disposition: form-data; name=\"email\"\r\n"
      "\r\n"
      "a@b.com"
      "\r\n--BOUND\r\n"
      "Content-Disposition: form-data; name=\"filez\"; filename=\"test\"\r\n"
      "Content-Type: application/applefile\r\n"
      "Content-Transfer-Encoding: binary\r\n"
      "\r\n" +
      archive +
      "\r\n--BOUND\r\n"
      "Content-Disposition: form-data; name=\"indlang\"\r\n"
      "\r\n"
      "R"
      "\r\n--BOUND\r\n"
      "Content-Disposition: form-data; name=\"help\"\r\n"
      "\r\n"
      "The disk clicks and stops."
      "\r\n--BOUND--\r\n";
  EXPECT_EQ(body, expected);
  f.language = texts::UiLanguage::English;
  EXPECT_NE(buildMultipartBody(f, archive, "BOUND").find("name=\"indlang\"\r\n\r\nE\r\n"), std::string::npos);
}

TEST(MultipartBody, HeaderLinesInTheirOrder) {
  const std::vector<std::string> expected = {
      "Content-Type: multipart/form-data; boundary=BOUND",
      "Accept-Encoding: gzip, deflate",
      "Host: lab.example:8443",
      "Content-Length:     812",
      "Connection: Keep-Alive",
      "Cache-Control: no-cache",
      "User-Agent: VartenaDataRecovery",
      "Accept: */*",
  };
  // The length is right-aligned in seven columns after one space: 812 gets four more spaces, while
  // 9000400 fills the width.
  EXPECT_EQ(requestHeaders("lab.example:8443", 812, "BOUND"), expected);
  EXPECT_EQ(requestHeaders("h", 9000400, "B")[3], "Content-Length: 9000400");
}

TEST(MultipartBody, TheBoundaryIsInNoValue) {
  ConsultationFields f;
  f.name = "Ann";
  f.email = "a@b.com";
  f.help = "twenty characters ok";
  std::uint64_t next = 0;
  // A predictable source in place of a random one: it yields multiples of one constant, so setting
  // next to 0 replays the same draws.
  const auto draw = [&next] { return 0x0123456789ABCDEFull * ++next; };
  const std::string first = chooseBoundary(f, "", draw);
  EXPECT_EQ(first.rfind("----VartenaBoundary", 0), 0u);
  // The prefix has 19 characters and the drawn part 24.
  EXPECT_EQ(first.size(), 19u + 24u);
  // The same draws again, now with an archive that holds the first boundary: another is taken.
  next = 0;
  const std::string archive = "data" + first + "more";
  const std::string second = chooseBoundary(f, archive, draw);
  EXPECT_NE(second, first);
  EXPECT_EQ(archive.find(second), std::string::npos);
  // Replays the draws once more, now with the clash in a form field, since the archive is not the
  // only content to be searched.
  next = 0;
  f.help = "help " + first;
  EXPECT_NE(chooseBoundary(f, "", draw), first);
}

}  // namespace
}  // namespace vartena::online
