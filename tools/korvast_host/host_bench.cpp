// Throughput measurement through a plug-in's process entry.
#include "host_bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "test_signals.h"

namespace korvast::host {

namespace {
// 65536 frames of noise per channel, which also limits the block size to half of that.
constexpr std::size_t kNoiseFrames = 1 << 16;
constexpr float kNoiseAmplitude = 0.25F;
}  // namespace

bool MeasureThroughput(TPluginHost& host, const TBenchOptions& options, TBenchResult& result, std::string& error) {
  // Cleared before the checks, so a failed call leaves no figures from an earlier run.
  result = {};
  if (!host.IsLoaded()) {
    error = "no plug-in loaded";
    return false;
  }
  const vst2::TAEffect* effect = host.Effect();
  // Only the entry that will be timed has to exist.
  if (options.UseDouble ? effect->ProcessDoubleReplacing == nullptr : effect->ProcessReplacing == nullptr) {
    error = options.UseDouble ? "the plug-in has no processDoubleReplacing entry"
                              : "the plug-in has no processReplacing entry";
    return false;
  }
  // With a block of at most half the noise, the span computed below is at least 32768, so the
  // modulo never divides by zero and leaves room for the starts to move.
  if (options.BlockSize <= 0 || static_cast<std::size_t>(options.BlockSize) > kNoiseFrames / 2) {
    error = "the block size must be between 1 and " + std::to_string(kNoiseFrames / 2);
    return false;
  }
  // The negated comparison also turns away NaN. At least one repeat is needed for the median to
  // have a value.
  if (options.Repeats <= 0 || !(options.Seconds > 0.0)) {
    error = "repeats and seconds must be positive";
    return false;
  }
  const std::size_t channels = host.ChannelCount();
  const std::size_t block = static_cast<std::size_t>(options.BlockSize);
  std::vector<std::vector<float>> noise(channels);
  std::vector<std::vector<double>> noiseDouble(channels);
  std::vector<std::vector<float>> out(channels, std::vector<float>(block));
  std::vector<std::vector<double>> outDouble(channels, std::vector<double>(block));
  for (std::size_t c = 0; c < channels; ++c) {
    // A fixed seed per channel makes the input the same from run to run while the channels differ.
    noise[c] = WhiteNoise(kNoiseFrames, 0x5EED0000u + static_cast<std::uint32_t>(c), kNoiseAmplitude);
    noiseDouble[c].assign(noise[c].begin(), noise[c].end());
  }
  std::vector<float*> inPtr(channels), outPtr(channels);
  std::vector<double*> inPtrDouble(channels), outPtrDouble(channels);
  for (std::size_t c = 0; c < channels; ++c) {
    outPtr[c] = out[c].data();
    outPtrDouble[c] = outDouble[c].data();
  }

  // Block starts walk through the noise by a stride that is not a multiple
  // of the block, wrapping before the end.
  std::size_t offset = 0;
  // Offsets stay below span, so offset + block never reaches past the end of the noise.
  const std::size_t span = kNoiseFrames - block;
  auto runBlocks = [&](std::int64_t blocks) {
    for (std::int64_t b = 0; b < blocks; ++b) {
      for (std::size_t c = 0; c < channels; ++c) {
        inPtr[c] = noise[c].data() + offset;
        inPtrDouble[c] = noiseDouble[c].data() + offset;
      }
      if (options.UseDouble) {
        host.ProcessDoubleReplacing(inPtrDouble.data(), outPtrDouble.data(), options.BlockSize);
      } else {
        host.ProcessReplacing(inPtr.data(), outPtr.data(), options.BlockSize);
      }
      // With 512-frame blocks the starts are 0, 519, 1038 and so on, wrapping at 65024: after
      // 64875 comes 65394 - 65024 = 370. offset is captured by reference, so it carries on from
      // one run to the next.
      offset = (offset + block + 7) % span;
    }
  };

  const double rate = host.Settings().SampleRate;
  using TClock = std::chrono::steady_clock;
  // Warm up (caches, branch predictors, the plug-in's own lazy set-up) in
  // doubling runs until the warm-up time is spent; the last run's speed sets
  // the repeat length.
  std::int64_t warmBlocks = 1;
  double nsPerBlock = 0;
  const auto warmStart = TClock::now();
  for (;;) {
    const auto begin = TClock::now();
    runBlocks(warmBlocks);
    const auto end = TClock::now();
    nsPerBlock = std::chrono::duration<double, std::nano>(end - begin).count() / static_cast<double>(warmBlocks);
    // Tested after the run, so at least one block is processed even with a warm-up time of zero,
    // and nsPerBlock is always measured.
    if (std::chrono::duration<double>(end - warmStart).count() >= options.WarmupSeconds) break;
    warmBlocks *= 2;
  }
  // At 10000 ns per block, 0.5 s asks for 50000 blocks. The floor of 1 ns avoids a division by
  // zero when the clock saw no time pass.
  const double wanted = options.Seconds * 1e9 / std::max(nsPerBlock, 1.0);
  // The cap is applied while the count is still a double, since converting a value too large for
  // int64 is undefined.
  const std::int64_t blocks = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::min(wanted, 1e12)));
  result.FramesPerRepeat = blocks * options.BlockSize;
  for (int r = 0; r < options.Repeats; ++r) {
    const auto begin = TClock::now();
    runBlocks(blocks);
    const auto end = TClock::now();
    const double ns = std::chrono::duration<double, std::nano>(end - begin).count();
    result.NsPerFrame.push_back(ns / static_cast<double>(result.FramesPerRepeat));
  }
  // A copy is sorted, so NsPerFrame keeps the order of the repeats.
  std::vector<double> sorted = result.NsPerFrame;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t mid = sorted.size() / 2;
  // Five repeats take the value at index 2; four take the mean of those at 1 and 2.
  result.MedianNsPerFrame = sorted.size() % 2 ? sorted[mid] : 0.5 * (sorted[mid - 1] + sorted[mid]);
  // 10 ns per frame at 44100 Hz is 441000 ns per second of audio, a factor of about 2268.
  result.RealTimeFactor = result.MedianNsPerFrame > 0 ? 1e9 / (result.MedianNsPerFrame * rate) : 0;
  return true;
}

}  // namespace korvast::host
