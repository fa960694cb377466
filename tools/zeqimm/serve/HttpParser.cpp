/*
 * Parses one HTTP request at a time with a state machine that Feed drives: request line, headers,
 * then a sized body or a run of chunks with trailers. Line cuts complete lines out of the caller's
 * buffer, and RequestLine, HeaderLine, HeadDone and ChunkSize each judge one and set the next
 * phase. The position, the byte and field counts and the partial request live in members, so Feed
 * can stop at any byte and go on at the next call. The buffer is cut only when a request is
 * complete. Reset has to come between one finished request and the next.
 */
#include "serve/HttpParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace zeqimm {

namespace {

// The casts matter: tolower is undefined for a negative value other than EOF, which a plain char
// above 0x7f can be. The size test comes first because std::equal reads as many characters from
// the right as the left has.
bool SameText(const std::string& iLeft, const std::string& iRight) {
  return iLeft.size() == iRight.size() &&
         std::equal(iLeft.begin(), iLeft.end(), iRight.begin(), [](char iA, char iB) {
           return std::tolower(static_cast<unsigned char>(iA)) ==
                  std::tolower(static_cast<unsigned char>(iB));
         });
}

bool TokenChar(char iChar) {
  unsigned char c = static_cast<unsigned char>(iChar);
  return std::isalnum(c) != 0 || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// An empty text is refused separately, since all_of is true for an empty range.
bool Token(const std::string& iText) {
  return !iText.empty() && std::all_of(iText.begin(), iText.end(), TokenChar);
}

std::string Trimmed(const std::string& iText) {
  std::size_t first = iText.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  std::size_t last = iText.find_last_not_of(" \t");
  return iText.substr(first, last - first + 1);
}

// Field values: visible characters, spaces and tabs; no control bytes.
bool FieldValue(const std::string& iText) {
  // Bytes from 0x80 up pass, so values in UTF-8 or Latin-1 are kept as sent.
  return std::none_of(iText.begin(), iText.end(), [](char iChar) {
    unsigned char c = static_cast<unsigned char>(iChar);
    return (c < 0x20 && c != '\t') || c == 0x7f;
  });
}

}  // namespace

int HttpRequest::Count(const std::string& iName) const {
  return static_cast<int>(std::count_if(headers.begin(), headers.end(), [&](const auto& iField) {
    return SameText(iField.first, iName);
  }));
}

std::string HttpRequest::Header(const std::string& iName) const {
  for (const auto& [name, value] : headers) {
    if (SameText(name, iName)) return value;
  }
  return "";
}

// After kDone the phase is still kBody, so a Feed without this call would go on with the finished
// request. The buffer is the caller's and is left alone, which keeps bytes of a following request
// that arrived early.
void HttpParser::Reset() {
  _Phase = Phase::kRequestLine;
  _Position = 0;
  _Scan = 0;
  _Head = 0;
  _Fields = 0;
  _Expected = 0;
  _Request = HttpRequest();
  _Status = 0;
  _Message.clear();
}

HttpParser::Result HttpParser::Fail(int iStatus, const std::string& iMessage) {
  _Status = iStatus;
  _Message = iMessage;
  return Result::kFailed;
}

bool HttpParser::Line(const std::string& iBuffer, std::size_t iLimit, std::string& oLine,
                      bool& oTooLong) {
  oTooLong = false;
  // _Position is where the line starts and _Scan where the search resumes. With "GET /" read so
  // far, _Scan is 5 and the next call looks for the line end from byte 5 only, while the line is
  // still cut from _Position.
  std::size_t from = std::max(_Position, _Scan);
  std::size_t end = from < iBuffer.size() ? iBuffer.find('\n', from) : std::string::npos;
  if (end == std::string::npos) {
    // Scanned once: the next call starts where this one stopped.
    _Scan = iBuffer.size();
    // Judged without waiting for the line's end, so a sender that never ends a line is still
    // stopped at the limit.
    oTooLong = iBuffer.size() - _Position > iLimit;
    return false;
  }
  std::size_t length = end - _Position;
  // Both CRLF and a bare LF end a line. The length test keeps the look at the byte before from
  // leaving this line when it is empty.
  if (length > 0 && iBuffer[end - 1] == '\r') --length;
  if (length > iLimit) {
    oTooLong = true;
    return false;
  }
  oLine.assign(iBuffer, _Position, length);
  _Position = end + 1;
  _Scan = _Position;
  return true;
}

HttpParser::Result HttpParser::RequestLine(const std::string& iLine) {
  std::size_t first = iLine.find(' ');
  std::size_t second = first == std::string::npos ? first : iLine.find(' ', first + 1);
  // Exactly two spaces are accepted. "GET /a HTTP/1.1" has them at 3 and 6, which gives the method
  // "GET", the target "/a" and the version "HTTP/1.1".
  if (second == std::string::npos || iLine.find(' ', second + 1) != std::string::npos) {
    return Fail(400, "malformed request line");
  }
  _Request.method = iLine.substr(0, first);
  _Request.target = iLine.substr(first + 1, second - first - 1);
  std::string version = iLine.substr(second + 1);
  if (!Token(_Request.method)) return Fail(400, "malformed request line");
  if (version == "HTTP/1.1") {
    _Request.minorVersion = 1;
  } else if (version == "HTTP/1.0") {
    _Request.minorVersion = 0;
  } else {
    return Fail(400, "only HTTP/1.0 and HTTP/1.1 are served");
  }
  // Origin form only: the path as this server names it.
  if (_Request.target.empty() || _Request.target[0] != '/' || !FieldValue(_Request.target) ||
      _Request.target.find_first_of(" \t") != std::string::npos) {
    return Fail(400, "malformed request target");
  }
  std::size_t mark = _Request.target.find('?');
  // Without a '?' mark is npos, and substr then takes the whole target as the path.
  _Request.path = _Request.target.substr(0, mark);
  if (mark != std::string::npos) _Request.query = _Request.target.substr(mark + 1);
  _Phase = Phase::kHeaders;
  return Result::kMore;
}

HttpParser::Result HttpParser::HeaderLine(const std::string& iLine) {
  // Trailers come through here too and the count is not reset between them, so headers and
  // trailers share one allowance of 100. The next line reads iLine[0], so Feed calls this for
  // non-empty lines only.
  if (++_Fields > HttpLimits::kHeaderCount) return Fail(431, "too many header fields");
  // A line folded onto the previous one is obsolete and ambiguous.
  if (iLine[0] == ' ' || iLine[0] == '\t') return Fail(400, "folded header line");
  std::size_t colon = iLine.find(':');
  if (colon == std::string::npos) return Fail(400, "malformed header line");
  // The name is not trimmed, so "Host : a" fails the Token test because of its space; only the
  // value may have blanks around it.
  std::string name = iLine.substr(0, colon);
  std::string value = Trimmed(iLine.substr(colon + 1));
  if (!Token(name) || !FieldValue(value)) return Fail(400, "malformed header line");
  _Request.headers.emplace_back(std::move(name), std::move(value));
  return Result::kMore;
}

HttpParser::Result HttpParser::HeadDone() {
  const HttpRequest& request = _Request;
  std::string connection = request.Header("Connection");
  std::transform(connection.begin(), connection.end(), connection.begin(),
                 [](unsigned char iChar) { return static_cast<char>(std::tolower(iChar)); });
  // HTTP/1.1 keeps the connection open unless told to close, HTTP/1.0 closes it unless asked to
  // keep it.
  _Request.keepAlive = request.minorVersion == 1
                           ? connection.find("close") == std::string::npos
                           : connection.find("keep-alive") != std::string::npos;
  int lengths = request.Count("Content-Length");
  int encodings = request.Count("Transfer-Encoding");
  // Two ways to size one body is how requests are smuggled past a proxy.
  if (lengths > 1 || encodings > 1 || (lengths == 1 && encodings == 1)) {
    return Fail(400, "the body's length is given more than once");
  }
  if (encodings == 1) {
    if (request.minorVersion == 0 || !SameText(request.Header("Transfer-Encoding"), "chunked")) {
      return Fail(400, "only the chunked transfer encoding is read");
    }
    _Phase = Phase::kChunkSize;
    return Result::kMore;
  }
  if (lengths == 1) {
    std::string length = request.Header("Content-Length");
    // Eighteen digits fit in 64 bits, so stoull cannot overflow, and the digits-only test rules
    // out a sign or blanks that it would accept.
    if (length.empty() || length.size() > 18 ||
        !std::all_of(length.begin(), length.end(),
                     [](unsigned char c) { return std::isdigit(c); })) {
      return Fail(400, "malformed Content-Length");
    }
    _Expected = std::stoull(length);
    if (_Expected > HttpLimits::kBody) return Fail(413, "request too large");
    _Phase = Phase::kBody;
    return Result::kMore;
  }
  _Phase = Phase::kBody;
  _Expected = 0;
  return Result::kMore;
}

HttpParser::Result HttpParser::ChunkSize(const std::string& iLine) {
  // Anything after ';' is a chunk extension and is dropped: "1a;x=y" reads as 1a, 26 bytes.
  std::string size = Trimmed(iLine.substr(0, iLine.find(';')));
  if (size.empty() || size.size() > 8 ||
      !std::all_of(size.begin(), size.end(), [](unsigned char c) { return std::isxdigit(c); })) {
    return Fail(400, "malformed chunk size");
  }
  _Expected = std::stoul(size, nullptr, 16);
  // Checked before any of the chunk's data is taken. With 1000 bytes held, a chunk of 20 hex (32
  // bytes) would make 1032 and is refused. Eight hex digits at most keep stoul in range.
  if (_Request.body.size() + _Expected > HttpLimits::kBody) return Fail(413, "request too large");
  _Phase = _Expected == 0 ? Phase::kTrailers : Phase::kChunkData;
  return Result::kMore;
}

HttpParser::Result HttpParser::Feed(std::string& ioBuffer) {
  std::string line;
  bool tooLong = false;
  for (;;) {
    switch (_Phase) {
      case Phase::kRequestLine:
        if (!Line(ioBuffer, HttpLimits::kRequestLine, line, tooLong)) {
          return tooLong ? Fail(414, "request line too long") : Result::kMore;
        }
        _Head += line.size() + 2;
        if (_Head > HttpLimits::kHead) return Fail(431, "request head too large");
        // Empty lines before a request are allowed and skipped.
        if (line.empty()) continue;
        if (RequestLine(line) == Result::kFailed) return Result::kFailed;
        continue;
      case Phase::kHeaders:
      case Phase::kTrailers: {
        // The clamp keeps the unsigned subtraction from wrapping round to a huge allowance. A line
        // may use only what is left of the head, even when its own limit is larger.
        std::size_t room = HttpLimits::kHead - std::min(_Head, HttpLimits::kHead);
        if (!Line(ioBuffer, std::min(HttpLimits::kHeaderLine, room), line, tooLong)) {
          return tooLong ? Fail(431, "request header fields too large") : Result::kMore;
        }
        _Head += line.size() + 2;
        if (_Head > HttpLimits::kHead) return Fail(431, "request header fields too large");
        if (!line.empty()) {
          if (HeaderLine(line) == Result::kFailed) return Result::kFailed;
          // Trailers are read and bounded, never used.
          if (_Phase == Phase::kTrailers) _Request.headers.pop_back();
          continue;
        }
        if (_Phase == Phase::kTrailers) {
          _Phase = Phase::kBody;
          _Expected = 0;
          continue;
        }
        if (HeadDone() == Result::kFailed) return Result::kFailed;
        continue;
      }
      case Phase::kBody:
        // Requests without a body and finished chunked ones pass here as well with _Expected 0, so
        // every request ends in this one place.
        if (ioBuffer.size() - _Position < _Expected) return Result::kMore;
        _Request.body.append(ioBuffer, _Position, _Expected);
        _Position += _Expected;
        ioBuffer.erase(0, _Position);
        _Position = 0;
        _Scan = 0;
        return Result::kDone;
      case Phase::kChunkSize:
        if (!Line(ioBuffer, HttpLimits::kChunkLine, line, tooLong)) {
          return tooLong ? Fail(400, "malformed chunk size") : Result::kMore;
        }
        // Chunk lines count with the head: many tiny chunks stay bounded too.
        _Head += line.size() + 2;
        if (_Head > HttpLimits::kHead) return Fail(413, "request too large");
        if (ChunkSize(line) == Result::kFailed) return Result::kFailed;
        continue;
      case Phase::kChunkData: {
        // Data is taken as it comes: of a 10 byte chunk with 4 bytes present, 4 are added,
        // _Expected drops to 6 and the rest waits for the next call.
        std::size_t take = std::min(_Expected, ioBuffer.size() - _Position);
        _Request.body.append(ioBuffer, _Position, take);
        _Position += take;
        _Expected -= take;
        if (_Expected > 0) return Result::kMore;
        _Phase = Phase::kChunkEnd;
        continue;
      }
      case Phase::kChunkEnd:
        // The limit is 1 and not 0 because the '\r' may arrive before its '\n'; with 0 that lone
        // byte would already count as too long.
        if (!Line(ioBuffer, 1, line, tooLong)) {
          return tooLong ? Fail(400, "malformed chunk") : Result::kMore;
        }
        if (!line.empty()) return Fail(400, "malformed chunk");
        _Phase = Phase::kChunkSize;
        continue;
    }
  }
}

}  // namespace zeqimm
