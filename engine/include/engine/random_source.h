#pragma once

#include <concepts>
#include <cstdint>

namespace arbalon {

// Where reseeds take their entropy from, behind a virtual call: the seam by
// which tests replay a fight exactly, scripting the values.
class CounterSource {
 public:
  virtual ~CounterSource() = default;
  virtual uint64_t ReadCounter() = 0;
};

// A mask of all ones when `taken`, else 0, that the compiler cannot see
// through: selects made with it stay bitwise selects and never turn into
// branches on draws that no predictor learns.
inline uint32_t OpaqueMask(bool taken) {
  uint32_t mask = 0u - static_cast<uint32_t>(taken);
#if defined(__GNUC__)
  __asm__("" : "+r"(mask));
#endif
  return mask;
}

// `a` where the mask is set, else `b`.
inline uint32_t Select(uint32_t mask, uint32_t a, uint32_t b) {
  return (a & mask) | (b & ~mask);
}

// The monotonic clock's value now (std::chrono::steady_clock's count).
uint64_t MonotonicNow();

// What the coarse clock reads: the monotonic clock itself.
struct MonotonicReading {
  uint64_t operator()() const { return MonotonicNow(); }
};

// A clock read at the first reseed and again once kClockReadInterval reseeds
// have passed, or sooner when reseeds are reserved: between reads the value
// stands still. Reseeding mixes in its own count, so a counter that has not
// moved still gives unrelated states; the readings only make runs differ
// from each other. Inline, so that a reseed costs no call. Reseeds are
// numbered from 1 up, one by one. `Reading` gives the values read.
template <class Reading>
class BasicCoarseClock {
 public:
  static constexpr uint32_t kClockReadInterval = 1024;
  static constexpr bool kStandsStillWhenReserved = true;

  explicit BasicCoarseClock(Reading reading = Reading()) : reading_(reading) {}

  // The value for reseed number `reseed`.
  uint64_t Read(uint64_t reseed) {
    if (reseed >= nextRead_) Refill(reseed);
    return value_;
  }
  // Makes sure that reseeds `reseed` + 1 .. `reseed` + `count` (count at most
  // kClockReadInterval) find the clock read: reads it now if they would not.
  void Reserve(uint64_t reseed, uint32_t count) {
    if (reseed + count >= nextRead_) Refill(reseed + 1);
  }

  struct Pair {
    uint64_t first;
    uint64_t second;
  };
  // Read() of a reserved reseed, and of two: no branch and no clock.
  // (Unreserved, they give the value as it stands.)
  uint64_t ReadReserved(uint64_t /*reseed*/) const { return value_; }
  Pair ReadTwiceIf(uint32_t /*mask*/, uint64_t /*reseed*/) const { return {value_, value_}; }

 private:
  void Refill(uint64_t reseed) {
    value_ = reading_();
    nextRead_ = reseed + kClockReadInterval;
  }

  [[no_unique_address]] Reading reading_;
  uint64_t value_ = 0;
  uint64_t nextRead_ = 0;
};

// The program's coarse clock: the monotonic clock.
using CoarseClock = BasicCoarseClock<MonotonicReading>;

// The coarse clock as a CounterSource, counting its reads as reseeds.
class CoarseClockCounter final : public CounterSource {
 public:
  uint64_t ReadCounter() override { return clock_.Read(++reads_); }

 private:
  CoarseClock clock_;
  uint64_t reads_ = 0;
};

// A CounterSource read through its virtual call, once a reseed. `source`
// must outlive it.
class CounterRef {
 public:
  explicit CounterRef(CounterSource& source) : source_(&source) {}
  uint64_t Read(uint64_t /*reseed*/) { return source_->ReadCounter(); }
  void Reserve(uint64_t, uint32_t) {}
  uint64_t ReadReserved(uint64_t /*reseed*/) { return source_->ReadCounter(); }
  struct Pair {
    uint64_t first;
    uint64_t second;
  };
  Pair ReadTwiceIf(uint32_t mask, uint64_t /*reseed*/) {
    if (mask == 0) return {0, 0};
    const uint64_t first = source_->ReadCounter();
    return {first, source_->ReadCounter()};
  }

