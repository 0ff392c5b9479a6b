#pragma once

// The game's rules of a fight, each named once: the fight, the batch and the
// exact odds all play them from here. The tests and the straightforward
// benchmark engine keep their own literal numbers on purpose, so that they
// check these rather than repeat them.

#include <cstddef>
#include <cstdint>

namespace arbalon {

// The numbers a character page shows and each side's stat fields hold:
// strength, skill, agility, constitution, charisma, armour, damage minimum and
// maximum. The enemy's life points come on top, typed in by hand.
inline constexpr std::size_t kPageStatCount = 8;

// A fight is up to three rounds. Each round's length is drawn afresh at its
// start as Random(kExchangeCountChoices) + kMinExchangesPerRound: Random(4) +
// 2, so 2 to 5 exchanges, each length equally likely.
inline constexpr int kRounds = 3;
inline constexpr int32_t kMinExchangesPerRound = 2;
inline constexpr int32_t kMaxExchangesPerRound = 5;
inline constexpr int32_t kExchangeCountChoices = kMaxExchangesPerRound - kMinExchangesPerRound + 1;
// 15: three rounds of five.
inline constexpr int kMaxExchanges = kRounds * kMaxExchangesPerRound;
// After an exchange, at most four more in its round.
inline constexpr int kMaxLeftInRound = kMaxExchangesPerRound - 1;

// A knockout adds this to the own total, and every later step reads an own
// total of 60000 or more as one. An own total that reaches it by damage alone
// also ends the fight, at the end of that round.
inline constexpr int32_t KnockoutMarker = 60000;

// The game counts a knockout only against more than 24 life points, so an
// empty life-points field (read as 0) never gives one.
inline constexpr int32_t kKnockoutLifeFloor = 24;
// The enemy goes down once its life points lie below the own total plus 10:
// 100 life points fall to an own total of 91.
inline constexpr int32_t kKnockoutMargin = 10;

// Whether a fight can end in a knockout of an enemy with these life points.
constexpr bool KnockoutPossible(int32_t enemyLifePoints) {
  return enemyLifePoints > kKnockoutLifeFloor;
}

// The knockout check after each exchange. The sum wraps in 32 bits, as every
// sum of the model does.
constexpr bool KnocksOut(int32_t ownTotal, int32_t enemyLifePoints) {
  const int32_t reach = static_cast<int32_t>(static_cast<uint32_t>(ownTotal) +
                                             static_cast<uint32_t>(kKnockoutMargin));
  return KnockoutPossible(enemyLifePoints) && enemyLifePoints < reach;
}

// The smallest own total that knocks out an enemy with these life points,
// where no sum wraps (KnockoutPossible must hold).
constexpr int64_t KnockoutThreshold(int32_t enemyLifePoints) {
  return int64_t{enemyLifePoints} - kKnockoutMargin + 1;
}

// The own total after a knockout: the marker is added once, not again to a
// total already above it.
constexpr int32_t WithKnockoutMarker(int32_t ownTotal) {
  return ownTotal <= KnockoutMarker ? ownTotal + KnockoutMarker : ownTotal;
}

constexpr int32_t StripKnockoutMarker(int32_t total) {
  return total >= KnockoutMarker ? total - KnockoutMarker : total;
}

}  // namespace arbalon
