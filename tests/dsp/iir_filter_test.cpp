// The biquad core: construction, setters and their ignore rules, the sample
// step and the glide schedule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "filter_test_support.h"

namespace korvast::test {
namespace {

// Drives filters through their setters and ProcessSample and reads the outcome back through the
// accessors, mostly with exact comparisons. Apart from the ignored sample rates, a setter call
// recalculates the target coefficients and restarts the glide schedule, and ProcessSample then
// moves the current set toward the targets on certain samples. Many tests therefore process a few
// samples first, so that counters, states and current set have left their starting values and a
// restart or a clear can be seen. The constants here serve as values to be ignored or passed
// through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();

// Derived values such as W0 = 2 pi 1000 / 44100 = 0.14247... are ready after construction, but the
// target set stays all zero until a setter or the constructor with a source recalculates.
TEST(IIRFilterCreate, EveryClassStartsWithTheBaseDefaultsAndItsOwnIdentity) {
  for (const TFilterClass& cls : AllFilterClasses()) {
    SCOPED_TRACE(cls.Name);
    for (int variant = 0; variant < 2; ++variant) {
      TFilterPtr f = variant == 0 ? cls.Make() : cls.MakeWithValue(-77);
      EXPECT_EQ(f->InitValue(), variant == 0 ? 0 : -77);
      EXPECT_EQ(f->Kind(), cls.Kind);
      EXPECT_EQ(f->FilterName(), cls.Name);
      EXPECT_EQ(f->Frequency(), 1000.0f);
      EXPECT_EQ(f->Gain(), 0.0f);
      EXPECT_EQ(f->Bandwidth(), 1.0f);
      EXPECT_EQ(f->SampleRate(), 44100.0f);
      EXPECT_EQ(f->SampleRateInv(), 1.0 / 44100.0);
      EXPECT_EQ(f->GainFactor(), 1.0);
      EXPECT_NEAR(f->W0(), 0.1424758573, 1e-10);
      EXPECT_NEAR(f->SinW0(), 0.1419943180, 1e-10);
      EXPECT_NEAR(f->Alpha(), 0.0502813340, 1e-10);
      EXPECT_EQ(f->CurrentCoefficients(), TCoefficientSet{});
      EXPECT_EQ(f->TargetCoefficients(), TCoefficientSet{});
      EXPECT_EQ(f->SmoothCountdown(), 1);
      EXPECT_EQ(f->SmoothInterval(), 1);
      EXPECT_EQ(f->SmoothIncrement(), 1);
      EXPECT_EQ(f->Aux1() | f->Aux2() | f->Aux3() | f->AuxFlag1() | f->AuxFlag2(), 0);
      // Nothing has been calculated yet, so every input gives 0.
      for (double x : {1.0, -3.5, 1e30}) EXPECT_EQ(f->ProcessSample(x), 0.0);
      EXPECT_EQ(f->States(), (TStatePair{0.0, 0.0}));
    }
  }
}

TEST(IIRFilterCreate, W0AndAlphaAt20Hz) {
  TPeakFilter f;
  f.SetFrequency(20);
  EXPECT_NEAR(f.W0(), 0.0028495171, 1e-10);
  EXPECT_NEAR(f.Alpha(), 0.0010074557, 1e-10);
}

TEST(IIRFilterCreate, FromSourceTakesFieldsButRecalculatesAsItsOwnClass) {
  TMorvinHSFilter source;
  source.SetSampleRate(48000);
  source.SetFilterValues(9000, -4, 0.8f);
  for (int i = 0; i < 7; ++i) source.ProcessSample(i % 2 ? 0.5 : -0.25);

  for (const TFilterClass& cls : AllFilterClasses()) {
    SCOPED_TRACE(cls.Name);
    TFilterPtr f = cls.MakeFrom(42, &source);
    EXPECT_EQ(f->InitValue(), 42);
    EXPECT_EQ(f->Kind(), cls.Kind);
    EXPECT_EQ(f->FilterName(), cls.Name);
    EXPECT_EQ(f->SampleRate(), 48000.0f);
    EXPECT_EQ(f->Gain(), -4.0f);
    EXPECT_EQ(f->States(), source.States());
    EXPECT_EQ(f->CurrentCoefficients(), source.CurrentCoefficients());
    EXPECT_EQ(f->SmoothCountdown(), 1);

    // Its targets are its own class's form applied to the copied fields.
    TFilterPtr reference = cls.Make();
    // CopyFrom hands over fields but no targets, so the next call supplies the recalculation that
    // the constructor with a source does by itself.
    reference->CopyFrom(&source);
    reference->SetFrequency(kNaNf);  // changes nothing, recalculates
    EXPECT_EQ(f->TargetCoefficients(), reference->TargetCoefficients());
  }
}

TEST(IIRFilterCreate, FromNoSourceIsACreateWithItsOwnRecalculation) {
  for (const TFilterClass& cls : AllFilterClasses()) {
    SCOPED_TRACE(cls.Name);
    TFilterPtr f = cls.MakeFrom(5, nullptr);
    TFilterPtr reference = cls.Make();
    reference->SetGain(0);
    EXPECT_EQ(f->InitValue(), 5);
    EXPECT_EQ(f->TargetCoefficients(), reference->TargetCoefficients());
    EXPECT_EQ(f->CurrentCoefficients(), TCoefficientSet{});
    // Distinguishes this constructor from a plain create, whose targets stay all zero until a
    // setter runs.
    EXPECT_NE(f->TargetCoefficients()[kB0], 0.0f);
  }
}

// Which samples after a recalculation take a glide step, and where the
// current set stands after each.
TEST(IIRFilterGlide, StepsFallOnTriangularSamplesAndReachTheTargetAtTheFourth) {
  TPeakFilter f;
  f.SetFilterValues(1000, 6, 1);
  const TCoefficientSet target = f.TargetCoefficients();
  // A step keeps 0.005 of the distance to the target. From zero that gives 0.995 of the target
  // after one step, 0.999975 after two and about 0.999999875 after three; the fourth leaves less
  // than float rounding, so the target is met exactly.
  const TCoefficientSet step1 = [&] {
    TCoefficientSet s;
    for (int i = 0; i < 5; ++i) s[i] = static_cast<float>(0.995 * target[i]);
    return s;
  }();

  // A step leaves the countdown equal to the new interval; any other sample
  // leaves it below.
  std::vector<int> steps;
  // The interval starts at 1 and grows by 1 with each step, so the gaps between steps are 2, 3, 4
  // and so on, giving samples 1, 3, 6, 10. After seven steps, at sample 28, it stands at 8.
  for (int sample = 1; sample <= 28; ++sample) {
    const double y = f.ProcessSample(1.0);
    if (sample == 1) {
      EXPECT_EQ(y, 0.0) << "the first sample still sees the zero set";
      EXPECT_EQ(f.States(), (TStatePair{0.0, 0.0}));
      EXPECT_EQ(f.CurrentCoefficients(), step1);
    }
    if (sample == 3) {
      for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(f.CurrentCoefficients()[i] / target[i], 0.999975, 1e-7);
      }
    }
    if (sample == 10) {
      EXPECT_EQ(f.CurrentCoefficients(), target);
    }
    if (f.SmoothCountdown() == f.SmoothInterval()) steps.push_back(sample);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 3, 6, 10, 15, 21, 28}));
  EXPECT_EQ(f.CurrentCoefficients(), target) << "later steps leave a reached target alone";
  EXPECT_EQ(f.SmoothInterval(), 8);
}

