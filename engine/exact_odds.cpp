#include "engine/exact_odds.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <utility>

#include "engine/exact_odds_detail.h"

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
constexpr int kMaxExchanges = 15;
constexpr int kMaxLeftInRound = 4;

// ---- one hit ----

// The values of first + 1 + Random(last - first) read as int32. Random's
// range is unsigned and a zero range gives one value, so the values are a run
// of `count` numbers modulo 2^32 starting at first + 1; here that run is cut
// into at most two runs within the int32 range.
struct Run {
  int64_t lo;
  int64_t hi;
};
struct DrawValues {
  uint64_t count = 1;
  Run runs[2] = {};
  int runCount = 0;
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

  // Transforms of the exchange's damage by FFT size, for the FFT way.
  std::map<std::size_t, std::vector<std::complex<double>>> exchangeTransforms;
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

// Fills keep, scale, the pieces and the dense chances; maxDealt must be small.
void BuildHit(SideModel& s) {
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

  s.dense.resize(counts.size());
  s.dense[0] = s.keep;
  for (std::size_t w = 1; w < counts.size(); ++w) s.dense[w] = s.scale * counts[w];
}

// ---- one exchange, by prefix sums ----

struct Scratch {
  std::vector<double> p0, p1, one, two;
};

// out = in convolved with one attack.
void Attack(const SideModel& s, const std::vector<double>& in, std::vector<double>& out,
            Scratch& w) {
  const int64_t n = static_cast<int64_t>(in.size());
  out.resize(in.size() + static_cast<std::size_t>(s.maxDealt));
  for (int64_t k = 0; k < n; ++k) out[k] = s.keep * in[k];
  std::fill(out.begin() + n, out.end(), 0.0);
  // Prefix sums are a chain of dependent additions; the two chains run side
  // by side in one loop.
  w.p0.resize(in.size() + 1);
  w.p0[0] = 0;
  if (s.sloped) {
    w.p1.resize(in.size() + 1);
    w.p1[0] = 0;
    for (int64_t k = 0; k < n; ++k) {
      w.p0[k + 1] = w.p0[k] + in[k];
      w.p1[k + 1] = w.p1[k] + static_cast<double>(k) * in[k];
    }
  } else {
    for (int64_t k = 0; k < n; ++k) w.p0[k + 1] = w.p0[k] + in[k];
  }
  // sum over w of count(w) * in[j - w], taken over k = j - w:
  // (atFirst + slope * (j - first)) * sum in[k] - slope * sum k * in[k],
  // both sums over k from j - last to j - first within the input.
  const double* p0 = w.p0.data();
  const double* p1 = w.p1.data();
  double* o = out.data();
  for (const Piece& p : s.pieces) {
    const double c = s.scale * p.atFirst;
    const double d = s.scale * p.slope;
    const int64_t f = p.first, l = p.last;
    auto add = [&](int64_t j, int64_t lo, int64_t hi) {
      const double s0 = p0[hi + 1] - p0[lo];
      if (p.slope == 0)
        o[j] += c * s0;
      else
        o[j] += (c + d * static_cast<double>(j - f)) * s0 - d * (p1[hi + 1] - p1[lo]);
    };
    const int64_t end = n - 1 + l;
    // Where the whole piece falls within the input, the loop runs without
    // clipping, and vectorises.
    const int64_t innerFirst = l, innerLast = n - 1 + f;
    if (innerFirst > innerLast) {
      for (int64_t j = f; j <= end; ++j)
        add(j, std::max<int64_t>(0, j - l), std::min(n - 1, j - f));
      continue;
    }
    for (int64_t j = f; j < innerFirst; ++j) add(j, 0, j - f);
    if (p.slope == 0) {
      for (int64_t j = innerFirst; j <= innerLast; ++j) o[j] += c * (p0[j - f + 1] - p0[j - l]);
    } else {
      for (int64_t j = innerFirst; j <= innerLast; ++j)
        o[j] += (c + d * static_cast<double>(j - f)) * (p0[j - f + 1] - p0[j - l]) -
                d * (p1[j - f + 1] - p1[j - l]);
    }
    for (int64_t j = innerLast + 1; j <= end; ++j) add(j, j - l, n - 1);
  }
}

void ExchangeByPrefixSums(const SideModel& s, std::vector<double>& v, Scratch& w) {
  if (s.maxDealt == 0) return;
  Attack(s, v, w.one, w);
  if (s.doubleAttack == 0) {
    v.swap(w.one);
    return;
  }
  Attack(s, w.one, w.two, w);
  v.resize(w.two.size());
  const double q = s.doubleAttack;
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = (i < w.one.size() ? (1 - q) * w.one[i] : 0.0) + q * w.two[i];
}

// ---- one exchange, by FFT ----

using Complex = std::complex<double>;

// An iterative radix-2 transform with its roots of unity cached by size; the
// butterflies multiply by hand, since std::complex's operator* must look
// after infinities and is several times slower.
class Fft {
 public:
  // In place; the inverse includes the division by the size.
  void Transform(std::vector<Complex>& a, bool inverse) {
    const std::size_t n = a.size();
    const std::vector<Complex>& roots = RootsFor(n);
    for (std::size_t i = 1, j = 0; i < n; ++i) {
      std::size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(a[i], a[j]);
    }
    const double sign = inverse ? -1.0 : 1.0;
    for (std::size_t len = 2; len <= n; len <<= 1) {
      const std::size_t step = n / len;
      const std::size_t half = len / 2;
      for (std::size_t i = 0; i < n; i += len)
        for (std::size_t k = 0; k < half; ++k) {
          const double rr = roots[k * step].real(), ri = sign * roots[k * step].imag();
          Complex& x = a[i + k];
          Complex& y = a[i + k + half];
          const double tr = y.real() * rr - y.imag() * ri;
          const double ti = y.real() * ri + y.imag() * rr;
          y = {x.real() - tr, x.imag() - ti};
          x = {x.real() + tr, x.imag() + ti};
        }
    }
    if (inverse) {
      const double scale = 1.0 / static_cast<double>(n);
      for (Complex& x : a) x = {x.real() * scale, x.imag() * scale};
    }
  }

