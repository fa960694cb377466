// The 1-based lists: edges, absent values, duplicates and the lookup index.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ZEQLists.h"

namespace {

// Each literal becomes a ZEQString on its way into the list; order and duplicates are kept.
ZEQListValZEQString Strings(std::initializer_list<const char*> iValues) {
  ZEQListValZEQString list;
  for (const char* value : iValues) list.Append(value);
  return list;
}

// Copies the elements out in list order, so one comparison checks size, order and values together.
std::vector<std::string> Contents(const ZEQListValZEQString& iList) {
  std::vector<std::string> out;
  for (const ZEQString& value : iList) out.push_back(value.Std());
  return out;
}

// A list long enough for Locate from position 1 to use its index.
ZEQListValZEQString LongList(int iSize) {
  // Value "vN" starts at position N, so an expected position can be read off the name: "v5" is at
  // 5 until something moves it.
  ZEQListValZEQString list;
  for (int i = 1; i <= iSize; ++i) list.Append(ZEQString("v" + std::to_string(i)));
  return list;
}

TEST(FoundationList, IndexingAtAndBeyondTheEdges) {
  ZEQListValZEQString list = Strings({"a", "b", "c"});
  // Reads go through the const operator[] and writes through the other one, because the two treat
  // an outside position separately.
  const ZEQListValZEQString& view = list;
  EXPECT_EQ(view[1], "a");
  EXPECT_EQ(view[3], "c");
  for (int outside : {0, -1, 4, 1000}) {
    EXPECT_TRUE(view[outside].IsEmpty()) << outside;
    // For three elements, position 4 neither extends the list nor keeps what was written: the next
    // read there is empty again.
    list[outside] = "written";  // lands in the spare element
    EXPECT_TRUE(view[outside].IsEmpty()) << outside;
  }
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "c"}));

  ZEQListPtrZEQBaseUnknown pointers;
  EXPECT_EQ(pointers[1], nullptr);
  // Any non-null pointer would do here; what counts is that it cannot be read back from position 0
  // and that the size stays 0.
  pointers[0] = reinterpret_cast<ZEQBaseUnknown*>(&list);
  EXPECT_EQ(pointers.Size(), 0);
  EXPECT_EQ(pointers[0], nullptr);
}

TEST(FoundationList, InsertAndRemoveAtEveryEdge) {
  struct Case {
    const char* what;
    int position;
    int expectedResult;
    std::vector<std::string> expected;
  };
  // A list of n elements accepts positions 1 to n + 1. With two elements, 3 appends, while 0 and 4
  // return 0 and change nothing.
  const Case inserts[] = {
      {"first", 1, 1, {"x", "a", "b"}},
      {"after last", 3, 1, {"a", "b", "x"}},
      {"zero", 0, 0, {"a", "b"}},
      {"two past the end", 4, 0, {"a", "b"}},
  };
  for (const Case& c : inserts) {
    ZEQListValZEQString list = Strings({"a", "b"});
    EXPECT_EQ(list.InsertAt(c.position, "x"), c.expectedResult) << c.what;
    EXPECT_EQ(Contents(list), c.expected) << c.what;
  }
  // Removal accepts only existing positions, 1 to n, so with three elements 4 is already refused.
  const Case removals[] = {
      {"first", 1, 1, {"b", "c"}},
      {"last", 3, 1, {"a", "b"}},
      {"zero", 0, 0, {"a", "b", "c"}},
      {"past the end", 4, 0, {"a", "b", "c"}},
  };
  for (const Case& c : removals) {
    ZEQListValZEQString list = Strings({"a", "b", "c"});
    EXPECT_EQ(list.RemovePosition(c.position), c.expectedResult) << c.what;
    EXPECT_EQ(Contents(list), c.expected) << c.what;
  }

  ZEQListValZEQString empty;
  // With no elements, n + 1 is 1, so this is the one position that can be inserted at.
  EXPECT_EQ(empty.InsertAt(1, "only"), 1);
  EXPECT_EQ(Contents(empty), (std::vector<std::string>{"only"}));
}

