/*
 * Checks that length and prefix count characters, not bytes: the sample holds 19 characters in 22
 * bytes, and a cut after six keeps the two-byte letter whole.
 */
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

namespace dovra {
namespace {

TEST(Utf8, CountsAndCutsWholeCharactersOnly) {
  const std::string s = "Zerstöre 3 Panzer ✈";  // two- and three-byte characters
  EXPECT_EQ(Utf8Length(s), 19u);
  EXPECT_EQ(Utf8Prefix(s, 6), "Zerstö");
  EXPECT_EQ(Utf8Prefix(s, 5), "Zerst");
  EXPECT_EQ(Utf8Prefix(s, 18), "Zerstöre 3 Panzer ");
  EXPECT_EQ(Utf8Prefix(s, 19), s);
  EXPECT_EQ(Utf8Prefix(s, 100), s);
  EXPECT_EQ(Utf8Prefix("", 3), "");
  EXPECT_EQ(Utf8Length(""), 0u);
}

}  // namespace
}  // namespace dovra
