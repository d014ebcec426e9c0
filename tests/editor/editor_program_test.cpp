// The program-name readout and its hand-over from other threads.
#include <atomic>
#include <thread>

#include "editor_fixture.h"

namespace korvast::testing {
namespace {

class TProgramNameTest : public TEditorTest {};

TEST_F(TProgramNameTest, ReadoutShortensLongNamesAfterTheirCategory) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  struct TCase {
    const char* Name;
    const char* Readout;
  };
  const TCase kCases[] = {
      {"Mix: Little Heaven", "Mix: Little Heaven"},       // 18 characters: whole
      {"Drums: Monster Kick", "Monster Kick"},            // 19
      {"Mix: Not so Subtle Smile", "Not so Subtle Smile"},  // up to k + 19 characters after a colon at k
      {"Special: good sound plssss", "good sound plssss"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQR"},   // 25, no colon: the first 18
      {"Bass:Deep Sub Bass Extreme", "eep Sub Bass Extreme"},  // the character after the colon is dropped
      {"", ""},
      {"A long name ending in:", ""},                    // the colon is the last character
      {"A long name ending in: ", ""},
  };
  for (const TCase& c : kCases) {
    Module(effect).SetCurrentProgramName(c.Name);
    EXPECT_EQ(form->ProgramReadout(), c.Readout) << c.Name;
  }
}

TEST_F(TProgramNameTest, FactoryProgramsShowTheirNames) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  Window(*form).RunUntilIdle();
  Dispatch(effect, vst2::effSetProgram, 0, 5);
  Window(*form).Idle();
  EXPECT_EQ(form->FReadout, "Not so Subtle Smile");
  EXPECT_EQ(form->FPrevReadout, "");
  EXPECT_EQ(form->FAnimCount, 11);
  Dispatch(effect, vst2::effSetProgram, 0, 6);
  Window(*form).Idle();
  EXPECT_EQ(form->FReadout, "Mix: Little Heaven");
  EXPECT_EQ(form->FPrevReadout, "Not so Subtle Smile");
}

TEST_F(TProgramNameTest, ShowProgramNameAlwaysRestartsTheFade) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  form->ShowProgramName();
  Window(*form).RunTicks(4);
  EXPECT_EQ(form->FAnimCount, 7);
  form->ShowProgramName();  // the same text
  EXPECT_EQ(form->FAnimCount, 11);
  EXPECT_EQ(form->FPrevReadout, form->FReadout);
}

// A program change's first paint comes at count 11 (the module's repaint
// requests), then the ticks' paints at 10 down to 0.
TEST_F(TProgramNameTest, ProgramChangePaintsElevenTimesThenRests) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  Window(*form).RunUntilIdle();
  const int32_t paints = form->Background.PaintCount();
  Dispatch(effect, vst2::effSetProgram, 0, 14);
  Window(*form).RunTicks(30);
  EXPECT_EQ(form->Background.PaintCount(), paints + 12);
  EXPECT_EQ(form->FReadout, "Drums: Snare");
  for (int32_t i = 0; i < kDisplayValueCount; ++i) {
    EXPECT_EQ(form->FDisplayValue[size_t(i)], Module(effect).GetParameter(i)) << i;
  }
}

TEST_F(TProgramNameTest, ChangesOnAnotherThreadReachTheEditorOnItsOwn) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  std::thread host([&] { Dispatch(effect, vst2::effSetProgram, 0, 20); });
  host.join();
  EXPECT_EQ(form->FReadout, "");  // nothing touched the form from there
  Window(*form).Idle();
  EXPECT_EQ(form->ProgramReadout(), form->FReadout);
  EXPECT_FALSE(form->FReadout.empty());
}

// The host closes and opens the editor while another thread keeps switching
// programs and turning parameters: nothing reaches a closed form.
TEST_F(TProgramNameTest, CloseWhileAnotherThreadChangesPrograms) {
  vst2::TAEffect* effect = CreateEffect();
  std::atomic<bool> stop{false};
  std::thread host([&] {
    for (int32_t i = 0; !stop.load(); ++i) {
      Dispatch(effect, vst2::effSetProgram, 0, i % 45);
      effect->SetParameter(effect, i % 15, float(i % 100) / 100.0f);
    }
  });
  for (int cycle = 0; cycle < 200; ++cycle) {
    TFmKorvast* form = OpenEditor(effect);
    ASSERT_NE(form, nullptr);
    Window(*form).RunTicks(3);
    Dispatch(effect, vst2::effEditClose);
  }
  stop.store(true);
  host.join();
}

// A program change just before the host closes the editor is not the next
// editor's: it opens with an empty readout and its knobs on their values.
TEST_F(TProgramNameTest, RequestsOfAClosedEditorDoNotReachTheNextOne) {
  vst2::TAEffect* effect = CreateEffect();
  ASSERT_NE(OpenEditor(effect), nullptr);
  Dispatch(effect, vst2::effSetProgram, 0, 14);
  Dispatch(effect, vst2::effEditClose);  // before any idle took the requests
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  Window(*form).Idle();
  EXPECT_EQ(form->FReadout, "");
  EXPECT_EQ(form->FAnimCount, 0);
  for (int32_t i = 0; i < kDisplayValueCount; ++i) {
    EXPECT_EQ(form->FDisplayValue[size_t(i)], Module(effect).GetParameter(i)) << i;
  }
}

TEST_F(TProgramNameTest, HostMisuseNeverCrashes) {
  vst2::TAEffect* effect = CreateEffect();
  EXPECT_EQ(Dispatch(effect, vst2::effEditIdle), 0);   // idle without open
  EXPECT_EQ(Dispatch(effect, vst2::effEditClose), 0);  // close without open
  ASSERT_NE(OpenEditor(effect), nullptr);
  TFmKorvast* again = OpenEditor(effect);              // open twice without a close
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Dispatch(effect, vst2::effEditIdle), 0);
  EXPECT_EQ(Dispatch(effect, vst2::effVendorSpecific, 0, 0, nullptr), 0);
  EXPECT_EQ(Dispatch(effect, vst2::effEditClose), 0);
  EXPECT_EQ(Dispatch(effect, vst2::effEditClose), 0);
  EXPECT_EQ(Dispatch(effect, vst2::effEditIdle), 0);
}

}  // namespace
}  // namespace korvast::testing
