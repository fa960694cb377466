// JsonStream writes a JSON document piece by piece, in exactly the layout
// that nlohmann's dump gives (indented by a step, or compact), so that a
// document too large to hold as a value (browse of a large model) is
// written as it is read. Strings are escaped as dump escapes them, invalid
// UTF-8 replaced. The text is gathered in a buffer owned by the object and
// written to the stream given, if any, in large blocks; Finish writes the
// rest and a final line end, as JsonDocument::Write does. The caller keeps keys and values
// balanced.
#ifndef ZEQIMM_TOOL_JSON_STREAM_H
#define ZEQIMM_TOOL_JSON_STREAM_H

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace zeqimm {

class JsonStream {
 public:
  // iIndent < 0: compact (dump(-1)); else indented by iIndent spaces.
  // ioStream null: the text stays in the buffer (Text).
  explicit JsonStream(int iIndent, std::ostream* ioStream = nullptr);

  JsonStream& BeginObject();
  JsonStream& EndObject();
  JsonStream& BeginArray();
  JsonStream& EndArray();
  // The key of the next value, inside an object.
  JsonStream& Key(std::string_view iKey);

  JsonStream& String(std::string_view iText);
  JsonStream& Bool(bool iValue);
  JsonStream& Int(long long iValue);
  JsonStream& Null();
  // A value held as nlohmann json (small parts such as the settings).
  JsonStream& Value(const nlohmann::ordered_json& iValue);

  // Ends the document's line, writes what is left to the stream and
  // flushes it; false when the stream failed. Without a stream: nothing.
  bool Finish();
  // The text written so far (without a stream: the whole document).
  const std::string& Text() const { return _Text; }
  // Hands over that text; the stream starts again empty.
  std::string Take();

 private:
  struct Level {
    bool empty = true;  // nothing written in it yet
  };
  void BeforeValue();
  void Open(char iBracket);
  void Close(char iBracket);
  void NewLine(std::size_t iDepth);
  void Escaped(std::string_view iText);
  void Spill();

  int _Indent;
  std::ostream* _pStream;
  std::string _Text;
  std::vector<Level> _Levels;
  bool _AfterKey = false;
};

}  // namespace zeqimm

#endif
