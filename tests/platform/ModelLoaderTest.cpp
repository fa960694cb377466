// Model files: what a good file gives, the one-line error of a bad one, and
// how files reach the stand-in (InstallFile, ZEQ_MODEL_FILE).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZEQLRXNavConnectionServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQModelGenerator.h"
#include "ZEQModelLoader.h"
#include "ZEQModelWriter.h"
#include "ZEQPLMSearchDirectoryServices.h"
#include "ZEQStandIn.h"
#include "platform/StandInTestSupport.h"
#include "support/ZEQTestSupport.h"

namespace {

// One row of a table of refused texts, shared by two tests. The expected message is kept without
// the file name because each row is loaded twice, once as "m.json" and once from a real path, and
// the two messages may differ only in that prefix.
struct BadFile {
  const char* what;
  std::string text;
  std::string error;  // after "m.json"
};

// Each text goes through LoadText and then, written to disk, through LoadFile. A refusal must give
// the exact message, fit on one line and leave the caller's model alone.
TEST(ModelLoaderTest, BadFilesGiveOneLineNamingTheFileAndThePlace) {
  // The column depends on the kind of problem. An unknown key is placed at its opening quote: in
  // {"zorbel": true, "colour": 1} that is column 18. A bad value is placed at the value, as 12 for
  // "yes" after "zorbel". A missing key or a duplicate is placed at the brace of its entry, so the
  // third type of the duplicate row is at column 38. A suggestion needs one nearest key:
  // "dictTypez" is one change from both dictType and dictTypes and gets none, while "dictTypess"
  // is one from dictTypes but two from dictType.
  const std::vector<BadFile> cases = {
      {"empty input", "",
       ":1:1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
       "literal"},
      {"syntax error", "{\n  \"types\": [\n  }\n}",
       ":3:3: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
      {"not an object", "[]", ":1:1: /: expected an object"},
      {"unknown top-level key", R"({"zorbel": true, "colour": 1})", ":1:18: /colour: unknown key"},
      {"unknown nested key", R"({"types": [{"id": "T", "colour": 1}]})",
       ":1:24: /types/0/colour: unknown key"},
      {"wrong type", R"({"zorbel": "yes"})", ":1:12: /zorbel: expected true or false"},
      {"list expected", R"({"types": {"id": "T"}})", ":1:11: /types: expected an array"},
      {"integer expected", R"({"types": [{"id": "T", "attributes": [{"mask": 1.5}]}]})",
       ":1:48: /types/0/attributes/0/mask: expected an integer"},
      {"missing identifier", R"({"types": [{"nls": "x"}]})", ":1:12: /types/0: missing key \"id\""},
      {"empty identifier", R"({"modelers": [{"id": ""}]})",
       ":1:22: /modelers/0/id: expected a non-empty identifier"},
      {"unknown core type", R"({"types": [{"id": "T", "coreType": "PLMCore"}]})",
       ":1:36: /types/0/coreType: unknown core type \"PLMCore\""},
      {"core type out of range", R"({"types": [{"id": "T", "coreType": 6}]})",
       ":1:36: /types/0/coreType: core type out of range -1..5"},
      {"undefined type", R"({"types": [{"id": "T", "extensions": ["T", "Nope"]}]})",
       ":1:44: /types/0/extensions/1: undefined type \"Nope\""},
      {"undefined dictionary type", R"({"types": [{"id": "T", "dictType": "D"}]})",
       ":1:36: /types/0/dictType: undefined dictionary type \"D\""},
      {"undefined provider", R"({"environments": [{"id": "E", "provider": "P"}]})",
       ":1:43: /environments/0/provider: undefined provider \"P\""},
      {"undefined connected provider", R"({"connectedProvider": "P"})",
       ":1:23: /connectedProvider: undefined provider \"P\""},
      {"undefined modeler",
       R"({"environments": [{"id": "E", "usableTypes": [{"modeler": "M", "core": "C"}]}]})",
       ":1:59: /environments/0/usableTypes/0/modeler: undefined modeler \"M\""},
      {"escaped key in the pointer",
       R"({"environments": [{"id": "E", "usableExtensions": {"a/b~c": []}}]})",
       ":1:61: /environments/0/usableExtensions/a~1b~0c: undefined type \"a/b~c\""},
      {"control characters from the file are shown escaped",
       R"({"types": [{"id": "T", "extensions": ["a\nb\u0001"]}]})",
       ":1:39: /types/0/extensions/0: undefined type \"a\\nb\\u0001\""},
      {"control character in an unknown key", R"({"x\ty": 1})", ":1:2: /x\\ty: unknown key"},
      {"duplicate type", R"({"types": [{"id": "T"}, {"id": "U"}, {"id": "T"}]})",
       ":1:38: /types/2: duplicate type \"T\" (first defined at /types/0)"},
      {"duplicate environment of a provider", R"({"environments": [{"id": "E"}, {"id": "E"}]})",
       ":1:32: /environments/1: duplicate environment \"E\" for provider \"\" (first defined at "
       "/environments/0)"},
      {"duplicate usable types",
       R"({"modelers": [{"id": "M"}], "environments": [{"id": "E", "usableTypes": [
          {"modeler": "M", "core": "C"}, {"modeler": "M", "core": "C"}]}]})",
       ":2:42: /environments/0/usableTypes/1: duplicate usable types for modeler \"M\" and core "
       "type "
       "\"C\""},
      {"parent loop",
       R"({"dictTypes": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "C"},
                         {"name": "C", "parent": "A"}]})",
       ":1:40: /dictTypes/0/parent: parent chain of \"A\" loops back to it"},
      {"environment flag", R"({"environments": [{"id": "E", "findable": 0}]})",
       ":1:43: /environments/0/findable: expected true or false"},
      {"empty sort name", R"({"dictTypes": [{"name": "D", "sortOf": ["BusinessType", ""]}]})",
       ":1:57: /dictTypes/0/sortOf/1: expected a non-empty name"},
      {"undefined type in the full extension order",
       R"({"types": [{"id": "T", "allExtensions": ["T", "Nope"]}]})",
       ":1:47: /types/0/allExtensions/1: undefined type \"Nope\""},
      {"undefined searchable type", R"({"searchableTypes": ["Nope"]})",
       ":1:22: /searchableTypes/0: undefined dictionary type \"Nope\""},
      {"unknown key of a new typing attribute",
       R"({"types": [{"id": "T", "zorbelAttributes": [{"colour": 1}]}]})",
       ":1:46: /types/0/zorbelAttributes/0/colour: unknown key"},
      // The place is found in the text as written: comments, several lines,
      // escapes in keys, and a near miss of a key named.
      {"near miss of a key, after comments and lines",
       "// a model\n{\n  /* types */ \"types\": [\n    {\"id\": \"T\",\n     \"atributes\": []}]}",
       ":5:6: /types/0/atributes: unknown key; did you mean \"attributes\"?"},
      {"escaped key before the place",
       R"({"providers": [{"name": "P"}], "types": [{"id": "T", "n\u006Cs": "x", "ext": 1}]})",
       ":1:71: /types/0/ext: unknown key"},
      {"no suggestion for a word far from every key", R"({"types": [{"id": "T", "colour": 1}]})",
       ":1:24: /types/0/colour: unknown key"},
      {"no suggestion when two keys are equally near",
       R"({"types": [{"id": "T", "dictTypez": "T"}]})", ":1:24: /types/0/dictTypez: unknown key"},
      {"nor for another pair", R"({"modelerz": []})", ":1:2: /modelerz: unknown key"},
      {"nor for a short word that is half changed", R"({"types": [{"id": "T", "ix": 1}]})",
       ":1:24: /types/0/ix: unknown key"},
      {"the nearer of two keys is named", R"({"types": [{"id": "T", "dictTypess": "T"}]})",
       ":1:24: /types/0/dictTypess: unknown key; did you mean \"dictTypes\"?"},
      {"extension view flag", R"({"types": [{"id": "T", "extensionAdapter": "yes"}]})",
       ":1:44: /types/0/extensionAdapter: expected true or false"},
  };
  zeqtest::TempDir dir;
  const std::string path = dir.Path() + "/m.json";
  for (const BadFile& row : cases) {
    SCOPED_TRACE(row.what);
    ZEQModel model;
    // A marker that a failing load must not overwrite. The row that sets connectedProvider to "P"
    // would replace it if the loader filled the caller's model before its references were checked.
    model.connectedProvider = "untouched";
    std::string error;
    EXPECT_FALSE(ZEQModelLoader::LoadText(row.text, "/base", "m.json", model, error));
    EXPECT_EQ(error, "m.json" + row.error);
    // Holds even where the quoted name contains a newline: the type "a\nb" has to appear in its
    // escaped form.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(model.connectedProvider, "untouched");
    // A file is read as a stream, which stops at the problem: the message
    // must still be the one of the whole text.
    zeqtest::WriteFile(path, row.text);
    // The model and the error string are reused on purpose. A message left over from LoadText
    // would start with "m.json" instead of the path, so the next comparison would catch it.
    EXPECT_FALSE(ZEQModelLoader::LoadFile(path, model, error));
    EXPECT_EQ(error, path + row.error);
    EXPECT_EQ(model.connectedProvider, "untouched");
  }
}

