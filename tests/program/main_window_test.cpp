// The main window's own behaviour on the fake front end: Clear, the links'
// looks and the blinking, the language box, the countdown, the read-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/language.h"
#include "engine/codepage.h"
#include "program/program_settings.h"
#include "tests/program/program_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

using MainWindowTest = ProgramTest;

// The edit boxes all start with 7, so a box wrongly emptied and a box wrongly kept both show up.
// The stored text and the text the front end shows are compared separately, because a change could
// reach one without the other.
TEST_F(MainWindowTest, ClearEmptiesExactlyItsFieldsAndIsIdempotent) {
  StartUp();
  const ControlId cleared[] = {edEnemyLifePoints, edEnemyStrength,     edEnemySkill,
                               edEnemyAgility,    edEnemyConstitution, edEnemyCharisma,
                               edEnemyArmour,     edEnemyDamageMin,    edEnemyDamageMax,
                               edEnemyAvgDamage,  edOurAvgDamage,      edWinChance};
  for (ControlId id : MainEditBoxes()) store().SetText(id, "7");
  AuthorOpponentFlag = true;
  // The second round clicks Clear when its fields are already empty and must find the same result.
  for (int round = 0; round < 2; ++round) {
    program().Clicked(btnClear);
    for (ControlId id : MainEditBoxes()) {
      const bool isCleared =
          std::find(std::begin(cleared), std::end(cleared), id) != std::end(cleared);
      EXPECT_EQ(store().Text(id), isCleared ? "" : "7") << NameOf(id);
      EXPECT_EQ(fe().shownText[id], isCleared ? "" : "7") << NameOf(id);
    }
  }
  EXPECT_TRUE(AuthorOpponentFlag) << "Clear leaves the flag alone";
}

// The author link's two looks and its timer, event by event.
struct BlinkStep {
  // The loop compares this word as a string. A word outside these four would match no branch, and
  // the row would then check an unchanged state.
  const char* event;  // tick, enter, leave, click
  bool highlighted;   // afterwards
  bool running;
  // This differs from running: a timer that was already going can be started again, as the second
  // "leave" shows, while a click leaves it going without a restart.
  bool restarted;  // the timer began a full interval
};

TEST_F(MainWindowTest, TheAuthorLinkBlinksUnlessThePointerRestsOnIt) {
  StartUp();
  EXPECT_FALSE(program().AuthorLinkHighlighted());
  EXPECT_TRUE(fe().timersRunning[tmrBlink]);
  // Ticks flip the look, so two of them go to highlighted and back. "enter" highlights and stops
  // the timer, so the tick after it is not delivered and the look stays. "leave" returns to normal
  // and starts a full interval, even when the timer was running. "click" keeps whichever look it
  // finds, which is why it appears once in each look. A repeated "enter" changes nothing.
  const BlinkStep steps[] = {
      {"tick", true, true, false},   {"tick", false, true, false}, {"enter", true, false, false},
      {"tick", true, false, false},  {"leave", false, true, true}, {"click", false, true, false},
      {"leave", false, true, true},  {"tick", true, true, false},  {"click", true, true, false},
      {"enter", true, false, false}, {"enter", true, false, false}};
  for (const BlinkStep& step : steps) {
    SCOPED_TRACE(step.event);
    // The log is emptied before the event, so the two log checks below speak of this step alone.
    fe().ClearLog();
    const std::string e = step.event;
    if (e == "tick") {
      // Ticks come only from a running timer; one is run by hand here.
      if (fe().timersRunning[tmrBlink]) program().TimerTicked(tmrBlink);
    }
    if (e == "enter") program().PointerEntered(lblAuthorLink);
    if (e == "leave") program().PointerLeft(lblAuthorLink);
    if (e == "click") program().Clicked(lblAuthorLink);
    EXPECT_EQ(program().AuthorLinkHighlighted(), step.highlighted);
    EXPECT_EQ(fe().timersRunning[tmrBlink], step.running);
    // Whether the timer runs cannot tell a fresh start from one left going, so the restart is read
    // from the log.
    const bool restarted =
        std::find(fe().log.begin(), fe().log.end(), "StartTimer tmrBlink") != fe().log.end();
    EXPECT_EQ(restarted, step.restarted);
    EXPECT_EQ(fe().intervals[tmrBlink], 10000);
    EXPECT_EQ(std::count(fe().log.begin(), fe().log.end(), "SetTimerInterval tmrBlink"), 0)
        << "the click's interval is the one it has";
    // The look given to the front end must agree with the one the program works out. A state that
    // changed without being sent to the label fails here.
    EXPECT_EQ(fe().looks[lblAuthorLink], program().LookOf(lblAuthorLink));
  }
  const Look normal(Colour::Yellow, Colour::Maroon, true);
  const Look highlight(Colour::Blue, Colour::Green, true, false, true);
  // The steps end with the pointer on the link, so it leaves first to reach the normal look and
  // then enters again for the highlight.
  program().PointerLeft(lblAuthorLink);
  EXPECT_EQ(fe().looks[lblAuthorLink], normal);
  program().PointerEntered(lblAuthorLink);
  EXPECT_EQ(fe().looks[lblAuthorLink], highlight);
  // The steps hold two clicks, and the opened addresses pile up over the whole loop. The assertion
  // also guards the index below.
  ASSERT_EQ(fe().opened.size(), 2u);
  EXPECT_EQ(fe().opened[0], std::string(AuthorSiteAddress) + " from Main");
}

