/*
 * Checks that an opponents file survives the way from bytes to OpponentsFile and back.
 * ParseOpponentsFile turns text into entries, Opponents() gives the rows that could be read, and
 * SerializeOpponentsFile writes the entries out again. The round trips compare whole byte strings,
 * so separators, line ends, quoting and column order count as much as the values. Rows that cannot
 * be read stay among the entries as UnreadableRow, while a file refused as a whole gives a reason
 * and no value.
 */
#include "config/opponents_file.h"

#include <gtest/gtest.h>

#include <string>

namespace arbalon {
namespace {

constexpr const char* kHeader =
    "name,strength,skill,agility,constitution,charisma,armour,damageMin,damageMax,lifePoints,"
    "pageName\r\n";

// A failed parse is recorded with its reason, but EXPECT does not end the test, so an empty
// OpponentsFile is handed back instead of reading an optional that holds nothing.
OpponentsFile Parsed(std::string_view bytes) {
  OpponentsParse p = ParseOpponentsFile(bytes);
  EXPECT_TRUE(p.file.has_value()) << p.why;
  return p.file.value_or(OpponentsFile{});
}

TEST(OpponentsFile, ReadsNumbersNamesAndUnknownLifePoints) {
  const OpponentsFile f = Parsed(std::string(kHeader) +
                                 "Grom,1,2,3,4,5,6,7,8,90,Grom [12]\r\n"
                                 "\"Smith, \"\"the\"\" bold\",10,20,30,40,50,60,70,80,,\r\n");
  const auto opponents = f.Opponents();
  // ASSERT ends the test on a wrong count, since the lines below index both elements.
  ASSERT_EQ(opponents.size(), 2u);
  EXPECT_EQ(opponents[0]->name, "Grom");
  EXPECT_EQ(opponents[0]->pageName, "Grom [12]");
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(opponents[0]->stats, (FighterStats{1, 2, 3, 4, 5, 6, 7, 8, 90}));
  EXPECT_TRUE(opponents[0]->lifePointsKnown);
  EXPECT_EQ(opponents[1]->name, "Smith, \"the\" bold");
  EXPECT_EQ(opponents[1]->stats.damageMax, 80);
  // After 80 come two empty fields, life points and page name. Empty life points count as unknown,
  // not as a known 0.
  EXPECT_FALSE(opponents[1]->lifePointsKnown);
}

TEST(OpponentsFile, WritesBackWhatItReadInItsOwnForm) {
  // CR LF, quoting where needed, an empty life points field, no byte-order
  // mark: exactly the bytes read.
  const std::string bytes = std::string(kHeader) +
                            "\"a,b\",1,2,3,4,5,6,7,8,,\r\n"
                            "\"two\r\nlines\",-1,0,0,0,0,0,0,0,25,\"q\"\"\"\r\n";
  // The second name holds a CR LF inside quotes, so one record spans two lines, and the page name
  // "q""" stands for q followed by one quote mark.
  EXPECT_EQ(SerializeOpponentsFile(Parsed(bytes)), bytes);
}

// Files as other programs save them, and what the program makes of them.
struct FormCase {
  const char* what;
  std::string in;
  std::string out;
};

class OpponentsFileForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(OpponentsFileForms, ReadAndRewritten) {
  EXPECT_EQ(SerializeOpponentsFile(Parsed(GetParam().in)), GetParam().out) << GetParam().what;
}

// The separator found in the header is used again on writing. A missing pageName column is added,
// which gives row X its trailing comma, and the known columns go into fixed order with the
// player's own after them.
INSTANTIATE_TEST_SUITE_P(
    Forms, OpponentsFileForms,
    ::testing::Values(
        FormCase{"a byte-order mark and LF line ends",
                 "\xEF\xBB\xBFname,strength,skill,agility,constitution,charisma,armour,damageMin,"
                 "damageMax,lifePoints\nX,1,2,3,4,5,6,7,8,9\n",
                 std::string(kHeader) + "X,1,2,3,4,5,6,7,8,9,\r\n"},
        FormCase{"a semicolon header, and a comma inside a name that needs no quotes then",
                 "name;strength;skill;agility;constitution;charisma;armour;damageMin;damageMax;"
                 "lifePoints\r\nA,B;1;2;3;4;5;6;7;8;\r\n",
                 "name;strength;skill;agility;constitution;charisma;armour;damageMin;damageMax;"
                 "lifePoints;pageName\r\nA,B;1;2;3;4;5;6;7;8;;\r\n"},
        FormCase{"columns in another order, names in other letter case, a column of the "
                 "player's own kept after the program's",
                 "note,LifePoints,damageMax,damageMin,armour,charisma,constitution,agility,skill,"
                 "strength,Name\r\n\"hits hard\",100,8,7,6,5,4,3,2,1,Z\r\n",
                 "name,strength,skill,agility,constitution,charisma,armour,damageMin,damageMax,"
                 "lifePoints,pageName,note\r\nZ,1,2,3,4,5,6,7,8,100,,hits hard\r\n"},
        FormCase{"blanks around numbers, a plus sign, an empty stat reads as 0, blank lines go",
                 std::string(kHeader) + "\r\nY, 5 ,+6,,0,0,0,0,0, 30 ,\r\n\r\n",
                 std::string(kHeader) + "Y,5,6,0,0,0,0,0,0,30,\r\n"}));

TEST(OpponentsFile, KeepsNamesOutsideTheCodePageByteForByte) {
  // "Łukasz ✓" has letters code page 1251 lacks; the program shows "?" for
  // them, but an unchanged name goes back as it came.
  const std::string name = "\xC5\x81ukasz \xE2\x9C\x93";
  const std::string bytes = std::string(kHeader) + name + ",1,2,3,4,5,6,7,8,,\r\n";
  OpponentsFile f = Parsed(bytes);
  // One "?" stands for one character, not one byte: Ł takes two bytes and ✓ three.
  EXPECT_EQ(f.Opponents()[0]->name, "?ukasz ?");
  EXPECT_EQ(SerializeOpponentsFile(f), bytes);

  // A renamed one is written from the program's text, as UTF-8.
  std::get<Opponent>(f.entries[0]).name = "\xC8\xE2\xE0\xED";  // "Иван" in code page 1251
  EXPECT_EQ(SerializeOpponentsFile(f),
            std::string(kHeader) + "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD,1,2,3,4,5,6,7,8,,\r\n");
}

TEST(OpponentsFile, ReadsANameSavedInTheAnsiCodePage) {
  // A spreadsheet in a Russian locale may save code page 1251.
  const std::string bytes = std::string(kHeader) + "\xC8\xE2\xE0\xED,1,2,3,4,5,6,7,8,,\r\n";
  const OpponentsFile f = Parsed(bytes);
  // C8 opens a two-byte UTF-8 sequence, but E2 cannot continue it, so the name is no UTF-8 and its
  // bytes are taken as they are.
  EXPECT_EQ(f.Opponents()[0]->name, "\xC8\xE2\xE0\xED");
  EXPECT_EQ(SerializeOpponentsFile(f), bytes);
}

TEST(OpponentsFile, KeepsRowsItCannotReadWhereTheyStood) {
  const std::string bytes = std::string(kHeader) +
                            "A,1,2,3,4,5,6,7,8,,\r\n"
                            "B,1,two,3,4,5,6,7,8,,\r\n"
                            "C,1,2,3\r\n"
                            "D,1,2,3,4,5,6,7,8,,,surplus\r\n"
                            "E,99999999999,2,3,4,5,6,7,8,,\r\n"
                            "F,1,2,3,4,5,6,7,8,,\r\n"
                            "\"G,1,2,3,4,5,6,7,8,,\r\n"
                            "H,1,2,3,4,5,6,7,8,,\r\n";
  const OpponentsFile f = Parsed(bytes);
  ASSERT_EQ(f.entries.size(), 8u);
  // A, F and H are read. B has a word for a number, C has 4 fields of 11, D has 12, E's strength
  // does not fit in 32 bits, and G's quote is never closed.
  EXPECT_EQ(f.Opponents().size(), 3u);
  // The open quote in G costs its own line alone; H after it is still read.
  EXPECT_EQ(f.Opponents()[2]->name, "H");
  EXPECT_EQ(f.UnreadableCount(), 5);
  const auto& bad = std::get<UnreadableRow>(f.entries[1]);
  EXPECT_EQ(bad.line, 3);
  EXPECT_EQ(bad.text, "B,1,two,3,4,5,6,7,8,,");
  EXPECT_NE(bad.why.find("skill"), std::string::npos);
  EXPECT_EQ(SerializeOpponentsFile(f), bytes);
}

TEST(OpponentsFile, RefusesWhatIsNoOpponentsFile) {
  // The length 3 is needed for the NUL bytes: without it the view would end before the first one.
  for (std::string_view bytes :
       {std::string_view(""), std::string_view("\xEF\xBB\xBF"),
        std::string_view("name,strength,skill\r\nA,1,2\r\n"),
        std::string_view("Grom,1,2,3,4,5,6,7,8,9\r\n"), std::string_view("\0\0\0", 3)}) {
    const OpponentsParse p = ParseOpponentsFile(bytes);
    EXPECT_FALSE(p.file.has_value());
    EXPECT_FALSE(p.why.empty());
  }
}

TEST(OpponentsFile, AHeaderAloneIsAnEmptyList) {
  const OpponentsFile f = Parsed(kHeader);
  EXPECT_TRUE(f.entries.empty());
  EXPECT_EQ(SerializeOpponentsFile(f), kHeader);
  // A list made in memory, with no file behind it, gets the comma-separated header too.
  EXPECT_EQ(SerializeOpponentsFile(OpponentsFile{}), kHeader);
}

}  // namespace
}  // namespace arbalon
