// The paint's arithmetic and the animation: knob frames, the fade, the glide,
// the timer's repaints.
#include <cmath>

#include "editor_fixture.h"

namespace korvast::testing {
namespace {

struct TFrameCase {
  uint32_t Parameter;
  float Value;
  int32_t Frame;
};

// The ends of every range, the halves that go to the even neighbour, the
// switch's threshold, values outside the ranges, and the indexes without a knob.
const TFrameCase kFrameCases[] = {
    {0, 20, 22},      {0, 100, 56},     // Low Freq
    {3, 2000, 5},     {3, 16000, 41},   // High Freq
    {6, 5000, 22},    {6, 20000, 41},   // Attn Freq
    {8, 200, 7},      {8, 1000, 53},    // LMid Freq
    {10, 200, 5},     {10, 7000, 57},   // Mid Freq
    {12, 1500, 6},    {12, 5000, 54},   // HMid Freq
    {1, 0, 6},        {1, 18, 57},      {2, 0, 6},  {2, 18, 57}, {4, 0, 6},  {4, 18, 57},
    {7, 0, 6},        {7, 18, 57},      {9, 0, 6},  {9, 18, 57}, {11, 0, 6}, {11, 18, 57},
    {13, 0, 6},       {13, 18, 57},     // gains
    {5, 0, 6},        {5, 10, 56},      // Bandwidth
    {5, 0.5f, 8},     {5, 2.5f, 18},    // rnd(2.5) = 2, rnd(12.5) = 12
    {14, 0, 26},      {14, 0.5f, 26},   {14, 0.51f, 38}, {14, 1, 38},  // Phase
    {3, 100000, 62},  // far above its range: limited
    {0, 0, 0},        {3, 0, 0},        {12, 0, 0},  // a frequency of exactly 0
    {0, -50, 0},      // a negative frequency has no logarithm: frame 0
    {5, -3, 0},       {1, 40, 62},      // limited at both ends
    {15, 7, 0},       {16, 7, 0},       {1000, 7, 0},  // no knob
};

TEST(KnobFrameIndexTest, FollowsTheFrameTable) {
  TFmKorvast form(TEditorBackend::ebHeadless);
  for (const TFrameCase& c : kFrameCases) {
    if (c.Parameter < form.FDisplayValue.size()) form.FDisplayValue[c.Parameter] = c.Value;
    EXPECT_EQ(form.KnobFrameIndex(c.Parameter), c.Frame) << "parameter " << c.Parameter << " at " << c.Value;
  }
}

TEST(FadeAlphaTest, StepsByFifths) {
  const int32_t kAlphas[][2] = {{11, 0}, {10, 51}, {9, 102}, {8, 153}, {7, 204}, {6, 255}};
  for (const auto& step : kAlphas) EXPECT_EQ(TFmKorvast::FadeAlpha(step[0]), step[1]) << "count " << step[0];
}

class TAnimationTest : public TEditorTest {};

// The longest readout of a name, nineteen characters after its category
// ("Not so Subtle Smile"), in the widest glyphs, stays inside the glass
// around the readout's centre line.
TEST_F(TAnimationTest, LongestNamesFitTheReadout) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  const int32_t width = form->Background.Buffer().TextWidth(std::string(19, 'W'));
  constexpr int32_t kGlassInnerLeft = 197;
  EXPECT_LE(width / 2, kReadoutCentre - kGlassInnerLeft);
}

TEST_F(TAnimationTest, GlideMovesByTheCountAndLandsAtRest) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  Window(*form).RunUntilIdle();
  TKorvastDataModule& module = Module(effect);
  for (int32_t i = 0; i < kDisplayValueCount; ++i) EXPECT_EQ(form->FDisplayValue[size_t(i)], module.GetParameter(i));

  const float before = form->FDisplayValue[1];
  module.SetParameter(1, 12.0f);
  // A paint at count 11 leaves every display value where it was.
  form->FAnimCount = 11;
  Window(*form).Idle();
  EXPECT_EQ(form->FDisplayValue[1], before);
  // One at count 10 moves a tenth... of eleven.
  form->FAnimCount = 10;
  form->Background.Invalidate();
  Window(*form).Idle();
  EXPECT_FLOAT_EQ(form->FDisplayValue[1], float(12.0 * 1 / 11 + (10.0 / 11) * before));
  // The count-0 paint lands exactly on the value.
  form->FAnimCount = 0;
  form->Background.Invalidate();
  Window(*form).Idle();
  EXPECT_EQ(form->FDisplayValue[1], 12.0f);
}

