// serve's answer cache: bounded in bytes, the answer used longest ago goes
// first, and one larger than the bound is never kept.
#include <gtest/gtest.h>

#include <string>

#include "serve/AnswerCache.h"

namespace {

TEST(AnswerCacheTest, DropsTheLeastRecentlyUsedToStayInItsBytes) {
  zeqimm::AnswerCache cache(30);
  cache.Keep("a", std::string(9, 'a'));  // 10 bytes with its key
  cache.Keep("b", std::string(9, 'b'));
  cache.Keep("c", std::string(9, 'c'));
  EXPECT_EQ(cache.Bytes(), 30u);
  ASSERT_TRUE(cache.Find("a"));  // a is now the most recent
  cache.Keep("d", std::string(9, 'd'));
  EXPECT_FALSE(cache.Find("b"));
  EXPECT_EQ(*cache.Find("a"), std::string(9, 'a'));
  EXPECT_TRUE(cache.Find("c"));
  EXPECT_TRUE(cache.Find("d"));
  EXPECT_EQ(cache.Bytes(), 30u);

  cache.Keep("huge", std::string(40, 'h'));
  EXPECT_FALSE(cache.Find("huge"));
  EXPECT_EQ(cache.Bytes(), 30u);
  cache.Keep("big", std::string(27, 'x'));  // exactly the bound: everything else goes
  EXPECT_TRUE(cache.Find("big"));
  EXPECT_FALSE(cache.Find("a"));
  EXPECT_EQ(cache.Bytes(), 30u);
}

}  // namespace
