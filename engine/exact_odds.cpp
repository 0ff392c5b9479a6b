#include "engine/exact_odds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "engine/exact_odds_detail.h"
#include "engine/fight_rules.h"
#include "exact_fft.h"
#include "exact_wins.h"

// How the fight is computed. The own and the enemy damage of an exchange are
// independent; what couples them is only how many exchanges are played, and
// that depends on the own total alone (a knockout, the stop at a round's end
// once the own total reaches 60000) and on the round lengths. So the own total
// is carried exchange by exchange as a distribution over the fights still
// running, the enemy total as the plain distribution after t exchanges, and
// every fight that ends after exchange t is settled against the enemy
// distribution after t exchanges, by the very comparison the batch makes.
//
// The fights still running are kept in two parts. Below 60000 (and below the
// knockout threshold) only the total length of the three rounds matters, so
// that part holds the damage chances alone and the round lengths enter as
// weights when fights leave it. From 60000 on the fight stops at the end of
// the current round, so that part is kept per number of exchanges left in the
// round, with the round lengths already in its weights.

namespace arbalon {
namespace {

using exact_detail::Convolution;

constexpr int64_t kTwoTo32 = int64_t{1} << 32;
constexpr int64_t kInt32Max = INT32_MAX;
constexpr int64_t kMarker = KnockoutMarker;
constexpr int64_t kNoThreshold = INT64_MAX;

// ---- one hit ----

// The values of first + 1 + Random(last - first) read as int32. Random's
// range is unsigned and a zero range gives one value, so the values are a run
// of `count` numbers modulo 2^32 starting at first + 1; here that run is cut
// into at most two runs within the int32 range.
struct Run {
  int64_t lo;
  int64_t hi;
  bool operator==(const Run&) const = default;
};
struct DrawValues {
  uint64_t count = 1;
  Run runs[2] = {};
  int runCount = 0;
  bool operator==(const DrawValues&) const = default;
};

DrawValues ValuesOf(int32_t first, int32_t last) {
  DrawValues d;
  const uint32_t range = static_cast<uint32_t>(last) - static_cast<uint32_t>(first);
  d.count = range == 0 ? 1 : range;
  const int64_t lo = int64_t{first} + 1;
  const int64_t hi = lo + static_cast<int64_t>(d.count) - 1;
  if (lo <= kInt32Max) d.runs[d.runCount++] = {lo, std::min(hi, kInt32Max)};
  if (hi > kInt32Max)
    d.runs[d.runCount++] = {std::max(lo, kInt32Max + 1) - kTwoTo32, hi - kTwoTo32};
  return d;
}

// Pairs (raw, absorbed) from two runs whose true difference is d.
int64_t PairsWithDifference(Run raw, Run absorbed, int64_t d) {
  const int64_t lo = std::max(raw.lo, absorbed.lo + d);
  const int64_t hi = std::min(raw.hi, absorbed.hi + d);
  return hi >= lo ? hi - lo + 1 : 0;
}

// dealt = raw - absorbed in 32 bits, negative taken as 0. The true difference
// d lies in -(2^32 - 1) .. 2^32 - 1; it deals a positive amount when d is in
// 1 .. INT32_MAX, or d + 2^32 is (d wrapped up from below INT32_MIN).
constexpr int64_t kWrapShifts[2] = {0, kTwoTo32};

int64_t LargestDealt(const DrawValues& raw, const DrawValues& absorbed) {
  int64_t largest = 0;
  for (int i = 0; i < raw.runCount; ++i)
    for (int j = 0; j < absorbed.runCount; ++j)
      for (int64_t shift : kWrapShifts) {
        const int64_t lo = std::max<int64_t>(raw.runs[i].lo - absorbed.runs[j].hi + shift, 1);
        const int64_t hi = std::min(raw.runs[i].hi - absorbed.runs[j].lo + shift, kInt32Max);
        if (hi >= lo) largest = std::max(largest, hi);
      }
  return largest;
}

// A stretch of the per-hit counts that is linear: count(w) = atFirst +
// slope * (w - first) for first <= w <= last.
struct Piece {
  int64_t first;
  int64_t last;
  double atFirst;
  double slope;
};

// One side's attacks: what an attack adds to the side's total, and how often
// an exchange brings two.
struct SideModel {
  double hit = 0;
  double doubleAttack = 0;
  DrawValues raw;
  DrawValues absorbed;
  int64_t maxDealt = 0;  // 0: no attack ever adds anything

  double keep = 1;   // chance an attack adds 0 (a miss, or all absorbed)
  double scale = 0;  // chance of one (raw, absorbed) pair on a hit
  std::vector<Piece> pieces;
  bool sloped = false;        // some piece is not flat
  std::vector<double> dense;  // dense[w]: chance an attack adds w

