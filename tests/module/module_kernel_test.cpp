// The steady-state chain kernels against the reference path. Two plug-ins
// made through the entry get the same programs, parameter changes and
// blocks; one runs every block on the reference path, the other on a kernel
// wherever a block is steady. After every block the host's buffers (outputs,
// inputs and the memory around them) and both chains' states must agree bit
// for bit. Each kernel this processor runs is tested in turn.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "module/chain_kernel.h"
#include "module_fixture.h"

namespace korvast::testing {
namespace {

using namespace vst2;

enum class TSignal { kNoise, kSilence, kNonFinite };

// Where a block's four channel buffers lie in the host's memory: each in one
// of four slots, shifted by a few samples within it; `Misalign` shifts them
// all off the arena's 64-byte alignment.
struct TLayout {
  const char* Name;
  int32_t Slot[4];  // in 0, in 1, out 0, out 1
  int32_t Shift[4];
  int32_t Misalign;
  // Whether the channels may run at once (else the reference path), and the
  // block size up to which shifted buffers still lie apart.
  bool Together;
  int32_t ApartUpTo;
};

const TLayout kSeparate = {"separate", {0, 1, 2, 3}, {}, 0, true, 0};
const TLayout kInPlaceUnaligned = {"in place, unaligned", {0, 1, 0, 1}, {}, 3, true, 0};

const TLayout kLayouts[] = {
    kSeparate,
    {"separate, unaligned", {0, 1, 2, 3}, {0, 1, 2, 3}, 1, true, 0},
    {"in place", {0, 1, 0, 1}, {}, 0, true, 0},
    kInPlaceUnaligned,
    {"one input for both", {0, 0, 2, 3}, {}, 1, true, 0},
    {"one output for both", {0, 1, 2, 2}, {}, 0, true, 0},
    {"channel 1 written over channel 0's input", {0, 1, 2, 0}, {}, 0, true, 0},
    {"channel 0 written over channel 1's input", {0, 1, 1, 2}, {}, 0, false, 0},
    {"one buffer in place for both", {0, 0, 0, 0}, {}, 2, false, 0},
    {"outputs a few samples into their inputs", {0, 1, 0, 1}, {0, 0, 5, 3}, 0, false, 3},
};

constexpr int32_t kGuard = 16;  // samples before, between and after the slots

template <typename TSample>
bool SameSample(TSample a, TSample b, bool nanEqual) {
  if (nanEqual && std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameState(double a, double b) { return SameSample(a, b, true); }

bool SameBits(const TCoefficientSet& a, const TCoefficientSet& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }

// The host memory of one block for one plug-in.
template <typename TSample>
class TArena {
 public:
  static constexpr TSample kUntouched = static_cast<TSample>(-7.25);

  TArena(const TLayout& layout, int32_t frames, const std::vector<TSample> (&input)[2])
      : FStride(frames + kGuard), FMemory(static_cast<size_t>(4 * FStride + 2 * kGuard + 16 + 8), kUntouched) {
    // Start on a 64-byte boundary, then misalign on purpose.
    const uintptr_t address = reinterpret_cast<uintptr_t>(FMemory.data());
    FStart = ((64 - address % 64) % 64) / sizeof(TSample);
    FLength = static_cast<size_t>(4 * FStride + 2 * kGuard + layout.Misalign);
    const size_t base = FStart + kGuard + static_cast<size_t>(layout.Misalign);
    for (int b = 0; b < 4; ++b) {
      FOffset[b] = base + static_cast<size_t>(layout.Slot[b] * FStride + layout.Shift[b]);
      FPointer[b] = FMemory.data() + FOffset[b];
    }
    for (int c = 0; c < 2; ++c) std::copy(input[c].begin(), input[c].end(), FPointer[c]);
  }

  void ProcessIn(TAEffect* effect, int32_t frames) {
    TSample* inputs[2] = {FPointer[0], FPointer[1]};
    TSample* outputs[2] = {FPointer[2], FPointer[3]};
    if constexpr (sizeof(TSample) == sizeof(float)) {
      effect->ProcessReplacing(effect, inputs, outputs, frames);
    } else {
      effect->ProcessDoubleReplacing(effect, inputs, outputs, frames);
    }
  }

  // The first sample, if any, where two arenas of the same layout differ.
  int64_t FirstDifference(const TArena& other, bool nanEqual) const {
    for (size_t i = 0; i < FLength; ++i) {
      if (!SameSample(FMemory[FStart + i], other.FMemory[other.FStart + i], nanEqual)) return static_cast<int64_t>(i);
    }
    return -1;
  }

  // Whether everything outside the four buffers still holds its fill.
  bool UntouchedAround(int32_t frames) const {
    for (size_t i = 0; i < FMemory.size(); ++i) {
      bool inside = false;
      for (size_t offset : FOffset) inside = inside || (i >= offset && i < offset + static_cast<size_t>(frames));
      if (!inside && !SameSample(FMemory[i], kUntouched, false)) return false;
    }
    return true;
  }

 private:
  int32_t FStride;
  std::vector<TSample> FMemory;
  size_t FStart = 0;
  size_t FLength = 0;
  size_t FOffset[4] = {};
  TSample* FPointer[4] = {};
};

// A reference plug-in and a kernel plug-in, driven in lockstep. Each keeps its
// own noise generator state: the process-wide one is set to it around each
// of its blocks.
class TLockstep {
 public:
  TLockstep(TAEffect* reference, TAEffect* fast, const TChainKernel* kernel) : FEffects{reference, fast} {
    Module(reference).SetChainKernel(nullptr);
    Module(fast).SetChainKernel(kernel);
  }

  void SetParameter(int32_t index, float value) {
    for (TAEffect* effect : FEffects) effect->SetParameter(effect, index, value);
  }
  void Dispatch(int32_t opcode, TVstIntPtr value, float opt = 0.0f) {
    for (TAEffect* effect : FEffects) effect->Dispatcher(effect, opcode, 0, value, nullptr, opt);
  }

  template <typename TSample = float>
  void Block(int32_t frames, TSignal signal = TSignal::kNoise, const TLayout& layout = kSeparate) {
    SCOPED_TRACE(::testing::Message() << "block " << FBlocks << " of " << frames << " frames, " << layout.Name);
    std::vector<TSample> input[2];
    MakeInput(signal, frames, input);
    TArena<TSample> arenas[2] = {{layout, frames, input}, {layout, frames, input}};
    const uint64_t fastBefore = FastBlocks();
    for (int e = 0; e < 2; ++e) {
      NoiseSeed.store(FSeeds[e]);
      arenas[e].ProcessIn(FEffects[e], frames);
      FSeeds[e] = NoiseSeed.load();
    }
    ++FBlocks;
    const bool nanEqual = signal == TSignal::kNonFinite;
    EXPECT_EQ(arenas[1].FirstDifference(arenas[0], nanEqual), -1);
    EXPECT_TRUE(arenas[1].UntouchedAround(frames));
    EXPECT_EQ(FSeeds[1], FSeeds[0]);
    ExpectSameChains();
    FLastBlockFast = FastBlocks() > fastBefore;
    EXPECT_EQ(Module(FEffects[0]).SteadyBlockCount(), 0u);
  }

  uint64_t FastBlocks() const { return Module(FEffects[1]).SteadyBlockCount(); }
  bool LastBlockFast() const { return FLastBlockFast; }

 private:
  static TKorvastDataModule& Module(TAEffect* effect) { return *static_cast<TKorvastDataModule*>(effect->User); }

  template <typename TSample>
  void MakeInput(TSignal signal, int32_t frames, std::vector<TSample> (&input)[2]) {
    for (int c = 0; c < 2; ++c) {
      input[c].assign(static_cast<size_t>(frames), TSample(0));
      if (signal == TSignal::kSilence) continue;
      for (TSample& x : input[c]) {
        FNoise = FNoise * 1664525u + 1013904223u;
        x = static_cast<TSample>(static_cast<int32_t>(FNoise) * (0.5 / 2147483648.0));
      }
      if (signal == TSignal::kNonFinite && frames >= 3) {
        input[c][frames / 3] = c == 0 ? std::numeric_limits<TSample>::quiet_NaN() : TSample(1e30);
        input[c][2 * frames / 3] = (c == 0 ? 1 : -1) * std::numeric_limits<TSample>::infinity();
      }
    }
  }

  void ExpectSameChains() const {
    const TKorvastDataModule& reference = Module(FEffects[0]);
    const TKorvastDataModule& fast = Module(FEffects[1]);
    for (int c = 0; c < 2; ++c) {
      SCOPED_TRACE(::testing::Message() << "channel " << c);
      EXPECT_TRUE(SameSample(fast.FChannels[c].CurrentGain, reference.FChannels[c].CurrentGain, false));
      for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(::testing::Message() << "filter " << k);
        const TIIRFilter& r = *reference.FChannels[c].Filters[k];
        const TIIRFilter& f = *fast.FChannels[c].Filters[k];
        EXPECT_TRUE(SameState(f.States()[0], r.States()[0]) && SameState(f.States()[1], r.States()[1]));
        EXPECT_TRUE(SameBits(f.CurrentCoefficients(), r.CurrentCoefficients()));
        EXPECT_EQ(f.SmoothCountdown(), r.SmoothCountdown());
        EXPECT_EQ(f.SmoothInterval(), r.SmoothInterval());
      }
    }
  }

  TAEffect* FEffects[2];
  uint32_t FSeeds[2] = {0x5EED1234u, 0x5EED1234u};
  uint32_t FNoise = 99;
  uint64_t FBlocks = 0;
  bool FLastBlockFast = false;
};

class TKernelTest : public TModuleTest, public ::testing::WithParamInterface<int> {
 protected:
  TLockstep MakeLockstep() {
    TAEffect* reference = CreateEffect(true);
    TAEffect* fast = CreateEffect(true);
    EXPECT_NE(reference, nullptr);
    EXPECT_NE(fast, nullptr);
    return TLockstep(reference, fast, &ChainKernelAt(GetParam()));
  }
};

// Blocks of every size the tests use; the first lets the fade-in settle.
constexpr int32_t kSettleFrames = 8192;
const int32_t kBlockSizes[] = {1, 7, 64, 100, 1024, 8192};

TEST_P(TKernelTest, EveryFactoryProgramWithNoiseAndSilence) {
  for (int32_t program = 0; program < TKorvastDataModule::kProgramCount; ++program) {
    for (TSignal signal : {TSignal::kNoise, TSignal::kSilence}) {
      SCOPED_TRACE(::testing::Message() << "program " << program << (signal == TSignal::kNoise ? ", noise" : ", silence"));
      TLockstep twins = MakeLockstep();
      twins.Dispatch(effSetProgram, program);
      twins.Block(kSettleFrames, signal);
      for (int32_t frames : kBlockSizes) {
        twins.Block(frames, signal);
        EXPECT_TRUE(twins.LastBlockFast());
      }
      CloseAll();
      if (HasFailure()) return;
    }
  }
}

TEST_P(TKernelTest, EveryBufferLayoutAndBlockSize) {
  TLockstep twins = MakeLockstep();
  twins.Dispatch(effSetProgram, 3);
  twins.Block(kSettleFrames);
  for (const TLayout& layout : kLayouts) {
    for (int32_t frames : kBlockSizes) {
      const bool together = layout.Together || frames <= layout.ApartUpTo;
      twins.Block<float>(frames, TSignal::kNoise, layout);
      EXPECT_EQ(twins.LastBlockFast(), together) << layout.Name;
      twins.Block<double>(frames, TSignal::kNoise, layout);
      EXPECT_EQ(twins.LastBlockFast(), together) << layout.Name << ", double";
    }
  }
}

// Around the kernels' own boundaries: pipeline depths of 6 and 12 frames,
// eight frames at a time in the middle.
TEST_P(TKernelTest, EveryBlockSizeUpTo40) {
  TLockstep twins = MakeLockstep();
  twins.Dispatch(effSetProgram, 11);
  twins.Block(kSettleFrames);
  for (int32_t frames = 1; frames <= 40; ++frames) {
    twins.Block(frames);
    EXPECT_TRUE(twins.LastBlockFast());
    twins.Block<double>(frames, TSignal::kNoise, kInPlaceUnaligned);
  }
}

// A script of parameter changes between blocks, some while the glide of the
// one before is still under way, with the block that follows each change and
// whether that block is steady.
struct TScriptStep {
  int32_t Parameter;  // -1: none; -2: sample rate
  float Value;
  int32_t Frames;
  bool Steady;
};

TEST_P(TKernelTest, ParameterChangesBetweenBlocksAndWithinAGlide) {
  const TScriptStep script[] = {
      {9, 0.7f, 64, false},      // LowMid Push: its glide steps fall in the block
      {-1, 0, 7, true},          // gaps between steps beyond 7 by now
      {9, 0.2f, 1, false},       // within that glide, a new target
      {-1, 0, 1, true},          // the next step two samples on
      {-1, 0, 100, false},
      {0, 0.3f, 1024, false},    // Low Frequency: both low shelves
      {1, 0.6f, 100, false},     // Low Push within the frequency glide
      {-1, 0, 1024, true},
      {-1, 0, 8192, true},
      {5, 0.5f, 64, false},      // Bandwidth
      {5, 0.5f, 64, true},       // the same again: the schedule restarts, nothing moves
      {14, 1.0f, 1024, false},   // Phase Switch: the gain glides...
      {-1, 0, 2048, false},
      {-1, 0, 1024, true},       // ...and settles at the negative gain within 3500 samples
      {-2, 48000.0f, 100, false},
      {-1, 0, 8192, true},
      {14, 0.0f, 7, false},
      {12, 0.9f, 8192, false},
      {-1, 0, 1, true},
  };
  TLockstep twins = MakeLockstep();
  twins.Dispatch(effSetProgram, 0);
  twins.Block(kSettleFrames);
  int row = 0;
  for (const TScriptStep& step : script) {
    SCOPED_TRACE(::testing::Message() << "script row " << row++);
    if (step.Parameter >= 0) twins.SetParameter(step.Parameter, step.Value);
    if (step.Parameter == -2) twins.Dispatch(effSetSampleRate, 0, step.Value);
    twins.Block(step.Frames);
    EXPECT_EQ(twins.LastBlockFast(), step.Steady);
  }
}

TEST_P(TKernelTest, NonFiniteInputAndTheRecoveryAfterIt) {
  TLockstep twins = MakeLockstep();
  twins.Dispatch(effSetProgram, 7);
  twins.Block(kSettleFrames);
  for (int32_t frames : {1024, 7, 100}) {
    twins.Block(frames, TSignal::kNonFinite);
    EXPECT_TRUE(twins.LastBlockFast());
    twins.Block<double>(frames, TSignal::kNonFinite);
  }
  for (int32_t frames : kBlockSizes) twins.Block(frames);
}

INSTANTIATE_TEST_SUITE_P(ChainKernels, TKernelTest, ::testing::Range(0, ChainKernelCount()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(ChainKernelAt(info.param).Name);
                         });

}  // namespace
}  // namespace korvast::testing
