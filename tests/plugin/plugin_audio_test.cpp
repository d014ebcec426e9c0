// Audio through the plug-in's process entries, as a host calls them.
#include <cmath>
#include <cstring>

#include "plugin_fixture.h"

namespace korvast::testing {
namespace {

// Feeds the built plug-in through its replacing, accumulating and double-precision calls and
// checks the samples that come back. Three tests run two instances in step: both get the same
// program, settings and signal, one takes the plain replacing path as the reference, and the
// outputs must agree within kSameOutput. The others drive one instance at a time and look for
// untouched outputs, kept parameter values or finite samples. Blocks are numbered so that the
// signal's offset grows with them, which keeps the sines continuous from block to block.
constexpr double kPi = 3.14159265358979323846;

using namespace vst2;

// A deterministic test signal: two sines and a little noise.
void FillSignal(host::TPluginHost& plugin, int32_t frames, int32_t offset) {
  // The seed depends on the offset alone, so two instances filled with the same offset get
  // bit-identical input, which the comparisons rely on.
  uint32_t seed = 12345u + static_cast<uint32_t>(offset);
  for (int32_t i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // Time is counted at 44100 Hz whatever rate the plug-in runs at: at 8000 Hz the 3100 Hz sine
    // reaches it as about 562 Hz.
    const double t = (offset + i) / 44100.0;
    // The top 24 bits of the seed scale to 0..1, so the noise lies from -0.025 up to just under
    // 0.025.
    const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.05;
    plugin.Input(0)[i] = static_cast<float>(0.4 * std::sin(2 * kPi * 110 * t) + noise);
    plugin.Input(1)[i] = static_cast<float>(0.3 * std::sin(2 * kPi * 3100 * t) - noise);
    // The double inputs copy the already rounded singles, so both precisions start from the same
    // sample values.
    plugin.InputDouble(0)[i] = plugin.Input(0)[i];
    plugin.InputDouble(1)[i] = plugin.Input(1)[i];
  }
}

void ApplyProgramAndSettings(host::TPluginHost& plugin) {
  // The program comes first so that parameter 9 is set on top of it.
  plugin.SetProgram(5);
  plugin.SetParameter(9, 0.4f);
  plugin.Resume();
}

// Two instances differ only by their tiny noise offsets, far below what a
// float output can show; compare with a tolerance that such offsets stay under.
constexpr float kSameOutput = 1e-6f;

TEST_F(TPluginTest, InPlaceEqualsSeparateBuffers) {
  auto separate = LoadPlugin();
  auto inPlace = LoadPlugin();
  ASSERT_TRUE(separate && inPlace);
  ApplyProgramAndSettings(*separate);
  ApplyProgramAndSettings(*inPlace);
  inPlace->SetInPlace(true);
  for (int32_t block = 0; block < 20; ++block) {
    FillSignal(*separate, 256, block * 256);
    FillSignal(*inPlace, 256, block * 256);
    separate->ProcessReplacing(256);
    inPlace->ProcessReplacing(256);
    for (size_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < 256; ++i) {
        // In place, the result lands in the input buffers, so it is read from Input; that is also
        // why the signal must be refilled before each call.
        ASSERT_NEAR(inPlace->Input(c)[i], separate->Output(c)[i], kSameOutput) << "block " << block << " frame " << i;
      }
    }
  }
}

TEST_F(TPluginTest, AccumulatingEntryAddsToTheOutputs) {
  auto replacing = LoadPlugin();
  auto accumulating = LoadPlugin();
  ASSERT_TRUE(replacing && accumulating);
  ApplyProgramAndSettings(*replacing);
  ApplyProgramAndSettings(*accumulating);
  // Larger than any internal scratch block, to cover the split.
  const int32_t frames = 3000;
  // The fixture announces blocks of 512, so the buffers are sized for 3000 frames before
  // FillSignal writes that many.
  replacing->PrepareBuffers(frames);
  accumulating->PrepareBuffers(frames);
  for (int32_t block = 0; block < 3; ++block) {
    FillSignal(*replacing, frames, block * frames);
    FillSignal(*accumulating, frames, block * frames);
    // Refilled for each block because the last call left its sum here. An entry that overwrote
    // instead of adding would miss the expected value by 0.25.
    for (size_t c = 0; c < 2; ++c) std::fill(accumulating->Output(c), accumulating->Output(c) + frames, 0.25f);
    replacing->ProcessReplacing(frames);
    accumulating->ProcessAccumulating(frames);
    for (size_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < frames; ++i) {
        ASSERT_NEAR(accumulating->Output(c)[i], 0.25f + replacing->Output(c)[i], kSameOutput) << i;
      }
    }
  }
}