TEST_F(MainWindowTest, LinkLooksOnHover) {
  StartUp();
  struct Row {
    ControlId link;
    // These are the looks before any pointer event, under the pointer, and after it has left. The
    // first and the last are kept apart because they need not be equal.
    Look first, hover, normal;
    std::string opens;
  };
  const Row rows[] = {
      {lblNewVersion, Look(Colour::Olive, Colour::Default, true),
       Look(Colour::Blue, Colour::Default, true, false, true),
       Look(Colour::Olive, Colour::Default, true), std::string(AuthorSiteAddress) + " from Main"},
      // The help window's links start in the label's own colour and take the
      // normal look the first time the pointer leaves them.
      {lblForumLink, Look(Colour::Default, Colour::Default, true),
       Look(Colour::Blue, Colour::Default, true, false, true),
       Look(Colour::Black, Colour::Default, true), std::string(ForumThreadAddress) + " from Help"},
      {lblHelpNewVersion, Look(Colour::Default, Colour::Default, true),
       Look(Colour::Blue, Colour::Default, true, false, true),
       Look(Colour::Black, Colour::Default, true), std::string(AuthorSiteAddress) + " from Help"},
  };
  // The order inside the loop matters: the first look can only be seen before the pointer has
  // visited the link.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(NameOf(row.link)));
    EXPECT_EQ(fe().looks[row.link], row.first);
    program().PointerEntered(row.link);
    EXPECT_EQ(fe().looks[row.link], row.hover);
    program().PointerLeft(row.link);
    EXPECT_EQ(fe().looks[row.link], row.normal);
    // With the list emptied, comparing it whole catches a click that opens nothing, opens twice or
    // names the wrong window.
    fe().opened.clear();
    program().Clicked(row.link);
    EXPECT_EQ(fe().opened, std::vector<std::string>{row.opens});
  }
}

// The language files are put in place before start-up, so that the box has both entries when the
// test begins.
TEST_F(MainWindowTest, TheLanguageBoxLoadsWhatIsPickedAndTheEmptyNameAfterTyping) {
  InstallLanguage("English.lng");
  InstallLanguage("Russian.lng");
  StartUp();
  ASSERT_EQ(store().ItemCount(cbLanguage), 2);
  // Entries are picked by index below, so the order is made sure of first.
  ASSERT_EQ(store().ItemText(cbLanguage, 1), "Russian.lng");
  program().ComboPicked(cbLanguage, 1);
  EXPECT_EQ(CurrentLanguageFile, "Russian.lng");
  // The interface texts are held as code page 1251 bytes, so the UTF-8 literal is converted before
  // comparing.
  EXPECT_EQ(store().Text(btnRead), Utf8ToCp1251("Вчитать"));
  EXPECT_EQ(fe().shownText[btnRead], Utf8ToCp1251("Вчитать"));
  EXPECT_EQ(store().CurrentIndex(cbLanguage), 1);

  // One letter more than a listed name matches no entry: the index becomes -1 and the file name
  // empty. The button then reads "ReadIn", which differs from the "Read in" of English.lng, so the
  // fallback cannot be mistaken for that file's text.
  program().ComboTyped(cbLanguage, "Russian.lngx");
  EXPECT_EQ(CurrentLanguageFile, "");
  EXPECT_EQ(store().CurrentIndex(cbLanguage), -1);
  EXPECT_EQ(store().Text(btnRead), "ReadIn") << "every control gets its fallback";
  EXPECT_EQ(store().ItemCount(cbLanguage), 2) << "the entries stay";

  // Picking an entry recovers from the empty name and loads the file's own words again.
  program().ComboPicked(cbLanguage, 0);
  EXPECT_EQ(CurrentLanguageFile, "English.lng");
  EXPECT_EQ(store().Text(btnRead), "Read in");
}

