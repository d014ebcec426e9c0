// The popup menu's navigation without a window: scripts of pointer moves,
// presses, releases, keys and the clock, and where the panels go on screens
// too small for them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/menu_navigator.h"

namespace korvast::platform {
namespace {

// Panels 100 pixels wide, rows of 20 below a padding of 2, as a look lays them out.
constexpr int32_t kPanelWidth = 100;
// Row i starts 2 + 20 * i below a panel's top, so the centre of row 1 lies 32 below it.
constexpr int32_t kPad = 2;
constexpr int32_t kRow = 20;

// A fixed geometry that the expected rectangles can be worked out from by hand. Paint hands back
// an empty view, as no test here looks at pixels.
class TRowLook final : public TMenuLook {
 public:
  TMenuLayout Layout(const TMenuItem& level) override {
    TMenuLayout layout;
    layout.Width = kPanelWidth;
    for (size_t i = 0; i < level.Items.size(); ++i) {
      layout.ItemTops.push_back(kPad + int32_t(i) * kRow);
      layout.ItemHeights.push_back(kRow);
    }
    // The padding counts above and below the rows: the four top-level items give 2 * 2 + 4 * 20 =
    // 84, B's three give 64 and C's five give 104.
    layout.Height = 2 * kPad + int32_t(level.Items.size()) * kRow;
    return layout;
  }
  TPixelView Paint(const TMenuItem&, const TMenuLayout&, int32_t) override { return {}; }
};

TMenuItem Leaf(int32_t tag) {
  TMenuItem item;
  item.Caption = "item";
  item.Tag = tag;
  return item;
}

// Tag keeps its default here, and what makes the item a submenu is its non-empty Items. TestMenu
// uses it for the root as well, whose Items are the top level.
TMenuItem Submenu(std::vector<TMenuItem> items) {
  TMenuItem item;
  item.Caption = "submenu";
  item.Items = std::move(items);
  return item;
}

// A (tag 0), B (10, 11, 12), C (20 to 24), D (3).
TMenuItem TestMenu() {
  return Submenu({Leaf(0), Submenu({Leaf(10), Leaf(11), Leaf(12)}),
                  Submenu({Leaf(20), Leaf(21), Leaf(22), Leaf(23), Leaf(24)}), Leaf(3)});
}

// Rectangles are left, top, right, bottom, not a size.
constexpr TMenuRect kScreen{0, 0, 800, 600};
constexpr TScreenPoint kAt{100, 100};
// Where the items lie when the menu opens at kAt: the top level, and B's
// submenu beside it with its first row level with B.
constexpr TScreenPoint Top(int32_t item) { return {150, kAt.Y + kPad + item * kRow + kRow / 2}; }
// B's panel spans x 200 to 300 and starts one row below the menu's top, at 120. InB(0) is
// therefore y 132, the same height as Top(1).
constexpr TScreenPoint InB(int32_t item) { return {250, kAt.Y + kRow + kPad + item * kRow + kRow / 2}; }
constexpr TScreenPoint kOutside{700, 500};
// On a 150 x 150 screen a menu opened at (60, 70) moves left and up and
// lies under the pointer, on A.
constexpr TMenuRect kSmallScreen{0, 0, 150, 150};
// The menu is 100 x 84, so it fits on neither side of this point and is moved in to (50, 66). A's
// row then covers y 68 to 88, which holds the pointer's 70.
constexpr TScreenPoint kOnA{60, 70};

enum class TAct { Move, Press, Release, Key, Tick };
// Which fields count depends on Act: Point for the pointer steps, Ms for Move and Tick, Key for
// Key. The makers below fill them by position, so the order of the fields matters.
struct TStep {
  TAct Act;
  TScreenPoint Point{};
  int64_t Ms = 0;
  TKey Key = TKey::kOther;
};
// The time is a reading of the clock, not a span since the last step. It stays 0 in scripts where
// the delay plays no part.
TStep Move(TScreenPoint point, int64_t ms = 0) { return {TAct::Move, point, ms}; }
TStep Press(TScreenPoint point) { return {TAct::Press, point}; }
TStep Release(TScreenPoint point) { return {TAct::Release, point}; }
TStep Tick(int64_t ms) { return {TAct::Tick, {}, ms}; }
TStep Key(TKey key) { return {TAct::Key, {}, 0, key}; }

// The state is not looked at between steps, so steps after the menu has closed still reach the
// navigator; the last test relies on this.
void RunSteps(TMenuNavigator& menu, const std::vector<TStep>& steps) {
  for (const TStep& step : steps) {
    switch (step.Act) {
      case TAct::Move:
        menu.PointerMove(step.Point, step.Ms);
        break;
      case TAct::Press:
        menu.PointerPress(step.Point);
        break;
      case TAct::Release:
        menu.PointerRelease(step.Point);
        break;
      case TAct::Key:
        menu.Key(step.Key);
        break;
      case TAct::Tick:
        menu.Tick(step.Ms);
        break;
    }
  }
}

// One entry per open panel, top level first, -1 where nothing is lit. The length thus checks how
// many levels are open: {1, -1} is B lit with its submenu open and unlit.
std::vector<int32_t> Highlights(const TMenuNavigator& menu) {
  std::vector<int32_t> highlights;
  for (const TMenuPanel& panel : menu.Panels()) highlights.push_back(panel.Highlighted);
  return highlights;
}

// The trailing defaults describe an open menu with only its top level showing, so a row can stop
// after Highlighted. Rows that need a later field must spell out all those before it.
struct TCase {
  const char* Name;
  std::vector<TStep> Steps;
  // Open: the highlight of every open level, the active level, and the
  // number of items of the deepest level (which submenu is open).
  std::vector<int32_t> Highlighted;
  int32_t Active = 0;
  // 4 is the top level, 3 is B's submenu and 5 is C's, so the count alone tells them apart.
  size_t DeepestItems = 4;
  TMenuState State = TMenuState::msOpen;
  int32_t Tag = kNoMenuChoice;
  TMenuRect Screen = kScreen;
  TScreenPoint At = kAt;
};

void Check(const TCase& c) {
  TRowLook look;
  TMenuNavigator menu;
  menu.Open(TestMenu(), c.At, c.Screen, look);
  RunSteps(menu, c.Steps);
  EXPECT_EQ(menu.State(), c.State) << c.Name;
  EXPECT_EQ(menu.ChosenTag(), c.Tag) << c.Name;
  // A closed menu has no panels, so Highlighted, Active and DeepestItems go unchecked; the {}, 0,
  // 0 in such rows are only fillers.
  if (c.State != TMenuState::msOpen) {
    EXPECT_TRUE(menu.Panels().empty()) << c.Name;
    return;
  }
  EXPECT_EQ(Highlights(menu), c.Highlighted) << c.Name;
  EXPECT_EQ(menu.ActiveLevel(), c.Active) << c.Name;
  // back() needs a panel. A failure here leaves only Check, and the caller's loop goes on with the
  // next case.
  ASSERT_FALSE(menu.Panels().empty()) << c.Name;
  EXPECT_EQ(menu.Panels().back().Menu->Items.size(), c.DeepestItems) << c.Name;
}

constexpr auto kChosen = TMenuState::msChosen;
constexpr auto kDismissed = TMenuState::msDismissed;

TEST(MenuNavigatorTest, PointerHoverOpensAndClosesSubmenusAfterTheDelay) {
  // The delay is 200 ms from entering an item, hence the pairs 199 and 200, and 499 and 500 for an
  // item entered at 300. The move within B at 150 would put the opening off to 350 if it restarted
  // the clock. Crossing C at 300 would swap submenus at 500, but reaching B's submenu at 350
  // cancels that and lights B again.
  const TCase kCases[] = {
      {"resting on B opens nothing before the delay", {Move(Top(1), 0), Tick(199)}, {1}},
      {"resting on B opens its submenu", {Move(Top(1), 0), Tick(200)}, {1, -1}, 0, 3},
      {"moves within B keep the time it was entered",
       {Move(Top(1), 0), Move({152, Top(1).Y + 3}, 150), Tick(200)},
       {1, -1},
       0,
       3},
      {"resting on a leaf opens nothing", {Move(Top(0), 0), Tick(1000)}, {0}},
      {"another item shuts the open submenu only after the delay",
       {Move(Top(1), 0), Tick(200), Move(Top(3), 300), Tick(499)},
       {3, -1},
       0,
       3},
      {"another item shuts the open submenu", {Move(Top(1), 0), Tick(200), Move(Top(3), 300), Tick(500)}, {3}},
      {"resting on C replaces B's submenu with C's",
       {Move(Top(1), 0), Tick(200), Move(Top(2), 300), Tick(500)},
       {2, -1},
       0,
       5},
      {"crossing C on the way into B's submenu keeps it",
       {Move(Top(1), 0), Tick(200), Move(Top(2), 300), Move(InB(1), 350), Tick(1000)},
       {1, 1},
       1,
       3},
      {"leaving the menu unlights the deepest level, the submenu stays",
       {Move(Top(1), 0), Tick(200), Move(InB(0), 300), Move(kOutside, 400), Tick(1000)},
       {1, -1},
       1,
       3},
      {"leaving the menu before the delay opens nothing", {Move(Top(1), 0), Move(kOutside, 100), Tick(1000)}, {-1}},
  };
  for (const TCase& c : kCases) Check(c);
}

TEST(MenuNavigatorTest, ButtonsChooseDismissOrOpen) {
  // Submenu items are never chosen here: a press or release on one opens it without waiting for
  // the clock. On the small screen the menu opens under the pointer, so a release on A counts only
  // after a press on it or a move to another item. The point {100, 98} is on B, whose row covers y
  // 88 to 108.
  const TCase kCases[] = {
      {"press, drag into a submenu and release there",
       {Move(Top(1), 0), Tick(200), Move(InB(2), 300), Release(InB(2))},
       {},
       0,
       0,
       kChosen,
       12},
      {"a click on a leaf", {Press(Top(3)), Release(Top(3))}, {}, 0, 0, kChosen, 3},
      {"a press outside", {Press(kOutside)}, {}, 0, 0, kDismissed},
      {"a press outside with a submenu open", {Press(Top(1)), Press(kOutside)}, {}, 0, 0, kDismissed},
      {"a press on a submenu item opens it at once", {Press(Top(2))}, {2, -1}, 0, 5},
      {"a release on a submenu item opens it at once", {Move(Top(1), 0), Release(Top(1))}, {1, -1}, 0, 3},
      {"a release outside changes nothing", {Move(Top(3), 0), Release(kOutside)}, {3}},
      {"a release on the padding changes nothing", {Move(Top(3), 0), Release({150, kAt.Y + 1})}, {3}},
      {"the release of the opening press, under the pointer, chooses nothing",
       {Release(kOnA)},
       {-1},
       0,
       4,
       TMenuState::msOpen,
       kNoMenuChoice,
       kSmallScreen,
       kOnA},
      {"nor after moves within that item",
       {Move({61, 71}), Release({61, 71})},
       {0},
       0,
       4,
       TMenuState::msOpen,
       kNoMenuChoice,
       kSmallScreen,
       kOnA},
      {"but after a move off it and back",
       {Move({100, 98}), Move(kOnA), Release(kOnA)},
       {},
       0,
       0,
       kChosen,
       0,
       kSmallScreen,
       kOnA},
      {"and after a press on it", {Press(kOnA), Release(kOnA)}, {}, 0, 0, kChosen, 0, kSmallScreen, kOnA},
  };
  for (const TCase& c : kCases) Check(c);
}

TEST(MenuNavigatorTest, KeysMoveEnterLeaveAndClose) {
  // Entering by key lights the submenu's first item, while opening by pointer lights none. After a
  // hover has opened B's submenu the top level is still the active one, so Up goes from B to A and
  // shuts it. Even kOther, which moves nothing, cancels the pending opening.
  const TCase kCases[] = {
      {"Down lights the first item", {Key(TKey::kDown)}, {0}},
      {"Up lights the last item", {Key(TKey::kUp)}, {3}},
      {"Down wraps round", {Key(TKey::kDown), Key(TKey::kDown), Key(TKey::kDown), Key(TKey::kDown), Key(TKey::kDown)}, {0}},
      {"Up wraps round", {Key(TKey::kDown), Key(TKey::kUp)}, {3}},
      {"Right enters a submenu at its first item", {Key(TKey::kDown), Key(TKey::kDown), Key(TKey::kRight)}, {1, 0}, 1, 3},
      {"Enter enters a submenu too", {Key(TKey::kDown), Key(TKey::kDown), Key(TKey::kEnter)}, {1, 0}, 1, 3},
      {"Right on a leaf does nothing", {Key(TKey::kDown), Key(TKey::kRight)}, {0}},
      {"Enter with nothing lit does nothing", {Key(TKey::kEnter)}, {-1}},
      {"Enter chooses a leaf", {Key(TKey::kDown), Key(TKey::kEnter)}, {}, 0, 0, kChosen, 0},
      {"Down, Right, Down, Enter choose in a submenu",
       {Key(TKey::kDown), Key(TKey::kDown), Key(TKey::kRight), Key(TKey::kDown), Key(TKey::kEnter)},
       {},
       0,
       0,
       kChosen,
       11},
      {"Left leaves a submenu", {Key(TKey::kDown), Key(TKey::kDown), Key(TKey::kRight), Key(TKey::kLeft)}, {1}},
      {"Left at the top level does nothing", {Key(TKey::kDown), Key(TKey::kLeft)}, {0}},
      {"Escape leaves a submenu", {Key(TKey::kDown), Key(TKey::kDown), Key(TKey::kRight), Key(TKey::kEscape)}, {1}},
      {"Escape at the top level closes the menu", {Key(TKey::kDown), Key(TKey::kEscape)}, {}, 0, 0, kDismissed},
      {"the keys act on the level the pointer is in",
       {Move(Top(1), 0), Tick(200), Move(InB(1), 300), Key(TKey::kDown)},
       {1, 2},
       1,
       3},
      {"moving in the top level shuts the submenu the pointer opened",
       {Move(Top(1), 0), Tick(200), Key(TKey::kUp)},
       {0}},
      {"a key drops a pending submenu", {Move(Top(1), 0), Key(TKey::kOther), Tick(1000)}, {1}},
  };
  for (const TCase& c : kCases) Check(c);
}

TEST(MenuNavigatorTest, PanelsStayOnTheScreen) {
  struct TPlacement {
    const char* Name;
    TMenuRect Screen;
    TScreenPoint At;
    int32_t Opened;  // the top-level item whose submenu opens
    TMenuRect Top;
    TMenuRect Sub;
  };
  // A submenu's top is its item's top less the padding, so that the first rows line up: 122 - 2 =
  // 120 for B. In the third case C's submenu would span 506 to 610 and is moved up to 496. In the
  // fourth it fits neither at 160 nor at -40, so it ends at 250 and overlaps its parent by 10
  // pixels.
  const TPlacement kCases[] = {
      {"room everywhere: right of the point, the submenu right of its item", kScreen, kAt, 1, {100, 100, 200, 184},
       {200, 120, 300, 184}},
      {"at the right edge both go left", kScreen, {750, 100}, 1, {650, 100, 750, 184}, {550, 120, 650, 184}},
      {"at the bottom the menu goes up, the submenu moves up", kScreen, {100, 550}, 2, {100, 466, 200, 550},
       {200, 496, 300, 600}},
      {"room on neither side: moved in from the right", {0, 0, 250, 600}, {60, 100}, 1, {60, 100, 160, 184},
       {150, 120, 250, 184}},
      {"taller than the screen: from its top", {0, 0, 800, 50}, kAt, -1, {100, 0, 200, 84}, {}},
  };
  for (const TPlacement& c : kCases) {
    TRowLook look;
    TMenuNavigator menu;
    menu.Open(TestMenu(), c.At, c.Screen, look);
    // A copy, taken before the press adds a panel. The press is aimed from the real bounds because
    // the menu may not have opened at c.At.
    const TMenuRect top = menu.Panels()[0].Bounds;
    if (c.Opened >= 0) menu.PointerPress({top.Left + 50, top.Top + kPad + c.Opened * kRow + kRow / 2});
    // Panels()[1] is read below, so a missing panel must stop here. The loop is in the test body,
    // so this ends the remaining cases too.
    ASSERT_EQ(menu.Panels().size(), c.Opened >= 0 ? 2u : 1u) << c.Name;
    EXPECT_EQ(menu.Panels()[0].Bounds, c.Top) << c.Name;
    if (c.Opened >= 0) {
      EXPECT_EQ(menu.Panels()[1].Bounds, c.Sub) << c.Name;
    }
  }
}

TEST(MenuNavigatorTest, FitSpanPrefersThenFlipsThenMovesIn) {
  struct TSpan {
    int32_t Preferred, Alternative, Size, Low, High, Expected;
  };
  // Results are start positions. In the third row 150 runs past 200 and -50 starts before 0, so
  // the span ends at the high edge: 200 - 100 = 100. In the last row that would give 200 - 300 =
  // -100, and the low edge wins.
  const TSpan kCases[] = {
      {10, -90, 100, 0, 200, 10},   // fits
      {150, 50, 100, 0, 200, 50},   // the other side
      {150, -50, 100, 0, 200, 100}, // neither: moved in from high
      {-20, -20, 100, 0, 200, 0},   // before low: moved in from low
      {50, 50, 300, 0, 200, 0},     // larger than the room: from low
  };
  for (const TSpan& c : kCases) {
    EXPECT_EQ(FitSpan(c.Preferred, c.Alternative, c.Size, c.Low, c.High), c.Expected)
        << c.Preferred << " " << c.Alternative << " " << c.Size;
  }
}

TEST(MenuNavigatorTest, AnEmptyMenuIsClosedAtOnceAndInputAfterTheEndDoesNothing) {
  TRowLook look;
  TMenuNavigator menu;
  // No input is sent: Open alone must leave the state dismissed. The same navigator is then opened
  // again with a real menu.
  menu.Open(TMenuItem{}, kAt, kScreen, look);
  EXPECT_EQ(menu.State(), kDismissed);
  menu.Open(TestMenu(), kAt, kScreen, look);
  // The first two keys choose A, tag 0. The later click on D would turn the tag into 3 if a closed
  // menu still took input.
  RunSteps(menu, {Key(TKey::kDown), Key(TKey::kEnter), Move(Top(1), 0), Tick(1000), Press(Top(3)), Release(Top(3)),
             Key(TKey::kDown)});
  EXPECT_EQ(menu.State(), kChosen);
  EXPECT_EQ(menu.ChosenTag(), 0);
  EXPECT_TRUE(menu.Panels().empty());
}

}  // namespace
}  // namespace korvast::platform
