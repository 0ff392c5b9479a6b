// What the analysis shows, worked out without a window: the numbers' texts,
// the histograms, the win chance's tip and the canvas's display list.
#include "program/analysis_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "engine/exact_odds.h"

namespace arbalon {
namespace {

// Ties go to the even digit when the binary value is an exact half: -1.25 to one place gives -1.2,
// as 0.5 to none gives 0. A value that rounds to zero loses its minus sign, a carry may lengthen
// the text (99.996 becomes 100.00), and values that are not finite are written as zero with the
// asked number of decimals.
TEST(AnalysisTextTest, FixedWritesDecimalsWithAPointAndNoNegativeZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {24.2149, 2, "24.21"},
      {24.215, 1, "24.2"},
      {0.5, 0, "0"},  // to even
      {99.996, 2, "100.00"},
      {-0.001, 2, "0.00"},
      {-1.25, 1, "-1.2"},
      {1e9, 2, "1000000000.00"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "0.00"},
      {std::numeric_limits<double>::infinity(), 1, "0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed(c.value, c.decimals), c.text) << c.value;
}

// The pattern is read once, and what an argument brings in is not searched for placeholders. A
// number without an argument, such as %3 when only one is given, and a bare percent sign stay in
// the text as they are.
TEST(AnalysisTextTest, FillInReplacesNumberedPlaceholdersOnce) {
  EXPECT_EQ(FillIn("Win %1 %", {"24.21"}), "Win 24.21 %");
  EXPECT_EQ(FillIn("%2-%1", {"a", "b"}), "b-a");
  EXPECT_EQ(FillIn("%1", {"%2"}), "%2") << "an argument is not filled in again";
  EXPECT_EQ(FillIn("%3 and %", {"a"}), "%3 and %");
  EXPECT_EQ(FillIn("", {"a"}), "");
}

// The index is the damage total and the entry its chance, so the vector needs to + 1 entries even
// when from is large. Uniform(3, 9) has ten entries: three zeros, then seven of 1/7. It needs 0 <=
// from <= to.
std::vector<double> Uniform(int from, int to) {
  std::vector<double> v(static_cast<std::size_t>(to + 1), 0.0);
  for (int i = from; i <= to; ++i) v[static_cast<std::size_t>(i)] = 1.0 / (to - from + 1);
  return v;
}

TEST(HistogramTest, BarsOfARoundWidthCoverAllButTheThinTails) {
  struct Case {
    const char* name;
    std::vector<double> chances;
    int maxBars;
    int64_t first, width;
    std::size_t bars;
  };
  // All the chance lies on total 30, so the thirty zeros before it must not widen the range: one
  // bar of width 1 starting at 30.
  std::vector<double> spike(31, 0.0);
  spike[30] = 1;
  std::vector<double> tails = Uniform(100, 199);
  tails[0] = 0.0005;  // below the first bar
  // The resize fills 200 to 4999 with zeros and must come before the write to index 5000, which
  // would otherwise lie past the end. The chances now add up to 1.001.
  tails.resize(5001, 0.0);
  tails[5000] = 0.0005;  // beyond the last
  // The width grows until the bars fit the limit. For totals 1234 to 5678 a width of 50 would need
  // 90 bars, above 48; with 100 the bars start at 1200, 1300 and so on to 5600, which makes 45. In
  // the thin tails row, 100 to 199 in steps of 5 gives 20 bars, and the two stray totals do not
  // stretch the range.
  const Case cases[] = {
      {"one total", spike, 48, 30, 1, 1},
      {"a few totals", Uniform(3, 9), 48, 3, 1, 7},
      {"many totals", Uniform(0, 999), 48, 0, 50, 20},
      {"not from zero", Uniform(1234, 5678), 48, 1200, 100, 45},
      {"thin tails left out", tails, 48, 100, 5, 20},
      {"one bar at most", Uniform(0, 9), 1, 0, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Histogram h = MakeHistogram(c.chances, 1.5, c.maxBars);
    EXPECT_EQ(h.first, c.first);
    EXPECT_EQ(h.width, c.width);
    EXPECT_EQ(h.bars.size(), c.bars);
    // The first bar starts on a multiple of the width, not on the smallest total with a chance.
    EXPECT_EQ(h.first % h.width, 0);
    // The extra bar is the price of that alignment: ten totals from 5 to 14 touch two bars of
    // width 10, those from 0 and from 10.
    EXPECT_LE(h.bars.size(), static_cast<std::size_t>(c.maxBars) + 1);
    EXPECT_LE(h.below, 0.001);
    EXPECT_LE(h.above, 0.001);
    // The sum is compared with that of the input, not with 1, because the thin tails case adds up
    // to 1.001. What no bar holds must turn up in below or above, so no chance gets lost.
    const double total = std::accumulate(c.chances.begin(), c.chances.end(), 0.0);
    EXPECT_NEAR(std::accumulate(h.bars.begin(), h.bars.end(), 0.0) + h.below + h.above, total,
                1e-12);
    // The mean is the one handed in and is not worked out from the chances; 1.5 fits none of the
    // cases.
    EXPECT_EQ(h.mean, 1.5);
  }
  // No entries, no entry above zero, or no bar allowed: each gives a histogram without bars
  // instead of a division by zero or an endless search for a width.
  EXPECT_TRUE(MakeHistogram({}, 0, 48).bars.empty());
  EXPECT_TRUE(MakeHistogram({0.0, 0.0}, 0, 48).bars.empty());
  EXPECT_TRUE(MakeHistogram({1.0}, 0, 0).bars.empty());
}

// A result as the worker leaves it, for fixed odds.
AnalysisResult ResultOf(double knockout, double onPoints, double draw, double loss) {
  // The caller picks four chances that add up to 1; nothing here checks it. hasAdvice is not set,
  // so a result from here counts as one whose advice is still being worked out until a test sets
  // it.
  AnalysisResult r;
  r.odds.available = true;
  r.odds.winByKnockout = knockout;
  r.odds.winOnPoints = onPoints;
  r.odds.draw = draw;
  r.odds.loss = loss;
  r.odds.ownMeanDamage = 29.5;
  r.odds.enemyMeanDamage = 40.46;
  r.odds.meanExchanges = 10.5;
  // The histograms carry the same means as the odds above, although the uniform chances have
  // others (2 to 67 averages 34.5). A drawn "mean 29.5" therefore comes from the mean handed over.
  r.own = MakeHistogram(Uniform(2, 67), 29.5, 48);
  r.enemy = MakeHistogram(Uniform(0, 93), 40.46, 48);
  return r;
}

// Only the reason is filled in. It has 92 characters, more than the 77 a line on the canvas may
// have here, so drawing it has to break it.
AnalysisResult Unavailable() {
  AnalysisResult r;
  r.odds.reason =
      "Own damage per hit can reach 5000000; the exact computation holds totals up to "
      "1048576 only.";
  return r;
}

TEST(WinChanceTipTest, SaysTheExactFigureTheBatchWithItsIntervalAndHowToOpen) {
  const AnalysisTexts t;
  const AnalysisResult exact = ResultOf(0.0, 0.2421, 0.02, 0.7379);
  const AnalysisResult none = Unavailable();
  // 1000 fights with 245 won give 24.50 %. The interval expected below is not centred on that:
  // 1.96 standard errors either way would give 21.8 to 27.2, while the Wilson score interval gives
  // 21.9 to 27.3. The last value says whether the fields changed after the batch.
  const BatchFigures batch{1000, 245, false};
  const BatchFigures changed{1000, 245, true};
  const std::string open = "\nDouble-click or F2 opens the analysis.";
  // \x96 is the en dash in the Windows code pages 1251 and 1252. The literal is split after it
  // because a hex escape takes in every hex digit that follows, so the 27 of 27.3 would become
  // part of the character.
  const std::string thisBatch =
      "This batch: 24.50 % (95 %: 21.9\x96"
      "27.3, 1000 fights).";
  struct Case {
    const char* name;
    AnalysisState state;
    std::string tip;
  };
  // The second value of a state says whether the result belongs to the present fields. In "fields
  // changed" the pointer is still set, yet the tip must say that the figure is being computed and
  // not show the old 24.21 %.
  const Case cases[] = {
      {"at start", {nullptr, false, {}}, "Exact: being computed. No batch yet." + open},
      {"exact, no batch", {&exact, true, {}}, "Exact: 24.21 %. No batch yet." + open},
      {"exact and batch", {&exact, true, batch}, "Exact: 24.21 %. " + thisBatch + open},
      {"fields changed",
       {&exact, false, changed},
       "Exact: being computed. " + thisBatch + "\nThe fields changed after this batch." + open},
      {"no exact answer",
       {&none, true, batch},
       "Exact: none for these numbers. " + thisBatch + open},
  };
  for (const Case& c : cases) EXPECT_EQ(WinChanceTip(c.state, t), c.tip) << c.name;
}

// 2 of 3 is 66.666... %, which Fixed would round up to 66.67. The tip has to cut after the second
// decimal instead, or it would differ from the field beside it.
TEST(WinChanceTipTest, TheBatchFigureIsCutAsTheFieldShowsIt) {
  const AnalysisTexts t;
  const BatchFigures third{3, 2, false};  // 66.666...
  const std::string tip = WinChanceTip({nullptr, false, third}, t);
  EXPECT_NE(tip.find("This batch: 66.66 % ("), std::string::npos) << tip;
  EXPECT_NE(tip.find(", 3 fights)"), std::string::npos) << tip;
}

// Returns the first text item that matches exactly, or null. The pointer leads into d.items, so a
// caller that keeps it needs a named list; a temporary list will do only where the result is
// tested within the same expression.
const DrawItem* FindText(const DisplayList& d, std::string_view text) {
  for (const DrawItem& item : d.items)
    if (item.kind == DrawItem::Kind::Text && item.text == text) return &item;
  return nullptr;
}

// For lines whose end depends on computed figures, such as the bounds of an interval.
bool HasTextStarting(const DisplayList& d, std::string_view start) {
  return std::any_of(d.items.begin(), d.items.end(), [&](const DrawItem& item) {
    return item.kind == DrawItem::Kind::Text && item.text.starts_with(start);
  });
}

TEST(DrawAnalysisTest, EveryItemStaysOnTheCanvasInEveryState) {
  const AnalysisTexts t;
  const AnalysisResult exact = ResultOf(0.1, 0.3, 0.05, 0.55);
  AnalysisResult advised = exact;
  advised.hasAdvice = true;
  // One row for each advised stat, in the order of kAdvisedStats, so the table has its full height
  // when the bounds are checked.
  for (Stat s : kAdvisedStats) advised.advice.push_back({s, 0.4, 0.41, 0.38, true, true, true, ""});
  const AnalysisResult none = Unavailable();
  // A certain win leaves three outcomes at zero, which is where pieces of zero width could come
  // from.
  const AnalysisResult certain = ResultOf(1, 0, 0, 0);
  const AnalysisState states[] = {
      {nullptr, false, {}},
      {&exact, true, {}},
      {&advised, true, BatchFigures{1000, 400, false}},
      {&advised, false, BatchFigures{1000, 400, true}},
      {&none, true, BatchFigures{10, 0, false}},
      {&certain, true, BatchFigures{1, 1, false}},
  };
  // The state is copied so that noLifePoints can be set on it; the array itself is const.
  for (AnalysisState s : states) {
    for (bool noLifePoints : {false, true}) {
      s.noLifePoints = noLifePoints;
      const DisplayList d = DrawAnalysis(s, t, kAnalysisWidth, kAnalysisHeight);
      EXPECT_FALSE(d.items.empty());
      for (const DrawItem& item : d.items) {
        const Rect& b = item.box;
        // Both ends are compared because a line's box may have a negative width or height, when it
        // runs to the left or upwards. Other kinds must cover some area, which is checked below.
        const int x2 = b.x + b.width, y2 = b.y + b.height;
        EXPECT_GE(std::min(b.x, x2), 0);
        EXPECT_GE(std::min(b.y, y2), 0);
        EXPECT_LE(std::max(b.x, x2), kAnalysisWidth);
        EXPECT_LE(std::max(b.y, y2), kAnalysisHeight);
        if (item.kind != DrawItem::Kind::Line) {
          EXPECT_GT(b.width, 0);
          EXPECT_GT(b.height, 0);
        }
      }
      EXPECT_TRUE(FindText(d, t.assumes));
    }
  }
}

// The note that no knockout is counted: in every state, on lines that fit,
// over nothing else; the histograms give up the room it takes.
TEST(DrawAnalysisTest, TheNoteOnMissingLifePointsFitsAndCoversNothing) {
  AnalysisTexts t;
  const AnalysisResult exact = ResultOf(0, 0.3, 0.05, 0.65);
  const AnalysisResult none = Unavailable();
  // Three times the text tries the wrapping at its limit; it may be cut short to keep to three
  // lines, so its wording is not compared below.
  const std::string longer = t.noLifePoints + " " + t.noLifePoints + " " + t.noLifePoints;
  // The braced list copies its strings before the first round, so overwriting t.noLifePoints in
  // the body does not change the texts still to come.
  for (const std::string& note : {t.noLifePoints, std::string("Short."), longer}) {
    t.noLifePoints = note;
    for (const AnalysisResult* r : {static_cast<const AnalysisResult*>(nullptr), &exact, &none}) {
      SCOPED_TRACE(note + (r == nullptr ? " computing" : r == &none ? " no exact" : " exact"));
      const AnalysisState s{r, true, BatchFigures{1000, 300, false}, true};
      const DisplayList d = DrawAnalysis(s, t, kAnalysisWidth, kAnalysisHeight);
      std::vector<const DrawItem*> lines;
      std::string said;
      for (const DrawItem& item : d.items) {
        // The note's lines are told from other texts by their colour alone. Their addresses stay
        // good because d is not changed after this.
        if (item.kind == DrawItem::Kind::Text && item.colour == Rgb{170, 85, 0}) {
          lines.push_back(&item);
          // 540 / 7 is 77 in whole numbers, the most characters a line may have.
          EXPECT_LE(item.text.size(), 540u / 7) << item.text;
          said += (said.empty() ? "" : " ") + item.text;
        }
      }
      ASSERT_FALSE(lines.empty());
      EXPECT_LE(lines.size(), 3u);
      if (note != longer) {
        EXPECT_EQ(said, note);
      }
      for (const DrawItem& item : d.items) {
        if (std::find(lines.begin(), lines.end(), &item) != lines.end()) continue;
        for (const DrawItem* line : lines) {
          const Rect& a = line->box;
          const Rect& b = item.box;
          // Two boxes are apart when one ends at or before the start of the other, across or down.
          // Touching edges count as apart.
          const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x ||
                             a.y + a.height <= b.y || b.y + b.height <= a.y;
          EXPECT_TRUE(apart) << line->text << " covers " << item.text;
        }
      }
    }
  }
  // Without the note the histograms have their full height.
  const DisplayList plain =
      DrawAnalysis({&exact, true, {}, false}, t, kAnalysisWidth, kAnalysisHeight);
  // t still holds the tripled note here, so it is the false flag alone that keeps the note off the
  // canvas.
  const DrawItem* title = FindText(plain, t.ownTotals);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->box.y, 146);
}

TEST(WinChanceTipTest, SaysThatNoKnockoutIsCountedBeforeHowToOpen) {
  const AnalysisTexts t;
  const AnalysisResult exact = ResultOf(0, 0.2421, 0.02, 0.7379);
  // The exact figure is current while the batch is marked as changed: the two flags are
  // independent, and the tip shows the figure together with the warning. The order is fixed:
  // figures, changed fields, life points, how to open.
  EXPECT_EQ(WinChanceTip({&exact, true, BatchFigures{1000, 245, true}, true}, t),
            "Exact: 24.21 %. This batch: 24.50 % (95 %: 21.9\x96"
            "27.3, 1000 fights).\nThe fields changed after this batch.\n" +
                t.noLifePoints + "\nDouble-click or F2 opens the analysis.");
}

TEST(DrawAnalysisTest, TheStackedBarSplitsTheWidthByTheFourOutcomes) {
  const AnalysisTexts t;
  const AnalysisResult r = ResultOf(0.125, 0.25, 0.125, 0.5);
  const DisplayList d = DrawAnalysis({&r, true, {}}, t, kAnalysisWidth, kAnalysisHeight);
  // The fills of the bar, in order, on its row.
  std::vector<Rect> pieces;
  for (const DrawItem& item : d.items)
    if (item.kind == DrawItem::Kind::Fill && item.box.y == 30) pieces.push_back(item.box);
  ASSERT_EQ(pieces.size(), 4u);
  // The edges are rounded, not the widths. The running sums 0.125, 0.375, 0.5 and 1 of 540 are
  // 67.5, 202.5, 270 and 540, rounded to 68, 203, 270 and 540; their differences are these widths.
  // Rounding each piece by itself would give 68 + 135 + 68 + 270 = 541, one too many.
  const int widths[] = {68, 135, 67, 270};  // of 540, rounded at each edge
  int x = 10;
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pieces[i].x, x);
    EXPECT_EQ(pieces[i].width, widths[i]);
    x += pieces[i].width;
  }
  EXPECT_EQ(x, 550);
  // The win chance is knockout and points together, 12.5 + 25; the draw is not part of it.
  EXPECT_TRUE(FindText(d, "Win 37.50 %"));
  EXPECT_TRUE(FindText(d, "50.0 %")) << "a figure where it fits";
  EXPECT_TRUE(FindText(d, "Win by knockout: 12.50 %"));
  EXPECT_TRUE(FindText(d, "Draw (counts as lost): 12.50 %"));
  EXPECT_TRUE(FindText(d, "Expected damage per fight: mine 29.5, the enemy's 40.5"));
  EXPECT_TRUE(FindText(d, "Exchanges per fight: 10.50"));
  EXPECT_TRUE(FindText(d, "mean 29.5"));

