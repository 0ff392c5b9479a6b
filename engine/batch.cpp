/*
 * Keeps the worker of the latest batch and a record of the last batch that finished. A start reads
 * both fighters' numbers and gives the worker a callback, which stores the result under a new
 * serial and then calls the listeners. The slot and the record have separate locks, so the
 * callback can complete while a stop holds the slot and joins the worker.
 */
#include "engine/batch.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/simulation_worker.h"

namespace arbalon {
namespace {

// The worker last started; kept after its batch has ended until the next start.
struct WorkerSlot {
  std::mutex mutex;  // serialises starting and stopping
  std::shared_ptr<SimulationWorker> worker;
};

WorkerSlot& Slot() {
  static WorkerSlot slot;
  return slot;
}

struct Record {
  std::mutex mutex;
  std::optional<FinishedBatch> last;
  uint64_t serial = 0;
  // Their own lock, held while they run: a removal waits for a call in
  // progress.
  std::mutex listenerMutex;
  std::map<uint64_t, std::function<void()>> listeners;
  uint64_t nextListener = 0;
};

Record& Finished() {
  static Record record;
  return record;
}

void Note(const Controls& window, const SimulationSummary& summary, const FighterStats& own,
          const FighterStats& enemy) {
  // An unfinished batch leaves the previous record and serial as they were and calls no listener.
  if (!summary.finished) return;
  Record& record = Finished();
  {
    std::lock_guard lock(record.mutex);
    FinishedBatch batch;
    batch.serial = ++record.serial;
    batch.fightsRun = summary.fightsRun;
    batch.fightsWon = summary.fightsWon;
    batch.own = own;
    batch.enemy = enemy;
    // False once a field differs from its value at the start: strength 10 then and 12 now, for
    // example.
    batch.numbersHeld =
        FieldNumbers(window, Side::Own) == own && FieldNumbers(window, Side::Enemy) == enemy;
    record.last = batch;
  }
  // The record's lock is released by now, so a listener may call LastFinishedBatch. It must not
  // add or remove listeners, as this mutex is held and not recursive.
  std::lock_guard lock(record.listenerMutex);
  for (const auto& [id, listener] : record.listeners) listener();
}

std::shared_ptr<SimulationWorker> Current() {
  WorkerSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  // The returned copy keeps the worker alive even if a start replaces it in the slot.
  return slot.worker;
}

}  // namespace

void StartSimulation(Controls& window, BatchOptions options) {
  WorkerSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  // Joined before the fields are read, so the numbers are taken with no earlier batch running.
  if (slot.worker) slot.worker->StopAndJoin();
  const FighterStats own = FieldNumbers(window, Side::Own);
  const FighterStats enemy = FieldNumbers(window, Side::Enemy);
  slot.worker = std::make_shared<SimulationWorker>(
      window,
      [&window, own, enemy](const SimulationSummary& summary) {
        Note(window, summary, own, enemy);
      },
      std::move(options));
}

void StopSimulation() {
  WorkerSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  if (slot.worker) slot.worker->StopAndJoin();
}

void WaitForSimulation() {
  // Waits without holding the slot, so that a stop from elsewhere can end it.
  if (auto worker = Current()) worker->WaitEnded();
}

bool SimulationRunning() {
  auto worker = Current();
  return worker && !worker->Ended();
}

std::optional<FinishedBatch> LastFinishedBatch() {
  Record& record = Finished();
  std::lock_guard lock(record.mutex);
  return record.last;
}

uint64_t AddBatchFinishedListener(std::function<void()> listener) {
  Record& record = Finished();
  std::lock_guard lock(record.listenerMutex);
  // Ids start at 1. An empty listener uses one up but is not stored, and removing its id does
  // nothing.
  const uint64_t id = ++record.nextListener;
  if (listener) record.listeners.emplace(id, std::move(listener));
  return id;
}

void RemoveBatchFinishedListener(uint64_t id) {
  Record& record = Finished();
  std::lock_guard lock(record.listenerMutex);
  record.listeners.erase(id);
}

FighterStats FieldNumbers(const Controls& window, Side side) {
  auto number = [&](Stat stat) { return window.Number(WindowFighters::FieldOf(side, stat)); };
  FighterStats s;
  s.strength = number(Stat::strength);
  s.skill = number(Stat::skill);
  s.agility = number(Stat::agility);
  s.constitution = number(Stat::constitution);
  s.charisma = number(Stat::charisma);
  s.armour = number(Stat::armour);
  s.damageMin = number(Stat::damageMin);
  s.damageMax = number(Stat::damageMax);
  s.lifePoints = number(Stat::lifePoints);
  return s;
}

}  // namespace arbalon