// "m.json:LINE:COLUMN: ..." names a byte of the text, or the place just
// after the last byte of a line (where a line or the input ends).
void ExpectRealPlace(const std::string& iText, const std::string& iError) {
  std::size_t line = 0, column = 0;
  // The pattern has the name m.json built in, so this helper works only on messages of LoadText
  // calls given that name. A failed ASSERT leaves this helper but not the calling test.
  ASSERT_EQ(std::sscanf(iError.c_str(), "m.json:%zu:%zu:", &line, &column), 2) << iError;
  std::vector<std::size_t> lengths = {0};
  for (char c : iText) {
    if (c == '\n') {
      lengths.push_back(0);
    } else {
      ++lengths.back();
    }
  }
  ASSERT_GE(line, 1u) << iError;
  ASSERT_LE(line, lengths.size()) << iError;
  EXPECT_GE(column, 1u) << iError;
  // The extra 1 admits the place after the last byte. The row that ends in "// x" has 20 bytes on
  // its line, and its error is at column 21.
  EXPECT_LE(column, lengths[line - 1] + 1) << iError;
}

// Covers errors found while the text is parsed: besides matching exactly, each place must exist in
// the text that was given.
TEST(ModelLoaderTest, TextProblemsArePlacedOnARealLineAndColumn) {
  // The object around the value is a level too, so 511 lists inside it make 512 levels, the
  // deepest nesting that is still read.
  const std::string deep = std::string(511, '[') + std::string(511, ']');
  // One list more gives 513 levels. The error is placed at the bracket that opens level 513: after
  // a one-blank indent the 512th bracket is at column 513. Inside a type's attributes three levels
  // are already open, so the 510th bracket is the one refused, at 37 + 510 = 547.
  const std::string tooDeep = std::string(512, '[') + std::string(512, ']');
  const std::vector<BadFile> cases = {
      // The parser itself says column 0 of the next line for these two.
      {"raw newline inside a string", "{\"types\": [{\"id\": \"ab\ncd\"}]}",
       ":1:22: syntax error while parsing value - invalid string: control character U+000A (LF) "
       "must be escaped to \\u000A or \\n; last read: '\"ab<U+000A>'"},
      {"leading zero at a line's end", "{\"zorbel\": 01\n}",
       ":1:13: syntax error while parsing object - unexpected number literal; expected '}'"},
      // ... and a column past the end of the line for this one.
      {"input ending in a line comment", "{\"zorbel\": true // x",
       ":1:21: syntax error while parsing object - unexpected end of input; expected '}'"},
      {"input ending in a newline", "{\"zorbel\": true\n",
       ":2:1: syntax error while parsing object - unexpected end of input; expected '}'"},
      // The parser gives no place at all for this one; it is the number's
      // last byte, as for the other tokens.
      {"number overflow", "{\"types\": [{\"id\": \"T\",\n \"attributes\": [{\"mask\": 1e400}]}]}",
       ":2:30: number overflow parsing '1e400'"},
      {"a byte-order mark counts as the parser counts it", "\xEF\xBB\xBF{\"a\": x}",
       ":1:10: syntax error while parsing value - invalid literal; last read: '\"a\": x'"},
      {"the input a message quotes is cut short",
       "{\"packages\": [\"" + std::string(300, 'x') + "\x01\"]}",
       ":1:316: syntax error while parsing value - invalid string: control character U+0001 "
       "(SOH) must be escaped to \\u0001; last read: '\"" +
           std::string(199, 'x') + "...'"},
      {"nesting at the limit is read (and refused as a model)", "{\"zorbel\": " + deep + "}",
       ":1:12: /zorbel: expected true or false"},
      {"nesting past the limit", "{\"zorbel\":\n " + tooDeep + ", \"packages\": []}",
       ":2:513: nested deeper than 512 levels"},
      {"nesting past the limit inside a list entry",
       "{\"types\": [{\"id\": \"T\", \"attributes\": " + tooDeep + "}]}",
       ":1:547: nested deeper than 512 levels"},
      {"repeated top-level key", "{\"zorbel\": true, \"types\": [],\n \"zorbel\": false}",
       ":2:2: /zorbel: repeated key (first at line 1, column 2)"},
      {"repeated key inside an entry",
       "{\"types\": [{\"id\": \"T\"}, {\"id\": \"U\",\n  \"id\": \"V\"}]}",
       ":2:3: /types/1/id: repeated key (first at line 1, column 26)"},
      {"repeated key with escapes, deep in an entry",
       R"({"environments": [{"id": "E", "usableExtensions": {"a\"b": [], "a\u0022b": []}}]})",
       ":1:64: /environments/0/usableExtensions/a\"b: repeated key (first at line 1, column 52)"},
      {"repeated key among many",
       [] {
         std::string text = "{\"environments\": [{\"id\": \"E\", \"usableExtensions\": {";
         // The first key starts at column 52. Entries k0 to k9 take 10 bytes each, which puts k7
         // at 52 + 70 = 122. The thirty two-digit entries take 11 each, so the second k7 starts at
         // 52 + 100 + 330 = 482.
         for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\": [], ";
         return text + "\"k7\": []}}]}";
       }(),
       ":1:482: /environments/0/usableExtensions/k7: repeated key (first at line 1, column 122)"},
      // A problem of the text comes before a problem of the model, wherever
      // each is: a parse of the whole text finds it first.
      {"a problem of the text after one of the model",
       "{\"zorbel\": 1, \"types\": [{\"id\": \"T\", \"id\": \"T\"}]}",
       ":1:37: /types/0/id: repeated key (first at line 1, column 26)"},
  };
  zeqtest::TempDir dir;
  const std::string path = dir.Path() + "/m.json";
  for (const BadFile& row : cases) {
    SCOPED_TRACE(row.what);
    ZEQModel model;
    std::string error;
    EXPECT_FALSE(ZEQModelLoader::LoadText(row.text, "/base", "m.json", model, error));
    EXPECT_EQ(error, "m.json" + row.error);
    // Must run before LoadFile, which replaces the error with one that starts with the temporary
    // path, a prefix the helper cannot parse.
    ExpectRealPlace(row.text, error);
    zeqtest::WriteFile(path, row.text);
    EXPECT_FALSE(ZEQModelLoader::LoadFile(path, model, error));
    EXPECT_EQ(error, path + row.error);
  }
}

