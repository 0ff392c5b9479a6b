/*
 * Keeps a list of recorded opponents beside the main window's enemy fields and has a worker
 * compute odds and a stat plan from both. A change of numbers leads to InputMayHaveChanged, which
 * builds a job from the fields, the list and the plan points and requests it when it differs from
 * the last one. The worker wakes the program through FrontEnd; Woken takes its figures, and Plan
 * and State check that they still fit before using them. Methods returning a string return a note
 * for the player, or an empty one when there is nothing to say.
 */
#include "program/opponents.h"

#include <algorithm>

#include "engine/batch.h"
#include "engine/codepage.h"
#include "engine/fight.h"
#include "engine/format.h"
#include "import/page_name.h"
#include "import/text_scan.h"
#include "program/front_end.h"

namespace arbalon {
namespace {

// Lets an entry be matched with the fields by its other numbers alone, as life points may be
// unknown or typed separately.
FighterStats WithoutLife(FighterStats s) {
  s.lifePoints = 0;
  return s;
}

// An opponent's numbers as the fight takes them: unknown life points as none.
FighterStats FightNumbers(const Opponent& o) {
  FighterStats s = o.stats;
  if (!o.lifePointsKnown) s.lifePoints = 0;
  return s;
}

}  // namespace

// Blanks around the number are ignored, but a sign, a point or a blank inside it refuses the whole
// text. An empty and a bad text both give nullopt; the empty flag tells them apart.
std::optional<int32_t> ParsePlanPoints(std::string_view text, bool* empty) {
  const std::string_view t = TrimmedOfBlanks(text);
  if (empty) *empty = t.empty();
  // Four digits keep the value at 9999 or below, so the sum cannot overflow. Leading zeros count
  // towards the length: "00012" is refused.
  if (t.empty() || t.size() > 4) return std::nullopt;
  int32_t value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxPlanPoints) return std::nullopt;
  return value;
}

LiveOpponents::LiveOpponents(Controls& window, FrontEnd& frontEnd)
    : window_(window), frontEnd_(frontEnd) {}

// The worker's callback captures this object, so the worker goes while the other members still
// exist.
LiveOpponents::~LiveOpponents() {
  worker_.reset();
}

std::string LiveOpponents::Load(const std::string& path) {
  list_.Load(path);
  // An index into the previous list means nothing in the new one.
  current_.reset();
  InputMayHaveChanged();
  lastSaveNote_.clear();
  if (list_.State() == OpponentList::FileState::Unreadable) {
    // The saves of the run would only say it again.
    lastSaveNote_ = list_.Problem() + " " + OpponentText.unreadable;
    return lastSaveNote_;
  }
  return list_.Problem();
}

std::string LiveOpponents::NameForNumber(int n) const {
  return FillIn(OpponentText.enemyN, {std::to_string(n)});
}

// A success forgets the last note, so a later failure is told again even in the same words.
std::string LiveOpponents::Save() {
  std::string error;
  if (list_.Save(&error)) {
    lastSaveNote_.clear();
    return {};
  }
  // Said once: every change of the run would say it again.
  std::string note = list_.State() == OpponentList::FileState::Unreadable
                         ? list_.Problem() + " " + OpponentText.unreadable
                         : FillIn(OpponentText.notSaved, {error});
  if (note == lastSaveNote_) return {};
  lastSaveNote_ = note;
  return note;
}

// The current entry counts only while the enemy fields hold its numbers. Typing another strength
// makes this nullopt without touching current_, and typing the old one back finds the entry again.
std::optional<std::size_t> LiveOpponents::InFields() const {
  if (!current_ || *current_ >= list_.Count()) return std::nullopt;
  const FighterStats fields = WithoutLife(FieldNumbers(window_, Side::Enemy));
  if (!(WithoutLife(list_.At(*current_).stats) == fields)) return std::nullopt;
  return current_;
}