TEST(IIRFilterGlide, EveryRecalculationRestartsTheSchedule) {
  using TSetter = void (*)(TIIRFilter&);
  const TSetter setters[] = {
      [](TIIRFilter& f) { f.SetGain(f.Gain()); },
      [](TIIRFilter& f) { f.SetFrequency(f.Frequency()); },
      [](TIIRFilter& f) { f.SetFrequency(kNaNf); },
      [](TIIRFilter& f) { f.SetBandwidth(f.Bandwidth()); },
      [](TIIRFilter& f) { f.SetBandwidth(kNaNf); },
      [](TIIRFilter& f) { f.SetSampleRate(96000); },
      [](TIIRFilter& f) { f.SetFilterValues(f.Frequency(), f.Gain(), f.Bandwidth()); },
  };
  for (TSetter set : setters) {
    TMorvinPeakFilter f;
    f.SetFilterValues(500, 3, 1);
    for (int i = 0; i < 12; ++i) f.ProcessSample(0.1);
    // Steps fell on samples 1, 3, 6 and 10, hence 5; a value other than 1 is needed for the
    // restart to show.
    ASSERT_EQ(f.SmoothInterval(), 5);
    const float frequency = f.Frequency(), bandwidth = f.Bandwidth();
    set(f);
    EXPECT_EQ(f.SmoothCountdown(), 1);
    EXPECT_EQ(f.SmoothInterval(), 1);
    EXPECT_EQ(f.SmoothIncrement(), 1);
    if (f.SampleRate() == 44100.0f) {
      EXPECT_EQ(f.Frequency(), frequency);
      EXPECT_EQ(f.Bandwidth(), bandwidth);
    }
  }
}

