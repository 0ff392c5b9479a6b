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

RandomSource::RandomSource() : counter_(&ownCounter_) {}

RandomSource::RandomSource(CounterSource& counter) : counter_(&counter) {}

RandomSource& ProcessRandomSource() {
  static RandomSource source;
  return source;
}

}  // namespace arbalon
