/*
 * Checks the text-scanning helpers with small literal tables and one randomized comparison.
 * Positions count from 1; the two character searches report a miss as -1, the substring searches
 * as 0. Cyrillic samples are converted from UTF-8 to code page 1251 first, so one letter is one
 * byte. CutToken changes its argument, so its test follows the remainder as well as the returned
 * token.
 */
#include "import/text_scan.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/codepage.h"

namespace arbalon {
namespace {

TEST(CharPosition, FindsTheFirstOccurrenceUpToTheFirstNul) {
  EXPECT_EQ(CharPosition("abc", 'c'), 3);
  EXPECT_EQ(CharPosition("abcc", 'c'), 3);
  EXPECT_EQ(CharPosition("abc", 'x'), -1);
  EXPECT_EQ(CharPosition("", 'a'), -1);
  // The explicit length keeps the NUL and the c inside the view; a plain literal would end at the
  // NUL and prove nothing.
  EXPECT_EQ(CharPosition(std::string_view("ab\0c", 4), 'c'), -1);
  EXPECT_EQ(CharPosition(std::string_view("ab\0c", 4), '\0'), -1);
  EXPECT_EQ(CharPosition("\xD1\xE8", '\xE8'), 2);
}

TEST(FirstOfPosition, GivesTheSmallestPositionOfAnyCharacter) {
  EXPECT_EQ(FirstOfPosition("a-b c", " -"), 2);
  EXPECT_EQ(FirstOfPosition("a-b c", "- "), 2);  // the order of the set does not matter
  EXPECT_EQ(FirstOfPosition("a b-c", " -"), 2);
  EXPECT_EQ(FirstOfPosition("abc", ""), -1);
  EXPECT_EQ(FirstOfPosition("abc", "xy"), -1);
  EXPECT_EQ(FirstOfPosition(std::string_view("a\0 b", 4), " "), -1);
}

TEST(CutToken, TakesOneDelimiterWithEachToken) {
  struct Step {
    std::string token, rest;
  };
  struct Case {
    std::string text;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"10 - 15", {{"10", "- 15"}, {"-", "15"}, {"15", ""}}},
      {"10-15", {{"10-15", ""}}},
      {"", {{"", ""}}},
      {"a  b", {{"a", " b"}, {"", "b"}}},
      {"a ", {{"a", ""}}},
      {" a", {{"", "a"}}},
  };
  for (const Case& c : cases) {
    // The steps of a case share one copy because CutToken shortens it in place: "10 - 15" gives
    // 10, then -, then 15. Only one delimiter goes with a token, so two spaces in a row leave an
    // empty token between them.
    std::string text = c.text;
    for (const Step& step : c.steps) {
      EXPECT_EQ(CutToken(text, " "), step.token) << "'" << c.text << "'";
      EXPECT_EQ(text, step.rest) << "'" << c.text << "'";
    }
  }
  std::string several = "1;2,3";
  EXPECT_EQ(CutToken(several, ",;"), "1");
  EXPECT_EQ(several, "2,3");
}

TEST(PosFromAndPosAfter, FindSubstringsFromAStartPosition) {
  struct Case {
    std::string_view text, sub;
    TextPos start, from, after;
  };
  // With "bc" found at 5, the position after it is 5 + 2 = 7. An empty needle matches at the start
  // position itself, but not past the text: in "abc" start 2 gives 2, start 4 gives 0.
  const Case cases[] = {
      {"abcabc", "bc", 3, 5, 7}, {"abcabc", "bc", 1, 2, 4}, {"abc", "bc", 1, 2, 4},
      {"abc", "abcd", 1, 0, 0},  {"abc", "a", 4, 0, 0},     {"abc", "", 2, 2, 2},
      {"abc", "", 4, 0, 0},      {"", "", 1, 0, 0},         {"abc", "x", 1, 0, 0},
      {"abc", "c", 3, 3, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PosFrom(c.text, c.sub, c.start), c.from) << c.text << " " << c.sub << " " << c.start;
    EXPECT_EQ(PosAfter(c.text, c.sub, c.start), c.after)
        << c.text << " " << c.sub << " " << c.start;
  }
}

// Long needles take another search than short ones; both must agree with the
// plain definition.
TEST(PosFrom, AgreesWithThePlainDefinitionForShortAndLongNeedles) {
  std::mt19937 random(7);
  auto text_of = [&](std::size_t n) {
    std::string s(n, 'a');
    for (char& c : s) c = "ab"[random() % 2];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    const std::string text = text_of(random() % 200);
    // One needle in three has 33 to 42 characters, the others 0 to 5. The two-letter alphabet
    // makes partial matches frequent.
    const std::string sub = text_of(random() % 3 == 0 ? 33 + random() % 10 : random() % 6);
    const TextPos start = 1 + static_cast<TextPos>(random() % (text.size() + 2));
    TextPos expected = 0;
    // The second condition matters for the empty needle: at p = size + 1 the first still holds,
    // yet the expected answer there is 0.
    for (TextPos p = start;
         p + static_cast<TextPos>(sub.size()) - 1 <= static_cast<TextPos>(text.size()) &&
         p <= static_cast<TextPos>(text.size());
         ++p) {
      if (text.compare(static_cast<std::size_t>(p - 1), sub.size(), sub) == 0) {
        expected = p;
        break;
      }
    }
    ASSERT_EQ(PosFrom(text, sub, start), expected) << text << " / " << sub << " / " << start;
  }
  // The only b is at 100001, so the 41-character needle must begin at 99961, after a long run of
  // near matches.
  const std::string longSub = std::string(40, 'a') + "b";
  EXPECT_EQ(PosFrom(std::string(100000, 'a') + "b", longSub, 1), 100000 - 40 + 1);
}

TEST(TextBetween, TakesTheTextAfterTheFirstStartMarker) {
  const std::string sila = Utf8ToCp1251("Сила");
  struct Case {
    std::string text, start, end, expected;
  };
  const Case cases[] = {
      {sila + "\r\n42\r\n" + Utf8ToCp1251("Умение"), sila + "\r\n", "\r\n", "42"},
      {"no marker here", sila + "\r\n", "\r\n", ""},
      {sila + "\r\n42", sila + "\r\n", "\r\n", ""},          // no end marker after it
      {sila + "\r\n\r\n42\r\n", sila + "\r\n", "\r\n", ""},  // end marker right after it
      {sila + "\r\n", sila + "\r\n", "\r\n", ""},            // start marker ends the text
      {Utf8ToCp1251("сила") + "\r\n42\r\n", sila + "\r\n", "\r\n", ""},  // case-sensitive
      {"a=1;a=2;", "a=", ";", "1"},
      {"xa=ya=2;", "a=", ";", "ya=2"},
      {"x;a=1", "a=", ";", ""},  // an end marker before the start marker does not count
  };
  for (const Case& c : cases) EXPECT_EQ(TextBetween(c.text, c.start, c.end), c.expected) << c.text;
}

}  // namespace
}  // namespace arbalon
