// The streamed JSON writer against nlohmann's dump of the same document:
// both layouts, empty and nested containers, and strings that need escaping.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "output/JsonStream.h"

namespace {

using Json = nlohmann::ordered_json;

// Writes iValue through the stream's own calls (Value only for leaves that
// are neither strings, booleans, integers nor null).
void Write(zeqimm::JsonStream& ioOut, const Json& iValue) {
  if (iValue.is_object()) {
    ioOut.BeginObject();
    // Iterators give both key and value; ordered_json keeps the order of insertion, so the members
    // come out in the order that dump uses.
    for (auto item = iValue.begin(); item != iValue.end(); ++item) {
      ioOut.Key(item.key());
      Write(ioOut, *item);
    }
    ioOut.EndObject();
  } else if (iValue.is_array()) {
    ioOut.BeginArray();
    for (const Json& item : iValue) Write(ioOut, item);
    ioOut.EndArray();
  } else if (iValue.is_string()) {
    ioOut.String(iValue.get_ref<const std::string&>());
  } else if (iValue.is_boolean()) {
    ioOut.Bool(iValue.get<bool>());
  } else if (iValue.is_number_integer()) {
    // Unsigned integers also pass this test, so a value here must fit a long long.
    ioOut.Int(iValue.get<long long>());
  } else if (iValue.is_null()) {
    ioOut.Null();
  } else {
    ioOut.Value(iValue);
  }
}

std::string Dump(const Json& iValue, int iIndent) {
  // With the replace handler, invalid UTF-8 becomes U+FFFD; dump's default would throw on the
  // broken strings in Document. The false leaves non-ASCII characters unescaped.
  return iValue.dump(iIndent, ' ', false, Json::error_handler_t::replace);
}

Json Document() {
  Json document;
  document["format"] = "zeqimm-test";
  document["settings"] = {{"model", nullptr}, {"list", Json::array()}, {"none", Json::object()}};
  // The control characters need an explicit length, since the first is a NUL that would end the
  // literal. The last two strings are invalid UTF-8: stray bytes, and a sequence cut after its
  // lead byte.
  document["strings"] = {"",
                         "plain",
                         "say \"x\" \\ y",
                         "C:\\only\\backslashes",
                         "a\nb\tc\rd\b\f",
                         std::string("\x00\x01\x1f\x7f", 4),
                         "caf\xc3\xa9 \xf0\x9f\x98\x80",
                         "bad \xff\xfe end",
                         "cut \xc3"};
  document["numbers"] = {0, -1, 2147483647, -2147483648LL};
  // Builds an array of an object and an array, with empty containers at several depths.
  document["nested"] = {{{"a", {{"b", {true, false, nullptr}}}}, {"c", Json::array()}},
                        Json::array({Json::array(), Json::object(), Json::array({1})})};
  // The one leaf that Write hands to Value.
  document["double"] = 1.5;
  return document;
}

TEST(JsonStreamTest, WritesWhatDumpGivesInBothLayouts) {
  const Json document = Document();
  for (int indent : {-1, 2, 4}) {
    zeqimm::JsonStream out(indent);
    Write(out, document);
    EXPECT_EQ(out.Text(), Dump(document, indent)) << "indent " << indent;
  }
}

TEST(JsonStreamTest, ValueIsIndentedAtItsDepth) {
  // Inside two objects at indent 2, the members of this part must start at column 6 and its
  // closing brace at 4. The line break in "z" stays an escape and gets no indentation.
  Json part = {{"x", {1, 2}}, {"y", Json::object()}, {"z", "a\nb"}};
  Json document = {{"outer", {{"inner", part}}}};
  zeqimm::JsonStream out(2);
  out.BeginObject().Key("outer").BeginObject().Key("inner").Value(part).EndObject().EndObject();
  EXPECT_EQ(out.Text(), Dump(document, 2));
}

// A document larger than the stream's block arrives whole, with the line end
// that JsonDocument::Write also gives.
TEST(JsonStreamTest, StreamGetsTheWholeDocumentAndALineEnd) {
  Json document = Json::array();
  // Indented, this comes to nearly 600,000 bytes.
  for (int i = 0; i < 20000; ++i) document.push_back({{"name", "T" + std::to_string(i)}});
  std::ostringstream text;
  zeqimm::JsonStream out(2, &text);
  Write(out, document);
  // Finish comes before the text is compared, as it adds the line end.
  EXPECT_TRUE(out.Finish());
  EXPECT_EQ(text.str(), Dump(document, 2) + "\n");
  EXPECT_TRUE(out.Text().empty());
}

TEST(JsonStreamTest, FinishTellsAFailedStream) {
  std::ostringstream text;
  // The stream is bad before the first write, so even this two-character document is lost and
  // Finish must say so.
  text.setstate(std::ios::badbit);
  zeqimm::JsonStream out(2, &text);
  out.BeginArray().EndArray();
  EXPECT_FALSE(out.Finish());
}

}  // namespace
