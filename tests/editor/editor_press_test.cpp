// Presses: the dispatch table (learn targets, Shift resets, the phase
// toggle, drags armed, the logo's bank reload, the corner squares), the
// learn bookkeeping, and MIDI learning end to end.
#include <atomic>
#include <thread>
#include <vector>

#include "pointer_fixture.h"

namespace korvast::testing {
namespace {

using platform::kShiftKey;
using platform::TMouseButton;

class TPressTest : public TPointerTest {
 protected:
  void Click(TPoint p, TMouseButton button = TMouseButton::mbLeft, uint32_t keys = 0) {
    FPointer = p;
    Win().Move(p.X, p.Y, keys);
    Win().Press(button, p.X, p.Y, keys);
    Win().Release(button, p.X, p.Y, keys);
  }
  void Click(int32_t row, TMouseButton button = TMouseButton::mbLeft, uint32_t keys = 0) {
    Click(Centre(row), button, keys);
  }
  int32_t Learn() { return Mod().FLearnParameter.load(); }
};

TEST_F(TPressTest, RightPressesChooseTheLearnTarget) {
  Click(rHighFreq, TMouseButton::mbRight);
  EXPECT_EQ(Learn(), 3);
  EXPECT_EQ(FForm->FReadout, "CC Learn: High Freq");
  Click(rBandwidth, TMouseButton::mbRight);
  EXPECT_EQ(Learn(), 5);
  EXPECT_EQ(FForm->FReadout, "CC Learn: High B/W");
  EXPECT_EQ(FForm->FPrevReadout, "CC Learn: High Freq");
  // The same knob again ends it, and the readout returns to the hover text.
  Click(rBandwidth, TMouseButton::mbRight);
  EXPECT_EQ(Learn(), -1);
  EXPECT_EQ(FForm->FReadout.rfind("Bandwidth: ", 0), 0u);
  // With Shift a right press still only chooses.
  const float before = Value(4);
  Click(rHighPush, TMouseButton::mbRight, kShiftKey);
  EXPECT_EQ(Learn(), 4);
  EXPECT_EQ(Value(4), before);
}

// Who ends a pending target, and who keeps it.
TEST_F(TPressTest, LearnTargetTable) {
  struct TCase {
    const char* What;
    TPoint Where;
    TMouseButton Button;
    int32_t After;  // -2: unchanged
  };
  const TCase kCases[] = {
      {"left on a knob", Centre(rLowPush), TMouseButton::mbLeft, -1},
      {"left on the background", {0, 130}, TMouseButton::mbLeft, -1},
      {"left in a corner", {0, 0}, TMouseButton::mbLeft, -1},
      {"middle outside the corners", {0, 130}, TMouseButton::mbMiddle, -1},
      {"middle in a corner", {652, 261}, TMouseButton::mbMiddle, -2},
      {"right in a corner", {640, 5}, TMouseButton::mbRight, -2},
      {"right on the program display", {270, 100}, TMouseButton::mbRight, -1},
      {"right on the logo", {560, 20}, TMouseButton::mbRight, -1},
      {"right on the background", {0, 130}, TMouseButton::mbRight, -1},
      {"right on another knob", Centre(rMidFreq), TMouseButton::mbRight, 10},
  };
  for (const TCase& c : kCases) {
    Click(rHighFreq, TMouseButton::mbRight);
    ASSERT_EQ(Learn(), 3) << c.What;
    Click(c.Where, c.Button);
    EXPECT_EQ(Learn(), c.After == -2 ? 3 : c.After) << c.What;
    Click({0, 130});  // leaves the about page if a corner opened it,
    Click({0, 130});  // and clears the target for the next case
  }
}

// The second press of a right double click is a press of its own.
TEST_F(TPressTest, RightDoubleClickChoosesThenClears) {
  Win().Press(TMouseButton::mbRight, Centre(rLowPull).X, Centre(rLowPull).Y);
  Win().Release(TMouseButton::mbRight, Centre(rLowPull).X, Centre(rLowPull).Y);
  EXPECT_EQ(Learn(), 2);
  Win().Press(TMouseButton::mbRight, Centre(rLowPull).X, Centre(rLowPull).Y, platform::kDoubleClick);
  EXPECT_EQ(Learn(), -1);
}

TEST_F(TPressTest, ShiftResetsGainsAndBandwidth) {
  struct TCase {
    int32_t Row;
    int32_t Parameter;
    float Reset;
  };
  const TCase kCases[] = {{rLowPush, 1, 0},  {rLowPull, 2, 0},    {rHighPush, 4, 0},    {rBandwidth, 5, 5},
                          {rAttnPull, 7, 0}, {rLowMidPush, 9, 0}, {rMidPull, 11, 0}, {rHighMidPush, 13, 0}};
  for (const TCase& c : kCases) {
    SetValue(c.Parameter, 7.5f);
    ClearAutomations();
    Click(c.Row, TMouseButton::mbLeft, kShiftKey);
    EXPECT_EQ(Value(c.Parameter), c.Reset) << c.Parameter;
    ASSERT_FALSE(Automations().empty());
    EXPECT_EQ(Automations().back().Index, c.Parameter);
    EXPECT_EQ(FForm->FDragTarget, 0) << "a reset arms no drag";
  }
  // Shift does nothing to a frequency knob but arm its drag.
  SetValue(3, 8000);
  PressOn(rHighFreq, kShiftKey);
  EXPECT_EQ(Value(3), 8000);
  EXPECT_EQ(FForm->FDragTarget, 6);
}

TEST_F(TPressTest, PhaseToggleFromAnyValue) {
  struct TCase {
    float Before;
    float After;
    const char* Text;
  };
  const TCase kCases[] = {{0.5f, 1, "Phase: inverted"}, {0.7f, 0, "Phase: normal"},
                          {0.3f, 1, "Phase: inverted"}, {1.0f, 0, "Phase: normal"}};
  for (const TCase& c : kCases) {
    SetValue(14, c.Before);
    Click(rPhase);
    EXPECT_EQ(Value(14), c.After) << c.Before;
    // The move handler that follows names the same state.
    EXPECT_EQ(FForm->FReadout, c.Text) << c.Before;
  }
}

TEST_F(TPressTest, PressesArmTheirDrags) {
  const struct {
    int32_t Row;
    uint8_t Code;
  } kCases[] = {{rLowPull, 2},  {rLowFreq, 3},    {rLowPush, 4},     {rHighPush, 5},     {rHighFreq, 6},
                {rBandwidth, 7}, {rMidPull, 8},   {rMidFreq, 9},     {rLowMidPush, 10},  {rLowMidFreq, 11},
                {rHighMidPush, 12}, {rHighMidFreq, 13}, {rAttnFreq, 14}, {rAttnPull, 15}};
  for (const auto& c : kCases) {
    PressOn(c.Row);
    EXPECT_EQ(FForm->FDragTarget, c.Code) << c.Row;
    EXPECT_TRUE(Win().PointerHidden()) << c.Row;
    ReleaseHere();
  }
  Win().Press(TMouseButton::mbLeft, 270, 100);
  EXPECT_EQ(FForm->FDragTarget, 16);
  Win().Release(TMouseButton::mbLeft, 270, 100);
  // A middle press on a knob arms it, but its move has no left button.
  Win().Press(TMouseButton::mbMiddle, Centre(rLowPush).X, Centre(rLowPush).Y);
  EXPECT_EQ(FForm->FDragTarget, 0);
  EXPECT_FALSE(Win().PointerHidden());
}

// A plain press on a gain knob sends its value again: the host hears it.
TEST_F(TPressTest, PlainPressOnAGainKnobResendsItsValue) {
  SetValue(1, 6.0f);
  ClearAutomations();
  PressOn(rLowPush);
  ASSERT_EQ(Automations().size(), 1u);
  EXPECT_EQ(Automations()[0].Index, 1);
  EXPECT_EQ(FForm->FReadout, "Low Push: 6.0 dB");
  EXPECT_EQ(Value(1), 6.0f);
}

TEST_F(TPressTest, ShiftOnTheLogoReloadsTheFactoryBank) {
  Dispatch(FEffect, vst2::effSetProgram, 0, 5);
  Rest();
  Mod().SetCurrentProgramName("Renamed");
  Mod().SetParameter(1, 17);
  Click({560, 20}, TMouseButton::mbLeft);  // without Shift: nothing
  EXPECT_EQ(Mod().CurrentProgramName(), "Renamed");
  Click({560, 20}, TMouseButton::mbRight, kShiftKey);
  EXPECT_EQ(Mod().CurrentProgram(), 5);
  EXPECT_EQ(Mod().CurrentProgramName(), "Mix: Not so Subtle Smile");
  EXPECT_NE(Value(1), 17);
  // The name came first, then the logo's own hover text took over.
  EXPECT_EQ(FForm->FPrevReadout, "Not so Subtle Smile");
  EXPECT_EQ(FForm->FReadout, "Korvast Q7");
  EXPECT_EQ(FForm->FAnimCount, 11);
  // No second program-name request comes an idle later.
  Win().Idle();
  EXPECT_EQ(FForm->FReadout, "Korvast Q7");
}

TEST_F(TPressTest, CornerSquaresTakeEveryPressFirst) {
  // A Shift press in the part of the logo that the corner square covers
  // reloads nothing.
  Mod().SetCurrentProgramName("Renamed");
  for (const TPoint corner : {TPoint{0, 0}, TPoint{15, 15}, TPoint{637, 0}, TPoint{652, 15}, TPoint{640, 10},
                              TPoint{652, 261}, TPoint{0, 246}}) {
    Click(corner, TMouseButton::mbLeft, kShiftKey);
    EXPECT_EQ(Mod().CurrentProgramName(), "Renamed") << corner.X << "," << corner.Y;
    EXPECT_EQ(FForm->FDragTarget, 0);
  }
}

TEST_F(TPressTest, MidiLearnEndToEnd) {
  Click(rHighFreq, TMouseButton::mbRight);
  ASSERT_EQ(FForm->FReadout, "CC Learn: High Freq");
  ClearAutomations();
  vst2::TVstMidiEvent controller{};
  controller.Type = vst2::kVstMidiType;
  controller.ByteSize = sizeof(vst2::TVstMidiEvent) - 8;
  controller.MidiData[0] = char(0xB3);  // any channel
  controller.MidiData[1] = 21;
  controller.MidiData[2] = 127;
  vst2::TVstEvents events{};
  events.NumEvents = 1;
  events.Events[0] = reinterpret_cast<vst2::TVstEvent*>(&controller);
  Dispatch(FEffect, vst2::effProcessEvents, 0, 0, &events);
  EXPECT_EQ(Learn(), -1);
  EXPECT_EQ(Mod().ParameterProperties(3).CC.load(), 21);
  EXPECT_EQ(Value(3), 16000.0f);
  ASSERT_EQ(Automations().size(), 1u);
  EXPECT_EQ(Automations()[0].Index, 3);
  EXPECT_EQ(Automations()[0].Value, 1.0f);
  // From now on the controller drives the knob.
  HoverAt({0, 130});
  EXPECT_EQ(FForm->FReadout, "");
}

// The editor chooses targets while the audio thread binds them from MIDI and
// processes, and a host thread automates: no race (ThreadSanitizer), and
// every bound controller is one a target was chosen for.
TEST_F(TPressTest, LearningWhileMidiAndAutomationRun) {
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    vst2::TVstMidiEvent controller{};
    controller.Type = vst2::kVstMidiType;
    controller.ByteSize = sizeof(vst2::TVstMidiEvent) - 8;
    controller.MidiData[0] = char(0xB0);
    vst2::TVstEvents events{};
    events.NumEvents = 1;
    events.Events[0] = reinterpret_cast<vst2::TVstEvent*>(&controller);
    std::vector<float> left(64, 0.1f), right(64, -0.1f);
    float* channels[2] = {left.data(), right.data()};
    for (int32_t i = 0; !stop.load(); ++i) {
      controller.MidiData[1] = char(30 + i % 8);
      controller.MidiData[2] = char(i % 128);
      Dispatch(FEffect, vst2::effProcessEvents, 0, 0, &events);
      FEffect->ProcessReplacing(FEffect, channels, channels, 64);
    }
  });
  std::thread automation([&] {
    for (int32_t i = 0; !stop.load(); ++i) FEffect->SetParameter(FEffect, i % 15, float(i % 50) / 50.0f);
  });
  const int32_t rows[] = {rLowFreq, rHighFreq, rMidFreq, rLowPush, rBandwidth, rPhase};
  for (int32_t i = 0; i < 600; ++i) {
    const TPoint p = Centre(rows[i % 6]);
    Win().Move(p.X, p.Y);
    Win().Press(TMouseButton::mbRight, p.X, p.Y);
    Win().Release(TMouseButton::mbRight, p.X, p.Y);
    if (i % 50 == 0) Win().RunTicks(1);
  }
  stop.store(true);
  audio.join();
  automation.join();
  for (int32_t i = 0; i < 17; ++i) {
    const int32_t cc = Mod().ParameterProperties(i).CC.load();
    EXPECT_TRUE(cc == -1 || (cc >= 30 && cc < 38) || cc == 21) << i << ": " << cc;
  }
}

}  // namespace
}  // namespace korvast::testing