  // An outcome that never happens takes no room.
  const AnalysisResult two = ResultOf(0, 0.5, 0, 0.5);
  pieces.clear();
  // Looping over a member of the returned list keeps the whole temporary list alive until the loop
  // ends.
  for (const DrawItem& item :
       DrawAnalysis({&two, true, {}}, t, kAnalysisWidth, kAnalysisHeight).items)
    if (item.kind == DrawItem::Kind::Fill && item.box.y == 30) pieces.push_back(item.box);
  // Outcomes with no chance must leave no fill at all, not one of zero width, which the canvas
  // test would reject.
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].width + pieces[1].width, 540);
}

TEST(DrawAnalysisTest, TheAdviceTableShowsEachRaiseAndItsChange) {
  const AnalysisTexts t;
  AnalysisResult r = ResultOf(0, 0.4, 0, 0.6);
  EXPECT_TRUE(
      FindText(DrawAnalysis({&r, true, {}}, t, kAnalysisWidth, kAnalysisHeight), t.computing))
      << "the advice is still being worked out";
  r.hasAdvice = true;
  // Each row has the stat, the present chance, the chances after the small and the large raise,
  // flags for what is known, and a reason. Rows whose chances are all equal are the ground on
  // which the two special rows below stand out.
  for (Stat s : kAdvisedStats) r.advice.push_back({s, 0.4, 0.4, 0.4, true, true, true, ""});
  // The table shows differences in percentage points: 41.11 - 40 gives +1.11 and 45 - 40 gives
  // +5.00. Row 4 gives 39 - 40, so -1.00; its 0 for the large raise is no chance but a gap, since
  // the flag for it is false.
  r.advice[0] = {Stat::skill, 0.4, 0.4111, 0.45, true, true, true, ""};
  r.advice[4] = {Stat::damageMin, 0.4, 0.39, 0, true, false, false, "too large"};
  const DisplayList d = DrawAnalysis({&r, true, {}}, t, kAnalysisWidth, kAnalysisHeight);
  EXPECT_FALSE(FindText(d, t.computing));
  EXPECT_TRUE(FindText(d, t.statSkill));
  EXPECT_TRUE(FindText(d, t.statDamageMax));
  EXPECT_TRUE(FindText(d, t.noPart));
  const DrawItem* up = FindText(d, "+1.11");
  ASSERT_TRUE(up);
  EXPECT_EQ(up->colour, (Rgb{0, 120, 0}));
  EXPECT_TRUE(FindText(d, "41.11 %"));
  EXPECT_TRUE(FindText(d, "+5.00"));
  const DrawItem* down = FindText(d, "-1.00");
  ASSERT_TRUE(down);
  EXPECT_EQ(down->colour, (Rgb{180, 0, 0}));
  EXPECT_TRUE(FindText(d, t.notComputed)) << "damage min +10 is out of the model's reach";
}

