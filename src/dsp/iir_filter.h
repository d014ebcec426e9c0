// TIIRFilter: the biquad core shared by every peak and shelf filter of the
// equaliser: parameters, derived values, the two coefficient sets, the
// transposed direct form II sample step with its coefficient glide, and the
// hand-over of new coefficients from a control thread to the audio thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace korvast {

// b0, b1, b2, a1', a2' of a biquad with raw coefficients B0..B2, A0..A2:
// b = B/A0 and a' = -A/A0, so the sample step adds the feedback terms.
using TCoefficientSet = std::array<float, 5>;
constexpr int kB0 = 0;
constexpr int kB1 = 1;
constexpr int kB2 = 2;
constexpr int kA1 = 3;
constexpr int kA2 = 4;

// z1, z2 of the transposed direct form II.
using TStatePair = std::array<double, 2>;

// Threads. Without EnableHandOver a filter belongs to one thread at a time.
// With it, two sides may run at once:
//  - the control side: the setters (SetFrequency, SetGain, SetBandwidth,
//    SetSampleRate, SetFilterValues, Reset), the response functions
//    (Magnitude...) and the accessors of parameters, derived values and
//    TargetCoefficients;
//  - the audio side: ProcessSample, ProcessSampleDouble, PickUpTargets,
//    ResetStates, SaveStates, RestoreStates and the accessors of the
//    current coefficients, glide targets, states and glide counters.
// Construction, EnableHandOver and the copies (CopyFrom, Assign,
// CopyFrequency, CopyGain, CopyBandwidth), which touch both sides, must not
// overlap with either.
//
// A plain TIIRFilter is never created: CalcCoefficients belongs to the
// peak and shelf classes.
class TIIRFilter {
 public:
  TIIRFilter(const TIIRFilter&) = delete;
  TIIRFilter& operator=(const TIIRFilter&) = delete;

  // The virtual operations, declared in the family's slot order. Slots 7 to 9
  // are the constructors further down.
 protected:
  // w0 and sin w0 from the frequency and the sample rate.
  virtual void CalcW0();
  // alpha from w0, sin w0 and the bandwidth.
  virtual void CalcAlpha();

 public:
  // Stores the frequency (never below 20 Hz; NaN or the stored value change
  // nothing), then recalculates in every case. Control side.
  virtual void SetFrequency(float value);
  // Stores the gain in dB and A, recalculates even when unchanged. Control side.
  virtual void SetGain(float value);
  // Stores the bandwidth (NaN or the stored value change nothing), then
  // recalculates in every case. Control side.
  virtual void SetBandwidth(float value);
  // Stores |value| and its reciprocal and recalculates; 0, -0, NaN and the
  // stored rate are ignored. Control side.
  virtual void SetSampleRate(float value);

 protected:
  // Turns the derived values into TargetCoefficients and ends with
  // PublishTargets. Each class of the family has its own form.
  virtual void CalcCoefficients() = 0;

 public:
  // The sample step with a glide of 99.99 % toward the targets on every
  // sample; leaves the glide counters alone. Audio side.
  virtual double ProcessSampleDouble(double input);
  // The sample step with the glide schedule (defined below). Audio side.
  virtual double ProcessSample(double input);
  // Copies parameters, states, current coefficients and derived values; with
  // no source, recomputes the filter's own derived values and targets.
  virtual void CopyFrom(const TIIRFilter* source);
  // Stores all three unchanged, recalculates, clears the states. Control side.
  virtual void SetFilterValues(float frequency, float gain, float bandwidth);
  // Copies every field but the targets, glide, saved states, cache and
  // init value, then clears the states.
  virtual void Assign(const TIIRFilter* source);
  virtual void CopyFrequency(const TIIRFilter* source);
  virtual void CopyGain(const TIIRFilter* source);
  virtual void CopyBandwidth(const TIIRFilter* source);
  // z1 := 0, z2 := 0. Audio side.
  virtual void ResetStates();
  // Response of the target coefficients at the angle pi * frequency / rate:
  // the argument is twice the frequency in Hz whose response comes back.
  // Control side.
  virtual double Magnitude(float frequency) const;
  // 20 log10 of Magnitude, in dB.
  virtual float MagnitudeLog10(float frequency) const;
  // Keeps the frequency-independent terms of the response for
  // MagnitudeLog10Cached and returns MagnitudeLog10(frequency).
  virtual float CalcMagnitudeCache(float frequency);
  // log10 of the squared magnitude (a tenth of the dB value) from the cache.
  virtual double MagnitudeLog10Cached(float frequency) const;
  // Clears the states, sets the gain to 0 dB and recalculates. Control side.
  virtual void Reset();
  // Audio side.
  virtual void SaveStates();
  virtual void RestoreStates();

