#pragma once

// The FFT way of convolving a distribution with the damage of an exchange.
// The exact odds use the prefix sums (engine/exact_odds_detail.h says why);
// this stays beside them as an independent check for the tests and the
// benchmarks.

#include <complex>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace arbalon::exact_detail {

// The transforms of one side's exchange by FFT size, kept from one exchange to
// the next.
using ExchangeTransforms = std::map<std::size_t, std::vector<std::complex<double>>>;

// The transforms and buffers of one computation, made at first use.
class FftConvolution {
 public:
  FftConvolution();
  ~FftConvolution();
  FftConvolution(const FftConvolution&) = delete;
  FftConvolution& operator=(const FftConvolution&) = delete;

  // v becomes v convolved with one exchange of a side: an attack that adds w
  // with chance attack[w] (w up to the most it adds), then with chance
  // doubleAttack a second one. Fewer than two chances: an attack adds nothing.
  void Exchange(const std::vector<double>& attack, double doubleAttack,
                ExchangeTransforms& transforms, std::vector<double>& v);

 private:
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace arbalon::exact_detail
