/*
 * Runs one batch on its own thread and, once the batch and its callback are done, sets a flag
 * under the mutex that other threads can poll or wait for. Stopping is only a request, passed to
 * RunBatch through the stop token, so the join lasts until the body returns.
 */
#include "engine/simulation_worker.h"

namespace arbalon {

SimulationWorker::SimulationWorker(Controls& window,
                                   std::function<void(const SimulationSummary&)> ended,
                                   BatchOptions options)
    : thread_([this, &window, ended = std::move(ended),
               options = std::move(options)](std::stop_token stop) {
        const SimulationSummary summary = RunBatch(window, stop, options);
        // Runs on the worker thread before the flag is set: a callback that calls WaitEnded would
        // block forever.
        if (ended) ended(summary);
        {
          std::lock_guard lock(mutex_);
          ended_ = true;
        }
        ended_cv_.notify_all();
      }) {}

SimulationWorker::~SimulationWorker() {
  StopAndJoin();
}

void SimulationWorker::StopAndJoin() {
  thread_.request_stop();
  // After an earlier join the thread is no longer joinable, so the destructor may follow an
  // explicit StopAndJoin.
  if (thread_.joinable()) thread_.join();
}

void SimulationWorker::WaitEnded() {
  std::unique_lock lock(mutex_);
  ended_cv_.wait(lock, [this] { return ended_; });
}

bool SimulationWorker::Ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

}  // namespace arbalon
