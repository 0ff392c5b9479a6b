#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/controls.h"
#include "engine/fight.h"
#include "engine/fighter.h"
#include "engine/run_batch.h"

namespace arbalon {

// The batch of fights behind btnSimulate, run on a worker thread. At most one
// batch runs. Any thread may call these; the worker never waits on the
// window's thread except inside Controls::ShowMessage, which a stop ends, so
// starting or stopping from the window's thread cannot deadlock.

// Starts RunBatch on `window` and returns at once. A batch still running is
// stopped and waited for first; it writes nothing after this call returns.
void StartSimulation(Controls& window, BatchOptions options = {});

// Stops the running batch, if any (also while it waits on its message box),
// and waits until it has ended.
void StopSimulation();

// Waits until the running batch, if any, has ended. Not from the window's
// thread while the batch may show its message box: that box needs the thread.
void WaitForSimulation();

bool SimulationRunning();

// The last batch started here that ran to its end: how many fights it fought
// and won, and the numbers of the fighters' fields when it began. The fields
// are read afresh at every step of a fight, so a batch that saw them change
// fought with more than one matchup.
struct FinishedBatch {
  uint64_t serial = 0;  // 1 for the first batch to end, then counting up
  int64_t fightsRun = 0;
  int64_t fightsWon = 0;
  FighterStats own;  // lifePoints: edEnemyLifePoints, as for the enemy
  FighterStats enemy;
  bool numbersHeld = true;  // the fields held these numbers at the batch's end
};
std::optional<FinishedBatch> LastFinishedBatch();

// Listeners are called on the batch's thread each time a batch has run to its
// end, after LastFinishedBatch has taken it. A listener must return soon and
// not wait on the thread that adds or removes listeners. Add returns the
// number that removes it again; once Remove returns, it runs no more.
uint64_t AddBatchFinishedListener(std::function<void()> listener);
void RemoveBatchFinishedListener(uint64_t id);

// The numbers of one side's fields, as a fight reads them.
FighterStats FieldNumbers(const Controls& window, Side side);

}  // namespace arbalon
