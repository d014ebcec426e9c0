// The module's audio path through the effect's entries: output gain fade-in
// and phase glide, and the measured response against the filters' own.
#include <cfloat>
#include <cmath>

#include "dsp/deterministic_math.h"
#include "module_fixture.h"

namespace korvast::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;

using namespace vst2;

// A gain rising toward 1 stops one step short: 1 - 84 * 2^-24.
const float kSettledGain = 0.9999949932098388671875f;

TEST_F(TModuleTest, OutputFadesInFromSilence) {
  TAEffect* effect = CreateEffect(false);
  ASSERT_NE(effect, nullptr);
  TChannelChain& channel = Module(effect).FChannels[0];
  EXPECT_EQ(channel.CurrentGain, 0.0f);

  EXPECT_EQ(Process(effect, 1, 0.5f)[0], 0.0f);  // the first sample meets a gain of 0
  EXPECT_EQ(channel.CurrentGain, 0.004999999888241291f);
  Process(effect, 1, 0.5f);
  EXPECT_FLOAT_EQ(channel.CurrentGain, 0.009974999f);
  Process(effect, 198, 0.5f);
  EXPECT_NEAR(channel.CurrentGain, 0.6330425f, 1e-7f);
  Process(effect, 719, 0.5f);
  EXPECT_GT(channel.CurrentGain, 0.99f);
  Process(effect, 2377 - 919, 0.5f);
  EXPECT_LT(channel.CurrentGain, kSettledGain);
  Process(effect, 1, 0.5f);
  EXPECT_EQ(channel.CurrentGain, kSettledGain);
  Process(effect, 5000, 0.5f);
  EXPECT_EQ(channel.CurrentGain, kSettledGain);
  EXPECT_EQ(Module(effect).FChannels[1].CurrentGain, kSettledGain);
}

TEST_F(TModuleTest, PhaseSwitchGoesNegativeAtThe139thUpdate) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  Process(effect, 4000);
  TChannelChain& channel = Module(effect).FChannels[0];
  ASSERT_EQ(channel.CurrentGain, kSettledGain);
  effect->SetParameter(effect, 14, 1.0f);
  EXPECT_EQ(channel.TargetGain.load(), -1.0f);
  int updates = 0;
  while (channel.CurrentGain >= 0.0f && updates < 1000) {
    Process(effect, 1);
    ++updates;
  }
  EXPECT_EQ(updates, 139);
  Process(effect, 5000);
  EXPECT_EQ(channel.CurrentGain, -kSettledGain);
}

TEST_F(TModuleTest, ZeroFramesLeaveNoiseGainAndStatesAlone) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  Process(effect, 300, 0.25f);
  const uint32_t seed = NoiseSeed.load();
  const float gain = Module(effect).FChannels[0].CurrentGain;
  const TStatePair states = Module(effect).FChannels[0].Filters[0]->States();
  float* none[2] = {nullptr, nullptr};
  std::vector<float> a(4), b(4);
  float* buffers[2] = {a.data(), b.data()};
  effect->ProcessReplacing(effect, buffers, buffers, 0);
  effect->ProcessReplacing(effect, none, none, 0);
  EXPECT_EQ(NoiseSeed.load(), seed);
  EXPECT_EQ(Module(effect).FChannels[0].CurrentGain, gain);
  EXPECT_EQ(Module(effect).FChannels[0].Filters[0]->States(), states);
}

TEST_F(TModuleTest, ChainsAreFlatUntilOpenedAndFollowParametersSetBefore) {
  TAEffect* effect = CreateEffect(false);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  for (const TChannelChain& channel : module.FChannels) {
    for (const auto& filter : channel.Filters) {
      EXPECT_EQ(filter->Frequency(), 20.0f);
      EXPECT_EQ(filter->Gain(), 0.0f);
    }
  }
  effect->SetParameter(effect, 9, 0.5f);  // LowMid Push 9 dB before the open
  EXPECT_EQ(module.FChannels[1].Filters[4]->Gain(), 9.0f);
}

