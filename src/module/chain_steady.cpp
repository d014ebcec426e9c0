// The steady-state check and the hand-over between the filters and a chain
// kernel's lanes.
#include "module/chain_steady.h"

#include <cstring>
#include <limits>

#include "module/chain_steps.h"

namespace korvast {
namespace {

// A buffer as the bytes it spans.
struct TByteRange {
  uint64_t Begin;
  uint64_t End;
};

template <typename TSample>
TByteRange Span(const TSample* buffer, int32_t frames) {
  const uint64_t begin = reinterpret_cast<uintptr_t>(buffer);
  return {begin, begin + static_cast<uint64_t>(frames) * sizeof(TSample)};
}

bool Overlap(const TByteRange& a, const TByteRange& b) { return a.Begin < b.End && b.Begin < a.End; }

bool SameOrApart(const TByteRange& a, const TByteRange& b) { return a.Begin == b.Begin || !Overlap(a, b); }

// The kernel reads frame t of both inputs before it writes frame t of either
// output, and writes channel 0 before channel 1.
template <typename TSample>
bool BuffersAllowBothAtOnce(const TSample* const* inputs, TSample* const* outputs, int32_t frames) {
  const TByteRange in0 = Span(inputs[0], frames), in1 = Span(inputs[1], frames);
  const TByteRange out0 = Span(outputs[0], frames), out1 = Span(outputs[1], frames);
  return SameOrApart(out0, in0) && SameOrApart(out1, in1) && SameOrApart(out1, in0) && SameOrApart(out0, out1) &&
         !Overlap(out0, in1);
}

bool GainSettled(const TChannelChain& channel) {
  const float gain = channel.CurrentGain;
  const float next = NextGain(gain, GainPull(channel.TargetGain.load(std::memory_order_relaxed)));
  return std::memcmp(&gain, &next, sizeof gain) == 0;
}

// Fills `lanes` from both chains if the block is steady; false as soon as a
// gain or a filter shows it is not.
bool LoadSteadyLanes(const TChannelChain (&channels)[kChainChannels], uint32_t seed, int32_t frames,
                     TChainLanes& lanes) {
  for (int c = 0; c < kChainChannels; ++c) {
    if (!GainSettled(channels[c])) return false;
    lanes.Gains[c] = channels[c].CurrentGain;
    for (int k = 0; k < kChainLength; ++k) {
      const TIIRFilter& filter = *channels[c].Filters[k];
      if (!filter.CoefficientsHoldFor(frames)) return false;
      for (int i = 0; i < kCoefficientCount; ++i) lanes.Coefficients[k][i][c] = filter.CurrentCoefficients()[i];
      lanes.States[k][0][c] = filter.States()[0];
      lanes.States[k][1][c] = filter.States()[1];
    }
  }
  // Channel 1 continues the generator where channel 0's block leaves it.
  lanes.Seeds[0] = seed;
  lanes.Seeds[1] = NoiseJump(seed, static_cast<uint32_t>(frames));
  return true;
}

void StoreLanes(const TChainLanes& lanes, int32_t frames, TChannelChain (&channels)[kChainChannels]) {
  for (int c = 0; c < kChainChannels; ++c) {
    for (int k = 0; k < kChainLength; ++k) {
      TIIRFilter& filter = *channels[c].Filters[k];
      filter.SetStates({lanes.States[k][0][c], lanes.States[k][1][c]});
      RestartIfPoisoned(filter);
      filter.AdvanceSchedule(frames);
    }
  }
}

}  // namespace

template <typename TSample>
bool ProcessChainsSteady(const TChainKernel& kernel, TChannelChain (&channels)[kChainChannels],
                         const TSample* const* inputs, TSample* const* outputs, int32_t frames, uint32_t& seed) {
  // The kernel counts its steps, frames plus the pipeline's depth, in 32 bits.
  if (frames <= 0 || frames > std::numeric_limits<int32_t>::max() - kChainLength) return false;
  TChainLanes lanes;
  if (!BuffersAllowBothAtOnce(inputs, outputs, frames) || !LoadSteadyLanes(channels, seed, frames, lanes)) return false;
  kernel.Process(lanes, inputs, outputs, frames);
  StoreLanes(lanes, frames, channels);
  seed = lanes.Seeds[1];
  return true;
}

template bool ProcessChainsSteady<float>(const TChainKernel&, TChannelChain (&)[kChainChannels], const float* const*,
                                         float* const*, int32_t, uint32_t&);
template bool ProcessChainsSteady<double>(const TChainKernel&, TChannelChain (&)[kChainChannels],
                                          const double* const*, double* const*, int32_t, uint32_t&);

}  // namespace korvast
