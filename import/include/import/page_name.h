#pragma once

#include <string>
#include <string_view>

namespace arbalon {

// The character's name on a copied page (code page 1251): the first line that
// is not blank in the text between `startMarker` and `endMarker`, trimmed,
// without a trailing level such as " [12]". Empty when the page has no such
// line. The default markers are the Russian pages' "Статистика" and "Уровень".
std::string PageCharacterName(std::string_view page, std::string_view startMarker,
                              std::string_view endMarker);
std::string PageCharacterName(std::string_view page);

}  // namespace arbalon
