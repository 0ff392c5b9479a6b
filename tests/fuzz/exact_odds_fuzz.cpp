// Works out the exact odds of arbitrary numbers and checks what any answer
// must be: chances in [0, 1] adding up to 1, distributions whose means are
// the means given, the prefix sums and the FFT agreeing where both run, the
// advice agreeing with the odds it raises; or no answer and a reason.
//
// Inputs whose fight totals would be large are skipped: the computation then
// takes long enough to slow the fuzzing to a crawl, and the benchmark, not
// this target, is where its time is looked at.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/exact_odds.h"
#include "engine/exact_odds_detail.h"
#include "engine/fighter.h"
#include "tests/fuzz/exact_cost.h"

using namespace arbalon;
using namespace arbalon::fuzz;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool Done() const { return pos_ >= size_; }

  // Mostly small numbers, sometimes a 16-bit one, sometimes one at an edge of
  // the formulas or of 32 bits.
  int32_t Number() {
    static constexpr int32_t kEdges[16] = {
        INT32_MIN, INT32_MIN + 1, -1000000, -66001,  -661,          -66,      -1, 0, 1, 65,
        66,        659,           660,      1000000, INT32_MAX - 9, INT32_MAX};
    const uint8_t tag = Next();
    if (tag < 0xD0) return int32_t{tag} - 16;
    if (tag < 0xF0) {
      const uint16_t v = static_cast<uint16_t>(Next() | (Next() << 8));
      return static_cast<int16_t>(v);
    }
    return kEdges[tag - 0xF0];
  }

  int64_t Wide() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | Next();
    return static_cast<int64_t>(v);
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

double Sum(const std::vector<double>& v) {
  double s = 0;
  for (double p : v) s += p;
  return s;
}

double MeanOf(const std::vector<double>& v) {
  double s = 0;
  for (std::size_t i = 0; i < v.size(); ++i) s += static_cast<double>(i) * v[i];
  return s;
}

bool Near(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance;
}

void CheckWellFormed(const ExactOdds& o) {
  if (!o.available) {
    Check(!o.reason.empty());
    for (unsigned char c : o.reason) Check(c >= 0x20 && c < 0x7F);
    Check(o.winByKnockout == 0 && o.winOnPoints == 0 && o.draw == 0 && o.loss == 0);
    Check(o.ownMeanDamage == 0 && o.enemyMeanDamage == 0 && o.meanExchanges == 0);
    Check(o.ownDamage.empty() && o.enemyDamage.empty());
    return;
  }
  Check(o.reason.empty());
  for (double p : {o.winByKnockout, o.winOnPoints, o.draw, o.loss})
    Check(std::isfinite(p) && p >= 0 && p <= 1 + 1e-12);
  Check(Near(o.winByKnockout + o.winOnPoints + o.draw + o.loss, 1, 1e-9));
  Check(o.Win() <= 1 + 1e-12);
  for (const std::vector<double>* v : {&o.ownDamage, &o.enemyDamage}) {
    Check(!v->empty() && v->back() != 0);
    Check(static_cast<int64_t>(v->size()) <= kExactMaxTotal + 1);
    for (double p : *v) Check(std::isfinite(p) && p >= 0 && p <= 1 + 1e-12);
    Check(Near(Sum(*v), 1, 1e-9));
  }
  Check(std::isfinite(o.ownMeanDamage) && o.ownMeanDamage >= 0);
  Check(std::isfinite(o.enemyMeanDamage) && o.enemyMeanDamage >= 0);
  Check(Near(o.ownMeanDamage, MeanOf(o.ownDamage), 1e-9 * std::max(1.0, o.ownMeanDamage)));
  Check(Near(o.enemyMeanDamage, MeanOf(o.enemyDamage), 1e-9 * std::max(1.0, o.enemyMeanDamage)));
  Check(o.meanExchanges >= 1 - 1e-9 && o.meanExchanges <= 15 + 1e-9);
}

void CheckSameDistribution(const std::vector<double>& a, const std::vector<double>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const double x = i < a.size() ? a[i] : 0.0;
    const double y = i < b.size() ? b[i] : 0.0;
    Check(Near(x, y, 1e-9));
  }
}

void CheckAgree(const ExactOdds& a, const ExactOdds& b) {
  Check(a.available == b.available);
  if (!a.available) return;
  Check(Near(a.winByKnockout, b.winByKnockout, 1e-9));
  Check(Near(a.winOnPoints, b.winOnPoints, 1e-9));
  Check(Near(a.draw, b.draw, 1e-9));
  Check(Near(a.loss, b.loss, 1e-9));
  Check(Near(a.meanExchanges, b.meanExchanges, 1e-9));
  Check(Near(a.ownMeanDamage, b.ownMeanDamage, 1e-6 * std::max(1.0, a.ownMeanDamage)));
  Check(Near(a.enemyMeanDamage, b.enemyMeanDamage, 1e-6 * std::max(1.0, a.enemyMeanDamage)));
  CheckSameDistribution(a.ownDamage, b.ownDamage);
  CheckSameDistribution(a.enemyDamage, b.enemyDamage);
}

