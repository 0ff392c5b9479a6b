/*
 * Keeps the exact odds for the numbers now in the fields up to date and shows them in a tooltip
 * and a window. A change of the fields goes through InputMayHaveChanged into requested_ and on to
 * the worker. The worker and the batch listener merely wake the program; Woken then collects what
 * they finished, and Refresh turns it into display. Start comes first: until then field changes
 * and Refresh do nothing.
 */
#include "program/analysis.h"

#include "config/language.h"
#include "engine/fight.h"
#include "engine/stat_plan.h"
#include "program/layout.h"

namespace arbalon {

LiveAnalysis::LiveAnalysis(ControlStore& store, FrontEnd& frontEnd)
    : store_(store), frontEnd_(frontEnd) {
  // A batch finished before this object existed stays out of the display: with serial 4 here,
  // Woken takes 5 and later.
  if (const std::optional<FinishedBatch> b = LastFinishedBatch()) batchesBefore_ = b->serial;
  batchListener_ = AddBatchFinishedListener([&frontEnd] { frontEnd.WakeProgram(); });
}

LiveAnalysis::~LiveAnalysis() {
  RemoveBatchFinishedListener(batchListener_);
  // The worker's callback uses frontEnd_ through this object, so the worker goes while the members
  // still exist.
  worker_.reset();
}

Matchup LiveAnalysis::FieldsNow() const {
  return {FieldNumbers(store_, Side::Own), FieldNumbers(store_, Side::Enemy)};
}

void LiveAnalysis::Start() {
  started_ = true;
  requested_ = FieldsNow();
  Request(std::chrono::milliseconds(0));
  TextsChanged();
}

void LiveAnalysis::Request(std::chrono::milliseconds delay) {
  if (!worker_) worker_ = std::make_unique<AnalysisWorker>([this] { frontEnd_.WakeProgram(); });
  worker_->Request(requested_, Visible(), delay);
}

void LiveAnalysis::InputMayHaveChanged() {
  if (!started_) return;
  const Matchup now = FieldsNow();
  if (SameNumbers(now, requested_)) return;
  requested_ = now;
  Request(delay_);
  Refresh();
}

void LiveAnalysis::TextsChanged() {
  if (created_) store_.SetText(ControlId::AnalysisForm, AnalysisText.caption);
  // Forgetting what was last shown makes Refresh send the tooltip, and the canvas if visible, even
  // when they are equal.
  tip_.reset();
  painted_.reset();
  Refresh();
}

void LiveAnalysis::Woken() {
  // Comes first, so that a result taken below is compared with the newest numbers.
  InputMayHaveChanged();
  bool changed = false;
  if (std::optional<FinishedBatch> b = LastFinishedBatch();
      b && b->serial > batchesBefore_ && (!batch_ || b->serial != batch_->serial)) {
    batch_ = std::move(b);
    changed = true;
  }
  if (worker_) {
    // A result of numbers the fields no longer hold is dropped: the newest
    // numbers win.
    if (std::optional<AnalysisResult> r = worker_->Take();
        r && SameNumbers(r->numbers, requested_)) {
      result_ = std::move(r);
      changed = true;
    }
  }
  if (changed) Refresh();
}

void LiveAnalysis::SetPlan(PlanView plan) {
  plan_ = std::move(plan);
  Refresh();
}

bool LiveAnalysis::Visible() const {
  return created_ && frontEnd_.WindowVisible(WindowId::Analysis);
}

void LiveAnalysis::Open() {
  if (!created_) {
    LoadCreationState(store_, WindowId::Analysis);
    store_.SetText(ControlId::AnalysisForm, AnalysisText.caption);
    frontEnd_.CreateWindow(WindowId::Analysis);
    created_ = true;
  }
  const bool wasVisible = Visible();
  frontEnd_.ShowWindow(WindowId::Analysis);
  if (wasVisible) return;
  painted_.reset();
  InputMayHaveChanged();
  // Asked after InputMayHaveChanged, which may have moved requested_ on and left result_ behind.
  const bool current = result_ && SameNumbers(result_->numbers, requested_);
  // The advice is worked out only while the window shows it.
  if (!current || !result_->hasAdvice) Request(std::chrono::milliseconds(0));
  Refresh();
}

void LiveAnalysis::Close() {
  frontEnd_.HideWindow(WindowId::Analysis);
}

AnalysisState LiveAnalysis::State() const {
  AnalysisState s;
  if (result_) {
    // Points into result_, as plan does into plan_: the state holds good until either is replaced.
    s.result = &*result_;
    s.current = SameNumbers(result_->numbers, requested_);
  }
  if (batch_ && batch_->fightsRun > 0) {
    const bool same = SameNumbers({batch_->own, batch_->enemy}, requested_);
    // A batch without numbersHeld, or with other numbers than requested_, counts as changed.
    s.batch = BatchFigures{batch_->fightsRun, batch_->fightsWon, !batch_->numbersHeld || !same};
  }
  s.noLifePoints = !KnockoutPossible(requested_.enemy.lifePoints);
  if (plan_) s.plan = &*plan_;
  s.armourNextStep = ArmourForNextStep(requested_.own.armour);
  return s;
}

void LiveAnalysis::Refresh() {
  if (!started_) return;
  const AnalysisState s = State();
  std::string tip = WinChanceTip(s, AnalysisText);
  if (tip != tip_) {
    frontEnd_.SetToolTip(ControlId::edWinChance, tip);
    tip_ = std::move(tip);
  }
  // A hidden window costs no drawing; the tooltip above is kept up to date all the same.
  if (!Visible()) return;
  const Rect canvas = ClientRectOf(ControlId::cvAnalysis);
  DisplayList list = DrawAnalysis(s, AnalysisText, canvas.width, canvas.height);
  if (list == painted_) return;
  frontEnd_.PaintCanvas(ControlId::cvAnalysis, list);
  painted_ = std::move(list);
}

void LiveAnalysis::WaitIdle() {
  if (worker_) worker_->WaitIdle();
}

}  // namespace arbalon
