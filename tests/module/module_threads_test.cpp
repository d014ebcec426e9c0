// Threads as hosts use them: two threads automate every parameter, one
// processes audio with MIDI, one switches programs, one changes the sample rate. Run under ThreadSanitizer
// this must be clean; everywhere it must stay finite and not crash.
#include <atomic>
#include <cmath>
#include <thread>

#include "module_fixture.h"

namespace korvast::testing {
namespace {

using namespace vst2;

// Drives one effect from five threads for about 0.7 seconds and checks that the first output
// channel stays finite. The threads share only the effect and two atomic flags: stop ends their
// loops, and finite can only go from true to false. Each lambda captures locals by reference, so
// all threads must be joined before the test returns.
TEST_F(TModuleTest, ConcurrentAutomationProcessingAndProgramChanges) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  std::atomic<bool> stop{false};
  std::atomic<bool> finite{true};

  auto automate = [&](uint32_t seed) {
    while (!stop.load()) {
      for (int32_t i = 0; i < 17; ++i) {
        // Unsigned arithmetic wraps, so each seed gives its own repeatable sequence.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 are exact in a float and stay in [0, 1); seed 1 first
        // gives about 0.236.
        effect->SetParameter(effect, i, static_cast<float>(seed >> 8) / 16777216.0f);
        (void)effect->GetParameter(effect, i);
      }
    }
  };
  auto process = [&] {
    std::vector<float> in0(256), in1(256), out0(256), out1(256);
    for (size_t i = 0; i < in0.size(); ++i) in0[i] = in1[i] = static_cast<float>(std::sin(0.05 * i) * 0.5);
    float* inputs[2] = {in0.data(), in1.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    TSingleMidiEvent controller(0xB0, 3, 0);
    // At least 200 blocks run, even if stop is set early.
    for (int block = 0; !stop.load() || block < 200; ++block) {
      controller.SetData2(static_cast<uint8_t>(block % 128));
      effect->Dispatcher(effect, effProcessEvents, 0, 0, &controller.List, 0.0f);
      effect->ProcessReplacing(effect, inputs, outputs, 256);
      for (float sample : out0) {
        if (!std::isfinite(sample)) finite = false;
      }
    }
  };
  auto switchPrograms = [&] {
    // 7 and 45 share no factor, so the steps reach all 45 programs: 0, 7, ... 42, 4.
    for (int32_t program = 0; !stop.load(); program = (program + 7) % 45) {
      effect->Dispatcher(effect, effSetProgram, 0, program, nullptr, 0.0f);
      char name[24];
      effect->Dispatcher(effect, effGetProgramName, 0, 0, name, 0.0f);
    }
  };
  auto changeRates = [&] {
    for (int i = 0; !stop.load(); ++i) {
      effect->Dispatcher(effect, effSetSampleRate, 0, 0, nullptr, i % 2 == 0 ? 48000.0f : 44100.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  // Matches the controller number sent by process; set before any thread starts.
  Module(effect).ParameterProperties(6).CC = 3;
  Module(effect).FLearnParameter = 1;

  std::thread a(automate, 1u), b(automate, 2u), c(process), d(switchPrograms), e(changeRates);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  stop = true;
  a.join();
  b.join();
  c.join();
  d.join();
  e.join();
  EXPECT_TRUE(finite.load());
}

}  // namespace
}  // namespace korvast::testing
