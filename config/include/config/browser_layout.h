#pragma once

#include <optional>
#include <string_view>

namespace arbalon {

// Which browser the page text was copied from; it decides the markers of the
// page import. No layout at all is an empty std::optional<BrowserLayout>.
enum class BrowserLayout { FireFox, Safari, Opera, IE };

// "FireFox", "Safari", "Opera", "IE".
std::string_view BrowserLayoutName(BrowserLayout layout);

// The layout of one of the four names, compared exactly (case-sensitive), or
// none for any other text, the empty one included. This is how a stored
// `Brouser` value reads.
std::optional<BrowserLayout> BrowserLayoutFromName(std::string_view name);

// The stored form of a choice: the layout's name, or the empty text for none.
std::string_view BrowserLayoutSetting(std::optional<BrowserLayout> layout);

// A layout named on a command line: one of the four names, or "none" for no
// layout. Returns false (leaving `layout` alone) for anything else, so that
// a mistyped name is reported instead of silently meaning none.
bool ParseBrowserLayoutArgument(std::string_view text, std::optional<BrowserLayout>& layout);

}  // namespace arbalon