  // Transforms of the exchange's damage, for the FFT way.
  exact_detail::ExchangeTransforms exchangeTransforms;
};

double HitProbability(double chance) {
  if (!(chance > 0)) return 0;  // NaN cannot occur, but must not slip through
  return std::min(std::ceil(chance), 101.0) / 101.0;
}

double DoubleAttackProbability(int32_t advantage) {
  return static_cast<double>(std::clamp<int64_t>(int64_t{advantage} - 1, 0, 100)) / 100.0;
}

SideModel SideOf(const FighterStats& attacker, const FighterStats& defender) {
  SideModel s;
  s.hit = HitProbability(HitChance(attacker.skill, defender.agility));
  s.doubleAttack = DoubleAttackProbability(CharismaAdvantage(attacker.charisma, defender.charisma));
  if (s.hit == 0) return s;
  s.raw = ValuesOf(attacker.damageMin, attacker.damageMax);
  const ArmourAbsorption a = AbsorptionOf(defender.armour);
  s.absorbed = ValuesOf(a.min, a.max);
  s.maxDealt = LargestDealt(s.raw, s.absorbed);
  return s;
}

// Fills keep, scale, the pieces and, for the FFT, the dense chances;
// maxDealt must be small.
void BuildHit(SideModel& s, bool dense) {
  if (s.maxDealt == 0) return;
  std::vector<int64_t> counts(static_cast<std::size_t>(s.maxDealt) + 1, 0);
  uint64_t positive = 0;
  for (int64_t w = 1; w <= s.maxDealt; ++w) {
    int64_t c = 0;
    for (int i = 0; i < s.raw.runCount; ++i)
      for (int j = 0; j < s.absorbed.runCount; ++j)
        for (int64_t shift : kWrapShifts)
          c += PairsWithDifference(s.raw.runs[i], s.absorbed.runs[j], w - shift);
    counts[static_cast<std::size_t>(w)] = c;
    positive += static_cast<uint64_t>(c);
  }
  // Both counts are below 2^32, so their product fits; the pairs dealing
  // something are among them.
  const uint64_t pairs = s.raw.count * s.absorbed.count;
  const double pairChance = 1.0 / (static_cast<double>(s.raw.count) * s.absorbed.count);
  s.scale = s.hit * pairChance;
  s.keep = (1 - s.hit) + s.hit * (static_cast<double>(pairs - positive) * pairChance);

  for (int64_t first = 1; first <= s.maxDealt;) {
    int64_t last = first;
    const int64_t slope = first < s.maxDealt ? counts[first + 1] - counts[first] : 0;
    while (last < s.maxDealt && counts[last + 1] - counts[last] == slope) ++last;
    if (counts[first] != 0 || slope != 0)
      s.pieces.push_back(
          {first, last, static_cast<double>(counts[first]), static_cast<double>(slope)});
    s.sloped = s.sloped || slope != 0;
    first = last + 1;
  }

  if (!dense) return;
  s.dense.resize(counts.size());
  s.dense[0] = s.keep;
  for (std::size_t w = 1; w < counts.size(); ++w) s.dense[w] = s.scale * counts[w];
}

// ---- one exchange, by prefix sums ----

struct Scratch {
  std::vector<double> p0, p1, one, two;
};

// o[i] += c * (high[i] - low[i]) for i < count.
void AddFlat(double* __restrict o, const double* __restrict high, const double* __restrict low,
             double c, int64_t count) {
  for (int64_t i = 0; i < count; ++i) o[i] += c * (high[i] - low[i]);
}

// Attack makes its output in blocks of this many places.
constexpr int64_t kBlock = 1024;

// 0, 1, 2, ... as doubles: an index read from memory keeps a loop free of
// integer conversions, which do not vectorise.
const double* Iota() {
  static const std::array<double, kBlock> iota = [] {
    std::array<double, kBlock> a{};
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<double>(i);
    return a;
  }();
  return iota.data();
}

// o[i] += (c + d * (x + i)) * (high[i] - low[i]) - d * (high1[i] - low1[i])
// for i < count, count at most kBlock.
void AddSloped(double* __restrict o, const double* __restrict high, const double* __restrict low,
               const double* __restrict high1, const double* __restrict low1, double c, double d,
               double x, int64_t count) {
  const double* __restrict at = Iota();
  for (int64_t i = 0; i < count; ++i)
    o[i] += (c + d * (x + at[i])) * (high[i] - low[i]) - d * (high1[i] - low1[i]);
}

// The prefix sums of the input for one attack, read at any place x from
// -maxDealt to n + maxDealt: p0(x) = in[0] + ... + in[x - 1] and p1(x) = the
// sum of i * in[i] for i < x, the input taken as 0 outside 0 .. n - 1. So a
// sum over a window of the input is one difference, clipped at the ends with
// no case of its own. They are worked out a block ahead of their use, so that
// the output reads them back while they are still in the cache.
class PrefixSums {
 public:
  PrefixSums(const double* in, int64_t n, int64_t reach, bool sloped, Scratch& w) : in_(in), n_(n) {
    // Never shrunk: growing again would fill the places with zeros only to
    // overwrite them.
    const std::size_t size = static_cast<std::size_t>(n + 2 * reach + 1);
    if (w.p0.size() < size) w.p0.resize(size);
    p0_ = w.p0.data() + reach;
    std::fill(w.p0.begin(), w.p0.begin() + reach + 1, 0.0);
    if (sloped) {
      if (w.p1.size() < size) w.p1.resize(size);
      p1_ = w.p1.data() + reach;
      std::fill(w.p1.begin(), w.p1.begin() + reach + 1, 0.0);
    }
  }
  const double* P0() const { return p0_; }
  const double* P1() const { return p1_; }