TEST(IIRFilterGlide, RecalculationLeavesCurrentCoefficientsAndStates) {
  for (const TFilterClass& cls : AllFilterClasses()) {
    SCOPED_TRACE(cls.Name);
    TFilterPtr f = cls.Make();
    f->SetFilterValues(300, 5, 1);
    for (int i = 0; i < 4; ++i) f->ProcessSample(0.7);
    const TCoefficientSet current = f->CurrentCoefficients();
    const TStatePair states = f->States();
    f->SetGain(-9);
    f->SetFrequency(2000);
    f->SetBandwidth(2);
    f->SetSampleRate(48000);
    EXPECT_EQ(f->CurrentCoefficients(), current);
    EXPECT_EQ(f->States(), states);
  }
}

// Settings, derived values, targets and counters of a filter at one moment, for checking that a
// call changed none of them. The counters matter most: a recalculation with unchanged settings
// gives the same targets but resets them. Current coefficients and states are not included.
struct TSnapshot {
  float Frequency, Gain, Bandwidth, SampleRate;
  double SampleRateInv, W0, SinW0, Alpha, GainFactor;
  TCoefficientSet Targets;
  int32_t Countdown, Interval;

  static TSnapshot Of(const TIIRFilter& f) {
    return {f.Frequency(), f.Gain(),      f.Bandwidth(), f.SampleRate(),
            f.SampleRateInv(), f.W0(),    f.SinW0(),     f.Alpha(),
            f.GainFactor(),    f.TargetCoefficients(), f.SmoothCountdown(), f.SmoothInterval()};
  }
  bool operator==(const TSnapshot& o) const {
    return Frequency == o.Frequency && Gain == o.Gain && Bandwidth == o.Bandwidth &&
           SampleRate == o.SampleRate && SampleRateInv == o.SampleRateInv && W0 == o.W0 &&
           SinW0 == o.SinW0 && Alpha == o.Alpha && GainFactor == o.GainFactor &&
           Targets == o.Targets && Countdown == o.Countdown && Interval == o.Interval;
  }
};

TEST(IIRFilterSampleRate, IgnoresZeroNaNAndTheStoredRate) {
  for (float rate : {0.0f, -0.0f, kNaNf, 44100.0f}) {
    SCOPED_TRACE(rate);
    TMorvinLSFilter f;
    f.SetFilterValues(100, 4, 1);
    // Five samples put the interval at 3, so a recalculation would be seen even if it gave the
    // same targets. SetFrequency, SetGain and SetBandwidth, by contrast, do recalculate for an
    // unchanged value.
    for (int i = 0; i < 5; ++i) f.ProcessSample(0.2);
    const TSnapshot before = TSnapshot::Of(f);
    f.SetSampleRate(rate);
    EXPECT_TRUE(TSnapshot::Of(f) == before);
  }
}

