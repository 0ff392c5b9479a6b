/*
 * Checks how a character's name is cut out of a page: the text between a start and an end marker
 * is taken, its first line that is not blank is trimmed, and a level in brackets is dropped from
 * the end. A missing or misplaced marker gives an empty name.
 */
#include "import/page_name.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/codepage.h"

namespace arbalon {
namespace {

std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

TEST(PageCharacterName, TakesTheFirstLineAfterTheMarkerWithoutItsLevel) {
  struct Case {
    const char* what;
    std::string page;
    std::string name;
  };
  // The escape \xC2\xA0 is a no-break space in UTF-8 and becomes one byte in code page 1251.
  // "[12]" stays because dropping it would leave no name.
  const Case cases[] = {
      {"a copied page", Cp("Меню\r\nСтатистика\r\nKestrelwynd [15]\r\nУровень: 15\r\n"),
       "Kestrelwynd"},
      {"blank lines, tabs and no-break spaces around it",
       Cp("Статистика\n\n \t\xC2\xA0Гром Молотов\t[7] \nУровень 7"), Cp("Гром Молотов")},
      {"on the marker's own line", Cp("Статистика Tallowmere [3]\nУровень"), "Tallowmere"},
      {"no level", Cp("Статистика\r\nSmith\r\nУровень"), "Smith"},
      {"brackets that hold no level stay", Cp("Статистика\r\nSmith [the bold]\r\nУровень"),
       "Smith [the bold]"},
      {"a name that is only a level stays", Cp("Статистика\r\n[12]\r\nУровень"), "[12]"},
      {"nothing between the markers", Cp("Статистика\r\n \r\nУровень"), ""},
      {"no end marker", Cp("Статистика\r\nSmith\r\n"), ""},
      {"no start marker", Cp("Smith\r\nУровень"), ""},
      {"the end marker first", Cp("Уровень\r\nСтатистика\r\nSmith"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PageCharacterName(c.page), c.name) << c.what;
}

TEST(PageCharacterName, OtherMarkersForPagesInOtherLanguages) {
  // The two extra arguments replace the default Russian markers.
  EXPECT_EQ(PageCharacterName("Menu\r\nStatistics\r\nGrim [40]\r\nLevel: 40", "Statistics",
                              "Level"),
            "Grim");
}

TEST(PageCharacterName, ReadsTheTestPages) {
  std::ifstream in(std::string(ARBALON_TEST_DATA) + "/page_firefox_enemy.txt", std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(PageCharacterName(page), "Kestrelwynd");
}

}  // namespace
}  // namespace arbalon