  // Makes every place up to `x` (at most n + reach) known. A prefix sum is a
  // chain of dependent additions, which its latency rules: the sums of four
  // values are formed apart from the chain, so that it takes one addition per
  // four values, and the running sums stay in registers.
  void Extend(int64_t x) {
    double* __restrict p0 = p0_;
    double* __restrict p1 = p1_;
    const double* __restrict in = in_;
    int64_t k = done_;  // p0[k] is known; next p0[k + 1] = p0[k] + in[k]
    const int64_t inputEnd = std::min(x, n_);
    double c0 = p0[k], c1 = p1 ? p1[k] : 0;
    for (; k + 4 <= inputEnd; k += 4) {
      const double a = in[k], b = a + in[k + 1], c = b + in[k + 2], d = c + in[k + 3];
      p0[k + 1] = c0 + a, p0[k + 2] = c0 + b, p0[k + 3] = c0 + c, p0[k + 4] = c0 + d;
      c0 += d;
      if (p1) {
        const double i = static_cast<double>(k);
        const double e = i * in[k], f = e + (i + 1) * in[k + 1], g = f + (i + 2) * in[k + 2],
                     h = g + (i + 3) * in[k + 3];
        p1[k + 1] = c1 + e, p1[k + 2] = c1 + f, p1[k + 3] = c1 + g, p1[k + 4] = c1 + h;
        c1 += h;
      }
    }
    for (; k < inputEnd; ++k) {
      p0[k + 1] = c0 += in[k];
      if (p1) p1[k + 1] = c1 += static_cast<double>(k) * in[k];
    }
    for (k = std::max(k, n_); k < x; ++k) {  // beyond the input the sums stay
      p0[k + 1] = p0[n_];
      if (p1) p1[k + 1] = p1[n_];
    }
    done_ = std::max(done_, x);
  }

