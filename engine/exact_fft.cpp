#include "exact_fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace arbalon::exact_detail {
namespace {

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

}  // namespace

struct FftConvolution::Scratch {
  Fft fft;
  std::vector<Complex> spectrum;
  std::vector<double> values;
};

FftConvolution::FftConvolution() = default;
FftConvolution::~FftConvolution() = default;

void FftConvolution::Exchange(const std::vector<double>& attack, double doubleAttack,
                              ExchangeTransforms& transforms, std::vector<double>& v) {
  if (attack.size() < 2) return;
  if (!scratch_) scratch_ = std::make_unique<Scratch>();
  Scratch& w = *scratch_;
  const std::size_t maxDealt = attack.size() - 1;
  const std::size_t growth = maxDealt * (doubleAttack > 0 ? 2 : 1);
  const std::size_t outSize = v.size() + growth;
  const std::size_t n = PowerOfTwoAtLeast(outSize);
  std::vector<Complex>& x = transforms[n];
  if (x.empty()) {
    w.fft.RealForward(attack, n, x);
    const double q = doubleAttack;
    for (Complex& a : x) a = (1 - q) * a + q * Fft::Times(a, a);
  }
  w.fft.RealForward(v, n, w.spectrum);
  for (std::size_t i = 0; i < w.spectrum.size(); ++i)
    w.spectrum[i] = Fft::Times(w.spectrum[i], x[i]);
  w.fft.RealInverse(w.spectrum, n, w.values);
  v.assign(w.values.begin(), w.values.begin() + static_cast<std::ptrdiff_t>(outSize));
}

}  // namespace arbalon::exact_detail
