#include "engine/run_batch.h"

#include <algorithm>
#include <string>

#include "engine/author_flag.h"
#include "engine/control_store.h"
#include "engine/format.h"
#include "engine/play_fight.h"

namespace arbalon {
namespace {

// The window through its virtual calls: any Controls.
struct AnyWindow {
  Controls& controls;
  Controls& All() { return controls; }
  int32_t Number(ControlId id) { return controls.Number(id); }
  void SetNumber(ControlId id, int32_t value) { controls.SetNumber(id, value); }
  WindowFighters Fighters() { return WindowFighters(controls); }
};

// A store whose numbers are its own: the batch reads and writes them without
// a virtual call, the fights inline their reads.
struct StoreWindow {
  ControlStore& store;
  // Asked once: a batch stays on the thread it started on.
  bool offWindowThread = !store.OnWindowThread();
  Controls& All() { return store; }
  int32_t Number(ControlId id) { return store.NumberOf(id); }
  void SetNumber(ControlId id, int32_t value) {
    if (offWindowThread)
      store.SetNumberOffWindowThread(id, value);
    else
      store.ControlStore::SetNumber(id, value);
  }
  StoreFighters Fighters() { return StoreFighters(store); }
};

std::string RangeText(ArmourAbsorption a) {
  return IntToText(std::max(a.min, 0)) + "-" + IntToText(a.max);
}

// The batch's DamageExtremes and their fields, widened by each fight's
// totals: the first fight fills all four, a later one writes those it
// changes. Kept as plain numbers, since nearly every fight changes none.
template <class Window>
class Extremes {
 public:
  explicit Extremes(DamageExtremes& extremes) : extremes_(extremes) {}

  void Widen(Window& window, int32_t own, int32_t enemy) {
    if (!filled_) {
      filled_ = true;
      ownMin_ = ownMax_ = own;
      enemyMin_ = enemyMax_ = enemy;
      extremes_ = {own, own, enemy, enemy};
      window.SetNumber(ControlId::edOurMinDamage, own);
      window.SetNumber(ControlId::edOurMaxDamage, own);
      window.SetNumber(ControlId::edEnemyMinDamage, enemy);
      window.SetNumber(ControlId::edEnemyMaxDamage, enemy);
      return;
    }
    if (own < ownMin_) Write(window, ControlId::edOurMinDamage, extremes_.ownMin, ownMin_, own);
    if (own > ownMax_) Write(window, ControlId::edOurMaxDamage, extremes_.ownMax, ownMax_, own);
    if (enemy < enemyMin_)
      Write(window, ControlId::edEnemyMinDamage, extremes_.enemyMin, enemyMin_, enemy);
    if (enemy > enemyMax_)
      Write(window, ControlId::edEnemyMaxDamage, extremes_.enemyMax, enemyMax_, enemy);
  }

 private:
  // The new extreme, kept and written into its field.
  static void Write(Window& window, ControlId id, std::optional<int32_t>& extreme, int32_t& plain,
                    int32_t value) {
    plain = value;
    extreme = value;
    window.SetNumber(id, value);
  }