// The page's numbers must be in the enemy fields already: they are what is recorded, and the page
// text only gives the name. Life points then go one of two ways: an empty field is filled from the
// entry if it knows them, a typed value is stored in the entry.
std::string LiveOpponents::EnemyReadIn(std::string_view page) {
  std::string name = PageCharacterName(page, ParseOption.nameStart, ParseOption.nameEnd);
  // A page of another language may still carry the Russian words.
  if (name.empty() &&
      (ParseOption.nameStart != kDefaultNameStart || ParseOption.nameEnd != kDefaultNameEnd))
    name = PageCharacterName(page);
  const FighterStats numbers = WithoutLife(FieldNumbers(window_, Side::Enemy));
  const OpponentList::Recorded r =
      list_.Record(numbers, name, [this](int n) { return NameForNumber(n); });
  current_ = r.index;
  const std::string typed(TrimmedOfBlanks(window_.Text(ControlId::edEnemyLifePoints)));
  const Opponent& o = list_.At(r.index);
  if (typed.empty()) {
    if (o.lifePointsKnown) window_.SetNumber(ControlId::edEnemyLifePoints, o.stats.lifePoints);
  } else {
    // As the fight reads the field.
    list_.SetLifePoints(r.index, window_.Number(ControlId::edEnemyLifePoints));
  }
  InputMayHaveChanged();
  return Save();
}

std::string LiveOpponents::LifePointsTyped() {
  const std::optional<std::size_t> i = InFields();
  if (!i) return {};
  const std::string typed(TrimmedOfBlanks(window_.Text(ControlId::edEnemyLifePoints)));
  const std::optional<int32_t> life =
      typed.empty() ? std::nullopt
                    : std::optional<int32_t>(window_.Number(ControlId::edEnemyLifePoints));
  const Opponent& o = list_.At(*i);
  // Unknown and a known 0 are different here, though the fight takes both as 0: emptying a field
  // that held 0 is a change to be saved.
  const bool same = life ? o.lifePointsKnown && o.stats.lifePoints == *life : !o.lifePointsKnown;
  if (same) return {};
  list_.SetLifePoints(*i, life);
  InputMayHaveChanged();
  return Save();
}

// Copies the entry into the enemy fields, after which InFields can find it. The list itself stays
// as it was, so nothing is saved.
std::string LiveOpponents::Select(std::size_t index) {
  if (index >= list_.Count()) return {};
  const Opponent& o = list_.At(index);
  const FighterStats& s = o.stats;
  // In the order of kEnemyStatFields, whose size bounds the loop and must not exceed these 8.
  const int32_t numbers[8] = {s.strength, s.skill,  s.agility,   s.constitution,
                              s.charisma, s.armour, s.damageMin, s.damageMax};
  for (std::size_t k = 0; k < kEnemyStatFields.size(); ++k)
    window_.SetNumber(kEnemyStatFields[k], numbers[k]);
  if (o.lifePointsKnown)
    window_.SetNumber(ControlId::edEnemyLifePoints, s.lifePoints);
  else
    window_.SetText(ControlId::edEnemyLifePoints, "");
  current_ = index;
  InputMayHaveChanged();
  return {};
}

std::string LiveOpponents::Rename(std::size_t index, std::string_view name) {
  if (index >= list_.Count()) return {};
  std::string clean(TrimmedOfBlanks(name));
  // One line in the list and in a spreadsheet's cell.
  for (char& c : clean)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  // A blank or unchanged name writes no file. No job is requested after a rename, since jobs are
  // built from numbers.
  if (clean.empty() || clean == list_.At(index).name) return {};
  list_.Rename(index, std::move(clean));
  return Save();
}

std::string LiveOpponents::SetLifePoints(std::size_t index, std::string_view text) {
  if (index >= list_.Count()) return {};
  const std::string_view t = TrimmedOfBlanks(text);
  const std::optional<int32_t> life =
      t.empty() ? std::nullopt : std::optional<int32_t>(ParseLeadingInt(t));
  // An empty optional equals no index, so this holds only for the entry in the fields. The main
  // window's field is then rewritten too, and both places show the same value.
  const bool inFields = InFields() == index;
  list_.SetLifePoints(index, life);
  if (inFields) {
    if (life)
      window_.SetNumber(ControlId::edEnemyLifePoints, *life);
    else
      window_.SetText(ControlId::edEnemyLifePoints, "");
  }
  InputMayHaveChanged();
  return Save();
}

std::string LiveOpponents::Remove(std::size_t index) {
  if (index >= list_.Count()) return {};
  list_.Remove(index);
  // Entries behind the removed one move up a place. With current_ at 5, removing 2 makes it 4,
  // removing 5 clears it and removing 7 leaves it.
  if (current_) {
    if (*current_ == index)
      current_.reset();
    else if (*current_ > index)
      --*current_;
  }
  InputMayHaveChanged();
  return Save();
}

