// An open popup menu without any window: the levels open and where they lie
// on the screen, the item highlighted in each, and what a pointer position,
// a button or a key does to them. A window system that draws no menus of its
// own (X11) feeds it input and shows its panels; tests drive it directly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/popup_menu.h"

namespace korvast::platform {

// Screen pixels; Left and Top inside, Right and Bottom outside.
struct TMenuRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  bool Contains(TScreenPoint point) const {
    return Left <= point.X && point.X < Right && Top <= point.Y && point.Y < Bottom;
  }
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
};

inline bool operator==(const TMenuRect& a, const TMenuRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}
inline bool operator!=(const TMenuRect& a, const TMenuRect& b) { return !(a == b); }

// One open level: the item whose Items it lists, laid out by the look.
struct TMenuPanel {
  const TMenuItem* Menu = nullptr;
  TMenuLayout Layout;
  TMenuRect Bounds;
  // The item of the parent panel this one is the submenu of (-1: the top level).
  int32_t Owner = -1;
  int32_t Highlighted = -1;
};

enum class TMenuState { msOpen, msChosen, msDismissed };

// How long the pointer rests on an item before its submenu opens (or the
// open one of another item closes): long enough to cross a neighbour on
// the way into an open submenu, short enough to feel immediate.
constexpr int64_t kSubmenuDelayMs = 200;

// One thread at a time. Times are milliseconds of any steady clock.
class TMenuNavigator {
 public:
  TMenuNavigator() = default;
  // The panels point into the navigator's own copy of the items.
  TMenuNavigator(const TMenuNavigator&) = delete;
  TMenuNavigator& operator=(const TMenuNavigator&) = delete;

  // Opens root's items with the top-left corner at a screen point, flipped
  // to the point's other side or moved where the panel would leave screen.
  // Keeps a copy of root; the look lays out every level as it opens.
  void Open(const TMenuItem& root, TScreenPoint at, TMenuRect screen, TMenuLook& look);

  void PointerMove(TScreenPoint point, int64_t nowMs);
  // A press of a pointer button: outside every panel it dismisses the menu.
  void PointerPress(TScreenPoint point);
  // A release over an item chooses it, unless nothing moved the pointer
  // onto it since the menu opened (the release of the press that opened it).
  void PointerRelease(TScreenPoint point);
  void Key(TKey key);
  // Opens or closes the submenu the pointer has rested on long enough.
  void Tick(int64_t nowMs);
  void Dismiss();

  TMenuState State() const { return FState; }
  // The chosen item's tag, kNoMenuChoice unless State() is msChosen.
  int32_t ChosenTag() const { return FChosenTag; }
  // The open levels, top level first; each submenu lies after its parent.
  const std::vector<TMenuPanel>& Panels() const { return FPanels; }
  // The level the keys act on.
  int32_t ActiveLevel() const { return FActive; }

 private:
  struct THit {
    int32_t Level = -1;
    int32_t Item = -1;
    bool operator==(const THit& other) const { return Level == other.Level && Item == other.Item; }
  };
  THit HitAt(TScreenPoint point) const;
  const TMenuItem& ItemOf(int32_t level, int32_t item) const;
  bool HasSubmenu(int32_t level, int32_t item) const;
  bool SubmenuOpenFor(int32_t level, int32_t item) const;
  void OpenSubmenu(int32_t level, int32_t item);
  void CloseFrom(int32_t level);
  // Parents go back to highlighting the items whose submenus are open.
  void RestoreOwners();
  void Choose(int32_t level, int32_t item);
  void MoveHighlight(int32_t step);
  void EnterHighlighted(bool chooseLeaf);

  TMenuItem FRoot;
  TMenuLook* FLook = nullptr;
  TMenuRect FScreen;
  std::vector<TMenuPanel> FPanels;
  TMenuState FState = TMenuState::msDismissed;
  int32_t FChosenTag = kNoMenuChoice;
  int32_t FActive = 0;
  // Where the pointer was when the menu opened, and whether it has been
  // anywhere else since, or a button went down in the menu.
  THit FStart;
  bool FMovedOrPressed = false;
  // The item the pointer rests on whose submenu opens (or whose level's
  // open submenu closes) at FPendingDueMs.
  THit FPending;
  int64_t FPendingDueMs = 0;
};

// Where a panel of that size goes along one axis: at preferred when it fits
// between low and high, else at alternative when that fits, else at
// preferred moved just inside (from high first, so never before low).
int32_t FitSpan(int32_t preferred, int32_t alternative, int32_t size, int32_t low, int32_t high);

}  // namespace korvast::platform
