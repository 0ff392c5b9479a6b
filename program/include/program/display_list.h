#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "program/layout.h"

namespace arbalon {

// The colours the program's canvases share, so that their tables and texts
// look alike.
namespace canvas_colours {
inline constexpr Rgb kText{0, 0, 0};
inline constexpr Rgb kMuted{105, 105, 105};
inline constexpr Rgb kAxis{150, 150, 150};
inline constexpr Rgb kRowShade{242, 242, 242};
}  // namespace canvas_colours

// What a canvas control shows, worked out by the program to the pixel: a
// front end paints the items in order and adds nothing of its own. Three
// kinds of item are enough for every figure: filled rectangles, lines and
// single lines of text.
enum class TextAlign : uint8_t { Left, Centre, Right };

struct DrawItem {
  enum class Kind : uint8_t {
    Fill,  // `box` filled with `colour`
    Line,  // one pixel wide from (box.x, box.y) to (box.x + box.width,
           // box.y + box.height), both ends drawn; widths may be negative
    Text,  // `text` on one line in `box`: aligned across as `align` says,
           // centred from top to bottom, in the window's font (bold when
           // `bold`), cut at the box's edges
  };

  Kind kind = Kind::Fill;
  Rect box;
  Rgb colour{0, 0, 0};
  std::string text;  // code page 1251
  TextAlign align = TextAlign::Left;
  bool bold = false;

  friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

struct DisplayList {
  Rgb background{255, 255, 255};  // the whole canvas, before the items
  std::vector<DrawItem> items;

  void Fill(Rect box, Rgb colour) { items.push_back({DrawItem::Kind::Fill, box, colour, {}}); }
  void Line(int x1, int y1, int x2, int y2, Rgb colour) {
    items.push_back({DrawItem::Kind::Line, {x1, y1, x2 - x1, y2 - y1}, colour, {}});
  }
  void Text(Rect box, std::string_view text, Rgb colour, TextAlign align = TextAlign::Left,
            bool bold = false) {
    items.push_back({DrawItem::Kind::Text, box, colour, std::string(text), align, bold});
  }

  friend bool operator==(const DisplayList&, const DisplayList&) = default;
};

}  // namespace arbalon