// The countdown, tick by tick: starting seconds, then the actions: s start,
// p pause, t tick.
struct Countdown {
  int startSeconds;
  const char* actions;
  // The picker itself holds the time left, so this is read back from the same place the starting
  // seconds were put.
  int seconds;  // afterwards
  bool running;
  // In these rows the picker is locked exactly while the countdown runs.
  bool pickerEnabled;
  // A message comes when a tick brings the time down to zero, not when the countdown starts there.
  int messages;
};

class CountdownTest : public ProgramTest, public ::testing::WithParamInterface<Countdown> {};

TEST_P(CountdownTest, TheStateAfterTheActions) {
  const Countdown& row = GetParam();
  StartUp();
  fe().pickerSeconds = row.startSeconds;
  // The actions are applied one character at a time, in order, and an unknown character would be
  // passed over silently.
  for (const char* a = row.actions; *a; ++a) {
    if (*a == 's') program().Clicked(btnCountdownStart);
    if (*a == 'p') program().Clicked(btnCountdownPause);
    // Ticks come only while the timer runs.
    if (*a == 't' && store().Enabled(tmrCountdown)) program().TimerTicked(tmrCountdown);
  }
  EXPECT_EQ(fe().pickerSeconds, row.seconds);
  EXPECT_EQ(store().Enabled(tmrCountdown), row.running);
  // The control's enabled state and the front end's timer are separate, and both must follow the
  // countdown.
  EXPECT_EQ(fe().timersRunning[tmrCountdown], row.running);
  EXPECT_EQ(store().Enabled(dtCountdown), row.pickerEnabled);
  EXPECT_EQ(fe().messages.size(), static_cast<std::size_t>(row.messages));
  // Calling back() on an empty vector is undefined, so the text is looked at only when a message
  // is expected.
  if (row.messages > 0) {
    EXPECT_EQ(fe().messages.back(), "COFE");
  }
}

// From 2 seconds, "sttt" reaches 0 on the second tick, gives its message and stops, so the third
// tick is not delivered. "sttst" starts again at 0, where the last tick neither counts below zero
// nor adds a message. From 300, "ssst" gives 299, because the extra starts do not add ticks.
INSTANTIATE_TEST_SUITE_P(Steps, CountdownTest,
                         ::testing::Values(Countdown{0, "", 0, false, true, 0},
                                           // At zero it runs silently until paused.
                                           Countdown{0, "stt", 0, true, false, 0},
                                           Countdown{0, "sttp", 0, false, true, 0},
                                           Countdown{1, "st", 0, false, true, 1},
                                           Countdown{3600, "stt", 3598, true, false, 0},
                                           Countdown{301, "stp", 300, false, true, 0},
                                           Countdown{300, "ssst", 299, true, false, 0},
                                           Countdown{300, "pp", 300, false, true, 0},
                                           Countdown{2, "sttt", 0, false, true, 1},
                                           Countdown{2, "sttst", 0, true, false, 1}));