 private:
  const double* in_;
  int64_t n_;
  double* p0_ = nullptr;
  double* p1_ = nullptr;
  int64_t done_ = 0;
};

// out = in convolved with one attack; with `mix`, out = (1 - q) * mix + q * that
// (mix no longer than out). The output is made a block at a time, all pieces
// of the per-hit damage over one block, while the block and the prefix sums it
// reads are in the cache: one pass over memory for the whole attack.
void Attack(const SideModel& s, const std::vector<double>& in, std::vector<double>& out, Scratch& w,
            const std::vector<double>* mix = nullptr, double q = 1) {
  const int64_t n = static_cast<int64_t>(in.size());
  const int64_t size = n + s.maxDealt;
  out.resize(static_cast<std::size_t>(size));
  PrefixSums sums(in.data(), n, s.maxDealt, s.sloped, w);
  const double* p0 = sums.P0();
  const double* p1 = sums.P1();
  for (int64_t from = 0; from < size; from += kBlock) {
    const int64_t to = std::min(from + kBlock, size), count = to - from;
    // Output j reads the sums up to j - first + 1, first at least 1.
    sums.Extend(to);
    double* o = out.data() + from;
    const int64_t kept = std::clamp<int64_t>(n - from, 0, count);
    for (int64_t i = 0; i < kept; ++i) o[i] = s.keep * in[from + i];
    std::fill(o + kept, o + count, 0.0);
    // sum over w of count(w) * in[j - w], taken over k = j - w:
    // (atFirst + slope * (j - first)) * sum in[k] - slope * sum k * in[k],
    // both sums over k from j - last to j - first.
    for (const Piece& p : s.pieces) {
      const double c = s.scale * p.atFirst;
      const int64_t high = from - p.first + 1, low = from - p.last;
      if (p.slope == 0) {
        AddFlat(o, p0 + high, p0 + low, c, count);
      } else {
        AddSloped(o, p0 + high, p0 + low, p1 + high, p1 + low, c, s.scale * p.slope,
                  static_cast<double>(from - p.first), count);
      }
    }
    if (mix) {
      const double* x = mix->data() + from;
      const int64_t mixed = std::clamp<int64_t>(static_cast<int64_t>(mix->size()) - from, 0, count);
      for (int64_t i = 0; i < mixed; ++i) o[i] = (1 - q) * x[i] + q * o[i];
      for (int64_t i = mixed; i < count; ++i) o[i] *= q;
    }
  }
}

void ExchangeByPrefixSums(const SideModel& s, std::vector<double>& v, Scratch& w) {
  if (s.maxDealt == 0) return;
  Attack(s, v, w.one, w);
  if (s.doubleAttack == 0) {
    v.swap(w.one);
    return;
  }
  // A certain double attack needs no mixing.
  if (s.doubleAttack == 1)
    Attack(s, w.one, w.two, w);
  else
    Attack(s, w.one, w.two, w, &w.one, s.doubleAttack);
  v.swap(w.two);
}

// ---- the round lengths ----

// For exchange t (1 .. kMaxExchanges) of a fight that runs to its end: the chance that
// it is played, that it is the fight's last, and that it is played with k
// exchanges still to come in its round.
struct Rounds {
  double played[kMaxExchanges + 1] = {};
  double last[kMaxExchanges + 1] = {};
  double left[kMaxExchanges + 1][kMaxLeftInRound + 1] = {};
};

Rounds RoundsOfAFight() {
  Rounds r;
  // Every choice of the rounds' lengths, equally likely, the first round's
  // length counting slowest.
  int choices = 1;
  for (int round = 0; round < kRounds; ++round) choices *= kExchangeCountChoices;
  const double w = 1.0 / choices;
  for (int choice = 0; choice < choices; ++choice) {
    int ends[kRounds];
    for (int round = kRounds - 1, rest = choice; round >= 0; --round) {
      ends[round] = kMinExchangesPerRound + rest % kExchangeCountChoices;
      rest /= kExchangeCountChoices;
    }
    for (int round = 1; round < kRounds; ++round) ends[round] += ends[round - 1];
    const int length = ends[kRounds - 1];
    int round = 0;
    for (int t = 1; t <= length; ++t) {
      if (t > ends[round]) ++round;
      r.played[t] += w;
      r.left[t][ends[round] - t] += w;
    }
    r.last[length] += w;
  }
  return r;
}

// ---- the fight ----

std::string TooLarge(const char* side, const char* what, int64_t value) {
  return std::string(side) + " damage per " + what + " can reach " + std::to_string(value) +
         "; the exact computation holds totals up to " + std::to_string(kExactMaxTotal) + " only.";
}

// A minimum above the maximum is the usual way there: Random's range is then
// read as a huge unsigned one and the raw damage runs around the 32 bits.
std::string TooLargeHit(const char* side, const FighterStats& attacker, int64_t value) {
  if (attacker.damageMin <= attacker.damageMax) return TooLarge(side, "hit", value);
  return std::string(side) + " damage minimum " + std::to_string(attacker.damageMin) +
         " lies above the maximum " + std::to_string(attacker.damageMax) +
         ": a hit can then deal up to " + std::to_string(value) +
         ", and the exact computation holds totals up to " + std::to_string(kExactMaxTotal) +
         " only.";
}

// The enemy distribution after t exchanges, as the chances of being below, at
// and above each own total t from 0 to n, the enemy's size; a total beyond n
// reads as n. Below the whole is kept for the win; at and above only when the
// draw and the loss are asked for.
struct EnemyAfter {
  std::vector<double> below;  // below[t]: chance the enemy total is less than t
  std::vector<double> at;     // at[n] is 0
  std::vector<double> above;  // above[t]: chance the enemy total is more than t

  void Update(const std::vector<double>& e, bool full) {
    const std::size_t n = e.size();
    below.resize(n + 1);
    double sum = 0;
    below[0] = 0;
    for (std::size_t i = 0; i < n; ++i) below[i + 1] = sum += e[i];
    if (!full) return;
    at.assign(e.begin(), e.end());
    at.push_back(0);
    above.resize(n + 1);
    above[n] = 0;
    sum = 0;
    for (std::size_t i = n; i-- > 0;) {
      above[i] = sum;
      sum += e[i];
    }
  }
  int64_t Size() const { return static_cast<int64_t>(below.size()) - 1; }
};

struct Tally {
  bool full = true;  // also the draw, the loss and the own distribution
  double winByKnockout = 0;
  double winOnPoints = 0;
  double draw = 0;
  double loss = 0;
  double ended = 0;  // in this exchange
  std::vector<double> own;
  EnemyAfter& enemy;

  explicit Tally(EnemyAfter& e) : enemy(e) {}

