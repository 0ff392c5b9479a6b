/*
 * Builds the table of controls from the ARBALON_CONTROLS list and answers lookups by id and name,
 * relying on ControlId coming from the same list in the same order, so that an id is also its row
 * number.
 */
#include "engine/controls.h"

#include <algorithm>
#include <array>
#include <vector>

namespace arbalon {
namespace {

constexpr std::array<ControlInfo, kControlCount> kControls = {{
#define ARBALON_CONTROL_INFO(name, kind, window) \
  {ControlId::name, #name, ControlKind::kind, WindowId::window},
    ARBALON_CONTROLS(ARBALON_CONTROL_INFO)
#undef ARBALON_CONTROL_INFO
}};

// Collected on the first call and kept for the rest of the program, so the spans MainEditBoxes
// hands out stay valid.
const std::vector<ControlId>& EditBoxes() {
  static const std::vector<ControlId> boxes = [] {
    std::vector<ControlId> v;
    for (const auto& c : kControls)
      if (c.kind == ControlKind::EditBox && c.window == WindowId::Main) v.push_back(c.id);
    return v;
  }();
  return boxes;
}

}  // namespace

std::span<const ControlInfo> AllControls() {
  return kControls;
}

const ControlInfo& InfoOf(ControlId id) {
  // There is no range check: Count_ is one past the last row and must not be passed.
  return kControls[static_cast<std::size_t>(id)];
}

std::string_view NameOf(ControlId id) {
  return InfoOf(id).name;
}

std::string_view NameOf(WindowId window) {
  switch (window) {
#define ARBALON_WINDOW_NAME(name) \
  case WindowId::name:            \
    return #name;
    ARBALON_WINDOWS(ARBALON_WINDOW_NAME)
#undef ARBALON_WINDOW_NAME
  }
  return "?";
}

std::optional<ControlId> FindControl(std::string_view name) {
  auto it = std::find_if(kControls.begin(), kControls.end(),
                         [name](const ControlInfo& c) { return c.name == name; });
  if (it == kControls.end()) return std::nullopt;
  return it->id;
}

std::span<const ControlId> MainEditBoxes() {
  return EditBoxes();
}

}  // namespace arbalon
