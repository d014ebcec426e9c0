// The release, which ends a drag and puts the pointer back on the dragged
// control, and the wheel, which turns the control under the pointer through
// the drag rules with a made-up movement.
#include "editor/korvast_gui.h"
#include "editor/pointer_tables.h"
#include "module/korvast_data_module.h"

namespace korvast {

void TFmKorvast::BackgroundMouseUp(void*, platform::TMouseButton, uint32_t, int32_t, int32_t) {
  const bool dragging = FDragTarget >= kFirstKnobDragCode && FDragTarget <= kPresetDragCode;
  // A click that never moved leaves the pointer on the control where it is:
  // a jump to the centre would also split a double click in two.
  const bool moved = FLastPos.X != FPressPos.X || FLastPos.Y != FPressPos.Y;
  if (dragging && moved && PointerHidden() && FWindow) {
    TRect rect = FPresetRect;
    for (int32_t row = 0; row < kKnobCount; ++row) {
      if (kControlTable[row].DragCode == FDragTarget) rect = ControlRect(row);
    }
    const platform::TScreenPoint centre{(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
    FWindow->SetCursorPos(FWindow->ClientToScreen(centre));
  }
  SetPointerHidden(false);
  FDragTarget = 0;
}

void TFmKorvast::BackgroundMouseWheel(void* sender, uint32_t shift, int32_t wheelDelta, int32_t screenX,
                                      int32_t screenY, bool&) {
  if (FModule == nullptr || !FWindow) return;
  const platform::TScreenPoint client = FWindow->ScreenToClient({screenX, screenY});
  const TPoint point{client.X, client.Y};
  for (const int32_t row : kWheelChain) {
    if (KnobHit(row, point)) {
      FDragTarget = kControlTable[row].DragCode;
      break;
    }
  }
  int32_t step = kWheelKnobPixels;
  if (FPresetRect.Contains(point)) {
    FDragTarget = kPresetDragCode;
    step = kWheelPresetPixels;
  } else if (KnobHit(kPhaseRow, point)) {
    // Up inverts, down sets normal, without a readout change.
    FModule->SetParameterAutomated(kPhaseParameter, wheelDelta > 0 ? 1.0f : 0.0f);
    FLastPos = point;
    return;
  }
  const uint32_t synthetic = shift | platform::kAltKey | platform::kLeftButton;
  BackgroundMouseMove(sender, synthetic, point.X, wheelDelta > 0 ? point.Y - step : point.Y + step);
  // The program display's target ends with its turn: left set, every later
  // plain move would step programs with the pointer hidden. A drag of the
  // display with the button really held goes on.
  if (FDragTarget == kPresetDragCode && (shift & platform::kLeftButton) == 0) {
    FDragTarget = 0;
    SetPointerHidden(false);
  }
  FLastPos = point;
}

}  // namespace korvast