  // The fights that end with own damage first + i (the marker not yet added)
  // and chance factor * w[i], for i in from .. to - 1, settled as the batch
  // settles them. The range is cut where the marker and the enemy's size
  // change how a total is read, so that each piece is one plain loop.
  void Settle(int64_t first, const std::vector<double>& w, std::size_t from, std::size_t to,
              double factor, bool knockout) {
    if (from >= to || factor == 0) return;
    const int64_t lo = first + static_cast<int64_t>(from), hi = first + static_cast<int64_t>(to);
    // Up to the marker (included for a knockout: WithKnockoutMarker) the
    // marker is added to a knockout and the total shown as it is; beyond it, the shown total is
    // the total less the marker.
    const int64_t cut = std::clamp(knockout ? kMarker + 1 : kMarker, lo, hi);
    Piece(first, w, lo, cut, factor, knockout, knockout ? kMarker : 0, 0);
    Piece(first, w, cut, hi, factor, knockout, 0, -kMarker);
  }

 private:
  // Own damage s in lo .. hi - 1 with total s + toTotal, shown as s + toShown.
  void Piece(int64_t first, const std::vector<double>& w, int64_t lo, int64_t hi, double factor,
             bool knockout, int64_t toTotal, int64_t toShown) {
    if (lo >= hi) return;
    const std::size_t count = static_cast<std::size_t>(hi - lo);
    const double* v = w.data() + (lo - first);  // v[i]: the chance of own damage lo + i
    if (full) {
      const std::size_t shown = static_cast<std::size_t>(lo + toShown);
      if (own.size() < shown + count) own.resize(shown + count, 0.0);
      double* o = own.data() + shown;
      for (std::size_t i = 0; i < count; ++i) o[i] += factor * v[i];
    }
    // Totals below the enemy's size read the tables; from it on, the enemy is
    // surely below and never equal.
    const int64_t n = enemy.Size();
    const std::size_t inside = static_cast<std::size_t>(std::clamp(n - toTotal, lo, hi) - lo);
    double mass = 0, win = 0, tie = 0, lost = 0;
    if (inside > 0) {
      const std::size_t total = static_cast<std::size_t>(lo + toTotal);
      const double* below = enemy.below.data() + total;
      for (std::size_t i = 0; i < inside; ++i) {
        mass += v[i];
        win += v[i] * below[i];
      }
      if (full) {
        const double* at = enemy.at.data() + total;
        const double* above = enemy.above.data() + total;
        for (std::size_t i = 0; i < inside; ++i) {
          tie += v[i] * at[i];
          lost += v[i] * above[i];
        }
      }
    }
    double beyond = 0;
    for (std::size_t i = inside; i < count; ++i) beyond += v[i];
    mass += beyond;
    win += beyond * enemy.below.back();
    ended += factor * mass;
    (knockout ? winByKnockout : winOnPoints) += factor * win;
    draw += factor * tie;
    loss += factor * lost;
  }
};

bool AllZero(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return x == 0; });
}

ExactOdds Stopped() {
  ExactOdds r;
  r.reason = "Stopped before the end.";
  return r;
}

// The largest totals that can occur, own and enemy.
struct Largest {
  int64_t own = 0;
  int64_t enemy = 0;
};
Largest LargestTotals(const SideModel& ownSide, const SideModel& enemySide, int64_t threshold) {
  // An exchange brings two attacks only where a double attack can happen.
  auto perExchange = [](const SideModel& s) { return (s.doubleAttack > 0 ? 2 : 1) * s.maxDealt; };
  const int64_t m = perExchange(ownSide);
  // The fight stops at the end of the round in which 60000 is reached, and
  // in the exchange which reaches the knockout threshold.
  Largest l;
  l.own = std::min(int64_t{kMaxExchanges} * m, kMarker - 1 + kMaxExchangesPerRound * m);
  if (threshold != kNoThreshold) l.own = std::min(l.own, threshold - 1 + m);
  l.enemy = kMaxExchanges * perExchange(enemySide);
  return l;
}

// Before anything is allocated for them: a reason when the totals can pass
// what the computation holds.
std::string Unheld(const FighterStats& own, const FighterStats& enemy, const SideModel& ownSide,
                   const SideModel& enemySide, int64_t threshold) {
  if (ownSide.maxDealt > kExactMaxTotal) return TooLargeHit("Own", own, ownSide.maxDealt);
  if (enemySide.maxDealt > kExactMaxTotal) return TooLargeHit("Enemy", enemy, enemySide.maxDealt);
  const Largest l = LargestTotals(ownSide, enemySide, threshold);
  if (l.own > kExactMaxTotal) return TooLarge("Own", "fight", l.own);
  if (l.enemy > kExactMaxTotal) return TooLarge("Enemy", "fight", l.enemy);
  return {};
}

// The vectors of a computation, kept from one to the next: advice works out
// many fights of about the same sizes, and memory touched for the first time
// costs a page fault per page.
struct Workspace {
  Scratch scratch;
  std::vector<double> low;
  std::vector<double> high[kMaxLeftInRound + 1];
  // One per enemy settled against.
  struct Opponent {
    std::vector<double> totals;
    EnemyAfter after;
  };
  std::vector<Opponent> opponents;

