// The menu's navigation: hover with a delay, press-drag-release and clicks,
// the arrow keys, Enter and Escape, and panels kept on the screen.
#include "platform/menu_navigator.h"

#include <algorithm>

namespace korvast::platform {

// Tracks an open popup menu as a stack of panels, where the panel at index n + 1 is the submenu of
// an item in panel n. Open lays out the first panel; pointer and key input is then resolved to a
// level and item, which moves the highlight, pushes or drops panels, or ends the menu. Hovering
// only arms FPending, so a submenu opens or closes on hover only if Tick is called as time passes.
// While the state is msOpen there is at least one panel, and the code relies on this when it takes
// the last one. Panels point into FRoot, so it must not change while they are in use.
int32_t FitSpan(int32_t preferred, int32_t alternative, int32_t size, int32_t low, int32_t high) {
  const auto fits = [&](int32_t start) { return start >= low && start + size <= high; };
  if (fits(preferred)) return preferred;
  if (fits(alternative)) return alternative;
  // With low 0, high 1000, size 700, preferred 600 and alternative -100, neither fits and the
  // answer is min(600, 300) = 300. A span larger than the whole range starts at low and runs past
  // high.
  return std::max(low, std::min(preferred, high - size));
}

namespace {

// A look may answer nothing sensible; a panel is at least one pixel.
int32_t PanelSize(int32_t size) { return std::max(size, 1); }

}  // namespace

void TMenuNavigator::Open(const TMenuItem& root, TScreenPoint at, TMenuRect screen, TMenuLook& look) {
  FRoot = root;
  FLook = &look;
  FScreen = screen;
  FPanels.clear();
  FChosenTag = kNoMenuChoice;
  FActive = 0;
  FPending = THit{};
  FMovedOrPressed = false;
  // An empty menu is dismissed at once, without a panel, so the caller must check State() after
  // opening.
  if (FRoot.Items.empty()) {
    FState = TMenuState::msDismissed;
    return;
  }
  FState = TMenuState::msOpen;
  TMenuPanel panel;
  panel.Menu = &FRoot;
  panel.Layout = look.Layout(FRoot);
  const int32_t width = PanelSize(panel.Layout.Width);
  const int32_t height = PanelSize(panel.Layout.Height);
  const int32_t left = FitSpan(at.X, at.X - width, width, screen.Left, screen.Right);
  const int32_t top = FitSpan(at.Y, at.Y - height, height, screen.Top, screen.Bottom);
  panel.Bounds = TMenuRect{left, top, left + width, top + height};
  FPanels.push_back(std::move(panel));
  // Needs the placed panel. If the panel was flipped, the opening point lies on its excluded right
  // or bottom edge, so this is a miss rather than an item.
  FStart = HitAt(at);
}

TMenuNavigator::THit TMenuNavigator::HitAt(TScreenPoint point) const {
  // The deepest panel lies on top where panels overlap.
  for (int32_t level = int32_t(FPanels.size()) - 1; level >= 0; --level) {
    const TMenuPanel& panel = FPanels[size_t(level)];
    if (!panel.Bounds.Contains(point)) continue;
    const int32_t y = point.Y - panel.Bounds.Top;
    // The look supplies the layout, so its lists may be shorter than the item list; only items
    // with both a top and a height can be hit.
    const size_t count = std::min({panel.Menu->Items.size(), panel.Layout.ItemTops.size(),
                                   panel.Layout.ItemHeights.size()});
    for (size_t i = 0; i < count; ++i) {
      const int32_t top = panel.Layout.ItemTops[i];
      if (top <= y && y < top + panel.Layout.ItemHeights[i]) return THit{level, int32_t(i)};
    }
    // Inside the panel but on no item, such as a border: the level is real and the item is -1,
    // unlike a miss, where both are -1.
    return THit{level, -1};
  }
  return THit{};
}

const TMenuItem& TMenuNavigator::ItemOf(int32_t level, int32_t item) const {
  return FPanels[size_t(level)].Menu->Items[size_t(item)];
}

bool TMenuNavigator::HasSubmenu(int32_t level, int32_t item) const {
  return item >= 0 && size_t(item) < FPanels[size_t(level)].Menu->Items.size() && !ItemOf(level, item).Items.empty();
}

bool TMenuNavigator::SubmenuOpenFor(int32_t level, int32_t item) const {
  return item >= 0 && size_t(level) + 1 < FPanels.size() && FPanels[size_t(level) + 1].Owner == item;
}

void TMenuNavigator::OpenSubmenu(int32_t level, int32_t item) {
  // Dropping the deeper panels first makes the new panel land at index level + 1, where
  // SubmenuOpenFor looks for it.
  CloseFrom(level + 1);
  const TMenuPanel& parent = FPanels[size_t(level)];
  TMenuPanel panel;
  panel.Menu = &ItemOf(level, item);
  panel.Layout = FLook->Layout(*panel.Menu);
  panel.Owner = item;
  const int32_t width = PanelSize(panel.Layout.Width);
  const int32_t height = PanelSize(panel.Layout.Height);
  // Beside the parent, its first item level with the item it belongs to.
  const int32_t ownerTop =
      parent.Bounds.Top + (size_t(item) < parent.Layout.ItemTops.size() ? parent.Layout.ItemTops[size_t(item)] : 0);
  const int32_t firstTop = panel.Layout.ItemTops.empty() ? 0 : panel.Layout.ItemTops.front();
  const int32_t left =
      FitSpan(parent.Bounds.Right, parent.Bounds.Left - width, width, FScreen.Left, FScreen.Right);
  // With the parent's top at 100, the owner item at 40 and the submenu's first item at 4, the
  // panel starts at 136, so both items lie at 140. There is no other side to flip to vertically,
  // so the same value is passed twice.
  const int32_t top = FitSpan(ownerTop - firstTop, ownerTop - firstTop, height, FScreen.Top, FScreen.Bottom);
  panel.Bounds = TMenuRect{left, top, left + width, top + height};
  FPanels[size_t(level)].Highlighted = item;
  // This may reallocate FPanels, so the parent reference must not be used after it.
  FPanels.push_back(std::move(panel));
}

void TMenuNavigator::CloseFrom(int32_t level) {
  // Level 0 is never dropped here; only Dismiss removes the top panel. A level that is not open
  // leaves the panels alone.
  if (level >= 1 && size_t(level) < FPanels.size()) FPanels.resize(size_t(level));
  FActive = std::min(FActive, int32_t(FPanels.size()) - 1);
}

void TMenuNavigator::RestoreOwners() {
  for (size_t level = 0; level + 1 < FPanels.size(); ++level) FPanels[level].Highlighted = FPanels[level + 1].Owner;
}

void TMenuNavigator::Choose(int32_t level, int32_t item) {
  // Read before Dismiss, which empties the panels ItemOf looks through; the state and tag are set
  // after it because it resets both.
  const int32_t tag = ItemOf(level, item).Tag;
  Dismiss();
  FState = TMenuState::msChosen;
  FChosenTag = tag;
}

void TMenuNavigator::Dismiss() {
  FState = TMenuState::msDismissed;
  FChosenTag = kNoMenuChoice;
  FPanels.clear();
  FPending = THit{};
  FActive = 0;
}

void TMenuNavigator::PointerMove(TScreenPoint point, int64_t nowMs) {
  if (FState != TMenuState::msOpen) return;
  const THit hit = HitAt(point);
  if (!(hit == FStart)) FMovedOrPressed = true;
  // Runs before the new highlight is set, so a parent that was lit on a neighbour during the
  // crossing shows its open item again.
  RestoreOwners();
  if (hit.Level < 0) {
    // Off the menu: what was about to open stays shut, open submenus stay.
    FPending = THit{};
    FPanels.back().Highlighted = -1;
    return;
  }
  FActive = hit.Level;
  const int32_t deepest = int32_t(FPanels.size()) - 1;
  if (hit.Level < deepest) FPanels.back().Highlighted = -1;
  FPanels[size_t(hit.Level)].Highlighted = hit.Item;
  const bool ownsOpenSubmenu = hit.Level < deepest;
  // Back on the owner of the open submenu: this cancels a closing that a neighbour had armed.
  if (SubmenuOpenFor(hit.Level, hit.Item)) {
    FPending = THit{};
    return;
  }
  // An item without a submenu still has to wait when its level has a submenu open, because resting
  // on it closes that one.
  if (!ownsOpenSubmenu && !HasSubmenu(hit.Level, hit.Item)) {
    FPending = THit{};
    return;
  }
  // Resting here opens the item's submenu, or shuts the level's open one.
  if (!(FPending == hit)) {
    FPending = hit;
    FPendingDueMs = nowMs + kSubmenuDelayMs;
  }
}

void TMenuNavigator::Tick(int64_t nowMs) {
  if (FState != TMenuState::msOpen || FPending.Level < 0 || nowMs < FPendingDueMs) return;
  const THit due = FPending;
  FPending = THit{};
  if (size_t(due.Level) >= FPanels.size()) return;
  // Closes the level's old submenu even when the item rested on has none of its own, or when the
  // pointer rests on a border.
  CloseFrom(due.Level + 1);
  if (HasSubmenu(due.Level, due.Item)) OpenSubmenu(due.Level, due.Item);
}

void TMenuNavigator::PointerPress(TScreenPoint point) {
  if (FState != TMenuState::msOpen) return;
  const THit hit = HitAt(point);
  if (hit.Level < 0) {
    Dismiss();
    return;
  }
  FMovedOrPressed = true;
  FPending = THit{};
  FActive = hit.Level;
  RestoreOwners();
  if (hit.Item < 0) return;
  if (HasSubmenu(hit.Level, hit.Item)) {
    // A press on an owner whose submenu is already open leaves it open; it does not toggle.
    if (!SubmenuOpenFor(hit.Level, hit.Item)) OpenSubmenu(hit.Level, hit.Item);
    return;
  }
  // A press on a plain item only highlights it; the choice is made on release.
  CloseFrom(hit.Level + 1);
  FPanels[size_t(hit.Level)].Highlighted = hit.Item;
}

void TMenuNavigator::PointerRelease(TScreenPoint point) {
  if (FState != TMenuState::msOpen) return;
  const THit hit = HitAt(point);
  // A release off the items is ignored and the menu stays open. So is one on the starting spot,
  // until the pointer has visited another spot or a button was pressed in the menu.
  if (hit.Item < 0 || (!FMovedOrPressed && hit == FStart)) return;
  if (!HasSubmenu(hit.Level, hit.Item)) {
    Choose(hit.Level, hit.Item);
    return;
  }
  FPending = THit{};
  FActive = hit.Level;
  if (!SubmenuOpenFor(hit.Level, hit.Item)) OpenSubmenu(hit.Level, hit.Item);
}

void TMenuNavigator::Key(TKey key) {
  if (FState != TMenuState::msOpen) return;
  // Any key cancels the pending hover, so a later Tick cannot undo what the keyboard did.
  FPending = THit{};
  switch (key) {
    case TKey::kDown:
      MoveHighlight(1);
      break;
    case TKey::kUp:
      MoveHighlight(-1);
      break;
    case TKey::kRight:
      EnterHighlighted(false);
      break;
    case TKey::kEnter:
      EnterHighlighted(true);
      break;
    case TKey::kLeft:
      // CloseFrom also pulls FActive back to the parent level. With three levels open and level 1
      // active, Left leaves only level 0, while Escape removes just the deepest.
      if (FActive > 0) CloseFrom(FActive);
      break;
    case TKey::kEscape:
      if (FPanels.size() > 1) {
        CloseFrom(int32_t(FPanels.size()) - 1);
      } else {
        Dismiss();
      }
      break;
    default:
      break;
  }
}

void TMenuNavigator::MoveHighlight(int32_t step) {
  CloseFrom(FActive + 1);
  TMenuPanel& panel = FPanels[size_t(FActive)];
  const int32_t count = int32_t(panel.Menu->Items.size());
  if (count == 0) return;
  const int32_t current = panel.Highlighted;
  if (current < 0 || current >= count) {
    panel.Highlighted = step > 0 ? 0 : count - 1;
  } else {
    // Adding count keeps the remainder from going negative: with 5 items, stepping up from item 0
    // gives (0 - 1 + 5) % 5 = 4.
    panel.Highlighted = (current + step + count) % count;
  }
}

void TMenuNavigator::EnterHighlighted(bool chooseLeaf) {
  const int32_t item = FPanels[size_t(FActive)].Highlighted;
  if (item < 0 || size_t(item) >= FPanels[size_t(FActive)].Menu->Items.size()) return;
  if (!HasSubmenu(FActive, item)) {
    if (chooseLeaf) Choose(FActive, item);
    return;
  }
  if (SubmenuOpenFor(FActive, item)) {
    // Keeps the submenu and its highlight, dropping only the levels below it.
    CloseFrom(FActive + 2);
  } else {
    OpenSubmenu(FActive, item);
  }
  // Only valid now that the panel at FActive + 1 is known to exist. HasSubmenu ensured it has an
  // item, so highlighting item 0 is in range.
  ++FActive;
  TMenuPanel& submenu = FPanels[size_t(FActive)];
  if (submenu.Highlighted < 0) submenu.Highlighted = 0;
}

}  // namespace korvast::platform
