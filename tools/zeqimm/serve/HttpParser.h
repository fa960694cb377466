// HttpParser reads HTTP/1.x requests from a connection's bytes as they come,
// with every limit checked as soon as the bytes that break it arrive, so
// that no request holds more than the limits below however it is sent
// (sized or chunked body, many or long header lines, trailers). It keeps
// the position reached between calls, so that a request sent a byte at a
// time is scanned once. A failure names the status to answer; the
// connection is then closed. Owns its partial request.
#ifndef ZEQIMM_TOOL_HTTP_PARSER_H
#define ZEQIMM_TOOL_HTTP_PARSER_H

#include <cstddef>
#include <string>

#include "serve/HttpRequest.h"

namespace zeqimm {

struct HttpLimits {
  static constexpr std::size_t kRequestLine = 8192;  // 414 above
  static constexpr std::size_t kHeaderLine = 8192;   // 431 above
  static constexpr std::size_t kHeaderCount = 100;   // 431 above
  static constexpr std::size_t kHead = 16384;        // request line, headers, trailers: 431
  static constexpr std::size_t kBody = 1024;         // 413 above, sized or chunked
  static constexpr std::size_t kChunkLine = 256;     // a chunk's size line: 400 above
};

class HttpParser {
 public:
  enum class Result { kMore, kDone, kFailed };

  // Reads from ioBuffer, which holds the bytes not yet consumed; on kDone
  // the request's bytes are removed from it (what follows is the next
  // request) and Request() holds it. On kFailed, Status() and Message()
  // say why.
  Result Feed(std::string& ioBuffer);
  HttpRequest& Request() { return _Request; }
  int Status() const { return _Status; }
  const std::string& Message() const { return _Message; }
  // True while nothing of a request has been read.
  bool Idle() const { return _Phase == Phase::kRequestLine && _Position == 0; }
  // Starts over for the next request.
  void Reset();

 private:
  enum class Phase { kRequestLine, kHeaders, kBody, kChunkSize, kChunkData, kChunkEnd, kTrailers };

  Result Fail(int iStatus, const std::string& iMessage);
  // The next line from _Position, without its end; false when not complete.
  bool Line(const std::string& iBuffer, std::size_t iLimit, std::string& oLine, bool& oTooLong);
  Result RequestLine(const std::string& iLine);
  Result HeaderLine(const std::string& iLine);
  Result HeadDone();
  Result ChunkSize(const std::string& iLine);

  Phase _Phase = Phase::kRequestLine;
  std::size_t _Position = 0;  // bytes of ioBuffer read so far
  std::size_t _Scan = 0;      // where the search for a line's end goes on
  std::size_t _Head = 0;      // bytes of request line, headers and trailers
  std::size_t _Fields = 0;    // header and trailer fields
  std::size_t _Expected = 0;  // sized body, or the current chunk, still to read
  HttpRequest _Request;
  int _Status = 0;
  std::string _Message;
};

}  // namespace zeqimm

#endif