TEST_F(TPluginTest, DoubleEntryContinuesTheSameChains) {
  auto singleOnly = LoadPlugin();
  auto alternating = LoadPlugin();
  ASSERT_TRUE(singleOnly && alternating);
  ApplyProgramAndSettings(*singleOnly);
  ApplyProgramAndSettings(*alternating);
  for (int32_t block = 0; block < 40; ++block) {
    FillSignal(*singleOnly, 128, block * 128);
    FillSignal(*alternating, 128, block * 128);
    singleOnly->ProcessReplacing(128);
    // Even blocks go through the single entry and odd ones through the double entry. If each entry
    // kept its own filter state, the output would part from the reference after a switch.
    const bool useDouble = block % 2 == 1;
    if (useDouble) {
      alternating->ProcessDoubleReplacing(128);
    } else {
      alternating->ProcessReplacing(128);
    }
    for (int32_t i = 0; i < 128; ++i) {
      const double got = useDouble ? alternating->OutputDouble(0)[i] : alternating->Output(0)[i];
      ASSERT_NEAR(got, singleOnly->Output(0)[i], kSameOutput) << "block " << block << " frame " << i;
    }
  }
}

TEST_F(TPluginTest, ZeroFramesReadAndWriteNothing) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  plugin->Resume();
  FillSignal(*plugin, 64, 0);
  // 7 is far above the signal, whose peak stays below 0.43, so a processed frame would stand out.
  std::fill(plugin->Output(0), plugin->Output(0) + 64, 7.0f);
  std::fill(plugin->OutputDouble(0), plugin->OutputDouble(0) + 64, 7.0);
  plugin->ProcessReplacing(0);
  plugin->ProcessAccumulating(0);
  plugin->ProcessDoubleReplacing(0);
  plugin->ProcessReplacing(-5);
  EXPECT_EQ(plugin->Output(0)[0], 7.0f);
  EXPECT_EQ(plugin->OutputDouble(0)[0], 7.0);
  // Null arrays and channels are refused rather than followed.
  plugin->ProcessReplacing(nullptr, nullptr, 64);
  // One valid channel beside a null one: the whole call must be refused, so channel 0 has to keep
  // its 7 too.
  float* partial[2] = {plugin->Output(0), nullptr};
  plugin->ProcessReplacing(partial, partial, 64);
  plugin->ProcessDoubleReplacing(nullptr, nullptr, 64);
  EXPECT_EQ(plugin->Output(0)[0], 7.0f);
}

TEST_F(TPluginTest, NonFiniteSamplesDoNotSilenceThePluginForGood) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  plugin->Resume();
  // One instance takes all three values in turn, so it must recover from each before the next
  // arrives.
  for (float poison : {NAN, INFINITY, -INFINITY}) {
    FillSignal(*plugin, 256, 0);
    // The channels are hit at different frames, 100 and 3. The poisoned block's own output is not
    // checked, only the two clean blocks after it, where a NaN held in recursive state would still
    // show.
    plugin->Input(0)[100] = poison;
    plugin->Input(1)[3] = poison;
    plugin->ProcessReplacing(256);
    for (int32_t block = 1; block <= 2; ++block) {
      FillSignal(*plugin, 256, block * 256);
      plugin->ProcessReplacing(256);
      for (size_t c = 0; c < 2; ++c) {
        for (int32_t i = 0; i < 256; ++i) ASSERT_TRUE(std::isfinite(plugin->Output(c)[i])) << c << " " << i;
      }
    }
  }
}

TEST_F(TPluginTest, NonFiniteHostValuesAreIgnored) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  plugin->SetParameter(1, 0.5f);
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    plugin->SetParameter(1, bad);
    plugin->SetParameter(14, bad);
    EXPECT_NEAR(plugin->GetParameter(1), 0.5f, 1e-6f);
    // Parameter 14 is never given a finite value here, so it must still read its initial 0.
    EXPECT_EQ(plugin->GetParameter(14), 0.0f);
  }
  // These rates arrive after the fixture's valid 44100 and before Resume; the block that follows
  // must still come out finite.
  plugin->SetSampleRate(NAN);
  plugin->SetSampleRate(-1.0f);
  plugin->SetSampleRate(0.0f);
  plugin->Resume();
  FillSignal(*plugin, 512, 0);
  plugin->ProcessReplacing(512);
  for (int32_t i = 0; i < 512; ++i) ASSERT_TRUE(std::isfinite(plugin->Output(0)[i]));
}

// Every parameter at either end of its range, at rates from 8 to 384 kHz:
// finite input gives finite output.
TEST_F(TPluginTest, ExtremeSettingsAtEveryRateStayFinite) {
  for (float rate : {8000.0f, 22050.0f, 44100.0f, 96000.0f, 192000.0f, 384000.0f}) {
    for (float end : {0.0f, 1.0f}) {
      // A fresh instance for each rate and end, so no state carries over from a milder setting.
      auto plugin = LoadPlugin(true, rate);
      ASSERT_TRUE(plugin);
      for (int32_t i = 0; i < 17; ++i) plugin->SetParameter(i, end);
      plugin->Resume();
      // The three block sizes run on the same instance, so filter state built up in the short
      // blocks carries into the long ones.
      for (int32_t frames : {1, 17, 8192}) {
        plugin->PrepareBuffers(frames);
        for (int32_t block = 0; block < 3; ++block) {
          FillSignal(*plugin, frames, block * frames);
          plugin->ProcessReplacing(frames);
          for (size_t c = 0; c < 2; ++c) {
            for (int32_t i = 0; i < frames; ++i) {
              ASSERT_TRUE(std::isfinite(plugin->Output(c)[i])) << "rate " << rate << " end " << end;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvast::testing