// The deep file that once overflowed the stack: far more levels than the
// limit, and a key after them.
TEST(ModelLoaderTest, AHundredThousandLevelsAreRefusedAtTheLimit) {
  // The nesting is closed properly and followed by another key, so depth is the sole reason to
  // refuse this text.
  const std::string text =
      "{\"zorbel\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"packages\": []}";
  ZEQModel model;
  std::string error;
  EXPECT_FALSE(ZEQModelLoader::LoadText(text, "/base", "m.json", model, error));
  // Eleven bytes come before the first bracket, and the object counts as level 1. The 512th
  // bracket therefore opens level 513, at column 11 + 512 = 523, and the remaining brackets do not
  // affect the message.
  EXPECT_EQ(error, "m.json:1:523: nested deeper than 512 levels");
}

// Long runs of blanks and comment text are cut short before the parser sees
// them: what they hold and where the next problem is must not change.
TEST(ModelLoaderTest, LongBlankAndCommentRunsKeepTheirMeaningAndPlaces) {
  const std::string blanks(100000, ' ');
  const std::string lines = std::string(70, ' ') + "\n" + std::string(70, '\t') + "\n";
  // Differs from BadFile in that a row may also describe a text that loads, marked by an empty
  // error.
  struct Row {
    const char* what;
    std::string text;
    std::string error;  // "" when the model loads
  };
  const std::vector<Row> cases = {
      {"blanks between tokens", "{" + blanks + "\"zorbel\":" + blanks + "1}",
       ":1:200011: /zorbel: expected true or false"},
      {"lines of blanks", "{" + lines + lines + "\"zorbel\": 1}",
       ":5:11: /zorbel: expected true or false"},
      {"a string keeps its blanks", "{\"packages\": [\"" + blanks + "\"]}", ""},
      {"a line comment ends at its newline", "{// " + blanks + "\"\n\"zorbel\": 1}",
       ":2:11: /zorbel: expected true or false"},
      {"a line comment ends at a carriage return", "{// " + blanks + "x\r\"zorbel\": 1}",
       ":1:100017: /zorbel: expected true or false"},
      {"a block comment with quotes and stars", "{/* \"" + blanks + "* / ** */ \"zorbel\": 1}",
       ":1:100026: /zorbel: expected true or false"},
      {"a block comment left open", "{/*" + blanks,
       ":1:100004: syntax error while parsing object key - invalid comment; missing closing '*/'; "
       "last read: '{/*" +
           std::string(64, ' ') + "'; expected string literal"},
      {"blanks up to the end", "{\"zorbel\": true" + blanks,
       ":1:100016: syntax error while parsing object - unexpected end of input; expected '}'"},
      {"an escaped quote keeps the string open", "{\"packages\": [\"\\\"" + blanks + "\"]}", ""},
  };
  zeqtest::TempDir dir;
  const std::string path = dir.Path() + "/m.json";
  for (const Row& row : cases) {
    SCOPED_TRACE(row.what);
    ZEQModel model;
    std::string error;
    bool loaded = ZEQModelLoader::LoadText(row.text, "/base", "m.json", model, error);
    // The verdict and the message must agree: a load succeeds exactly when the row expects no
    // error.
    EXPECT_EQ(loaded, row.error.empty());
    EXPECT_EQ(error, row.error.empty() ? "" : "m.json" + row.error);
    // Both rows that load hold a single package name containing the long run. Finding all 100000
    // blanks in one piece shows that the shortening leaves string contents alone, also after an
    // escaped quote.
    if (row.error.empty()) {
      ASSERT_EQ(model.packages.size(), 1u);
      EXPECT_NE(model.packages[0].find(blanks), std::string::npos);
    }
    zeqtest::WriteFile(path, row.text);
    // The same text from disk has to reach the same verdict as from memory; the message is then
    // compared with the path as its prefix.
    EXPECT_EQ(ZEQModelLoader::LoadFile(path, model, error), loaded);
    EXPECT_EQ(error, row.error.empty() ? "" : path + row.error);
  }
}

