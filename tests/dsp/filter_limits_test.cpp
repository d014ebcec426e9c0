// The limits of what the coefficient forms compute from: w0 below 0.45 times
// the rate, the bandwidth within [kMinOctaves, kMaxOctaves] octaves, A within
// +-60 dB, and a feedback pair inside the unit circle, while the stored
// parameters keep the values they were given.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "dsp/deterministic_math.h"
#include "filter_test_support.h"

namespace korvast::test {
namespace {

constexpr float kInff = std::numeric_limits<float>::infinity();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr double kLn2Half = 0.34657359027997264;

bool IsFiniteAndStable(const TCoefficientSet& t) {
  for (float c : t) {
    if (!std::isfinite(c)) return false;
  }
  // Poles inside the unit circle: |a2'| < 1 and |a1'| < 1 - a2'.
  return std::fabs(t[kA2]) < 1.0f && std::fabs(static_cast<double>(t[kA1])) < 1.0 - t[kA2];
}

std::string Setting(const char* name, float rate, float frequency, float gain, float bandwidth) {
  return std::string(name) + " at " + std::to_string(rate) + " Hz: " + std::to_string(frequency) + " Hz, " +
         std::to_string(gain) + " dB, bandwidth " + std::to_string(bandwidth);
}

// Every class, from any stored values at any rate, through both ways of
// setting them (SetFilterValues stores without the 20 Hz floor).
TEST(FilterLimits, AnyValuesAtAnyRateGiveAFiniteStableSet) {
  const float rates[] = {1, 8000, 44100, 384000, 1e9f, 3e38f, kInff};
  const float frequencies[] = {-kInff, -5, 0, 20, 1000, 3599, 4000, 20000, 30600, 1e5f, 1e7f, kInff, kNaNf};
  const float gains[] = {-kInff, -1000, -180, -60, -0.0f, 27, 180, 1e30f, kInff, kNaNf};
  const float bandwidths[] = {-kInff, -4.35f, 0, 0.65f, 1.15f, 6.15f, 100, kInff, kNaNf};
  for (const TFilterClass& cls : AllFilterClasses()) {
    for (float rate : rates) {
      for (float frequency : frequencies) {
        for (float gain : gains) {
          for (float bandwidth : bandwidths) {
            TFilterPtr stored = cls.Make();
            stored->SetSampleRate(rate);
            stored->SetFilterValues(frequency, gain, bandwidth);
            EXPECT_TRUE(IsFiniteAndStable(stored->TargetCoefficients()))
                << Setting(cls.Name, rate, frequency, gain, bandwidth) << " through SetFilterValues";
            TFilterPtr set = cls.Make();
            set->SetFilterValues(20, 0, 1);
            set->SetSampleRate(rate);
            set->SetFrequency(frequency);
            set->SetBandwidth(bandwidth);
            set->SetGain(gain);
            EXPECT_TRUE(IsFiniteAndStable(set->TargetCoefficients()))
                << Setting(cls.Name, rate, frequency, gain, bandwidth) << " through the setters";
          }
        }
      }
    }
  }
}

// The limits change what the forms compute, never what is stored; the
// voicings' own caps (800 Hz low shelf, bandwidth 10 peak) are theirs.
TEST(FilterLimits, StoredValuesStayAsGiven) {
  for (const TFilterClass& cls : AllFilterClasses()) {
    SCOPED_TRACE(cls.Name);
    const bool capsItself = std::string(cls.Name) == TMorvinLSFilter::kName;
    TFilterPtr f = cls.Make();
    f->SetSampleRate(8000);
    f->SetFilterValues(150000, 180, -4.35f);
    EXPECT_EQ(f->Gain(), 180.0f);
    if (!capsItself) {
      EXPECT_EQ(f->Frequency(), 150000.0f);
      EXPECT_EQ(f->Bandwidth(), -4.35f);
    }
    f->SetFrequency(kInff);
    f->SetBandwidth(-kInff);
    f->SetGain(kNaNf);
    EXPECT_TRUE(std::isnan(f->Gain()));
    if (!capsItself) {
      EXPECT_EQ(f->Frequency(), kInff);
      EXPECT_EQ(f->Bandwidth(), -kInff);
    }
  }
}

// Past 0.45 times the rate (here at 8 kHz) a shelf sits at 0.45 times the
// rate, as the peak does; a frequency of 0 or NaN (no floor in
// SetFilterValues) or an infinite rate sits at the floor.
TEST(FilterLimits, W0StaysBelowNearlyHalfTheRate) {
  struct TCase {
    TFilterClass Class;
    float Rate, Frequency, Gain;
    double W0;
  };
  const TCase cases[] = {
      {Describe<TMorvinHSFilter>(), 8000, 16000, 6, TIIRFilter::kMaxW0},
      {Describe<TMorvinHSFilter>(), 8000, 142000, -6, TIIRFilter::kMaxW0},
      {Describe<TMorvinHSFilter>(), 8000, kInff, 6, TIIRFilter::kMaxW0},
      {Describe<TMorvinHSFilter>(), 44100, 0, 6, TIIRFilter::kMinW0},
      {Describe<TMorvinLSFilter>(), 2000, 800, -6, TIIRFilter::kMaxW0},
      {Describe<TMorvinLSFilter>(), 44100, kNaNf, 6, TIIRFilter::kMinW0},
      {Describe<TMorvinPeakFilter>(), 44100, 36500, 6, TIIRFilter::kMaxW0},
      {Describe<TMorvinPeakFilter>(), 44100, -5, 6, TIIRFilter::kMinW0},
      {Describe<TMorvinPeakFilter>(), kInff, 1000, 6, TIIRFilter::kMinW0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Setting(c.Class.Name, c.Rate, c.Frequency, c.Gain, 1));
    TFilterPtr f = c.Class.Make();
    f->SetSampleRate(c.Rate);
    f->SetFilterValues(c.Frequency, c.Gain, 1);
    EXPECT_EQ(f->W0(), c.W0);
    EXPECT_EQ(f->SinW0(), DetSin(c.W0));
  }
  // Below the limit the shelf keeps its own w0, bit for bit.
  TMorvinHSFilter below;
  below.SetSampleRate(8000);
  below.SetFilterValues(11000, 6, 1);
  EXPECT_EQ(below.W0(), (1.884955592 * 11000.0f) * (1.0 / 8000));
}

// Where the voicings' bandwidth polynomials turn negative (a high shelf above
// about 30.5 kHz, a boosting peak above 25 kHz), where the bandwidth is
// negative, huge or NaN, alpha is computed from the nearest limit.
TEST(FilterLimits, BandwidthStaysWithinItsOctaves) {
  struct TCase {
    TFilterClass Class;
    float Frequency, Bandwidth;
    double Octaves;
  };
  const TCase cases[] = {
      {Describe<TMorvinHSFilter>(), 60000, 1, TIIRFilter::kMinOctaves},
      {Describe<TMorvinHSFilter>(), 8000, -4.35f, TIIRFilter::kMinOctaves},
      {Describe<TMorvinHSFilter>(), 8000, 100, TIIRFilter::kMaxOctaves},
      {Describe<TMorvinHSFilter>(), 60000, -4.35f, TIIRFilter::kMaxOctaves},
      {Describe<TMorvinHSFilter>(), 8000, kNaNf, 1},
      {Describe<TMorvinPeakFilter>(), 30000, 1, TIIRFilter::kMinOctaves},
      {Describe<TMorvinPeakFilter>(), 1000, -1e6f, TIIRFilter::kMaxOctaves},
      {Describe<TPeakFilter>(), 1000, -3, TIIRFilter::kMinOctaves},
      {Describe<TLowShelfFilter>(), 1000, 250, TIIRFilter::kMaxOctaves},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Setting(c.Class.Name, 44100, c.Frequency, 6, c.Bandwidth));
    TFilterPtr f = c.Class.Make();
    f->SetFilterValues(c.Frequency, 6, c.Bandwidth);
    const double w0 = f->W0(), sinW0 = f->SinW0();
    EXPECT_EQ(f->Alpha(), DetSinh(kLn2Half * c.Octaves * (w0 / sinW0)) * sinW0);
  }
}

// A gain beyond 60 dB acts as 60 dB: the high shelf's gain at half the rate
// and the peak's at its centre are A squared. A NaN gain acts as no gain.
TEST(FilterLimits, GainStaysWithin60Decibels) {
  struct TCase {
    TFilterClass Class;
    float Frequency, Gain;
    float ResponseAt;  // twice the frequency whose response is read
    double Decibels;
  };
  const TCase cases[] = {
      {Describe<TMorvinHSFilter>(), 8000, 1000, 44100, 60},
      {Describe<TMorvinHSFilter>(), 8000, kInff, 44100, 60},
      {Describe<TMorvinHSFilter>(), 8000, -1e30f, 44100, -60},
      {Describe<THighShelfFilter>(), 8000, -kInff, 44100, -60},
      {Describe<TPeakFilter>(), 1000, 500, 2000, 60},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Setting(c.Class.Name, 44100, c.Frequency, c.Gain, 1));
    TFilterPtr f = c.Class.Make();
    f->SetFilterValues(c.Frequency, c.Gain, 1);
    EXPECT_NEAR(f->MagnitudeLog10(c.ResponseAt), c.Decibels, 0.01);
  }
  for (const TFilterClass& cls : AllFilterClasses()) {
    SCOPED_TRACE(cls.Name);
    TFilterPtr nan = cls.Make();
    TFilterPtr tiny = cls.Make();
    nan->SetFilterValues(3000, kNaNf, 1);
    tiny->SetFilterValues(3000, -1e-30f, 1);  // the same branch as NaN, A = 1
    EXPECT_EQ(nan->TargetCoefficients(), tiny->TargetCoefficients());
  }
}

// Single-precision rounding alone put these poles on or past the unit
// circle: low shelves at a very low w0 (the 27 dB of a host value of
// 1.5 at 384 kHz among them).
TEST(FilterLimits, RoundedFeedbackPairStaysInsideTheUnitCircle) {
  struct TCase {
    TFilterClass Class;
    float Rate, Frequency, Gain, Bandwidth;
  };
  const TCase cases[] = {
      {Describe<TMorvinLSFilter>(), 384000, 22.05f, 27, 1},
      {Describe<TMorvinLSFilter>(), 192000, 24.3101f, 60, 1},
      {Describe<TMorvinHSFilter>(), 44100, 23.1525f, -18, 0.65f},
      {Describe<TLowShelfFilter>(), 384000, 20, 9, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Setting(c.Class.Name, c.Rate, c.Frequency, c.Gain, c.Bandwidth));
    TFilterPtr f = c.Class.Make();
    f->SetSampleRate(c.Rate);
    f->SetFilterValues(c.Frequency, c.Gain, c.Bandwidth);
    EXPECT_TRUE(IsFiniteAndStable(f->TargetCoefficients()));
  }
}

}  // namespace
}  // namespace korvast::test
