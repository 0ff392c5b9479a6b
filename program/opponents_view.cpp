/*
 * Turns the state of the opponents list into drawing commands for a table, and a point on that
 * table back into an entry. DrawOpponents sorts the entries, fits them to the height and notes for
 * each drawn row its list index and boxes. HitOpponent searches just those boxes, so a click finds
 * the entry drawn there whatever the sorting did. Neither keeps anything between calls.
 */
#include <algorithm>
#include <numeric>

#include "program/analysis_view.h"
#include "program/opponents.h"

namespace arbalon {
namespace {

using canvas_colours::kAxis;
using canvas_colours::kMuted;
using canvas_colours::kRowShade;
using canvas_colours::kText;
constexpr Rgb kSelected{205, 225, 250};
constexpr Rgb kRemove{180, 0, 0};

constexpr int kMargin = 10;
constexpr int kRow = 18;
constexpr int kHeader = 8;

// The widths of the columns after the name's, which takes the rest.
enum Column {
  kName,
  kWin,
  kKnockout,
  kLife,
  kStr,
  kSkl,
  kAgi,
  kCon,
  kCha,
  kArm,
  kDamage,
  kRemoveCell,
  kColumns
};
// Indexed by Column, so a new column needs its width at the same place. The name's 0 adds nothing
// to the sum of fixed widths, which is 498.
constexpr int kWidths[kColumns] = {0, 60, 66, 46, 40, 40, 40, 40, 40, 44, 64, 18};

struct Columns {
  int left[kColumns];
  int width[kColumns];
};

// At a width of 700 the name gets 700 - 20 - 498 = 182 and the next column starts at 192. Below
// 558 the name stays at 40 and the last columns run over the right margin.
Columns ColumnsFor(int width) {
  Columns c{};
  const int fixed = std::accumulate(std::begin(kWidths), std::end(kWidths), 0);
  c.width[kName] = std::max(40, width - 2 * kMargin - fixed);
  for (int i = 1; i < kColumns; ++i) c.width[i] = kWidths[i];
  int x = kMargin;
  for (int i = 0; i < kColumns; ++i) {
    c.left[i] = x;
    x += c.width[i];
  }
  return c;
}

Rect Cell(const Columns& c, int column, int y) {
  // A few pixels between a right-aligned figure and the next column.
  const int pad = column == kName ? 4 : 0;
  // The name starts 4 pixels in and loses 6 of its width, ending 2 before the next column; the
  // others just lose 4 on the right.
  return {c.left[column] + pad, y, c.width[column] - 4 - pad / 2, kRow};
}

std::string Percent(double chance) {
  return Fixed(chance * 100, 2) + " %";
}

}  // namespace

OpponentsDrawing DrawOpponents(const OpponentsState& s, const OpponentTexts& t, int width,
                               int height) {
  OpponentsDrawing out;
  DisplayList& d = out.list;
  const Columns c = ColumnsFor(width);
  const int inner = width - 2 * kMargin;
  // In the order of Column; the remove cell has no heading.
  const std::string* headings[kColumns] = {
      &t.columnName,     &t.columnWin,    &t.columnKnockout, &t.columnLifePoints,
      &t.columnStrength, &t.columnSkill,  &t.columnAgility,  &t.columnConstitution,
      &t.columnCharisma, &t.columnArmour, &t.columnDamage,   nullptr};
  for (int k = 0; k < kColumns; ++k)
    if (headings[k] != nullptr)
      d.Text(Cell(c, k, kHeader), *headings[k], kText,
             k == kName ? TextAlign::Left : TextAlign::Right, true);
  d.Line(kMargin, kHeader + kRow + 1, kMargin + inner - 1, kHeader + kRow + 1, kAxis);

  const std::size_t count = s.list ? s.list->Count() : 0;
  if (count == 0) {
    d.Text({kMargin, kHeader + kRow + 6, inner, kRow}, t.empty, kMuted);
    return out;
  }
  // Highest win chance first; the rest keep the list's order after them.
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // -1 lies below a real chance, even 0, so opponents without figures come after those with no
  // hope of winning.
  auto win = [&](std::size_t i) {
    const OpponentOdds* o = i < s.odds.size() ? s.odds[i] : nullptr;
    return o != nullptr && o->available ? o->win : -1.0;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return win(a) > win(b); });

