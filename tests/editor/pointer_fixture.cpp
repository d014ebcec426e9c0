// The pointer tests' fixture.
#include "pointer_fixture.h"

namespace korvast::testing {

void TPointerTest::SetUp() {
  TEditorTest::SetUp();
  FEffect = CreateEffect();
  ASSERT_NE(FEffect, nullptr);
  FForm = OpenEditor(FEffect);
  ASSERT_NE(FForm, nullptr);
  Rest();
  // Comes last, so that a test counts only the automations it causes itself.
  ClearAutomations();
}

TPoint TPointerTest::Centre(int32_t row) {
  const TControlRow& control = kControlTable[row];
  const int32_t size = control.Strip == TKnobStrip::ksBig ? kBigKnobSize : kSmallKnobSize;
  return TPoint{control.Left + size / 2, control.Top + size / 2};
}

void TPointerTest::SetValue(int32_t parameter, float value) {
  Mod().SetParameter(parameter, value);
  Rest();
}

// The move comes before the press, as with a real hand, so the window has seen the pointer on the
// control. FPointer keeps the place for MoveBy and ReleaseHere.
void TPointerTest::PressOn(int32_t row, uint32_t keys, platform::TMouseButton button) {
  FPointer = Centre(row);
  Win().Move(FPointer.X, FPointer.Y, keys);
  Win().Press(button, FPointer.X, FPointer.Y, keys);
}

// Steps add up from the last position: two calls with dy -5 end 10 pixels higher.
void TPointerTest::MoveBy(int32_t dx, int32_t dy, uint32_t keys) {
  FPointer = TPoint{FPointer.X + dx, FPointer.Y + dy};
  Win().Move(FPointer.X, FPointer.Y, keys);
}

void TPointerTest::ReleaseHere(platform::TMouseButton button) { Win().Release(button, FPointer.X, FPointer.Y); }

std::string TPointerTest::HoverAt(TPoint p) {
  FPointer = p;
  Win().Move(p.X, p.Y);
  return FForm->FReadout;
}

}  // namespace korvast::testing