TEST_F(TAnimationTest, TicksCountDownAndRepaintEachStep) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  Window(*form).RunUntilIdle();
  const int32_t paints = form->Background.PaintCount();
  form->FAnimCount = 11;
  Window(*form).RunTicks(11);
  EXPECT_EQ(form->FAnimCount, 0);
  EXPECT_EQ(form->Background.PaintCount(), paints + 11);  // counts 10 down to 0
  Window(*form).RunTicks(20);
  EXPECT_EQ(form->Background.PaintCount(), paints + 11);  // at rest: nothing
}

TEST_F(TAnimationTest, RequestRedrawAtRestPaintsOnceAtTheNextTick) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  Window(*form).RunUntilIdle();
  const int32_t paints = form->Background.PaintCount();
  form->RequestRedraw();
  EXPECT_EQ(form->FAnimCount, 1);
  Window(*form).Idle();
  EXPECT_EQ(form->Background.PaintCount(), paints);
  Window(*form).RunTicks(1);
  EXPECT_EQ(form->Background.PaintCount(), paints + 1);
  Window(*form).RunTicks(5);
  EXPECT_EQ(form->Background.PaintCount(), paints + 1);
  EXPECT_EQ(form->FAnimCount, 0);
}

TEST_F(TAnimationTest, RequestRedrawWhileRunningChangesNothing) {
  TFmKorvast form(TEditorBackend::ebHeadless);
  form.FAnimCount = 7;
  form.RequestRedraw();
  EXPECT_EQ(form.FAnimCount, 7);
}

TEST_F(TAnimationTest, ModuleRepaintRequestsCostOnePaintPerRepaint) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  Window(*form).RunUntilIdle();
  const int32_t paints = form->Background.PaintCount();
  for (int i = 0; i < 10; ++i) Module(effect).SetParameter(4, float(i));
  Window(*form).Idle();
  EXPECT_EQ(form->Background.PaintCount(), paints + 1);
  EXPECT_EQ(form->FDisplayValue[4], 9.0f);  // at rest the paint lands on the value
}

// The fade's pictures: at count 11 only the old text shows, at 6 only the new
// one, as from count 5 on.
TEST_F(TAnimationTest, FadeShowsOldTextAtElevenAndNewTextFromSix) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  Window(*form).RunUntilIdle();
  const auto paintAt = [&](int32_t count, const char* previous, const char* now) {
    form->FPrevReadout = previous;
    form->FReadout = now;
    form->FAnimCount = count;
    form->Background.Invalidate();
    Window(*form).Idle();
    return Screen(*form);
  };
  const TBitmap32 oldAlone = paintAt(0, "", "OLD TEXT");
  const TBitmap32 newAlone = paintAt(0, "", "NEW 123");
  const TBitmap32 atEleven = paintAt(11, "OLD TEXT", "NEW 123");
  const TBitmap32 atSix = paintAt(6, "OLD TEXT", "NEW 123");
  const TBitmap32 atFive = paintAt(5, "OLD TEXT", "NEW 123");
  const TBitmap32 atEight = paintAt(8, "OLD TEXT", "NEW 123");
  const size_t pixels = size_t(kClientWidth) * kClientHeight;
  EXPECT_TRUE(std::equal(atEleven.Bits(), atEleven.Bits() + pixels, oldAlone.Bits()));
  EXPECT_TRUE(std::equal(atSix.Bits(), atSix.Bits() + pixels, newAlone.Bits()));
  EXPECT_TRUE(std::equal(atFive.Bits(), atFive.Bits() + pixels, newAlone.Bits()));
  EXPECT_FALSE(std::equal(atEight.Bits(), atEight.Bits() + pixels, newAlone.Bits()));
  EXPECT_FALSE(std::equal(atEight.Bits(), atEight.Bits() + pixels, oldAlone.Bits()));
  EXPECT_FALSE(std::equal(oldAlone.Bits(), oldAlone.Bits() + pixels, newAlone.Bits()));
}

}  // namespace
}  // namespace korvast::testing
