// The window layouts as data: every control where the windows' design puts
// it, and a table the front ends can build from (parents first, each control
// once, every control of a window in its table).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/codepage.h"
#include "program/layout.h"

namespace arbalon {
namespace {

using enum ControlId;

// One expected row of a window's layout. The rows are compared with the layout table by index, so
// their order in the arrays below is checked along with their values. x and y count from the
// parent's corner, not the window's: edOurSkill at 171, 42 inside gbOur at 8, 8 lands at 179, 50
// in the client area.
struct Place {
  ControlId id;
  ControlId parent;
  int x, y, w, h;  // w = h = 0: the size follows the text or the picture
  // Written in UTF-8 here and converted to code page 1251 before the comparison. nullptr leaves
  // the text unchecked, as for edHelpText, whose long text has a test of its own.
  const char* text;
};

// The order is that of creation, not of the screen: lblOurArmour at y 132 stands before
// lblOurStrength at y 25. Sorting the rows by position would break the comparison by index.
constexpr Place kMain[] = {
    {lblTranslateNotice, MainForm, 16, 400, 0, 0,
     "IF YOU WISH TO TRANSLATE THE PROGRAM ON YOURS LANGUAGE ADDRESS IN ICQ: 000000000"},
    {lblSimulationCount, MainForm, 472, 5, 153, 17, "Количество симуляций"},
    {lblNewVersion, MainForm, 472, 272, 137, 17, "Новые версии тут"},
    {gbOur, MainForm, 8, 8, 230, 209, "Мои характеристики"},
    {lblOurDamageDash, gbOur, 158, 152, 9, 17, "-"},
    {lblOurArmour, gbOur, 8, 132, 0, 0, "Доспехи"},
    {lblOurCharisma, gbOur, 8, 111, 0, 0, "Харизма"},
    {lblOurAgility, gbOur, 8, 67, 0, 0, "Ловкость"},
    {lblOurStrength, gbOur, 8, 25, 0, 0, "Сила"},
    {lblOurSkill, gbOur, 8, 46, 0, 0, "Умение"},
    {lblOurDamage, gbOur, 8, 153, 0, 0, "Урон"},
    {lblOurConstitution, gbOur, 8, 89, 0, 0, "Выносливость"},
    {edOurStrength, gbOur, 171, 20, 46, 20, ""},
    {edOurSkill, gbOur, 171, 42, 46, 20, ""},
    {edOurAgility, gbOur, 171, 64, 46, 20, ""},
    {edOurConstitution, gbOur, 171, 86, 46, 20, ""},
    {edOurCharisma, gbOur, 171, 108, 46, 20, ""},
    {edOurArmour, gbOur, 171, 130, 46, 20, ""},
    {edOurDamageMin, gbOur, 104, 152, 46, 20, ""},
    {edOurDamageMax, gbOur, 171, 152, 46, 20, ""},
    {gbEnemy, MainForm, 240, 8, 230, 209, "Враг"},
    {lblEnemyDamageDash, gbEnemy, 159, 152, 9, 17, "-"},
    {lblEnemyArmour, gbEnemy, 8, 132, 0, 0, "Доспехи"},
    {lblEnemyCharisma, gbEnemy, 8, 111, 0, 0, "Харизма"},
    {lblEnemyAgility, gbEnemy, 8, 67, 0, 0, "Ловкость"},
    {lblEnemyLifePoints, gbEnemy, 8, 184, 0, 0, "ХП"},
    {lblEnemyStrength, gbEnemy, 8, 25, 0, 0, "Сила"},
    {lblEnemySkill, gbEnemy, 8, 46, 0, 0, "Умение"},
    {lblEnemyDamage, gbEnemy, 8, 153, 0, 0, "Урон"},
    {lblEnemyConstitution, gbEnemy, 8, 89, 0, 0, "Выносливость"},
    {edEnemyStrength, gbEnemy, 171, 20, 46, 20, ""},
    {edEnemySkill, gbEnemy, 171, 42, 46, 20, ""},
    {edEnemyAgility, gbEnemy, 171, 64, 46, 20, ""},
    {edEnemyLifePoints, gbEnemy, 171, 181, 46, 20, ""},
    {edEnemyConstitution, gbEnemy, 171, 86, 46, 20, ""},
    {edEnemyCharisma, gbEnemy, 171, 108, 46, 20, ""},
    {edEnemyArmour, gbEnemy, 171, 130, 46, 20, ""},
    {edEnemyDamageMin, gbEnemy, 104, 152, 46, 20, ""},
    {edEnemyDamageMax, gbEnemy, 171, 152, 46, 20, ""},
    {gifAvatar, MainForm, 335, 248, 0, 0, ""},
    {gbEnemyResults, MainForm, 240, 224, 68, 169, ""},
    {edEnemyAvgDamage, gbEnemyResults, 11, 24, 46, 20, ""},
    {edEnemyMaxDamage, gbEnemyResults, 11, 48, 46, 20, ""},
    {edEnemyMinDamage, gbEnemyResults, 11, 72, 46, 20, ""},
    {edEnemyAbsorb, gbEnemyResults, 11, 96, 46, 20, ""},
    {edEnemyHitRate, gbEnemyResults, 11, 120, 46, 20, ""},
    {edEnemyCalcChance, gbEnemyResults, 11, 144, 46, 20, ""},
    {edSimulationCount, MainForm, 472, 24, 65, 22, "1000"},
    {btnClear, MainForm, 472, 56, 153, 22, "Очистить"},
    {btnRead, MainForm, 472, 88, 153, 22, "Вчитать"},
    {btnSimulate, MainForm, 472, 120, 153, 22, "Симулировать"},
    {btnHelp, MainForm, 472, 162, 153, 25, "Помощь"},
    {btnOptions, MainForm, 472, 192, 153, 25, "Настройки"},
    {lblAuthorLink, MainForm, 312, 226, 156, 17, "tallowmere"},
    {gbResults, MainForm, 8, 224, 153, 169, "Результаты"},
    {lblCalculated, gbResults, 8, 144, 0, 0, "Расчётный"},
    {lblChance, gbResults, 8, 120, 0, 0, "Шанс на удар"},
    {lblMaxDemage, gbResults, 8, 48, 0, 0, "Max Урон"},
    {lblMinDemage, gbResults, 8, 72, 0, 0, "Min Урон"},
    {lblAbsorb, gbResults, 8, 96, 0, 0, "Поглощение"},
    {lblSrDemage, gbResults, 8, 24, 0, 0, "Ср. Урон"},
    {edProgress, MainForm, 560, 24, 65, 22, ""},
    {gbWinChance, MainForm, 472, 336, 153, 57, "Вероятность победы"},
    {lblPercent, gbWinChance, 131, 27, 0, 0, "%"},
    {edWinChance, gbWinChance, 11, 24, 110, 20, ""},
    {gbOurResults, MainForm, 170, 224, 68, 169, ""},
    {edOurAvgDamage, gbOurResults, 11, 24, 46, 20, ""},
    {edOurAbsorb, gbOurResults, 11, 96, 46, 20, ""},
    {edOurHitRate, gbOurResults, 11, 120, 46, 20, ""},
    {edOurCalcChance, gbOurResults, 11, 144, 46, 20, ""},
    {edOurMaxDamage, gbOurResults, 11, 48, 46, 20, ""},
    {edOurMinDamage, gbOurResults, 11, 72, 46, 20, ""},
    {btnCountdownStart, MainForm, 576, 240, 22, 22, ">"},
    {btnCountdownPause, MainForm, 600, 240, 22, 22, "||"},
    {cbLanguage, MainForm, 472, 304, 153, 22, "English"},
    {dtCountdown, MainForm, 500, 240, 70, 22, ""},
};

// The radio buttons too stand in creation order: Safari is second here but lowest on the screen,
// at y 96 below Opera at 48 and IE at 72.
constexpr Place kOptions[] = {
    {btnOptionsOk, OptionsForm, 216, 176, 81, 22, "ОК"},
    {btnOptionsCancel, OptionsForm, 128, 176, 80, 22, "Отмена"},
    {gbBrowser, OptionsForm, 8, 8, 289, 129, "Браузер"},
    {rbFireFox, gbBrowser, 8, 24, 72, 22, "FireFox"},
    {rbSafari, gbBrowser, 8, 96, 72, 22, "Safari"},
    {rbOpera, gbBrowser, 8, 48, 72, 22, "Опера"},
    {rbIE, gbBrowser, 8, 72, 72, 22, "Ослик"},
    {chkInstantSimulate, OptionsForm, 8, 152, 289, 22, "Симулировать при вчитывании"},
};

constexpr Place kHelp[] = {
    {lblForumLink, HelpForm, 291, 72, 0, 0, "Форум программы на сайте игры"},
    {lblIcq, HelpForm, 120, 48, 57, 17, "ICQ:"},
    {lblIcqNumber, HelpForm, 184, 48, 64, 22, "000000000"},
    {lblHelpTitle, HelpForm, 128, 8, 393, 25, "Симулятор боёв для онлайн игры Pugnarium"},
    {lblHelpNewVersion, HelpForm, 400, 48, 137, 17, "Новые версии тут"},
    {edHelpText, HelpForm, 8, 120, 529, 345, nullptr},
    {btnHelpClose, HelpForm, 472, 472, 64, 22, "Закрыть"},
    {gifHelpAvatar, HelpForm, 8, 8, 0, 0, ""},
};

// One canvas over the whole client area.
constexpr Place kAnalysis[] = {
    {cvAnalysis, AnalysisForm, 0, 0, 560, 650, ""},
};

// The list over the top; the selected row's fields, the two list commands
// and the planner's points below it. Their texts come from the language.
constexpr Place kOpponents[] = {
    {cvOpponents, OpponentsForm, 0, 0, 640, 420, ""},
    {lblOpponentName, OpponentsForm, 8, 430, 60, 17, ""},
    {edOpponentName, OpponentsForm, 70, 428, 170, 20, ""},
    {lblOpponentLifePoints, OpponentsForm, 250, 430, 40, 17, ""},
    {edOpponentLifePoints, OpponentsForm, 292, 428, 46, 20, ""},
    {btnOpponentRemove, OpponentsForm, 350, 427, 130, 22, ""},
    {btnOpponentsClear, OpponentsForm, 490, 427, 142, 22, ""},
    {lblPlanPoints, OpponentsForm, 8, 460, 520, 17, ""},
    {edPlanPoints, OpponentsForm, 532, 458, 46, 20, ""},
};

// What a window's own layout record must say, with the rows expected in it. w and h are the client
// area, without frame or title bar.
struct Window {
  WindowId id;
  const char* caption;
  int x, y, w, h;
  // A view of one of the arrays above. They live as long as the program, and the length comes from
  // the array, so a new row needs no count changed.
  std::span<const Place> places;
};

// The two tests that walk this table see just the windows listed here. A window left out would
// still be noticed, because its controls would be missing from the set that is compared with
// AllControls. The analysis window's x of 836 is the main window's 192 plus its client width of
// 636 plus 8.
const Window kWindows[] = {
    {WindowId::Main, "Arbalon by tallowmere", 192, 107, 636, 423, kMain},
    {WindowId::Options, "Настройки", 351, 225, 302, 204, kOptions},
    {WindowId::Help, "Помощь", 192, 107, 544, 491, kHelp},
    // To the right of the main window.
    {WindowId::Analysis, "Arbalon: analysis", 836, 107, 560, 650, kAnalysis},
    // Below the main window.
    {WindowId::Opponents, "Arbalon: opponents", 192, 570, 640, 484, kOpponents},
};

TEST(LayoutTest, EveryWindowHoldsItsControlsInCreationOrderAtTheirPlaces) {
  for (const Window& window : kWindows) {
    const WindowLayout& layout = LayoutOf(window.id);
    SCOPED_TRACE(window.caption);
    EXPECT_EQ(layout.caption, window.caption);
    EXPECT_EQ(layout.x, window.x);
    EXPECT_EQ(layout.y, window.y);
    EXPECT_EQ(layout.clientWidth, window.w);
    EXPECT_EQ(layout.clientHeight, window.h);
    EXPECT_EQ(layout.form, FormOf(window.id));
    // The table's own order with the timers left out is the creation order.
    std::vector<ControlId> order;
    // Timers have no place on the window and no row in the arrays above. Leaving them in would
    // shift the indices of the rows after them.
    for (const ControlLayout& c : layout.controls)
      if (InfoOf(c.id).kind != ControlKind::Timer) order.push_back(c.id);
    // Has to stop the test on a mismatch: the loop below runs over order and indexes places with
    // the same i, so a longer order would read past the end of the span.
    ASSERT_EQ(order.size(), window.places.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Place& p = window.places[i];
      SCOPED_TRACE(std::string(NameOf(p.id)));
      EXPECT_EQ(order[i], p.id);
      // Looked up by the expected id rather than taken from order[i], so that two swapped rows
      // fail on their order alone while their places are still compared with the right controls.
      const ControlLayout* c = FindLayout(p.id);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->parent, p.parent);
      EXPECT_EQ(c->x, p.x);
      EXPECT_EQ(c->y, p.y);
      EXPECT_EQ(c->width, p.w);
      EXPECT_EQ(c->height, p.h);
      if (p.text) {
        // Both sides are bytes in code page 1251, so a letter that is two bytes in the UTF-8
        // literal counts as one here.
        EXPECT_EQ(InitialText(*c), Utf8ToCp1251(p.text));
      }
    }
  }
}

// Checks what a single pass over the table relies on: when a row is reached, its parent has
// already been built. The set seen runs across the windows, so a control listed in two of them
// fails, while before starts afresh for each window.
TEST(LayoutTest, TheTableIsOneAFrontEndCanBuildFrom) {
  std::set<ControlId> seen;
  for (const Window& window : kWindows) {
    const WindowLayout& layout = LayoutOf(window.id);
    // Only the window's own form exists before the first row, so a parent that belongs to another
    // window fails the check below.
    std::set<ControlId> before{layout.form};
    for (const ControlLayout& c : layout.controls) {
      SCOPED_TRACE(std::string(NameOf(c.id)));
      EXPECT_EQ(InfoOf(c.id).window, window.id);
      // insert reports false in second when the id was already in the set.
      EXPECT_TRUE(seen.insert(c.id).second) << "listed twice";
      EXPECT_TRUE(before.count(c.parent)) << "its parent comes first";
      const ControlKind parentKind = InfoOf(c.parent).kind;
      // Controls may be nested only in a form or a group box; a label or button as parent fails
      // here.
      EXPECT_TRUE(parentKind == ControlKind::Form || parentKind == ControlKind::GroupBox);
      // Added only after the parent check, so a control named as its own parent does not pass.
      before.insert(c.id);
    }
  }
  // Every control of the program but the forms has a row.
  for (const ControlInfo& info : AllControls())
    if (info.kind != ControlKind::Form) {
      // The opposite direction to the loop above: that one shows that the rows name proper
      // controls, this one that no control was forgotten, timers included.
      EXPECT_TRUE(seen.count(info.id)) << info.name;
    }
}

// Spot checks of the fields that the place tables do not cover: options, colours, fonts and timer
// intervals.
TEST(LayoutTest, KindsLooksAndTimers) {
  const ControlLayout& skill = *FindLayout(edOurSkill);
  // The mask picks the flags in question, so the absence of kReadOnly is checked as well, while
  // options outside the mask may change freely.
  EXPECT_EQ(skill.options & (kDigitsOnly | kCentred | kReadOnly), kDigitsOnly | kCentred);
  EXPECT_EQ(skill.look.background, Colour::Window);
  const ControlLayout& hitRate = *FindLayout(edEnemyHitRate);
  EXPECT_EQ(hitRate.options & (kDigitsOnly | kReadOnly), kReadOnly);
  EXPECT_EQ(hitRate.look.background, Colour::ScrollBar);
  EXPECT_EQ(FindLayout(edWinChance)->look.background, Colour::Light3D);
  EXPECT_TRUE(FindLayout(edWinChance)->options & kRightAligned);
  EXPECT_EQ(FindLayout(edProgress)->look.background, Colour::Light3D);
  EXPECT_TRUE(FindLayout(edProgress)->options & kDisabled);
  EXPECT_EQ(FindLayout(lblTranslateNotice)->look.text, Colour::Red);
  EXPECT_EQ(FindLayout(lblPercent)->look.text, Colour::Highlight);
  // The arguments of Look start with the text colour, the background and bold; the fifth is
  // underline, as the link looks further down show.
  EXPECT_EQ(FindLayout(lblAbsorb)->look, Look(Colour::Black, Colour::Default, true));
  EXPECT_EQ(FindLayout(lblNewVersion)->look, Look(Colour::Olive, Colour::Default, true));
  EXPECT_EQ(FindLayout(lblAuthorLink)->look, Look(Colour::Yellow, Colour::Maroon, true));
  EXPECT_EQ(FindLayout(lblIcqNumber)->look.text, Colour::Green);
  EXPECT_EQ(FixedColour(Colour::Maroon), (Rgb{128, 0, 0}));
  EXPECT_EQ(FixedColour(Colour::Olive), (Rgb{128, 128, 0}));
  // ScrollBar has no fixed RGB value, unlike Maroon and Olive, so a caller has to allow for an
  // empty result.
  EXPECT_FALSE(FixedColour(Colour::ScrollBar));

  const ControlLayout& title = *FindLayout(lblHelpTitle);
  EXPECT_TRUE(title.look.italic);
  EXPECT_EQ(title.fontCell, 25);
  EXPECT_EQ(title.options & (kWordWrap | kBorder | kFixedPitch), kWordWrap | kBorder | kFixedPitch);

  EXPECT_EQ(FindLayout(tmrBlink)->interval, 10000);
  EXPECT_TRUE(FindLayout(tmrBlink)->options & kRunning);
  EXPECT_EQ(FindLayout(tmrCountdown)->interval, 1000);
  // The countdown timer has its row and interval from the start but is not marked as running,
  // unlike tmrBlink.
  EXPECT_FALSE(FindLayout(tmrCountdown)->options & kRunning);
  // The flag does not take the control out of the table: dtCountdown still has its row, the last
  // one in kMain.
  EXPECT_TRUE(FindLayout(dtCountdown)->options & kCreatedLater);
}

TEST(LayoutTest, TheHelpTextIsElevenLinesEndedByCrLf) {
  const std::string text = InitialText(*FindLayout(edHelpText));
  EXPECT_EQ(Cp1251ToUtf8(text).size() > 0, true);
  int lines = 0;
  // Counts the positions where a CR LF pair begins; "a\r\nb\r\n" gives 2, at i = 1 and i = 4.
  // Writing the bound as i + 1 < size() keeps an empty text from wrapping the unsigned size below
  // zero.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) lines += text.compare(i, 2, "\r\n") == 0;
  EXPECT_EQ(lines, 11);
  // With the count above this makes the pairs line ends rather than separators: no unfinished
  // twelfth line follows the last one.
  EXPECT_TRUE(text.ends_with("\r\n"));
  // Bytes in code page 1251, one for each character. The eleven line ends take 22 of them, which
  // leaves 448 for the text itself.
  EXPECT_EQ(text.size(), 470u);
  EXPECT_TRUE(text.starts_with(Utf8ToCp1251("Чтобы автоматически")));
}

// The rows hold places relative to the parent; ClientRectOf adds the group box's own place to give
// one in the window's client area. A control directly on the form, such as btnSimulate, keeps its
// numbers.
TEST(LayoutTest, ClientRectsCountTheGroupBoxesIn) {
  EXPECT_EQ(ClientRectOf(edOurSkill), (Rect{8 + 171, 8 + 42, 46, 20}));
  EXPECT_EQ(ClientRectOf(edWinChance), (Rect{472 + 11, 336 + 24, 110, 20}));
  EXPECT_EQ(ClientRectOf(btnSimulate), (Rect{472, 120, 153, 22}));
  // gbBrowser stands at 8, 8 and the button at 8, 48 inside it, which gives 16, 56.
  EXPECT_EQ(ClientRectOf(rbOpera), (Rect{16, 56, 72, 22}));
  // A form lies in no client area of its own window, so the answer is the default rectangle.
  EXPECT_EQ(ClientRectOf(MainForm), Rect{});
}

TEST(LayoutTest, EveryWindowHasItsRowAndItsForm) {
  // The loop below indexes kAllWindows up to kWindowCount, so a shorter list must end the test
  // here.
  ASSERT_EQ(kAllWindows.size(), kWindowCount);
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < kWindowCount; ++i) {
    const WindowId window = kAllWindows[i];
    SCOPED_TRACE(std::string(NameOf(window)));
    // The enumerator's value is its index in the list, which lets a WindowId serve as an array
    // index. Reordering one without the other breaks that.
    EXPECT_EQ(static_cast<std::size_t>(window), i);
    EXPECT_TRUE(names.insert(NameOf(window)).second);
    const WindowLayout& layout = LayoutOf(window);
    EXPECT_EQ(layout.window, window);
    EXPECT_EQ(layout.form, FormOf(window));
    EXPECT_EQ(InfoOf(layout.form).kind, ControlKind::Form);
    EXPECT_EQ(InfoOf(layout.form).window, window);
    // Ties the two sets of names together: the window named Main must have a form named MainForm.
    EXPECT_EQ(NameOf(layout.form), std::string(NameOf(window)) + "Form");
    EXPECT_FALSE(layout.controls.empty());
  }
  // Every form belongs to a window of the list.
  for (const ControlInfo& info : AllControls())
    if (info.kind == ControlKind::Form) {
      // Catches a second form that claims a window already taken, since FormOf gives one form for
      // each window.
      EXPECT_EQ(FormOf(info.window), info.id) << info.name;
    }
}

