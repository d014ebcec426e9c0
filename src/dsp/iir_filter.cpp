// TIIRFilter: construction, setters, glide, copies, response and hand-over.
#include "dsp/iir_filter.h"

#include <cmath>
#include <cstring>

#include "dsp/deterministic_math.h"

namespace korvast {
namespace {

constexpr float kDefaultSampleRateHz = 44100;
constexpr float kDefaultFrequencyHz = 1000;
constexpr float kMinFrequencyHz = 20;
constexpr double kPi = 3.141592653589793;
// A = exp(gain * kGainDbToExp) = 10^(gain / 40), near enough.
constexpr double kGainDbToExp = 0.057564627325;
// A = 10^(gain * kGainDbToLog10), the same relation written as a power.
constexpr double kGainDbToLog10 = 0.025;
// A glide step covers 99.5 % of the remaining distance...
constexpr double kGlideTargetWeight = 0.995;
// The two weights sum to 1, so the glide settles on the target itself: from 0 toward 1 it goes to
// 0.995, then 0.999975.
constexpr double kGlideKeepWeight = 0.005;
// ...and 99.99 % per sample in ProcessSampleDouble.
constexpr double kFineGlideTargetWeight = 0.9999;
constexpr double kFineGlideKeepWeight = 0.0001;

// An atomic that fell back on a lock could make the audio thread wait for the control thread.
static_assert(std::atomic<float>::is_always_lock_free, "the hand-over must be lock-free");
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the hand-over must be lock-free");

}  // namespace

TIIRFilter::TIIRFilter() { InitDefaults(); }

TIIRFilter::TIIRFilter(int32_t value) {
  FInitValue = value;
  InitDefaults();
}

TIIRFilter::~TIIRFilter() = default;

// Runs inside the base constructor, where CalcCoefficients is still pure virtual and must not be
// called. The coefficients therefore stay zero, and the filter silent, until a setter or a copy
// with recalculation runs on the finished object.
void TIIRFilter::InitDefaults() {
  FSampleRate = kDefaultSampleRateHz;
  FSampleRateInv = 1.0 / FSampleRate;
  FSmoothCountdown = 1;
  FSmoothInterval = 1;
  FSmoothIncrement = 1;
  FFrequency = kDefaultFrequencyHz;
  FGain = 0;
  FBandwidth = 1;
  SetKind(0);
  FFilterName = "none";
  FGainFactor = DetPow(10.0, FGain * kGainDbToLog10);
  CalcW0();
  CalcAlpha();
}

// CopyFrom does not copy the targets, so the recalculation derives them from the copied w0, alpha
// and A in the form of the class being built.
void TIIRFilter::FinishCreateFrom(const TIIRFilter* source) {
  CopyFrom(source);
  CalcCoefficients();
}

void TIIRFilter::SetKind(uint8_t kind) { FKind = kind; }

void TIIRFilter::CalcW0() {
  // 1000 Hz at 44100 Hz gives about 0.1425. The value is stored unlimited; its users pass it
  // through LimitedW0. CalcAlpha reads both results, so this has to run before it.
  const double w0 = ((kPi * FFrequency) * FSampleRateInv) * 2.0;
  FW0 = w0;
  FSinW0 = DetSin(w0);
}

void TIIRFilter::CalcAlpha() {
  // The forms work from the limited w0, so alpha belongs to that one too.
  const double w0 = LimitedW0(FW0);
  // The stored sine belongs to the unlimited w0 and is reused only when the limit changed nothing.
  // With the defaults the width term is about 0.3459, w0 / sinW0 about 1.0034, and alpha comes out
  // near 0.0503.
  const double sinW0 = w0 == FW0 ? FSinW0 : DetSin(w0);
  FAlpha = DetSinh(LimitedWidth((DetCos(kNarrowingPerW0 * w0) * kLn2Half) * FBandwidth) * (w0 / sinW0)) * sinW0;
}

double TIIRFilter::LimitedW0(double w0) {
  // Written as a negated comparison so that NaN, which fails every ordering test, also lands on
  // the floor.
  if (!(w0 >= kMinW0)) return kMinW0;
  return w0 > kMaxW0 ? kMaxW0 : w0;
}

double TIIRFilter::LimitedWidth(double width) {
  constexpr double kMinWidth = kLn2Half * kMinOctaves;
  constexpr double kMaxWidth = kLn2Half * kMaxOctaves;
  if (std::isnan(width)) return kLn2Half;
  if (width < kMinWidth) return kMinWidth;
  return width > kMaxWidth ? kMaxWidth : width;
}

double TIIRFilter::LimitedGainFactor(double gainFactor) {
  constexpr double kMinGainFactor = 1.0 / kMaxGainFactor;
  if (std::isnan(gainFactor)) return 1.0;
  if (gainFactor < kMinGainFactor) return kMinGainFactor;
  return gainFactor > kMaxGainFactor ? kMaxGainFactor : gainFactor;
}

// The poles are the roots of z^2 - a1' z - a2'. a2' is limited first because the bound for a1'
// depends on it: a2' = -0.5 allows |a1'| below 1.5, so a1' = 1.6 becomes the float just under 1.5.
void TIIRFilter::KeepFeedbackStable() {
  // Inside the unit circle: |a2'| < 1 and |a1'| < 1 - a2'.
  constexpr float kBelowOne = 1.0f - 1.0f / 16777216.0f;
  float& a1 = FTargetCoefficients[kA1];
  float& a2 = FTargetCoefficients[kA2];
  if (a2 > kBelowOne) a2 = kBelowOne;
  if (a2 < -kBelowOne) a2 = -kBelowOne;
  const double bound = 1.0 - static_cast<double>(a2);
  if (std::fabs(static_cast<double>(a1)) < bound) return;
  float inside = static_cast<float>(bound);
  // The bound itself is already on the unit circle, and the conversion to float may round up to or
  // past it, hence one step toward zero.
  if (inside >= bound) inside = std::nextafter(inside, 0.0f);
  a1 = std::copysign(inside, a1);
}

void TIIRFilter::SetFrequency(float value) {
  if (!std::isnan(value) && value != FFrequency) {
    // A request for 5 Hz is stored as 20. SetFilterValues does not apply this floor and relies on
    // LimitedW0 alone.
    FFrequency = value >= kMinFrequencyHz ? value : kMinFrequencyHz;
    CalcW0();
    CalcAlpha();
  }
  CalcCoefficients();
}

void TIIRFilter::SetGain(float value) {
  FGain = value;
  // +6 dB gives A of about 1.4125, the square root of the amplitude ratio. A NaN gain is stored
  // too; a form that uses LimitedGainFactor then computes with A = 1.
  FGainFactor = DetExp(FGain * kGainDbToExp);
  CalcCoefficients();
}

void TIIRFilter::SetBandwidth(float value) {
  if (!std::isnan(value) && value != FBandwidth) {
    FBandwidth = value;
    CalcAlpha();
  }
  CalcCoefficients();
}

void TIIRFilter::SetSampleRate(float value) {
  if (value == 0 || std::isnan(value) || value == FSampleRate) return;
  // A host's sample-rate change must never fail; a form that throws keeps
  // the new rate and whatever it had computed.
  try {
    FSampleRate = std::fabs(value);
    FSampleRateInv = 1.0 / FSampleRate;
    CalcW0();
    CalcAlpha();
    CalcCoefficients();
  } catch (...) {
  }
}

// All derived values must be ready before CalcCoefficients, and w0 before alpha. The clear is
// requested after the publish, so an audio block that sees the request also sees a version at
// least as new as these targets.
void TIIRFilter::SetFilterValues(float frequency, float gain, float bandwidth) {
  FFrequency = frequency;
  FGain = gain;
  FBandwidth = bandwidth;
  FGainFactor = DetExp(FGain * kGainDbToExp);
  CalcW0();
  CalcAlpha();
  CalcCoefficients();
  // The current coefficients stay: they glide from the old set to the new.
  ClearStatesFromControl();
}

void TIIRFilter::ResetStates() { FState = {0.0, 0.0}; }

void TIIRFilter::ClearStatesFromControl() {
  if (!FHandOver) {
    ResetStates();
    return;
  }
  // Only the control side writes the request counter.
  FClearRequest.store(FClearRequest.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

namespace {

// The sum is formed in double and rounded once to float. GlideAtRest calls the same function, so
// its prediction matches GlideStep bit for bit.
float GlidedCoefficient(float target, float current) {
  return static_cast<float>(kGlideTargetWeight * target + kGlideKeepWeight * current);
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// The interval grows by one with each step, so after a restart the steps fall on samples 1, 3, 6,
// 10 and so on: quick at first, then ever rarer.
void TIIRFilter::GlideStep() {
  FSmoothInterval += FSmoothIncrement;
  FSmoothCountdown = FSmoothInterval;
  for (int i = 0; i < 5; ++i) FCurrentCoefficients[i] = GlidedCoefficient(FGlideTargets[i], FCurrentCoefficients[i]);
}

bool TIIRFilter::GlideAtRest() const {
  // Compared by bits: a step that turns -0 into +0 or changes a NaN's payload
  // still changes what the filter computes.
  for (int i = 0; i < 5; ++i) {
    if (!SameBits(GlidedCoefficient(FGlideTargets[i], FCurrentCoefficients[i]), FCurrentCoefficients[i])) {
      return false;
    }
  }
  return true;
}

void TIIRFilter::AdvanceScheduleOverSteps(int32_t frames) {
  // ProcessSample decrements the countdown once per sample and takes a step
  // on the sample that brings it to 0 or below.
  int64_t remaining = frames;
  while (remaining > 0) {
    // A countdown of 0 or below still takes its step on the next sample, the same as 1. Example:
    // countdown 2, interval 2 and 6 frames put steps on samples 2 and 5, leaving interval 4 and
    // countdown 3.
    const int64_t untilStep = FSmoothCountdown > 1 ? FSmoothCountdown : 1;
    if (untilStep > remaining) {
      FSmoothCountdown -= static_cast<int32_t>(remaining);
      return;
    }
    remaining -= untilStep;
    FSmoothInterval += FSmoothIncrement;
    FSmoothCountdown = FSmoothInterval;
  }
}

double TIIRFilter::ProcessSampleDouble(double input) {
  const TCoefficientSet& c = FCurrentCoefficients;
  const double output = input * c[kB0] + FState[0];
  // Needs the old FState[1], so it must come before the next line overwrites it. The coefficients
  // move only after both states are done, because c refers to the live set.
  FState[0] = (output * c[kA1] + FState[1]) + input * c[kB1];
  FState[1] = output * c[kA2] + input * c[kB2];
  for (int i = 0; i < 5; ++i) {
    FCurrentCoefficients[i] = static_cast<float>(kFineGlideTargetWeight * FGlideTargets[i] +
                                                 kFineGlideKeepWeight * FCurrentCoefficients[i]);
  }
  return output;
}

// Without hand-over the targets go straight to the glide and its schedule restarts here; with it,
// the audio-side fields stay untouched and TakePublished does both.
void TIIRFilter::PublishTargets() {
  KeepFeedbackStable();
  if (!FHandOver) {
    FGlideTargets = FTargetCoefficients;
    FSmoothCountdown = 1;
    FSmoothInterval = 1;
    FSmoothIncrement = 1;
    return;
  }
  // Only the control side writes the version. The value stores are release
  // stores so that a reader that sees any of them also sees the odd version
  // before it (on x86 they are plain stores, as relaxed ones would be).
  const uint32_t version = FPublishedVersion.load(std::memory_order_relaxed);
  // The odd number marks a write in progress: version 4 becomes 5 now and 6 once all five values
  // are stored.
  FPublishedVersion.store(version + 1, std::memory_order_relaxed);
  for (int i = 0; i < 5; ++i) {
    FPublishedTargets[i].store(FTargetCoefficients[i], std::memory_order_release);
  }
  FPublishedVersion.store(version + 2, std::memory_order_release);
}

// Targets calculated earlier are already in FGlideTargets, and both version numbers are still 0,
// so nothing is picked up until the next recalculation.
void TIIRFilter::EnableHandOver() { FHandOver = true; }

void TIIRFilter::TakePublished() {
  // Handled before the version check, so a target set that is still being written does not delay
  // the clear.
  const uint32_t clearRequest = FClearRequest.load(std::memory_order_acquire);
  if (clearRequest != FPickedClearRequest) {
    FPickedClearRequest = clearRequest;
    ResetStates();
  }

  const uint32_t version = FPublishedVersion.load(std::memory_order_acquire);
  // Returning without touching FPickedVersion makes the next block try again.
  if (version == FPickedVersion || (version & 1) != 0) return;
  TCoefficientSet targets;
  for (int i = 0; i < 5; ++i) {
    targets[i] = FPublishedTargets[i].load(std::memory_order_acquire);
  }
  // The acquire loads above keep this second look after the values; if any of them came from a
  // newer write, the version seen here has changed and the mixed set is dropped.
  if (FPublishedVersion.load(std::memory_order_relaxed) != version) return;  // torn: next block
  FGlideTargets = targets;
  FPickedVersion = version;
  FSmoothCountdown = 1;
  FSmoothInterval = 1;
  FSmoothIncrement = 1;
}

void TIIRFilter::CopyFrom(const TIIRFilter* source) {
  if (source == nullptr) {
    CalcW0();
    CalcAlpha();
    // SetGain recomputes A from the stored gain and then runs CalcCoefficients, so the targets are
    // fresh as well.
    SetGain(FGain);
    return;
  }
  // Targets, glide targets, schedule, kind and name keep their own values. Until a recalculation,
  // the copied current coefficients glide toward this filter's previous targets.
  FFrequency = source->FFrequency;
  FGain = source->FGain;
  FBandwidth = source->FBandwidth;
  FSampleRate = source->FSampleRate;
  FSampleRateInv = source->FSampleRateInv;
  FState = source->FState;
  FCurrentCoefficients = source->FCurrentCoefficients;
  FSinW0 = source->FSinW0;
  FAlpha = source->FAlpha;
  FW0 = source->FW0;
  FGainFactor = source->FGainFactor;
}

void TIIRFilter::Assign(const TIIRFilter* source) {
  if (source == nullptr) {
    CalcCoefficients();
  } else {
    FSampleRate = source->FSampleRate;
    FSampleRateInv = source->FSampleRateInv;
    FFrequency = source->FFrequency;
    FGain = source->FGain;
    FBandwidth = source->FBandwidth;
    FAuxFlag1 = source->FAuxFlag1;
    FAuxFlag2 = source->FAuxFlag2;
    // Kind and name change, but the coefficient form does not: CalcCoefficients remains that of
    // this object's class.
    FKind = source->FKind;
    FFilterName = source->FFilterName;
    FAux1 = source->FAux1;
    FAux2 = source->FAux2;
    FAux3 = source->FAux3;
    FCurrentCoefficients = source->FCurrentCoefficients;
    FGainFactor = source->FGainFactor;
    FW0 = source->FW0;
    FSinW0 = source->FSinW0;
    FAlpha = source->FAlpha;
  }
  ResetStates();
}

// Like CopyGain and CopyBandwidth, this recalculates only when there is no source. Otherwise the
// targets wait for the next setter.
void TIIRFilter::CopyFrequency(const TIIRFilter* source) {
  if (source == nullptr) {
    CalcCoefficients();
    return;
  }
  FFrequency = source->FFrequency;
  FAux1 = source->FAux1;
  FCurrentCoefficients = source->FCurrentCoefficients;
  FW0 = source->FW0;
  FSinW0 = source->FSinW0;
  FAlpha = source->FAlpha;
}

void TIIRFilter::CopyGain(const TIIRFilter* source) {
  if (source == nullptr) {
    CalcCoefficients();
    return;
  }
  FGain = source->FGain;
  FCurrentCoefficients = source->FCurrentCoefficients;
  FGainFactor = source->FGainFactor;
}

void TIIRFilter::CopyBandwidth(const TIIRFilter* source) {
  if (source == nullptr) {
    CalcCoefficients();
    return;
  }
  FBandwidth = source->FBandwidth;
  FCurrentCoefficients = source->FCurrentCoefficients;
  FAlpha = source->FAlpha;
}

double TIIRFilter::Magnitude(float frequency) const {
  const TCoefficientSet& t = FTargetCoefficients;
  const double b0 = t[kB0], b1 = t[kB1], b2 = t[kB2], a1 = t[kA1], a2 = t[kA2];
  // The angle is half the usual 2 pi f / rate, so passing 2000 returns the response at 1000 Hz.
  const double theta = (kPi * frequency) * FSampleRateInv;
  const double c1 = 2.0 * DetCos(theta);
  const double c2 = 2.0 * DetCos(2.0 * theta);
  const double num = (((b0 * b0 + b1 * b1) + b2 * b2) + (b0 * b1 + b1 * b2) * c1) + (b0 * b2) * c2;
  const double den = (((1.0 + a1 * a1) + a2 * a2) + (a1 * a2 - a1) * c1) - a2 * c2;
  return std::sqrt(num / den);
}

float TIIRFilter::MagnitudeLog10(float frequency) const {
  const TCoefficientSet& t = FTargetCoefficients;
  const double b0 = t[kB0], b1 = t[kB1], b2 = t[kB2], a1 = t[kA1], a2 = t[kA2];
  // With c = 2 cos(theta), 2 cos(2 theta) equals c * c - 2, so one cosine serves both terms; the
  // -2 is absorbed into (b0 - b2)^2 and (a2 + 1)^2.
  const double c = 2.0 * DetCos((kPi * frequency) * FSampleRateInv);
  const double num = ((b0 - b2) * (b0 - b2) + b1 * b1) + c * ((b0 * b1 + b1 * b2) + (c * b0) * b2);
  const double den = ((a2 + 1.0) * (a2 + 1.0) + a1 * a1) + c * (a1 * (a2 - 1.0) - c * a2);
  return static_cast<float>(10.0 * DetLog10(num / den));
}

float TIIRFilter::CalcMagnitudeCache(float frequency) {
  const TCoefficientSet& t = FTargetCoefficients;
  const double b0 = t[kB0], b1 = t[kB1], b2 = t[kB2], a1 = t[kA1], a2 = t[kA2];
  // These terms belong to the present targets. Call this again after every recalculation, because
  // MagnitudeLog10Cached combines them with b0, b2 and a2 read afresh.
  FResponseCache[0] = (b0 - b2) * (b0 - b2) + b1 * b1;
  FResponseCache[1] = (1.0 + a2) * (1.0 + a2) + a1 * a1;
  FResponseCache[2] = (b0 + b2) * b1;
  FResponseCache[3] = (a2 - 1.0) * a1;
  return MagnitudeLog10(frequency);
}

double TIIRFilter::MagnitudeLog10Cached(float frequency) const {
  const TCoefficientSet& t = FTargetCoefficients;
  const double b0 = t[kB0], b2 = t[kB2], a2 = t[kA2];
  const double c = 2.0 * DetCos((kPi * frequency) * FSampleRateInv);
  const double num = FResponseCache[0] + c * (FResponseCache[2] + (c * b0) * b2);
  const double den = FResponseCache[1] + c * (FResponseCache[3] - c * a2);
  // A gain of 20 dB returns 2 here, where MagnitudeLog10 returns 20.
  return DetLog10(num / den);
}

void TIIRFilter::Reset() {
  // Under hand-over this request precedes the new targets, so the audio side may clear the states
  // a block before it picks them up.
  ClearStatesFromControl();
  FGain = 0;
  FGainFactor = 1;
  CalcCoefficients();
}

// There is one slot, holding z1 and z2 only: a second save replaces the first, and restoring
// without a save gives zeros.
void TIIRFilter::SaveStates() { FSavedState = FState; }

void TIIRFilter::RestoreStates() { FState = FSavedState; }

}  // namespace korvast