TEST(FoundationList, LocateAndRemoveValue) {
  ZEQListValZEQString list = Strings({"a", "b", "a", "c"});
  EXPECT_EQ(list.Locate("a"), 1);
  EXPECT_EQ(list.Locate("a", 2), 3);
  // The start position is included in the search. From 4 only "c" is left to look at, so the "a"
  // at 3 is not found.
  EXPECT_EQ(list.Locate("a", 4), 0);
  EXPECT_EQ(list.Locate("c", 99), 0);
  // A start below 1 searches from the beginning, whereas a start past the end, as above, finds
  // nothing.
  EXPECT_EQ(list.Locate("c", -3), 4);
  EXPECT_EQ(list.Locate("z"), 0);

  // The result is the position the value had, not a number of removals, and 0 when it is absent;
  // the indexed test below gets 20 for "v20".
  EXPECT_EQ(list.RemoveValue("z"), 0);
  EXPECT_EQ(list.RemoveValue("a"), 1);  // the first occurrence only
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"b", "a", "c"}));

  ZEQRawCollint ints;
  ints.Append(7);
  ints.Append(9);
  EXPECT_EQ(ints.Locate(9), 2);
  EXPECT_EQ(ints.Locate(8), 0);
  ZEQRawCollint other(ints);
  EXPECT_FALSE(ints != other);
  // The copy has its own elements: changing 9 to 10 here leaves ints as it was, so the two now
  // differ.
  other[2] = 10;
  EXPECT_TRUE(ints != other);

  int a = 0, b = 0;
  ZEQRawCollPV pointers;
  pointers.Append(&a);
  pointers.Append(&b);
  // Pointers are compared by address. Both integers hold 0, yet &b is found at 2 and not at 1.
  EXPECT_EQ(pointers.Locate(&b), 2);
  EXPECT_EQ(pointers.Locate(nullptr), 0);
}

TEST(FoundationList, SwapDuplicatesAndIntersection) {
  ZEQListValZEQString list = Strings({"a", "b", "c"});
  list.Swap(1, 3);
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"c", "b", "a"}));
  // One position outside the list is enough to make Swap do nothing, even when the other one is
  // valid.
  list.Swap(0, 2);
  list.Swap(2, 4);
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"c", "b", "a"}));

  ZEQListValZEQString duplicates = Strings({"b", "a", "b", "c", "a", "b"});
  // The first occurrence of each value stays where it is relative to the others, so the result is
  // b, a, c and not sorted.
  duplicates.RemoveDuplicates();
  EXPECT_EQ(Contents(duplicates), (std::vector<std::string>{"b", "a", "c"}));

  ZEQListValZEQString first = Strings({"d", "b", "a", "b", "c"});
  ZEQListValZEQString second = Strings({"a", "b", "x", "d"});
  ZEQListValZEQString common = Strings({"stale"});
  // The result follows the order of the first list, holds each common value once and replaces what
  // was there. Here "c" is missing from second, the later "b" is a repeat, and "stale" disappears.
  ZEQListValZEQString::Intersection(first, second, common);
  EXPECT_EQ(Contents(common), (std::vector<std::string>{"d", "b", "a"}));

  // The result may be one of the inputs.
  ZEQListValZEQString::Intersection(first, second, first);
  EXPECT_EQ(Contents(first), (std::vector<std::string>{"d", "b", "a"}));
}

TEST(FoundationList, CopyCompareAndSelfAppend) {
  ZEQListValZEQString list = Strings({"a", "b"});
  ZEQListValZEQString copy(list);
  EXPECT_TRUE(copy == list);
  copy.Append("c");
  EXPECT_FALSE(copy == list);

  // Only the two elements present at the start may be copied; a loop bounded by the growing size
  // would never end.
  list.Append(list);
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "a", "b"}));

  ZEQListValZEQUnicodeString unicode;
  unicode.Append(ZEQUnicodeString(u"é"));
  EXPECT_EQ(unicode.Locate(ZEQUnicodeString(u"é")), 1);
}

