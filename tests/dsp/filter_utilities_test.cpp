// Copies between filters, the response functions, the state utilities and
// the double-precision sample step.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "filter_test_support.h"

namespace korvast::test {
namespace {

// Compares filters field by field as exact text, so a copy can be checked both for what it takes
// and for what it must leave alone. The enumerators index kFieldNames and pick a case in
// FieldValue, with kFieldCount last as the loop bound, and TCopyPair supplies two filters to
// compare. Setters change the targets at once, while ProcessSample moves the current set toward
// them in steps, so tests that need fixed coefficients call Settle first. The response functions
// read the targets and need no samples.
enum TField {
  kFrequencyField, kGainField, kBandwidthField, kSampleRateField, kSampleRateInvField,
  kStateField, kCurrentField, kSinW0Field, kAlphaField, kW0Field, kGainFactorField,
  kAux1Field, kAux2Field, kAux3Field, kFlag1Field, kFlag2Field, kKindField, kNameField,
  kTargetField, kGlideTargetField, kCountersField, kSavedStateField, kCacheField, kInitField,
  kFieldCount
};

// The order must follow TField, because names are looked up by enumerator; a name left out would
// leave a null pointer at the end.
const char* const kFieldNames[kFieldCount] = {
    "Frequency", "Gain", "Bandwidth", "SampleRate", "SampleRateInv", "State", "Current",
    "SinW0", "Alpha", "W0", "GainFactor", "Aux1", "Aux2", "Aux3", "AuxFlag1", "AuxFlag2",
    "Kind", "FilterName", "Targets", "GlideTargets", "Counters", "SavedState",
    "ResponseCache", "InitValue"};

// The %a format writes a double exactly, so unequal numbers give different texts and -0.0 differs
// from 0.0. The trailing space keeps neighbouring values apart in HexAll.
std::string Hex(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%a ", x);
  return text;
}

template <class TArray>
std::string HexAll(const TArray& values) {
  std::string s;
  for (auto v : values) s += Hex(v);
  return s;
}

// A field's value, bit-exact, as text for comparison and failure messages.
std::string FieldValue(const TIIRFilter& f, TField field) {
  switch (field) {
    case kFrequencyField: return Hex(f.Frequency());
    case kGainField: return Hex(f.Gain());
    case kBandwidthField: return Hex(f.Bandwidth());
    case kSampleRateField: return Hex(f.SampleRate());
    case kSampleRateInvField: return Hex(f.SampleRateInv());
    case kStateField: return HexAll(f.States());
    case kCurrentField: return HexAll(f.CurrentCoefficients());
    case kSinW0Field: return Hex(f.SinW0());
    case kAlphaField: return Hex(f.Alpha());
    case kW0Field: return Hex(f.W0());
    case kGainFactorField: return Hex(f.GainFactor());
    case kAux1Field: return std::to_string(f.Aux1());
    case kAux2Field: return std::to_string(f.Aux2());
    case kAux3Field: return std::to_string(f.Aux3());
    case kFlag1Field: return std::to_string(f.AuxFlag1());
    case kFlag2Field: return std::to_string(f.AuxFlag2());
    case kKindField: return std::to_string(f.Kind());
    case kNameField: return f.FilterName();
    case kTargetField: return HexAll(f.TargetCoefficients());
    case kGlideTargetField: return HexAll(f.GlideTargets());
    // The counters are compared as one text. In TCopyPair the source has run 14 samples, with
    // countdown 1 and interval 5; the destination has run 4, with 2 and 3.
    case kCountersField:
      return std::to_string(f.SmoothCountdown()) + "/" + std::to_string(f.SmoothInterval()) +
             "/" + std::to_string(f.SmoothIncrement());
    case kSavedStateField: return HexAll(f.SavedStates());
    case kCacheField: return HexAll(f.ResponseCache());
    case kInitField: return std::to_string(f.InitValue());
    default: return "";
  }
}

// A source and a destination that differ in every field.
struct TCopyPair {
  TProbeFilter Source;
  TMorvinLSFilter Destination{9};