 private:
  CounterSource* source_;
};

// The 32-bit state after a reseed: the low half of a 64-bit finaliser of the
// counter and the count of reseeds so far. Counters a few ticks apart, or equal,
// give unrelated states.
namespace random_detail {
// A Weyl step on the reseed count keeps equal counters apart; the SplitMix64
// finaliser spreads every input bit over the whole result.
inline constexpr uint64_t kWeylStep = 0x9E3779B97F4A7C15ull;
inline uint64_t Weyl(uint64_t counter, uint64_t reseedCount) {
  return counter + reseedCount * kWeylStep;
}
// The step's inverse modulo 2^64 (it is odd): Weyl(c, n) - c times it is n,
// so a running sum tells how many reseeds it has taken.
inline constexpr uint64_t InverseOf(uint64_t odd) {
  uint64_t x = odd;  // right in the low 3 bits; each step doubles that
  for (int i = 0; i < 5; ++i) x *= 2 - odd * x;
  return x;
}
inline constexpr uint64_t kWeylInverse = InverseOf(kWeylStep);
static_assert(kWeylStep * kWeylInverse == 1);
inline uint32_t Finalise(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<uint32_t>(z);
}
}  // namespace random_detail

inline uint32_t ReseedState(uint64_t counter, uint64_t reseedCount) {
  return random_detail::Finalise(random_detail::Weyl(counter, reseedCount));
}

// A counter whose reserved reads give the value of its last read, so that
// the Weyl sum of the next reseed can be kept running instead of multiplied
// out at every reseed (CoarseClock).
template <class Counter>
concept StandsStillWhenReserved = Counter::kStandsStillWhenReserved;

// Seeds that know how many reseeds they have made (ReseedCount, and the
// cheaper marks of BasicRandomSource::ReseedMark), so that the generator
// need not count them itself.
template <class Seeds>
concept CountsReseeds = requires(const Seeds& seeds, uint64_t marks) {
  { seeds.ReseedCount() } -> std::same_as<uint64_t>;
  { seeds.ReseedMark() } -> std::same_as<uint64_t>;
  { Seeds::ReseedsOf(marks) } -> std::same_as<uint64_t>;
};

// The states that reseeds give: ReseedState of a counter (CoarseClock,
// CounterRef or any class with their members) and the reseed's number.
template <class Counter>
class CounterSeeds {
  static constexpr bool kRunning = StandsStillWhenReserved<Counter>;

 public:
  explicit CounterSeeds(Counter counter = Counter()) : counter_(counter) {
    if constexpr (kRunning) Restart(counter_.ReadReserved(1), 1);
  }
  uint32_t Next(uint64_t reseed) {
    if constexpr (kRunning) {
      const uint64_t counter = counter_.Read(reseed);
      Restart(counter, reseed + 1);
      return random_detail::Finalise(random_detail::Weyl(counter, reseed));
    } else {
      return ReseedState(counter_.Read(reseed), reseed);
    }
  }
  void Reserve(uint64_t reseed, uint32_t count) {
    counter_.Reserve(reseed, count);
    if constexpr (kRunning) {
      // The sum runs on unless the counter has moved.
      const uint64_t counter = counter_.ReadReserved(reseed + 1);
      if (counter != counterValue_) Restart(counter, reseed + 1);
    }
  }
  // With a counter that stands still, the running sum holds the count of
  // reseeds made: no count kept beside it, nothing added at every hit.
  uint64_t ReseedCount() const requires kRunning { return ReseedsOf(next_ - counterValue_) - 1; }
  // The sum itself: it moves by one step a reseed.
  uint64_t ReseedMark() const requires kRunning { return next_; }
  static uint64_t ReseedsOf(uint64_t marks) requires kRunning {
    return marks * random_detail::kWeylInverse;
  }
  uint32_t NextReserved(uint64_t reseed) {
    if constexpr (kRunning) {
      const uint64_t z = next_;
      next_ = z + random_detail::kWeylStep;
      return random_detail::Finalise(z);
    } else {
      return ReseedState(counter_.ReadReserved(reseed), reseed);
    }
  }

