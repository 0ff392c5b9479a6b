/*
 * Turns an AnalysisState into the tooltip's text and into the list of drawing commands for the
 * analysis canvas. DrawAnalysis stacks blocks at fixed heights, and the Draw helpers append to the
 * one DisplayList it returns, so what is appended later lies on top. Without a result it draws a
 * computing note, without exact odds their reason, and otherwise the outcomes, histograms, advice
 * and armour step; the batch and an existing plan follow in all three cases. Chances are fractions
 * from 0 to 1 until Percent scales them, and the figures are written through Fixed.
 */
#include "program/analysis_view.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/exact_odds.h"
#include "engine/format.h"

namespace arbalon {
namespace {

using canvas_colours::kAxis;
using canvas_colours::kMuted;
using canvas_colours::kRowShade;
using canvas_colours::kText;
constexpr Rgb kKnockout{0, 100, 0};
constexpr Rgb kOnPoints{120, 195, 120};
constexpr Rgb kDraw{220, 205, 130};
constexpr Rgb kLoss{195, 65, 55};
constexpr Rgb kOwnBars{70, 120, 190};
constexpr Rgb kEnemyBars{205, 115, 60};
constexpr Rgb kMeanLine{30, 30, 30};
constexpr Rgb kGood{0, 120, 0};
constexpr Rgb kBad{180, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kNote{170, 85, 0};

// The fixed heights below rely on kRow: the note under the advice table starts at 326 + 18 + 4 + 6
// * 18 = 456 and ends at 474, just above the armour line at 476.
constexpr int kMargin = 10;
constexpr int kRow = 18;

// Takes a fraction and adds no percent sign: 0.5 with two decimals gives "50.00".
std::string Percent(double chance, int decimals) {
  return Fixed(chance * 100, decimals);
}

// The batch's own figure, cut to two decimals as edWinChance shows it.
std::string BatchPercent(const BatchFigures& b) {
  // Multiplied and divided as double: 2 won of 3 is 66.666..., cut to 66.66, where Percent would
  // round to 66.67.
  return Fixed(
      TruncateToTwoDecimals(static_cast<double>(b.won) * 100 / static_cast<double>(b.fights)), 2);
}

// The window and the tooltip share this, each with its own pattern; both patterns get the figure,
// the low end, the high end and the number of fights in that order.
std::string BatchLine(std::string_view pattern, const BatchFigures& b) {
  const WilsonInterval w = Wilson95(b.won, b.fights);
  return FillIn(pattern,
                {BatchPercent(b), Percent(w.low, 1), Percent(w.high, 1), std::to_string(b.fights)});
}

// The result must belong to the present numbers as well as have odds; the null test has to come
// before the odds are read.
bool HasExact(const AnalysisState& s) {
  return s.current && s.result != nullptr && s.result->odds.available;
}

// Lines of at most about `chars` characters, broken between words: the
// canvas's texts are single lines, and a reason can be long.
std::vector<std::string> Wrap(std::string_view text, std::size_t chars) {
  // With 8 characters, "no exact odds" becomes "no exact" (2 + 1 + 5 = 8 still fits) and "odds". A
  // word longer than the limit gets a line of its own, unbroken, and an empty text gives no lines.
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = std::min(text.find(' ', i), text.size());
    const std::string_view word = text.substr(i, end - i);
    if (!line.empty() && line.size() + 1 + word.size() > chars) {
      lines.push_back(std::move(line));
      // A moved-from string has no promised content, so it is emptied before the next word is
      // added.
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    i = end + 1;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void DrawOutcomes(DisplayList& d, const ExactOdds& odds, const AnalysisTexts& t, int width) {
  const int inner = width - 2 * kMargin;
  d.Text({kMargin + inner / 2, 8, inner / 2, kRow}, FillIn(t.win, {Percent(odds.Win(), 2)}), kText,
         TextAlign::Right, true);

  struct Part {
    double chance;
    Rgb colour;
    Rgb figure;
    const std::string* label;
  };
  // This order is both the order of the pieces in the bar, left to right, and that of the key
  // below it.
  const std::array<Part, 4> parts = {{{odds.winByKnockout, kKnockout, kWhite, &t.knockout},
                                      {odds.winOnPoints, kOnPoints, kText, &t.onPoints},
                                      {odds.draw, kDraw, kText, &t.draw},
                                      {odds.loss, kLoss, kWhite, &t.loss}}};
  double sum = 0;
  for (const Part& p : parts) sum += p.chance;
  // With all chances 0 the divisor becomes 1, which avoids a division by zero; no piece then has
  // any width.
  if (!(sum > 0)) sum = 1;
  const Rect bar{kMargin, 30, inner, 26};
  double before = 0;
  for (const Part& p : parts) {
    // Both edges are rounded from the running sum, so neighbours share an edge without gap or
    // overlap. Three equal parts on 10 pixels get the edges 3, 7 and 10; widths rounded one by one
    // would add up to 9.
    const int left = bar.x + static_cast<int>(std::lround(bar.width * before / sum));
    before += p.chance;
    const int right = bar.x + static_cast<int>(std::lround(bar.width * before / sum));
    // A part too small for a pixel is left out of the bar but keeps its line in the key.
    if (right <= left) continue;
    const Rect piece{left, bar.y, right - left, bar.height};
    d.Fill(piece, p.colour);
    // A figure only where it fits.
    if (piece.width >= 44)
      d.Text(piece, Percent(p.chance, 1) + " %", p.figure, TextAlign::Centre, true);
  }
  // The frame follows the pieces, which would otherwise paint over it.
  d.Line(bar.x, bar.y, bar.x + bar.width - 1, bar.y, kAxis);
  d.Line(bar.x, bar.y + bar.height - 1, bar.x + bar.width - 1, bar.y + bar.height - 1, kAxis);
  d.Line(bar.x, bar.y, bar.x, bar.y + bar.height - 1, kAxis);
  d.Line(bar.x + bar.width - 1, bar.y, bar.x + bar.width - 1, bar.y + bar.height - 1, kAxis);

  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Two columns by two rows: parts 0 and 1 stand at 62, parts 2 and 3 at 80.
    const int x = kMargin + static_cast<int>(i % 2) * (inner / 2);
    const int y = 62 + static_cast<int>(i / 2) * kRow;
    d.Fill({x, y + 4, 10, 10}, parts[i].colour);
    d.Text({x + 16, y, inner / 2 - 20, kRow},
           *parts[i].label + ": " + Percent(parts[i].chance, 2) + " %", kText);
  }
  d.Text({kMargin, 102, inner, kRow},
         FillIn(t.damage, {Fixed(odds.ownMeanDamage, 1), Fixed(odds.enemyMeanDamage, 1)}), kText);
  // Half the width only: DrawAnalysis puts its computing note in the right half of this row.
  d.Text({kMargin, 120, inner / 2, kRow}, FillIn(t.exchanges, {Fixed(odds.meanExchanges, 2)}),
         kText);
}

// That no knockout is counted, on at most three lines that fit, from `y`;
// returns the height taken.
int DrawNoLifePoints(DisplayList& d, const AnalysisTexts& t, int y, int width) {
  const int inner = width - 2 * kMargin;
  // About seven pixels a character in the window's font.
  const std::vector<std::string> lines = Wrap(t.noLifePoints, static_cast<std::size_t>(inner / 7));
  // Text beyond the third line is dropped, so the height returned is at most 54, which the caller
  // relies on for the histograms' room.
  const int count = static_cast<int>(std::min<std::size_t>(lines.size(), 3));
  for (int i = 0; i < count; ++i)
    d.Text({kMargin, y + i * kRow, inner, kRow}, lines[static_cast<std::size_t>(i)], kNote);
  return count * kRow;
}

void DrawHistogram(DisplayList& d, const Histogram& h, Rect plot, Rgb colour,
                   const std::string& title, const AnalysisTexts& t) {
  // Drawn before the test for bars, so an empty histogram still has its title; the peak below
  // needs at least one bar.
  d.Text({plot.x, plot.y - 20, plot.width, kRow}, title, kText, TextAlign::Left, true);
  const int bottom = plot.y + plot.height;
  if (h.bars.empty()) return;
  const double peak = *std::max_element(h.bars.begin(), h.bars.end());
  d.Text({plot.x, plot.y - 20, plot.width, kRow}, Percent(peak, 1) + " %", kMuted,
         TextAlign::Right);
  const int count = static_cast<int>(h.bars.size());
  // Bars have a whole number of pixels: 60 bars on 200 pixels get 3 each, and the axis ends after
  // the 180 used.
  const int bar = std::max(1, plot.width / count);
  const int used = bar * count;
  // Narrower bars touch, since a gap would take too much of their width.
  const int gap = bar >= 4 ? 1 : 0;
  for (int k = 0; k < count; ++k) {
    // Heights are relative to the tallest bar, which fills the plot; its chance is the figure at
    // the top right.
    const double share = peak > 0 ? h.bars[static_cast<std::size_t>(k)] / peak : 0;
    const int height = static_cast<int>(std::lround(plot.height * share));
    if (height > 0) d.Fill({plot.x + k * bar, bottom - height, bar - gap, height}, colour);
  }
  d.Line(plot.x, bottom, plot.x + used - 1, bottom, kAxis);
  const int label = 90;
  d.Text({plot.x, bottom + 2, label, 14}, std::to_string(h.first), kMuted);
  d.Text({plot.x + used - label, bottom + 2, label, 14}, std::to_string(h.Last()), kMuted,
         TextAlign::Right);
  // The mean where its total stands on the axis.
  const double at = (h.mean - static_cast<double>(h.first)) / static_cast<double>(h.width);
  // Here `at` counts bars from the left edge of the first: with first 100, width 10 and mean 125
  // it is 2.5, which at 4 pixels a bar is 10 pixels. A mean off the axis is not marked.
  if (at >= 0 && at <= count) {
    const int x = plot.x + static_cast<int>(std::lround(at * bar));
    d.Line(x, plot.y, x, bottom - 1, kMeanLine);
    const int box = 150;
    // The label is centred on the line but held within the axis. The max keeps the upper bound
    // from falling below the lower one, which std::clamp does not allow, when the axis is shorter
    // than the box.
    const int left = std::clamp(x - box / 2, plot.x, plot.x + std::max(0, used - box));
    d.Text({left, bottom + 16, box, 14}, FillIn(t.mean, {Fixed(h.mean, 1)}), kMeanLine,
           TextAlign::Centre);
  }
}

// A change in percentage points, its sign written and coloured.
void DrawChange(DisplayList& d, Rect box, double change) {
  // The limits are half of the last decimal shown: 0.006 points read "+0.01" in green, while 0.004
  // would round to zero and so stands grey and unsigned.
  const double points = change * 100;
  if (points >= 0.005) {
    std::string text(1, '+');
    text += Fixed(points, 2);
    d.Text(box, text, kGood, TextAlign::Right);
  } else if (points <= -0.005) {
    d.Text(box, Fixed(points, 2), kBad, TextAlign::Right);
  } else {
    d.Text(box, Fixed(0, 2), kMuted, TextAlign::Right);
  }
}

void DrawAdvice(DisplayList& d, const AnalysisResult& r, const AnalysisTexts& t, int width) {
  const int inner = width - 2 * kMargin;
  d.Text({kMargin, 306, inner, kRow}, t.advice, kText, TextAlign::Left, true);
  if (!r.hasAdvice) d.Text({kMargin, 306, inner, kRow}, t.computing, kMuted, TextAlign::Right);

  // The columns: the stat, then +1 and its change, +10 and its change.
  const int pad = 6;
  // The four number columns take 90 pixels each and the stat's name gets the rest: 120 of an inner
  // width of 480.
  const int statWidth = inner - 4 * 90;
  auto cell = [&](int column, int y) {
    if (column == 0) return Rect{kMargin + pad, y, statWidth - pad, kRow};
    return Rect{kMargin + statWidth + (column - 1) * 90, y, 90 - pad, kRow};
  };
  const int header = 326;
  const std::string* headings[] = {&t.columnStat, &t.columnPlus1, &t.columnChange, &t.columnPlus10,
                                   &t.columnChange};
  for (int c = 0; c < 5; ++c)
    d.Text(cell(c, header), *headings[c], kText, c == 0 ? TextAlign::Left : TextAlign::Right, true);
  d.Line(kMargin, header + kRow + 1, kMargin + inner - 1, header + kRow + 1, kAxis);

  // Matched by position with kAdvisedStats and r.advice: a change of order or length there needs
  // the same change here.
  const std::string* names[] = {&t.statSkill,  &t.statAgility,   &t.statCharisma,
                                &t.statArmour, &t.statDamageMin, &t.statDamageMax};
  for (std::size_t i = 0; i < kAdvisedStats.size(); ++i) {
    const int y = header + kRow + 2 + static_cast<int>(i) * kRow;
    if (i % 2 == 1) d.Fill({kMargin, y, inner, kRow}, kRowShade);
    d.Text(cell(0, y), *names[i], kText);
    // Advice still to come leaves dots in the four number columns, so the table keeps its shape
    // while it is computed.
    if (!r.hasAdvice || i >= r.advice.size()) {
      for (int c = 1; c < 5; ++c) d.Text(cell(c, y), "...", kMuted, TextAlign::Right);
      continue;
    }
    const StatAdvice& a = r.advice[i];
    // The chance after a raise in one column, its change in the next.
    auto raised = [&](int column, bool available, double chance, double change) {
      if (available) {
        d.Text(cell(column, y), Percent(chance, 2) + " %", kText, TextAlign::Right);
        DrawChange(d, cell(column + 1, y), change);
      } else {
        d.Text(cell(column, y), t.notComputed, kMuted, TextAlign::Right);
        d.Text(cell(column + 1, y), t.notComputed, kMuted, TextAlign::Right);
      }
    };
    // Each call fills two columns, the given one and the next: 1 and 2 here, 3 and 4 below.
    raised(1, a.plus1Available, a.plus1, a.ChangeBy1());
    raised(3, a.plus10Available, a.plus10, a.ChangeBy10());
  }
  d.Text({kMargin, header + kRow + 4 + 6 * kRow, inner, kRow}, t.noPart, kMuted);
}

void DrawArmourStep(DisplayList& d, const AnalysisState& s, const AnalysisTexts& t, int width) {
  const Rect line{kMargin, 476, width - 2 * kMargin, kRow};
  if (s.armourNextStep)
    d.Text(line, FillIn(t.armourNextStep, {std::to_string(*s.armourNextStep)}), kText);
  else
    d.Text(line, t.armourNoStep, kMuted);
}

void DrawPlan(DisplayList& d, const PlanView& p, const AnalysisTexts& t, int width) {
  const int inner = width - 2 * kMargin;
  // Below the batch's verdict, which ends at 536 + 18 = 554.
  constexpr int top = 558;
  d.Text({kMargin, top, inner, kRow}, t.planTitle, kText, TextAlign::Left, true);
  const Rect first{kMargin, top + kRow, inner, kRow};
  // The states without a plan are handled one after another, and each returns, so the splits at
  // the end are reached only with a plan that has at least one.
  if (p.status == PlanView::Status::NoPoints) {
    d.Text(first, t.planNoPoints, kMuted);
    return;
  }
  if (p.status == PlanView::Status::BadPoints) {
    d.Text(first, t.planBadPoints, kBad);
    return;
  }
  const std::string against =
      p.againstList ? FillIn(t.planAgainstList, {std::to_string(p.opponents)}) : t.planAgainstEnemy;
  d.Text({kMargin + inner / 3, top, inner - inner / 3, kRow},
         FillIn(t.plan, {std::to_string(p.points), against}), kMuted, TextAlign::Right);
  if (p.status == PlanView::Status::Computing) {
    const int bar = inner / 2;
    d.Text({kMargin, first.y, inner - bar - 10, kRow},
           FillIn(t.planProgress, {Fixed(p.progress * 100, 0)}), kMuted);
    const Rect track{kMargin + inner - bar, first.y + 5, bar, 8};
    d.Fill(track, kRowShade);
    // Clamped so that the filled part stays within its track; a progress of 0.25 fills 60 of 240
    // pixels.
    const int done = static_cast<int>(std::lround(bar * std::clamp(p.progress, 0.0, 1.0)));
    if (done > 0) d.Fill({track.x, track.y, done, track.height}, kOwnBars);
    return;
  }
  if (!p.plan.available || p.plan.best.empty()) {
    const std::vector<std::string> lines =
        Wrap(FillIn(t.planNone, {p.plan.reason}), static_cast<std::size_t>(inner / 7));
    for (std::size_t i = 0; i < lines.size() && i < 3; ++i)
      d.Text({kMargin, first.y + static_cast<int>(i) * kRow, inner, kRow}, lines[i], kBad);
    return;
  }
  // At most three splits, at 576, 594 and 612. The first is bold and alone names the chance before
  // the points are spent, for comparison.
  for (std::size_t i = 0; i < p.plan.best.size() && i < 3; ++i) {
    const PlanSplit& b = p.plan.best[i];
    const std::string text =
        i == 0 ? FillIn(t.planBest, {std::to_string(b.skill), std::to_string(b.agility),
                                     std::to_string(b.charisma), Percent(b.meanWin, 2),
                                     Percent(p.plan.meanWinBefore, 2)})
               : FillIn(t.planNext, {std::to_string(b.skill), std::to_string(b.agility),
                                     std::to_string(b.charisma), Percent(b.meanWin, 2)});
    d.Text({kMargin, first.y + static_cast<int>(i) * kRow, inner, kRow}, text,
           i == 0 ? kText : kMuted, TextAlign::Left, i == 0);
  }
}

void DrawBatch(DisplayList& d, const AnalysisState& s, const AnalysisTexts& t, int width) {
  const int inner = width - 2 * kMargin;
  d.Text({kMargin, 500, inner, kRow}, t.batch, kText, TextAlign::Left, true);
  if (!s.batch) {
    d.Text({kMargin, 518, inner, kRow}, t.noBatch, kMuted);
    return;
  }
  d.Text({kMargin, 518, inner, kRow}, BatchLine(t.batchLine, *s.batch), kText);
  const Rect verdict{kMargin, 536, inner, kRow};
  // Tested first, because a batch fought with other numbers says nothing about the present odds.
  // After that comes the comparison, then the note for a stale result; a current result without
  // odds leaves the line empty.
  if (s.batch->fieldsChanged) {
    d.Text(verdict, t.changed, kMuted);
  } else if (HasExact(s)) {
    const double exact = s.result->odds.Win();
    const WilsonInterval w = Wilson95(s.batch->won, s.batch->fights);
    // Both ends count as inside: an exact chance of 0.52 agrees with an interval from 0.48 to
    // 0.52.
    const bool inside = exact >= w.low && exact <= w.high;
    d.Text(verdict, FillIn(inside ? t.inside : t.outside, {Percent(exact, 2)}),
           inside ? kGood : kBad);
  } else if (!s.current) {
    d.Text(verdict, t.computing, kMuted);
  }
}

}  // namespace

std::string Fixed(double value, int decimals) {
  // Infinity and NaN are written as 0, so callers may pass a quotient without testing it.
  if (!std::isfinite(value)) value = 0;
  decimals = std::clamp(decimals, 0, 12);
  // No "-0.00" for a value that rounds to zero.
  if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A value whose digits do not fit into the 64 characters gives "0" as well.
  if (error != std::errc()) return "0";
  // std::to_chars writes no terminating zero, so the end it returned marks the length. It also
  // ignores the locale: the decimal sign is a point in every language.
  return std::string(buffer, end);
}

std::string WinChanceTip(const AnalysisState& s, const AnalysisTexts& t) {
  std::string tip;
  // A result of older numbers is not quoted here, whereas DrawAnalysis goes on showing it beside a
  // note.
  if (!s.current || s.result == nullptr)
    tip = t.tipComputing;
  else if (!s.result->odds.available)
    tip = t.tipNoExact;
  else
    tip = FillIn(t.tipExact, {Percent(s.result->odds.Win(), 2)});
  tip += ' ';
  if (!s.batch) {
    tip += t.tipNoBatch;
  } else {
    tip += BatchLine(t.tipBatch, *s.batch);
    if (s.batch->fieldsChanged) tip += "\n" + t.tipChanged;
  }
  if (s.noLifePoints) tip += "\n" + t.noLifePoints;
  tip += "\n" + t.tipOpen;
  return tip;
}

DisplayList DrawAnalysis(const AnalysisState& s, const AnalysisTexts& t, int width, int height) {
  DisplayList d;
  const int inner = width - 2 * kMargin;
  d.Text({kMargin, 8, inner / 2, kRow}, t.outcomes, kText, TextAlign::Left, true);
  if (s.result == nullptr) {
    d.Text({kMargin, 30, inner, kRow}, t.computing, kMuted);
    if (s.noLifePoints) DrawNoLifePoints(d, t, 30 + kRow, width);
  } else if (!s.result->odds.available) {
    // About seven pixels a character in the window's font.
    const std::vector<std::string> lines =
        Wrap(FillIn(t.noExact, {s.result->odds.reason}), static_cast<std::size_t>(inner / 7));
    // At most 12 lines, down to 30 + 12 * 18 = 246; three lines of the note on life points then
    // end at 300, clear of the batch at 500.
    const std::size_t count = std::min<std::size_t>(lines.size(), 12);
    for (std::size_t i = 0; i < count; ++i)
      d.Text({kMargin, 30 + static_cast<int>(i) * kRow, inner, kRow}, lines[i], kBad);
    if (s.noLifePoints) DrawNoLifePoints(d, t, 30 + static_cast<int>(count) * kRow, width);
  } else {
    DrawOutcomes(d, s.result->odds, t, width);
    // Below the exchanges; the histograms give up the room it takes.
    const int note = s.noLifePoints ? DrawNoLifePoints(d, t, 138, width) : 0;
    // What the note takes from the top is taken from the height too, so the axis stays at 266: 166
    // + 100 without a note, 220 + 46 with three lines. The labels under it end at 296, above the
    // advice at 306.
    const int top = 166 + note;
    DrawHistogram(d, s.result->own, {kMargin, top, inner / 2 - 10, 100 - note}, kOwnBars,
                  t.ownTotals, t);
    DrawHistogram(d, s.result->enemy, {kMargin + inner / 2 + 10, top, inner / 2 - 10, 100 - note},
                  kEnemyBars, t.enemyTotals, t);
    DrawAdvice(d, *s.result, t, width);
    DrawArmourStep(d, s, t, width);
  }
  // The old figures stay on the canvas until new ones arrive, and this note marks them as out of
  // date.
  if (s.result != nullptr && !s.current)
    d.Text({kMargin + inner / 2, 120, inner / 2, kRow}, t.computing, kMuted, TextAlign::Right);
  DrawBatch(d, s, t, width);
  if (s.plan != nullptr) DrawPlan(d, *s.plan, t, width);
  // Placed from the bottom edge, unlike the blocks above, which count from the top.
  d.Text({kMargin, height - 20, inner, 16}, t.assumes, kMuted);
  return d;
}

}  // namespace arbalon
