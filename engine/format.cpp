#include "engine/format.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace arbalon {

namespace {

// x > 0 and finite.
std::string FormatMagnitude(double x) {
  // Scientific notation with 14 digits after the point rounds to 15
  // significant digits, to nearest with ties to even. std::to_chars writes it
  // as printf does in the "C" locale, whatever the locale in force: printf's
  // decimal point follows LC_NUMERIC, and in some locales it is several bytes.
  char buf[40];
  const auto written = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  // buf is d.dddddddddddddde[+-]XX...
  const std::string_view sci(buf, static_cast<std::size_t>(written.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string digits;
  digits.reserve(15);
  digits.push_back(sci[0]);
  digits.append(sci.substr(2, e - 2));
  int exponent = 0;
  std::from_chars(sci.data() + e + 2, sci.data() + sci.size(), exponent);
  if (sci[e + 1] == '-') exponent = -exponent;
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

std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < args.size()) {
        out.append(*(args.begin() + n));
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace arbalon