  virtual ~TIIRFilter();

  void SetKind(uint8_t kind);

  // Switches the filter to cross-thread use; call once during setup, before
  // the audio thread runs. From then on a recalculation publishes its targets
  // through a lock-free versioned slot instead of touching the audio side,
  // and SetFilterValues/Reset request the state clear the same way.
  void EnableHandOver();
  bool HandOverEnabled() const { return FHandOver; }
  // Audio thread, once per block before the sample loop: takes the newest
  // completely published target set (restarting the glide schedule) and a
  // pending state clear. A set being written meanwhile is left for the next
  // block. Wait-free; does nothing without hand-over.
  void PickUpTargets() {
    if (FHandOver && (FClearRequest.load(std::memory_order_acquire) != FPickedClearRequest ||
                      FPublishedVersion.load(std::memory_order_acquire) != FPickedVersion)) {
      TakePublished();
    }
  }

  // For a block run outside ProcessSample (audio side). True when a glide
  // step would leave every current coefficient exactly as it is: the glide
  // has arrived, and from here on its steps only move the schedule.
  bool GlideAtRest() const;
  // Whether the next `frames` samples keep the current coefficients: no
  // glide step falls in them, or the glide is at rest.
  bool CoefficientsHoldFor(int32_t frames) const { return FSmoothCountdown > frames || GlideAtRest(); }
  // The schedule after `frames` samples of ProcessSample whose glide steps
  // change no coefficient (see CoefficientsHoldFor).
  void AdvanceSchedule(int32_t frames) {
    if (FSmoothCountdown > frames) {
      FSmoothCountdown -= frames;
    } else {
      AdvanceScheduleOverSteps(frames);
    }
  }
  // The states as a block run outside ProcessSample left them.
  void SetStates(const TStatePair& states) { FState = states; }

  // Read-only views of the fields.
  float Frequency() const { return FFrequency; }
  float Gain() const { return FGain; }
  float Bandwidth() const { return FBandwidth; }
  float SampleRate() const { return FSampleRate; }
  double SampleRateInv() const { return FSampleRateInv; }
  uint8_t Kind() const { return FKind; }
  uint8_t AuxFlag1() const { return FAuxFlag1; }
  uint8_t AuxFlag2() const { return FAuxFlag2; }
  int32_t Aux1() const { return FAux1; }
  int32_t Aux2() const { return FAux2; }
  int32_t Aux3() const { return FAux3; }
  const std::string& FilterName() const { return FFilterName; }
  int32_t InitValue() const { return FInitValue; }
  double SinW0() const { return FSinW0; }
  double Alpha() const { return FAlpha; }
  double W0() const { return FW0; }
  double GainFactor() const { return FGainFactor; }
  const TCoefficientSet& CurrentCoefficients() const { return FCurrentCoefficients; }
  // The setter side's latest recalculation.
  const TCoefficientSet& TargetCoefficients() const { return FTargetCoefficients; }
  // The targets the audio side's glide moves toward (TargetCoefficients as
  // last published and picked up).
  const TCoefficientSet& GlideTargets() const { return FGlideTargets; }
  const TStatePair& States() const { return FState; }
  const TStatePair& SavedStates() const { return FSavedState; }
  int32_t SmoothCountdown() const { return FSmoothCountdown; }
  int32_t SmoothInterval() const { return FSmoothInterval; }
  int32_t SmoothIncrement() const { return FSmoothIncrement; }
  const std::array<double, 4>& ResponseCache() const { return FResponseCache; }

  // Limits of what the coefficient forms compute from. The stored
  // parameters keep what the setters (and the voicings' own caps) leave in
  // them; only the values the formulas work with are held where the biquad
  // stays stable and its coefficients finite. A value inside its limits
  // passes unchanged, bit for bit.
  //
  // w0 stays below 0.45 times the sample rate: at half the rate sin w0
  // vanishes under the alpha formulas, past it they turn negative. The floor,
  // far below 1 Hz at any usable rate, catches a zero, negative or NaN w0
  // (no frequency, or an infinite rate).
  static constexpr double kMinW0 = 1e-6;
  static constexpr double kMaxW0 = 0.9 * 3.14159265358979323846;
  // The bandwidth inside alpha's sinh, in octaves with any narrowing
  // applied, between a twentieth of an octave and four (the widest setting in
  // range is about 3.3). Beyond the voicings' fitted frequencies their
  // bandwidth polynomials turn negative; near half the rate, where sinh's
  // argument grows ninefold, a wider bandwidth gives an alpha whose
  // single-precision set has its poles on the unit circle. A NaN gives one
  // octave.
  static constexpr double kMinOctaves = 0.05;
  static constexpr double kMaxOctaves = 4;
  // A within +-60 dB of gain, a thousandfold in amplitude per filter: seven
  // of them and a full-scale sample stay far inside the float range, and a
  // low shelf's poles near z = 1 stay apart from it in single precision at
  // the common rates. A NaN gives 1, no gain.
  static constexpr double kMaxGainFactor = 31.622776601683793;  // 10^(60 / 40)

