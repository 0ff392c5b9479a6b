/*
 * Plays the fights one by one, each of up to three rounds of two to five exchanges, and sums the
 * outcomes. In an exchange the own blows fall first, then the enemy's. Both sides draw from one
 * Generator that Damage reseeds, so the order of calls decides which rolls follow.
 */
#include "straightforward_engine.h"

#include <chrono>

namespace arbalon::straightforward {
namespace {

class Generator {
 public:
  // Steps the state modulo 2^32 and scales it to 0..range-1 by the high half of the product; a
  // range of 0 gives 0.
  int32_t Random(int32_t range) {
    state_ = state_ * 134775813u + 1u;
    return static_cast<int32_t>((static_cast<uint64_t>(state_) * static_cast<uint32_t>(range)) >>
                                32);
  }
  void Reseed() {
    state_ = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }

 private:
  uint32_t state_ = 0;
};

// The roll is 1 to 100, so an advantage of 30 strikes twice on 1 to 29.
int32_t AttackCount(Generator& g, int32_t advantage) {
  return advantage > g.Random(100) + 1 ? 2 : 1;
}

// Damage of 15 to 24 rolls 16 to 24, since the lower bound itself never comes up; equal bounds
// give one more than the bound. A fully absorbed blow leaves the total unchanged.
int32_t Damage(Generator& g, int32_t total, const FighterStats& attacker,
               ArmourAbsorption absorption) {
  g.Reseed();
  const int32_t raw = WrapAdd(
      WrapAdd(attacker.damageMin, g.Random(WrapSub(attacker.damageMax, attacker.damageMin))), 1);
  g.Reseed();
  const int32_t absorbed =
      WrapAdd(WrapAdd(absorption.min, g.Random(WrapSub(absorption.max, absorption.min))), 1);
  const int32_t dealt = WrapSub(raw, absorbed);
  return dealt > 0 ? WrapAdd(total, dealt) : total;
}

}  // namespace

Summary RunFights(const FighterStats& own, const FighterStats& enemy, int64_t fights) {
  Generator g;
  Summary s;
  for (int64_t i = 0; i < fights; ++i) {
    int32_t ownTotal = 0;
    int32_t enemyTotal = 0;
    g.Reseed();
    const double ownChance = HitChance(own.skill, enemy.agility);
    const double enemyChance = HitChance(enemy.skill, own.agility);
    const ArmourAbsorption ownAbsorption = AbsorptionOf(own.armour);
    const ArmourAbsorption enemyAbsorption = AbsorptionOf(enemy.armour);
    for (int round = 0; round < 3; ++round) {
      g.Reseed();
      const int32_t exchanges = g.Random(4) + 2;
      for (int32_t e = 0; e < exchanges; ++e) {
        const int32_t ownAttacks = AttackCount(g, CharismaAdvantage(own.charisma, enemy.charisma));
        const int32_t enemyAttacks =
            AttackCount(g, CharismaAdvantage(enemy.charisma, own.charisma));
        for (int32_t a = 0; a < ownAttacks; ++a) {
          ++s.ownAttempts;
          if (g.Random(101) < ownChance) {
            ++s.ownHits;
            ownTotal = Damage(g, ownTotal, own, enemyAbsorption);
          }
        }
        for (int32_t a = 0; a < enemyAttacks; ++a) {
          ++s.enemyAttempts;
          if (g.Random(101) < enemyChance) {
            ++s.enemyHits;
            enemyTotal = Damage(g, enemyTotal, enemy, ownAbsorption);
          }
        }
        // An enemy with 100 life falls once ownTotal reaches 91. Adding 60000 marks this, so that
        // the round loop stops too.
        if (enemy.lifePoints > 24 && enemy.lifePoints < WrapAdd(ownTotal, 10)) {
          if (ownTotal <= 60000) ownTotal = WrapAdd(ownTotal, 60000);
          break;
        }
      }
      if (ownTotal >= 60000) break;
    }
    // The mark still counts here and comes off only for the sum; a tie is no win.
    if (ownTotal > enemyTotal) ++s.fightsWon;
    s.ownSum += ownTotal >= 60000 ? ownTotal - 60000 : ownTotal;
    s.enemySum += enemyTotal;
  }
  return s;
}

}  // namespace arbalon::straightforward
