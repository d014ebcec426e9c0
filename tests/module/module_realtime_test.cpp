// The audio thread never allocates: a counting allocator fails the test if
// the process entries or MIDI handling allocate, at any block size.
#include <atomic>
#include <cstdlib>
#include <new>

#include "module_fixture.h"

namespace {

// Per thread, so allocations made by other threads while a test is counting do not matter.
thread_local bool tCountAllocations = false;
std::atomic<int> gAudioAllocations{0};

void* CountedAllocate(std::size_t size) {
  if (tCountAllocations) gAudioAllocations.fetch_add(1);
  // malloc(0) may return null, but operator new must return a real address even for size 0, so at
  // least one byte is asked for.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

// These replace the global operators for the whole program, so allocations inside the module and
// the standard containers pass through the counter as well.
void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
// Memory comes from malloc, so each form of delete must give it back with free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace korvast::testing {
namespace {

using namespace vst2;

// Buffers for blocks of up to 8192 frames through every entry, made before
// counting starts.
struct TBlockBuffers {
  std::vector<float> In0 = std::vector<float>(8192, 0.1f), In1 = std::vector<float>(8192, -0.1f);
  std::vector<float> Out0 = std::vector<float>(8192), Out1 = std::vector<float>(8192);
  std::vector<double> DoubleIn0 = std::vector<double>(8192, 0.1), DoubleIn1 = std::vector<double>(8192, -0.1);
  std::vector<double> DoubleOut0 = std::vector<double>(8192), DoubleOut1 = std::vector<double>(8192);
  // The pointer arrays follow the vectors because members are initialized in declaration order.
  // They point into this object's own vectors, so a copy would still point at the original's
  // buffers.
  float* Inputs[2] = {In0.data(), In1.data()};
  float* Outputs[2] = {Out0.data(), Out1.data()};
  double* DoubleInputs[2] = {DoubleIn0.data(), DoubleIn1.data()};
  double* DoubleOutputs[2] = {DoubleOut0.data(), DoubleOut1.data()};
};

TEST_F(TModuleTest, ProcessingAndMidiDoNotAllocate) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  Module(effect).ParameterProperties(1).CC = 1;
  // With parameter 1 already on controller 1 and a learn pending for 4, the first dispatch covers
  // learning and the later ones a bound controller.
  Module(effect).FLearnParameter = 4;
  TBlockBuffers buffers;
  TSingleMidiEvent controller(0xB1, 1, 90);

  // Recording is off so that the recorder's own log cannot allocate while counting is on.
  THostRecorder::Instance().Recording = false;
  // The counting allocator is really in place.
  tCountAllocations = true;
  delete new int(1);
  tCountAllocations = false;
  // exchange also resets the counter, so the probe's one allocation does not count against the
  // module.
  ASSERT_EQ(gAudioAllocations.exchange(0), 1);

  tCountAllocations = true;
  for (int32_t frames : {1, 17, 64, 1024, 8192}) {
    effect->Dispatcher(effect, effProcessEvents, 0, 0, &controller.List, 0.0f);
    effect->ProcessReplacing(effect, buffers.Inputs, buffers.Outputs, frames);
    effect->Process(effect, buffers.Inputs, buffers.Outputs, frames);
    effect->ProcessDoubleReplacing(effect, buffers.DoubleInputs, buffers.DoubleOutputs, frames);
  }
  // Counting stops before the checks, which may allocate themselves.
  tCountAllocations = false;
  THostRecorder::Instance().Recording = true;
  EXPECT_EQ(gAudioAllocations.load(), 0);
  EXPECT_EQ(Module(effect).ParameterProperties(4).CC.load(), 1);  // the learn ran on this thread too
}

TEST_F(TModuleTest, SteadyBlocksDoNotAllocate) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  TBlockBuffers buffers;
  effect->ProcessReplacing(effect, buffers.Inputs, buffers.Outputs, 8192);  // the fade-in settles

  const uint64_t steadyBefore = Module(effect).SteadyBlockCount();
  tCountAllocations = true;
  for (int32_t frames : {1, 17, 64, 1024, 8192}) {
    effect->ProcessReplacing(effect, buffers.Inputs, buffers.Outputs, frames);
    effect->ProcessDoubleReplacing(effect, buffers.DoubleInputs, buffers.DoubleOutputs, frames);
  }
  tCountAllocations = false;
  EXPECT_EQ(gAudioAllocations.load(), 0);
  // Five block sizes through two entries make 10 blocks. This shows that each call took the steady
  // path, so the zero above really speaks for it.
  EXPECT_EQ(Module(effect).SteadyBlockCount() - steadyBefore, 10u);
}

}  // namespace
}  // namespace korvast::testing