TEST(IIRFilterSampleRate, StoresTheMagnitudeOfOtherValues) {
  struct TCase {
    float Rate;
    float Stored;
    double Inverse;
  };
  // The check against the stored rate uses the signed value, before the magnitude is taken, so
  // -44100 triggers a recalculation while 44100 is ignored.
  const TCase cases[] = {
      {-48000, 48000, 1.0 / 48000},
      {96000, 96000, 1.0 / 96000},
      {-44100, 44100, 1.0 / 44100},  // differs from the stored rate by its sign
      {kInff, kInff, 0.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rate);
    TPeakFilter f;
    f.SetFilterValues(1000, 3, 1);
    f.ProcessSample(1.0);
    f.SetSampleRate(c.Rate);
    EXPECT_EQ(f.SampleRate(), c.Stored);
    EXPECT_EQ(f.SampleRateInv(), c.Inverse);
    // The grouping fixes the order of the products, because exact equality depends on how each one
    // is rounded. An infinite rate has inverse 0 and gives W0 = 0.
    EXPECT_EQ(f.W0(), ((3.141592653589793 * 1000.0f) * c.Inverse) * 2.0);
    EXPECT_EQ(f.SmoothCountdown(), 1);
    EXPECT_EQ(f.SmoothInterval(), 1);
  }
}

TEST(IIRFilterFrequency, FloorAndNotANumber) {
  struct TCase {
    float Value;
    float Stored;
  };
  // Values below 20, including minus infinity, are raised to 20, while NaN leaves the default 1000
  // in place. There is no upper bound.
  const TCase cases[] = {
      {10, 20}, {19.999f, 20}, {20, 20}, {20.5f, 20.5f}, {-5, 20},
      {-kInff, 20}, {kNaNf, 1000}, {1000, 1000}, {kInff, kInff},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    TPeakFilter f;
    f.SetFrequency(c.Value);
    EXPECT_EQ(f.Frequency(), c.Stored);
  }
  // No floor in SetFilterValues.
  TPeakFilter f;
  f.SetFilterValues(5, 0, 1);
  EXPECT_EQ(f.Frequency(), 5.0f);
}

TEST(IIRFilterFrequency, UnchangedValueKeepsDerivedValuesButRecalculates) {
  TPeakFilter f;
  f.SetFilterValues(700, 2, 1.5f);
  const double w0 = f.W0(), alpha = f.Alpha();
  for (int i = 0; i < 3; ++i) f.ProcessSample(1);
  f.SetFrequency(700);
  EXPECT_EQ(f.W0(), w0);
  EXPECT_EQ(f.Alpha(), alpha);
  EXPECT_EQ(f.SmoothCountdown(), 1);
}

TEST(IIRFilterBandwidth, NotANumberIsIgnoredAndThereIsNoBound) {
  TPeakFilter f;
  f.SetBandwidth(kNaNf);
  EXPECT_EQ(f.Bandwidth(), 1.0f);
  f.SetBandwidth(250);
  EXPECT_EQ(f.Bandwidth(), 250.0f);
  f.SetBandwidth(-3);
  EXPECT_EQ(f.Bandwidth(), -3.0f);
}

TEST(IIRFilterGain, ComputesAFromTheGainEveryCall) {
  TLowShelfFilter f;
  f.SetGain(6);
  // The factor is 10 to the power gain / 40, so 6 gives about 1.4125; its square, about 1.995, is
  // the amplitude ratio.
  EXPECT_NEAR(f.GainFactor(), std::pow(10.0, 6.0 / 40), 1e-9);
  f.SetGain(-0.0f);
  EXPECT_EQ(f.GainFactor(), 1.0);
  // Unlike the frequency and the bandwidth, a NaN gain is not ignored and reaches the factor.
  f.SetGain(kNaNf);
  EXPECT_TRUE(std::isnan(f.GainFactor()));
}

