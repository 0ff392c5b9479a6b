#include "engine/batch.h"

#include <memory>
#include <mutex>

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

std::shared_ptr<SimulationWorker> Current() {
  WorkerSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  return slot.worker;
}

}  // namespace

void StartSimulation(Controls& window) {
  WorkerSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  if (slot.worker) slot.worker->StopAndJoin();
  slot.worker = std::make_shared<SimulationWorker>(window);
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

}  // namespace arbalon