 private:
  const std::vector<Complex>& RootsFor(std::size_t n) {
    std::vector<Complex>& r = roots_[n];
    if (r.empty()) {
      r.resize(n / 2 + 1);
      for (std::size_t k = 0; k < r.size(); ++k)
        r[k] = std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k) / n);
    }
    return r;
  }
  std::map<std::size_t, std::vector<Complex>> roots_;
};

Complex Times(Complex a, Complex b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

std::size_t PowerOfTwoAtLeast(std::size_t n) {
  std::size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

void ExchangeByFft(SideModel& s, std::vector<double>& v, Fft& fft) {
  if (s.maxDealt == 0) return;
  const std::size_t growth = static_cast<std::size_t>(s.maxDealt) * (s.doubleAttack > 0 ? 2 : 1);
  const std::size_t outSize = v.size() + growth;
  const std::size_t n = PowerOfTwoAtLeast(outSize);
  std::vector<Complex>& x = s.exchangeTransforms[n];
  if (x.empty()) {
    x.assign(n, 0.0);
    std::copy(s.dense.begin(), s.dense.end(), x.begin());
    fft.Transform(x, false);
    const double q = s.doubleAttack;
    for (Complex& a : x) a = (1 - q) * a + q * Times(a, a);
  }
  std::vector<Complex> a(n, 0.0);
  std::copy(v.begin(), v.end(), a.begin());
  fft.Transform(a, false);
  for (std::size_t i = 0; i < n; ++i) a[i] = Times(a[i], x[i]);
  fft.Transform(a, true);
  v.resize(outSize);
  for (std::size_t i = 0; i < outSize; ++i) v[i] = a[i].real();
}

// ---- the round lengths ----

// For exchange t (1 .. 15) of a fight that runs to its end: the chance that
// it is played, that it is the fight's last, and that it is played with k
// exchanges still to come in its round.
struct Rounds {
  double played[kMaxExchanges + 1] = {};
  double last[kMaxExchanges + 1] = {};
  double left[kMaxExchanges + 1][kMaxLeftInRound + 1] = {};
};

Rounds RoundsOfAFight() {
  Rounds r;
  for (int a = 2; a <= 5; ++a)
    for (int b = 2; b <= 5; ++b)
      for (int c = 2; c <= 5; ++c) {
        const double w = 1.0 / 64;
        const int ends[3] = {a, a + b, a + b + c};
        int round = 0;
        for (int t = 1; t <= ends[2]; ++t) {
          if (t > ends[round]) ++round;
          r.played[t] += w;
          r.left[t][ends[round] - t] += w;
        }
        r.last[ends[2]] += w;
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

// The enemy distribution after t exchanges, as chances of being below, at and
// above each own total.
struct EnemyAfter {
  const std::vector<double>* at = nullptr;
  std::vector<double> atOrBelow;
  std::vector<double> atOrAbove;

  void Update(const std::vector<double>& e) {
    at = &e;
    const std::size_t n = e.size();
    atOrBelow.resize(n);
    atOrAbove.resize(n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) atOrBelow[i] = sum += e[i];
    sum = 0;
    for (std::size_t i = n; i-- > 0;) atOrAbove[i] = sum += e[i];
  }
};

struct Tally {
  double winByKnockout = 0;
  double winOnPoints = 0;
  double draw = 0;
  double loss = 0;
  double ended = 0;  // in this exchange
  std::vector<double> own;
  EnemyAfter enemy;

  // A fight that ends with own damage s (the marker not yet added) and
  // chance w, settled as the batch settles it.
  void Settle(int64_t s, double w, bool knockout) {
    if (w == 0) return;
    const int64_t total = knockout && s <= kMarker ? s + kMarker : s;
    const int64_t shown = total >= kMarker ? total - kMarker : total;
    if (static_cast<std::size_t>(shown) >= own.size()) own.resize(shown + 1, 0.0);
    own[shown] += w;
    ended += w;

    const int64_t n = static_cast<int64_t>(enemy.at->size());
    const double below = total >= 1 ? enemy.atOrBelow[std::min(total - 1, n - 1)] : 0.0;
    (knockout ? winByKnockout : winOnPoints) += w * below;
    if (total < n) draw += w * (*enemy.at)[total];
    if (total + 1 < n) loss += w * enemy.atOrAbove[total + 1];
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

ExactOdds Compute(const FighterStats& own, const FighterStats& enemy, Convolution method,
                  std::stop_token stop) {
  ExactOdds result;
  SideModel ownSide = SideOf(own, enemy);
  SideModel enemySide = SideOf(enemy, own);
  const int64_t threshold = enemy.lifePoints > 24 ? int64_t{enemy.lifePoints} - 9 : kNoThreshold;

  // The largest totals that can occur, before anything is allocated for them.
  if (ownSide.maxDealt > kExactMaxTotal) {
    result.reason = TooLargeHit("Own", own, ownSide.maxDealt);
    return result;
  }
  if (enemySide.maxDealt > kExactMaxTotal) {
    result.reason = TooLargeHit("Enemy", enemy, enemySide.maxDealt);
    return result;
  }
  const int64_t m = ownSide.maxDealt;
  int64_t ownLargest = std::min(30 * m, kMarker - 1 + 10 * m);
  if (threshold != kNoThreshold) ownLargest = std::min(ownLargest, threshold - 1 + 2 * m);
  if (ownLargest > kExactMaxTotal) {
    result.reason = TooLarge("Own", "fight", ownLargest);
    return result;
  }
  const int64_t enemyLargest = 30 * enemySide.maxDealt;
  if (enemyLargest > kExactMaxTotal) {
    result.reason = TooLarge("Enemy", "fight", enemyLargest);
    return result;
  }
  BuildHit(ownSide);
  BuildHit(enemySide);

  const bool useFft = method == Convolution::Fft;
  Scratch scratch;
  Fft fft;
  auto exchange = [&](SideModel& side, std::vector<double>& v) {
    if (useFft)
      ExchangeByFft(side, v, fft);
    else
      ExchangeByPrefixSums(side, v, scratch);
  };

  static const Rounds rounds = RoundsOfAFight();
  // Running fights below the knockout threshold and below 60000 (damage
  // chances alone), and from 60000 on by exchanges left in the round.
  const int64_t lowEnd = std::min(threshold, kMarker);
  std::vector<double> low{1.0};
  std::vector<double> high[kMaxLeftInRound + 1];  // index: total - 60000
  std::vector<double> nextHigh[kMaxLeftInRound + 1];
  std::vector<double> enemyTotals{1.0};
  std::vector<double> enemyShown;
  std::vector<double> stepped;
  Tally tally;
  double exchanges = 0;

  auto addHigh = [&](int k, int64_t s, double w) {
    std::vector<double>& h = nextHigh[k];
    const std::size_t i = static_cast<std::size_t>(s - kMarker);
    if (i >= h.size()) h.resize(i + 1, 0.0);
    h[i] += w;
  };

  for (int t = 1; t <= kMaxExchanges; ++t) {
    if (stop.stop_requested()) return Stopped();
    exchange(enemySide, enemyTotals);
    tally.enemy.Update(enemyTotals);
    tally.ended = 0;
    for (auto& h : nextHigh) h.clear();

    // From 60000 on: a knockout ends the fight, else one exchange less left.
    for (int k = 1; k <= kMaxLeftInRound; ++k) {
      if (high[k].empty()) continue;
      stepped.assign(high[k].begin(), high[k].end());
      exchange(ownSide, stepped);
      for (std::size_t i = 0; i < stepped.size(); ++i) {
        const int64_t s = kMarker + static_cast<int64_t>(i);
        if (s >= threshold)
          tally.Settle(s, stepped[i], true);
        else if (stepped[i] != 0)
          addHigh(k - 1, s, stepped[i]);
      }
    }

    // Below: a knockout, a step to 60000 or more, or on.
    exchange(ownSide, low);
    const double played = rounds.played[t];
    for (std::size_t i = static_cast<std::size_t>(std::min<int64_t>(lowEnd, low.size()));
         i < low.size(); ++i) {
      const int64_t s = static_cast<int64_t>(i);
      if (s >= threshold) {
        tally.Settle(s, low[i] * played, true);
      } else if (low[i] != 0) {
        for (int k = 0; k <= kMaxLeftInRound; ++k)
          if (rounds.left[t][k] != 0) addHigh(k, s, low[i] * rounds.left[t][k]);
      }
    }
    if (static_cast<int64_t>(low.size()) > lowEnd) low.resize(static_cast<std::size_t>(lowEnd));

    // The end of the fight after the third round, and the stop at a round's
    // end from 60000 on.
    if (rounds.last[t] != 0)
      for (std::size_t i = 0; i < low.size(); ++i) tally.Settle(i, low[i] * rounds.last[t], false);
    for (std::size_t i = 0; i < nextHigh[0].size(); ++i)
      tally.Settle(kMarker + static_cast<int64_t>(i), nextHigh[0][i], false);
    nextHigh[0].clear();
    for (int k = 0; k <= kMaxLeftInRound; ++k) high[k].swap(nextHigh[k]);

    exchanges += t * tally.ended;
    if (enemyShown.size() < enemyTotals.size()) enemyShown.resize(enemyTotals.size(), 0.0);
    for (std::size_t i = 0; i < enemyTotals.size(); ++i)
      enemyShown[i] += tally.ended * enemyTotals[i];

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
  result.available = true;
  result.winByKnockout = std::max(tally.winByKnockout, 0.0);
  result.winOnPoints = std::max(tally.winOnPoints, 0.0);
  result.draw = std::max(tally.draw, 0.0);
  result.loss = std::max(tally.loss, 0.0);
  result.meanExchanges = exchanges;
  result.ownDamage = std::move(tally.own);
  result.enemyDamage = std::move(enemyShown);
  finish(result.ownDamage, result.ownMeanDamage);
  finish(result.enemyDamage, result.enemyMeanDamage);
  return result;
}

int32_t& FieldOf(FighterStats& f, Stat stat) {
  switch (stat) {
    case Stat::strength:
      return f.strength;
    case Stat::skill:
      return f.skill;
    case Stat::agility:
      return f.agility;
    case Stat::constitution:
      return f.constitution;
    case Stat::charisma:
      return f.charisma;
    case Stat::armour:
      return f.armour;
    case Stat::damageMin:
      return f.damageMin;
    case Stat::damageMax:
      return f.damageMax;
    case Stat::lifePoints:
      return f.lifePoints;
  }
  return f.lifePoints;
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

WilsonInterval Wilson95(int64_t successes, int64_t trials) {
  if (trials <= 0) return {0, 1};
  const int64_t k = std::clamp<int64_t>(successes, 0, trials);
  constexpr double z = 1.959963984540054;
  const double n = static_cast<double>(trials);
  const double p = static_cast<double>(k) / n;
  const double z2n = z * z / n;
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z / (1 + z2n) * std::sqrt(p * (1 - p) / n + z2n / (4 * n));
  return {k == 0 ? 0.0 : std::max(0.0, centre - half),
          k == trials ? 1.0 : std::min(1.0, centre + half)};
}

bool StatPlaysInFight(Side side, Stat stat) {
  switch (stat) {
    case Stat::strength:
    case Stat::constitution:
      return false;
    case Stat::lifePoints:
      return side == Side::Enemy;
    default:
      return true;
  }
}

std::vector<StatAdvice> AdviseStats(const FighterStats& own, const FighterStats& enemy,
                                    std::stop_token stop) {
  std::vector<StatAdvice> advice;
  const ExactOdds now = ComputeExactOdds(own, enemy, stop);
  for (Stat stat : kAdvisedStats) {
    StatAdvice a;
    a.stat = stat;
    a.reason = now.reason;
    if (now.available) {
      a.now = now.Win();
      FighterStats raised = own;
      int32_t& field = FieldOf(raised, stat);
      const int32_t value = field;
      field = WrapAdd(value, 1);
      const ExactOdds one = ComputeExactOdds(raised, enemy, stop);
      field = WrapAdd(value, 10);
      const ExactOdds ten = ComputeExactOdds(raised, enemy, stop);
      a.plus1 = one.Win();
      a.plus10 = ten.Win();
      a.plus1Available = one.available;
      a.plus10Available = ten.available;
      a.available = one.available && ten.available;
      a.reason = !one.available ? one.reason : ten.reason;
    }
    advice.push_back(std::move(a));
  }
  return advice;
}

}  // namespace arbalon