  // Empty, and room for the largest totals, so that no vector moves while it grows.
  void Prepare(const Largest& l, int64_t reach, std::size_t enemies) {
    const std::size_t own = static_cast<std::size_t>(l.own + 1);
    const std::size_t enemy = static_cast<std::size_t>(l.enemy + 1);
    const std::size_t sums = std::max(own, enemy) + 2 * static_cast<std::size_t>(reach) + 1;
    for (std::vector<double>* v : {&scratch.one, &scratch.two, &low}) {
      v->clear();
      v->reserve(std::max(own, enemy));
    }
    for (std::vector<double>* v : {&scratch.p0, &scratch.p1}) {
      v->clear();
      v->reserve(sums);
    }
    for (std::vector<double>& h : high) {
      h.clear();
      h.reserve(own);
    }
    opponents.resize(enemies);
    for (Opponent& o : opponents) {
      o.totals.clear();
      o.totals.reserve(std::max(own, enemy));
      for (std::vector<double>* v : {&o.after.below, &o.after.at, &o.after.above}) {
        v->clear();
        v->reserve(enemy + 1);
      }
    }
  }
};

int64_t ThresholdOf(const FighterStats& enemy) {
  return KnockoutPossible(enemy.lifePoints) ? KnockoutThreshold(enemy.lifePoints) : kNoThreshold;
}

// `full`: the draw, the loss, the means and the distributions too; without
// it only the win chances, which is what advice needs.
struct Matchup {
  FighterStats own;
  FighterStats enemy;
};