TEST(DrawAnalysisTest, TheBatchIsComparedWithTheExactFigureOnlyForTheSameNumbers) {
  const AnalysisTexts t;
  const AnalysisResult r = ResultOf(0, 0.2421, 0, 0.7579);
  struct Case {
    const char* name;
    AnalysisState state;
    std::string verdict;  // the start of the line under the batch's
  };
  // 245 of 1000 has an interval of 21.9 to 27.3 %, which holds 24.21; 300 of 1000 has about 27.2
  // to 32.9 %, which does not. When the result does not belong to the present fields there is no
  // verdict, only the note that the fields changed or that the computing goes on.
  const Case cases[] = {
      {"inside", {&r, true, BatchFigures{1000, 245, false}}, "The exact 24.21 % lies inside"},
      {"outside", {&r, true, BatchFigures{1000, 300, false}}, "The exact 24.21 % lies outside"},
      {"changed", {&r, false, BatchFigures{1000, 245, true}}, t.changed},
      {"computing", {&r, false, BatchFigures{1000, 245, false}}, t.computing},
      {"none", {&r, true, {}}, t.noBatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplayList d = DrawAnalysis(c.state, t, kAnalysisWidth, kAnalysisHeight);
    EXPECT_TRUE(HasTextStarting(d, c.verdict));
    if (c.state.batch) {
      // Dividing by 10 gives percent only because every batch in the table has 1000 fights: 245
      // becomes 24.50.
      EXPECT_TRUE(HasTextStarting(d, "Win " + Fixed(c.state.batch->won / 10.0, 2) + " % (95 %: "));
    }
  }
}

TEST(DrawAnalysisTest, NoExactAnswerSaysWhyOnLinesThatFit) {
  const AnalysisTexts t;
  const AnalysisResult r = Unavailable();
  const DisplayList d = DrawAnalysis({&r, true, {}}, t, kAnalysisWidth, kAnalysisHeight);
  std::string said;
  for (const DrawItem& item : d.items)
    if (item.kind == DrawItem::Kind::Text && item.colour == Rgb{180, 0, 0}) {
      EXPECT_LE(item.text.size(), 540u / 7) << item.text;
      said += (said.empty() ? "" : " ") + item.text;
    }
  // Joining the pieces with single spaces must give back the whole sentence, so the wrapping
  // breaks at spaces and drops no word.
  EXPECT_EQ(said, FillIn(t.noExact, {r.odds.reason}));
  EXPECT_FALSE(FindText(d, t.advice)) << "nothing to advise on";
}

}  // namespace
}  // namespace arbalon