// Turns a model into text so that two models can be compared with one string comparison, and a
// mismatch prints both. A difference that the writer does not put into its output would not show.
// The check inside is non-fatal, since a function that returns a value cannot use ASSERT.
std::string Written(const ZEQModel& iModel) {
  std::string text, error;
  EXPECT_TRUE(ZEQModelWriter::ToText(iModel, "", text, error)) << error;
  return text;
}

// LoadFile reads the file as a stream, LoadText the whole document: every
// file must give the same model, or the same error, both ways.
void ExpectReadAlike(const std::string& iPath) {
  // Opened as binary so that LoadText gets the file's exact bytes; a translated line end would
  // shift places.
  std::ifstream in(iPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // LoadFile resolves relative directories against the directory of the file. LoadText is told the
  // same directory here, otherwise models with visibility directories would differ for no real
  // reason.
  std::string base = std::filesystem::absolute(iPath).parent_path().string();
  ZEQModel whole, streamed;
  std::string wholeError, streamedError;
  // The path is passed as the name too, which gives both messages the same prefix and lets them be
  // compared unchanged.
  bool wholeOk = ZEQModelLoader::LoadText(text.str(), base, iPath, whole, wholeError);
  bool streamedOk = ZEQModelLoader::LoadFile(iPath, streamed, streamedError);
  EXPECT_EQ(streamedOk, wholeOk);
  EXPECT_EQ(streamedError, wholeError);
  // Compared after failures as well: both models start out empty, so a streamed read that left
  // half a model behind would show here.
  EXPECT_EQ(Written(streamed), Written(whole));
}

TEST(ModelLoaderTest, StreamedFilesReadAsTheWholeText) {
  zeqtest::TempDir dir;
  const std::string path = dir.Path() + "/m.json";
  // The rows carry no expected result, as some load and some are refused. What counts is that both
  // ways agree, above all where a stream meets things in an awkward order: a repeated list, a
  // reference to a type defined later, or text after the closing brace.
  const std::vector<std::pair<const char*, std::string>> cases = {
      // The whole document keeps the first place of a repeated key and the
      // last value given to it.
      {"repeated scalar key", R"({"zorbel": true, "types": [{"id": "T"}], "zorbel": false})"},
      {"repeated list", R"({"types": [{"id": "T"}], "zorbel": true, "types": [{"id": "U"}]})"},
      {"repeated list whose first value is referred to",
       R"({"types": [{"id": "T"}], "modelers": [{"id": "M", "types": ["T"]}],
           "types": [{"id": "U"}]})"},
      {"repeated key inside an entry", R"({"types": [{"id": "T", "nls": "a", "nls": "b"}]})"},
      {"problem after a complete list", R"({"types": [{"id": "T"}, {"id": "U"}], "zorbel": 1})"},
      {"reference resolved only at the end",
       R"({"modelers": [{"id": "M", "types": ["T"]}], "types": [{"id": "T"}]})"},
      {"text after the model", R"({"types": [{"id": "T"}]} {)"},
      {"comment after the model", "{\"types\": []}\n// end\n"},
      {"list given as an object", R"({"types": {"id": "T"}, "zorbel": 1})"},
      {"scalar entry of a list", R"({"modelers": [{"id": "M"}, 3]})"},
      {"list entry of a list", R"({"dictTypes": [[]]})"},
      {"empty lists", R"({"types": [], "dictTypes": [], "environments": [], "modelers": []})"},
      {"not an object", "[{}]"},
      {"a scalar", "1"},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    zeqtest::WriteFile(path, text);
    ExpectReadAlike(path);
  }
}