// The odds of each matchup. All of them must give the own side the same
// attacks and the enemy the same knockout threshold (raises of the own
// agility or armour change the enemy's attacks only): the own fights are then
// stepped once and settled against each enemy. `full` takes one matchup.
std::vector<ExactOdds> ComputeAll(std::span<const Matchup> matchups, Convolution method,
                                  std::stop_token stop, Workspace& work, bool full) {
  std::vector<ExactOdds> results(matchups.size());
  SideModel ownSide = SideOf(matchups[0].own, matchups[0].enemy);
  const int64_t threshold = ThresholdOf(matchups[0].enemy);
  std::vector<std::size_t> held;  // the matchups worked out
  std::vector<SideModel> enemySides;
  for (std::size_t j = 0; j < matchups.size(); ++j) {
    SideModel e = SideOf(matchups[j].enemy, matchups[j].own);
    results[j].reason = Unheld(matchups[j].own, matchups[j].enemy, ownSide, e, threshold);
    if (!results[j].reason.empty()) continue;
    held.push_back(j);
    enemySides.push_back(std::move(e));
  }
  if (held.empty()) return results;
  const bool useFft = method == Convolution::Fft;
  BuildHit(ownSide, useFft);
  Largest largest;
  int64_t reach = ownSide.maxDealt;
  for (SideModel& e : enemySides) {
    BuildHit(e, useFft);
    const Largest l = LargestTotals(ownSide, e, threshold);
    largest.own = l.own;
    largest.enemy = std::max(largest.enemy, l.enemy);
    reach = std::max(reach, e.maxDealt);
  }
  work.Prepare(largest, reach, held.size());
  Scratch& scratch = work.scratch;
  exact_detail::FftConvolution fft;
  auto exchange = [&](SideModel& side, std::vector<double>& v) {
    if (useFft)
      fft.Exchange(side.dense, side.doubleAttack, side.exchangeTransforms, v);
    else
      ExchangeByPrefixSums(side, v, scratch);
  };

  static const Rounds rounds = RoundsOfAFight();
  // Running fights below the knockout threshold and below 60000 (damage
  // chances alone), and from 60000 on by exchanges left in the round, indexed
  // by the total less 60000.
  const int64_t lowEnd = std::min(threshold, kMarker);
  std::vector<double>& low = work.low;
  std::vector<double>(&high)[kMaxLeftInRound + 1] = work.high;
  low.push_back(1.0);
  std::vector<double> enemyShown;
  std::vector<Tally> tallies;
  tallies.reserve(held.size());
  for (Workspace::Opponent& o : work.opponents) {
    o.totals.push_back(1.0);
    tallies.emplace_back(o.after).full = full;
  }
  auto settle = [&](int64_t first, const std::vector<double>& w, std::size_t from, std::size_t to,
                    double factor, bool knockout) {
    for (Tally& t : tallies) t.Settle(first, w, from, to, factor, knockout);
  };
  double exchanges = 0;
  // Where a total from 60000 on knocks the enemy out, as an index of high.
  const std::size_t knockoutAt =
      threshold == kNoThreshold
          ? SIZE_MAX
          : static_cast<std::size_t>(std::max<int64_t>(threshold - kMarker, 0));

  // For the win chance alone, what one side's totals cannot reach need not
  // be carried: own damage above the enemy's largest total wins whatever
  // follows (damage never falls), so its chance is counted as won at once;
  // and enemy totals beyond the largest own total (its marker included) are
  // above every own total, so only the chance of the enemy lying below one
  // is needed, which the rest gives.
  // A fight from 60000 on ends at a known exchange, by which the enemy total
  // is smaller still.
  const int64_t sureWin = full ? INT64_MAX : largest.enemy + 1;
  const int64_t enemyPerExchange = largest.enemy / kMaxExchanges;
  auto sureWinBy = [&](int exchange) {
    return full ? INT64_MAX : std::min(sureWin, exchange * enemyPerExchange + 1);
  };
  const int64_t ownTop = threshold == kNoThreshold
                             ? largest.own
                             : std::max(largest.own, std::min(largest.own, kMarker) + kMarker);
  const std::size_t enemyKept = full ? SIZE_MAX : static_cast<std::size_t>(ownTop + 1);
  // v[i] is the chance of own damage first + i; from own damage `won` on,
  // the fight is won.
  auto settleSureWins = [&](std::vector<double>& v, int64_t first, double factor, int64_t won) {
    if (won == INT64_MAX) return;
    const std::size_t from = static_cast<std::size_t>(std::max<int64_t>(won - first, 0));
    if (v.size() <= from) return;
    double sure = 0;
    for (std::size_t i = from; i < v.size(); ++i) sure += v[i];
    for (Tally& t : tallies) t.winOnPoints += factor * sure;
    v.resize(from);
  };

  for (int t = 1; t <= kMaxExchanges; ++t) {
    if (stop.stop_requested()) {
      for (std::size_t j : held) results[j] = Stopped();
      return results;
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
      std::vector<double>& totals = work.opponents[i].totals;
      exchange(enemySides[i], totals);
      if (totals.size() > enemyKept) totals.resize(enemyKept);
      tallies[i].enemy.Update(totals, full);
      tallies[i].ended = 0;
    }

    // From 60000 on: a knockout ends the fight, else one exchange less is
    // left. high[0] was settled at the end of the last exchange, and each
    // vector moves down into the one emptied before it.
    for (int k = 1; k <= kMaxLeftInRound; ++k) {
      std::vector<double>& h = high[k];
      if (h.empty()) continue;
      exchange(ownSide, h);
      settleSureWins(h, kMarker, 1.0, sureWinBy(t + k - 1));
      if (h.size() > knockoutAt) {
        settle(kMarker, h, knockoutAt, h.size(), 1.0, true);
        h.resize(knockoutAt);
      }
      high[k - 1].swap(h);
      h.clear();
    }

    // Below: a knockout, a step to 60000 or more, or on.
    exchange(ownSide, low);
    settleSureWins(low, 0, rounds.played[t], sureWin);
    if (static_cast<int64_t>(low.size()) > lowEnd) {
      const std::size_t from = static_cast<std::size_t>(lowEnd);
      const std::size_t knockoutFrom =
          threshold == kNoThreshold
              ? low.size()
              : std::clamp(static_cast<std::size_t>(threshold), from, low.size());
      settle(0, low, knockoutFrom, low.size(), rounds.played[t], true);
      // Only when the threshold lies beyond 60000 do fights step into high.
      for (int k = 0; k <= kMaxLeftInRound; ++k) {
        const double weight = rounds.left[t][k];
        if (weight == 0 || knockoutFrom == from) continue;
        std::vector<double>& h = high[k];
        if (h.size() < knockoutFrom - from) h.resize(knockoutFrom - from, 0.0);
        for (std::size_t i = from; i < knockoutFrom; ++i) h[i - from] += low[i] * weight;
      }
      low.resize(from);
    }

    // The end of the fight after the third round, and the stop at a round's
    // end from 60000 on.
    settle(0, low, 0, low.size(), rounds.last[t], false);
    settle(kMarker, high[0], 0, high[0].size(), 1.0, false);
    high[0].clear();

    exchanges += t * tallies[0].ended;
    if (full) {
      const std::vector<double>& enemyTotals = work.opponents[0].totals;
      if (enemyShown.size() < enemyTotals.size()) enemyShown.resize(enemyTotals.size(), 0.0);
      for (std::size_t i = 0; i < enemyTotals.size(); ++i)
        enemyShown[i] += tallies[0].ended * enemyTotals[i];
    }

    const bool running = std::any_of(std::begin(high), std::end(high),
                                     [](const std::vector<double>& h) { return !h.empty(); }) ||
                         (t < kMaxExchanges && rounds.played[t + 1] != 0 && !AllZero(low));
    if (!running) break;
  }

  auto finish = [](std::vector<double>& v, double& mean) {
    mean = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      v[i] = std::max(v[i], 0.0);
      mean += static_cast<double>(i) * v[i];
    }
    while (!v.empty() && v.back() == 0) v.pop_back();
  };
  for (std::size_t i = 0; i < held.size(); ++i) {
    ExactOdds& result = results[held[i]];
    Tally& tally = tallies[i];
    result.available = true;
    result.winByKnockout = std::max(tally.winByKnockout, 0.0);
    result.winOnPoints = std::max(tally.winOnPoints, 0.0);
    result.draw = std::max(tally.draw, 0.0);
    result.loss = std::max(tally.loss, 0.0);
    if (!full) continue;
    result.meanExchanges = exchanges;
    result.ownDamage = std::move(tally.own);
    result.enemyDamage = std::move(enemyShown);
    finish(result.ownDamage, result.ownMeanDamage);
    finish(result.enemyDamage, result.enemyMeanDamage);
  }
  return results;
}