namespace arbalon {
namespace {

// The planner under the batch and the armour line under the table, in every
// state the planner can be in, inside the canvas and clear of each other.
TEST(DrawAnalysisTest, ThePlannerSaysWhereItStandsAndTheArmourLineItsStep) {
  const AnalysisTexts t;
  AnalysisResult r = ResultOf(0.1, 0.3, 0.1, 0.5);
  r.hasAdvice = true;
  // Default rows are enough here: only the height of the table matters for what stands below it.
  r.advice.resize(kAdvisedStats.size());
  PlanView done;
  done.status = PlanView::Status::Done;
  done.points = 7;
  done.againstList = true;
  done.opponents = 3;
  done.plan.available = true;
  done.plan.meanWinBefore = 0.4;
  // Each plan lists the points for skill, agility and charisma and the mean win chance they give.
  // Each spends all 7 points, and the best comes first.
  done.plan.best = {{5, 2, 0, 0.5}, {4, 3, 0, 0.49}, {7, 0, 0, 0.48}};
  // The copy keeps the status Done. A planner can finish without a plan, and then the reason is
  // shown in place of the best splits.
  PlanView none = done;
  none.plan = StatPlan{};
  none.plan.reason = "There is no opponent to plan for.";
  // againstList keeps its default, so the line names the enemy in the fields. Progress is a share
  // of 1: 0.42 is shown as 42 %.
  PlanView computing;
  computing.status = PlanView::Status::Computing;
  computing.points = 1000;
  computing.progress = 0.42;
  PlanView noPoints, badPoints;
  badPoints.status = PlanView::Status::BadPoints;
  const struct {
    const char* name;
    const PlanView* plan;
    std::vector<std::string> lines;
  } cases[] = {
      {"no points", &noPoints, {t.planNoPoints}},
      {"bad points", &badPoints, {t.planBadPoints}},
      {"computing",
       &computing,
       {"Computing... 42 %", "Planning 1000 points against the enemy in the fields"}},
      {"no plan", &none, {"No plan: There is no opponent to plan for."}},
      {"done",
       &done,
       {"Best: skill +5, agility +2, charisma +0: 50.00 % (now 40.00 %)",
        "Next: skill +4, agility +3, charisma +0: 49.00 %",
        "Next: skill +7, agility +0, charisma +0: 48.00 %",
        "Planning 7 points against the opponents in the list (3)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnalysisState s{&r, true, {}, false};
    s.plan = c.plan;
    s.armourNextStep = 12;
    const DisplayList d = DrawAnalysis(s, t, kAnalysisWidth, kAnalysisHeight);
    for (const std::string& line : c.lines) EXPECT_TRUE(FindText(d, line)) << line;
    const DrawItem* armour = FindText(d, "Armour: 12 more absorbs differently (the next step).");
    ASSERT_TRUE(armour);
    const DrawItem* noPart = FindText(d, t.noPart);
    const DrawItem* batch = FindText(d, t.batch);
    const DrawItem* title = FindText(d, t.planTitle);
    const DrawItem* assumes = FindText(d, t.assumes);
    ASSERT_TRUE(noPart && batch && title && assumes);
    // Top to bottom without overlap: the table's last line, the armour, the
    // batch, the planner, the assumption.
    EXPECT_GE(armour->box.y, noPart->box.y + noPart->box.height);
    EXPECT_GE(batch->box.y, armour->box.y + armour->box.height);
    EXPECT_GT(title->box.y, batch->box.y + 2 * 18);
    for (const DrawItem& item : d.items) {
      EXPECT_LE(item.box.y + item.box.height, kAnalysisHeight);
      // assumes points into d.items, so comparing addresses leaves out just that item. Everything
      // else from the planner's title down has to end above it.
      if (item.box.y >= title->box.y && &item != assumes)
        EXPECT_LE(item.box.y + item.box.height, assumes->box.y) << item.text;
    }
  }

  // No step within reach; no planner: no line of it.
  AnalysisState s{&r, true, {}, false};
  const DisplayList d = DrawAnalysis(s, t, kAnalysisWidth, kAnalysisHeight);
  EXPECT_TRUE(FindText(d, t.armourNoStep));
  EXPECT_FALSE(FindText(d, t.planTitle));
}

}  // namespace
}  // namespace arbalon
