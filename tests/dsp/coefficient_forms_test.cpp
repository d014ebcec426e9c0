// The six coefficient forms: published reference values, zero gain, the
// branch rule and the caps of the voicings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "filter_test_support.h"

namespace korvast::test {
namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// A decimal as written and the tolerance it carries: half a unit of its last
// digit.
struct TDecimal {
  const char* Text;
  double Value() const { return std::strtod(Text, nullptr); }
  double Tolerance() const {
    const char* dot = std::strchr(Text, '.');
    const int decimals = dot ? static_cast<int>(std::strlen(dot + 1)) : 0;
    return 0.5 * std::pow(10.0, -decimals);
  }
};

void ExpectDigits(double actual, TDecimal expected, const char* what) {
  EXPECT_NEAR(actual, expected.Value(), expected.Tolerance()) << what << " " << expected.Text;
}

TEST(CoefficientForms, ReferenceValuesAt44100Hz) {
  struct TRow {
    TFilterClass Class;
    float Frequency, Gain, Bandwidth;
    TDecimal A, Alpha;
    TDecimal Coefficients[5];
  };
  const TRow rows[] = {
      {Describe<TPeakFilter>(), 1000, 6, 1, {"1.412538"}, {"0.05028133"},
       {{"1.03421"}, {"-1.911686"}, {"0.8970441"}, {"1.911686"}, {"-0.9312542"}}},
      {Describe<TLowShelfFilter>(), 1000, 6, 1, {"1.412538"}, {"0.05028133"},
       {{"1.020198"}, {"-1.898063"}, {"0.9053673"}, {"1.904922"}, {"-0.9187061"}}},
      {Describe<THighShelfFilter>(), 1000, 6, 1, {"1.412538"}, {"0.05028133"},
       {{"1.95576"}, {"-3.72557"}, {"1.796768"}, {"1.860485"}, {"-0.8874426"}}},
      {Describe<TMorvinPeakFilter>(), 1000, 6, 1, {"1.391020"}, {"0.07395799"},
       {{"1.047199"}, {"-1.87979"}, {"0.8518326"}, {"1.87979"}, {"-0.8990319"}}},
      {Describe<TMorvinPeakFilter>(), 1000, -6, 1, {"0.7120328"}, {"0.04937813"},
       {{"0.9680279"}, {"-1.851347"}, {"0.9022704"}, {"1.851347"}, {"-0.8702983"}}},
      {Describe<TMorvinLSFilter>(), 60, 6, 1, {"1.412538"}, {"0.01486017"},
       {{"1.00512"}, {"-1.975147"}, {"0.9702334"}, {"1.975198"}, {"-0.975302"}}},
      {Describe<TMorvinLSFilter>(), 60, -6, 1, {"0.7079458"}, {"0.02803588"},
       {{"0.9904934"}, {"-1.934972"}, {"0.9448386"}, {"1.934793"}, {"-0.9355109"}}},
      {Describe<TMorvinHSFilter>(), 8000, 6, 1, {"1.412538"}, {"0.3616645"},
       {{"1.793308"}, {"-2.630934"}, {"0.9510669"}, {"1.290298"}, {"-0.4037387"}}},
      {Describe<TMorvinHSFilter>(), 8000, -6, 1, {"0.7079458"}, {"0.1965786"},
       {{"0.5327983"}, {"-0.8465312"}, {"0.3314791"}, {"1.697883"}, {"-0.715629"}}},
  };
  const char* names[5] = {"b0", "b1", "b2", "a1'", "a2'"};
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(row.Class.Name) + " " + std::to_string(row.Frequency) + " Hz " +
                 std::to_string(row.Gain) + " dB");
    TFilterPtr f = row.Class.Make();
    f->SetFilterValues(row.Frequency, row.Gain, row.Bandwidth);
    ExpectDigits(f->GainFactor(), row.A, "A");
    ExpectDigits(f->Alpha(), row.Alpha, "alpha");
    for (int i = 0; i < 5; ++i) {
      ExpectDigits(f->TargetCoefficients()[i], row.Coefficients[i], names[i]);
    }
  }
}

