// The reference processing of a channel, sample by sample.
#include "module/chain_reference.h"

#include "module/chain_steps.h"

namespace korvast {

template <typename TSample>
void ProcessChannelReference(TChannelChain& channel, const TSample* in, TSample* out, int32_t frames,
                             uint32_t& seed) {
  // Every filter of the chain uses the base class's sample step; calling it
  // directly lets it inline into this loop.
  TIIRFilter& f0 = *channel.Filters[0];
  TIIRFilter& f1 = *channel.Filters[1];
  TIIRFilter& f2 = *channel.Filters[2];
  TIIRFilter& f3 = *channel.Filters[3];
  TIIRFilter& f4 = *channel.Filters[4];
  TIIRFilter& f5 = *channel.Filters[5];
  TIIRFilter& f6 = *channel.Filters[6];
  const double pull = GainPull(channel.TargetGain.load(std::memory_order_relaxed));
  float gain = channel.CurrentGain;
  uint32_t state = seed;
  for (int32_t i = 0; i < frames; ++i) {
    double x = in[i];
    state = NoiseStep(state);
    x += NoiseOffset(state);
    x = f0.TIIRFilter::ProcessSample(x);
    x = f1.TIIRFilter::ProcessSample(x);
    x = f2.TIIRFilter::ProcessSample(x);
    x = f3.TIIRFilter::ProcessSample(x);
    x = f4.TIIRFilter::ProcessSample(x);
    x = f5.TIIRFilter::ProcessSample(x);
    x = f6.TIIRFilter::ProcessSample(x);
    out[i] = static_cast<TSample>(x * gain);
    gain = NextGain(gain, pull);
  }
  channel.CurrentGain = gain;
  seed = state;
}

template void ProcessChannelReference<float>(TChannelChain&, const float*, float*, int32_t, uint32_t&);
template void ProcessChannelReference<double>(TChannelChain&, const double*, double*, int32_t, uint32_t&);

}  // namespace korvast