  struct Pair {
    uint32_t first;
    uint32_t second;
  };
  // Next(reseed + 1), Next(reseed + 2) when the mask is set; with 0 nothing
  // changes and the values are of no use.
  Pair NextTwiceIf(uint32_t mask, uint64_t reseed) {
    if constexpr (kRunning) {
      // Off the chain from one hit to the next: the sum moves by an add, not
      // by a multiply of the reseed count.
      const uint64_t z = next_;
      next_ = z + ((2 * random_detail::kWeylStep) &
                   static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(mask))));
      return {random_detail::Finalise(z), random_detail::Finalise(z + random_detail::kWeylStep)};
    } else {
      const auto counts = counter_.ReadTwiceIf(mask, reseed);
      return {ReseedState(counts.first, reseed + 1), ReseedState(counts.second, reseed + 2)};
    }
  }

 private:
  void Restart(uint64_t counterValue, uint64_t nextReseed) {
    counterValue_ = counterValue;
    next_ = random_detail::Weyl(counterValue, nextReseed);
  }

  Counter counter_;
  // With a counter that stands still: Weyl(the counter, the next reseed),
  // and the counter's value in it.
  uint64_t next_ = 0;
  uint64_t counterValue_ = 0;
};

// Random(range) of a state just stepped: the high 32 bits of state * range,
// with range read as unsigned.
inline int32_t ScaleDraw(uint32_t state, int32_t range) {
  const uint64_t product = static_cast<uint64_t>(state) * static_cast<uint32_t>(range);
  return static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
}

// The engine's generator: a linear congruential generator with a 32-bit
// state, reseeded from `Seeds` (CounterSeeds, or the plain step of the
// benchmarks' limit). Not locked: only the batch's worker draws.
template <class Seeds>
class BasicRandomSource {
 public:
  explicit BasicRandomSource(Seeds seeds = Seeds()) : seeds_(seeds) {}

  static uint32_t Step(uint32_t state) { return state * 134775813u + 1u; }

  // state = state * 134775813 + 1 (mod 2^32); the result is the high 32 bits
  // of state * range, with range read as unsigned. For range > 0 it lies in
  // 0 .. range - 1; a negative range gives any 32-bit value, read as signed.
  int32_t Random(int32_t range) {
    state_ = Step(state_);
    return ScaleDraw(state_, range);
  }

  void Reseed() { state_ = seeds_.Next(CountReseed()); }

  // The next `reseeds` reseeds are to find their counter ready, so that
  // ReservedReseed and ReseedAndDrawTwiceIf can make them: the coarse clock
  // is read now if they would otherwise read it. (Unreserved, those two find
  // it standing still.)
  void Reserve(uint32_t reseeds) { seeds_.Reserve(ReseedCount(), reseeds); }
  // Reseed(), among reserved reseeds.
  void ReservedReseed() { state_ = seeds_.NextReserved(CountReseed()); }

  // Reseed(), Random(first), Reseed(), Random(second), among reserved
  // reseeds, when the mask is set (all ones, see OpaqueMask); with 0 nothing
  // changes and the draws are of no use. Decided without a branch wherever
  // the seeds' NextTwiceIf has none.
  struct TwoDraws {
    int32_t first;
    int32_t second;
  };
  TwoDraws ReseedAndDrawTwiceIf(uint32_t mask, int32_t first, int32_t second) {
    const auto seeds = seeds_.NextTwiceIf(mask, ReseedCount());
    const uint32_t a = Step(seeds.first);
    const uint32_t b = Step(seeds.second);
    if constexpr (!CountsReseeds<Seeds>) reseeds_ += mask & 2u;
    state_ = Select(mask, b, state_);
    return {ScaleDraw(a, first), ScaleDraw(b, second)};
  }