// This is a plain test on the parameterised fixture, so it must not call GetParam(), which has a
// value only in the TEST_P cases.
TEST_F(CountdownTest, ARestartWaitsAFullInterval) {
  StartUp();
  fe().pickerSeconds = 300;
  program().Clicked(btnCountdownStart);
  // The first start is dropped from the log, so an empty log proves that the second one sent
  // nothing to the front end.
  fe().ClearLog();
  program().Clicked(btnCountdownStart);
  EXPECT_TRUE(fe().log.empty()) << "a second start neither restarts nor speeds up";
  program().Clicked(btnCountdownPause);
  // After a pause, a start must begin the timer anew instead of carrying on with what was left of
  // the interval.
  program().Clicked(btnCountdownStart);
  EXPECT_EQ(fe().log.back(), "StartTimer tmrCountdown");
}

TEST_F(MainWindowTest, TheReadInTakesTheOptionsWindowsChoicesOfTheMoment) {
  StartUp();
  fe().ShowWindow(WindowId::Main);
  // The first read-in relies on FireFox being the layout chosen at start-up.
  ASSERT_TRUE(store().Checked(rbFireFox));
  // With this off, the read-in fills the fields but starts no batch, as the checks after it
  // confirm.
  store().SetChecked(chkInstantSimulate, false);
  // An English page: the labels of the built-in English texts.
  fe().clipboard = ReadBytes(ARBALON_TEST_DATA "/page_firefox_enemy_english.txt");
  program().Clicked(btnRead);
  EXPECT_NE(store().Text(edEnemySkill), "");
  EXPECT_FALSE(SimulationRunning());
  // An enemy page leaves the own side's fields untouched.
  EXPECT_EQ(store().Text(edOurSkill), "");
  const std::string skill = store().Text(edEnemySkill);
  // Without clearing, a read-in that wrote nothing would still pass on the value left from the one
  // before.
  program().Clicked(btnClear);
  store().SetChecked(rbFireFox, false);
  store().SetChecked(rbSafari, true);
  fe().hints.clear();
  program().Clicked(btnRead);
  EXPECT_EQ(store().Text(edEnemySkill), skill)
      << "the Safari markers find nothing on this page, FireFox's do";
  ASSERT_EQ(fe().hints.size(), 1u);
  // Finding the text at position 0 makes this a check of how the note begins, so more words may
  // follow.
  EXPECT_EQ(fe().hints[0].rfind("Read with the FireFox layout.", 0), 0u) << fe().hints[0];
  EXPECT_TRUE(store().Checked(rbSafari)) << "the choice stays";
  program().Clicked(btnClear);
  store().SetChecked(rbSafari, false);
  store().SetChecked(rbFireFox, true);
  store().SetChecked(chkInstantSimulate, true);
  program().Clicked(btnRead);
  EXPECT_EQ(store().Text(edEnemySkill), skill);
  // The batch has to finish before its win chance is looked for.
  WaitForSimulation();
  EXPECT_NE(store().Text(edWinChance), "") << "an enemy page starts a batch";
}

std::string RussianOwnPageWithoutArmour() {
  std::string page = ReadBytes(ARBALON_TEST_DATA "/page_firefox_own.txt");
  const std::string armour = Utf8ToCp1251("Доспехи 27");
  // The search text is converted to the page's own encoding. If the page did not hold it, find
  // would give npos and replace would throw, so a changed test page cannot slip through unaltered.
  page.replace(page.find(armour), armour.size(), Utf8ToCp1251("Доспехи 0"));
  return page;
}

TEST_F(MainWindowTest, ARefusedReadInSaysWhyInANoteAndChangesNothing) {
  InstallLanguage("English.lng");
  InstallLanguage("Russian.lng");
  StartUp();
  fe().ShowWindow(WindowId::Main);
  // The second case is an own page, which would overwrite this 12 if any part of it were applied
  // before the refusal.
  store().SetText(edOurSkill, "12");
  const struct {
    std::string clipboard;
    const char* says;  // a part of the note, in English.lng's words
  } cases[] = {
      {"", "no text"},
      // Russian.lng reads it but for the armour of 0.
      {RussianOwnPageWithoutArmour(), "Russian.lng"},
  };
  for (const auto& c : cases) {
    // Notes from an earlier case are dropped, so the count of one belongs to this read-in.
    fe().hints.clear();
    fe().clipboard = c.clipboard;
    program().Clicked(btnRead);
    ASSERT_EQ(fe().hints.size(), 1u) << c.says;
    EXPECT_EQ(fe().notes.back().window, WindowId::Main);
    EXPECT_EQ(fe().notes.back().place, NoteArea()) << "where it covers no control";
    EXPECT_NE(fe().hints[0].find(c.says), std::string::npos) << fe().hints[0];
    EXPECT_EQ(store().Text(edOurSkill), "12") << "a refused page writes nothing";
    EXPECT_FALSE(store().Enabled(btnSimulate) && SimulationRunning());
  }
  fe().hints.clear();
  store().SetText(edEnemyLifePoints, "90");  // else the field gets its own note
  fe().clipboard = ReadBytes(ARBALON_TEST_DATA "/page_firefox_enemy_english.txt");
  program().Clicked(btnRead);
  EXPECT_TRUE(fe().hints.empty()) << "a page that reads needs no note";
}

