// Dragging: the gain rule, the frequency grids and their strict thresholds,
// the Alt glide, the program display; the release that puts the pointer
// back; the wheel over every kind of control; the same results whatever the
// x87 control word the host left set.
#include <cmath>

#include "pointer_fixture.h"
#include "vst/extended_precision.h"

namespace korvast::testing {
namespace {

using platform::kAltKey;
using platform::kCtrlKey;
using platform::TMouseButton;

// A drag from a start value: one move by (Dx, Dy) with keys held.
struct TMoveCase {
  int32_t Row;
  int32_t Parameter;
  float Start;
  int32_t Dx, Dy;
  uint32_t Keys;
  float Expected;
  const char* Text;
};

class TDragTest : public TPointerTest {
 protected:
  // A left press on a control, then one move of (dx, dy) (up is negative dy).
  void Drag(int32_t row, int32_t dx, int32_t dy, uint32_t keys = 0) {
    PressOn(row, keys);
    MoveBy(dx, dy, keys);
  }
  // The pointer moves onto the control, then the wheel turns.
  void Wheel(int32_t row, int32_t delta, uint32_t keys = 0) { WheelAt(Centre(row), delta, keys); }
  void WheelAt(TPoint p, int32_t delta, uint32_t keys = 0) {
    Win().Move(p.X, p.Y, keys);
    Win().Wheel(delta, p.X, p.Y, keys);
  }
};

TEST_F(TDragTest, GainsFollowThePointer) {
  const TMoveCase kCases[] = {
      {rLowPush, 1, 3.0f, 0, -5, 0, 3.5f, "Low Push: 3.5 dB"},
      {rLowPush, 1, 3.0f, 0, -5, kCtrlKey, 3.1f, "Low Push: 3.1 dB"},
      {rLowPush, 1, 3.0f, 10, 0, 0, 3.2f, "Low Push: 3.2 dB"},
      {rLowPush, 1, 3.0f, 10, 0, kCtrlKey, 3.0f, "Low Push: 3.0 dB"},  // Ctrl: no sideways part
      {rLowPush, 1, 3.0f, 0, -5, kAltKey, 3.5f, "Low Push: 3.5 dB"},   // Alt plays no part
      {rLowPush, 1, 17.0f, 0, -200, 0, 18.0f, "Low Push: 18.0 dB"},
      {rLowPush, 1, 0.0f, 0, 30, 0, 0.0f, "Low Push: 0.0 dB"},
      {rBandwidth, 5, 9.0f, 0, -40, 0, 10.0f, "Bandwidth: 10.0"},
      {rMidPull, 11, 3.0f, 0, -10, 0, 4.0f, "Mid. Pull: 4.0 dB"},
      {rAttnPull, 7, 1.0f, 0, -1, 0, 1.1f, "Attn Pull: 1.1 dB"},
  };
  for (const TMoveCase& c : kCases) {
    SetValue(c.Parameter, c.Start);
    Drag(c.Row, c.Dx, c.Dy, c.Keys);
    EXPECT_FLOAT_EQ(Value(c.Parameter), c.Expected) << c.Text;
    EXPECT_EQ(FForm->FReadout, c.Text);
    ReleaseHere();
  }
  // The hover text of the same value is the shorter one.
  SetValue(11, 4.0f);
  HoverAt({0, 130});
  EXPECT_EQ(HoverAt(Centre(rMidPull)), "Mid Pull: 4 dB");
}

TEST_F(TDragTest, DraggingBeyondAnEndResendsTheEnd) {
  SetValue(1, 18.0f);
  PressOn(rLowPush);
  ClearAutomations();
  for (int i = 0; i < 3; ++i) MoveBy(0, -4);
  ASSERT_EQ(Automations().size(), 3u);
  for (const TAutomation& report : Automations()) {
    EXPECT_EQ(report.Index, 1);
    EXPECT_EQ(report.Value, 1.0f);
  }
}

// A gain dragged one pixel up and back keeps the single's rounding error,
// which the hover shows and the drag text does not.
TEST_F(TDragTest, TheSinglesErrorOfATenth) {
  SetValue(1, 0.0f);
  PressOn(rLowPush);
  MoveBy(0, -1);
  MoveBy(0, 1);
  EXPECT_EQ(FForm->FReadout, "Low Push: 0.0 dB");
  ReleaseHere();
  HoverAt({0, 130});
  EXPECT_EQ(HoverAt(Centre(rLowPush)), "Low Push: 1.5E-09 dB");
}

TEST_F(TDragTest, FrequencyStepsAlongTheGrids) {
  struct TCase {
    int32_t Row;
    int32_t Parameter;
    float Start;
    int32_t Dy;  // one move
    float Expected;
    const char* Text;
  };
  const TCase kCases[] = {
      {rLowFreq, 0, 30, -21, 60, "Low Freq: 60 Hz"},
      {rLowFreq, 0, 30, -20, 30, nullptr},  // not beyond the threshold
      {rLowFreq, 0, 45, -21, 20, "Low Freq: 20 Hz"},  // off the grid: up goes to the first
      {rLowFreq, 0, 45, 21, 100, "Low Freq: 100 Hz"},
      {rLowFreq, 0, 100.4f, -21, 100.4f, "Low Freq: 100 Hz"},  // at the top: sets nothing
      {rLowFreq, 0, 20, 21, 20, "Low Freq: 20 Hz"},
      {rLowFreq, 0, 100, 50, 60, "Low Freq: 60 Hz"},  // one step however far
      {rHighFreq, 3, 16000, -11, 16000, "High Freq: 16 kHz"},
      {rHighFreq, 3, 6800, 11, 4000, "High Freq: 4 kHz"},
      {rHighFreq, 3, 2499, -11, 3000, "High Freq: 3 kHz"},
      {rHighFreq, 3, 2500, -11, 4000, "High Freq: 4 kHz"},
      {rHighFreq, 3, 6999, -11, 8000, "High Freq: 8 kHz"},
      {rHighFreq, 3, 7000, -11, 10000, "High Freq: 10 kHz"},
      {rHighFreq, 3, 13999, 11, 10000, "High Freq: 10 kHz"},
      {rHighFreq, 3, 14000, 11, 12000, "High Freq: 12 kHz"},
      {rHighFreq, 3, 2000, 11, 2000, "High Freq: 2 kHz"},
      {rHighFreq, 3, 5000, -10, 5000, nullptr},
      {rMidFreq, 10, 700, -11, 1000, "Mid Freq: 1 kHz"},
      {rMidFreq, 10, 799, 11, 500, "Mid Freq: 500 Hz"},
      {rMidFreq, 10, 800, 11, 700, "Mid Freq: 700 Hz"},
      {rMidFreq, 10, 5999, 11, 4000, "Mid Freq: 4 kHz"},
      {rMidFreq, 10, 6000, 11, 5000, "Mid Freq: 5 kHz"},
      {rMidFreq, 10, 4500, -11, 7000, "Mid Freq: 7 kHz"},
      {rMidFreq, 10, 1250, -11, 2000, "Mid Freq: 2 kHz"},
      {rLowMidFreq, 8, 700, -21, 1000, "LMid Freq: 1 kHz"},
      {rLowMidFreq, 8, 849, 21, 500, "LMid Freq: 500 Hz"},
      {rLowMidFreq, 8, 850, 21, 700, "LMid Freq: 700 Hz"},
      {rLowMidFreq, 8, 200, 21, 200, "LMid Freq: 200 Hz"},
      {rHighMidFreq, 12, 1749, -21, 2000, "HMid Freq: 2 kHz"},
      {rHighMidFreq, 12, 4499, 21, 3000, "HMid Freq: 3 kHz"},
      {rHighMidFreq, 12, 4500, 21, 4000, "HMid Freq: 4 kHz"},
      {rHighMidFreq, 12, 5000, -21, 5000, "HMid Freq: 5 kHz"},
      {rAttnFreq, 6, 7499, -21, 10000, "Attn Freq: 10 kHz"},
      {rAttnFreq, 6, 7500, -21, 20000, "Attn Freq: 20 kHz"},
      {rAttnFreq, 6, 14999, 21, 5000, "Attn Freq: 5 kHz"},
      {rAttnFreq, 6, 15000, 21, 10000, "Attn Freq: 10 kHz"},
  };
  for (const TCase& c : kCases) {
    SetValue(c.Parameter, c.Start);
    FForm->FStepAccu = 0;
    Drag(c.Row, 0, c.Dy);
    EXPECT_EQ(Value(c.Parameter), c.Expected) << c.Parameter << " from " << c.Start;
    if (c.Text != nullptr) {
      EXPECT_EQ(FForm->FReadout, c.Text) << c.Start;
    }
    ReleaseHere();
  }
}

TEST_F(TDragTest, StepThresholdsAreStrictAndPixelsAccumulate) {
  SetValue(0, 30);
  PressOn(rLowFreq);
  MoveBy(0, -12);
  EXPECT_EQ(Value(0), 30);
  MoveBy(0, -9);  // 21 in all
  EXPECT_EQ(Value(0), 60);
  EXPECT_EQ(FForm->FStepAccu, 0);
  MoveBy(0, -15);
  MoveBy(0, 15);  // the directions cancel out
  EXPECT_EQ(Value(0), 60);
  ReleaseHere();
  // Pixels left from a drag of a 20-pixel knob step a 10-pixel knob at its press.
  PressOn(rLowFreq);
  MoveBy(0, -15);
  ReleaseHere();
  SetValue(10, 700);
  PressOn(rMidFreq);
  EXPECT_EQ(Value(10), 1000);
  EXPECT_EQ(FForm->FReadout, "Mid Freq: 1 kHz");
}

TEST_F(TDragTest, AltGlidesByAFactorPerPixel) {
  const TMoveCase kCases[] = {
      {rMidFreq, 10, 990, 0, -1, kAltKey, 999.9f, "Mid Freq: 1E3 Hz"},
      {rMidFreq, 10, 1000, 0, -1, kAltKey, 1010, "Mid Freq: 1.0 kHz"},
      {rMidFreq, 10, 1000, 0, -1, kAltKey | kCtrlKey, 1002, "Mid Freq: 1.0 kHz"},
      {rAttnFreq, 6, 5000, 0, 100, kAltKey, 5000, "Attn Freq: 5.0 kHz"},
      {rLowMidFreq, 8, 1000, 0, -5, kAltKey, 1000, "LMid Freq: 1 kHz"},
      {rLowMidFreq, 8, 500, 0, -1, kAltKey, 505, "LMid Freq: 505 Hz"},
      {rLowFreq, 0, 20, 0, -1, kAltKey, 20.2f, "Low Freq: 20 Hz"},
      {rLowFreq, 0, 100, 0, -3, kAltKey, 100, "Low Freq: 100 Hz"},
      {rHighFreq, 3, 8000, 0, -2, kAltKey, 8160.8f, "High Freq: 8.2 kHz"},
      {rHighMidFreq, 12, 2000, 0, 1, kAltKey, 1980.198f, "HMid Freq: 1.98 kHz"},
      {rHighFreq, 3, 8000, 25, 0, kAltKey, 8000, "High Freq: 8.0 kHz"},  // sideways only
  };
  for (const TMoveCase& c : kCases) {
    SetValue(c.Parameter, c.Start);
    FForm->FStepAccu = 15;
    Drag(c.Row, c.Dx, c.Dy, c.Keys);
    EXPECT_NEAR(Value(c.Parameter), c.Expected, c.Expected * 1e-6f) << c.Text;
    EXPECT_EQ(FForm->FReadout, c.Text);
    EXPECT_EQ(FForm->FStepAccu, 0) << c.Text;
    ReleaseHere();
  }
}

TEST_F(TDragTest, ProgramDisplayStepsPrograms) {
  Dispatch(FEffect, vst2::effSetProgram, 0, 3);
  Rest();
  Win().Move(270, 100);
  Win().Press(TMouseButton::mbLeft, 270, 100);
  FPointer = {270, 100};
  EXPECT_EQ(Mod().CurrentProgram(), 3);
  MoveBy(0, -21);
  EXPECT_EQ(Mod().CurrentProgram(), 4);
  EXPECT_EQ(FForm->FReadout, "Mix: Subtle Smile");
  EXPECT_EQ(FForm->FPrevReadout, "Mix: Subtle Smile");  // the new name shows at once
  EXPECT_EQ(FForm->FAnimCount, 11);
  Win().Idle();  // the module's request was taken already
  EXPECT_EQ(FForm->FPrevReadout, "Mix: Subtle Smile");
  MoveBy(0, 21);
  EXPECT_EQ(Mod().CurrentProgram(), 3);
  ReleaseHere();
  // At the ends nothing changes but the readout.
  Dispatch(FEffect, vst2::effSetProgram, 0, 44);
  Rest();
  Win().Press(TMouseButton::mbLeft, 270, 100);
  FPointer = {270, 100};
  MoveBy(0, -21);
  EXPECT_EQ(Mod().CurrentProgram(), 44);
  EXPECT_EQ(FForm->FReadout, FForm->ProgramReadout());
  ReleaseHere();
  Dispatch(FEffect, vst2::effSetProgram, 0, 0);
  Rest();
  Win().Press(TMouseButton::mbLeft, 270, 100);
  FPointer = {270, 100};
  MoveBy(0, 21);
  EXPECT_EQ(Mod().CurrentProgram(), 0);
  ReleaseHere();
}

TEST_F(TDragTest, ReleasePutsThePointerOnTheDraggedControl) {
  const struct {
    int32_t Row;
    TPoint Centre;
  } kCases[] = {{rLowPull, {57, 84}}, {rAttnFreq, {546, 128}}, {rMidFreq, {265, 231}}, {rHighMidPush, {366, 46}}};
  for (const auto& c : kCases) {
    PressOn(c.Row);
    MoveBy(40, 30);
    ASSERT_TRUE(Win().PointerHidden());
    ReleaseHere();
    EXPECT_FALSE(Win().PointerHidden());
    EXPECT_EQ(Win().PointerClient().X, c.Centre.X);
    EXPECT_EQ(Win().PointerClient().Y, c.Centre.Y);
    EXPECT_EQ(FForm->FDragTarget, 0);
  }
  Win().Press(TMouseButton::mbLeft, 200, 100);
  FPointer = {200, 100};
  MoveBy(3, 40);
  ReleaseHere();
  EXPECT_EQ(Win().PointerClient().X, 265);
  EXPECT_EQ(Win().PointerClient().Y, 98);
  // A click that never moved leaves the pointer where it is, so that a
  // second click can make a double click.
  const int32_t before = Win().CursorMoves();
  Win().Move(210, 92);
  Win().Press(TMouseButton::mbLeft, 210, 92);
  ASSERT_TRUE(Win().PointerHidden());
  Win().Release(TMouseButton::mbLeft, 210, 92);
  EXPECT_EQ(Win().CursorMoves(), before);
  EXPECT_FALSE(Win().PointerHidden());
  // No drag: the pointer stays where it is, twice over.
  const int32_t moves = Win().CursorMoves();
  Win().Release(TMouseButton::mbLeft, 10, 130);
  Win().Release(TMouseButton::mbLeft, 10, 130);
  EXPECT_EQ(Win().CursorMoves(), moves);
  EXPECT_FALSE(Win().PointerHidden());
}

// Another window taking the pointer mid-drag ends the drag and shows it.
TEST_F(TDragTest, LostCaptureShowsThePointer) {
  PressOn(rLowPush);
  MoveBy(0, -3);
  ASSERT_TRUE(Win().PointerHidden());
  Win().LoseCapture();
  EXPECT_FALSE(Win().PointerHidden());
  EXPECT_EQ(FForm->FDragTarget, 0);
}

TEST_F(TDragTest, WheelTurnsTheControlUnderThePointer) {
  struct TCase {
    int32_t Row;
    int32_t Parameter;
    float Start;
    int32_t Delta;
    uint32_t Keys;
    float Expected;
  };
  const TCase kCases[] = {
      {rLowPush, 1, 17.95f, 120, 0, 18},
      {rLowPull, 2, 0, -120, 0, 0},
      {rLowPull, 2, 5, -120, 0, 4.9f},
      {rLowPull, 2, 5, 0, 0, 4.9f},  // a delta of 0 turns down
      {rHighPush, 4, 5, 120, kCtrlKey, 5.02f},
      {rBandwidth, 5, 9.95f, 120, 0, 10},
      {rLowFreq, 0, 20, 120, 0, 20.2f},
      {rLowFreq, 0, 20, -120, 0, 20},
      {rMidFreq, 10, 1000, 120, 0, 1010},
      {rMidFreq, 10, 1000, 120, kCtrlKey, 1002},
      {rMidFreq, 10, 1000, 7, 0, 1010},  // a small delta is a whole step
      {rPhase, 14, 0, 120, 0, 1},
      {rPhase, 14, 1, 120, 0, 1},
      {rPhase, 14, 1, -120, 0, 0},
  };
  for (const TCase& c : kCases) {
    SetValue(c.Parameter, c.Start);
    HoverAt({0, 130});
    const std::string readout = HoverAt(Centre(c.Row));
    Wheel(c.Row, c.Delta, c.Keys);
    EXPECT_NEAR(Value(c.Parameter), c.Expected, c.Expected * 1e-6f) << c.Row << " " << c.Start;
    if (c.Row == rPhase) {
      EXPECT_EQ(FForm->FReadout, readout);
    }
    HoverAt({0, 130});  // the next plain move ends the wheel's target
    EXPECT_EQ(FForm->FDragTarget, 0);
    EXPECT_FALSE(Win().PointerHidden());
  }
  // Over empty panel: the hover text of the point a pixel away, no change.
  ClearAutomations();
  WheelAt({0, 130}, 120);
  EXPECT_TRUE(Automations().empty());
  EXPECT_EQ(FForm->FDragTarget, 0);
}

TEST_F(TDragTest, WheelOverTheProgramDisplayStepsEveryThirdTurn) {
  Dispatch(FEffect, vst2::effSetProgram, 0, 10);
  Rest();
  FForm->FStepAccu = 0;
  for (int32_t turn = 1; turn <= 6; ++turn) {
    WheelAt({270, 100}, 120);
    EXPECT_EQ(Mod().CurrentProgram(), 10 + turn / 3) << turn;
    // Its target ends with the turn: a plain move changes no program.
    EXPECT_EQ(FForm->FDragTarget, 0);
    EXPECT_FALSE(Win().PointerHidden());
  }
  Win().Move(270, 160);
  Win().Move(270, 100);
  EXPECT_EQ(Mod().CurrentProgram(), 12);
  for (int32_t turn = 1; turn <= 3; ++turn) WheelAt({270, 100}, -120);
  EXPECT_EQ(Mod().CurrentProgram(), 11);
}

// Hosts built with some compilers run at 53-bit precision, or leave another
// rounding mode: the editor's extended arithmetic comes out the same.
TEST_F(TDragTest, ResultsDoNotDependOnTheHostsControlWord) {
  const auto run = [&] {
    std::vector<float> values;
    std::vector<std::string> texts;
    SetValue(1, 0.0f);
    Drag(rLowPush, 3, -7);
    values.push_back(Value(1));
    texts.push_back(FForm->FReadout);
    ReleaseHere();
    SetValue(10, 987.0f);
    Drag(rMidFreq, 0, -13, kAltKey);
    values.push_back(Value(10));
    texts.push_back(FForm->FReadout);
    ReleaseHere();
    SetValue(12, 3333.0f);
    HoverAt({0, 130});
    texts.push_back(HoverAt(Centre(rHighMidFreq)));
    return std::make_pair(values, texts);
  };
  const auto reference = run();
  const uint16_t saved = TExtendedPrecision::ControlWord();
  // 53-bit precision, rounding toward zero.
  TExtendedPrecision::SetControlWord(uint16_t((saved & ~0x0F00) | 0x0200 | 0x0C00));
  const auto underHost = run();
  const uint16_t after = TExtendedPrecision::ControlWord();
  TExtendedPrecision::SetControlWord(saved);
  EXPECT_EQ(after, uint16_t((saved & ~0x0F00) | 0x0E00)) << "the host's control word is put back";
  EXPECT_EQ(reference.first, underHost.first);
  EXPECT_EQ(reference.second, underHost.second);
  EXPECT_EQ(reference.second[0], "Low Push: 0.8 dB");
}

}  // namespace
}  // namespace korvast::testing
