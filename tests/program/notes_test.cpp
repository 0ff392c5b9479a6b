// The main window's notes: where they stand, and how the notes that fall due
// in one event become one note.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/controls.h"
#include "program/layout.h"
#include "program/notes.h"
#include "tests/program/program_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

bool Intersect(const Rect& a, const Rect& b) {
  if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(NoteAreaTest, CoversNoControlOfTheMainWindowAndHoldsTwoLines) {
  const Rect area = NoteArea();
  const WindowLayout& main = LayoutOf(WindowId::Main);
  EXPECT_GE(area.x, 0);
  EXPECT_GE(area.y, 0);
  EXPECT_LE(area.x + area.width, main.clientWidth);
  EXPECT_LE(area.y + area.height, main.clientHeight);
  EXPECT_GE(area.width, main.clientWidth / 2) << "room for a sentence a line";
  EXPECT_GE(area.height, 26) << "two lines of the window's font";
  for (const ControlLayout& c : main.controls) {
    if (c.id == lblTranslateNotice) continue;  // below
    Rect r = ClientRectOf(c.id);
    // The labels that fit their text: at least a line of it, one letter wide.
    if (c.options & kFitsText) r.width = 8, r.height = 13;
    // The avatar is its picture's size: the shipped one is 100 x 100.
    if (c.id == gifAvatar) r.width = r.height = 100;
    EXPECT_FALSE(Intersect(area, r)) << NameOf(c.id);
  }
  EXPECT_FALSE(Intersect(area, ClientRectOf(btnSimulate)));
  // Over the translation notice's line, a label that takes no click.
  const Rect notice = ClientRectOf(lblTranslateNotice);
  EXPECT_TRUE(area.x <= notice.x && notice.y >= area.y && notice.y + 13 <= area.y + area.height);
}

class NotesTest : public ProgramTest {
 protected:
  void ShowMain() {
    StartUp();
    fe().ShowWindow(WindowId::Main);
  }
};

TEST_F(NotesTest, NotesDueInOneEventShowAsOneNoteAfterIt) {
  ShowMain();
  NoteBoard& notes = program().Notes();
  notes.Add("first", 1000);
  notes.Add("", 9000);  // says nothing, and keeps nothing longer
  notes.Add("second", 3000);
  notes.Add("first", 500);
  EXPECT_TRUE(fe().notes.empty()) << "nothing until the event is done";
  fe().clipboard = "";  // a refused read-in adds its own note
  program().Clicked(btnRead);
  ASSERT_EQ(fe().notes.size(), 1u);
  const auto& shown = fe().notes[0];
  EXPECT_EQ(shown.window, WindowId::Main);
  EXPECT_EQ(shown.place, NoteArea());
  EXPECT_EQ(shown.text.rfind(std::string("first") + std::string(kNoteSeparator) + "second" +
                                 std::string(kNoteSeparator),
                             0),
            0u)
      << shown.text;
  EXPECT_GT(shown.text.size(), std::string("first\nsecond\n").size()) << "the read-in's note last";
  EXPECT_EQ(shown.ms, 6000) << "the longest of their times";
  EXPECT_FALSE(notes.AnyDue());

  // The next event with nothing to say shows nothing; the next note is alone.
  program().Clicked(btnClear);
  EXPECT_EQ(fe().notes.size(), 1u);
  notes.Add("third", 200);
  program().TextEdited(edEnemyArmour, "5");
  ASSERT_EQ(fe().notes.size(), 2u);
  EXPECT_EQ(fe().notes[1].text, "third");
  EXPECT_EQ(fe().notes[1].ms, 200);
}

TEST_F(NotesTest, AClickAfterARefusedReadInStillSimulates) {
  ShowMain();
  fe().clipboard = "nothing to read";
  program().Clicked(btnRead);
  ASSERT_EQ(fe().notes.size(), 1u);
  EXPECT_FALSE(Intersect(fe().notes[0].place, ClientRectOf(btnSimulate)));
  store().SetText(edSimulationCount, "10");
  program().Clicked(btnSimulate);
  WaitForSimulation();
  EXPECT_NE(store().Text(edWinChance), "");
}

TEST_F(NotesTest, NotesWaitForTheMainWindowToShow) {
  // Due at start-up (a settings file that cannot be read, say): shown with
  // the window, not before.
  program().StartUp();
  program().Notes().Add("at start-up", 4000);
  program().Notes().ShowDue();
  EXPECT_TRUE(fe().notes.empty());
  program().Run();
  ASSERT_EQ(fe().notes.size(), 1u);
  EXPECT_EQ(fe().notes[0].text, "at start-up");

  // Due while the window is in the notification area: shown when it comes back.
  ASSERT_TRUE(program().MinimiseRequested(WindowId::Main));
  program().Notes().Add("while hidden", 4000);
  program().TimerTicked(tmrBlink);
  EXPECT_EQ(fe().notes.size(), 1u);
  program().TrayLeftButtonReleased();
  ASSERT_EQ(fe().notes.size(), 2u);
  EXPECT_EQ(fe().notes[1].text, "while hidden");
  const auto shownAt = std::find(fe().log.begin(), fe().log.end(), "ShowNote Main");
  const auto windowAt = std::find(fe().log.begin(), fe().log.end(), "ShowWindow Main");
  EXPECT_LT(windowAt - fe().log.begin(), shownAt - fe().log.begin());
}

}  // namespace
}  // namespace arbalon::testing
