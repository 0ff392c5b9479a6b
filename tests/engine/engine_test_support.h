#pragma once

// Helpers that let the engine tests choose what the random source draws.

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/fight.h"
#include "engine/random_source.h"

namespace arbalon::testing {

inline constexpr uint32_t kLcgMultiplier = 134775813u;

inline uint64_t InverseOdd64(uint64_t a) {
  uint64_t x = a;  // Newton's iteration doubles the correct low bits each step
  for (int i = 0; i < 6; ++i) x *= 2 - a * x;
  return x;
}

inline uint32_t InverseOdd32(uint32_t a) {
  uint32_t x = a;
  for (int i = 0; i < 5; ++i) x *= 2 - a * x;
  return x;
}

inline uint64_t UndoXorShift(uint64_t y, int shift) {
  uint64_t x = y;
  for (int i = 0; i < 64 / shift + 1; ++i) x = y ^ (x >> shift);
  return x;
}

// A counter value that makes reseed number `reseedCount` give `state`: the
// reseed's finaliser run backwards.
inline uint64_t CounterForState(uint32_t state, uint64_t reseedCount) {
  uint64_t z = state;
  z = UndoXorShift(z, 31);
  z *= InverseOdd64(0x94D049BB133111EBull);
  z = UndoXorShift(z, 27);
  z *= InverseOdd64(0xBF58476D1CE4E5B9ull);
  z = UndoXorShift(z, 30);
  return z - reseedCount * 0x9E3779B97F4A7C15ull;
}

// The state before a draw whose new state is `after`.
inline uint32_t StateBefore(uint32_t after) {
  return (after - 1u) * InverseOdd32(kLcgMultiplier);
}

// What the draw Random(range) would give from `state`.
inline int32_t DrawFrom(uint32_t& state, int32_t range) {
  state = state * kLcgMultiplier + 1u;
  return static_cast<int32_t>((static_cast<uint64_t>(state) * static_cast<uint32_t>(range)) >> 32);
}

// One draw after a reseed: its range and, when it matters, its value.
struct Draw {
  int32_t range;
  std::optional<int32_t> value;
};

// A state from which the draws come out as given. Searches the states whose
// first constrained draw has the wanted value; keep the constraints few.
inline uint32_t StateForDraws(const std::vector<Draw>& draws) {
  std::size_t pin = 0;
  // Random(0) is 0 from any state: it cannot pin one.
  while (pin < draws.size() && (!draws[pin].value || draws[pin].range == 0)) ++pin;
  if (pin == draws.size()) return 0;
  const uint64_t range = static_cast<uint32_t>(draws[pin].range);
  const uint64_t v = static_cast<uint32_t>(*draws[pin].value);
  const uint64_t lo = (v * (uint64_t{1} << 32) + range - 1) / range;
  const uint64_t hi = ((v + 1) * (uint64_t{1} << 32) + range - 1) / range;
  for (uint64_t t = lo; t < hi; ++t) {
    uint32_t s = static_cast<uint32_t>(t);
    for (std::size_t i = 0; i <= pin; ++i) s = StateBefore(s);
    uint32_t probe = s;
    bool ok = true;
    for (const Draw& d : draws) {
      const int32_t got = DrawFrom(probe, d.range);
      if (d.value && got != *d.value) {
        ok = false;
        break;
      }
    }
    if (ok) return s;
  }
  throw std::runtime_error("no state gives these draws");
}

// Gives each reseed the next state of a script; after the script, states
// follow from the reseed count alone.
class ScriptedStates final : public CounterSource {
 public:
  explicit ScriptedStates(std::vector<uint32_t> states = {})
      : states_(states.begin(), states.end()) {}
  void Add(uint32_t state) { states_.push_back(state); }
  uint64_t ReadCounter() override {
    ++reads_;
    if (states_.empty()) return 0;
    const uint32_t s = states_.front();
    states_.pop_front();
    return CounterForState(s, reads_);
  }
  uint64_t Reads() const { return reads_; }

 private:
  std::deque<uint32_t> states_;
  uint64_t reads_ = 0;
};

// A counter that steps by a fixed amount, like a fast clock read at every
// reseed; 0 steps is a counter that never moves.
class SteppingCounter final : public CounterSource {
 public:
  explicit SteppingCounter(uint64_t step, uint64_t start = 0) : value_(start), step_(step) {}
  uint64_t ReadCounter() override { return value_ += step_; }

 private:
  uint64_t value_;
  uint64_t step_;
};

// The values of a fresh SteppingCounter as a function of the reseed's number,
// inline: a generator over it makes the reseeds of one over the
// SteppingCounter without a virtual call, along the program's own path.
class InlineSteppingCounter {
 public:
  explicit InlineSteppingCounter(uint64_t step = 0, uint64_t start = 0)
      : start_(start), step_(step) {}
  uint64_t Read(uint64_t reseed) const { return start_ + step_ * reseed; }
  uint64_t ReadReserved(uint64_t reseed) const { return Read(reseed); }
  void Reserve(uint64_t, uint32_t) {}
  struct Pair {
    uint64_t first;
    uint64_t second;
  };
  Pair ReadTwiceIf(uint32_t, uint64_t reseed) const { return {Read(reseed + 1), Read(reseed + 2)}; }

 private:
  uint64_t start_;
  uint64_t step_;
};
using InlineSteppingRandom = BasicRandomSource<CounterSeeds<InlineSteppingCounter>>;

constexpr FighterStats Fighter(int32_t skill, int32_t agility, int32_t charisma, int32_t armour,
                               int32_t damageMin, int32_t damageMax, int32_t lifePoints = 0) {
  FighterStats f;
  f.skill = skill;
  f.agility = agility;
  f.charisma = charisma;
  f.armour = armour;
  f.damageMin = damageMin;
  f.damageMax = damageMax;
  f.lifePoints = lifePoints;
  return f;
}

}  // namespace arbalon::testing