  uint32_t State() const { return state_; }
  void SetState(uint32_t state) { state_ = state; }
  uint64_t ReseedCount() const {
    if constexpr (CountsReseeds<Seeds>)
      return seeds_.ReseedCount();
    else
      return reseeds_;
  }
  // A mark of how far the reseeds have come: the reseeds made between two
  // marks are ReseedsOf(the later less the earlier), and such differences
  // may be summed first (modulo 2^64). Cheaper than ReseedCount where the
  // seeds count their own.
  uint64_t ReseedMark() const {
    if constexpr (CountsReseeds<Seeds>)
      return seeds_.ReseedMark();
    else
      return reseeds_;
  }
  static uint64_t ReseedsOf(uint64_t marks) {
    if constexpr (CountsReseeds<Seeds>)
      return Seeds::ReseedsOf(marks);
    else
      return marks;
  }

 private:
  // The number of the reseed about to be made, counted as made unless the
  // seeds count their own.
  uint64_t CountReseed() {
    if constexpr (CountsReseeds<Seeds>) {
      return seeds_.ReseedCount() + 1;
    } else {
      return ++reseeds_;
    }
  }

  Seeds seeds_;
  uint32_t state_ = 0;
  uint64_t reseeds_ = 0;  // unless the seeds count their own
};

// The program's generator: the coarse clock, inline.
using ClockRandomSource = BasicRandomSource<CounterSeeds<CoarseClock>>;

// The sources of a batch's threads. With the clock, each thread has a lane of
// its own: its readings are the clock's plus an offset that shifts its Weyl
// sums by lane * 2^40 reseeds, so that threads which read the same value (the
// clock moves in steps of 100 ns on Windows) draw apart for any batch of
// fewer than 2^40 reseeds a thread. Seeded, each block of fights reads a
// fixed mix of the seed, the block and the reading's number instead: the
// block's fights then depend on those alone, on any system.
inline constexpr uint64_t LaneOffset(uint32_t lane) {
  return static_cast<uint64_t>(lane) * (random_detail::kWeylStep << 40);
}

struct LaneReading {
  uint64_t (*now)() = MonotonicNow;
  uint64_t offset = 0;
  uint64_t operator()() const { return now() + offset; }
};

namespace random_detail {
inline constexpr uint64_t Mix64(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace random_detail

// Reading number `read` (from 0) of block `block` under `seed`. Fixed for
// good: seeded batches are to come out the same again.
inline constexpr uint64_t SeededValue(uint64_t seed, uint64_t block, uint64_t read) {
  using random_detail::Mix64;
  return Mix64(Mix64(Mix64(seed) + block) + read);
}

struct SeededReading {
  uint64_t seed = 0;
  uint64_t block = 0;
  uint64_t reads = 0;
  uint64_t operator()() { return SeededValue(seed, block, reads++); }
};

using LaneRandomSource = BasicRandomSource<CounterSeeds<BasicCoarseClock<LaneReading>>>;
using SeededRandomSource = BasicRandomSource<CounterSeeds<BasicCoarseClock<SeededReading>>>;

inline LaneRandomSource MakeLaneSource(uint32_t lane, uint64_t (*now)() = MonotonicNow) {
  using Clock = BasicCoarseClock<LaneReading>;
  return LaneRandomSource(CounterSeeds<Clock>(Clock(LaneReading{now, LaneOffset(lane)})));
}

// A fresh source for one block of a seeded batch.
inline SeededRandomSource MakeSeededSource(uint64_t seed, uint64_t block) {
  using Clock = BasicCoarseClock<SeededReading>;
  return SeededRandomSource(CounterSeeds<Clock>(Clock(SeededReading{seed, block, 0})));
}

namespace random_detail {
// Constructed before the generator that reads it.
struct OwnClockCounter {
  CoarseClockCounter ownCounter;
};
}  // namespace random_detail

// The generator over a CounterSource: what tests replay fights with.
class RandomSource : private random_detail::OwnClockCounter,
                     public BasicRandomSource<CounterSeeds<CounterRef>> {
 public:
  // Uses a CoarseClockCounter of its own.
  RandomSource();
  // `counter` must outlive the source.
  explicit RandomSource(CounterSource& counter);
  // A copy would read the other's own counter.
  RandomSource(const RandomSource&) = delete;
  RandomSource& operator=(const RandomSource&) = delete;
};

// The process's generator, drawn from by the batch's worker alone.
ClockRandomSource& ProcessRandomSource();

}  // namespace arbalon