// Response of one channel measured with a sine through the replacing entry.
double MeasuredGainDb(TAEffect* effect, double frequency, double sampleRate) {
  const int32_t settle = 8192;
  const int32_t periods = 40;
  const int32_t length = static_cast<int32_t>(std::ceil(periods * sampleRate / frequency));
  const int32_t total = settle + length;
  std::vector<float> in(static_cast<size_t>(total)), out0(in.size()), out1(in.size());
  for (int32_t i = 0; i < total; ++i) in[i] = static_cast<float>(0.25 * std::sin(2 * kPi * frequency * i / sampleRate));
  float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {out0.data(), out1.data()};
  effect->ProcessReplacing(effect, inputs, outputs, total);
  double inPower = 0, outPower = 0;
  for (int32_t i = settle; i < total; ++i) {
    inPower += static_cast<double>(in[i]) * in[i];
    outPower += static_cast<double>(out0[i]) * out0[i];
  }
  return 10.0 * std::log10(outPower / inPower);
}

// The product of the chain's own responses at f (their argument is 2f).
double ExpectedGainDb(const TChannelChain& channel, double frequency) {
  double magnitude = channel.CurrentGain;
  for (const auto& filter : channel.Filters) magnitude *= filter->Magnitude(static_cast<float>(2 * frequency));
  return 20.0 * std::log10(std::fabs(magnitude));
}

struct TResponseCase {
  int32_t Program;
  std::vector<std::pair<int32_t, float>> HostValues;
};

TEST_F(TModuleTest, MeasuredResponseMatchesTheFiltersOwn) {
  const std::vector<TResponseCase> cases = {
      {1, {}},
      {3, {}},
      {0, {{1, 0.5f}, {2, 0.2f}, {0, 0.6f}, {9, 0.7f}, {8, 0.3f}}},
      {0, {{4, 0.8f}, {3, 0.3f}, {5, 0.9f}, {7, 0.6f}, {6, 0.2f}}},
      {0, {{11, 1.0f}, {10, 0.4f}, {13, 0.6f}, {12, 0.5f}, {14, 1.0f}}},
  };
  for (const TResponseCase& row : cases) {
    TAEffect* effect = CreateEffect(true);
    ASSERT_NE(effect, nullptr);
    Dispatch(effect, effSetProgram, 0, row.Program);
    for (const auto& [index, value] : row.HostValues) effect->SetParameter(effect, index, value);
    Process(effect, 20000);  // glides and the output gain settle
    for (double frequency : {40.0, 100.0, 300.0, 1000.0, 2500.0, 6000.0, 12000.0, 18000.0}) {
      const double expected = ExpectedGainDb(Module(effect).FChannels[0], frequency);
      EXPECT_NEAR(MeasuredGainDb(effect, frequency, 44100.0), expected, 0.05)
          << "program " << row.Program << " at " << frequency << " Hz";
    }
    CloseAll();
  }
}

TEST_F(TModuleTest, SampleRateChangeRecomputesWithoutClearingStates) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  Process(effect, 1000, 0.3f);
  TIIRFilter& filter = *Module(effect).FChannels[1].Filters[2];
  const TStatePair before = filter.States();
  Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  EXPECT_EQ(filter.SampleRate(), 44100.0f);
  Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 96000.0f);
  EXPECT_EQ(filter.SampleRate(), 96000.0f);
  EXPECT_EQ(Module(effect).FChannels[0].Filters[6]->SampleRate(), 96000.0f);
  EXPECT_EQ(filter.States(), before);
}

// The tiny offsets added to every sample keep each filter state far above
// the subnormal doubles, whose arithmetic is slow on many processors: after
// loud input the states decay to the offsets' level, not through the
// subnormals toward zero, and inputs near the smallest normal float drown in
// them. (bench/bench_denormal.cpp measures what this saves.)
TEST_F(TModuleTest, FilterStatesNeverTurnSubnormal) {
  struct TCase {
    const char* Why;
    float Input;
  };
  const TCase cases[] = {{"silence after loud input", 0.0f}, {"near the smallest normal float", 2 * FLT_MIN}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    TAEffect* effect = CreateEffect(true);
    ASSERT_NE(effect, nullptr);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effect, effSetProgram, 0, 3);
    Process(effect, 4800, 8.0f);
    // Twelve seconds: without the offsets the slowest states of this program
    // are subnormal for most of it.
    for (int32_t block = 0; block < 1125; ++block) {
      const std::vector<float> out = Process(effect, 512, c.Input);
      for (const TChannelChain& channel : Module(effect).FChannels) {
        for (const auto& filter : channel.Filters) {
          for (const double state : filter->States()) {
            ASSERT_NE(std::fpclassify(state), FP_SUBNORMAL) << "block " << block;
          }
        }
      }
      for (const float x : out) ASSERT_NE(std::fpclassify(x), FP_SUBNORMAL) << "block " << block;
    }
    CloseAll();
  }
}

}  // namespace
}  // namespace korvast::testing