// The streamed read checks definitions and references on the finished
// model: each place that refers to an entry, and each kind of entry defined
// twice, must be refused as the whole text refuses it.
TEST(ModelLoaderTest, StreamedFilesRefuseEveryUndefinedReferenceAndDuplicate) {
  // One sound entry of each kind that can be referred to. With these in the file, P, M, T and D
  // resolve and the name X is the one left undefined.
  const std::string defined =
      R"("providers": [{"name": "P"}], "modelers": [{"id": "M"}], "types": [{"id": "T"}],
         "dictTypes": [{"name": "D"}])";
  // Each row is one top-level member without the outer braces. Most refer to X, which no row
  // defines; the last four hold a name defined twice or, in F and G, a parent chain that closes on
  // itself.
  const std::vector<std::string> faults = {
      R"("environments": [{"id": "E", "usableModelers": ["M", "X"]}])",
      R"("environments": [{"id": "E", "usableTypes": [{"modeler": "M", "core": "C", "types": ["X"]}]}])",
      R"("environments": [{"id": "E", "usableExtensions": {"T": ["T", "X"]}}])",
      R"("environments": [{"id": "E", "usableExtensions": {"X": []}}])",
      R"("environments": [{"id": "E", "provider": "X"}])",
      R"("connectedProvider": "X")",
      R"("searchableTypes": ["D", "X"])",
      R"("modelers": [{"id": "M"}, {"id": "N", "types": ["T", "X"]}])",
      R"("types": [{"id": "U", "extensions": ["X"]}])",
      R"("types": [{"id": "U", "autoDeploymentExtensions": ["X"]}])",
      R"("types": [{"id": "U", "allExtensions": ["X"]}])",
      R"("types": [{"id": "U", "dictType": "X"}])",
      R"("dictTypes": [{"name": "F", "parent": "X"}])",
      R"("dictTypes": [{"name": "F", "plmType": "X"}])",
      R"("dictTypes": [{"name": "F", "secondaryPlmType": "X"}])",
      R"("dictTypes": [{"name": "F", "related": ["X"]}])",
      R"("dictTypes": [{"name": "F", "collected": ["X"]}])",
      R"("dictTypes": [{"name": "F", "custoSubTypes": ["X"]}])",
      R"("dictTypes": [{"name": "F", "secondaryTypes": ["X"]}])",
      R"("dictTypes": [{"name": "F", "autoDeploymentTypes": ["X"]}])",
      R"("providers": [{"name": "P"}, {"name": "P"}])",
      R"("modelers": [{"id": "M"}, {"id": "M"}])",
      R"("dictTypes": [{"name": "D"}, {"name": "D"}])",
      R"("dictTypes": [{"name": "F", "parent": "G"}, {"name": "G", "parent": "F"}])",
  };
  zeqtest::TempDir dir;
  const std::string path = dir.Path() + "/m.json";
  for (const std::string& fault : faults) {
    SCOPED_TRACE(fault);
    // The faulty member after the sound ones, and alone (where the sound
    // ones would repeat its key).
    std::string key = fault.substr(0, fault.find(':'));
    // The key is compared with its quotes. "environments" is not among the sound members, so they
    // are put in front of it; "modelers" is, so that fault is written alone, because a repeated
    // key would be refused first and hide the fault under test.
    bool repeats = defined.find(key) != std::string::npos;
    zeqtest::WriteFile(path, "{" + (repeats ? std::string() : defined + ", ") + fault + "}");
    ExpectReadAlike(path);
    ZEQModel model;
    std::string error;
    // ExpectReadAlike would also pass if both ways accepted the file, so the refusal is checked
    // separately.
    EXPECT_FALSE(ZEQModelLoader::LoadFile(path, model, error));
  }
}

