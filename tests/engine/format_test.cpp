/*
 * Checks how the engine writes doubles as text and how it truncates and divides them, mainly
 * through tables of inputs with their exact results. The locale test switches the numeric locale
 * of the C library, which is shared by the whole process, and relies on NumericLocale to put it
 * back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "engine/format.h"

namespace arbalon {
namespace {

// The fifteen-digit limit turns 0.30000000000000004 into 0.3 and fills a longer number with zeros:
// 123456789012345678 becomes 123456789012346000. Neither 1e20 nor 1e-7 gets an exponent, and
// negative zero loses its sign.
TEST(FormatDecimal, WritesPlainDecimalWithFifteenSignificantDigits) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {75, "75"},
      {0.5, "0.5"},
      {0.05, "0.05"},
      {66.66, "66.66"},
      {1234.5, "1234.5"},
      {-2.5, "-2.5"},
      {100, "100"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {1e20, "100000000000000000000"},
      {123456789012345678.0, "123456789012346000"},
      {1e-7, "0.0000001"},
      {-2147483648.0, "-2147483648"},
      {999999999999999.5, "1000000000000000"},  // rounds up to the next power of ten
      {0.125, "0.125"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDecimal(c.x), c.text) << c.x;
}

// Restores the numeric locale of the C library at the end of a test.
class NumericLocale {
 public:
  // A null name only asks for the current locale. The string is copied at once, since a later
  // setlocale call may overwrite the returned one.
  NumericLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {}
  ~NumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  bool Use(const char* name) { return std::setlocale(LC_NUMERIC, name) != nullptr; }

 private:
  std::string saved_;
};

TEST(FormatDecimal, IgnoresTheNumericLocale) {
  // The windowed program runs under the user's locale. Pashto writes the
  // decimal point as U+066B (two bytes in UTF-8), Russian as ",". The last
  // names are Windows' own.
  NumericLocale locale;
  int tried = 0;
  for (const char* name : {"ps_AF.UTF-8", "ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8",
                           "Russian_Russia.1251", "German_Germany.1252"}) {
    // setlocale returns null and changes nothing for a locale that is not installed, so such a
    // name is passed over.
    if (!locale.Use(name)) continue;
    ++tried;
    struct Case {
      double x;
      const char* text;
    } cases[] = {
        {66.66, "66.66"},
        {0.05, "0.05"},
        {1234.5, "1234.5"},
        {75, "75"},
        {-2.5, "-2.5"},
        {1e20, "100000000000000000000"},
        {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDecimal(c.x), c.text) << name << " " << c.x;
  }
  if (tried == 0) GTEST_SKIP() << "no locale with another decimal point is installed";
}

TEST(FormatDecimal, NonFiniteValuesAreWrittenAsZero) {
  EXPECT_EQ(FormatDecimal(std::numeric_limits<double>::quiet_NaN()), "0");
  EXPECT_EQ(FormatDecimal(std::numeric_limits<double>::infinity()), "0");
  EXPECT_EQ(FormatDecimal(-std::numeric_limits<double>::infinity()), "0");
}

// Rounding would give 66.67 for 200 / 3; cutting gives 66.66, and -12.345 moves up to -12.34.
TEST(TwoDecimals, TruncatesTowardZero) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {2.0 * 100 / 3, "66.66"},
      {1.0 * 100 / 3, "33.33"},
      {3.0 * 100 / 3, "100"},
      {12.345, "12.34"},
      {57, "57"},
      {-12.345, "-12.34"},
      {0.009, "0"},
      {99.999, "99.99"},
      {31.5, "31.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(TwoDecimals(c.x), c.text) << c.x;
  EXPECT_EQ(TruncateToTwoDecimals(-0.004), 0);
}

TEST(Quotient, ZeroDivisorGivesZero) {
  EXPECT_EQ(Quotient(0, 0), 0);
  EXPECT_EQ(Quotient(5, 0), 0);
  EXPECT_EQ(Quotient(-5, 0), 0);
  // Divides as floating point: whole-number division would give -2.
  EXPECT_EQ(Quotient(5, -2), -2.5);
}

}  // namespace
}  // namespace arbalon
