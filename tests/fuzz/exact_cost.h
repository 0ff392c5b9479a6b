#pragma once

// Which numbers the exact odds work out quickly enough for a fuzz target: the
// computation's time grows with the largest fight total, so the targets skip
// numbers that could make it large.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/exact_odds.h"
#include "engine/fighter.h"

namespace arbalon::fuzz {

// The largest amount one attack can add to the attacker's total, in the
// model's 32-bit arithmetic: a damage draw less an absorption draw, each
// first + 1 + Random(last - first) read as int32, a negative result adding
// nothing. Only used to tell cheap inputs from costly ones.
inline int64_t LargestHit(const FighterStats& attacker, const FighterStats& defender) {
  if (!(HitChance(attacker.skill, defender.agility) > 0)) return 0;
  struct Run {
    int64_t lo, hi;
  };
  auto runs = [](int32_t first, int32_t last) {
    const uint32_t range = static_cast<uint32_t>(last) - static_cast<uint32_t>(first);
    const int64_t count = range == 0 ? 1 : range;
    const int64_t lo = int64_t{first} + 1;
    const int64_t hi = lo + count - 1;
    std::vector<Run> r;
    if (lo <= INT32_MAX) r.push_back({lo, std::min<int64_t>(hi, INT32_MAX)});
    if (hi > INT32_MAX)
      r.push_back({std::max<int64_t>(lo, int64_t{INT32_MAX} + 1) - (int64_t{1} << 32),
                   hi - (int64_t{1} << 32)});
    return r;
  };
  const ArmourAbsorption a = AbsorptionOf(defender.armour);
  int64_t largest = 0;
  for (const Run& raw : runs(attacker.damageMin, attacker.damageMax))
    for (const Run& absorbed : runs(a.min, a.max))
      for (int64_t shift : {int64_t{0}, int64_t{1} << 32}) {
        const int64_t lo = std::max<int64_t>(raw.lo - absorbed.hi + shift, 1);
        const int64_t hi = std::min<int64_t>(raw.hi - absorbed.lo + shift, INT32_MAX);
        if (hi >= lo) largest = std::max(largest, hi);
      }
  return largest;
}

// How long the exact odds of some numbers take in a fuzz build, by the
// largest hit of either side: Tiny (a few milliseconds, small enough for the
// FFT and the advice too), Small, Medium (a tenth of a second or so: fight
// totals past 60000, where a fight stops at the end of its round), Large
// (too long to try), or Unavailable (one hit alone exceeds what the
// computation holds, which it says at once).
enum class Cost { Tiny, Small, Medium, Large, Unavailable };

constexpr int64_t kTinyHit = 60;
constexpr int64_t kSmallHit = 250;
constexpr int64_t kMediumHit = 4000;

inline Cost CostOf(const FighterStats& own, const FighterStats& enemy) {
  const int64_t a = LargestHit(own, enemy);
  const int64_t b = LargestHit(enemy, own);
  if (a > kExactMaxTotal || b > kExactMaxTotal) return Cost::Unavailable;
  const int64_t m = std::max(a, b);
  if (m <= kTinyHit) return Cost::Tiny;
  if (m <= kSmallHit) return Cost::Small;
  return m <= kMediumHit ? Cost::Medium : Cost::Large;
}

inline FighterStats Raised(FighterStats f, Stat stat, int32_t by) {
  int32_t& field = FighterNumber(f, stat);
  field = WrapAdd(field, by);
  return f;
}

// Whether the advice of these numbers costs no more than Tiny each.
inline bool AdviceIsTiny(const FighterStats& own, const FighterStats& enemy) {
  for (Stat stat : kAdvisedStats)
    for (int32_t by : {1, 10}) {
      const Cost c = CostOf(Raised(own, stat, by), enemy);
      if (c != Cost::Tiny && c != Cost::Unavailable) return false;
    }
  return true;
}

}  // namespace arbalon::fuzz