bool Identical(const ExactOdds& a, const ExactOdds& b) {
  return a.available == b.available && a.reason == b.reason && a.winByKnockout == b.winByKnockout &&
         a.winOnPoints == b.winOnPoints && a.draw == b.draw && a.loss == b.loss &&
         a.ownMeanDamage == b.ownMeanDamage && a.enemyMeanDamage == b.enemyMeanDamage &&
         a.meanExchanges == b.meanExchanges && a.ownDamage == b.ownDamage &&
         a.enemyDamage == b.enemyDamage;
}

void CheckWilson(int64_t successes, int64_t trials) {
  const WilsonInterval w = Wilson95(successes, trials);
  Check(std::isfinite(w.low) && std::isfinite(w.high));
  Check(0 <= w.low && w.low <= w.high && w.high <= 1);
  if (trials <= 0) Check(w.low == 0 && w.high == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const uint8_t flags = in.Next();
  FighterStats own, enemy;
  for (FighterStats* f : {&own, &enemy}) {
    f->skill = in.Number();
    f->agility = in.Number();
    f->charisma = in.Number();
    f->armour = in.Number();
    f->damageMin = in.Number();
    f->damageMax = in.Number();
    f->lifePoints = in.Number();
    // Strength and constitution play no part: anything will do.
    f->strength = in.Number();
    f->constitution = in.Number();
  }
  CheckWilson(in.Wide(), in.Wide());

  const Cost cost = CostOf(own, enemy);
  if (cost == Cost::Large || (cost == Cost::Medium && (flags & 12) != 12)) return 0;

  const ExactOdds odds = ComputeExactOdds(own, enemy);
  CheckWellFormed(odds);
  if (cost == Cost::Unavailable) Check(!odds.available);
  if (cost == Cost::Medium) return 0;
  // The prefix sums are what the plain call uses.
  using exact_detail::Convolution;
  Check(Identical(odds, exact_detail::ComputeExactOdds(own, enemy, Convolution::PrefixSums)));
  if (cost != Cost::Tiny && !(cost == Cost::Small && (flags & 16))) return 0;

  const ExactOdds fft = exact_detail::ComputeExactOdds(own, enemy, Convolution::Fft);
  CheckWellFormed(fft);
  CheckAgree(odds, fft);
  if (cost != Cost::Tiny) return 0;

  // Numbers that play no part change nothing.
  FighterStats ownOther = own, enemyOther = enemy;
  ownOther.strength = WrapAdd(own.strength, 1 + flags);
  ownOther.constitution = ~own.constitution;
  ownOther.lifePoints = WrapSub(own.lifePoints, 7);
  enemyOther.strength = ~enemy.strength;
  enemyOther.constitution = WrapAdd(enemy.constitution, 3);
  Check(!StatPlaysInFight(Side::Own, Stat::strength) &&
        !StatPlaysInFight(Side::Own, Stat::lifePoints));
  Check(Identical(odds, ComputeExactOdds(ownOther, enemyOther)));

  // The advice of one stat, raised by 1 and by 10, against the odds of the
  // raised numbers; only when every raise stays cheap too.
  if (!(flags & 1) || !AdviceIsTiny(own, enemy)) return 0;
  const std::vector<StatAdvice> advice = AdviseStats(own, enemy, odds);
  Check(advice.size() == kAdvisedStats.size());
  for (std::size_t i = 0; i < advice.size(); ++i) {
    const StatAdvice& a = advice[i];
    Check(a.stat == kAdvisedStats[i]);
    if (!odds.available) {
      Check(!a.available && !a.reason.empty());
      continue;
    }
    Check(a.now == odds.Win());
    Check(a.available == (a.plus1Available && a.plus10Available));
    Check(a.available == a.reason.empty());
    if (!a.plus1Available) Check(a.plus1 == 0);
    if (!a.plus10Available) Check(a.plus10 == 0);
  }
  if (!odds.available) return 0;
  const StatAdvice& a = advice[(flags >> 1) % advice.size()];
  const ExactOdds plus1 = ComputeExactOdds(Raised(own, a.stat, 1), enemy);
  const ExactOdds plus10 = ComputeExactOdds(Raised(own, a.stat, 10), enemy);
  Check(a.plus1Available == plus1.available && a.plus10Available == plus10.available);
  Check(Near(a.plus1, plus1.Win(), 1e-9) && Near(a.plus10, plus10.Win(), 1e-9));
  return 0;
}
