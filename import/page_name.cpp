/*
 * Finds a character's name by walking the lines between two markers and taking the first that is
 * not blank, then drops a trailing level in square brackets. The helpers pass views into the local
 * span, so the result is copied into a string before returning.
 */
#include "import/page_name.h"

#include "engine/codepage.h"
#include "import/text_scan.h"

namespace arbalon {
namespace {

// "Name [12]" to "Name"; a name that is nothing but a level stays as it is.
std::string_view WithoutLevel(std::string_view s) {
  if (!s.ends_with(']')) return s;
  const std::size_t open = s.rfind('[');
  // At least one character must stand between the brackets: "Name []" is kept whole, while "Name
  // [1]" goes on to the digit check.
  if (open == std::string_view::npos || open + 2 > s.size() - 1) return s;
  for (std::size_t i = open + 1; i + 1 < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return s;
  const std::string_view rest = TrimmedOfBlanks(s.substr(0, open));
  return rest.empty() ? s : rest;
}

}  // namespace

std::string PageCharacterName(std::string_view page, std::string_view startMarker,
                              std::string_view endMarker) {
  const std::string span = TextBetween(page, startMarker, endMarker);
  std::string_view rest = span;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // Trimming also removes the '\r' that splitting at '\n' leaves on lines ending in "\r\n".
    const std::string_view line = TrimmedOfBlanks(rest.substr(0, end));
    if (!line.empty()) return std::string(WithoutLevel(line));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

std::string PageCharacterName(std::string_view page) {
  static const std::string start = Utf8ToCp1251("Статистика");
  static const std::string end = Utf8ToCp1251("Уровень");
  return PageCharacterName(page, start, end);
}

}  // namespace arbalon
