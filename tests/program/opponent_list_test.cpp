/*
 * Runs OpponentList against real files in a temporary folder and compares both the list in memory
 * and the exact bytes saved. The tests load a path first, because Save takes none and the state
 * found by Load decides whether it may write. They then record fighters, which are matched by page
 * name or, without one, by their numbers. What the player set, unknown columns and unreadable rows
 * must survive this round trip.
 */
#include "program/opponent_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../config/temp_folder.h"

namespace arbalon {
namespace {

using arbalon::testing::ReadBytes;
using arbalon::testing::WriteBytes;

// The text ends in a line break of two characters, which the tests rely on when they insert a
// column just before it.
constexpr const char* kHeader =
    "name,strength,skill,agility,constitution,charisma,armour,damageMin,damageMax,lifePoints,"
    "pageName\r\n";

// Calls that differ in skill stand for different opponents. Life points stay 0, as a page does not
// supply them.
FighterStats Numbers(int32_t skill, int32_t damageMax = 10) {
  return FighterStats{1, skill, 20, 3, 4, 100, 2, damageMax, 0};
}

// Record uses this to name an opponent whose page has no name, with a number whose name is still
// free.
std::string EnemyN(int n) { return "Enemy " + std::to_string(n); }

class OpponentListTest : public ::testing::Test {
 protected:
  arbalon::testing::TempFolder folder_;
  // Members are initialised in the order they are declared, so folder_ has to stand before this
  // path built from it.
  std::string path_ = folder_ / "opponents.csv";
  OpponentList list_;
};

TEST_F(OpponentListTest, ReadingTheSamePageAgainUpdatesItsNumbersAndKeepsWhatThePlayerSet) {
  list_.Load(path_);
  EXPECT_EQ(list_.State(), OpponentList::FileState::Missing);
  const auto first = list_.Record(Numbers(30), "Grom", EnemyN);
  EXPECT_TRUE(first.added);
  list_.SetLifePoints(first.index, 90);
  list_.Rename(first.index, "Grom the loud");
  list_.Record(Numbers(40), "Kestrel", EnemyN);

  // The skill goes from 30 to 35 on the same entry. It is found by the page name Grom, although
  // the player has renamed it and another opponent was recorded since.
  const auto again = list_.Record(Numbers(35), "Grom", EnemyN);
  EXPECT_FALSE(again.added);
  EXPECT_EQ(again.index, first.index);
  ASSERT_EQ(list_.Count(), 2u);
  const Opponent& grom = list_.At(again.index);
  EXPECT_EQ(grom.name, "Grom the loud");
  EXPECT_EQ(grom.pageName, "Grom");
  EXPECT_EQ(grom.stats.skill, 35);
  EXPECT_TRUE(grom.lifePointsKnown);
  EXPECT_EQ(grom.stats.lifePoints, 90);
}

TEST_F(OpponentListTest, PagesWithoutANameAreKnownByTheirEightNumbers) {
  list_.Load(path_);
  EXPECT_EQ(list_.Record(Numbers(30), "", EnemyN).index, 0u);
  // The same numbers but the life points (never read from a page): the same one.
  FighterStats withLife = Numbers(30);
  withLife.lifePoints = 500;
  EXPECT_FALSE(list_.Record(withLife, "", EnemyN).added);
  // Other numbers, and a named page with the same numbers: new ones.
  list_.Rename(0, "Enemy 2");
  EXPECT_TRUE(list_.Record(Numbers(31), "", EnemyN).added);
  // A page with a name does not match a nameless entry, even when all eight numbers agree.
  EXPECT_TRUE(list_.Record(Numbers(30), "Grom", EnemyN).added);
  ASSERT_EQ(list_.Count(), 3u);
  // "Enemy 1" is free again after the rename; "Enemy 2" is taken.
  EXPECT_EQ(list_.At(1).name, "Enemy 1");
  EXPECT_EQ(list_.At(2).name, "Grom");
  EXPECT_FALSE(list_.At(1).lifePointsKnown);
}

TEST_F(OpponentListTest, SavesAndLoadsKeepingWhatItDoesNotKnow) {
  // The column ",note" goes in before the header's line break. It is one the list does not know,
  // and the row "Broken" has too few cells to be read.
  const std::string before = std::string(kHeader).insert(std::string(kHeader).size() - 2, ",note") +
                             "Grom,1,30,20,3,4,100,2,10,90,Grom,hits hard\r\n"
                             "Broken,x\r\n";
  WriteBytes(path_, before);
  list_.Load(path_);
  EXPECT_EQ(list_.State(), OpponentList::FileState::Loaded);
  EXPECT_NE(list_.Problem().find("1 row could not be read"), std::string::npos);
  ASSERT_EQ(list_.Count(), 1u);
  list_.Record(Numbers(50), "Kestrel", EnemyN);
  ASSERT_TRUE(list_.Save());
  // The new row is added after the old bytes, which stay as they were. Its life points cell is
  // empty because they are not known, and so is its cell in the extra column.
  EXPECT_EQ(ReadBytes(path_), before + "Kestrel,1,50,20,3,4,100,2,10,,Kestrel,\r\n");

  OpponentList again;
  again.Load(path_);
  ASSERT_EQ(again.Count(), 2u);
  EXPECT_EQ(again.At(1).name, "Kestrel");
  // Clearing drops the opponents, not the rows the player has to mend.
  again.Clear();
  EXPECT_EQ(again.Count(), 0u);
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(ReadBytes(path_), std::string(kHeader).insert(std::string(kHeader).size() - 2, ",note") +
                                  "Broken,x\r\n");
}

TEST_F(OpponentListTest, AFileThatCannotBeReadIsNeverWritten) {
  // Not an opponents file at all, and a folder where the file should be.
  const std::string foreign = "just some notes\r\nnot a table\r\n";
  WriteBytes(path_, foreign);
  const std::string folderPath = folder_ / "folder.csv";
  std::filesystem::create_directory(arbalon::testing::Native(folderPath));
  // The same list is loaded twice, and the count of 1 in the second pass shows that Load drops
  // what was recorded before.
  for (const std::string& path : {path_, folderPath}) {
    list_.Load(path);
    EXPECT_EQ(list_.State(), OpponentList::FileState::Unreadable) << path;
    EXPECT_FALSE(list_.Problem().empty());
    list_.Record(Numbers(30), "Grom", EnemyN);
    std::string error;
    EXPECT_FALSE(list_.Save(&error));
    EXPECT_NE(error.find("not saved"), std::string::npos) << error;
    EXPECT_EQ(list_.Count(), 1u);  // kept for the run
  }
  EXPECT_EQ(ReadBytes(path_), foreign);
  EXPECT_EQ(arbalon::testing::Utf8(folderPath), folderPath);
  // The failed save must not have replaced the folder with a file.
  EXPECT_TRUE(std::filesystem::is_directory(arbalon::testing::Native(folderPath)));
}

TEST_F(OpponentListTest, AnEmptyFileIsAnEmptyList) {
  // The file holds just a UTF-8 byte order mark and a line break. It must not count as unreadable,
  // since that would block the save below.
  WriteBytes(path_, "\xEF\xBB\xBF\r\n");
  list_.Load(path_);
  EXPECT_NE(list_.State(), OpponentList::FileState::Unreadable);
  list_.Record(Numbers(30), "", EnemyN);
  ASSERT_TRUE(list_.Save());
  EXPECT_EQ(ReadBytes(path_), std::string(kHeader) + "Enemy 1,1,30,20,3,4,100,2,10,,\r\n");
}

TEST_F(OpponentListTest, RemovesTheOneAsked) {
  list_.Load(path_);
  // The entries stand at 0, 1 and 2 with skills 10, 20 and 30. Removing index 1 moves the last one
  // down, so 30 is then found at 1.
  for (int skill : {10, 20, 30}) list_.Record(Numbers(skill), "", EnemyN);
  list_.Remove(1);
  ASSERT_EQ(list_.Count(), 2u);
  EXPECT_EQ(list_.At(0).stats.skill, 10);
  EXPECT_EQ(list_.At(1).stats.skill, 30);
}

}  // namespace
}  // namespace arbalon