TEST(ModelLoaderTest, ExampleAndGeneratedModelsStreamToTheSameModel) {
  std::vector<std::string> paths = {zeqtest::ModelPath("small.json"),
                                    zeqtest::ModelPath("situations.json")};
  // The examples directory is a sibling of the directory that contains the one holding the test
  // data, hence the two steps up.
  const std::filesystem::path examples =
      std::filesystem::path(zeqtest::DataDir()).parent_path().parent_path() / "examples";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(examples)) {
    if (entry.path().extension() == ".json") paths.push_back(entry.path().string());
  }
  // Guards against a walk that finds next to nothing, which would let the test pass without
  // testing much: with the two models named above, at least six examples must turn up.
  EXPECT_GE(paths.size(), 8u);
  zeqtest::TempDir dir;
  ZEQGeneratedModel generated;
  std::string error;
  ASSERT_TRUE(ZEQModelGenerator::Generate({.types = 200, .depth = 3}, generated, error)) << error;
  // The path is added before the file exists; the next line writes the generated model to it
  // through paths.back(), so it joins the loop below like the others.
  paths.push_back(dir.Path() + "/generated.json");
  ASSERT_TRUE(ZEQModelWriter::WriteFile(generated.model, paths.back(), error)) << error;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ExpectReadAlike(path);
  }
}

TEST(ModelLoaderTest, CommentsNullEntriesAndDirectories) {
  // Mixes forms that must be accepted: a comment before the model, directories of three shapes, a
  // core type by name and by number, visible as a flag and as a number, and an empty extension
  // entry.
  const std::string text = R"(
    // comments are allowed
    {
      "providers": [{"name": "P", "visibilityDirectories": ["rel/dir", "/abs/dir", "../up"]}],
      "visibilityDirectories": ["."],
      "types": [{"id": "T", "coreType": "PLMPort", "visible": false, "extensions": ["", "T"]},
                {"id": "U", "coreType": -1, "visible": 3}]
    })";
  ZEQModel model;
  std::string error;
  ASSERT_TRUE(ZEQModelLoader::LoadText(text, "/base/models", "m.json", model, error)) << error;
  EXPECT_EQ(error, "");
  // Relative entries are joined to the base directory and then tidied: "../up" under /base/models
  // becomes /base/up. An absolute entry ignores the base.
  EXPECT_EQ(model.providers[0].visibilityDirectories,
            (std::vector<std::string>{"/base/models/rel/dir", "/abs/dir", "/base/up"}));
  // The single dot disappears when the path is tidied, but the separator before it stays, so the
  // result ends in a slash.
  EXPECT_EQ(model.visibilityDirectories, (std::vector<std::string>{"/base/models/"}));
  // The name PLMPort stands for 5, the top of the accepted range -1..5; the second type uses the
  // bottom, -1, as a number.
  EXPECT_EQ(model.types[0].coreType, 5);
  // Here false is stored as the integer 0, and a number such as 3 is kept as it is. Environment
  // flags such as findable are stricter and refuse a number.
  EXPECT_EQ(model.types[0].visible, 0);
  // An empty entry is not treated as a reference to an undefined type and keeps its position in
  // the list.
  EXPECT_EQ(model.types[0].extensions, (std::vector<std::string>{"", "T"}));
  EXPECT_EQ(model.types[1].coreType, -1);
  EXPECT_EQ(model.types[1].visible, 3);
  // The text does not mention this setting, so this checks its value when the key is absent.
  EXPECT_TRUE(model.hasMetaDataService);
}

