// The real plug-in through the host library, when this build has it: the
// host-level checks that the host itself depends on (load, identity, a block
// of audio). Korvast's own behaviour is tested in tests/plugin.
#include <gtest/gtest.h>

#include <cmath>

#include "host_render.h"
#include "plugin_host.h"
#include "test_signals.h"

namespace korvast::host {
namespace {

using namespace vst2;

TEST(KorvastThroughHost, LoadsOpensAndRenders) {
#ifndef KORVAST_PLUGIN_PATH
  GTEST_SKIP() << "this build has no korvast target";
#else
  for (int instance = 0; instance < 2; ++instance) {
    TPluginHost host;
    ASSERT_EQ(host.Load(KORVAST_PLUGIN_PATH), TLoadStatus::kOk) << host.LastError();
    EXPECT_EQ(host.Magic(), kEffectMagic);
    EXPECT_EQ(host.UniqueId(), FourCC('Z', 'e', 'l', 'm'));
    EXPECT_EQ(host.NumInputs(), 2);
    EXPECT_EQ(host.NumOutputs(), 2);
    host.Open();
    host.SetSampleRate(44100.0F);
    host.SetBlockSize(256);
    host.Resume();
    const TAudioBuffer input = GenerateTestSignal(0.25, 44100.0);
    TRenderOptions options;
    options.BlockSize = 256;
    TAudioBuffer output;
    std::string error;
    ASSERT_TRUE(RenderAudio(host, input, options, output, error)) << error;
    ASSERT_EQ(output.Frames(), input.Frames());
    double energy = 0.0;
    for (const auto& channel : output.Channels) {
      for (float x : channel) {
        ASSERT_TRUE(std::isfinite(x));
        energy += static_cast<double>(x) * x;
      }
    }
    EXPECT_GT(energy, 0.0);
    host.Suspend();
  }
#endif
}

}  // namespace
}  // namespace korvast::host
