// The reference processing of a channel: every sample through the filters'
// own sample step, gliding coefficients and gain as it goes. It defines the
// plug-in's output; a faster path must match it bit for bit.
#pragma once

#include <cstdint>

#include "module/channel_chain.h"

namespace korvast {

// Audio thread. `seed` is the noise generator state before the first sample
// and after the last.
template <typename TSample>
void ProcessChannelReference(TChannelChain& channel, const TSample* in, TSample* out, int32_t frames,
                             uint32_t& seed);

}  // namespace korvast
