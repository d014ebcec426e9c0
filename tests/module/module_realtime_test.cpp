// The audio thread never allocates: a counting allocator fails the test if
// the process entries or MIDI handling allocate, at any block size.
#include <atomic>
#include <cstdlib>
#include <new>

#include "module_fixture.h"

namespace {

thread_local bool tCountAllocations = false;
std::atomic<int> gAudioAllocations{0};

void* CountedAllocate(std::size_t size) {
  if (tCountAllocations) gAudioAllocations.fetch_add(1);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace korvast::testing {
namespace {

using namespace vst2;

TEST_F(TModuleTest, ProcessingAndMidiDoNotAllocate) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  Module(effect).ParameterProperties(1).CC = 1;
  Module(effect).FLearnParameter = 4;
  std::vector<float> in0(8192, 0.1f), in1(8192, -0.1f), out0(8192), out1(8192);
  std::vector<double> din0(8192, 0.1), din1(8192, -0.1), dout0(8192), dout1(8192);
  float* inputs[2] = {in0.data(), in1.data()};
  float* outputs[2] = {out0.data(), out1.data()};
  double* dinputs[2] = {din0.data(), din1.data()};
  double* doutputs[2] = {dout0.data(), dout1.data()};
  TSingleMidiEvent controller(0xB1, 1, 90);

  THostRecorder::Instance().Recording = false;
  // The counting allocator is really in place.
  tCountAllocations = true;
  delete new int(1);
  tCountAllocations = false;
  ASSERT_EQ(gAudioAllocations.exchange(0), 1);

  tCountAllocations = true;
  for (int32_t frames : {1, 17, 64, 1024, 8192}) {
    effect->Dispatcher(effect, effProcessEvents, 0, 0, &controller.List, 0.0f);
    effect->ProcessReplacing(effect, inputs, outputs, frames);
    effect->Process(effect, inputs, outputs, frames);
    effect->ProcessDoubleReplacing(effect, dinputs, doutputs, frames);
  }
  tCountAllocations = false;
  THostRecorder::Instance().Recording = true;
  EXPECT_EQ(gAudioAllocations.load(), 0);
  EXPECT_EQ(Module(effect).ParameterProperties(4).CC.load(), 1);  // the learn ran on this thread too
}

}  // namespace
}  // namespace korvast::testing
