// The analysis window on the Qt front end: how it opens beside the main
// window, what its canvas paints, that its texts fit, and that typing while
// it recomputes never holds up the window's thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <string>

#include "engine/exact_odds.h"
#include "engine/format.h"
#include "program/analysis_view.h"
#include "program/opponents.h"
#include "qt/analysis_canvas.h"
#include "tests/qt/window_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;
using std::chrono::milliseconds;

void Spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// The longest the window's thread went without serving its event loop, as
// the gaps between the ticks of a 1 ms timer: in time on the clock, and in
// time on the processor (which a busy machine's scheduling does not
// lengthen).
class StallMeter {
 public:
  StallMeter() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }
  void Start() {
    maxWall_ = maxCpu_ = 0;
    lastWall_ = Now(CLOCK_MONOTONIC);
    lastCpu_ = Now(CLOCK_THREAD_CPUTIME_ID);
    timer_.start();
  }
  void Stop() {
    Tick();
    timer_.stop();
  }
  double MaxWallMs() const { return maxWall_; }
  double MaxCpuMs() const { return maxCpu_; }

 private:
  static double Now(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
  }
  void Tick() {
    const double wall = Now(CLOCK_MONOTONIC), cpu = Now(CLOCK_THREAD_CPUTIME_ID);
    maxWall_ = std::max(maxWall_, wall - lastWall_);
    maxCpu_ = std::max(maxCpu_, cpu - lastCpu_);
    lastWall_ = wall;
    lastCpu_ = cpu;
  }
  QTimer timer_;
  double lastWall_ = 0, lastCpu_ = 0, maxWall_ = 0, maxCpu_ = 0;
};

class AnalysisWindowTest : public QtProgramTest {
 protected:
  ~AnalysisWindowTest() override { AnalysisText = {}; }

  void StartUp() {
    P().StartUp();
    Fe().ShowWindow(WindowId::Main);
    QApplication::setActiveWindow(Fe().FormOf(WindowId::Main));
    analysis().SetDelay(milliseconds(0));
  }
  LiveAnalysis& analysis() { return P().Analysis(); }
  QWidget* Window(WindowId w) { return Fe().FormOf(w); }
  Canvas* TheCanvas() { return qobject_cast<Canvas*>(Fe().Object(cvAnalysis)); }

