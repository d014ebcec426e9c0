// The glide checks and the schedule advance that let a block run outside
// ProcessSample: they must say exactly what ProcessSample would do.
#include <gtest/gtest.h>

#include "filter_test_support.h"

namespace korvast::test {
namespace {

// A peak filter gliding toward a new setting `processed` samples after it.
TFilterPtr GlidingFilter(int processed) {
  TFilterPtr f(new TMorvinPeakFilter());
  f->SetSampleRate(48000);
  f->SetFilterValues(20, 0, 1);
  for (int i = 0; i < 400; ++i) f->ProcessSample(0.1);
  f->SetGain(7);
  for (int i = 0; i < processed; ++i) f->ProcessSample(0.1);
  return f;
}

TEST(GlideSchedule, AdvanceMatchesProcessSampleOnceTheGlideRests) {
  // Starting points early and late in a schedule, advances that end just
  // before, on and just after a step, and ones that cross many steps.
  int compared = 0;
  for (int processed : {0, 1, 2, 30, 500, 5000}) {
    for (int32_t frames : {1, 2, 3, 5, 6, 7, 63, 64, 100, 1024, 8192}) {
      SCOPED_TRACE(testing::Message() << processed << " processed, " << frames << " frames");
      TFilterPtr stepped = GlidingFilter(processed);
      TFilterPtr advanced = GlidingFilter(processed);
      if (!advanced->CoefficientsHoldFor(frames)) continue;
      ++compared;
      const TCoefficientSet coefficients = advanced->CurrentCoefficients();
      for (int32_t i = 0; i < frames; ++i) stepped->ProcessSample(0.0);
      advanced->AdvanceSchedule(frames);
      EXPECT_EQ(advanced->SmoothCountdown(), stepped->SmoothCountdown());
      EXPECT_EQ(advanced->SmoothInterval(), stepped->SmoothInterval());
      EXPECT_EQ(stepped->CurrentCoefficients(), coefficients) << "the block kept its coefficients";
    }
  }
  EXPECT_GE(compared, 30);
}

TEST(GlideSchedule, CoefficientsHoldUntilAStepWouldMoveThem) {
  TFilterPtr f = GlidingFilter(0);
  EXPECT_FALSE(f->GlideAtRest());
  EXPECT_FALSE(f->CoefficientsHoldFor(1)) << "the first step falls on the next sample";
  f->ProcessSample(0.1);  // step 1; the next falls 2 samples on
  EXPECT_TRUE(f->CoefficientsHoldFor(1));
  EXPECT_FALSE(f->CoefficientsHoldFor(2));
  for (int i = 0; i < 100; ++i) f->ProcessSample(0.1);
  EXPECT_TRUE(f->GlideAtRest());
  EXPECT_TRUE(f->CoefficientsHoldFor(1 << 30));

  // The same targets again restart the schedule, but the glide has nowhere
  // to go.
  f->SetGain(7);
  EXPECT_EQ(f->SmoothCountdown(), 1);
  EXPECT_TRUE(f->GlideAtRest());
  EXPECT_TRUE(f->CoefficientsHoldFor(8192));
}

TEST(GlideSchedule, SetStatesIsWhatTheNextSampleSees) {
  TFilterPtr a = GlidingFilter(300);
  TFilterPtr b = GlidingFilter(300);
  for (int i = 0; i < 9; ++i) a->ProcessSample(0.3 * i);
  b->SetStates(a->States());
  EXPECT_EQ(a->ProcessSample(0.7), b->ProcessSample(0.7));
  EXPECT_EQ(a->States(), b->States());
}

}  // namespace
}  // namespace korvast::test