 protected:
  // ln 2 / 2 from the double nearest ln 2, shared by every alpha formula.
  static constexpr double kLn2Half = 0.34657359027997264;
  // cos(kNarrowingPerW0 * w0) narrows the bandwidth as w0 rises.
  static constexpr double kNarrowingPerW0 = 0.43;

  // The base initialisation: defaults, A, w0 and alpha; coefficients zero.
  TIIRFilter();
  // As above, keeping value in InitValue.
  explicit TIIRFilter(int32_t value);

  // The rest of the from-a-source constructors: CopyFrom, then the
  // recalculation of the class being built. Call it from the constructor
  // body of the most derived class only.
  void FinishCreateFrom(const TIIRFilter* source);

  // Last step of every coefficient form: keeps the feedback pair stable,
  // hands TargetCoefficients to the glide (directly, or through the
  // hand-over) and restarts its schedule.
  void PublishTargets();

  // The limits above, applied: w0, the bandwidth term (ln 2 / 2) x octaves,
  // and A.
  static double LimitedW0(double w0);
  static double LimitedWidth(double width);
  static double LimitedGainFactor(double gainFactor);

  // Fields, in the family's declared order. Everything starts at zero.
  std::array<double, 4> FResponseCache{};
  float FFrequency = 0;
  float FGain = 0;
  float FBandwidth = 0;
  int32_t FAux1 = 0;
  int32_t FAux2 = 0;
  int32_t FAux3 = 0;
  float FSampleRate = 0;
  double FSampleRateInv = 0;
  uint8_t FKind = 0;
  uint8_t FAuxFlag1 = 0;
  uint8_t FAuxFlag2 = 0;
  std::string FFilterName;
  int32_t FInitValue = 0;
  double FSinW0 = 0;
  double FAlpha = 0;
  double FW0 = 0;
  double FGainFactor = 0;
  TCoefficientSet FCurrentCoefficients{};
  TCoefficientSet FTargetCoefficients{};
  TStatePair FState{};
  TStatePair FSavedState{};
  int32_t FSmoothCountdown = 0;
  int32_t FSmoothInterval = 0;
  int32_t FSmoothIncrement = 0;

 private:
  void InitDefaults();
  // A glide step of the schedule, taken when the countdown runs out.
  void GlideStep();
  // AdvanceSchedule across one glide step or more.
  void AdvanceScheduleOverSteps(int32_t frames);
  // ResetStates now, or as a request the audio side picks up.
  void ClearStatesFromControl();
  // Rounding to single precision alone can put a pole that sits very near
  // z = 1 on or past the unit circle (a shelf at a tiny fraction of the rate
  // with a high gain: a low shelf at 20 Hz and 384 kHz from about 27 dB);
  // such a feedback pair moves the least distance inside. A stable pair is
  // left as it is.
  void KeepFeedbackStable();

  // PickUpTargets when something new may be there.
  void TakePublished();

  // Audio side of the hand-over.
  TCoefficientSet FGlideTargets{};
  uint32_t FPickedVersion = 0;
  uint32_t FPickedClearRequest = 0;
  bool FHandOver = false;
  // Shared: a seqlock. The writer makes the version odd, stores the five
  // values, then makes it even again; a reader keeps only what it read
  // between two equal even versions.
  std::atomic<uint32_t> FPublishedVersion{0};
  std::array<std::atomic<float>, 5> FPublishedTargets{};
  std::atomic<uint32_t> FClearRequest{0};
};

// Kept inline: the per-sample path is five multiplications, four additions
// and a countdown; the glide step is out of line.
inline double TIIRFilter::ProcessSample(double input) {
  const TCoefficientSet& c = FCurrentCoefficients;
  const double output = input * c[kB0] + FState[0];
  FState[0] = (output * c[kA1] + FState[1]) + input * c[kB1];
  FState[1] = output * c[kA2] + input * c[kB2];
  if (--FSmoothCountdown <= 0) GlideStep();
  return output;
}

}  // namespace korvast
