#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/batch.h"
#include "engine/control_store.h"
#include "program/analysis_view.h"
#include "program/analysis_worker.h"
#include "program/display_list.h"
#include "program/front_end.h"

namespace arbalon {

// The exact odds beside the batch: the tip of edWinChance and the analysis
// window, kept up to date with the fighters' fields and the last batch. The
// computations run on a worker; their results and the end of a batch come
// back through FrontEnd::WakeProgram and Woken. Window's thread only.
class LiveAnalysis {
 public:
  LiveAnalysis(ControlStore& store, FrontEnd& frontEnd);
  // Stops what is computing and stops listening to the batch.
  ~LiveAnalysis();
  LiveAnalysis(const LiveAnalysis&) = delete;
  LiveAnalysis& operator=(const LiveAnalysis&) = delete;

  // The end of start-up: the tip, and the figures of the numbers loaded.
  void Start();
  // After anything that may have written the fighters' fields: new numbers
  // are computed once the typing has rested for Delay().
  void InputMayHaveChanged();
  // After a language load.
  void TextsChanged();
  // The stat planner as it stands now, drawn under the batch.
  void SetPlan(PlanView plan);
  // Takes what the worker and the batch have left.
  void Woken();
  // Shows the analysis window beside the others, blocking none, created the
  // first time; one already showing comes to the front.
  void Open();
  // Its close request: it hides.
  void Close();
  bool Visible() const;

  // How long the fields must rest before their numbers are computed.
  std::chrono::milliseconds Delay() const { return delay_; }
  void SetDelay(std::chrono::milliseconds delay) { delay_ = delay; }
  // What the tip and the window show now.
  AnalysisState State() const;
  // Until the worker has nothing waiting or running (tests).
  void WaitIdle();
  // Exact computations of figures begun (tests).
  uint64_t Computations() const { return worker_ ? worker_->Computations() : 0; }

 private:
  Matchup FieldsNow() const;
  void Request(std::chrono::milliseconds delay);
  void Refresh();

  ControlStore& store_;
  FrontEnd& frontEnd_;
  std::chrono::milliseconds delay_{150};
  bool started_ = false;
  Matchup requested_;
  std::optional<AnalysisResult> result_;  // only ever of numbers asked for when it came
  std::optional<FinishedBatch> batch_;
  std::optional<PlanView> plan_;
  uint64_t batchesBefore_ = 0;  // the batches that ended before this analysis began
  bool created_ = false;
  std::optional<std::string> tip_;      // as last set
  std::optional<DisplayList> painted_;  // as last painted
  uint64_t batchListener_ = 0;
  std::unique_ptr<AnalysisWorker> worker_;
};

}  // namespace arbalon
