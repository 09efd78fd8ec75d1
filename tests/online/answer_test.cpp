// Reading the server's answer: when it is whole by its framing, and its body decoded.
#include <gtest/gtest.h>
#include <zlib.h>

#include "online/http_answer.h"

namespace vartena::online {
namespace {

// Tests examineAnswer on raw bytes as they might have arrived so far, without a network. Its
// second argument says whether the stream has ended, and the third caps the decoded body. The
// gzipped helper builds real compressed input for the inflating test.
std::string gzipped(const std::string& text) {
  z_stream z{};
  // Window bits of 15 + 16 make zlib write a gzip header and trailer instead of its own wrapper,
  // matching the Content-Encoding used below.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The 128 spare bytes leave room for the wrapper even when a short text does not shrink, so a
  // single Z_FINISH call can write everything.
  std::string out(text.size() + 128, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(HttpAnswer, WholeByItsFraming) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
  EXPECT_FALSE(examineAnswer("HTTP/1.1 200 OK\r\nContent-Len", false, 1000).headersComplete);
  // Two of the five promised bytes have come: the headers can be read, but the answer is not yet
  // whole.
  HttpAnswer partial = examineAnswer(head + "ab", false, 1000);
  EXPECT_TRUE(partial.headersComplete);
  EXPECT_FALSE(partial.complete);
  HttpAnswer whole = examineAnswer(head + "abcde", false, 1000);
  EXPECT_TRUE(whole.complete);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body, "abcde");

  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5\r\npedia\r\n";
  // Both data chunks are here, 4 and 5 bytes, yet only the zero-size chunk marks the end.
  EXPECT_FALSE(examineAnswer(chunked, false, 1000).complete);
  const HttpAnswer joined = examineAnswer(chunked + "0\r\n\r\n", false, 1000);
  EXPECT_TRUE(joined.complete);
  EXPECT_EQ(joined.body, "Wikipedia");

  const std::string unframed = "HTTP/1.0 500 Oops\r\n\r\nit broke";
  // With neither a length nor chunks, only the end of the stream can complete the body.
  EXPECT_FALSE(examineAnswer(unframed, false, 1000).complete);
  const HttpAnswer ended = examineAnswer(unframed, true, 1000);
  EXPECT_EQ(ended.status, 500);
  EXPECT_EQ(ended.body, "it broke");

  EXPECT_TRUE(examineAnswer("SSH-2.0-OpenSSH\r\n\r\n", false, 1000).malformed);
}

TEST(HttpAnswer, CompressedBodiesAreInflatedAndCut) {
  const std::string text(3000, 'x');
  const std::string body = gzipped(text);
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\n\r\n" + body;
  // Completeness is judged by the compressed length, while the cap of 1000 applies to the 3000
  // inflated bytes.
  const HttpAnswer a = examineAnswer(answer, false, 1000);
  ASSERT_TRUE(a.complete);
  EXPECT_EQ(a.body, std::string(1000, 'x'));
}

}  // namespace
}  // namespace vartena::online
