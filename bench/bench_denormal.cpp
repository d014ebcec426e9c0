// Denormals: what a frame costs through the plug-in's processing when the
// input is noise, when it is silence after loud input (filter states decaying
// toward nothing), and when it holds values near the smallest normal float.
// Without care the last two run into subnormal arithmetic, many times slower
// than noise; here they must cost no more per frame. Prints ns per frame of
// each and the ratio to noise.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "vst/vst2_abi.h"

extern "C" korvast::vst2::TAEffect* KORVAST_VSTCALL VSTPluginMain(korvast::vst2::THostCallback audioMaster);

namespace {

using namespace korvast::vst2;

constexpr int32_t kBlockFrames = 512;
constexpr float kSampleRateHz = 48000.0f;
// A program with boosts and cuts everywhere, so every filter has state to lose.
constexpr int32_t kProgram = 3;

TVstIntPtr KORVAST_VSTCALL HostCallback(TAEffect*, TVstInt32 opcode, TVstInt32, TVstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

enum class TInput { kNoise, kSilenceAfterLoud, kNearSmallestNormal };

// One block of the input kind; `seed` walks on from block to block.
void FillBlock(TInput kind, std::vector<float>& block, uint32_t& seed) {
  for (float& x : block) {
    seed = seed * 1664525u + 1013904223u;
    const float unit = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    switch (kind) {
      case TInput::kNoise:
        x = unit;
        break;
      case TInput::kSilenceAfterLoud:
        x = 0.0f;
        break;
      case TInput::kNearSmallestNormal:
        x = FLT_MIN * (1.0f + 3.0f * (unit + 0.5f)) * (unit < 0 ? -1.0f : 1.0f);
        break;
    }
  }
}

// Each timed step is one episode: a burst of loud input, then seconds of the
// input kind, long enough for the slowest filter states to decay through the
// whole subnormal range of a double where nothing keeps them up. Episodes of
// noise are the yardstick.
constexpr int32_t kLoudBlocks = 8;
constexpr int32_t kEpisodeBlocks = 4 * int32_t(kSampleRateHz) / kBlockFrames;
constexpr float kLoudLevel = 8.0f;

void BM_FrameCost(benchmark::State& state, TInput kind) {
  TAEffect* effect = VSTPluginMain(&HostCallback);
  effect->Dispatcher(effect, effSetSampleRate, 0, 0, nullptr, kSampleRateHz);
  effect->Dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->Dispatcher(effect, effSetProgram, 0, kProgram, nullptr, 0.0f);
  effect->Dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  // The episode's input, made ahead so that the timed loop only processes.
  std::vector<float> episode(size_t(kEpisodeBlocks) * kBlockFrames), out[2];
  uint32_t seed = 1;
  std::vector<float> block(kBlockFrames);
  for (int32_t b = 0; b < kEpisodeBlocks; ++b) {
    FillBlock(b < kLoudBlocks ? TInput::kNoise : kind, block, seed);
    if (b < kLoudBlocks) {
      for (float& x : block) x *= kLoudLevel;
    }
    std::copy(block.begin(), block.end(), episode.begin() + b * kBlockFrames);
  }
  for (auto& channel : out) channel.resize(kBlockFrames);
  float* outputs[2] = {out[0].data(), out[1].data()};
  for (auto _ : state) {
    for (int32_t b = 0; b < kEpisodeBlocks; ++b) {
      float* inputs[2] = {episode.data() + b * kBlockFrames, episode.data() + b * kBlockFrames};
      effect->ProcessReplacing(effect, inputs, outputs, kBlockFrames);
    }
    benchmark::DoNotOptimize(outputs[0][0]);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kEpisodeBlocks * kBlockFrames,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  effect->Dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

void BM_Noise(benchmark::State& state) { BM_FrameCost(state, TInput::kNoise); }
void BM_SilenceAfterLoudInput(benchmark::State& state) { BM_FrameCost(state, TInput::kSilenceAfterLoud); }
void BM_NearTheSmallestNormalFloat(benchmark::State& state) { BM_FrameCost(state, TInput::kNearSmallestNormal); }
// Medians of several runs: the machine is shared.
BENCHMARK(BM_Noise)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SilenceAfterLoudInput)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_NearTheSmallestNormalFloat)->Repetitions(5)->ReportAggregatesOnly(true);

// The console report, then each input's ns per frame beside noise's.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const auto counter = run.counters.find("ns_per_frame");
      // The counter holds seconds per frame.
      if (counter != run.counters.end()) FNsPerFrame.emplace_back(run.run_name.function_name, counter->second.value * 1e9);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (FNsPerFrame.empty()) return;
    const double noise = FNsPerFrame.front().second;
    std::printf("\nns per stereo frame (median), and against noise:\n");
    for (const auto& [name, ns] : FNsPerFrame) std::printf("  %-32s %8.2f  %5.2fx\n", name.c_str(), ns, ns / noise);
  }

 private:
  std::vector<std::pair<std::string, double>> FNsPerFrame;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