// After an enemy read-in the life points decide whether a knockout counts:
// a note beside the field says so while they allow none, read as the batch
// reads them.
TEST_F(MainWindowTest, AnEnemyReadInWithoutLifePointsSaysThatNoKnockoutIsCounted) {
  InstallLanguage("English.lng");
  InstallLanguage("Russian.lng");
  StartUp();
  fe().ShowWindow(WindowId::Main);
  // No batch starts, which keeps the rows to what the read-in itself says.
  store().SetChecked(chkInstantSimulate, false);
  const std::string enemy = ReadBytes(ARBALON_TEST_DATA "/page_firefox_enemy_english.txt");
  const std::string note = AnalysisText.noLifePoints;
  // The expected note is taken from the program's own text, so this makes sure that it really
  // speaks of life points.
  EXPECT_NE(AnalysisText.noLifePoints.find("life points"), std::string::npos);
  // The limit lies between 24 and 25. "90x" counts as 90 because the digits before the first other
  // character are used.
  const struct {
    const char* lifePoints;
    bool noted;
  } cases[] = {
      {"", true},    {"0", true},   {"24", true},
      {"-90", true}, {" 90", true},  // a leading blank reads as 0, as in the batch
      {"25", false}, {"90", false}, {"90x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lifePoints);
    store().SetText(edEnemyLifePoints, c.lifePoints);
    fe().hints.clear();
    fe().clipboard = enemy;
    program().Clicked(btnRead);
    ASSERT_NE(store().Text(edEnemySkill), "") << "the page reads";
    // The whole list is compared, so a second note fails as surely as a missing one.
    EXPECT_EQ(fe().hints, c.noted ? std::vector<std::string>{note} : std::vector<std::string>{});
    EXPECT_EQ(store().Text(edEnemyLifePoints), c.lifePoints) << "the field stays the user's";
  }

  // Only an enemy page: the own page and a refused one say nothing of it.
  store().SetText(edEnemyLifePoints, "");
  // The life points are empty here, the very state in which an enemy page would bring the note.
  fe().hints.clear();
  fe().clipboard = Utf8ToCp1251("no stats here");
  program().Clicked(btnRead);
  ASSERT_EQ(fe().hints.size(), 1u);
  EXPECT_EQ(fe().hints[0].find("knockout"), std::string::npos) << fe().hints[0];
  // The own page is in Russian, so its language file is picked before reading it.
  program().ComboPicked(cbLanguage, 1);
  ASSERT_EQ(CurrentLanguageFile, "Russian.lng");
  fe().hints.clear();
  fe().clipboard = ReadBytes(ARBALON_TEST_DATA "/page_firefox_own.txt");
  program().Clicked(btnRead);
  ASSERT_NE(store().Text(edOurSkill), "");
  EXPECT_TRUE(fe().hints.empty()) << fe().hints[0];

  // In the words of the language chosen. The same opponent again would bring
  // back the life points it was given above.
  program().ClearOpponents(WindowId::Main);
  fe().clipboard = ReadBytes(ARBALON_TEST_DATA "/page_firefox_enemy.txt");
  program().Clicked(btnRead);
  EXPECT_EQ(fe().hints,
            std::vector<std::string>{Utf8ToCp1251("Без ХП врага (больше 24) нокаут не "
                                                  "засчитывается: серия и точные шансы считают, "
                                                  "что его нет.")});
}

}  // namespace
}  // namespace arbalon::testing
