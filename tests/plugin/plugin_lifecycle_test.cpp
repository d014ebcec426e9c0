// Lifecycle orders real hosts use, with odd blocks and in-place buffers:
// calls before effOpen, editor calls without an editor, repeated
// open/resume/rate/suspend, bad indices and null pointers everywhere.
#include <cmath>

#include "plugin_fixture.h"

namespace korvast::testing {
namespace {

using namespace vst2;

// Drives instances through call orders and arguments that a well-behaved host would avoid, and
// expects defined answers and finite audio. RunBlocks is the shared probe: for each size it
// prepares buffers, fills both inputs with a sine, processes and checks each output sample. A size
// of 0 still makes the process call but checks no samples. Its ASSERT returns only from RunBlocks,
// so the calling test carries on after a failure.
void RunBlocks(host::TPluginHost& plugin, std::initializer_list<int32_t> sizes) {
  for (int32_t frames : sizes) {
    plugin.PrepareBuffers(frames);
    for (size_t c = 0; c < 2; ++c) {
      // Refilled for each block, as in-place processing may have overwritten the input. At 8192
      // frames the sine passes through about 13 periods.
      for (int32_t i = 0; i < frames; ++i) plugin.Input(c)[i] = static_cast<float>(std::sin(0.01 * i));
    }
    plugin.ProcessReplacing(frames);
    for (size_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < frames; ++i) ASSERT_TRUE(std::isfinite(plugin.Output(c)[i]));
    }
  }
}

TEST_F(TPluginTest, CallsBeforeOpenAndRepeatedCycles) {
  // false leaves out the open call, which the test makes itself further down.
  auto plugin = LoadPlugin(false);
  ASSERT_TRUE(plugin);
  // Before effOpen: names, rate, block size, even audio.
  EXPECT_EQ(plugin->GetEffectName(), "Korvast");
  EXPECT_EQ(plugin->GetParamName(3), "HiFrq");
  const host::TEditRectReply before = plugin->EditGetRect();
  EXPECT_EQ(before.Result, 1);
  EXPECT_EQ(before.Width(), 653);
  EXPECT_EQ(before.Height(), 262);
  plugin->SetSampleRate(48000.0f);
  RunBlocks(*plugin, {0, 1, 17});
  plugin->Open();
  for (int cycle = 0; cycle < 5; ++cycle) {
    // Even cycles run at 96000 with separate buffers, odd ones at 44100 in place.
    plugin->SetSampleRate(cycle % 2 == 0 ? 96000.0f : 44100.0f);
    plugin->SetBlockSize(17 + cycle);
    plugin->Resume();
    plugin->SetInPlace(cycle % 2 == 1);
    // 8192 frames is far above the announced size of 17 to 21, so the plug-in must not size its
    // work by that announcement alone.
    RunBlocks(*plugin, {1, 17, 8192, 3});
    plugin->SetSampleRate(22050.0f);  // while resumed
    RunBlocks(*plugin, {64});
    plugin->Suspend();
  }
}

TEST_F(TPluginTest, EditorCallsWithoutAnEditorAreHarmless) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->EditClose(), 0);
  EXPECT_EQ(plugin->EditIdle(), 0);
  plugin->EditOpen(nullptr);  // a bogus parent must not crash
  plugin->EditIdle();
  plugin->EditClose();
  // With no place to put the rectangle the answer is 0; with one it is 1, even before open.
  EXPECT_EQ(plugin->Dispatch(effEditGetRect, 0, 0, nullptr), 0);
  // effClose right after an open attempt.
  plugin->EditOpen(nullptr);
  EXPECT_EQ(plugin->Close(), 1);
}

TEST_F(TPluginTest, BadIndicesAndNullPointers) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  for (int32_t index : {-1000, -1, 17, 18, 1 << 30}) {
    plugin->SetParameter(index, 0.5f);
    // Reads 0 and not the 0.5 just written, so a bad index neither stores nor reads a value.
    EXPECT_EQ(plugin->GetParameter(index), 0.0f);
    EXPECT_EQ(plugin->CanBeAutomated(index), 0);
    EXPECT_EQ(plugin->GetParamName(index), "");
  }
  for (int32_t opcode : {effGetProgramName, effSetProgramName, effGetParamLabel, effGetParamDisplay,
                         effGetParamName, effGetEffectName, effGetVendorString, effGetProductString, effCanDo,
                         effString2Parameter, effProcessEvents, effEditGetRect, effGetProgramNameIndexed}) {
    plugin->Dispatch(opcode, 0, 0, nullptr);
    plugin->Dispatch(opcode, -1, -1, nullptr);
  }
  for (int32_t opcode = -5; opcode < 100; ++opcode) {
    // effClose would end the instance in the middle of the sweep. The other three have their
    // null-pointer calls in this test or in the editor test.
    if (opcode == effClose || opcode == effEditOpen || opcode == effProcessEvents || opcode == effEditGetRect) continue;
    plugin->Dispatch(opcode, 99999, 99999, nullptr, 0.0f);
  }
  plugin->SetProgram(1 << 20);
  // The sweep also sent 99999 to the program-change opcode, so this covers both bad selections.
  EXPECT_EQ(plugin->GetProgram(), 0);
  // Audio must still be finite after the sweep, which included a sample rate of 0.
  RunBlocks(*plugin, {128});
}

TEST_F(TPluginTest, InstancesAreIndependent) {
  auto first = LoadPlugin();
  auto second = LoadPlugin();
  ASSERT_TRUE(first && second);
  first->SetProgram(7);
  second->SetParameter(3, 1.0f);
  EXPECT_EQ(second->GetProgram(), 0);
  EXPECT_EQ(first->GetParamDisplay(3), "1.6E4");
  // Both instances show the same text here, one from program 7 and one from the value 1.0, so this
  // alone proves no separation. Moving the first to program 1 does: it changes to 9000 while the
  // second stays.
  EXPECT_EQ(second->GetParamDisplay(3), "1.6E4");
  first->SetProgram(1);
  EXPECT_EQ(first->GetParamDisplay(3), "9000");
  EXPECT_EQ(second->GetParamDisplay(3), "1.6E4");
  // The bank is loaded per instance at its open.
  std::string name;
  second->GetProgramNameIndexed(1, name);
  EXPECT_EQ(name, "Mix: Just Colour");
}

}  // namespace
}  // namespace korvast::testing
