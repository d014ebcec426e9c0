// The editor's menu panels: rows laid out to hold the captions, and the
// marks, arrows, highlight and captions found in the painted pixels.
#include <gtest/gtest.h>

#include "editor/menu_look.h"
#include "platform/resources.h"

namespace korvast {
namespace {

using platform::TMenuItem;

TMenuItem Item(const std::string& caption, bool checked = false, std::vector<TMenuItem> items = {}) {
  TMenuItem item;
  item.Caption = caption;
  item.RadioItem = true;
  item.Checked = checked;
  item.Items = std::move(items);
  return item;
}

TMenuItem Level(std::vector<TMenuItem> items) {
  TMenuItem level;
  level.Items = std::move(items);
  return level;
}

// The Linux build carries the face; the Windows build shows system menus
// and carries none.
bool HaveMenuFace() {
  platform::TResourceData data;
  return platform::FindResource(kMenuFontResource, "TTFFONT", data);
}

// Pixels of one row's stretch [left, right) much darker than the panel (or,
// with light, much lighter than the highlight).
int32_t InkIn(const platform::TPixelView& panel, const platform::TMenuLayout& layout, size_t row, int32_t left,
              int32_t right, bool light = false) {
  int32_t ink = 0;
  for (int32_t y = layout.ItemTops[row]; y < layout.ItemTops[row] + layout.ItemHeights[row]; ++y) {
    for (int32_t x = left; x < right; ++x) {
      const uint32_t c = panel.Bits[size_t(y) * size_t(panel.Width) + size_t(x)];
      const uint32_t sum = ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
      ink += (light ? sum > 3 * 200 : sum < 3 * 160) ? 1 : 0;
    }
  }
  return ink;
}

TEST(MenuLookTest, RowsFollowEachOtherAndThePanelHoldsTheWidestCaption) {
  TMenuLook look;
  const TMenuItem few = Level({Item("Mix"), Item("DJ")});
  const TMenuItem wide = Level({Item("Mix"), Item("Meatball+Confetti and a good deal more")});
  const platform::TMenuLayout narrow = look.Layout(few);
  const platform::TMenuLayout broad = look.Layout(wide);
  EXPECT_GT(broad.Width, narrow.Width);
  for (const platform::TMenuLayout* layout : {&narrow, &broad}) {
    ASSERT_EQ(layout->ItemTops.size(), 2u);
    ASSERT_EQ(layout->ItemHeights.size(), 2u);
    EXPECT_GT(layout->ItemTops[0], 0);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_GE(layout->ItemHeights[i], 20);
      EXPECT_LE(layout->ItemHeights[i], 24);
    }
    EXPECT_EQ(layout->ItemTops[1], layout->ItemTops[0] + layout->ItemHeights[0]);
    EXPECT_LT(layout->ItemTops[1] + layout->ItemHeights[1], layout->Height);
  }
  if (!HaveMenuFace()) GTEST_SKIP() << "no menu face in this build";
  // The long caption's ink ends before the panel's right edge.
  const platform::TPixelView panel = look.Paint(wide, broad, -1);
  EXPECT_GT(InkIn(panel, broad, 1, broad.Width / 2, broad.Width - 4), 0);
  EXPECT_EQ(InkIn(panel, broad, 1, broad.Width - 4, broad.Width - 1), 0);
}

TEST(MenuLookTest, MarksArrowsHighlightAndCaptionsArePainted) {
  TMenuLook look;
  const TMenuItem level = Level({Item("Default", true), Item("Mix", false, {Item("Gross Smile")}), Item("Drums"),
                                 Item("Bass", false, {Item("Light")})});
  const platform::TMenuLayout layout = look.Layout(level);
  const platform::TPixelView panel = look.Paint(level, layout, 3);
  ASSERT_NE(panel.Bits, nullptr);
  ASSERT_EQ(panel.Width, layout.Width);
  ASSERT_EQ(panel.Height, layout.Height);
  const int32_t markRight = 24;
  const int32_t arrowLeft = layout.Width - 24;
  // The radio mark on the checked item only; arrows on the submenus only.
  EXPECT_GT(InkIn(panel, layout, 0, 1, markRight), 0);
  EXPECT_EQ(InkIn(panel, layout, 2, 1, markRight), 0);
  EXPECT_GT(InkIn(panel, layout, 1, arrowLeft, layout.Width - 1), 0);
  EXPECT_EQ(InkIn(panel, layout, 0, arrowLeft, layout.Width - 1), 0);
  // The highlighted row is filled; the others show the panel.
  const auto at = [&](int32_t x, int32_t y) { return panel.Bits[size_t(y) * size_t(panel.Width) + size_t(x)]; };
  const int32_t middle3 = layout.ItemTops[3] + layout.ItemHeights[3] / 2;
  const int32_t middle2 = layout.ItemTops[2] + layout.ItemHeights[2] / 2;
  EXPECT_NE(at(6, middle3), at(6, middle2));
  EXPECT_EQ(at(6, middle2), at(layout.Width / 2, layout.ItemTops[0] - 1));
  EXPECT_NE(at(0, 0), at(6, middle2));  // the border
  if (!HaveMenuFace()) GTEST_SKIP() << "no menu face in this build";
  for (size_t row : {0u, 1u, 2u}) EXPECT_GT(InkIn(panel, layout, row, markRight, arrowLeft), 10) << row;
  // The highlighted caption and arrow are light on the fill.
  EXPECT_GT(InkIn(panel, layout, 3, markRight, arrowLeft, true), 10);
  EXPECT_GT(InkIn(panel, layout, 3, arrowLeft, layout.Width - 4, true), 0);
}

TEST(MenuLookTest, CaptionsAreWindows1252) {
  if (!HaveMenuFace()) GTEST_SKIP() << "no menu face in this build";
  TMenuLook look;
  // As Windows-1252 these bytes are two characters ("Ã©"), not UTF-8's one.
  std::string pairs;
  for (int i = 0; i < 20; ++i) pairs += "\xC3\xA9";
  const platform::TMenuLayout twoEach = look.Layout(Level({Item(pairs)}));
  const platform::TMenuLayout oneEach = look.Layout(Level({Item(std::string(20, '\xE9'))}));
  EXPECT_GT(twoEach.Width, oneEach.Width + 40);
}

}  // namespace
}  // namespace korvast
