#include "engine/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace arbalon {

namespace {

// x > 0 and finite.
std::string FormatMagnitude(double x) {
  // "%.14e" rounds to 15 significant digits, to nearest with ties to even.
  // Only its digits and exponent are taken, so the locale's decimal point
  // (one character) does not matter.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", x);
  // buf is d.dddddddddddddde[+-]XX...
  std::string digits;
  digits.reserve(15);
  digits.push_back(buf[0]);
  for (int i = 2; i < 16; ++i) digits.push_back(buf[i]);
  const int exponent = std::atoi(buf + 17);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  // The decimal point goes after the digit of position exponent.
  const int pointAt = exponent + 1;
  std::string out;
  if (pointAt <= 0) {
    out = "0.";
    out.append(static_cast<std::size_t>(-pointAt), '0');
    out += digits;
  } else if (static_cast<std::size_t>(pointAt) >= digits.size()) {
    out = digits;
    out.append(static_cast<std::size_t>(pointAt) - digits.size(), '0');
  } else {
    out = digits.substr(0, static_cast<std::size_t>(pointAt));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(pointAt));
  }
  return out;
}

}  // namespace

std::string FormatDecimal(double x) {
  if (x == 0 || !std::isfinite(x)) return "0";
  if (x > 0) return FormatMagnitude(x);
  std::string out(1, '-');
  out += FormatMagnitude(-x);
  return out;
}

double TruncateToTwoDecimals(double x) {
  return std::trunc(x * 100) / 100;
}

std::string TwoDecimals(double x) {
  return FormatDecimal(TruncateToTwoDecimals(x));
}

double Quotient(double dividend, double divisor) {
  if (divisor == 0) return 0;
  return dividend / divisor;
}

}  // namespace arbalon
