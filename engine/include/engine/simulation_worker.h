#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/controls.h"
#include "engine/run_batch.h"

namespace arbalon {

// One batch on its own thread (and the threads it fights on): runs RunBatch
// on the window once and ends.
class SimulationWorker {
 public:
  // `ended` runs on the batch's thread with what the batch gathered, once
  // RunBatch has returned, stopped or not.
  explicit SimulationWorker(Controls& window,
                            std::function<void(const SimulationSummary&)> ended = {},
                            BatchOptions options = {});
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
