// Rendering, response measurement, benchmark plumbing and test signals of the
// host library, against the probe plug-in whose output is known exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "host_bench.h"
#include "host_render.h"
#include "host_response.h"
#include "plugin_host.h"
#include "probe_plugin.h"
#include "test_signals.h"

namespace korvast::host {
namespace {

using namespace vst2;

// Drives the probe plug-in through rendering, response measurement and benchmarking, and compares
// the results with values worked out by formula. StartProbe brings a host to the resumed state, a
// test then sets parameters and options, and the library call fills an output and an error text.
// Hosts are created anew for each table row or block size, so filter state and callback logs do
// not carry over. The stereo conversion, default frequency and signal generator tests work without
// a plug-in.
constexpr double kPi = 3.14159265358979323846;

// A probe opened, at 44.1 kHz, resumed: the state RenderAudio and the
// measurements expect.
void StartProbe(TPluginHost& host, float rate = 44100.0F) {
  // ASSERT_EQ returns from the function it stands in, which is why this helper returns void; a
  // failure here leaves the helper, not the calling test.
  ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk) << host.LastError();
  host.Open();
  host.SetSampleRate(rate);
  host.SetBlockSize(512);
  host.Resume();
}

// The two channels differ in sign and period, so swapped or duplicated channels show up. Frame 30
// holds 0.3 on the first and -0.6 on the second.
TAudioBuffer Ramp(std::size_t frames) {
  TAudioBuffer audio;
  audio.Channels.assign(2, std::vector<float>(frames));
  for (std::size_t i = 0; i < frames; ++i) {
    audio.Channels[0][i] = static_cast<float>(i % 100) / 100.0F;
    audio.Channels[1][i] = -static_cast<float>(i % 50) / 50.0F;
  }
  return audio;
}

struct TRenderCase {
  TVstInt32 Block;
  bool Double;
};

TEST(RenderAudio, EveryBlockSizeAndEntryGivesTheSameSamples) {
  const TAudioBuffer input = Ramp(1001);
  // The input of 1001 frames makes the last block matter: size 64 gives 15 full blocks and 41
  // frames, 100 leaves a single frame, 7 divides evenly into 143 blocks, and 4096 is longer than
  // the whole input.
  const TRenderCase cases[] = {{1, false}, {64, false}, {100, false}, {1001, false}, {4096, false}, {7, true}, {512, true}};
  for (const TRenderCase& row : cases) {
    TPluginHost host;
    StartProbe(host);
    host.SetParameter(probe::kGainParam, 0.25F);  // x0.5
    TRenderOptions options;
    options.BlockSize = row.Block;
    options.UseDouble = row.Double;
    TAudioBuffer output;
    std::string error;
    ASSERT_TRUE(RenderAudio(host, input, options, output, error)) << error;
    ASSERT_EQ(output.Channels.size(), 2u);
    ASSERT_EQ(output.Frames(), input.Frames());
    for (std::size_t c = 0; c < 2; ++c) {
      for (std::size_t i = 0; i < input.Frames(); ++i) {
        ASSERT_FLOAT_EQ(output.Channels[c][i], 0.5F * input.Channels[c][i])
            << "block " << row.Block << " channel " << c << " frame " << i;
      }
    }
  }
}

TEST(RenderAudio, MidiArrivesBeforeTheBlockThatHoldsItsFrame) {
  const TAudioBuffer input = Ramp(1000);
  // The sizes move the events around inside their blocks. At 100, frame 150 is offset 50 of the
  // second block; at 333, frame 333 opens the second block and frame 999 is alone in the fourth.
  for (TVstInt32 block : {1, 64, 100, 333, 1000, 2048}) {
    TPluginHost host;
    StartProbe(host);
    TRenderOptions options;
    options.BlockSize = block;
    // Unsorted on purpose, two in one frame, the first and the last frame,
    // and one past the end that must not be sent.
    options.Midi = {{999, 0x80, 60, 0}, {0, 0x90, 60, 100}, {150, 0xB0, 7, 90}, {150, 0xB0, 10, 64},
                    {1000, 0x90, 1, 1}, {333, 0xC0, 5, 0}};
    // Loading and starting the probe leave callbacks of their own in the log.
    host.ClearCallbackLog();
    TAudioBuffer output;
    std::string error;
    ASSERT_TRUE(RenderAudio(host, input, options, output, error)) << error;
    // The probe echoes each event with its absolute frame (probe_plugin.h).
    std::vector<TMidiMessage> echoed;
    for (const THostCall& call : host.CallbackLog()) {
      if (call.Opcode != audioMasterProcessEvents) continue;
      echoed.insert(echoed.end(), call.Midi.begin(), call.Midi.end());
    }
    // Events come back in frame order, and the two at frame 150 keep the order in which they were
    // given, so sorting has to be stable. Frame 1000 is absent because the last frame of the input
    // is 999.
    const std::vector<TMidiMessage> expected = {{0, 0x90, 60, 100}, {150, 0xB0, 7, 90}, {150, 0xB0, 10, 64},
                                                {333, 0xC0, 5, 0},  {999, 0x80, 60, 0}};
    EXPECT_EQ(echoed, expected) << "block " << block;
  }
}

TEST(RenderAudio, RefusesWhatItCannotRender) {
  TPluginHost host;
  TAudioBuffer output;
  std::string error;
  // No plug-in is loaded yet, so this refusal comes from the host's state, while the next one
  // comes from the block size of 0.
  EXPECT_FALSE(RenderAudio(host, Ramp(10), {}, output, error));
  StartProbe(host);
  TRenderOptions options;
  options.BlockSize = 0;
  EXPECT_FALSE(RenderAudio(host, Ramp(10), options, output, error));
  EXPECT_FALSE(error.empty());
}

TEST(RenderAudio, MakeStereoDuplicatesMonoAndDropsExtraChannels) {
  TAudioBuffer mono;
  mono.SampleRate = 32000;
  mono.Channels = {{0.1F, 0.2F}};
  const TAudioBuffer fromMono = MakeStereo(mono);
  ASSERT_EQ(fromMono.Channels.size(), 2u);
  EXPECT_EQ(fromMono.Channels[0], mono.Channels[0]);
  EXPECT_EQ(fromMono.Channels[1], mono.Channels[0]);
  EXPECT_EQ(fromMono.SampleRate, 32000);
  TAudioBuffer quad;
  quad.Channels = {{1}, {2}, {3}, {4}};
  const TAudioBuffer fromQuad = MakeStereo(quad);
  ASSERT_EQ(fromQuad.Channels.size(), 2u);
  EXPECT_EQ(fromQuad.Channels[1], std::vector<float>{2});
}

// |H| of y = a x + (1 - a) y' at frequency f.
double OnePoleGainDb(double a, double f, double rate) {
  // z stands for a delay of one sample, which turns the recurrence into H = a / (1 - (1 - a) z).
  // At 0 Hz z is 1 and the gain is 0 dB; at half the rate z is -1, and a = 0.05 gives 0.05 / 1.95,
  // about -31.8 dB.
  const std::complex<double> z = std::polar(1.0, -2.0 * kPi * f / rate);
  return 20.0 * std::log10(std::abs(a / (1.0 - (1.0 - a) * z)));
}

TEST(MeasureResponse, MatchesTheProbesKnownResponse) {
  for (float rate : {44100.0F, 96000.0F}) {
    TPluginHost host;
    StartProbe(host, rate);
    host.SetParameter(probe::kGainParam, 0.25F);       // -6.02 dB on both channels
    host.SetParameter(probe::kSmoothingParam, 0.05F);  // and a low-pass on channel 1
    TResponseOptions options;
    // The low-pass transient shrinks by a factor of 0.95 per frame, so 0.1 s, or 4410 frames at
    // 44.1 kHz, leaves nothing measurable of it.
    options.SettleSeconds = 0.1;
    // The period of 21.7 Hz is not a whole number of samples at either rate. The last entry
    // follows the rate, 19845 Hz or 43200 Hz, to stay below Nyquist.
    const std::vector<double> freqs = {20.0, 21.7, 100.0, 997.0, 5000.0, 15000.0, 0.45 * rate};
    std::vector<TResponsePoint> points;
    std::string error;
    ASSERT_TRUE(MeasureResponse(host, freqs, options, points, error)) << error;
    ASSERT_EQ(points.size(), freqs.size());
    const double gainDb = 20.0 * std::log10(0.5);
    for (std::size_t k = 0; k < freqs.size(); ++k) {
      ASSERT_EQ(points[k].GainDb.size(), 2u);
      EXPECT_EQ(points[k].FrequencyHz, freqs[k]);
      EXPECT_NEAR(points[k].GainDb[0], gainDb, 0.01) << freqs[k] << " Hz at " << rate;
      // Gain and filter are in series, so their factors multiply and their decibels add.
      EXPECT_NEAR(points[k].GainDb[1], gainDb + OnePoleGainDb(0.05, freqs[k], rate), 0.01)
          << freqs[k] << " Hz at " << rate;
    }
  }
}

TEST(MeasureResponse, SilenceIsMinusInfinityAndBadFrequenciesAreRefused) {
  TPluginHost host;
  StartProbe(host);
  host.SetParameter(probe::kGainParam, 0.0F);
  TResponseOptions options;
  options.SettleSeconds = 0.0;
  std::vector<TResponsePoint> points;
  std::string error;
  ASSERT_TRUE(MeasureResponse(host, {1000.0}, options, points, error)) << error;
  EXPECT_TRUE(std::isinf(points[0].GainDb[0]) && points[0].GainDb[0] < 0);
  // The probe runs at 44.1 kHz, so 22050 is exactly Nyquist and is already refused.
  for (double bad : {0.0, -5.0, 22050.0, 30000.0}) {
    EXPECT_FALSE(MeasureResponse(host, {bad}, options, points, error)) << bad;
  }
}

TEST(MeasureResponse, DefaultFrequenciesAreThirdOctavesBelowNyquist) {
  const std::vector<double> full = DefaultResponseFrequencies(48000.0);
  // From 20 Hz to 20 kHz is a factor of 1000, which is 30 steps of 10^0.1 and therefore 31 points.
  ASSERT_EQ(full.size(), 31u);
  EXPECT_DOUBLE_EQ(full.front(), 20.0);
  EXPECT_DOUBLE_EQ(full.back(), 20000.0);
  for (std::size_t k = 1; k < full.size(); ++k) EXPECT_NEAR(full[k] / full[k - 1], std::pow(10.0, 0.1), 1e-3);
  const std::vector<double> low = DefaultResponseFrequencies(22050.0);
  for (double f : low) EXPECT_LT(f, 0.49 * 22050.0);
  EXPECT_LT(low.size(), full.size());
}

TEST(MeasureThroughput, ReportsEveryRepeatAndRefusesBadOptions) {
  TPluginHost host;
  StartProbe(host);
  TBenchOptions options;
  options.BlockSize = 100;
  // At 44.1 kHz 0.01 s is 441 frames, not a multiple of 100, so the whole-block check below
  // depends on rounding.
  options.Seconds = 0.01;
  options.WarmupSeconds = 0.0;
  options.Repeats = 3;
  TBenchResult result;
  std::string error;
  ASSERT_TRUE(MeasureThroughput(host, options, result, error)) << error;
  EXPECT_EQ(result.NsPerFrame.size(), 3u);
  EXPECT_GT(result.FramesPerRepeat, 0);
  EXPECT_EQ(result.FramesPerRepeat % 100, 0);  // whole blocks
  EXPECT_GT(result.MedianNsPerFrame, 0.0);
  for (TVstInt32 block : {0, -1, 1 << 20}) {
    options.BlockSize = block;
    EXPECT_FALSE(MeasureThroughput(host, options, result, error)) << block;
  }
}

TEST(TestSignals, AreDeterministicAndDifferPerChannel) {
  const TAudioBuffer a = GenerateTestSignal(0.5, 44100.0);
  const TAudioBuffer b = GenerateTestSignal(0.5, 44100.0);
  ASSERT_EQ(a.Channels.size(), 2u);
  EXPECT_EQ(a.Frames(), 22050u);
  EXPECT_EQ(a.Channels, b.Channels);
  EXPECT_NE(a.Channels[0], a.Channels[1]);
  double peak = 0.0;
  for (const auto& channel : a.Channels) {
    for (float x : channel) peak = std::fmax(peak, std::fabs(x));
  }
  EXPECT_GT(peak, 0.2);
  EXPECT_LT(peak, 0.5);
  const std::vector<float> noise = WhiteNoise(1000, 7, 0.25F);
  EXPECT_EQ(noise, WhiteNoise(1000, 7, 0.25F));
  EXPECT_NE(noise, WhiteNoise(1000, 8, 0.25F));
  for (float x : noise) ASSERT_LE(std::fabs(x), 0.25F);
}

TEST(TestSignals, SweepStartsAndEndsAtTheGivenFrequencies) {
  // The instantaneous frequency from the zero crossings near either end.
  const double rate = 48000.0;
  const std::vector<float> sweep = LogSineSweep(480000, rate, 100.0, 10000.0, 1.0F);
  // Counts sign changes in a window. A sine changes sign twice per cycle, hence the division by 2
  // before dividing by the window's length in seconds.
  auto crossingsPerSecond = [&](std::size_t begin, std::size_t count) {
    int crossings = 0;
    for (std::size_t i = begin + 1; i < begin + count; ++i) {
      if ((sweep[i - 1] < 0) != (sweep[i] < 0)) ++crossings;
    }
    return crossings / 2.0 / (static_cast<double>(count) / rate);
  };
  // The window is 0.1 s long, so one crossing more or less moves the result by 5 Hz, which is the
  // whole tolerance. The 0.01 s window at the end moves by 50 Hz per crossing.
  EXPECT_NEAR(crossingsPerSecond(0, 4800), 100.0, 5.0);
  EXPECT_NEAR(crossingsPerSecond(sweep.size() - 480, 480), 10000.0, 300.0);
}

}  // namespace
}  // namespace korvast::host