  const int top = kHeader + kRow + 3;
  // A height of 400 leaves (400 - 29 - 10) / 18 = 20 rows. With 25 opponents one row is given up
  // for the closing line: 19 are shown, then "+6". The lower bound of 0 keeps a tiny height from
  // turning into a huge unsigned count.
  const int fit = std::max(0, (height - top - kMargin) / kRow);
  const bool cut = static_cast<std::size_t>(fit) < count;
  const std::size_t shown = cut ? static_cast<std::size_t>(std::max(0, fit - 1)) : count;
  for (std::size_t r = 0; r < shown; ++r) {
    const std::size_t i = order[r];
    const Opponent& o = s.list->At(i);
    const int y = top + static_cast<int>(r) * kRow;
    const Rect row{kMargin, y, inner, kRow};
    // The selection is a list index and is compared with i; the shading follows the drawn row r,
    // so stripes alternate after sorting.
    if (s.selected == i)
      d.Fill(row, kSelected);
    else if (r % 2 == 1)
      d.Fill(row, kRowShade);
    d.Text(Cell(c, kName, y), o.name, kText);
    const OpponentOdds* odds = i < s.odds.size() ? s.odds[i] : nullptr;
    // No odds means figures are still awaited; odds marked unavailable are an answer without
    // figures.
    if (odds == nullptr) {
      d.Text(Cell(c, kWin, y), t.computing, kMuted, TextAlign::Right);
      d.Text(Cell(c, kKnockout, y), t.computing, kMuted, TextAlign::Right);
    } else if (!odds->available) {
      d.Text(Cell(c, kWin, y), t.notComputed, kMuted, TextAlign::Right);
      d.Text(Cell(c, kKnockout, y), t.notComputed, kMuted, TextAlign::Right);
    } else {
      d.Text(Cell(c, kWin, y), Percent(odds->win), kText, TextAlign::Right, true);
      d.Text(Cell(c, kKnockout, y), Percent(odds->knockout), kText, TextAlign::Right);
    }
    if (o.lifePointsKnown)
      d.Text(Cell(c, kLife, y), std::to_string(o.stats.lifePoints), kText, TextAlign::Right);
    else
      d.Text(Cell(c, kLife, y), t.unknown, kMuted, TextAlign::Right);
    const FighterStats& n = o.stats;
    // In the order of the columns from kStr to kArm, which must stay adjacent for kStr + k to
    // work.
    const int32_t numbers[] = {n.strength,     n.skill,    n.agility,
                               n.constitution, n.charisma, n.armour};
    for (int k = 0; k < 6; ++k)
      d.Text(Cell(c, kStr + k, y), std::to_string(numbers[k]), kText, TextAlign::Right);
    d.Text(Cell(c, kDamage, y), std::to_string(n.damageMin) + " - " + std::to_string(n.damageMax),
           kText, TextAlign::Right);
    const Rect remove{c.left[kRemoveCell], y, c.width[kRemoveCell], kRow};
    d.Text(remove, t.remove, kRemove, TextAlign::Centre, true);
    out.rows.push_back({i, row, remove});
  }
  if (cut)
    d.Text({kMargin, top + static_cast<int>(shown) * kRow, inner, kRow},
           "+" + std::to_string(count - shown), kMuted);
  return out;
}

// The remove box lies within its row, so one search answers both questions. Right and lower edges
// are excluded: y 46 is the first row, y 47 the second. The "+6" line has no box and gives
// nullopt.
std::optional<OpponentHit> HitOpponent(const OpponentsDrawing& drawing, int x, int y) {
  auto inside = [&](const Rect& r) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
  };
  for (const OpponentRowBox& b : drawing.rows)
    if (inside(b.row)) return OpponentHit{b.index, inside(b.remove)};
  return std::nullopt;
}

}  // namespace arbalon
