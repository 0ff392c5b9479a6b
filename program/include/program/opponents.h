#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/language.h"
#include "engine/controls.h"
#include "engine/stat_plan.h"
#include "program/display_list.h"
#include "program/opponent_list.h"
#include "program/opponent_worker.h"

namespace arbalon {

class FrontEnd;

// The opponents window's canvas.
inline constexpr int kOpponentsWidth = 640;
inline constexpr int kOpponentsHeight = 420;

// The stat planner as the analysis window shows it.
struct PlanView {
  enum class Status : uint8_t { NoPoints, BadPoints, Computing, Done };
  Status status = Status::NoPoints;
  int32_t points = 0;
  bool againstList = false;   // the list's opponents, else the enemy in the fields
  std::size_t opponents = 0;  // planned against
  double progress = 0;        // 0 to 1 while Computing
  StatPlan plan;              // once Done
};

// One row of the opponents list as drawn, for a click to find.
struct OpponentRowBox {
  std::size_t index = 0;  // in the list
  Rect row;               // the whole row
  Rect remove;            // its remove cell
};

struct OpponentsDrawing {
  DisplayList list;
  std::vector<OpponentRowBox> rows;  // top to bottom: highest win chance first
};

// A click on the opponents canvas: nothing, a row, or a row's remove cell.
struct OpponentHit {
  std::size_t index = 0;
  bool remove = false;
};

// What the opponents canvas shows: every opponent's name, exact win and
// knockout chance against the own numbers, life points and eight numbers,
// highest win chance first (those still computed or without an exact answer
// after them, in the list's order), the selected one shaded.
struct OpponentsState {
  const OpponentList* list = nullptr;
  // Per opponent of the list: its odds against the own numbers now, none
  // while they are computed.
  std::vector<const OpponentOdds*> odds;
  std::optional<std::size_t> selected;
};
OpponentsDrawing DrawOpponents(const OpponentsState& state, const OpponentTexts& texts, int width,
                               int height);
std::optional<OpponentHit> HitOpponent(const OpponentsDrawing& drawing, int x, int y);

// The points typed for the planner: a whole number from 0 to kMaxPlanPoints,
// blanks around it allowed; nothing for anything else. `empty` tells an
// empty text from a wrong one.
std::optional<int32_t> ParsePlanPoints(std::string_view text, bool* empty = nullptr);

// The opponents list of a run and the stat planner, kept up to date with the
// fields: the odds of every opponent and the plan are worked out on a worker
// (OpponentWorker), the newest numbers winning, and come back through Woken.
// Window's thread only. Operations that have something to tell the player
// return it as a note (code page 1251; empty: nothing).
class LiveOpponents {
 public:
  LiveOpponents(Controls& window, FrontEnd& frontEnd);
  ~LiveOpponents();
  LiveOpponents(const LiveOpponents&) = delete;
  LiveOpponents& operator=(const LiveOpponents&) = delete;

  // Reads the opponents file; the note says why it could not be read, or
  // how many rows were left out.
  std::string Load(const std::string& path);
  const OpponentList& List() const { return list_; }

  // An accepted read-in of an enemy page: the opponent is added or updated
  // and becomes the one in the enemy fields; an empty edEnemyLifePoints
  // gets the life points stored for it, a filled one gives it its value.
  std::string EnemyReadIn(std::string_view page);
  // The player typed into edEnemyLifePoints: the value of the opponent in the
  // enemy fields (empty: not known).
  std::string LifePointsTyped();
  // The opponent in the enemy fields: the one last read in or selected while
  // the eight fields still hold its numbers.
  std::optional<std::size_t> InFields() const;

  // The window's operations, by index in the list. An index out of range
  // does nothing.
  std::string Select(std::size_t index);
  // An empty name (after blanks are trimmed) is refused.
  std::string Rename(std::size_t index, std::string_view name);
  // An empty or blank text: not known; else ParseLeadingInt of it.
  std::string SetLifePoints(std::size_t index, std::string_view text);
  std::string Remove(std::size_t index);
  // Asks first; a no keeps the list.
  std::string ClearAfterConfirmation(WindowId owner);

  // The planner's points as typed (PlanView says when they are not usable).
  void PlanPointsTyped(std::string_view text);
  const std::string& PlanPointsText() const { return planText_; }

  // After anything that may have written the fields or the list.
  void InputMayHaveChanged();
  // Takes what the worker offers; true when something shown changed.
  bool Woken();

  PlanView Plan() const;
  OpponentsState State() const;
  OpponentsDrawing Draw(int width = kOpponentsWidth, int height = kOpponentsHeight) const;

  std::chrono::milliseconds Delay() const { return delay_; }
  void SetDelay(std::chrono::milliseconds delay) { delay_ = delay; }
  void WaitIdle();
  uint64_t OddsComputed() const { return worker_ ? worker_->OddsComputed() : 0; }

 private:
  OpponentJob JobNow() const;
  std::string Save();
  std::string NameForNumber(int n) const;

  Controls& window_;
  FrontEnd& frontEnd_;
  OpponentList list_;
  std::optional<std::size_t> current_;
  std::string planText_;
  std::optional<int32_t> planPoints_;
  bool planEmpty_ = true;
  std::chrono::milliseconds delay_{150};
  std::optional<OpponentJob> requested_;
  std::optional<OpponentFigures> figures_;  // only ever of the job requested when it came
  std::string lastSaveNote_;
  std::unique_ptr<OpponentWorker> worker_;
};

}  // namespace arbalon
