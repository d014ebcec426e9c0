// One channel of the equaliser as the processing paths see it: the seven
// filters in chain order and the output gain gliding toward its target.
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <memory>

#include "dsp/iir_filter.h"

namespace korvast {

constexpr int kChainLength = 7;

struct TChannelChain {
  // Positions 0, 1: low shelf push and pull; 2, 3: high shelf push and
  // attenuation; 4 to 6: low-mid push, mid pull, high-mid push.
  std::array<std::unique_ptr<TIIRFilter>, kChainLength> Filters;
  // Written by the phase handler on any thread, read once per block.
  std::atomic<float> TargetGain{1.0f};
  // Audio thread only.
  float CurrentGain = 0.0f;
};

// A non-finite input sample poisons a filter's states; they start afresh so
// that the chain recovers by the next block instead of staying silent. Both
// processing paths end a block with this. Audio thread.
inline void RestartIfPoisoned(TIIRFilter& filter) {
  const TStatePair& states = filter.States();
  if (!std::isfinite(states[0]) || !std::isfinite(states[1])) filter.ResetStates();
}

}  // namespace korvast