// A gain of zero, of either sign and through either setter, gives a unit
// transfer function exactly: b0 = 1, b1 = -a1', b2 = -a2'. Once the glide
// has arrived the output is then the input, bit for bit.
TEST(CoefficientForms, ZeroGainIsExactlyTransparent) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> sample(-1, 1);
  for (const TFilterClass& cls : AllFilterClasses()) {
    for (float zero : {0.0f, -0.0f}) {
      for (bool throughSetGain : {false, true}) {
        for (float frequency : {20.0f, 440.0f, 5000.0f, 15000.0f}) {
          SCOPED_TRACE(std::string(cls.Name) + (std::signbit(zero) ? " -0" : " +0") +
                       (throughSetGain ? " SetGain " : " SetFilterValues ") +
                       std::to_string(frequency));
          TFilterPtr f = cls.Make();
          if (throughSetGain) {
            f->SetFilterValues(frequency, 9, 1);
            f->SetGain(zero);
          } else {
            f->SetFilterValues(frequency, zero, 1);
          }
          const TCoefficientSet& t = f->TargetCoefficients();
          EXPECT_EQ(t[kB0], 1.0f);
          EXPECT_EQ(t[kB1], -t[kA1]);
          EXPECT_EQ(t[kB2], -t[kA2]);
          Settle(*f);
          for (int n = 0; n < 500; ++n) {
            const double x = sample(rng);
            ASSERT_EQ(f->ProcessSample(x), x);
          }
        }
      }
    }
  }
}

// Both zeros boost; every other non-positive gain, NaN included, cuts. The
// low-shelf voicing shows its branch in the bandwidth it records.
TEST(CoefficientForms, BranchRuleOfTheVoicings) {
  struct TCase {
    float Gain;
    bool Boost;
  };
  const TCase cases[] = {{0.0f, true},    {-0.0f, true},   {1e-30f, true},
                         {-1e-30f, false}, {-6.0f, false}, {kNaNf, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Gain);
    TMorvinLSFilter low;
    low.SetFilterValues(100, c.Gain, 1);
    EXPECT_EQ(low.Bandwidth(), c.Boost ? 2.968f : 2.975f);
    EXPECT_EQ(low.W0(), (100.0f * low.SampleRateInv()) * (c.Boost ? 8.953539 : 16.83893662));

    TMorvinHSFilter high;
    high.SetFilterValues(8000, c.Gain, 1);
    EXPECT_EQ(high.W0(), ((c.Boost ? 1.884955592 : 0.9424777961) * 8000.0) * high.SampleRateInv());
  }
  TMorvinPeakFilter peak;
  peak.SetFilterValues(1000, -0.0f, 3);
  EXPECT_EQ(peak.GainFactor(), 1.0);
}

TEST(CoefficientForms, HighShelfPutsItsW0AtAFractionOfTheFrequency) {
  for (float rate : {44100.0f, 96000.0f}) {
    TMorvinHSFilter f;
    f.SetSampleRate(rate);
    f.SetFilterValues(8000, -6, 1);
    EXPECT_EQ(f.W0(), (0.9424777961 * 8000.0f) * (1.0 / rate));
    f.SetGain(6);
    EXPECT_EQ(f.W0(), (1.884955592 * 8000.0f) * (1.0 / rate));
    EXPECT_EQ(f.Frequency(), 8000.0f) << "no cap on the high shelf";
  }
}

