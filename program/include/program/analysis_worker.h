#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "engine/exact_odds.h"
#include "engine/fighter.h"

namespace arbalon {

// The numbers of a matchup as the fields hold them.
struct Matchup {
  FighterStats own;
  FighterStats enemy;
};
bool SameNumbers(const Matchup& a, const Matchup& b);

// A fight total's distribution in a few dozen bars of equal width, from the
// total below which lie 0.1 % of the fights to the one above which lie
// 0.1 %: the long thin tails would squeeze the rest into a corner.
struct Histogram {
  int64_t first = 0;         // the smallest total of the first bar, a multiple of `width`
  int64_t width = 1;         // totals per bar: 1, 2 or 5 times a power of ten
  std::vector<double> bars;  // the chance of each bar's totals
  double below = 0;          // the chance of a total before the first bar
  double above = 0;          // and after the last
  double mean = 0;

  int64_t Last() const { return first + width * static_cast<int64_t>(bars.size()) - 1; }
};
Histogram MakeHistogram(const std::vector<double>& chances, double mean, int maxBars);

// What the analysis shows for one matchup.
struct AnalysisResult {
  Matchup numbers;
  ExactOdds odds;  // its distributions emptied: the histograms hold them
  Histogram own;
  Histogram enemy;
  bool hasAdvice = false;
  std::vector<StatAdvice> advice;  // one per kAdvisedStats once hasAdvice
};

// The exact computations of the analysis on a thread of their own, so that
// the window's thread never waits for one: at hits of 0 to 5000 one takes
// tens of milliseconds, the advice thirteen times that. Only the newest
// request counts. It waits for the input to rest before it begins, a
// computation for numbers no longer asked for is stopped, and a result is
// offered only while no newer request waits.
class AnalysisWorker {
 public:
  // `ready` runs on the worker's thread each time Take has a new result. It
  // must return soon and not wait on the thread that makes the requests.
  explicit AnalysisWorker(std::function<void()> ready);
  // Stops what runs and joins.
  ~AnalysisWorker();
  AnalysisWorker(const AnalysisWorker&) = delete;
  AnalysisWorker& operator=(const AnalysisWorker&) = delete;

  // The figures of these numbers, with the advice if `advice`, once `delay`
  // has passed without a newer request. It replaces the request before;
  // what runs for other numbers is stopped. The figures of the numbers last
  // computed are not computed again.
  void Request(const Matchup& numbers, bool advice, std::chrono::milliseconds delay);
  // The newest result not yet taken: the figures alone first, then again
  // with the advice when asked for.
  std::optional<AnalysisResult> Take();
  // Until no request waits and nothing runs (tests).
  void WaitIdle();
  // Exact computations of a matchup's figures begun so far, the advice not
  // counted (tests).
  uint64_t Computations() const { return computations_.load(std::memory_order_relaxed); }

 private:
  struct Job {
    Matchup numbers;
    bool advice = false;
    std::chrono::steady_clock::time_point notBefore;
  };

  void Run(std::stop_token stop);
  // Offers the result unless a newer request waits.
  void Offer(const AnalysisResult& result);

  std::function<void()> ready_;
  std::atomic<uint64_t> computations_{0};
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable_any idle_;
  std::optional<Job> job_;
  bool busy_ = false;
  Matchup running_;  // while busy_
  std::stop_source cancel_;
  std::optional<AnalysisResult> result_;
  std::jthread thread_;  // last: starts once the members above exist
};

}  // namespace arbalon
