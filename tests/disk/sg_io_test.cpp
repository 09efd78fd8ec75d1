/*
 * Checks two parts of the SG layer with no device present: the command block built for each
 * identity request, and the verdict drawn from a finished request's status fields. Each test loops
 * over a table and passes every row to one function. A row's label goes into the failure message,
 * so a wrong row can be told from the others.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <vector>

#include "disk/sg_io.h"

namespace vartena::disk {
namespace {

TEST(SgIo, CommandBlocksOfTheIdentityRequests) {
  struct Case {
    IdentifyPath path;
    std::uint8_t length;
    // Holds the non-zero bytes only, by index; an index left out is expected to be zero. For
    // Direct, byte 3 is absent and so must be 0.
    std::map<std::size_t, std::uint8_t> set;
  };
  const std::vector<Case> cases = {
      {IdentifyPath::Direct, 16, {{0, 0x85}, {1, 0x08}, {2, 0x0E}, {6, 0x01}, {13, 0xA0}, {14, 0xEC}}},
      {IdentifyPath::Sat12, 12, {{0, 0xA1}, {1, 0x08}, {2, 0x0E}, {4, 0x01}, {8, 0xA0}, {9, 0xEC}}},
      {IdentifyPath::Sunplus, 12, {{0, 0xF8}, {2, 0x22}, {3, 0x10}, {4, 0x01}, {6, 0x01}, {10, 0xA0}, {11, 0xEC}}},
      {IdentifyPath::IoData, 12, {{0, 0xE3}, {3, 0x01}, {4, 0x01}, {7, 0xA0}, {8, 0xEC}}},
      {IdentifyPath::Logitec, 10, {{0, 0xE0}, {7, 0xA0}, {8, 0xEC}, {9, 0x4C}}},
      {IdentifyPath::Jmicron, 12, {{0, 0xDF}, {1, 0x10}, {3, 0x02}, {6, 0x01}, {10, 0xA0}, {11, 0xEC}}},
      // Its command byte is at index 12, so the block goes out as 16 bytes.
      {IdentifyPath::Cypress, 16, {{0, 0x24}, {1, 0x24}, {3, 0xBE}, {4, 0x01}, {7, 0x01}, {11, 0xA0}, {12, 0xEC}}},
  };
  for (const Case& c : cases) {
    const IdentifyCdb cdb = identifyCdb(c.path);
    EXPECT_EQ(cdb.length, c.length) << static_cast<int>(c.path);
    // Runs over the whole buffer, not just the first length bytes, so a stray value in the tail
    // fails too.
    for (std::size_t i = 0; i < cdb.bytes.size(); ++i) {
      const auto it = c.set.find(i);
      EXPECT_EQ(cdb.bytes[i], it == c.set.end() ? 0 : it->second) << static_cast<int>(c.path) << " byte " << i;
    }
  }
  EXPECT_EQ(kIdentifyTimeoutMs, 2000u);
}

TEST(SgIo, ReplyClassification) {
  struct Case {
    SgReply reply;
    Status status;
    const char* why;
  };
  // SG_INFO_CHECK (1) fails a reply even when every other field is zero, while 2 alone passes, so
  // info must be tested by bit.
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 0, 0}, Status::Ok, "clean completion"},
      {{-1, EPERM, 0, 0, 0, 0}, Status::Unsupported, "EPERM: try the next way"},
      {{-1, ENOTTY, 0, 0, 0, 0}, Status::Unsupported, "ENOTTY: not an SG device"},
      {{-1, EINVAL, 0, 0, 0, 0}, Status::Unsupported, "EINVAL"},
      {{-1, EIO, 0, 0, 0, 0}, Status::IoError, "EIO"},
      {{0, 0, 0x02, 0, 0, 1}, Status::IoError, "check condition"},
      {{0, 0, 0, 0x03, 0, 1}, Status::IoError, "host time-out"},
      {{0, 0, 0, 0, 0x08, 1}, Status::IoError, "driver sense"},
      {{0, 0, 0, 0, 0, 1}, Status::IoError, "SG_INFO_CHECK alone"},
      {{0, 0, 0, 0, 0, 2}, Status::Ok, "direct I/O bit is not an error"},
  };
  for (const Case& c : cases) EXPECT_EQ(classifySgReply(c.reply), c.status) << c.why;
}

}  // namespace
}  // namespace vartena::disk