TEST(CoefficientForms, LowShelfCapsItsFrequencyAt800Hz) {
  struct TCase {
    float Requested;
    float Stored;
  };
  const TCase cases[] = {{1000, 800}, {800.0001f, 800}, {800, 800}, {799.5f, 799.5f}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Requested);
    TMorvinLSFilter f;
    f.SetFrequency(c.Requested);
    EXPECT_EQ(f.Frequency(), c.Stored);
    EXPECT_EQ(f.W0(), (c.Stored * f.SampleRateInv()) * 8.953539);
  }
  // The capped value is what SetFrequency compares with, so asking again
  // for 1000 Hz is a change and is capped again.
  TMorvinLSFilter f;
  f.SetFrequency(1000);
  f.SetFrequency(1000);
  EXPECT_EQ(f.Frequency(), 800.0f);

  TMorvinLSFilter nan;
  nan.SetFilterValues(kNaNf, 3, 1);
  EXPECT_TRUE(std::isnan(nan.Frequency()));
}

TEST(CoefficientForms, PeakVoicingCapsItsBandwidthAt10) {
  struct TCase {
    float Requested;
    float Stored;
  };
  const TCase cases[] = {{12, 10}, {10.000001f, 10}, {10, 10}, {9.5f, 9.5f}};
  for (float gain : {-6.0f, 6.0f}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::to_string(gain) + " dB, bandwidth " + std::to_string(c.Requested));
      TMorvinPeakFilter f;
      f.SetFilterValues(1000, gain, c.Requested);
      EXPECT_EQ(f.Bandwidth(), c.Stored);
      TMorvinPeakFilter atStored;
      atStored.SetFilterValues(1000, gain, c.Stored);
      EXPECT_EQ(f.TargetCoefficients(), atStored.TargetCoefficients());
    }
  }
  TMorvinPeakFilter nan;
  nan.SetFilterValues(1000, 3, kNaNf);
  EXPECT_TRUE(std::isnan(nan.Bandwidth()));
}

// The voicing's gain: the form sees G (1 - k B) dB.
TEST(CoefficientForms, PeakVoicingShrinksTheGainWithBandwidth) {
  TMorvinPeakFilter boost, cut;
  boost.SetFilterValues(1000, 12, 2);
  cut.SetFilterValues(1000, -12, 2);
  EXPECT_NEAR(boost.GainFactor(), std::pow(10.0, (1 - 0.044444 * 2) * 12 * 0.025), 1e-12);
  EXPECT_NEAR(cut.GainFactor(), std::pow(10.0, (1 - 0.01666666 * 2) * -12 * 0.025), 1e-12);
}

// A peak at or above half the sample rate (a mid peak at a low rate) is
// built at 0.45 times the rate instead of turning unstable; below that the
// form is untouched.
TEST(CoefficientForms, PeakVoicingStaysStableNearAndAboveHalfTheRate) {
  for (float rate : {8000.0f, 11025.0f}) {
    for (float frequency : {3500.0f, 4000.0f, 5000.0f, 7000.0f}) {
      for (float gain : {-18.0f, 18.0f}) {
        SCOPED_TRACE(std::to_string(frequency) + " Hz at " + std::to_string(rate) + ", " + std::to_string(gain) + " dB");
        TMorvinPeakFilter f;
        f.SetSampleRate(rate);
        f.SetFilterValues(frequency, gain, 1);
        const TCoefficientSet& c = f.TargetCoefficients();
        // Poles inside the unit circle: |a2| < 1 and |a1| < 1 + a2 with a1 = -a1', a2 = -a2'.
        EXPECT_LT(std::fabs(c[kA2]), 1.0f);
        EXPECT_LT(std::fabs(c[kA1]), 1.0f - c[kA2]);
        EXPECT_LE(f.W0(), 0.9 * 3.14159265358979323846 + 1e-12);
      }
    }
  }
  TMorvinPeakFilter below;
  below.SetSampleRate(8000);
  below.SetFilterValues(3500, 6, 1);
  EXPECT_NEAR(below.W0(), 2 * 3.14159265358979323846 * 3500 / 8000, 1e-12);
}

}  // namespace
}  // namespace korvast::test
