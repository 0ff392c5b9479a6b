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

// x, y = x + w y, x - w y over `count` places, w taken as its conjugate when
// sign is -1. The runs do not overlap; saying so lets the loop vectorise.
void Butterflies(double* __restrict xr, double* __restrict xi, double* __restrict yr,
                 double* __restrict yi, const double* __restrict wr, const double* __restrict wi,
                 double sign, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    const double ri = sign * wi[k];
    const double tr = yr[k] * wr[k] - yi[k] * ri;
    const double ti = yr[k] * ri + yi[k] * wr[k];
    yr[k] = xr[k] - tr;
    yi[k] = xi[k] - ti;
    xr[k] += tr;
    xi[k] += ti;
  }
}

// Two stages at once over a block of 4 * count places (quarters a0 .. a3):
// the stage joining halves of `count` with the roots w2, then the one
// joining halves of 2 * count with the roots w4, whose second half is the
// first times -i (i for the inverse). One pass over memory for two stages.
void TwoStages(double* __restrict r0, double* __restrict i0, double* __restrict r1,
               double* __restrict i1, double* __restrict r2, double* __restrict i2,
               double* __restrict r3, double* __restrict i3, const double* __restrict w2r,
               const double* __restrict w2i, const double* __restrict w4r,
               const double* __restrict w4i, double sign, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    const double ar = w2r[k], ai = sign * w2i[k];
    const double t1r = r1[k] * ar - i1[k] * ai, t1i = r1[k] * ai + i1[k] * ar;
    const double t3r = r3[k] * ar - i3[k] * ai, t3i = r3[k] * ai + i3[k] * ar;
    const double b0r = r0[k] + t1r, b0i = i0[k] + t1i;
    const double b1r = r0[k] - t1r, b1i = i0[k] - t1i;
    const double b2r = r2[k] + t3r, b2i = i2[k] + t3i;
    const double b3r = r2[k] - t3r, b3i = i2[k] - t3i;
    const double cr = w4r[k], ci = sign * w4i[k];
    const double u2r = b2r * cr - b2i * ci, u2i = b2r * ci + b2i * cr;
    // b3 times the root and -i (i for the inverse).
    const double v3r = b3r * cr - b3i * ci, v3i = b3r * ci + b3i * cr;
    const double u3r = sign * v3i, u3i = -sign * v3r;
    r0[k] = b0r + u2r, i0[k] = b0i + u2i;
    r2[k] = b0r - u2r, i2[k] = b0i - u2i;
    r1[k] = b1r + u3r, i1[k] = b1i + u3i;
    r3[k] = b1r - u3r, i3[k] = b1i - u3i;
  }
}

