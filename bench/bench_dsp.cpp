// Micro-benchmarks of the filter family: the plug-in's chain of seven
// voicings per sample on one channel, and one gain recalculation of each.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "dsp/morvin_hs_filter.h"
#include "dsp/morvin_ls_filter.h"
#include "dsp/morvin_peak_filter.h"

namespace korvast {
namespace {

constexpr float kSampleRateHz = 48000;
constexpr int kBlockFrames = 512;

struct TSetting {
  float FrequencyHz, GainDb, Bandwidth;
};

// The chain in the plug-in's order with settings of a typical program.
std::vector<std::unique_ptr<TIIRFilter>> MakeChain() {
  std::vector<std::unique_ptr<TIIRFilter>> chain;
  chain.emplace_back(new TMorvinLSFilter());
  chain.emplace_back(new TMorvinLSFilter());
  chain.emplace_back(new TMorvinHSFilter());
  chain.emplace_back(new TMorvinHSFilter());
  chain.emplace_back(new TMorvinPeakFilter());
  chain.emplace_back(new TMorvinPeakFilter());
  chain.emplace_back(new TMorvinPeakFilter());
  const TSetting settings[7] = {{80, 6, 1},      {120, -3, 1},   {7000, 4, 0.9f}, {14000, -5, 1},
                                {300, 3, 1},     {1200, -4, 1},  {3500, 5, 1}};
  for (size_t i = 0; i < chain.size(); ++i) {
    chain[i]->SetFilterValues(20, 0, 1);
    chain[i]->SetSampleRate(kSampleRateHz);
    chain[i]->SetFilterValues(settings[i].FrequencyHz, settings[i].GainDb, settings[i].Bandwidth);
  }
  return chain;
}

// Steady state: the glide has long arrived, as for almost every block.
void BM_ChainPerSample(benchmark::State& state) {
  auto chain = MakeChain();
  std::vector<double> input(kBlockFrames), output(kBlockFrames);
  for (int i = 0; i < kBlockFrames; ++i) input[i] = ((i * 7919) % 2001 - 1000) * 1e-3;
  for (int i = 0; i < 100; ++i) {
    for (auto& f : chain) f->ProcessSample(0.0);
  }
  for (auto _ : state) {
    for (auto& f : chain) f->PickUpTargets();
    for (int i = 0; i < kBlockFrames; ++i) {
      double x = input[i];
      for (auto& f : chain) x = f->ProcessSample(x);
      output[i] = x;
    }
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlockFrames);
  state.counters["ns_per_sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlockFrames,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChainPerSample);

template <class TFilter>
void BM_SetGain(benchmark::State& state) {
  TFilter f;
  f.SetSampleRate(kSampleRateHz);
  f.SetFilterValues(1000, 6, 1);
  float gain = 6;
  for (auto _ : state) {
    f.SetGain(gain);
    gain = -gain;  // both branches, as push and pull parameters do
    benchmark::DoNotOptimize(f.TargetCoefficients().data());
  }
}
BENCHMARK_TEMPLATE(BM_SetGain, TMorvinLSFilter);
BENCHMARK_TEMPLATE(BM_SetGain, TMorvinHSFilter);
BENCHMARK_TEMPLATE(BM_SetGain, TMorvinPeakFilter);

}  // namespace
}  // namespace korvast

BENCHMARK_MAIN();