TEST(LayoutTest, WhatEachWindowIs) {
  // The flags are filled by position in the rows below, so a new one has to go in the same place
  // in the struct and in each row.
  struct Traits {
    WindowId window;
    bool builtAtStartUp, ownedByMain, modal, takesTab, takesKeys, followsIntoTray, keptOnScreen;
  };
  const Traits expected[] = {
      {WindowId::Main, true, false, false, true, true, false, false},
      {WindowId::Options, true, true, true, true, false, false, false},
      {WindowId::Help, true, true, true, true, false, false, false},
      {WindowId::Analysis, false, false, false, false, true, true, true},
      {WindowId::Opponents, false, false, false, true, true, true, true},
  };
  // A window added to the program fails here until its traits are written down above.
  ASSERT_EQ(std::size(expected), kWindowCount);
  for (const Traits& t : expected) {
    SCOPED_TRACE(std::string(NameOf(t.window)));
    EXPECT_EQ(Is(t.window, kBuiltAtStartUp), t.builtAtStartUp);
    EXPECT_EQ(Is(t.window, kOwnedByMain), t.ownedByMain);
    EXPECT_EQ(Is(t.window, kModal), t.modal);
    EXPECT_EQ(Is(t.window, kTakesTab), t.takesTab);
    EXPECT_EQ(Is(t.window, kTakesKeys), t.takesKeys);
    EXPECT_EQ(Is(t.window, kFollowsIntoTray), t.followsIntoTray);
    EXPECT_EQ(Is(t.window, kKeptOnScreen), t.keptOnScreen);
  }
  // A modal window would block the main window it follows into the tray.
  for (WindowId window : kAllWindows)
    EXPECT_FALSE(Is(window, kModal) && Is(window, kFollowsIntoTray)) << NameOf(window);
}