ExactOdds Compute(const FighterStats& own, const FighterStats& enemy, Convolution method,
                  std::stop_token stop) {
  Workspace work;
  const Matchup m{own, enemy};
  return std::move(ComputeAll({&m, 1}, method, stop, work, true)[0]);
}

// What decides the odds: each side's attacks and the knockout threshold.
// Numbers that differ only where it does not matter (armour that absorbs no
// more, a hit chance at its cap, a charisma advantage too small for a double
// attack) give the same key, and so the same odds.
struct AttackKey {
  double hit = 0;
  double doubleAttack = 0;
  DrawValues raw;
  DrawValues absorbed;
  bool operator==(const AttackKey&) const = default;
};
struct OddsKey {
  AttackKey own;
  AttackKey enemy;
  int64_t threshold = 0;
  bool operator==(const OddsKey&) const = default;
};

AttackKey KeyOf(const SideModel& s) {
  return {s.hit, s.doubleAttack, s.raw, s.absorbed};
}

OddsKey KeyOf(const FighterStats& own, const FighterStats& enemy) {
  return {KeyOf(SideOf(own, enemy)), KeyOf(SideOf(enemy, own)), ThresholdOf(enemy)};
}

}  // namespace

namespace exact_detail {

ExactOdds ComputeExactOdds(const FighterStats& own, const FighterStats& enemy, Convolution method,
                           std::stop_token stop) {
  return Compute(own, enemy, method, stop);
}

}  // namespace exact_detail

ExactOdds ComputeExactOdds(const FighterStats& own, const FighterStats& enemy,
                           std::stop_token stop) {
  return Compute(own, enemy, Convolution::Automatic, stop);
}

namespace exact_detail {

std::vector<WinChance> WinChances(std::span<const FighterStats> owns, const FighterStats& enemy,
                                  const ExactOdds& first, std::stop_token stop) {
  // Each distinct fight is worked out once, win chances only. Those that
  // leave the own attacks as they are (raises of agility and armour change the
  // enemy's) share the stepping of the own fights.
  struct Known {
    OddsKey key;
    Matchup matchup;
    bool done = false;
    bool available = false;
    double win = 0;
    std::string reason;
  };
  std::vector<Known> known;
  known.push_back({KeyOf(owns[0], enemy), {owns[0], enemy}, true, true, first.Win(), {}});
  std::vector<std::size_t> knownOf(owns.size(), 0);
  for (std::size_t o = 1; o < owns.size(); ++o) {
    const OddsKey key = KeyOf(owns[o], enemy);
    const auto found =
        std::find_if(known.begin(), known.end(), [&](const Known& k) { return k.key == key; });
    knownOf[o] = static_cast<std::size_t>(found - known.begin());
    if (found == known.end()) known.push_back({key, {owns[o], enemy}, false, false, 0, {}});
  }
  Workspace work;
  for (std::size_t i = 0; i < known.size(); ++i) {
    if (known[i].done) continue;
    std::vector<std::size_t> group;
    std::vector<Matchup> matchups;
    for (std::size_t j = i; j < known.size(); ++j)
      if (!known[j].done && known[j].key.own == known[i].key.own &&
          known[j].key.threshold == known[i].key.threshold) {
        group.push_back(j);
        matchups.push_back(known[j].matchup);
      }
    const std::vector<ExactOdds> odds =
        ComputeAll(matchups, Convolution::Automatic, stop, work, false);
    for (std::size_t g = 0; g < group.size(); ++g) {
      Known& k = known[group[g]];
      k.done = true;
      k.available = odds[g].available;
      k.win = odds[g].Win();
      k.reason = odds[g].reason;
    }
  }
  std::vector<WinChance> chances;
  chances.reserve(owns.size());
  for (std::size_t o = 0; o < owns.size(); ++o) {
    const Known& k = known[knownOf[o]];
    chances.push_back({k.available, k.win, k.reason});
  }
  return chances;
}

}  // namespace exact_detail

}  // namespace arbalon
