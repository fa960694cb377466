// serve's request reader: each limit and rule holds whether the bytes come
// at once or one at a time, a chunked body is joined and bounded like a
// sized one, and what follows a request stays for the next.
#include <gtest/gtest.h>

#include <string>

#include "serve/HttpParser.h"

namespace {

using zeqimm::HttpLimits;
using zeqimm::HttpParser;

// What one parse ended with. The tests compare the status only when a failure is expected, so the
// 0 beside kDone and kMore in the tables is a filler.
struct Outcome {
  HttpParser::Result result;
  int status;
};

// Feeds iText whole, or a byte at a time.
Outcome Parse(const std::string& iText, bool iByByte, HttpParser& ioParser, std::string& ioRest) {
  // Feed takes the text by reference and removes what it consumes, so on return ioRest holds the
  // bytes the parser left for later.
  ioRest.clear();
  if (!iByByte) {
    ioRest = iText;
    HttpParser::Result result = ioParser.Feed(ioRest);
    return {result, ioParser.Status()};
  }
  // Each byte joins whatever Feed left in ioRest, and the loop ends at the first result other than
  // kMore. Bytes behind a finished or refused request are therefore never offered, unlike in the
  // whole feed.
  for (char c : iText) {
    ioRest.push_back(c);
    HttpParser::Result result = ioParser.Feed(ioRest);
    if (result != HttpParser::Result::kMore) return {result, ioParser.Status()};
  }
  return {HttpParser::Result::kMore, 0};
}

TEST(HttpParserTest, LimitsAndRulesHoldHoweverTheBytesCome) {
  const std::string host = "Host: h\r\n";
  const std::string get = "GET / HTTP/1.1\r\n" + host;
  struct Case {
    std::string text;
    HttpParser::Result result;
    int status;
  };
  using R = HttpParser::Result;
  // The body bound is met from both sides: a Content-Length of 1025 is refused before any body
  // byte, and so is a chunk size of 401, which is hexadecimal for 1025. A chunk of 400 (1024
  // bytes) is accepted, and the next chunk of 1 then breaks the bound, so the sizes are summed
  // over chunks. A length too long for 64 bits gives 400, not 413.
  const Case cases[] = {
      {get + "\r\n", R::kDone, 0},
      {"\r\nGET / HTTP/1.0\r\n\r\n", R::kDone, 0},  // empty line before, no Host needed here
      {get, R::kMore, 0},
      {"GET / HTTP/1.1\r\n" + std::string(HttpLimits::kHeaderLine + 1, 'a'), R::kFailed, 431},
      {"GET /" + std::string(HttpLimits::kRequestLine, 'a') + " HTTP/1.1\r\n", R::kFailed, 414},
      {"GET /" + std::string(HttpLimits::kRequestLine - 20, 'a') + " HTTP/1.1\r\n\r\n", R::kDone,
       0},
      {get + "X: " + std::string(HttpLimits::kHeaderLine, 'v') + "\r\n\r\n", R::kFailed, 431},
      {get +
           [] {
             std::string many;
             // The Host line in get counts too, so these kHeaderCount lines make one header more
             // than the limit.
             for (std::size_t i = 0; i < HttpLimits::kHeaderCount; ++i) many += "X: y\r\n";
             return many;
           }() +
           "\r\n",
       R::kFailed, 431},
      {get +
           [] {
             std::string big;
             // Twenty lines of 1,005 bytes come to 20,100. No empty line closes the headers, so
             // the refusal has to come while they are still arriving.
             for (int i = 0; i < 20; ++i) big += "X: " + std::string(1000, 'v') + "\r\n";
             return big;
           }(),
       R::kFailed, 431},
      {"GET / HTTP/2.0\r\n\r\n", R::kFailed, 400},
      {"GET http://h/ HTTP/1.1\r\n\r\n", R::kFailed, 400},
      {"GET  / HTTP/1.1\r\n\r\n", R::kFailed, 400},
      {std::string("\x00\x01\r\n\r\n", 6), R::kFailed, 400},
      {get + " folded\r\n\r\n", R::kFailed, 400},
      {get + "No colon\r\n\r\n", R::kFailed, 400},
      {get + "X: a\x01" + "b\r\n\r\n", R::kFailed, 400},
      {get + "Content-Length: 1025\r\n\r\n", R::kFailed, 413},
      {get + "Content-Length: 99999999999999999999\r\n\r\n", R::kFailed, 400},
      {get + "Content-Length: 1\r\nContent-Length: 1\r\n\r\nx", R::kFailed, 400},
      {get + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n", R::kFailed, 400},
      {get + "Transfer-Encoding: gzip\r\n\r\n", R::kFailed, 400},
      {get + "Content-Length: -1\r\n\r\n", R::kFailed, 400},
      {get + "Content-Length: 4\r\n\r\nabcd", R::kDone, 0},
      {get + "Transfer-Encoding: chunked\r\n\r\n401\r\n", R::kFailed, 413},
      {get + "Transfer-Encoding: chunked\r\n\r\n400\r\n" + std::string(1024, 'x') + "\r\n1\r\n",
       R::kFailed, 413},
      {get + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", R::kFailed, 400},
      {get + "Transfer-Encoding: chunked\r\n\r\n2\r\nabX\r\n", R::kFailed, 400},
      {get + "Transfer-Encoding: chunked\r\n\r\n2;x=y\r\nab\r\n0\r\nT: 1\r\n\r\n", R::kDone, 0},
  };
  for (bool byByte : {false, true}) {
    for (const Case& c : cases) {
      // A new parser for each case, so that no state of a failed or half-read request reaches the
      // next one.
      HttpParser parser;
      std::string rest;
      Outcome outcome = Parse(c.text, byByte, parser, rest);
      EXPECT_EQ(outcome.result, c.result) << c.text.substr(0, 60) << (byByte ? " (by byte)" : "");
      if (c.result == R::kFailed) {
        EXPECT_EQ(outcome.status, c.status) << c.text.substr(0, 60);
      }
    }
  }
}

TEST(HttpParserTest, ChunksAreJoinedAndTheNextRequestStays) {
  // Sent right behind the first request, this one must be neither swallowed nor mixed into its
  // body.
  std::string next = "GET /next HTTP/1.1\r\nHost: h\r\n\r\n";
  std::string text =
      "POST /p?a=1 HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: Chunked\r\nConnection: close\r\n\r\n"
      "3\r\nabc\r\n2\r\nde\r\n0\r\nTrailer: dropped\r\n\r\n" +
      next;
  for (bool byByte : {false, true}) {
    HttpParser parser;
    std::string rest;
    // An assertion, because the request's fields are worth reading only once the parser reports
    // kDone.
    ASSERT_EQ(Parse(text, byByte, parser, rest).result, HttpParser::Result::kDone);
    const zeqimm::HttpRequest& request = parser.Request();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/p");
    EXPECT_EQ(request.query, "a=1");
    EXPECT_EQ(request.body, "abcde");
    EXPECT_FALSE(request.keepAlive);
    // The trailer after the last chunk is read past but not kept as a header; the line below shows
    // that names are counted without regard to case.
    EXPECT_EQ(request.Count("trailer"), 0);
    EXPECT_EQ(request.Count("HOST"), 1);
    if (byByte) continue;  // fed a byte at a time, it stops at the end of the request
    EXPECT_EQ(rest, next);
    // The same parser goes on to the second request, so Reset must come before the next Feed.
    // Without a Connection header, HTTP/1.1 keeps the connection, which also shows that the
    // earlier "close" is gone.
    parser.Reset();
    ASSERT_EQ(parser.Feed(rest), HttpParser::Result::kDone);
    EXPECT_EQ(parser.Request().path, "/next");
    EXPECT_TRUE(parser.Request().keepAlive);
    EXPECT_TRUE(rest.empty());
  }
}

}  // namespace