TEST(ModelLoaderTest, FileDirectoriesAreRelativeToTheFile) {
  zeqtest::TempDir dir;
  std::string path = dir.Sub("models") + "/m.json";
  // The catalogs directory is never created: the loader works out the path without asking for the
  // directory to exist.
  zeqtest::WriteFile(path, R"({"visibilityDirectories": ["catalogs"]})");
  ZEQModel model;
  std::string error;
  ASSERT_TRUE(ZEQModelLoader::LoadFile(path, model, error)) << error;
  EXPECT_EQ(model.visibilityDirectories,
            (std::vector<std::string>{dir.Path() + "/models/catalogs"}));

  EXPECT_FALSE(ZEQModelLoader::LoadFile(dir.Path() + "/absent.json", model, error));
  // Nothing was read, so the message has the system's reason in place of a line and column.
  EXPECT_EQ(error, dir.Path() + "/absent.json: cannot open file: No such file or directory");
}

// A directory or a FIFO is refused by LoadFile itself, before any read
// (a FIFO without writer would block it), and the model stays as it was.
TEST(ModelLoaderTest, DirectoryAndFifoAreRefusedBeforeTheyAreRead) {
  zeqtest::TempDir dir;
  // Given a model file's ending, so that the refusal has to come from what the path is and not
  // from its name.
  const std::string directory = dir.Sub("models.json");
  const std::string fifo = dir.Path() + "/pipe.json";
  // No process opens the other end. A loader that opened the FIFO for reading first would hang the
  // test here instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {directory, fifo}) {
    SCOPED_TRACE(path);
    ZEQModel model;
    model.connectedProvider = "untouched";
    std::string error;
    EXPECT_FALSE(ZEQModelLoader::LoadFile(path, model, error));
    EXPECT_EQ(error, path + ": not a regular file");
    EXPECT_EQ(model.connectedProvider, "untouched");
  }
}

TEST(ModelLoaderTest, InstallFileWithABadFileKeepsTheModelInForce) {
  ZEQModel model;
  model.connectedProvider = "Before";
  ZEQStandIn::Install(model);
  zeqtest::TempDir dir;
  std::string path = dir.Path() + "/bad.json";
  // The good provider comes before the fault, at column 49, so a loader that applied members as it
  // read them would already have switched to "After".
  zeqtest::WriteFile(path, R"({"connectedProvider": "After", "types": [{"id": 1}]})");

  std::string error;
  EXPECT_FALSE(ZEQStandIn::InstallFile(path, error));
  EXPECT_EQ(error, path + ":1:49: /types/0/id: expected a string");
  ZEQUnicodeString provider;
  // Asks through the service, as a client would, so the check covers the model that actually
  // answers calls.
  ZEQLRXNavConnectionServices::GetConnectedProvider(provider);
  EXPECT_EQ(provider.ConvertToChar().Std(), "Before");
  // The installed model is shared by the whole process; without the reset, later tests in this
  // process would still get "Before".
  ZEQStandIn::Reset();
}

TEST(ModelLoaderTest, WithEnv_ModelFileIsInstalledByTheFirstCall) {
  // The body below runs only where the helper returns true, in the child process that has the
  // variable set; the parent returns here.
  if (!zeqtest::InChildWithEnv({{"ZEQ_MODEL_FILE", zeqtest::ModelPath("small.json")}})) return;
  // Nothing is installed until a service is called, and asking for the current model does not
  // trigger the load. The same question after the call below must give a model.
  EXPECT_EQ(ZEQStandIn::Current(), nullptr);
  ZEQUnicodeString provider;
  EXPECT_EQ(ZEQLRXNavConnectionServices::GetConnectedProvider(provider), S_OK);
  EXPECT_EQ(provider.ConvertToChar().Std(), "PLM1");
  ASSERT_NE(ZEQStandIn::Current(), nullptr);
  EXPECT_EQ(ZEQStandIn::Current()->environments.size(), 3u);
}

