#include "engine/run_batch.h"

#include <algorithm>
#include <string>

#include "engine/author_flag.h"
#include "engine/format.h"

namespace arbalon {
namespace {

std::string RangeText(ArmourAbsorption a) {
  return IntToText(std::max(a.min, 0)) + "-" + IntToText(a.max);
}

void ShowExtreme(Controls& window, ControlId id, const std::optional<int32_t>& now,
                 const std::optional<int32_t>& before) {
  if (now != before) window.SetNumber(id, *now);  // only ever filled, never emptied, by a fight
}

}  // namespace

SimulationSummary RunBatch(Controls& window, std::stop_token stop, RandomSource& random) {
  SimulationSummary s;
  window.SetEnabled(ControlId::btnSimulate, false);
  for (ControlId id : {ControlId::edOurMinDamage, ControlId::edOurMaxDamage,
                       ControlId::edEnemyMinDamage, ControlId::edEnemyMaxDamage})
    window.SetText(id, "");

  window.SetText(ControlId::edOurAbsorb,
                 RangeText(AbsorptionOf(window.Number(ControlId::edOurArmour))));
  window.SetText(ControlId::edEnemyAbsorb,
                 RangeText(AbsorptionOf(window.Number(ControlId::edEnemyArmour))));

  const int32_t ownSkill = window.Number(ControlId::edOurSkill);
  const int32_t ownAgility = window.Number(ControlId::edOurAgility);
  const int32_t enemySkill = window.Number(ControlId::edEnemySkill);
  const int32_t enemyAgility = window.Number(ControlId::edEnemyAgility);
  window.SetText(ControlId::edOurCalcChance, FormatDecimal(HitChance(ownSkill, enemyAgility)));
  window.SetText(ControlId::edEnemyCalcChance, FormatDecimal(HitChance(enemySkill, ownAgility)));

  const int32_t count = window.Number(ControlId::edSimulationCount);
  WindowFighters fighters(window);
  // A 64-bit index: with a count of INT32_MAX a 32-bit one would overflow
  // after the last fight.
  for (int64_t i = 1; i <= count; ++i) {
    if (stop.stop_requested()) return s;
    window.SetNumber(ControlId::edProgress, static_cast<int32_t>(i));
    const DamageExtremes before = s.extremes;
    const FightResult r = SimulateFight(fighters, s.counters, s.extremes, random);
    ShowExtreme(window, ControlId::edOurMinDamage, s.extremes.ownMin, before.ownMin);
    ShowExtreme(window, ControlId::edOurMaxDamage, s.extremes.ownMax, before.ownMax);
    ShowExtreme(window, ControlId::edEnemyMinDamage, s.extremes.enemyMin, before.enemyMin);
    ShowExtreme(window, ControlId::edEnemyMaxDamage, s.extremes.enemyMax, before.enemyMax);
    const int32_t own = StripKnockoutMarker(r.ownTotal);
    window.SetNumber(ControlId::edOurAvgDamage, own);
    window.SetNumber(ControlId::edEnemyAvgDamage, r.enemyTotal);
    if (r.ownTotal > r.enemyTotal) ++s.fightsWon;
    s.ownSum += own;
    s.enemySum += r.enemyTotal;
    ++s.fightsRun;
  }
  if (stop.stop_requested()) return s;

  const SimulationCounters& c = s.counters;
  window.SetText(ControlId::edOurHitRate,
                 TwoDecimals(Quotient(static_cast<double>(c.ownHits * 100),
                                      static_cast<double>(c.ownAttempts))));
  window.SetText(ControlId::edEnemyHitRate,
                 TwoDecimals(Quotient(static_cast<double>(c.enemyHits * 100),
                                      static_cast<double>(c.enemyAttempts))));
  window.SetText(ControlId::edEnemyAvgDamage,
                 TwoDecimals(Quotient(static_cast<double>(s.enemySum),
                                      window.Number(ControlId::edSimulationCount))));
  window.SetText(ControlId::edOurAvgDamage,
                 TwoDecimals(Quotient(static_cast<double>(s.ownSum),
                                      window.Number(ControlId::edSimulationCount))));
  double p =
      Quotient(static_cast<double>(s.fightsWon * 100), window.Number(ControlId::edSimulationCount));

  if (AuthorOpponentFlag.load()) {
    window.ShowMessage("Error in simulation", stop);
    if (stop.stop_requested()) return s;
    random.Reseed();
    const int32_t r = random.Random(3);
    p = (p - 27) + (r - 1.5);
    if (p < 0) p = 0;
  }

  window.SetText(ControlId::edWinChance, TwoDecimals(p));
  window.SetEnabled(ControlId::btnSimulate, true);
  s.finished = true;
  return s;
}

SimulationSummary RunBatch(Controls& window, std::stop_token stop) {
  return RunBatch(window, stop, ProcessRandomSource());
}

}  // namespace arbalon