  DamageExtremes& extremes_;
  bool filled_ = false;
  int32_t ownMin_ = 0, ownMax_ = 0, enemyMin_ = 0, enemyMax_ = 0;
};

template <class Window, class Random>
SimulationSummary Batch(Window window, std::stop_token stop, Random& random) {
  Controls& controls = window.All();
  SimulationSummary s;
  controls.SetEnabled(ControlId::btnSimulate, false);
  for (ControlId id : {ControlId::edOurMinDamage, ControlId::edOurMaxDamage,
                       ControlId::edEnemyMinDamage, ControlId::edEnemyMaxDamage})
    controls.SetText(id, "");

  controls.SetText(ControlId::edOurAbsorb,
                   RangeText(AbsorptionOf(window.Number(ControlId::edOurArmour))));
  controls.SetText(ControlId::edEnemyAbsorb,
                   RangeText(AbsorptionOf(window.Number(ControlId::edEnemyArmour))));

  const int32_t ownSkill = window.Number(ControlId::edOurSkill);
  const int32_t ownAgility = window.Number(ControlId::edOurAgility);
  const int32_t enemySkill = window.Number(ControlId::edEnemySkill);
  const int32_t enemyAgility = window.Number(ControlId::edEnemyAgility);
  controls.SetText(ControlId::edOurCalcChance, FormatDecimal(HitChance(ownSkill, enemyAgility)));
  controls.SetText(ControlId::edEnemyCalcChance, FormatDecimal(HitChance(enemySkill, ownAgility)));

  const int32_t count = window.Number(ControlId::edSimulationCount);
  auto fighters = window.Fighters();
  Extremes<Window> extremes(s.extremes);
  DeriveOnChange derive;
  // A 64-bit index: with a count of INT32_MAX a 32-bit one would overflow
  // after the last fight.
  for (int64_t i = 1; i <= count; ++i) {
    if (stop.stop_requested()) return s;
    window.SetNumber(ControlId::edProgress, static_cast<int32_t>(i));
    const FightResult r = PlayFightTotals(fighters, s.counters, random, derive);
    const int32_t own = StripKnockoutMarker(r.ownTotal);
    extremes.Widen(window, own, r.enemyTotal);
    window.SetNumber(ControlId::edOurAvgDamage, own);
    window.SetNumber(ControlId::edEnemyAvgDamage, r.enemyTotal);
    if (r.ownTotal > r.enemyTotal) ++s.fightsWon;
    s.ownSum += own;
    s.enemySum += r.enemyTotal;
    ++s.fightsRun;
  }
  if (stop.stop_requested()) return s;

  const SimulationCounters& c = s.counters;
  controls.SetText(ControlId::edOurHitRate,
                   TwoDecimals(Quotient(static_cast<double>(c.ownHits * 100),
                                        static_cast<double>(c.ownAttempts))));
  controls.SetText(ControlId::edEnemyHitRate,
                   TwoDecimals(Quotient(static_cast<double>(c.enemyHits * 100),
                                        static_cast<double>(c.enemyAttempts))));
  controls.SetText(ControlId::edEnemyAvgDamage,
                   TwoDecimals(Quotient(static_cast<double>(s.enemySum),
                                        window.Number(ControlId::edSimulationCount))));
  controls.SetText(ControlId::edOurAvgDamage,
                   TwoDecimals(Quotient(static_cast<double>(s.ownSum),
                                        window.Number(ControlId::edSimulationCount))));
  double p =
      Quotient(static_cast<double>(s.fightsWon * 100), window.Number(ControlId::edSimulationCount));

  if (AuthorOpponentFlag.load()) {
    controls.ShowMessage("Error in simulation", stop);
    if (stop.stop_requested()) return s;
    random.Reseed();
    const int32_t r = random.Random(3);
    p = (p - 27) + (r - 1.5);
    if (p < 0) p = 0;
  }

  controls.SetText(ControlId::edWinChance, TwoDecimals(p));
  controls.SetEnabled(ControlId::btnSimulate, true);
  s.finished = true;
  return s;
}

template <class Random>
SimulationSummary RunOn(Controls& window, std::stop_token stop, Random& random) {
  auto* store = dynamic_cast<ControlStore*>(&window);
  if (store != nullptr && store->NumbersNotOverridden())
    return Batch(StoreWindow{*store}, std::move(stop), random);
  return Batch(AnyWindow{window}, std::move(stop), random);
}

}  // namespace

SimulationSummary RunBatch(Controls& window, std::stop_token stop, RandomSource& random) {
  return RunOn(window, std::move(stop), random);
}

SimulationSummary RunBatch(Controls& window, std::stop_token stop) {
  return RunOn(window, std::move(stop), ProcessRandomSource());
}

}  // namespace arbalon