  TCopyPair() {
    Source.SetAuxFields(11, 22, 33, 4, 5);
    Source.SetSampleRate(48000);
    Source.SetFilterValues(1234, 5, 1.7f);
    for (int i = 0; i < 5; ++i) Source.ProcessSample(1.0 - 0.3 * i);
    Source.SaveStates();
    for (int i = 0; i < 9; ++i) Source.ProcessSample(0.1 * i);
    Source.CalcMagnitudeCache(3000);

    Destination.SetFilterValues(90, -3, 1);
    for (int i = 0; i < 2; ++i) Destination.ProcessSample(0.5);
    Destination.SaveStates();
    for (int i = 0; i < 2; ++i) Destination.ProcessSample(-0.25);
    Destination.CalcMagnitudeCache(500);
  }
};

// A fresh pair is built for each operation. Fields listed in Copied must equal the source's and
// the rest must be unchanged; no operation lists the targets, glide targets, counters, saved
// states, cache or init value, so those stay the destination's own.
TEST(FilterCopies, EachCopyTakesItsFieldsAndNothingElse) {
  struct TCopy {
    const char* Name;
    void (TIIRFilter::*Copy)(const TIIRFilter*);
    std::set<TField> Copied;
    bool ClearsStates;
  };
  const TCopy copies[] = {
      {"CopyFrom", &TIIRFilter::CopyFrom,
       {kFrequencyField, kGainField, kBandwidthField, kSampleRateField, kSampleRateInvField,
        kStateField, kCurrentField, kSinW0Field, kAlphaField, kW0Field, kGainFactorField},
       false},
      {"Assign", &TIIRFilter::Assign,
       {kSampleRateField, kSampleRateInvField, kFrequencyField, kGainField, kBandwidthField,
        kFlag1Field, kFlag2Field, kKindField, kNameField, kAux1Field, kAux2Field, kAux3Field,
        kCurrentField, kGainFactorField, kW0Field, kSinW0Field, kAlphaField},
       true},
      {"CopyFrequency", &TIIRFilter::CopyFrequency,
       {kFrequencyField, kAux1Field, kCurrentField, kW0Field, kSinW0Field, kAlphaField}, false},
      {"CopyGain", &TIIRFilter::CopyGain, {kGainField, kCurrentField, kGainFactorField}, false},
      {"CopyBandwidth", &TIIRFilter::CopyBandwidth,
       {kBandwidthField, kCurrentField, kAlphaField}, false},
  };
  for (const TCopy& copy : copies) {
    SCOPED_TRACE(copy.Name);
    TCopyPair pair;
    std::string before[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i) {
      const TField field = static_cast<TField>(i);
      before[i] = FieldValue(pair.Destination, field);
      // If a field were equal on both sides beforehand, the later comparison could not tell a
      // copied value from an untouched one.
      ASSERT_NE(before[i], FieldValue(pair.Source, field)) << kFieldNames[i] << " must differ";
    }
    (pair.Destination.*copy.Copy)(&pair.Source);
    for (int i = 0; i < kFieldCount; ++i) {
      const TField field = static_cast<TField>(i);
      std::string expected = copy.Copied.count(field) ? FieldValue(pair.Source, field) : before[i];
      if (field == kStateField && copy.ClearsStates) expected = HexAll(TStatePair{0.0, 0.0});
      EXPECT_EQ(FieldValue(pair.Destination, field), expected) << kFieldNames[i];
    }
  }
}

// A copy hands over the source's current coefficients, but the glide still
// heads for the destination's own targets.
TEST(FilterCopies, TheNextGlideStepHeadsBackToTheOwnTargets) {
  TCopyPair pair;
  // Four samples from the TCopyPair constructor plus ten here take the destination past its fourth
  // step, so its current set equals its own targets before the copy.
  Settle(pair.Destination);
  pair.Destination.SetGain(-3);  // restart: the next sample takes a step
  pair.Destination.CopyGain(&pair.Source);
  const TCoefficientSet copied = pair.Destination.CurrentCoefficients();
  const TCoefficientSet own = pair.Destination.GlideTargets();
  pair.Destination.ProcessSample(0.0);
  for (int i = 0; i < 5; ++i) {
    // One step keeps 0.5% of the copied set and takes the rest from the destination's targets. The
    // sum is formed in double and rounded to float once, and the exact comparison relies on that.
    EXPECT_EQ(pair.Destination.CurrentCoefficients()[i],
              static_cast<float>(0.995 * own[i] + 0.005 * copied[i]));
  }
}

TEST(FilterCopies, WithoutASourceTheFilterRecalculatesItself) {
  struct TCase {
    const char* Name;
    void (TIIRFilter::*Copy)(const TIIRFilter*);
    bool ClearsStates;
  };
  const TCase cases[] = {{"CopyFrom", &TIIRFilter::CopyFrom, false},
                         {"Assign", &TIIRFilter::Assign, true},
                         {"CopyFrequency", &TIIRFilter::CopyFrequency, false},
                         {"CopyGain", &TIIRFilter::CopyGain, false},
                         {"CopyBandwidth", &TIIRFilter::CopyBandwidth, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The twin gets the same settings and samples; its SetGain call with an unchanged gain is the
    // reference for a plain recalculation.
    TMorvinHSFilter f, twin;
    for (TMorvinHSFilter* x : {&f, &twin}) {
      x->SetFilterValues(7000, 4, 0.9f);
      // Eight samples leave the countdown at 2 and the interval at 4, so finding 1 and 1 below
      // shows that the schedule was restarted.
      for (int i = 0; i < 8; ++i) x->ProcessSample(0.3);
    }
    const TStatePair states = f.States();
    const TCoefficientSet current = f.CurrentCoefficients();
    (f.*c.Copy)(nullptr);
    twin.SetGain(twin.Gain());
    EXPECT_EQ(f.TargetCoefficients(), twin.TargetCoefficients());
    EXPECT_EQ(f.GainFactor(), twin.GainFactor());
    EXPECT_EQ(f.SmoothCountdown(), 1);
    EXPECT_EQ(f.SmoothInterval(), 1);
    EXPECT_EQ(f.CurrentCoefficients(), current);
    EXPECT_EQ(f.States(), (c.ClearsStates ? TStatePair{0.0, 0.0} : states));
  }
}

// No samples are processed, so the results come from the targets and not from the current set. A
// newly built filter has all-zero targets and therefore magnitude 0.
TEST(FilterResponse, UnitAndZeroTargetSets) {
  TProbeFilter unit;
  unit.SetFixedTargets({1, 0, 0, 0, 0});
  TPeakFilter fresh;
  for (float frequency : {0.0f, 20.0f, 1000.0f, 22050.0f, 44100.0f, 70000.0f}) {
    SCOPED_TRACE(frequency);
    EXPECT_EQ(unit.Magnitude(frequency), 1.0);
    EXPECT_EQ(unit.MagnitudeLog10(frequency), 0.0f);
    EXPECT_EQ(unit.CalcMagnitudeCache(frequency), 0.0f);
    EXPECT_EQ(unit.MagnitudeLog10Cached(frequency), 0.0);
    EXPECT_EQ(fresh.Magnitude(frequency), 0.0);
  }
}

// The response functions evaluate at pi f / fs: a peak at 1000 Hz shows at
// the argument 2000.
TEST(FilterResponse, ArgumentIsTwiceTheFrequency) {
  TPeakFilter f;
  f.SetFilterValues(1000, 6, 1);
  float peakAt = 0;
  double peak = 0;
  for (float frequency = 100; frequency <= 20000; frequency += 1) {
    const double m = f.Magnitude(frequency);
    if (m > peak) {
      peak = m;
      peakAt = frequency;
    }
  }
  EXPECT_NEAR(peakAt, 2000.0f, 2.0f);
  EXPECT_NEAR(f.MagnitudeLog10(2000), 6.0f, 1e-3f);
  EXPECT_LT(f.MagnitudeLog10(1000), 3.0f);
}

TEST(FilterResponse, DecibelsCacheAndLinearAgree) {
  for (const TFilterClass& cls : AllFilterClasses()) {
    for (float gain : {-12.0f, -3.0f, 4.0f, 15.0f}) {
      TFilterPtr f = cls.Make();
      f->SetFilterValues(cls.Kind == 2 ? 200.0f : 3000.0f, gain, 1.2f);
      for (float frequency : {40.0f, 400.0f, 2500.0f, 9000.0f, 30000.0f}) {
        SCOPED_TRACE(std::string(cls.Name) + " " + std::to_string(gain) + " at " +
                     std::to_string(frequency));
        // This call returns decibels and also fills the cache that MagnitudeLog10Cached reads
        // below, so it has to come first.
        const float db = f->CalcMagnitudeCache(frequency);
        EXPECT_EQ(db, f->MagnitudeLog10(frequency));
        EXPECT_NEAR(db, 20 * std::log10(f->Magnitude(frequency)), 1e-4);
        // The cached form returns the base-10 logarithm of the squared magnitude, a tenth of the
        // decibel value: -12 dB comes back as -1.2. The tolerance has an absolute part so that it
        // does not shrink to nothing near 0 dB.
        const double tenth = f->MagnitudeLog10Cached(frequency);
        EXPECT_NEAR(tenth * 10, db, 1e-6 * (1 + std::fabs(db)));
      }
    }
  }
}

// The cached response keeps the cache's four terms but reads b0, b2 and a2'
// from the targets of the moment.
TEST(FilterResponse, CachedResponseMixesCacheAndCurrentTargets) {
  TMorvinPeakFilter f;
  f.SetFilterValues(1500, 8, 1);
  f.CalcMagnitudeCache(1000);
  const std::array<double, 4> cache = f.ResponseCache();
  // New targets are set without touching the cache, so the four cached terms now belong to a gain
  // of 8 and the targets to a gain of -5.
  f.SetGain(-5);
  const TCoefficientSet& t = f.TargetCoefficients();
  // With c = 2 cos w, the term 2 cos 2w equals c * c - 2, so each squared magnitude becomes a
  // quadratic in c. The c * c factor is b0 * b2 in the numerator and -a2' in the denominator, as
  // feedback coefficients are stored with their sign flipped. The cached terms do not depend on
  // frequency, so a cache filled at 1000 serves 3000.
  const double c = 2.0 * std::cos(3.141592653589793 * 3000.0f / 44100.0f);
  const double expected = std::log10((cache[0] + c * (cache[2] + c * t[kB0] * t[kB2])) /
                                     (cache[1] + c * (cache[3] - c * t[kA2])));
  EXPECT_NEAR(f.MagnitudeLog10Cached(3000), expected, 1e-12);
  EXPECT_EQ(f.ResponseCache(), cache);
}

// What runs through the filter matches what Magnitude says: the DFT of a
// settled filter's impulse response at f equals Magnitude(2 f).
TEST(FilterResponse, MeasuredImpulseResponseMatchesMagnitude) {
  constexpr int kLength = 1 << 15;
  constexpr double kRate = 44100;
  for (const TFilterClass& cls : AllFilterClasses()) {
    for (float gain : {-9.0f, 6.0f}) {
      TFilterPtr f = cls.Make();
      f->SetFilterValues(cls.Kind == 2 ? 150.0f : 2500.0f, gain, 1.0f);
      // The impulse response describes one fixed filter only if the coefficients no longer glide
      // and the states start at zero.
      Settle(*f);
      std::vector<double> h(kLength);
      for (int n = 0; n < kLength; ++n) h[n] = f->ProcessSample(n == 0 ? 1.0 : 0.0);
      for (double frequency : {60.0, 400.0, 2500.0, 7000.0, 16000.0}) {
        SCOPED_TRACE(std::string(cls.Name) + " " + std::to_string(gain) + " dB at " +
                     std::to_string(frequency) + " Hz");
        std::complex<double> sum = 0;
        const double omega = 2 * 3.141592653589793 * frequency / kRate;
        for (int n = 0; n < kLength; ++n) sum += h[n] * std::polar(1.0, -omega * n);
        const double expected = f->Magnitude(static_cast<float>(2 * frequency));
        // Magnitude's closed form cancels heavily near a pole at low
        // frequencies; a wrong angle convention would be off by far more.
        EXPECT_NEAR(std::abs(sum), expected, 1e-6 * expected);
      }
    }
  }
}

TEST(FilterStates, SaveAndRestoreTouchOnlyTheStates) {
  TMorvinPeakFilter f;
  f.SetFilterValues(800, 5, 1);
  for (int i = 0; i < 4; ++i) f.ProcessSample(1.0);
  f.SaveStates();
  const TStatePair saved = f.States();
  EXPECT_EQ(f.SavedStates(), saved);
  for (int i = 0; i < 7; ++i) f.ProcessSample(-0.5);
  const TCoefficientSet current = f.CurrentCoefficients();
  // After 11 samples the counters stand at 4 and 5, against 2 and 3 when the states were saved, so
  // a restore that also rewound the schedule would be noticed.
  const int32_t countdown = f.SmoothCountdown(), interval = f.SmoothInterval();
  ASSERT_NE(f.States(), saved);
  f.RestoreStates();
  EXPECT_EQ(f.States(), saved);
  EXPECT_EQ(f.CurrentCoefficients(), current);
  EXPECT_EQ(f.SmoothCountdown(), countdown);
  EXPECT_EQ(f.SmoothInterval(), interval);
}

TEST(FilterStates, ResetReturnsToAFlatFilter) {
  for (const TFilterClass& cls : AllFilterClasses()) {
    SCOPED_TRACE(cls.Name);
    TFilterPtr f = cls.Make();
    f->SetFilterValues(500, 10, 1);
    for (int i = 0; i < 20; ++i) f->ProcessSample(0.8);
    f->Reset();
    EXPECT_EQ(f->States(), (TStatePair{0.0, 0.0}));
    EXPECT_EQ(f->Gain(), 0.0f);
    EXPECT_EQ(f->GainFactor(), 1.0);
    EXPECT_EQ(f->SmoothCountdown(), 1);
    EXPECT_EQ(f->SmoothInterval(), 1);
    Settle(*f);
    // Exact equality needs more than b0 = 1: the feed-forward and feedback terms must cancel so
    // that the states stay at zero from one sample to the next.
    for (double x : {0.25, -1.0, 0.125}) EXPECT_EQ(f->ProcessSample(x), x);
  }
}

TEST(FilterSampleDouble, GlidesEverySampleAndLeavesTheCounters) {
  TLowShelfFilter f;
  f.SetFilterValues(300, 6, 1);
  const TCoefficientSet target = f.TargetCoefficients();
  // The output is formed from the current set before the glide moves it, and that set is still all
  // zero.
  EXPECT_EQ(f.ProcessSampleDouble(1.0), 0.0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f.CurrentCoefficients()[i], static_cast<float>(0.9999 * target[i]));
  }
  for (int n = 0; n < 50; ++n) {
    // Coefficients and states are read before the call because the output uses those values; the
    // same call then moves the coefficients on.
    const TCoefficientSet c = f.CurrentCoefficients();
    const TStatePair z = f.States();
    const double x = 0.01 * n;
    const double y = x * c[kB0] + z[0];
    EXPECT_EQ(f.ProcessSampleDouble(x), y);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(f.CurrentCoefficients()[i], static_cast<float>(0.9999 * target[i] + 0.0001 * c[i]));
    }
  }
  // After 51 calls the counters still have their restart values, so ProcessSample would take a
  // step on its next sample.
  EXPECT_EQ(f.SmoothCountdown(), 1);
  EXPECT_EQ(f.SmoothInterval(), 1);
}

}  // namespace
}  // namespace korvast::test
