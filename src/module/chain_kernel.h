// The steady-state processing of both channels at once. A kernel runs a
// block in which nothing glides: every filter's coefficients and both output
// gains stay fixed, so the two chains reduce to numbers it can hold in
// vector lanes. Kernels differ in the instruction set they use; each gives
// exactly the reference path's results (the same operations in the same
// order per channel, no fused multiply-add).
#pragma once

#include <cstdint>

#include "dsp/iir_filter.h"
#include "module/channel_chain.h"

namespace korvast {

constexpr int kChainChannels = 2;
constexpr int kCoefficientCount = 5;

// Both chains as plain numbers; index [channel] last, so a pair of channels
// is one 16-byte load.
struct alignas(64) TChainLanes {
  // b0, b1, b2, a1', a2' of each filter, as doubles.
  double Coefficients[kChainLength][kCoefficientCount][kChainChannels];
  // z1, z2 of each filter.
  double States[kChainLength][2][kChainChannels];
  // The settled output gain of each channel.
  double Gains[kChainChannels];
  // Each channel's noise generator state before its first frame; the
  // kernel leaves the states after its last.
  uint32_t Seeds[kChainChannels];
};

template <typename TSample>
using TChainKernelEntry = void (*)(TChainLanes& lanes, const TSample* const* inputs, TSample* const* outputs,
                                   int32_t frames);

struct TChainKernel {
  const char* Name;
  TChainKernelEntry<float> ProcessFloat;
  TChainKernelEntry<double> ProcessDouble;

  void Process(TChainLanes& lanes, const float* const* in, float* const* out, int32_t frames) const {
    ProcessFloat(lanes, in, out, frames);
  }
  void Process(TChainLanes& lanes, const double* const* in, double* const* out, int32_t frames) const {
    ProcessDouble(lanes, in, out, frames);
  }
};

// The kernels of this build that this processor runs, fastest first; the
// processor is asked once, at load. There is always at least one.
int ChainKernelCount();
const TChainKernel& ChainKernelAt(int index);
// The kernel the plug-in uses: the fastest, unless the environment variable
// KORVAST_CHAIN_KERNEL names another by its Name, or "reference" for none
// (nullptr) — for measurements.
const TChainKernel* PreferredChainKernel();

}  // namespace korvast
