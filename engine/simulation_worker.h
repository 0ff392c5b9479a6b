#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/controls.h"

namespace arbalon {

// One batch on its own thread: runs RunBatch on the window once and ends.
class SimulationWorker {
 public:
  explicit SimulationWorker(Controls& window);
  // Stops and joins.
  ~SimulationWorker();
  SimulationWorker(const SimulationWorker&) = delete;
  SimulationWorker& operator=(const SimulationWorker&) = delete;

  // Asks the batch to end and waits until its thread has finished; at most one
  // caller at a time (the owner).
  void StopAndJoin();
  // Waits until the body has returned; any number of threads may wait.
  void WaitEnded();
  bool Ended() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable ended_cv_;
  bool ended_ = false;
  std::jthread thread_;  // last: starts once the members above exist
};

}  // namespace arbalon
