#pragma once

#include <cstdint>

namespace arbalon {

// Where reseeds take their entropy from. Tests replay a fight exactly by
// scripting the values.
class CounterSource {
 public:
  virtual ~CounterSource() = default;
  virtual uint64_t ReadCounter() = 0;
};

// The monotonic clock, read once every kClockReadInterval calls: between reads
// the value stands still. Reseeding mixes in its own count, so a counter that
// has not moved still gives unrelated states; the clock only makes runs
// differ from each other.
class CoarseClockCounter final : public CounterSource {
 public:
  static constexpr uint32_t kClockReadInterval = 256;
  uint64_t ReadCounter() override;

 private:
  uint64_t value_ = 0;
  uint32_t untilRead_ = 0;
};

// The 32-bit state after a reseed: the low half of a 64-bit finaliser of the
// counter and the count of reseeds so far. Counters a few ticks apart, or equal,
// give unrelated states.
inline uint32_t ReseedState(uint64_t counter, uint64_t reseedCount) {
  // A Weyl step on the reseed count keeps equal counters apart; the
  // SplitMix64 finaliser spreads every input bit over the whole result.
  uint64_t z = counter + reseedCount * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<uint32_t>(z);
}

// The engine's one generator: a linear congruential generator with a 32-bit
// state, reseeded from a counter. Not locked: only the batch's worker draws.
class RandomSource {
 public:
  // Uses a CoarseClockCounter of its own.
  RandomSource();
  // `counter` must outlive the source.
  explicit RandomSource(CounterSource& counter);
  RandomSource(const RandomSource&) = delete;
  RandomSource& operator=(const RandomSource&) = delete;

  // state = state * 134775813 + 1 (mod 2^32); the result is the high 32 bits
  // of state * range, with range read as unsigned. For range > 0 it lies in
  // 0 .. range - 1; a negative range gives any 32-bit value, read as signed.
  int32_t Random(int32_t range) {
    state_ = state_ * 134775813u + 1u;
    const uint64_t product = static_cast<uint64_t>(state_) * static_cast<uint32_t>(range);
    return static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
  }

  void Reseed() { state_ = ReseedState(counter_->ReadCounter(), ++reseeds_); }

  uint32_t State() const { return state_; }
  void SetState(uint32_t state) { state_ = state; }
  uint64_t ReseedCount() const { return reseeds_; }

 private:
  CoarseClockCounter ownCounter_;
  CounterSource* counter_;
  uint32_t state_ = 0;
  uint64_t reseeds_ = 0;
};

// The process's generator, drawn from by the batch's worker alone.
RandomSource& ProcessRandomSource();

}  // namespace arbalon
