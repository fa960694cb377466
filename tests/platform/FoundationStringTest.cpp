// 8-bit and 16-bit strings: conversions, searches and number formatting.
#include <gtest/gtest.h>

#include <string>

#include "ZEQString.h"
#include "ZEQUnicodeString.h"

namespace {

// Each row goes through every conversion route in both directions, and the routes must agree. The
// rows cover sequences of two, three and four bytes, a mix with ASCII, and empty text.
TEST(FoundationString, NonAsciiTextSurvivesBothWays) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"\xC3\xA9", u"\u00E9"},              // é
      {"\xE2\x82\xAC", u"\u20AC"},          // €
      {"\xF0\x9D\x84\x9E", u"\U0001D11E"},  // 𝄞, a surrogate pair
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9Ez", u"a\u00E9\u20AC\U0001D11Ez"},
      {"", u""},
  };
  for (const Case& c : cases) {
    ZEQUnicodeString unicode(ZEQString(c.utf8));
    EXPECT_EQ(unicode.Std(), c.utf16) << c.utf8;
    EXPECT_EQ(ZEQString(c.utf8).ToUnicode(), unicode) << c.utf8;
    EXPECT_EQ(ZEQUnicodeString().BuildFromChar(c.utf8), unicode) << c.utf8;
    EXPECT_EQ(ZEQUnicodeString(c.utf16).ConvertToChar().Std(), c.utf8) << c.utf8;
    // The old content must be replaced, not appended to; the empty row shows that it is cleared as
    // well.
    ZEQString out("stale");
    ZEQUnicodeString(c.utf16).ConvertToChar(out);
    EXPECT_EQ(out.Std(), c.utf8) << c.utf8;
  }
  // Lengths count storage units, not characters: this one character is 2 units in UTF-16 and 4
  // bytes in UTF-8.
  EXPECT_EQ(ZEQUnicodeString(u"\U0001D11E").GetLengthInChar(), 2);
  EXPECT_EQ(ZEQString("\xF0\x9D\x84\x9E").GetLengthInChar(), 4);
}

TEST(FoundationString, IllFormedTextBecomesReplacementCharacters) {
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string expected;
  };
  // A sequence cut short gives one U+FFFD for all its bytes so far, as with E2 82. Bytes that can
  // never begin or continue a valid sequence give one each, so C0 AF gives two and ED A0 80 three.
  // The literals are split before b and A because those are hex digits and would otherwise join
  // the escape.
  const Case cases[] = {
      {"stray continuation",
       "a\x80"
       "b",
       u"a\uFFFDb"},
      {"invalid lead", "\xFF", u"\uFFFD"},
      {"truncated at the end", "x\xE2\x82", u"x\uFFFD"},
      {"truncated before ASCII",
       "\xE2\x82"
       "A",
       u"\uFFFDA"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZEQUnicodeString(ZEQString(c.utf8)).Std(), c.expected) << c.what;
  }
  // A surrogate without its partner is not valid UTF-16 either.
  EXPECT_EQ(ZEQUnicodeString(std::u16string(1, char16_t(0xD834))).ConvertToChar().Std(),
            "\xEF\xBF\xBD");
  // A low half that comes first is replaced alone, and the a after it has to survive.
  EXPECT_EQ(ZEQUnicodeString(std::u16string{char16_t(0xDD1E), u'a'}).ConvertToChar().Std(),
            "\xEF\xBF\xBD"
            "a");
}

TEST(FoundationString, CharacterViews) {
  ZEQString empty;
  // The two views differ for empty text: CastToCharPtr gives null, ConvertToChar a valid empty
  // string. Swapping one for the other changes what a caller must check.
  EXPECT_EQ(empty.CastToCharPtr(), nullptr);
  EXPECT_STREQ(empty.ConvertToChar(), "");
  EXPECT_STREQ(static_cast<const char*>(empty), "");
  EXPECT_EQ(ZEQString(static_cast<const char*>(nullptr)), "");

  ZEQString text("abc");
  EXPECT_STREQ(text.CastToCharPtr(), "abc");
  EXPECT_STREQ(text.ConvertToChar(), "abc");

  EXPECT_EQ(ZEQString("abc\0def", 7), "abc");  // a given length stops at a NUL
  EXPECT_EQ(ZEQString("abcdef", 2), "ab");
  // A negative length means the text up to its end.
  EXPECT_EQ(ZEQString("abcdef", -1), "abcdef");

  EXPECT_EQ(ZEQUnicodeString().CastToCharPtr(), nullptr);
  EXPECT_EQ(ZEQUnicodeString(static_cast<const char16_t*>(nullptr)).GetLengthInChar(), 0);

  ZEQString joined = ZEQString("ab") + "cd" + ZEQString("ef");
  joined.Append("g");
  // Appending null changes nothing, just as building from null gives empty text.
  joined += static_cast<const char*>(nullptr);
  EXPECT_EQ(joined, "abcdefg");
  EXPECT_EQ(ZEQUnicodeString(u"é") + ZEQUnicodeString(u"€"), ZEQUnicodeString(u"é€"));
}

