#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/language.h"
#include "engine/format.h"
#include "program/analysis_worker.h"
#include "program/display_list.h"
#include "program/opponents.h"

namespace arbalon {

// The last batch as the analysis compares it.
struct BatchFigures {
  int64_t fights = 0;
  int64_t won = 0;
  bool fieldsChanged = false;  // the fields no longer hold the numbers it fought with
};

// Everything the tip and the window show.
struct AnalysisState {
  // The newest result taken; it may be of numbers the fields held before.
  const AnalysisResult* result = nullptr;
  bool current = false;               // `result` is of the numbers in the fields now
  std::optional<BatchFigures> batch;  // none before the first batch that fought
  // The enemy's life points in the fields allow no knockout (KnockoutPossible).
  bool noLifePoints = false;
  // The stat planner, when it is shown.
  const PlanView* plan = nullptr;
  // The armour the own fighter needs for the next step of absorption; none
  // when no addition reaches one.
  std::optional<int32_t> armourNextStep;
};

// The tip of edWinChance: the exact win chance of the fields, the last
// batch's with its 95 % interval, whether the fields changed after it, and
// whether no knockout is counted for want of the enemy's life points, and how
// to open the analysis; code page 1251, lines apart by "\n".
std::string WinChanceTip(const AnalysisState& state, const AnalysisTexts& texts);

// The analysis window's canvas of that size: the outcomes as one stacked bar
// with their figures, the expected damage and exchanges, a histogram of each
// side's fight total, the table of what to raise, the last batch against the
// exact figure, why there is no exact answer when there is none, and that no
// knockout is counted while the enemy's life points allow none; under the
// table the armour for the next step of absorption, and at the bottom the
// stat planner's best split and the next two, or its progress.
DisplayList DrawAnalysis(const AnalysisState& state, const AnalysisTexts& texts, int width,
                         int height);

// `value` with that many decimals and "." whatever the locale; a value that
// is not finite as 0.
std::string Fixed(double value, int decimals);

}  // namespace arbalon