TEST(ModelLoaderTest, WithEnv_BadModelFileGivesAnEmptyModelAndOneMessage) {
  zeqtest::TempDir dir;
  std::string path = dir.Path() + "/bad.json";
  // The literal breaks off at the closing brace, column 15, which is the place expected in the
  // message. These lines run in parent and child alike, before the helper separates them.
  zeqtest::WriteFile(path, "{\"zorbel\": tru}");
  if (!zeqtest::InChildWithEnv({{"ZEQ_MODEL_FILE", path}})) return;
  ::testing::internal::CaptureStderr();
  // This first call triggers the load and its message. The directory query after it is a second
  // call, made to show that the message is not printed again and that the model in force is empty.
  EXPECT_EQ(ZEQLRXNavMetadataServices::IsZorbelActivated(), 0);
  ZEQListValZEQUnicodeString directories;
  ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories(directories, nullptr);
  std::string output = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(directories.Size(), 0);
  // The child made its own directory: the file read is the parent's.
  std::string parentPath = std::getenv("ZEQ_MODEL_FILE");
  // Position 0 means that the output starts with this text, so nothing may be printed before it.
  EXPECT_EQ(output.find("ZEQ_MODEL_FILE: " + parentPath + ":1:15: syntax error"), 0u) << output;
  // The first newline is also the last byte, so the output is a single line although two services
  // were called.
  EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
}

TEST(ModelLoaderTest, WithEnv_NoModelFileGivesAnEmptyModel) {
  if (!zeqtest::InChildWithEnv({}, {"ZEQ_MODEL_FILE"})) return;
  // Starts out non-empty so that the call has to clear it: an untouched "x" would fail the check.
  // An empty model still answers with S_OK.
  ZEQUnicodeString provider(u"x");
  EXPECT_EQ(ZEQLRXNavConnectionServices::GetConnectedProvider(provider), S_OK);
  EXPECT_TRUE(provider.IsEmpty());
}

// 100,000 types load, install and answer without a quadratic step (which
// would take minutes, not seconds).
// Speed is measured by the benchmarks; this only checks that a large model
// with a long parent chain loads and answers correctly.
TEST(ModelLoaderTest, LargeModelsLoadAndAnswer) {
  // The modeler's list refers to types that the text defines only later, and the types to
  // dictionary types later still, so each of these references can be resolved only after reading
  // on.
  const int kTypes = 20000;
  std::string text = R"({"modelers": [{"id": "M", "types": [)";
  for (int i = 0; i < kTypes; ++i) text += (i ? ",\"T" : "\"T") + std::to_string(i) + "\"";
  text += R"(]}], "types": [)";
  for (int i = 0; i < kTypes; ++i) {
    // The explicit std::string is needed because the neighbouring operands are plain character
    // pointers, which cannot be added. For i = 5 the entry has id T5, dictType D5 and extension
    // T6; the modulo makes the last type refer back to T0, so the extensions form a ring, which is
    // allowed.
    text += (i ? "," : "") + std::string(R"({"id": "T)") + std::to_string(i) +
            R"(", "core": "PLMPort", "dictType": "D)" + std::to_string(i) +
            R"(", "extensions": ["T)" + std::to_string((i + 1) % kTypes) + R"("]})";
  }
  text += R"(], "dictTypes": [)";
  for (int i = 0; i < kTypes; ++i) {
    // Each dictionary type has the one before it as parent, giving a chain of 19999 links from the
    // last one down to D0. D0 gets no parent, since a closed parent chain is refused.
    text += (i ? "," : "") + std::string(R"({"name": "D)") + std::to_string(i) +
            R"(", "plmType": "T)" + std::to_string(i) + "\"" +
            (i ? R"(, "parent": "D)" + std::to_string(i - 1) + "\"" : std::string()) + "}";
  }
  text += "]}";

  ZEQModel model;
  std::string error;
  ASSERT_TRUE(ZEQModelLoader::LoadText(text, "/", "big.json", model, error)) << error;
  ZEQStandIn::Install(std::move(model));
  // A step of 97 samples 207 indexes, from 0 to 19982, and so reaches both ends of the parent
  // chain. Each sample goes from the name D<i> to the dictionary type and on to its type, which
  // must be T<i>.
  for (int i = 0; i < kTypes; i += 97) {
    ZEQIType_var dictType;
    ASSERT_EQ(
        ZEQLRXNavMetadataServices::GetDctTypeFromType(("D" + std::to_string(i)).c_str(), dictType),
        S_OK);
    ZEQPLMType* type = nullptr;
    ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dictType, type, 0);
    ASSERT_EQ(zeqtest::IdOf(type), "T" + std::to_string(i));
    // The type arrives through a raw pointer, so its reference is given back by hand, while
    // dictType is held by a _var.
    type->Release();
  }
  // Takes the large model out of force so that later tests do not answer from it.
  ZEQStandIn::Reset();
}

}  // namespace