std::string LiveOpponents::ClearAfterConfirmation(WindowId owner) {
  if (list_.Count() == 0) return {};
  if (!frontEnd_.Confirm(owner, OpponentText.confirmClear)) return {};
  list_.Clear();
  current_.reset();
  InputMayHaveChanged();
  return Save();
}

void LiveOpponents::PlanPointsTyped(std::string_view text) {
  planText_ = std::string(text);
  planPoints_ = ParsePlanPoints(text, &planEmpty_);
  InputMayHaveChanged();
}

// The plan is made against the list or, when that is empty, against the enemy fields alone.
// Without valid plan points planAgainst stays empty, so edits to the enemy fields do not alter the
// job.
OpponentJob LiveOpponents::JobNow() const {
  OpponentJob job;
  job.own = FieldNumbers(window_, Side::Own);
  for (std::size_t i = 0; i < list_.Count(); ++i)
    job.opponents.push_back(FightNumbers(list_.At(i)));
  job.planPoints = planPoints_;
  if (planPoints_)
    job.planAgainst =
        job.opponents.empty() ? std::vector{FieldNumbers(window_, Side::Enemy)} : job.opponents;
  return job;
}

void LiveOpponents::InputMayHaveChanged() {
  OpponentJob job = JobNow();
  // An equal job ends the call here, so it can follow any event without restarting work already
  // asked for.
  if (requested_ == job) return;
  requested_ = std::move(job);
  if (!worker_) worker_ = std::make_unique<OpponentWorker>([this] { frontEnd_.WakeProgram(); });
  worker_->Request(*requested_, delay_);
}

// The request is brought up to date first, so that the figures taken are judged by the numbers of
// this moment. True means figures_ was replaced.
bool LiveOpponents::Woken() {
  InputMayHaveChanged();
  if (!worker_) return false;
  std::optional<OpponentFigures> f = worker_->Take();
  // Figures of numbers no longer asked for are dropped: the newest win.
  if (!f || !requested_ || !(f->job == *requested_)) return false;
  figures_ = std::move(f);
  return true;
}

PlanView LiveOpponents::Plan() const {
  PlanView v;
  if (!planPoints_) {
    v.status = planEmpty_ ? PlanView::Status::NoPoints : PlanView::Status::BadPoints;
    return v;
  }
  v.points = *planPoints_;
  v.againstList = list_.Count() > 0;
  v.opponents = v.againstList ? list_.Count() : 1;
  v.status = PlanView::Status::Computing;
  // Figures of an earlier job stay in figures_ after a new request, and this comparison keeps them
  // out of the plan. Progress is passed on even before the plan is finished.
  if (figures_ && requested_ && figures_->job == *requested_) {
    v.progress = figures_->planProgress;
    if (figures_->planned) {
      v.status = PlanView::Status::Done;
      v.plan = figures_->plan;
    }
  }
  return v;
}

OpponentsState LiveOpponents::State() const {
  OpponentsState s;
  s.list = &list_;
  s.selected = InFields();
  const FighterStats own = FieldNumbers(window_, Side::Own);
  // Looser than in Plan: only the own numbers must match, and opponents are then looked up by
  // theirs. After one is added, the others keep their odds while the new one has none yet.
  const bool usable = figures_ && figures_->ranked && figures_->job.own == own;
  for (std::size_t i = 0; i < list_.Count(); ++i) {
    const OpponentOdds* odds = nullptr;
    if (usable) {
      const FighterStats numbers = FightNumbers(list_.At(i));
      const std::vector<FighterStats>& asked = figures_->job.opponents;
      // The odds may be fewer than the opponents asked for, hence both bounds. The pointers reach
      // into figures_, so the state must be used before that is replaced.
      for (std::size_t j = 0; j < asked.size() && j < figures_->odds.size(); ++j)
        if (asked[j] == numbers) odds = &figures_->odds[j];
    }
    s.odds.push_back(odds);
  }
  return s;
}

OpponentsDrawing LiveOpponents::Draw(int width, int height) const {
  return DrawOpponents(State(), OpponentText, width, height);
}

void LiveOpponents::WaitIdle() {
  if (worker_) worker_->WaitIdle();
}

}  // namespace arbalon