TEST(LayoutTest, TheLinksLooksAreTheLayoutsOwn) {
  int links = 0;
  for (const ControlInfo& info : AllControls()) {
    const ControlLayout* row = FindLayout(info.id);
    const LinkLooks* looks = LinkLooksOf(info.id);
    // Names the control in the message of any failure that follows in this pass.
    SCOPED_TRACE(std::string(info.name));
    // Every link label has its two looks, and nothing else has any.
    EXPECT_EQ(looks != nullptr, row != nullptr && (row->options & kLink) != 0);
    // For a control that is not a link, the comparison above was the whole check, and there are no
    // looks to read.
    if (looks == nullptr) continue;
    ++links;
    EXPECT_EQ(looks->link, info.id);
    // If the two looks were equal, pointing at the link would change nothing on the screen.
    EXPECT_NE(looks->normal, looks->hover);
    EXPECT_TRUE(looks->hover.underline);
    EXPECT_FALSE(looks->normal.underline);
  }
  // The comparison in the loop also holds for a link that has lost both its flag and its looks;
  // only the count notices that.
  EXPECT_EQ(links, 4);
  // The main window's links start in their normal look; the help window's
  // start bold in the label's default colour.
  EXPECT_EQ(FindLayout(lblAuthorLink)->look, LinkLooksOf(lblAuthorLink)->normal);
  EXPECT_EQ(FindLayout(lblNewVersion)->look, LinkLooksOf(lblNewVersion)->normal);
  // This starting look differs from the link's normal one, whose text is Black and not Default, so
  // the row cannot simply be filled from LinkLooksOf as it could for the main window's links.
  EXPECT_EQ(FindLayout(lblForumLink)->look, Look(Colour::Default, Colour::Default, true));
  EXPECT_EQ(LinkLooksOf(lblAuthorLink)->hover,
            Look(Colour::Blue, Colour::Green, true, false, true));
  EXPECT_EQ(LinkLooksOf(lblForumLink)->normal, Look(Colour::Black, Colour::Default, true));
}

}  // namespace
}  // namespace arbalon