// An iterative radix-2 transform with its roots of unity cached by size. The
// real and the imaginary parts are kept apart, so that the butterflies of a
// stage are plain loops over arrays, which vectorise. The distributions are
// real, so each is transformed as a complex sequence of half its length.
class Fft {
 public:
  // In place; n is a power of two, and the inverse includes the division by n.
  void Transform(double* re, double* im, std::size_t n, bool inverse) {
    for (std::size_t i = 1, j = 0; i < n; ++i) {
      std::size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) {
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
      }
    }
    const double sign = inverse ? -1.0 : 1.0;
    // The first two stages at once: their roots are 1 and -i (i for the
    // inverse), so they need no multiplication.
    for (std::size_t i = 0; i + 3 < n; i += 4) {
      const double s01r = re[i] + re[i + 1], s01i = im[i] + im[i + 1];
      const double d01r = re[i] - re[i + 1], d01i = im[i] - im[i + 1];
      const double s23r = re[i + 2] + re[i + 3], s23i = im[i + 2] + im[i + 3];
      // (a2 - a3) times -i, or i for the inverse.
      const double r23r = sign * (im[i + 2] - im[i + 3]);
      const double r23i = -sign * (re[i + 2] - re[i + 3]);
      re[i] = s01r + s23r, im[i] = s01i + s23i;
      re[i + 2] = s01r - s23r, im[i + 2] = s01i - s23i;
      re[i + 1] = d01r + r23r, im[i + 1] = d01i + r23i;
      re[i + 3] = d01r - r23r, im[i + 3] = d01i - r23i;
    }
    const StageRoots& roots = RootsOfStages(n);
    std::size_t half = n < 4 ? 1 : 4;
    for (; 4 * half <= n; half <<= 2) {
      const double* const w2r = roots.re.data() + half;
      const double* const w2i = roots.im.data() + half;
      const double* const w4r = roots.re.data() + 2 * half;
      const double* const w4i = roots.im.data() + 2 * half;
      for (std::size_t i = 0; i < n; i += 4 * half) {
        double* const r = re + i;
        double* const m = im + i;
        TwoStages(r, m, r + half, m + half, r + 2 * half, m + 2 * half, r + 3 * half, m + 3 * half,
                  w2r, w2i, w4r, w4i, sign, half);
      }
    }
    for (; half < n; half <<= 1) {
      // e^(-i pi k / half) for k < half.
      const double* const wr = roots.re.data() + half;
      const double* const wi = roots.im.data() + half;
      for (std::size_t i = 0; i < n; i += 2 * half)
        Butterflies(re + i, im + i, re + i + half, im + i + half, wr, wi, sign, half);
    }
    if (inverse) {
      const double scale = 1.0 / static_cast<double>(n);
      for (std::size_t i = 0; i < n; ++i) re[i] *= scale, im[i] *= scale;
    }
  }

  // The transform of n real values (x padded with zeros), as its first
  // n / 2 + 1 values: the others mirror them. n is a power of two, 4 or more.
  void RealForward(const std::vector<double>& x, std::size_t n, std::vector<Complex>& out) {
    const std::size_t m = n / 2;
    auto at = [&](std::size_t i) { return i < x.size() ? x[i] : 0.0; };
    re_.resize(m);
    im_.resize(m);
    for (std::size_t j = 0; j < m; ++j) re_[j] = at(2 * j), im_[j] = at(2 * j + 1);
    Transform(re_.data(), im_.data(), m, false);
    const std::vector<Complex>& w = Roots(n);
    out.resize(m + 1);
    for (std::size_t k = 0; k <= m; ++k) {
      // The transforms of the even and the odd values, from the one of both.
      const std::size_t a = k == m ? 0 : k, b = k == 0 ? 0 : m - k;
      const Complex even = {(re_[a] + re_[b]) / 2, (im_[a] - im_[b]) / 2};
      const Complex odd = {(im_[a] + im_[b]) / 2, (re_[b] - re_[a]) / 2};
      const Complex t = Times(w[k], odd);
      out[k] = {even.real() + t.real(), even.imag() + t.imag()};
    }
  }

  // The n real values whose transform RealForward gave.
  void RealInverse(const std::vector<Complex>& spectrum, std::size_t n, std::vector<double>& out) {
    const std::size_t m = n / 2;
    const std::vector<Complex>& w = Roots(n);
    re_.resize(m);
    im_.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
      const Complex x = spectrum[k], c = std::conj(spectrum[m - k]);
      const Complex even = {(x.real() + c.real()) / 2, (x.imag() + c.imag()) / 2};
      const Complex odd =
          Times({(x.real() - c.real()) / 2, (x.imag() - c.imag()) / 2}, std::conj(w[k]));
      re_[k] = even.real() - odd.imag();
      im_[k] = even.imag() + odd.real();
    }
    Transform(re_.data(), im_.data(), m, true);
    out.resize(n);
    for (std::size_t j = 0; j < m; ++j) out[2 * j] = re_[j], out[2 * j + 1] = im_[j];
  }

  static Complex Times(Complex a, Complex b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
  }

 private:
  // e^(-2 pi i k / n) for k = 0 .. n / 2.
  const std::vector<Complex>& Roots(std::size_t n) {
    std::vector<Complex>& r = roots_[n];
    if (r.empty()) {
      r.resize(n / 2 + 1);
      for (std::size_t k = 0; k < r.size(); ++k)
        r[k] = std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k) / n);
    }
    return r;
  }

  // Every stage's roots side by side, so that a stage reads them in order:
  // those of the stage that joins halves of size h start at h.
  struct StageRoots {
    std::vector<double> re, im;
  };
  const StageRoots& RootsOfStages(std::size_t n) {
    StageRoots& s = stageRoots_[n];
    if (s.re.empty() && n > 1) {
      const std::vector<Complex>& r = Roots(n);
      s.re.resize(n);
      s.im.resize(n);
      for (std::size_t h = 1; h < n; h <<= 1)
        for (std::size_t k = 0; k < h; ++k) {
          s.re[h + k] = r[k * (n / (2 * h))].real();
          s.im[h + k] = r[k * (n / (2 * h))].imag();
        }
    }
    return s;
  }

  std::map<std::size_t, std::vector<Complex>> roots_;
  std::map<std::size_t, StageRoots> stageRoots_;
  std::vector<double> re_, im_;
};

std::size_t PowerOfTwoAtLeast(std::size_t n) {
  std::size_t p = 4;
  while (p < n) p <<= 1;
  return p;
}

struct FftScratch {
  Fft fft;
  std::vector<Complex> spectrum;
  std::vector<double> values;
};

void ExchangeByFft(SideModel& s, std::vector<double>& v, FftScratch& w) {
  if (s.maxDealt == 0) return;
  const std::size_t growth = static_cast<std::size_t>(s.maxDealt) * (s.doubleAttack > 0 ? 2 : 1);
  const std::size_t outSize = v.size() + growth;
  const std::size_t n = PowerOfTwoAtLeast(outSize);
  std::vector<Complex>& x = s.exchangeTransforms[n];
  if (x.empty()) {
    w.fft.RealForward(s.dense, n, x);
    const double q = s.doubleAttack;
    for (Complex& a : x) a = (1 - q) * a + q * Fft::Times(a, a);
  }
  w.fft.RealForward(v, n, w.spectrum);
  for (std::size_t i = 0; i < w.spectrum.size(); ++i)
    w.spectrum[i] = Fft::Times(w.spectrum[i], x[i]);
  w.fft.RealInverse(w.spectrum, n, w.values);
  v.assign(w.values.begin(), w.values.begin() + static_cast<std::ptrdiff_t>(outSize));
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
  const int64_t threshold =
      KnockoutPossible(enemy.lifePoints) ? int64_t{enemy.lifePoints} - 9 : kNoThreshold;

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
  const bool useFft = method == Convolution::Fft;
  BuildHit(ownSide, useFft);
  BuildHit(enemySide, useFft);

  Scratch scratch;
  FftScratch fft;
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
  return AdviseStats(own, enemy, ComputeExactOdds(own, enemy, stop), stop);
}

std::vector<StatAdvice> AdviseStats(const FighterStats& own, const FighterStats& enemy,
                                    const ExactOdds& now, std::stop_token stop) {
  std::vector<StatAdvice> advice;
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
