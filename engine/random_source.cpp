/*
 * Reads the steady clock as raw ticks and ties generators to their counters.
 */
#include "engine/random_source.h"

#include <chrono>

namespace arbalon {

uint64_t MonotonicNow() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

RandomSource::RandomSource()
    : BasicRandomSource(CounterSeeds<CounterRef>(CounterRef(ownCounter))) {}

RandomSource::RandomSource(CounterSource& counter)
    : BasicRandomSource(CounterSeeds<CounterRef>(CounterRef(counter))) {}

// Built on the first call; later calls get the same object, its state carried on.
ClockRandomSource& ProcessRandomSource() {
  static ClockRandomSource source;
  return source;
}

}  // namespace arbalon