  // Typed as the user types: the field's text replaced key by key.
  void TypeInto(ControlId id, const char* text) {
    QLineEdit* edit = Fe().Edit(id);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  void TypeMatchup() {
    const std::pair<ControlId, const char*> fields[] = {
        {edOurSkill, "50"},       {edOurAgility, "40"},    {edOurCharisma, "30"},
        {edOurArmour, "100"},     {edOurDamageMin, "5"},   {edOurDamageMax, "10"},
        {edEnemySkill, "45"},     {edEnemyAgility, "45"},  {edEnemyCharisma, "20"},
        {edEnemyArmour, "200"},   {edEnemyDamageMin, "4"}, {edEnemyDamageMax, "12"},
        {edEnemyLifePoints, "90"}};
    for (const auto& [id, text] : fields) TypeInto(id, text);
  }
  bool ShowsAdviceOfTheFields() {
    const AnalysisState s = analysis().State();
    return s.current && s.result && s.result->hasAdvice && TheCanvas() &&
           TheCanvas()->List() == DrawAnalysis(s, AnalysisText, kAnalysisWidth, kAnalysisHeight);
  }
};

QColor ColourAt(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

TEST_F(AnalysisWindowTest, F2AndADoubleClickOpenItBesideTheMainWindowWhichGoesOnTakingInput) {
  StartUp();
  TypeMatchup();
  EXPECT_EQ(Window(WindowId::Analysis), nullptr) << "created when first opened";
  QTest::keyClick(Fe().Edit(edOurSkill), Qt::Key_F2);
  ASSERT_TRUE(Window(WindowId::Analysis));
  EXPECT_TRUE(Window(WindowId::Analysis)->isVisible());
  EXPECT_EQ(Window(WindowId::Analysis)->windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(Window(WindowId::Analysis)->windowTitle(), "Arbalon: analysis");
  ASSERT_TRUE(SpinUntil([&] { return ShowsAdviceOfTheFields(); }));
  EXPECT_TRUE(Fe().Edit(edWinChance)->toolTip().startsWith("Exact: 24.21 %. No batch yet."));

  // The main window takes typing while the analysis shows, which follows it.
  QApplication::setActiveWindow(Window(WindowId::Main));
  TypeInto(edOurSkill, "60");
  EXPECT_EQ(P().Store().Text(edOurSkill), "60");
  ASSERT_TRUE(SpinUntil([&] { return ShowsAdviceOfTheFields(); }));
  EXPECT_EQ(analysis().State().result->numbers.own.skill, 60);
  EXPECT_TRUE(Window(WindowId::Analysis)->isVisible());

  // Closing hides it; a double-click on the win chance brings it back.
  Window(WindowId::Analysis)->close();
  EXPECT_FALSE(Window(WindowId::Analysis)->isVisible());
  QTest::mouseDClick(Fe().Edit(edWinChance), Qt::LeftButton);
  EXPECT_TRUE(Window(WindowId::Analysis)->isVisible());
}

TEST_F(AnalysisWindowTest, TheCanvasPaintsTheDisplayList) {
  StartUp();
  TypeMatchup();
  P().DoubleClicked(edWinChance);
  ASSERT_TRUE(SpinUntil([&] { return ShowsAdviceOfTheFields(); }));
  const QImage image = TheCanvas()->grab().toImage();
  ASSERT_EQ(image.size(), QSize(kAnalysisWidth, kAnalysisHeight));
  // The stacked bar: a win on points (24.21 %, no knockouts here), a draw,
  // then the losses; a blank margin beside the histograms.
  EXPECT_EQ(ColourAt(image, 20, 33), QColor(120, 195, 120));
  EXPECT_EQ(ColourAt(image, 146, 33), QColor(220, 205, 130));
  EXPECT_EQ(ColourAt(image, 540, 33), QColor(195, 65, 55));
  EXPECT_EQ(ColourAt(image, 555, 250), QColor(255, 255, 255));
  // Some bars of each histogram.
  int own = 0, enemy = 0;
  for (int x = 10; x < 550; ++x) {
    own += ColourAt(image, x, 260) == QColor(70, 120, 190);
    enemy += ColourAt(image, x, 260) == QColor(205, 115, 60);
  }
  EXPECT_GT(own, 100);
  EXPECT_GT(enemy, 100);
  // Text in black somewhere on the heading's line.
  bool text = false;
  for (int x = 10; x < 150 && !text; ++x)
    for (int y = 8; y < 26 && !text; ++y) text = ColourAt(image, x, y).lightness() < 80;
  EXPECT_TRUE(text);
}

TEST_F(AnalysisWindowTest, EveryTextFitsItsBoxInBothShippedLanguages) {
  StartUp();
  P().DoubleClicked(edWinChance);
  const QFont font = TheCanvas()->font();
  QFont bold = font;
  bold.setBold(true);

  const FighterStats own{60, 50, 40, 70, 30, 100, 5, 10, 90};
  const FighterStats enemy{60, 45, 45, 70, 20, 200, 4, 12, 90};
  AnalysisResult r;
  r.numbers = {own, enemy};
  r.odds = ComputeExactOdds(own, enemy);
  r.own = MakeHistogram(r.odds.ownDamage, r.odds.ownMeanDamage, 48);
  r.enemy = MakeHistogram(r.odds.enemyDamage, r.odds.enemyMeanDamage, 48);
  r.advice = AdviseStats(own, enemy);
  r.hasAdvice = true;
  AnalysisResult none;
  FighterStats huge = own;
  huge.damageMax = 2000000000;
  none.odds = ComputeExactOdds(huge, enemy);
  ASSERT_FALSE(none.odds.available);
  const AnalysisState states[] = {
      {&r, true, BatchFigures{1000000000, 242100000, false}},
      {&r, true, BatchFigures{1000, 900, false}},
      {&r, false, BatchFigures{1000, 245, true}},
      {&r, false, {}},
      {&none, true, BatchFigures{1000, 245, false}},
      {nullptr, false, {}},
  };
  for (const char* language : {"English.lng", "Russian.lng"}) {
    SCOPED_TRACE(language);
    ControlStore scratch;
    ASSERT_TRUE(
        LoadLanguageFileFromPath(scratch, std::string(ARBALON_LANG_SOURCE) + "/" + language));
    for (const AnalysisState& s : states)
      for (const DrawItem& item :
           DrawAnalysis(s, AnalysisText, kAnalysisWidth, kAnalysisHeight).items) {
        if (item.kind != DrawItem::Kind::Text) continue;
        const int width =
            QFontMetrics(item.bold ? bold : font).horizontalAdvance(ToQString(item.text));
        EXPECT_LE(width, item.box.width) << Cp1251ToUtf8(item.text);
      }
  }
}

// A matchup whose every computation takes tens of milliseconds (hits of 0
// to 5000) and whose advice takes far longer: the window recomputes all the
// time while the user types.
TEST_F(AnalysisWindowTest, TypingWhileItRecomputesNeverHoldsUpTheWindowsThread) {
  StartUp();
  TypeMatchup();
  TypeInto(edOurDamageMin, "0");
  TypeInto(edOurDamageMax, "5000");
  TypeInto(edEnemyDamageMin, "0");
  TypeInto(edEnemyDamageMax, "5000");
  TypeInto(edEnemyLifePoints, "100000");
  P().KeyPressed(WindowId::Main, Key::F2);
  // Shown once in full: the first paint of a window is not a keystroke's.
  ASSERT_TRUE(SpinUntil([&] { return ShowsAdviceOfTheFields(); }, 60000));
  QApplication::setActiveWindow(Window(WindowId::Main));
  analysis().SetDelay(milliseconds(20));
  QLineEdit* armour = Fe().Edit(edEnemyArmour);
  armour->setFocus();

  // The clock may be lengthened by a busy machine: a run that stalled on it
  // is tried again, while the processor's time must stay short in every run.
  constexpr double kFrameMs = 16;
  double bestWall = 1e9;
  for (int run = 0; run < 3 && bestWall >= kFrameMs; ++run) {
    const uint64_t before = analysis().Computations();
    StallMeter meter;
    meter.Start();
    for (int key = 0; key < 40; ++key) {
      if (armour->text().size() < 3)
        QTest::keyClick(armour, static_cast<char>('1' + key % 9));
      else
        QTest::keyClick(armour, Qt::Key_Backspace);
      Spin(30);  // a fast typist's pace
    }
    meter.Stop();
    EXPECT_LT(meter.MaxCpuMs(), kFrameMs) << "run " << run;
    bestWall = std::min(bestWall, meter.MaxWallMs());
    EXPECT_GE(analysis().Computations(), before + 5) << "it recomputed while the typing went on";
    std::printf("run %d: longest stall %.1f ms on the clock, %.1f ms on the processor\n", run,
                meter.MaxWallMs(), meter.MaxCpuMs());
  }
  EXPECT_LT(bestWall, kFrameMs);
  ASSERT_TRUE(SpinUntil([&] { return ShowsAdviceOfTheFields(); }, 60000));
  EXPECT_EQ(analysis().State().result->numbers.enemy.armour, armour->text().toInt());
}

// An opponent's page as the read-in takes it from the clipboard.
std::string EnemyPage(const std::string& name, int skill) {
  return "Pugnarium\r\n" + Cp("Статистика") + "\r\n" + name + " [12]\r\n" + Cp("Уровень") +
         ": 12\r\nStrength\r\n10\r\nSkill\r\n" + std::to_string(skill) +
         "\r\nAgility\r\n20\r\nConstitution\r\n30\r\nCharisma\r\n5\r\nArmour 40\r\nDamage 3 - "
         "9\r\n";
}

// The canvas shows the plan's progress: the text of the fraction done.
bool ShowsPlanProgress(const DisplayList& list, double progress) {
  const std::string text = FillIn(AnalysisText.planProgress, {Fixed(progress * 100, 0)});
  return std::ranges::any_of(list.items, [&](const DrawItem& i) { return i.text == text; });
}

// The planner's largest points against three opponents take far longer than
// a keystroke: each own number typed starts the plan over while the window
// goes on taking keys.
TEST_F(AnalysisWindowTest, TypingWhileTheStatPlanRunsNeverHoldsUpTheWindowsThread) {
  StartUp();
  TypeMatchup();
  for (const auto& [name, skill] : {std::pair{"Weak", 10}, {"Strong", 80}, {"Middle", 30}}) {
    const std::string page = EnemyPage(name, skill);
    Fe().clipboardText = [page] { return page; };
    QTest::mouseClick(Fe().Button(btnRead), Qt::LeftButton);
  }
  ASSERT_EQ(P().Opponents().List().Count(), 3u);
  P().Opponents().SetDelay(milliseconds(0));
  P().KeyPressed(WindowId::Main, Key::F3);
  P().KeyPressed(WindowId::Main, Key::F2);
  ASSERT_TRUE(SpinUntil([&] { return ShowsAdviceOfTheFields(); }, 60000));
  analysis().SetDelay(milliseconds(20));
  P().Opponents().SetDelay(milliseconds(20));
  QLineEdit* points = Fe().Edit(edPlanPoints);
  QLineEdit* armour = Fe().Edit(edOurArmour);

  auto planDrawn = [&](PlanView::Status status) {
    const AnalysisState s = analysis().State();
    return s.plan != nullptr && s.plan->status == status && TheCanvas() &&
           TheCanvas()->List() == DrawAnalysis(s, AnalysisText, kAnalysisWidth, kAnalysisHeight);
  };
  // The clock may be lengthened by a busy machine: a run that stalled on it
  // is tried again, while the processor's time must stay short in every run.
#ifdef ARBALON_SANITIZED
  // Instrumented, the window's own work for one keystroke (3 to 4 ms in a
  // release build) takes up to a few frames.
  constexpr double kFrameMs = 64;
#else
  constexpr double kFrameMs = 16;
#endif
  // Each window activated and its field focused once before the meter runs:
  // a window's first activation is not a keystroke's.
  QApplication::setActiveWindow(Window(WindowId::Opponents));
  points->setFocus();
  QApplication::setActiveWindow(Window(WindowId::Main));
  armour->setFocus();
  Spin(30);
  double bestWall = 1e9;
  for (int run = 0; run < 3 && bestWall >= kFrameMs; ++run) {
    bool progressShown = false;
    StallMeter meter;
    meter.Start();
    QApplication::setActiveWindow(Window(WindowId::Opponents));
    points->setFocus();
    points->selectAll();
    QTest::keyClick(points, Qt::Key_Backspace);
    for (const char digit : std::string("1000")) {
      QTest::keyClick(points, digit);
      Spin(30);  // a fast typist's pace
    }
    QApplication::setActiveWindow(Window(WindowId::Main));
    armour->setFocus();
    for (int key = 0; key < 40; ++key) {
      if (armour->text().size() < 3)
        QTest::keyClick(armour, static_cast<char>('1' + key % 9));
      else
        QTest::keyClick(armour, Qt::Key_Backspace);
      Spin(30);
      progressShown = progressShown || planDrawn(PlanView::Status::Computing);
    }
    meter.Stop();
    EXPECT_LT(meter.MaxCpuMs(), kFrameMs) << "run " << run;
    bestWall = std::min(bestWall, meter.MaxWallMs());
    EXPECT_TRUE(progressShown) << "run " << run << ": the unfinished plan is drawn as such";
    std::printf("run %d: longest stall %.1f ms on the clock, %.1f ms on the processor\n", run,
                meter.MaxWallMs(), meter.MaxCpuMs());

    // Left alone, the plan of the newest numbers shows its progress, then ends.
    bool partShown = false;
    ASSERT_TRUE(SpinUntil(
        [&] {
          const PlanView plan = P().Opponents().Plan();
          partShown = partShown || (plan.status == PlanView::Status::Computing &&
                                    plan.progress > 0 && planDrawn(PlanView::Status::Computing) &&
                                    ShowsPlanProgress(TheCanvas()->List(), plan.progress));
          return planDrawn(PlanView::Status::Done);
        },
        120000));
    EXPECT_TRUE(partShown) << "run " << run << ": a part done was drawn before the end";
    const PlanView plan = P().Opponents().Plan();
    EXPECT_EQ(plan.points, 1000);
    EXPECT_EQ(plan.opponents, 3u);
    EXPECT_TRUE(plan.plan.available) << plan.plan.reason;
  }
  EXPECT_LT(bestWall, kFrameMs);
}

}  // namespace
}  // namespace arbalon::testing
