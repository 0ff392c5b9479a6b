#include "engine/random_source.h"

#include <chrono>

namespace arbalon {

uint64_t CoarseClockCounter::ReadCounter() {
  if (untilRead_ == 0) {
    value_ = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    untilRead_ = kClockReadInterval;
  }
  --untilRead_;
  return value_;
}

uint32_t ReseedState(uint64_t counter, uint64_t reseedCount) {
  // A Weyl step on the reseed count keeps equal counters apart; the
  // SplitMix64 finaliser spreads every input bit over the whole result.
  uint64_t z = counter + reseedCount * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<uint32_t>(z);
}

RandomSource::RandomSource() : counter_(&ownCounter_) {}

RandomSource::RandomSource(CounterSource& counter) : counter_(&counter) {}

RandomSource& ProcessRandomSource() {
  static RandomSource source;
  return source;
}

}  // namespace arbalon
