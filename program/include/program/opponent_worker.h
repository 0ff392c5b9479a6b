#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/fighter.h"
#include "engine/stat_plan.h"

namespace arbalon {

// What the opponents list and the stat planner ask to have worked out.
struct OpponentJob {
  FighterStats own;
  std::vector<FighterStats> opponents;  // the list's numbers, in its order
  std::optional<int32_t> planPoints;    // none: no plan asked for
  std::vector<FighterStats> planAgainst;

  friend bool operator==(const OpponentJob&, const OpponentJob&) = default;
};

// The exact odds of the own numbers against one opponent.
struct OpponentOdds {
  bool available = false;
  double win = 0;  // 0 to 1
  double knockout = 0;
  std::string reason;
};

struct OpponentFigures {
  OpponentJob job;  // what these are of
  bool ranked = false;
  std::vector<OpponentOdds> odds;  // one per job.opponents once ranked
  bool planned = false;            // `plan` is complete (or says why not)
  StatPlan plan;
  double planProgress = 0;  // 0 to 1 while the plan is computed
};

// The exact odds of every opponent and the stat plan on a thread of their
// own, as AnalysisWorker works out the analysis: only the newest request
// counts, a computation for a request no longer asked for is stopped, and
// what comes is offered only while no newer request waits. A plan of a
// thousand points takes seconds, so its progress is offered as it goes.
class OpponentWorker {
 public:
  // `ready` runs on the worker's thread each time Take has something new. It
  // must return soon and not wait on the thread that makes the requests.
  explicit OpponentWorker(std::function<void()> ready);
  ~OpponentWorker();
  OpponentWorker(const OpponentWorker&) = delete;
  OpponentWorker& operator=(const OpponentWorker&) = delete;

  // Replaces the request before once `delay` has passed without a newer one.
  void Request(const OpponentJob& job, std::chrono::milliseconds delay);
  // The newest figures not yet taken: the odds first, then the plan's
  // progress, then the plan.
  std::optional<OpponentFigures> Take();
  // Until no request waits and nothing runs (tests).
  void WaitIdle();
  // Exact computations of one opponent's odds begun (tests).
  uint64_t OddsComputed() const;

 private:
  struct Pending {
    OpponentJob job;
    std::chrono::steady_clock::time_point notBefore;
  };

  void Run(std::stop_token stop);
  // Offers the figures unless a newer request waits; false then.
  bool Offer(const OpponentFigures& figures);

  std::function<void()> ready_;
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable_any idle_;
  std::optional<Pending> pending_;
  bool busy_ = false;
  OpponentJob running_;  // while busy_
  std::stop_source cancel_;
  std::optional<OpponentFigures> result_;
  uint64_t oddsComputed_ = 0;
  std::jthread thread_;  // last: starts once the members above exist
};

}  // namespace arbalon
