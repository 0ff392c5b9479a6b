/*
 * Checks the helpers for whole numbers, Windows-1251 text and control names, and then the headless
 * window. The conversion tests compare inputs with exact results, malformed ones included. The
 * window tests treat it as a store of texts whose numbers are parsed from them, then show a
 * blocking message from a second thread and release it in two ways.
 */
#include <gtest/gtest.h>

#include "engine/codepage.h"
#include "engine/controls.h"
#include "program/headless_window.h"
#include "engine/numbers.h"

#include <thread>

namespace arbalon {
namespace {

// Digits accumulate modulo 2^32, so 4294967297 gives 1 and 2147483648 turns negative. A leading
// space or a second sign stops the reading before any digit, which leaves 0.
TEST(ParseLeadingInt, ReadsSignAndDigitsAndNothingElse) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+7", 7},
      {"12abc", 12},
      {" 5", 0},
      {"-", 0},
      {"+", 0},
      {"--5", 0},
      {"5 6", 5},
      {"007", 7},
      {"2147483647", 2147483647},
      {"2147483648", INT32_MIN},
      {"4294967296", 0},
      {"4294967297", 1},
      {"-2147483648", INT32_MIN},
      {"99999999999999999999", 1661992959},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(IntToText, WritesPlainDecimal) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-12), "-12");
  EXPECT_EQ(IntToText(INT32_MIN), "-2147483648");
}

TEST(CodePage, RoundTripsEveryAssignedByte) {
  for (int b = 1; b < 256; ++b) {
    // 0x98 has no character in Windows-1251; it becomes a question mark and cannot round-trip.
    if (b == 0x98) continue;
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << b;
  }
  EXPECT_EQ(Cp1251ToUtf8("\xD1\xE8\xEB\xE0"), "Сила");
  EXPECT_EQ(Utf8ToCp1251("Умение"), "\xD3\xEC\xE5\xED\xE8\xE5");
  EXPECT_EQ(Utf8ToCp1251("ё№€"), "\xB8\xB9\x88");
}

// A complete sequence without a character in the code page gives one mark, whatever its length,
// while stray, cut and overlong sequences give one for each byte: E0 80 AF becomes three.
// Surrogates and values beyond U+10FFFF count as one sequence.
TEST(CodePage, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xADz"), "a?z");  // a CJK character
  EXPECT_EQ(Utf8ToCp1251("\xF0\x9F\x98\x80"), "?");  // an emoji
  EXPECT_EQ(Utf8ToCp1251("\xFF\xD0"), "??");         // stray bytes, cut sequence
  EXPECT_EQ(Utf8ToCp1251("x\xD0"), "x?");
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "?");
  // Overlong forms are malformed too, even when they spell an ASCII or a
  // Cyrillic character.
  struct Case {
    const char* utf8;
    const char* cp1251;
  } overlong[] = {
      {"a\xE0\x80\xAFz", "a???z"},           // '/' in three bytes
      {"\xE0\x90\x81", "???"},               // U+0401 in three bytes
      {"\xF0\x80\x80\xB1", "????"},          // '1' in four bytes
      {"\xF0\x80\x80\x80x", "????x"},        // NUL in four bytes
      {"\xED\xA0\x80", "?"},                 // a surrogate: no character
      {"\xF4\x90\x80\x80", "?"},             // beyond U+10FFFF
      {"\xE2\x84\x96\xD0\x81", "\xB9\xA8"},  // the shortest forms still read
  };
  for (const auto& c : overlong) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

TEST(Controls, NamesRoundTripAndEditBoxesKeepMemberOrder) {
  for (const auto& c : AllControls()) EXPECT_EQ(FindControl(c.name), c.id);
  EXPECT_FALSE(FindControl("edNothing"));
  auto boxes = MainEditBoxes();
  // ASSERT stops here on a wrong count, before the fixed index 17 below could run past the end.
  ASSERT_EQ(boxes.size(), 32u);
  EXPECT_EQ(boxes.front(), ControlId::edOurStrength);
  EXPECT_EQ(boxes[17], ControlId::edEnemyLifePoints);
  EXPECT_EQ(boxes.back(), ControlId::edEnemyMaxDamage);
}

TEST(HeadlessWindow, StartsAsAFreshMainWindow) {
  HeadlessWindow w;
  for (ControlId id : MainEditBoxes())
    EXPECT_EQ(w.Text(id), id == ControlId::edSimulationCount ? "1000" : "") << NameOf(id);
  EXPECT_TRUE(w.Enabled(ControlId::btnSimulate));
  EXPECT_EQ(w.ItemCount(ControlId::cbLanguage), 1);
  EXPECT_EQ(w.ItemText(ControlId::cbLanguage, 0), "English");
  EXPECT_EQ(w.CurrentIndex(ControlId::cbLanguage), 0);
  EXPECT_EQ(w.Number(ControlId::edSimulationCount), 1000);
}

TEST(HeadlessWindow, NumberFollowsTextAndSetNumberWritesText) {
  HeadlessWindow w;
  w.SetText(ControlId::edOurSkill, "12ab");
  EXPECT_EQ(w.Number(ControlId::edOurSkill), 12);
  w.SetNumber(ControlId::edOurAvgDamage, -7);
  EXPECT_EQ(w.Text(ControlId::edOurAvgDamage), "-7");
}

TEST(HeadlessWindow, BlockingMessageEndsOnDismissOrStop) {
  HeadlessWindow w;
  w.SetBlockingMessages(true);
  std::jthread waiter([&](std::stop_token st) { w.ShowMessage("Error in simulation", st); });
  while (!w.MessageOpen()) std::this_thread::yield();
  // The message must be open before it is dismissed, hence the wait above; the join below would
  // hang if the dismissal did not release ShowMessage.
  w.DismissMessage();
  waiter.join();
  EXPECT_EQ(w.Messages().size(), 1u);

  // jthread hands its own stop token to the lambda, so request_stop below reaches the ShowMessage
  // call that is waiting.
  std::jthread stopped([&](std::stop_token st) { w.ShowMessage("again", st); });
  while (!w.MessageOpen()) std::this_thread::yield();
  stopped.request_stop();
  stopped.join();
  EXPECT_FALSE(w.MessageOpen());
}

}  // namespace
}  // namespace arbalon
