// The two chains of a steady block through each chain kernel of this
// processor and through the reference path, at the host benchmark's block
// sizes: ns per stereo frame without a host around them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/morvin_hs_filter.h"
#include "dsp/morvin_ls_filter.h"
#include "dsp/morvin_peak_filter.h"
#include "module/chain_reference.h"
#include "module/chain_steady.h"

namespace korvast {
namespace {

// Measures the seven-filter chain on two channels of repeatable noise, first through
// ProcessChannelReference and then through ProcessChainsSteady with each listed kernel. Every run
// builds its own TBenchChains, whose constructor settles the filters through the reference path
// before timing starts. The timed loops then slide a window over the noise and hand their frame
// count to Report.
constexpr float kSampleRateHz = 44100;
constexpr int kNoiseFrames = 1 << 16;

struct TSetting {
  float FrequencyHz, GainDb, Bandwidth;
};

// Both channels with a typical program's settings, glides and gain settled.
struct TBenchChains {
  TChannelChain Channels[kChainChannels];
  std::vector<float> Noise[kChainChannels];
  std::vector<float> Out[kChainChannels];
  uint32_t Seed = 12345;

  explicit TBenchChains(int frames) {
    const TSetting settings[kChainLength] = {{80, 6, 1},  {80, -3, 1},   {7000, 4, 0.9f}, {14000, -5, 1},
                                             {300, 3, 1}, {1200, -4, 1}, {3500, 5, 1}};
    for (int c = 0; c < kChainChannels; ++c) {
      TChannelChain& channel = Channels[c];
      for (int k = 0; k < kChainLength; ++k) {
        if (k < 2) channel.Filters[k] = std::make_unique<TMorvinLSFilter>();
        else if (k < 4) channel.Filters[k] = std::make_unique<TMorvinHSFilter>();
        else channel.Filters[k] = std::make_unique<TMorvinPeakFilter>();
        channel.Filters[k]->SetSampleRate(kSampleRateHz);
        channel.Filters[k]->SetFilterValues(settings[k].FrequencyHz, settings[k].GainDb, settings[k].Bandwidth);
      }
      Noise[c].resize(kNoiseFrames);
      uint32_t state = 777u + c;
      for (float& x : Noise[c]) {
        state = state * 1664525u + 1013904223u;
        // The signed cast spans -2^31 to 2^31 - 1, so samples stay within ±0.25: a state of
        // 0x40000000 gives 0.125.
        x = static_cast<int32_t>(state) * (0.25f / 2147483648.0f);
      }
      // At least 8192 frames, because the warm-up below writes that many even when the timed block
      // is 64.
      Out[c].resize(static_cast<size_t>(frames > 8192 ? frames : 8192));
    }
    std::vector<float> warm(8192);
    // Four silent blocks make 32768 frames, about 0.74 s at 44100 Hz, for the glides to arrive;
    // BM_Kernel stops with an error if the chains are not steady.
    for (int i = 0; i < 4; ++i) Reference(warm.data(), warm.data(), 8192);
  }

  void Reference(const float* in0, const float* in1, int frames) {
    ProcessChannelReference(Channels[0], in0, Out[0].data(), frames, Seed);
    ProcessChannelReference(Channels[1], in1, Out[1].data(), frames, Seed);
  }
};

void Report(benchmark::State& state, int frames) {
  // Inverting the rate gives seconds per frame, despite the counter's name: 1000 iterations of 64
  // frames in 0.64 ms give 1e-8, or 10 ns.
  state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Reference(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  TBenchChains chains(frames);
  int offset = 0;
  for (auto _ : state) {
    chains.Reference(chains.Noise[0].data() + offset, chains.Noise[1].data() + offset, frames);
    // The modulus keeps offset + frames inside the noise. With 8192 frames the offset grows by
    // 8199 and wraps at 57344, so the eighth block starts at 49 instead of 0.
    offset = (offset + frames + 7) % (kNoiseFrames - frames);
    benchmark::ClobberMemory();
  }
  Report(state, frames);
}
BENCHMARK(BM_Reference)->Arg(64)->Arg(1024)->Arg(8192);

void BM_Kernel(benchmark::State& state, const TChainKernel* kernel) {
  const int frames = static_cast<int>(state.range(0));
  TBenchChains chains(frames);
  int offset = 0;
  for (auto _ : state) {
    const float* in[2] = {chains.Noise[0].data() + offset, chains.Noise[1].data() + offset};
    float* out[2] = {chains.Out[0].data(), chains.Out[1].data()};
    if (!ProcessChainsSteady(*kernel, chains.Channels, in, out, frames, chains.Seed)) {
      state.SkipWithError("the block is not steady");
      break;
    }
    offset = (offset + frames + 7) % (kNoiseFrames - frames);
    benchmark::ClobberMemory();
  }
  Report(state, frames);
}

// The kernel count is known only at run time, so this initializer registers the benchmarks before
// main starts. The kernel pointers are used later, when the benchmarks run.
const bool kRegistered = [] {
  for (int i = 0; i < ChainKernelCount(); ++i) {
    const TChainKernel* kernel = &ChainKernelAt(i);
    benchmark::RegisterBenchmark((std::string("BM_Kernel/") + kernel->Name).c_str(), BM_Kernel, kernel)
        ->Arg(64)
        ->Arg(1024)->Arg(8192);
  }
  return true;
}();

}  // namespace
}  // namespace korvast

BENCHMARK_MAIN();
