/*
 * Runs the window that shows the opponents list, with edit fields for the selected entry below it.
 * The first Open creates the window, and Refresh then brings fields and canvas up to date,
 * painting only what differs from the last drawing. The opponents are held by const reference, so
 * edits to the list are made elsewhere and arrive here through Refresh.
 */
#include "program/opponents_window.h"

#include "config/language.h"
#include "program/layout.h"

namespace arbalon {

using enum ControlId;

OpponentsWindow::OpponentsWindow(ControlStore& store, FrontEnd& frontEnd,
                                 const LiveOpponents& opponents)
    : store_(store), frontEnd_(frontEnd), opponents_(opponents) {}

void OpponentsWindow::ApplyTexts() {
  const OpponentTexts& t = OpponentText;
  store_.SetText(OpponentsForm, t.caption);
  store_.SetText(lblOpponentName, t.nameLabel);
  store_.SetText(lblOpponentLifePoints, t.lifePointsLabel);
  store_.SetText(btnOpponentRemove, t.removeButton);
  store_.SetText(btnOpponentsClear, t.clearButton);
  store_.SetText(lblPlanPoints, t.planPointsLabel);
}

bool OpponentsWindow::Visible() const {
  return created_ && frontEnd_.WindowVisible(WindowId::Opponents);
}

void OpponentsWindow::Open() {
  if (!created_) {
    LoadCreationState(store_, WindowId::Opponents);
    ApplyTexts();
    // Points given to the planner before the window existed.
    store_.SetText(edPlanPoints, opponents_.PlanPointsText());
    // Makes ShowSelected fill and enable or disable the fields even when nothing is selected.
    fieldsShown_ = false;
    ShowSelected();
    frontEnd_.CreateWindow(WindowId::Opponents);
    created_ = true;
  }
  // Asked before ShowWindow, which would otherwise hide the difference between a window just
  // opened and one already up.
  const bool wasVisible = Visible();
  frontEnd_.ShowWindow(WindowId::Opponents);
  if (wasVisible) return;
  // Nothing was painted while it was hidden.
  painted_.reset();
  Refresh();
}

void OpponentsWindow::Close() {
  frontEnd_.HideWindow(WindowId::Opponents);
}

void OpponentsWindow::TextsChanged() {
  // Before creation there is nothing to replace: Open applies the texts of that moment.
  if (!created_) return;
  ApplyTexts();
  painted_.reset();
  Refresh();
}

void OpponentsWindow::ShowSelected() {
  const std::optional<std::size_t> selected = opponents_.InFields();
  // While the player types into the fields below the list they keep what
  // was typed: only another selection replaces it.
  if (fieldsShown_ && selected == shown_) {
    // Typed in the main window's life points field, say.
    if (selected) {
      const Opponent& o = opponents_.List().At(*selected);
      const std::string typed = store_.Text(edOpponentLifePoints);
      // Compared as numbers, so another spelling of the same value stays as typed. An empty field
      // matches unknown life points but not a known 0.
      const bool same = o.lifePointsKnown
                            ? !typed.empty() && ParseLeadingInt(typed) == o.stats.lifePoints
                            : typed.empty();
      if (!same) {
        if (o.lifePointsKnown)
          store_.SetNumber(edOpponentLifePoints, o.stats.lifePoints);
        else
          store_.SetText(edOpponentLifePoints, "");
      }
    }
    return;
  }
  shown_ = selected;
  // Tells fields filled for no selection from fields never filled, as shown_ can be empty in both
  // cases.
  fieldsShown_ = true;
  const bool any = selected.has_value();
  if (any) {
    const Opponent& o = opponents_.List().At(*selected);
    store_.SetText(edOpponentName, o.name);
    if (o.lifePointsKnown)
      store_.SetNumber(edOpponentLifePoints, o.stats.lifePoints);
    else
      store_.SetText(edOpponentLifePoints, "");
  } else {
    store_.SetText(edOpponentName, "");
    store_.SetText(edOpponentLifePoints, "");
  }
  for (ControlId id : {edOpponentName, edOpponentLifePoints, btnOpponentRemove})
    store_.SetEnabled(id, any);
}

void OpponentsWindow::Refresh() {
  if (!created_) return;
  ShowSelected();
  store_.SetEnabled(btnOpponentsClear, opponents_.List().Count() > 0);
  // A hidden window still gets its fields and button states; the canvas waits for Open.
  if (!Visible()) return;
  OpponentsDrawing drawing = opponents_.Draw(kOpponentsWidth, kOpponentsHeight);
  // After a reset painted_ equals no drawing, so the canvas is painted even if its content is the
  // same.
  if (drawing.list == painted_) return;
  frontEnd_.PaintCanvas(cvOpponents, drawing.list);
  painted_ = std::move(drawing.list);
}

}  // namespace arbalon
