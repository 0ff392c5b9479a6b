/*
 * Keeps the opponents met so far in memory and moves them to and from their file. The file's
 * entries are a mix of opponents and rows that could not be read; the latter keep their place and
 * are written back, while callers count opponents alone and EntryOf translates between the two.
 * Load comes first, since it sets the path and the state on which Save decides.
 */
#include "program/opponent_list.h"

#include <algorithm>

#include "config/file_io.h"
#include "config/platform.h"

namespace arbalon {
namespace {

// Life points are left out because Record keeps them apart from the other numbers, so a difference
// there does not make another opponent.
bool SameNumbers(const FighterStats& a, const FighterStats& b) {
  FighterStats x = a, y = b;
  x.lifePoints = y.lifePoints = 0;
  return x == y;
}

// A file that holds nothing (or only blanks) has nothing to lose either.
bool HoldsNothing(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

// Starts from an empty list whatever was loaded before. A missing or blank file leaves the state
// Missing, which still allows saving; one that cannot be read or parsed becomes Unreadable, and
// Save then refuses to replace it.
void OpponentList::Load(const std::string& path) {
  path_ = path;
  file_ = OpponentsFile{};
  problem_.clear();
  state_ = FileState::Missing;
  if (platform::TypeOf(path, true) == platform::EntryType::Missing) return;
  std::string error;
  const std::optional<std::string> bytes = ReadFileBytes(path, &error);
  if (!bytes) {
    state_ = FileState::Unreadable;
    problem_ = FileNameAsText(error);
    return;
  }
  if (HoldsNothing(*bytes)) return;
  OpponentsParse parsed = ParseOpponentsFile(*bytes);
  if (!parsed.file) {
    state_ = FileState::Unreadable;
    problem_ = FileNameAsText(path) + ": " + parsed.why;
    return;
  }
  file_ = std::move(*parsed.file);
  state_ = FileState::Loaded;
  if (const int bad = file_.UnreadableCount(); bad > 0)
    problem_ = FileNameAsText(path) + ": " + std::to_string(bad) +
               (bad == 1 ? " row could not be read; it is kept as it stands."
                         : " rows could not be read; they are kept as they stand.");
}

std::size_t OpponentList::Count() const { return file_.Opponents().size(); }

// With an opponent, an unreadable row and another opponent in the file, index 1 gives entry 2. An
// index past the last opponent gives the number of entries, on which at() in the callers throws.
std::size_t OpponentList::EntryOf(std::size_t i) const {
  std::size_t seen = 0;
  for (std::size_t e = 0; e < file_.entries.size(); ++e)
    if (std::holds_alternative<Opponent>(file_.entries[e]) && seen++ == i) return e;
  return file_.entries.size();
}

const Opponent& OpponentList::At(std::size_t i) const {
  return std::get<Opponent>(file_.entries.at(EntryOf(i)));
}

Opponent& OpponentList::Mutable(std::size_t i) {
  return std::get<Opponent>(file_.entries.at(EntryOf(i)));
}

// An opponent with a page name is recognised by that name, one without by equal numbers. A known
// one gets the new numbers but keeps its life points and its name, which the player may have
// changed.
OpponentList::Recorded OpponentList::Record(const FighterStats& numbers,
                                            const std::string& pageName,
                                            const std::function<std::string(int)>& nameForNumber) {
  const std::size_t n = Count();
  for (std::size_t i = 0; i < n; ++i) {
    const Opponent& o = At(i);
    const bool same = pageName.empty() ? o.pageName.empty() && SameNumbers(o.stats, numbers)
                                       : o.pageName == pageName;
    if (!same) continue;
    Opponent& m = Mutable(i);
    const int32_t life = m.stats.lifePoints;
    m.stats = numbers;
    m.stats.lifePoints = life;
    return {i, false};
  }
  Opponent o;
  o.pageName = pageName;
  o.name = pageName;
  // Runs until a name is free, so nameForNumber must at some point give one that is neither empty
  // nor taken.
  for (int k = 1; o.name.empty(); ++k) {
    std::string candidate = nameForNumber(k);
    const bool taken = [&] {
      for (std::size_t i = 0; i < n; ++i)
        if (At(i).name == candidate) return true;
      return false;
    }();
    if (!taken) o.name = std::move(candidate);
  }
  o.stats = numbers;
  o.stats.lifePoints = 0;
  // Gives the new row a cell for each further column that the file brought along.
  o.otherCells.resize(file_.otherColumns.size());
  file_.entries.emplace_back(std::move(o));
  return {n, true};
}

void OpponentList::SetLifePoints(std::size_t i, std::optional<int32_t> lifePoints) {
  Opponent& o = Mutable(i);
  o.lifePointsKnown = lifePoints.has_value();
  o.stats.lifePoints = lifePoints.value_or(0);
}

void OpponentList::Rename(std::size_t i, std::string name) { Mutable(i).name = std::move(name); }

void OpponentList::Remove(std::size_t i) {
  file_.entries.erase(file_.entries.begin() + static_cast<std::ptrdiff_t>(EntryOf(i)));
}

void OpponentList::Clear() {
  // Rows that could not be read are the player's to mend, not the list's to drop.
  std::erase_if(file_.entries, [](const OpponentsEntry& e) {
    return std::holds_alternative<Opponent>(e);
  });
}

bool OpponentList::Save(std::string* error) {
  if (state_ == FileState::Unreadable) {
    if (error)
      *error = problem_ + " The opponents of this run are kept until the program ends, not saved.";
    return false;
  }
  if (!platform::ReplaceFileAtomically(path_, SerializeOpponentsFile(file_))) {
    if (error) *error = "Unable to write to " + FileNameAsText(path_);
    return false;
  }
  state_ = FileState::Loaded;
  return true;
}

}  // namespace arbalon
