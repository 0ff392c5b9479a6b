/*
 * Computes a matchup's exact odds on a background thread and condenses the damage distributions
 * into histograms. Request stores a single pending job under the mutex; Run takes it, computes
 * with the lock released and hands results to Offer, from where Take collects them. The job, the
 * result and the running state are shared under that mutex, and a stop source lets a request for
 * other numbers or the destructor cut a computation short.
 */
#include "program/analysis_worker.h"

#include <algorithm>
#include <utility>

namespace arbalon {
namespace {

// The smallest of 1, 2, 5, 10, 20, 50, ... that is at least `n`.
int64_t RoundWidth(int64_t n) {
  // Candidates rise strictly, so the first that fits is the smallest: 21 passes over 1, 2, 5, 10
  // and 20 and gives 50.
  for (int64_t power = 1;; power *= 10)
    for (int64_t m : {1, 2, 5})
      if (m * power >= n) return m * power;
}

}  // namespace

bool SameNumbers(const Matchup& a, const Matchup& b) {
  return a.own == b.own && a.enemy == b.enemy;
}

Histogram MakeHistogram(const std::vector<double>& chances, double mean, int maxBars) {
  Histogram h;
  h.mean = mean;
  double total = 0;
  for (double c : chances) total += c;
  // Written as a negation so that a NaN total also returns early, with no bars.
  if (chances.empty() || !(total > 0) || maxBars < 1) return h;

  const int64_t n = static_cast<int64_t>(chances.size());
  int64_t low = 0;
  double sum = 0;
  while (low < n - 1 && (sum += chances[low]) <= 0.001 * total) ++low;
  int64_t high = low;
  sum = 0;
  for (int64_t i = 0; i < n; ++i) {
    sum += chances[i];
    if (i >= low && sum >= 0.999 * total) {
      high = i;
      break;
    }
    high = i;
  }

  // Rounds the span up per bar, then aligns the start down. With low 130, high 1100 and 48 bars,
  // 1018 / 48 gives 21, so the width is 50, the first total 100 and there are 21 bars. The
  // alignment can add one bar beyond maxBars.
  h.width = RoundWidth((high - low + maxBars) / maxBars);
  h.first = low / h.width * h.width;
  h.bars.assign(static_cast<std::size_t>((high - h.first) / h.width + 1), 0.0);
  double shown = 0;
  for (int64_t i = 0; i < n; ++i) {
    if (i < h.first) {
      h.below += chances[i];
    } else if (i <= h.Last()) {
      h.bars[static_cast<std::size_t>((i - h.first) / h.width)] += chances[i];
      shown += chances[i];
    }
  }
  // Rounding in the sums can leave a tiny negative remainder.
  h.above = std::max(0.0, total - h.below - shown);
  return h;
}

// --- The worker --------------------------------------------------------------

AnalysisWorker::AnalysisWorker(std::function<void()> ready)
    : ready_(std::move(ready)), thread_([this](std::stop_token stop) { Run(stop); }) {}

AnalysisWorker::~AnalysisWorker() {
  // The stop reaches a computation in progress too (Run relays it).
  thread_.request_stop();
  thread_.join();
}

void AnalysisWorker::Request(const Matchup& numbers, bool advice, std::chrono::milliseconds delay) {
  {
    std::lock_guard lock(mutex_);
    // What runs for these very numbers goes on: the figures it is working
    // out are the ones asked for, and the advice follows as a job of its own.
    if (busy_ && !SameNumbers(running_, numbers)) cancel_.request_stop();
    job_ = Job{numbers, advice, std::chrono::steady_clock::now() + delay};
  }
  wake_.notify_all();
}

std::optional<AnalysisResult> AnalysisWorker::Take() {
  std::lock_guard lock(mutex_);
  std::optional<AnalysisResult> result = std::move(result_);
  // A moved-from optional still holds a value, so without this the next Take would return a hollow
  // result.
  result_.reset();
  return result;
}

void AnalysisWorker::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !job_ && !busy_; });
}

void AnalysisWorker::Offer(const AnalysisResult& result) {
  {
    std::lock_guard lock(mutex_);
    // A waiting job for the same numbers, say one adding advice, does not hold the figures back.
    if (job_ && !SameNumbers(job_->numbers, result.numbers)) return;
    result_ = result;
  }
  // Called with the mutex released, so the callback may itself call Take.
  if (ready_) ready_();
}

void AnalysisWorker::Run(std::stop_token stop) {
  // The figures last worked out, for a request of the same numbers.
  std::optional<AnalysisResult> last;
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (!job_) {
      idle_.notify_all();
      wake_.wait(lock, stop, [this] { return job_.has_value(); });
      continue;
    }
    const auto notBefore = job_->notBefore;
    if (std::chrono::steady_clock::now() < notBefore) {
      // Waits out the rest of the delay; a newer request starts it afresh.
      wake_.wait_until(lock, stop, notBefore,
                       [&] { return !job_ || job_->notBefore != notBefore; });
      continue;
    }
    const Job job = *job_;
    job_.reset();
    busy_ = true;
    running_ = job.numbers;
    // A stop source cannot be reset once stopped, so each job gets a new one.
    cancel_ = std::stop_source();
    const std::stop_token cancel = cancel_.get_token();
    // Holds its own copy of the source, so it needs no lock when the stop arrives.
    const std::stop_callback relay(stop, [source = cancel_]() mutable { source.request_stop(); });
    lock.unlock();

    AnalysisResult result;
    if (last && SameNumbers(last->numbers, job.numbers)) {
      result = *last;
    } else {
      computations_.fetch_add(1, std::memory_order_relaxed);
      result.numbers = job.numbers;
      result.odds = ComputeExactOdds(job.numbers.own, job.numbers.enemy, cancel);
      // A few dozen bars across half the window.
      constexpr int kBars = 48;
      result.own = MakeHistogram(result.odds.ownDamage, result.odds.ownMeanDamage, kBars);
      result.enemy = MakeHistogram(result.odds.enemyDamage, result.odds.enemyMeanDamage, kBars);
      result.odds.ownDamage = {};
      result.odds.enemyDamage = {};
    }
    // A cancelled computation may be incomplete, so it is neither kept for reuse nor offered.
    if (!cancel.stop_requested()) {
      last = result;
      Offer(result);
      if (job.advice && !result.hasAdvice && result.odds.available) {
        result.advice = AdviseStats(job.numbers.own, job.numbers.enemy, result.odds, cancel);
        if (!cancel.stop_requested()) {
          result.hasAdvice = true;
          last = result;
          Offer(result);
        }
      }
    }

    lock.lock();
    busy_ = false;
  }
  busy_ = false;
  idle_.notify_all();
}

}  // namespace arbalon
