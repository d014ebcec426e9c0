// A popup menu as the editor builds it and a window shows it: items with a
// caption, a round radio mark when checked, a tag that reports the choice,
// and submenus. Where the window system draws no menus of its own (X11),
// the editor supplies the look through TMenuLook and the window runs the
// menu with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/editor_window_types.h"

namespace korvast::platform {

struct TMenuItem {
  std::string Caption;
  bool RadioItem = false;
  bool Checked = false;
  int32_t Tag = 0;
  // A submenu's items; an item without any is one to choose.
  std::vector<TMenuItem> Items;
};

// What a menu's closing reports when nothing was chosen.
constexpr int32_t kNoMenuChoice = -1;

// One level of a menu laid out as a panel: its size, and where each item
// lies (from ItemTops[i], ItemHeights[i] pixels high, the panel's width).
struct TMenuLayout {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<int32_t> ItemTops;
  std::vector<int32_t> ItemHeights;
};

// The look of a menu panel. Editor thread; the window keeps no pixels of it
// beyond the next call.
class TMenuLook {
 public:
  virtual TMenuLayout Layout(const TMenuItem& level) = 0;
  // The panel of a level with one item highlighted (-1: none).
  virtual TPixelView Paint(const TMenuItem& level, const TMenuLayout& layout, int32_t highlighted) = 0;

 protected:
  ~TMenuLook() = default;
};

}  // namespace korvast::platform
