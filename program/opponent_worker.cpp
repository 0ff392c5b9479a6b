/*
 * Works out the odds against a list of opponents, and on request a plan for stat points, on a
 * thread of its own. Request leaves a job that replaces a waiting one and cancels a different one
 * in progress; Run takes it up after its delay and passes results through Offer, which calls
 * ready_, and the owner fetches them with Take. mutex_ guards the state shared by both sides and
 * is released while Run computes.
 */
#include "program/opponent_worker.h"

#include <utility>

#include "engine/exact_odds.h"

namespace arbalon {
namespace {

// Progress is offered in steps of this share: often enough for a bar that
// moves, seldom enough that copying the figures costs nothing.
constexpr double kProgressStep = 0.01;
constexpr std::size_t kCachedOdds = 4096;

OpponentOdds OddsOf(const FighterStats& own, const FighterStats& enemy, std::stop_token stop) {
  const ExactOdds exact = ComputeExactOdds(own, enemy, stop);
  OpponentOdds o;
  o.available = exact.available;
  o.win = exact.Win();
  o.knockout = exact.winByKnockout;
  o.reason = exact.reason;
  return o;
}

}  // namespace

OpponentWorker::OpponentWorker(std::function<void()> ready)
    : ready_(std::move(ready)), thread_([this](std::stop_token stop) { Run(stop); }) {}

// The stop request wakes a waiting thread and, through the relay in Run, also cancels a
// computation in progress, so the join does not wait for a whole job.
OpponentWorker::~OpponentWorker() {
  thread_.request_stop();
  thread_.join();
}

void OpponentWorker::Request(const OpponentJob& job, std::chrono::milliseconds delay) {
  {
    std::lock_guard lock(mutex_);
    if (busy_ && !(running_ == job)) cancel_.request_stop();
    pending_ = Pending{job, std::chrono::steady_clock::now() + delay};
  }
  wake_.notify_all();
}

std::optional<OpponentFigures> OpponentWorker::Take() {
  std::lock_guard lock(mutex_);
  std::optional<OpponentFigures> result = std::move(result_);
  result_.reset();
  return result;
}

// A job still waiting for its delay counts as work, so this waits through the delay as well.
void OpponentWorker::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

uint64_t OpponentWorker::OddsComputed() const {
  std::lock_guard lock(mutex_);
  return oddsComputed_;
}

// Returns false when a different job is already waiting, as these figures would be out of date.
// ready_ is called on the worker thread after the lock is released, so it can call Take without a
// deadlock.
bool OpponentWorker::Offer(const OpponentFigures& figures) {
  {
    std::lock_guard lock(mutex_);
    if (pending_ && !(pending_->job == figures.job)) return false;
    result_ = figures;
  }
  if (ready_) ready_();
  return true;
}

void OpponentWorker::Run(std::stop_token stop) {
  // What was worked out last, for the requests that repeat most of it: the
  // same own numbers against a list with one opponent more, or another
  // number of points against the same list.
  FighterStats cachedOwn;
  std::vector<std::pair<FighterStats, OpponentOdds>> cachedOdds;
  std::optional<OpponentFigures> lastPlan;

  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (!pending_) {
      idle_.notify_all();
      wake_.wait(lock, stop, [this] { return pending_.has_value(); });
      continue;
    }
    const auto notBefore = pending_->notBefore;
    if (std::chrono::steady_clock::now() < notBefore) {
      // A newer request changes notBefore and restarts the wait. Requests at 0 and 100 ms with a
      // delay of 300 ms lead to one run, at 400 ms.
      wake_.wait_until(lock, stop, notBefore,
                       [&] { return !pending_ || pending_->notBefore != notBefore; });
      continue;
    }
    const OpponentJob job = std::move(pending_->job);
    pending_.reset();
    busy_ = true;
    running_ = job;
    cancel_ = std::stop_source();
    const std::stop_token cancel = cancel_.get_token();
    // Each job has its own stop source, so cancelling one leaves the thread running; the relay
    // passes the thread's stop on to it.
    const std::stop_callback relay(stop, [source = cancel_]() mutable { source.request_stop(); });
    lock.unlock();

    OpponentFigures figures;
    figures.job = job;
    if (!(cachedOwn == job.own)) {
      cachedOwn = job.own;
      // The cached odds are keyed by the enemy's numbers alone and hold for one set of own numbers
      // only.
      cachedOdds.clear();
    }
    uint64_t computed = 0;
    for (const FighterStats& enemy : job.opponents) {
      if (cancel.stop_requested()) break;
      const OpponentOdds* known = nullptr;
      for (const auto& [numbers, odds] : cachedOdds)
        if (numbers == enemy) known = &odds;
      if (known != nullptr) {
        figures.odds.push_back(*known);
        continue;
      }
      ++computed;
      OpponentOdds odds = OddsOf(job.own, enemy, cancel);
      // Checked before caching, because odds cut short by a cancel would otherwise be reused as
      // finished ones.
      if (cancel.stop_requested()) break;
      // A list read in over many runs stays far below this.
      if (cachedOdds.size() >= kCachedOdds) cachedOdds.clear();
      cachedOdds.emplace_back(enemy, odds);
      figures.odds.push_back(std::move(odds));
    }
    bool offered = false;
    if (!cancel.stop_requested()) {
      figures.ranked = true;
      offered = Offer(figures);
    }
    if (offered && job.planPoints) {
      const bool samePlan = lastPlan && lastPlan->job.own == job.own &&
                            lastPlan->job.planAgainst == job.planAgainst &&
                            lastPlan->job.planPoints == job.planPoints;
      if (samePlan) {
        figures.plan = lastPlan->plan;
      } else {
        double shown = 0;
        figures.plan =
            PlanStatPoints(job.own, job.planAgainst, *job.planPoints, cancel, [&](double done) {
              // After 0.012 was shown, 0.019 is skipped and 0.025 offered. The end is left to the
              // last Offer, which brings the plan along with it.
              if (done - shown < kProgressStep || done >= 1) return;
              shown = done;
              figures.planProgress = done;
              Offer(figures);
            });
      }
      if (!cancel.stop_requested()) {
        figures.planned = true;
        figures.planProgress = 1;
        // Only a finished plan is remembered, for a later job with the same own numbers, opponents
        // to plan against and points.
        lastPlan = figures;
        Offer(figures);
      }
    }

    lock.lock();
    oddsComputed_ += computed;
    busy_ = false;
  }
  busy_ = false;
  idle_.notify_all();
}

}  // namespace arbalon
