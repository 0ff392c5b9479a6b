#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace arbalon {

// The text of a number in a result field: 15 significant digits, plain
// decimal notation with "." whatever the locale, no trailing zeros, "0" for
// zero. A value that is not finite has no such text and is written as "0".
std::string FormatDecimal(double x);

// x truncated toward zero to two decimals: trunc(x * 100) / 100.
double TruncateToTwoDecimals(double x);

// FormatDecimal of the truncated value: how every fractional result is shown.
std::string TwoDecimals(double x);

// dividend / divisor in floating point; 0 when the divisor is 0, so that every
// result field gets a number (0 / 0 is "0"; a nonzero value over 0, possible
// only with edited or negative inputs, is shown as "0" too).
double Quotient(double dividend, double divisor);

// "%1" to "%9" replaced by the arguments, in one pass: an argument's own "%2"
// stays as it is, and so does any other "%".
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> args);

// Each line feed that no carriage return precedes as CR LF, as a Windows
// clipboard or control gives line breaks.
std::string WithCrLf(std::string_view text);

}  // namespace arbalon
