// The fast path for steady blocks: both channels at once through a chain
// kernel, for a block in which no coefficient and no output gain glides.
#pragma once

#include <cstdint>

#include "module/chain_kernel.h"

namespace korvast {

// Audio thread. Runs the block of both channels through `kernel` and returns
// true when the block is steady: both output gains have reached their fixed
// points and no glide step in the block changes a coefficient (steps that
// only move a schedule are taken by AdvanceSchedule). The buffers must also
// let both channels run together with the same result as one after the
// other: each output either the very buffer of an input or apart from it,
// and channel 0's output apart from channel 1's input, which the reference
// reads only after writing channel 0. Otherwise it changes nothing and
// returns false. `seed` is the noise generator state before the block and,
// on success, after both channels' frames.
template <typename TSample>
bool ProcessChainsSteady(const TChainKernel& kernel, TChannelChain (&channels)[kChainChannels],
                         const TSample* const* inputs, TSample* const* outputs, int32_t frames, uint32_t& seed);

}  // namespace korvast
