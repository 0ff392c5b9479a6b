#pragma once

#include <cstddef>
#include <optional>

#include "engine/control_store.h"
#include "program/display_list.h"
#include "program/front_end.h"
#include "program/opponents.h"

namespace arbalon {

// The opponents window: the list drawn on its canvas, the selected
// opponent's name and life points in two fields below it, the remove and
// clear buttons and the planner's points. Built when first opened, beside
// the others, blocking none. It shows what LiveOpponents holds; Refresh
// after anything that may have changed that. Window's thread only.
class OpponentsWindow {
 public:
  OpponentsWindow(ControlStore& store, FrontEnd& frontEnd, const LiveOpponents& opponents);
  OpponentsWindow(const OpponentsWindow&) = delete;
  OpponentsWindow& operator=(const OpponentsWindow&) = delete;

  // Shows it, created the first time; one already showing comes to the front.
  void Open();
  void Close();
  bool Visible() const;
  // After a language load.
  void TextsChanged();
  // Repaints the list when what it shows changed, and puts the selected
  // opponent into the fields below it when the selection changed.
  void Refresh();
  // The opponent the fields below the list belong to.
  std::optional<std::size_t> Selected() const { return shown_; }

 private:
  void ApplyTexts();
  void ShowSelected();

  ControlStore& store_;
  FrontEnd& frontEnd_;
  const LiveOpponents& opponents_;
  bool created_ = false;
  std::optional<DisplayList> painted_;
  std::optional<std::size_t> shown_;
  bool fieldsShown_ = false;
};

}  // namespace arbalon
