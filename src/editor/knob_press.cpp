// The press handler: the corner squares, the control dispatch table, the
// phase toggle, the Shift resets, the factory-bank reload, and the editor's
// side of MIDI learning.
#include "editor/korvast_gui.h"
#include "editor/pointer_tables.h"
#include "editor/rounding.h"
#include "module/korvast_data_module.h"

namespace korvast {

namespace {

// Top-left, top-right, bottom-right, bottom-left.
bool InCornerSquare(int32_t x, int32_t y, int32_t width, int32_t height) {
  const TRect corners[] = {{0, 0, kCornerSize, kCornerSize},
                           {width - kCornerSize, 0, width, kCornerSize},
                           {width - kCornerSize, height - kCornerSize, width, height},
                           {0, height - kCornerSize, kCornerSize, height}};
  for (const TRect& corner : corners) {
    if (corner.Contains(x, y)) return true;
  }
  return false;
}

TPressAction ActionOf(const TPressRow& row, platform::TMouseButton button, uint32_t shift) {
  const bool withShift = (shift & platform::kShiftKey) != 0;
  if (button == platform::TMouseButton::mbRight) return withShift ? row.RightWithShift : row.RightPlain;
  return withShift ? row.OtherWithShift : row.OtherPlain;
}

}  // namespace

void TFmKorvast::BackgroundMouseDown(void* sender, platform::TMouseButton button, uint32_t shift, int32_t x,
                                     int32_t y) {
  if (FModule == nullptr) return;
  // 1. The press that completes the double click which opened the name editor.
  if (FEditJustOpened) {
    FEditJustOpened = false;
    return;
  }
  // 2. A left press ends a pending learn; the target before the press is
  // what a right press compares against.
  std::atomic<int32_t>& learn = FModule->FLearnParameter;
  if (button == platform::TMouseButton::mbLeft) learn.store(-1, std::memory_order_release);
  const int32_t targetBefore = learn.load(std::memory_order_acquire);
  // 3.
  HideEdit();
  if (FWindow) FWindow->TakeFocus();
  // 4.
  if (InCornerSquare(x, y, kClientWidth, kClientHeight)) {
    OpenAboutPage();
    return;
  }
  // 5. The first control hit decides.
  const TPoint point{x, y};
  for (const TPressRow& row : kPressDispatch) {
    const bool hit = row.Area == TPressArea::paKnob     ? KnobHit(row.ControlRow, point)
                     : row.Area == TPressArea::paPreset ? FPresetRect.Contains(point)
                                                        : kLogoRect.Contains(point);
    if (!hit) continue;
    const int32_t parameter = row.ControlRow >= 0 ? kControlTable[row.ControlRow].Parameter : -1;
    switch (ActionOf(row, button, shift)) {
      case TPressAction::paNothing:
        break;
      case TPressAction::paLearn:
        learn.store(parameter, std::memory_order_release);
        break;
      case TPressAction::paPhaseToggle:
        PhaseToggle();
        break;
      case TPressAction::paArmDrag:
        FDragTarget = kControlTable[row.ControlRow].DragCode;
        break;
      case TPressAction::paReset:
        FModule->SetParameterAutomated(parameter, row.ResetValue);
        break;
      case TPressAction::paArmPreset:
        FDragTarget = kPresetDragCode;
        break;
      case TPressAction::paBankReload:
        BankReload();
        break;
    }
    break;
  }
  // 6. Learn bookkeeping.
  const int32_t targetNow = learn.load(std::memory_order_acquire);
  if (targetNow == targetBefore) {
    learn.store(-1, std::memory_order_release);
    BackgroundMouseMove(sender, shift, x, y);
  } else if (targetNow >= 0) {
    // A right press chose a knob that was not the target.
    std::string caption;
    LearnCaption(targetNow, caption);
    FPrevReadout = FReadout;
    FReadout = caption;
    RequestRedraw();
  }
  // 7. A drag that follows measures from here.
  FStepAccu = 0;
  FLastPos = point;
  FPressPos = point;
}

void TFmKorvast::PhaseToggle() {
  FPrevReadout = FReadout;
  // The text names the state the toggle leads to.
  FReadout = FModule->GetParameter(kPhaseParameter) > 0.5f ? kPhaseNormalText : kPhaseInvertedText;
  // Exactly 0 or 1, also from a value automation left in between.
  const double r = RoundHalfToEven(FModule->GetParameter(kPhaseParameter));
  FModule->SetParameterAutomated(kPhaseParameter, float(1.0 - r));
  RequestRedraw();
}

void TFmKorvast::BankReload() {
  const int32_t program = FModule->CurrentProgram();
  FModule->LoadFactoryBank();  // ends by selecting the current program again
  TakeModuleRequests();
  SelectProgram(program);
  FAnimCount = kAnimSteps;
}

void TFmKorvast::SelectProgram(int32_t index) {
  FModule->SetCurrentProgram(index);
  TakeModuleRequests();
}

void TFmKorvast::HideEdit() {
  if (!Edit.Visible) return;
  Edit.Visible = false;
  FEditJustOpened = false;
}

}  // namespace korvast
