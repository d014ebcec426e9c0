// The cross-thread hand-over: what reaches the audio side and when, and a
// two-thread run (also built under ThreadSanitizer) in which the audio side
// must only ever see complete target sets.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "filter_test_support.h"

namespace korvast::test {
namespace {

TEST(HandOver, WithoutItSettersReachTheGlideAtOnceAndPickUpDoesNothing) {
  TMorvinPeakFilter f;
  f.SetFilterValues(1000, 6, 1);
  EXPECT_EQ(f.GlideTargets(), f.TargetCoefficients());
  for (int i = 0; i < 4; ++i) f.ProcessSample(1);
  const int32_t interval = f.SmoothInterval();
  f.PickUpTargets();
  EXPECT_EQ(f.SmoothInterval(), interval);
  EXPECT_NE(f.States()[0], 0.0);
}

TEST(HandOver, TargetsAndStateClearWaitForThePickUp) {
  TMorvinPeakFilter f;
  f.SetFilterValues(1000, 6, 1);
  f.EnableHandOver();
  for (int i = 0; i < 4; ++i) f.ProcessSample(1);
  const TCoefficientSet oldTargets = f.GlideTargets();
  const int32_t countdown = f.SmoothCountdown(), interval = f.SmoothInterval();
  const TStatePair states = f.States();

  f.SetFilterValues(3000, -4, 1);
  // The audio side is untouched until it picks up...
  EXPECT_NE(f.TargetCoefficients(), oldTargets);
  EXPECT_EQ(f.GlideTargets(), oldTargets);
  EXPECT_EQ(f.SmoothCountdown(), countdown);
  EXPECT_EQ(f.SmoothInterval(), interval);
  EXPECT_EQ(f.States(), states);

  // ...and then gets the newest set, the restart and the state clear.
  f.SetGain(-5);
  f.PickUpTargets();
  EXPECT_EQ(f.GlideTargets(), f.TargetCoefficients());
  EXPECT_EQ(f.SmoothCountdown(), 1);
  EXPECT_EQ(f.SmoothInterval(), 1);
  EXPECT_EQ(f.States(), (TStatePair{0.0, 0.0}));

  // A pick-up with nothing new changes nothing.
  for (int i = 0; i < 5; ++i) f.ProcessSample(0.5);
  const int32_t laterInterval = f.SmoothInterval();
  const TStatePair laterStates = f.States();
  f.PickUpTargets();
  EXPECT_EQ(f.SmoothInterval(), laterInterval);
  EXPECT_EQ(f.States(), laterStates);
}

TEST(HandOver, PickedUpTargetsGlideLikeDirectOnes) {
  TMorvinHSFilter direct, handed;
  handed.EnableHandOver();
  for (TIIRFilter* f : {static_cast<TIIRFilter*>(&direct), static_cast<TIIRFilter*>(&handed)}) {
    f->SetFilterValues(20, 0, 1);
  }
  handed.PickUpTargets();
  for (int block = 0; block < 40; ++block) {
    if (block == 7) {
      direct.SetGain(5);
      handed.SetGain(5);
    }
    if (block == 20) {
      direct.SetFrequency(9000);
      handed.SetFrequency(9000);
    }
    handed.PickUpTargets();
    for (int n = 0; n < 16; ++n) {
      const double x = std::sin(0.05 * (block * 16 + n));
      ASSERT_EQ(direct.ProcessSample(x), handed.ProcessSample(x)) << block << "/" << n;
    }
  }
}

// One control thread switches between two settings as fast as it can while
// the audio thread runs blocks. Every target set the audio side picks up must
// be one of the complete sets; a torn one would show as a mix.
TEST(HandOver, ConcurrentSetterAndAudioThreadSeeOnlyCompleteSets) {
  constexpr int kChanges = 20000;
  TMorvinPeakFilter reference[2];
  reference[0].SetFilterValues(400, 9, 1);
  reference[1].SetFilterValues(5000, -12, 1);
  const TCoefficientSet sets[2] = {reference[0].TargetCoefficients(),
                                   reference[1].TargetCoefficients()};
  // Between SetFrequency and SetGain an intermediate set is published (the
  // new frequency with the old gain); it is complete too.
  std::vector<TCoefficientSet> complete = {sets[0], sets[1]};
  for (int k = 0; k < 2; ++k) {
    TMorvinPeakFilter intermediate;
    intermediate.SetFilterValues(reference[k].Frequency(), reference[1 - k].Gain(), 1);
    complete.push_back(intermediate.TargetCoefficients());
  }

  TMorvinPeakFilter f;
  f.SetFilterValues(400, 9, 1);
  f.EnableHandOver();

  std::atomic<bool> done{false};
  std::thread control([&] {
    for (int i = 1; i <= kChanges; ++i) {
      const TMorvinPeakFilter& r = reference[i % 2];
      f.SetFrequency(r.Frequency());
      f.SetGain(r.Gain());
    }
    done.store(true, std::memory_order_release);
  });

  int blocks = 0, pickedSets = 0, foreign = 0;
  bool finite = true;
  TCoefficientSet last = f.GlideTargets();
  for (;;) {
    const bool finished = done.load(std::memory_order_acquire);
    f.PickUpTargets();
    const TCoefficientSet& now = f.GlideTargets();
    if (now != last) {
      ++pickedSets;
      last = now;
    }
    bool known = false;
    for (const TCoefficientSet& c : complete) known = known || now == c;
    if (!known) ++foreign;
    for (int n = 0; n < 32; ++n) finite = finite && std::isfinite(f.ProcessSample(0.25));
    ++blocks;
    if (finished) break;
  }
  control.join();

  EXPECT_EQ(foreign, 0);
  EXPECT_TRUE(finite);
  EXPECT_GT(blocks, 0);
  f.PickUpTargets();
  EXPECT_EQ(f.GlideTargets(), sets[kChanges % 2]);
  EXPECT_EQ(f.GlideTargets(), f.TargetCoefficients());
  RecordProperty("blocks", blocks);
  RecordProperty("picked_sets", pickedSets);
}

}  // namespace
}  // namespace korvast::test
