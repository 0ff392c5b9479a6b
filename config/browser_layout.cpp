/*
 * Converts browser layouts to and from their stored names and parses a layout given as an
 * argument. Both directions search one table, so a name from BrowserLayoutSetting reads back as
 * the same layout.
 */
#include "config/browser_layout.h"

#include <array>
#include <utility>

namespace arbalon {
namespace {

constexpr std::array<std::pair<BrowserLayout, std::string_view>, 4> kNames = {{
    {BrowserLayout::FireFox, "FireFox"},
    {BrowserLayout::Safari, "Safari"},
    {BrowserLayout::Opera, "Opera"},
    {BrowserLayout::IE, "IE"},
}};

}  // namespace

std::string_view BrowserLayoutName(BrowserLayout layout) {
  for (const auto& [value, name] : kNames) {
    if (value == layout) return name;
  }
  // Reached only by a value outside the table, such as a cast integer.
  return {};
}

std::optional<BrowserLayout> BrowserLayoutFromName(std::string_view name) {
  for (const auto& [value, text] : kNames) {
    if (text == name) return value;
  }
  return std::nullopt;
}

std::string_view BrowserLayoutSetting(std::optional<BrowserLayout> layout) {
  return layout ? BrowserLayoutName(*layout) : std::string_view{};
}

bool ParseBrowserLayoutArgument(std::string_view text, std::optional<BrowserLayout>& layout) {
  // Tested before the lookup, which has no such entry and would reject it.
  if (text == "none") {
    layout.reset();
    return true;
  }
  const std::optional<BrowserLayout> named = BrowserLayoutFromName(text);
  if (!named) return false;
  layout = named;
  return true;
}

}  // namespace arbalon