// Above 16 elements Locate from position 1 answers from an index; every kind
// of change must leave it answering as a plain scan would.
TEST(FoundationList, IndexedLocateStaysRightAfterChanges) {
  ZEQListValZEQString list = LongList(20);
  list[18] = "v5";  // a second "v5"
  // With 20 elements this lookup uses the index, so the changes below meet one that already
  // exists. "v5" stands at 5 and 18, and the lower position must win.
  ASSERT_EQ(list.Locate("v5"), 5);
  EXPECT_EQ(list.Locate("v20"), 20);
  EXPECT_EQ(list.Locate("absent"), 0);

  list.Append("v5");  // a later duplicate keeps the first position
  EXPECT_EQ(list.Locate("v5"), 5);
  list.Append("new");
  // 20 original elements, the appended "v5" at 21, then "new" at 22.
  EXPECT_EQ(list.Locate("new"), 22);

  list.RemovePosition(5);
  EXPECT_EQ(list.Locate("v5"), 17);  // the copy written at 18, shifted
  EXPECT_EQ(list.Locate("v6"), 5);

  // "v6" now stands at 1 and at 6, and everything else has moved up by one, so "v1" goes from 1 to
  // 2.
  list.InsertAt(1, "v6");
  EXPECT_EQ(list.Locate("v6"), 1);
  EXPECT_EQ(list.Locate("v1"), 2);

  list.Swap(1, 2);
  EXPECT_EQ(list.Locate("v1"), 1);

  // The value is written through the returned reference, after operator[] has finished. Handing
  // out that reference must therefore already count as a change, or "v2", which stood at 3, would
  // still be found.
  list[3] = "written";
  EXPECT_EQ(list.Locate("written"), 3);
  EXPECT_EQ(list.Locate("v2"), 0);

  // "v20" moved to 19 with the removal and back to 20 with the insertion.
  EXPECT_EQ(list.RemoveValue("v20"), 20);
  EXPECT_EQ(list.Locate("v20"), 0);

  // The second "v6", at 6, goes away, which moves the "v5" at 18 down to 17; the "v5" appended
  // later is dropped as well. 19 elements remain, still enough for the index.
  list.RemoveDuplicates();
  EXPECT_EQ(list.Locate("v5"), 17);
  EXPECT_EQ(list.Locate("v6"), 2);

  list.RemoveAll();
  EXPECT_EQ(list.Locate("v6"), 0);
}

TEST(FoundationList, MovedFromListStartsAfresh) {
  ZEQListValZEQString source = LongList(20);
  ASSERT_EQ(source.Locate("v3"), 3);  // builds the index
  ZEQListValZEQString target(std::move(source));
  EXPECT_EQ(target.Locate("v3"), 3);

  // Refilled past the index threshold, the source must not answer from the
  // positions of the values it gave away.
  // NOLINTNEXTLINE(bugprone-use-after-move): the moved-from list is what is tested
  for (int i = 0; i < 20; ++i) source.Append(ZEQString("w" + std::to_string(i)));
  EXPECT_EQ(source.Locate("v3"), 0);
  // "w0" at position 1 shows that the move left the source empty and that the new values were not
  // added behind old ones.
  EXPECT_EQ(source.Locate("w0"), 1);

  ZEQListValZEQString assigned;
  // Looks up once more before the move, so that target has an index in use when assignment takes
  // its elements.
  ASSERT_EQ(target.Locate("v4"), 4);
  assigned = std::move(target);
  // NOLINTNEXTLINE(bugprone-use-after-move): the moved-from list is what is tested
  for (int i = 0; i < 20; ++i) target.Append(ZEQString("x" + std::to_string(i)));
  EXPECT_EQ(target.Locate("v4"), 0);
  // Position 20 for the last of 20 values shows that move assignment empties its source too.
  EXPECT_EQ(target.Locate("x19"), 20);
  EXPECT_EQ(assigned.Locate("v4"), 4);
}

}  // namespace
