#pragma once

// The two ways the exact computation can convolve a distribution with the
// damage of an exchange, for the benchmarks and tests that compare them. The
// prefix sums measured three to six times faster at every size tried, from
// realistic numbers to hits of 0 to 5000 (bench/exact_bench.cpp): a hit's
// damage is a few linear pieces, so an attack costs a pass over the
// distribution, where an FFT costs a transform there and back at every
// exchange. So they are what ComputeExactOdds uses; the FFT stays as an
// independent check.

#include <stop_token>

#include "engine/exact_odds.h"

namespace arbalon::exact_detail {

enum class Convolution {
  Automatic,   // what ComputeExactOdds uses: the prefix sums
  PrefixSums,  // the per-hit damage as a few linear pieces, each O(N) with prefix sums
  Fft,         // one complex FFT round trip per exchange
};

ExactOdds ComputeExactOdds(const FighterStats& own, const FighterStats& enemy, Convolution method,
                           std::stop_token stop = {});

}  // namespace arbalon::exact_detail