TEST(FoundationString, FindPosition) {
  struct Case {
    const char* text;
    const char* wanted;
    int start;
    int expected;
  };
  // "bc" stands at 1 and 4, so a search from 1 includes its start and one from 2 finds 4. A start
  // at the length (6), past it (7) or below 0 finds nothing, and neither does empty wanted text.
  const Case cases[] = {
      {"abcabc", "bc", 0, 1},   {"abcabc", "bc", 1, 1},  {"abcabc", "bc", 2, 4},
      {"abcabc", "bc", 5, -1},  {"abcabc", "bc", 6, -1}, {"abcabc", "bc", 7, -1},
      {"abcabc", "bc", -1, -1}, {"abcabc", "x", 0, -1},  {"abcabc", "", 0, -1},
      {"", "a", 0, -1},         {"abc", "abcd", 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZEQString(c.text).FindPosition(c.wanted, c.start), c.expected)
        << c.text << " / " << c.wanted << " from " << c.start;
    // The same positions hold for the 16-bit class because these texts are ASCII, one unit for
    // each character.
    EXPECT_EQ(ZEQString(c.text).ToUnicode().FindPosition(ZEQString(c.wanted).ToUnicode(), c.start),
              c.expected)
        << "unicode " << c.text << " / " << c.wanted << " from " << c.start;
  }
}

TEST(FoundationString, ReplaceSubStringReplacesTheFirstOccurrence) {
  struct Case {
    const char* text;
    const char* before;
    const char* after;
    int expectedResult;
    const char* expected;
  };
  // The result is the number of replacements, 1 or 0. For "aaa" the first a becomes aa, giving
  // "aaaa"; the new text is not searched again. Empty wanted text must change nothing.
  const Case cases[] = {
      {"a-b-c", "-", "_", 1, "a_b-c"}, {"abc", "x", "_", 0, "abc"}, {"abc", "", "_", 0, "abc"},
      {"aaa", "a", "aa", 1, "aaaa"},   {"abc", "abc", "", 1, ""},
  };
  for (const Case& c : cases) {
    ZEQString text(c.text);
    EXPECT_EQ(text.ReplaceSubString(c.before, c.after), c.expectedResult) << c.text;
    EXPECT_EQ(text, c.expected) << c.text;
    ZEQUnicodeString unicode = ZEQString(c.text).ToUnicode();
    EXPECT_EQ(
        unicode.ReplaceSubString(ZEQString(c.before).ToUnicode(), ZEQString(c.after).ToUnicode()),
        c.expectedResult)
        << c.text;
    EXPECT_EQ(unicode.ConvertToChar(), c.expected) << c.text;
  }

  // The normalisation loop of catalog names ends and replaces every blank.
  ZEQString name("My Type-A");
  for (const char* blank : {" ", "-"}) {
    while (name.FindPosition(blank, 0) != -1) name.ReplaceSubString(blank, "_");
  }
  EXPECT_EQ(name, "My_Type_A");
}

TEST(FoundationString, BuildFromNum) {
  struct Case {
    int number;
    const char* format;
    const char* expected;
  };
  // The width in %05d includes the sign, so -7 becomes "-0007". In "k%-4d|" the padding follows
  // the number: 12 and two spaces. A null format means plain decimal. A %s given an int would be
  // read as a pointer, and %n would write through one.
  const Case cases[] = {
      {42, "%d", "42"},
      {-7, "%05d", "-0007"},
      {255, "%x", "ff"},
      {3, "100%% %d", "100% 3"},
      {12, "k%-4d|", "k12  |"},
      {65, "%c", "A"},
      {1, nullptr, "1"},
      // Anything but one integer conversion is refused, never passed on.
      {1, "%s", ""},
      {1, "%d %d", ""},
      {1, "%n", ""},
      {1, "%ld", ""},
      {1, "%*d", ""},
      {1, "plain", ""},
      {1, "%", ""},
  };
  for (const Case& c : cases) {
    // Starting from "stale" shows that a refused format empties the text and does not leave the
    // old number in place.
    ZEQString text("stale");
    text.BuildFromNum(c.number, c.format);
    EXPECT_EQ(text, c.expected) << (c.format ? c.format : "null");
  }
  ZEQString wide;
  wide.BuildFromNum(5, "%100d");
  // A wide field must come out whole: 99 spaces and then the digit, with nothing cut off at the
  // end.
  EXPECT_EQ(wide.GetLengthInChar(), 100);
  EXPECT_EQ(wide.View().back(), '5');
}

TEST(FoundationString, Comparisons) {
  EXPECT_TRUE(ZEQString("a") == ZEQString("a"));
  EXPECT_TRUE(ZEQString("a") != ZEQString("b"));
  EXPECT_TRUE(ZEQString("a") < ZEQString("b"));
  // A null pointer compares as empty text.
  EXPECT_TRUE(ZEQString("") == static_cast<const char*>(nullptr));
  EXPECT_TRUE(ZEQUnicodeString(u"a") < ZEQUnicodeString(u"b"));
  EXPECT_TRUE(ZEQUnicodeString(u"a") != ZEQUnicodeString(u"b"));
}

// Equality of 16-bit texts: every unit counts, both of its bytes, to the
// last one.
TEST(FoundationString, UnicodeEquality) {
  struct Case {
    std::u16string a, b;
    bool equal;
  };
  // The long pairs differ in the last unit or in length alone, which a comparison that stops early
  // would miss.
  const Case cases[] = {
      {u"", u"", true},
      {u"", u"a", false},
      {u"/data/visibility/one", u"/data/visibility/one", true},
      {u"/data/visibility/one", u"/data/visibility/onf", false},
      {u"/data/visibility/one", u"/data/visibility/on", false},
      {u"xa", u"x\u0161", false},  // 0x0061 against 0x0161: the high byte only
      {u"\u00e9t\u00e9", u"\u00e9t\u00e9", true},
  };
  for (const Case& c : cases) {
    const ZEQUnicodeString a(c.a), b(c.b);
    EXPECT_EQ(a == b, c.equal) << ZEQUnicodeString(c.a).ConvertToChar();
    // Tested in both orders, because a loop bounded by the left text alone would accept a longer
    // right one.
    EXPECT_EQ(b == a, c.equal);
    EXPECT_EQ(a != b, !c.equal);
  }
}

}  // namespace