TEST(IIRFilterStates, SetFilterValuesClearsStatesAndKeepsCurrentCoefficients) {
  TPeakFilter f;
  f.SetFilterValues(1000, 6, 1);
  for (int i = 0; i < 6; ++i) f.ProcessSample(1.0);
  const TCoefficientSet current = f.CurrentCoefficients();
  ASSERT_NE(f.States()[0], 0.0);
  f.SetFilterValues(5, 0, 1);
  EXPECT_EQ(f.Frequency(), 5.0f);
  EXPECT_EQ(f.States(), (TStatePair{0.0, 0.0}));
  EXPECT_EQ(f.CurrentCoefficients(), current);
}

TEST(IIRFilterStates, ResetStatesTouchesOnlyTheStates) {
  TMorvinHSFilter f;
  f.SetFilterValues(6000, 3, 1);
  for (int i = 0; i < 4; ++i) f.ProcessSample(1.0);
  const TCoefficientSet current = f.CurrentCoefficients(), target = f.TargetCoefficients();
  const int32_t countdown = f.SmoothCountdown(), interval = f.SmoothInterval();
  f.ResetStates();
  EXPECT_EQ(f.States(), (TStatePair{0.0, 0.0}));
  EXPECT_EQ(f.CurrentCoefficients(), current);
  EXPECT_EQ(f.TargetCoefficients(), target);
  EXPECT_EQ(f.SmoothCountdown(), countdown);
  EXPECT_EQ(f.SmoothInterval(), interval);
}

// The sample step itself, against the transposed direct form II written out.
TEST(IIRFilterSampleStep, MatchesTheDirectFormWithUnroundedOutput) {
  TMorvinPeakFilter f;
  f.SetFilterValues(2500, 7, 1);
  // Fixed coefficients and cleared states are what the written-out recursion assumes when it
  // starts from z1 = z2 = 0.
  Settle(f);
  const TCoefficientSet c = f.CurrentCoefficients();
  double z1 = 0, z2 = 0;
  double x = 0.3;
  for (int n = 0; n < 200; ++n) {
    // A repeatable, irregular input: 0.3 gives 0.22, then -0.076, then about -1.171. fmod keeps
    // the sign of its first argument, so values can fall below -1.
    x = std::fmod(x * 3.7 + 0.11, 2.0) - 1.0;
    const double y = x * c[kB0] + z1;
    // z1 has to be updated first because it needs the old z2. The feedback terms are added, so a1
    // and a2 are stored with their sign flipped, and y is fed back in double precision, unrounded.
    z1 = (y * c[kA1] + z2) + x * c[kB1];
    z2 = y * c[kA2] + x * c[kB2];
    ASSERT_EQ(DoubleBits(f.ProcessSample(x)), DoubleBits(y)) << n;
  }
}

// Nothing in the family may crash on hostile values; they flow through as
// IEEE arithmetic says.
TEST(IIRFilterBadInput, HostileValuesThroughEverySetterDoNotCrash) {
  const float values[] = {kNaNf, kInff, -kInff, 0.0f, -0.0f, -1e30f, 1e30f, 1e-40f};
  for (const TFilterClass& cls : AllFilterClasses()) {
    SCOPED_TRACE(cls.Name);
    for (float v : values) {
      TFilterPtr f = cls.Make();
      f->SetFilterValues(v, v, v);
      f->SetFrequency(v);
      f->SetGain(v);
      f->SetBandwidth(v);
      // NaN and both zeros are ignored here and leave 44100 in place; the rest are stored as their
      // magnitude, which is why the rate is still positive at the end, infinity included.
      f->SetSampleRate(v);
      // The NaN input carries over into the states, so the 0.0 after it runs on states that are
      // already NaN.
      for (double x : {1.0, kNaN, 0.0}) f->ProcessSample(x);
      f->ProcessSampleDouble(1.0);
      f->Magnitude(v);
      f->MagnitudeLog10(v);
      f->CalcMagnitudeCache(v);
      f->MagnitudeLog10Cached(v);
      f->Reset();
      EXPECT_GT(f->SampleRate(), 0.0f);
    }
  }
}

}  // namespace
}  // namespace korvast::test
