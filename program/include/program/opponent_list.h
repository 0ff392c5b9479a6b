#pragma once

// The opponents a player has read in, kept across runs in the opponents file
// beside the program. An accepted enemy read-in adds its opponent, or updates
// the one read before: the same name as found on the page, or, for a page
// without a name, the same eight numbers.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/opponents_file.h"

namespace arbalon {

class OpponentList {
 public:
  enum class FileState {
    Missing,     // no file yet: the first save makes one
    Loaded,      // read; rows it could not read are kept as they stood
    Unreadable,  // there, but not to be read at all: never written this run
  };

  // Reads the file at `path` (UTF-8), forgetting what was held before.
  void Load(const std::string& path);
  FileState State() const { return state_; }
  // Why the file could not be read, or how many of its rows were left out:
  // one line, code page 1251; empty when there is nothing to say.
  const std::string& Problem() const { return problem_; }

  std::size_t Count() const;
  const Opponent& At(std::size_t i) const;

  struct Recorded {
    std::size_t index = 0;
    bool added = false;
  };
  // An accepted enemy read-in: `numbers` without the life points (those are
  // the player's to type), `pageName` as the page gave it (empty: none). A
  // new opponent is named after the page, else `nameForNumber(N)` for the
  // smallest N not yet taken ("Enemy N").
  Recorded Record(const FighterStats& numbers, const std::string& pageName,
                  const std::function<std::string(int)>& nameForNumber);
  // Nothing: not known.
  void SetLifePoints(std::size_t i, std::optional<int32_t> lifePoints);
  void Rename(std::size_t i, std::string name);
  void Remove(std::size_t i);
  void Clear();

  // Replaces the file atomically with the list. Refused, with `error` (code
  // page 1251), for a file that could not be read: what it holds was never
  // seen, so the list of this run stays in memory only.
  bool Save(std::string* error = nullptr);

 private:
  Opponent& Mutable(std::size_t i);
  std::size_t EntryOf(std::size_t i) const;

  std::string path_;
  FileState state_ = FileState::Missing;
  std::string problem_;
  OpponentsFile file_;
};

}  // namespace arbalon
