#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/controls.h"

namespace arbalon {

class ControlStore;

// The colours of the layout: the platform's system colours by their role,
// and fixed red, green and blue values.
enum class Colour : uint8_t {
  Default,    // the platform's own colour for that part of that control
  Window,     // system colour COLOR_WINDOW (5)
  ScrollBar,  // system colour COLOR_SCROLLBAR (0)
  Light3D,    // system colour COLOR_3DLIGHT (22)
  Highlight,  // system colour COLOR_HIGHLIGHT (13)
  Maroon,
  Green,
  Yellow,
  Blue,
  Olive,
  Red,
  White,
  Black,
};

struct Rgb {
  uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The value of a fixed colour; nothing for Default and the system colours.
std::optional<Rgb> FixedColour(Colour colour);

// COLOR_3DLIGHT of the Windows desktop's default scheme, for a toolkit whose
// palette has no such colour.
inline constexpr Rgb kDefaultLight3D{227, 227, 227};

// How a control's text looks: its colour, its background and its style.
struct Look {
  constexpr Look(Colour textColour = Colour::Default, Colour backgroundColour = Colour::Default,
                 bool isBold = false, bool isItalic = false, bool isUnderlined = false)
      : text(textColour),
        background(backgroundColour),
        bold(isBold),
        italic(isItalic),
        underline(isUnderlined) {}

  Colour text;
  Colour background;
  bool bold;
  bool italic;
  bool underline;
  friend bool operator==(const Look&, const Look&) = default;
};

// The two looks of a link label: at rest and with the pointer over it. The
// author link blinks between the same two.
struct LinkLooks {
  ControlId link;
  Look normal;
  Look hover;
};

// Every link label's looks; nothing for another control.
const LinkLooks* LinkLooksOf(ControlId id);

// Options of a control in the layout, one bit each.
enum ControlOption : uint32_t {
  kDigitsOnly = 1u << 0,      // the user can type digits only
  kReadOnly = 1u << 1,        // the user cannot change the text
  kCentred = 1u << 2,         // text centred (edit boxes, labels)
  kRightAligned = 1u << 3,    // text right-aligned
  kFitsText = 1u << 4,        // the size follows the text, fitted again at each change
  kHandCursor = 1u << 5,      // the pointer over it is the system hand cursor
  kLink = 1u << 6,            // reports clicks and the pointer entering and leaving
  kDisabled = 1u << 7,        // created disabled (greyed, never takes the focus)
  kNoFocus = 1u << 8,         // never takes the keyboard focus
  kWordWrap = 1u << 9,        // the label's text wraps at word boundaries
  kBorder = 1u << 10,         // a thin single-line border without a 3-D edge
  kMultiLine = 1u << 11,      // an edit box of several lines
  kScrollBars = 1u << 12,     // horizontal and vertical scroll bars, lines not wrapped
  kFixedPitch = 1u << 13,     // a fixed-pitch font is asked for
  kEditable = 1u << 14,       // a combo box with an edit field the user types into
  kPictureSize = 1u << 15,    // the size is that of the picture loaded into it
  kCreatedLater = 1u << 16,   // created by start-up after the rest of its window
  kRunning = 1u << 17,        // a timer that runs from the window's creation
  kCurrentEntry = 1u << 18,   // a combo box whose creation entry is current
  kAppendContact = 1u << 19,  // AuthorContactNumber follows the text
};

// One control of a window: where it stands, what it shows at creation and how.
struct ControlLayout {
  constexpr ControlLayout(ControlId control, ControlId parentControl, int left, int top, int w,
                          int h, std::string_view initialText = {}, uint32_t optionBits = 0,
                          Look initialLook = {}, int fontCellHeight = 0, int intervalMs = 0)
      : id(control),
        parent(parentControl),
        x(left),
        y(top),
        width(w),
        height(h),
        text(initialText),
        options(optionBits),
        look(initialLook),
        fontCell(fontCellHeight),
        interval(intervalMs) {}

  ControlId id;
  ControlId parent;  // the window's form or a group box
  int x = 0, y = 0;  // top-left corner in the parent's client area
  int width = 0, height = 0;
  std::string_view text;  // UTF-8; InitialText() gives the program's form
  uint32_t options = 0;
  Look look;
  int fontCell = 0;  // font cell height in pixels; 0 for the window's font
  int interval = 0;  // timers: milliseconds
};

// What a window is, beside where it stands and what it holds, one bit each.
// The front ends and the program ask these instead of naming windows.
enum WindowTrait : uint32_t {
  kBuiltAtStartUp = 1u << 0,   // built by Program::StartUp; else when first opened
  kOwnedByMain = 1u << 1,      // stays in front of the main window, no taskbar entry of its own
  kModal = 1u << 2,            // shown modally: every other window waits until it closes
  kTakesTab = 1u << 3,         // Tab, Shift+Tab and a radio group's arrow keys move the focus
  kTakesKeys = 1u << 4,        // the program's keys (F2, F3) work in it
  kFollowsIntoTray = 1u << 5,  // hidden with the main window into the tray, back with it
  kKeptOnScreen = 1u << 6,     // moved onto the screen where its place lies past an edge
};

struct WindowLayout {
  WindowId window;
  ControlId form;
  std::string_view caption;  // UTF-8
  int x = 0, y = 0;          // top-left corner on the screen
  int clientWidth = 0, clientHeight = 0;
  bool minimiseBox = false;
  uint32_t traits = 0;  // WindowTrait bits
  // In creation order, each group box followed by its children: the
  // keyboard's Tab order over the whole window.
  std::span<const ControlLayout> controls;
};

const WindowLayout& LayoutOf(WindowId window);

inline bool Is(WindowId window, WindowTrait trait) {
  return (LayoutOf(window).traits & trait) != 0;
}

// The analysis window's client area, all of it its canvas.
inline constexpr int kAnalysisWidth = 560;
inline constexpr int kAnalysisHeight = 650;

// The opponents window: its canvas (kOpponentsWidth × kOpponentsHeight of
// program/opponents.h) over the top, two rows of fields below it.
inline constexpr int kOpponentsClientHeight = 484;

// The row of a control; nothing for the forms.
const ControlLayout* FindLayout(ControlId id);

// The text a control has at its creation, in code page 1251.
std::string InitialText(const ControlLayout& control);

// The texts of the language loaded (WindowText) into the options and help
// windows and the translation notice, whose "%1" is AuthorContactNumber. A
// control without its key gets its creation text again, a help line without
// its key the creation text's line, so no text of an earlier file stays.
void ApplyWindowTexts(Controls& window);

// A rectangle in a window's client coordinates.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The control's place in its window's client area, the group boxes it stands
// in counted in (its layout size; a control that fits its text or picture
// reports 0 × 0).
Rect ClientRectOf(ControlId id);

// Where the main window's notes stand: the band along the bottom of its
// client area, below every control and as wide as the controls stand, over
// the translation notice (a label that takes no click).
Rect NoteArea();

// Puts the creation state of the window's controls into the store: texts,
// enabled and checked states, running timers, the combo box's entry.
void LoadCreationState(ControlStore& store, WindowId window);

}  // namespace arbalon
