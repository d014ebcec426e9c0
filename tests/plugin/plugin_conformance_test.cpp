// The host-conformance matrix: the plug-in binary driven at every sample rate
// and block size hosts use, through each of the three process entries, with
// separate and in-place buffers. Between blocks the host does what hosts do:
// block sizes that vary within the announced maximum, parameter values of any
// kind (NaN, infinities and values far outside 0..1 among them), parameter
// text, program switches, MIDI. Every buffer carries guard samples before and after
// the frames asked for. After the run, suspend, a new rate and resume must
// give what a fresh instance gives at that rate.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace korvast::testing {
namespace {

using namespace vst2;

constexpr float kRates[] = {8000.0f, 22050.0f, 44100.0f, 96000.0f, 192000.0f, 384000.0f};
constexpr int32_t kBlocks[] = {1, 17, 64, 511, 4096, 8192};
enum class TEntry { kReplacing, kAccumulating, kDouble };
constexpr TEntry kEntries[] = {TEntry::kReplacing, TEntry::kAccumulating, TEntry::kDouble};
constexpr int32_t kParameterCount = 17;
constexpr int32_t kGuardSamples = 16;
// Blocks per case; enough for every kind of host call to fall between some.
constexpr int32_t kBlocksPerCase = 48;
// What the accumulating entry's outputs hold before each call.
constexpr float kAccumulateBase = 0.25f;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Host values of every kind: the ends, inside, outside and not numbers at all.
constexpr float kHostValues[] = {0.0f, 1.0f, 0.5f, -0.0f, 1e-40f, 0.999999f, -1.0f, 2.0f, 10.0f, -1e30f,
                                 1e30f, std::numeric_limits<float>::max(), kNaN, kInf, -kInf};
// Parameter text in parameter units, most of it out of every range.
const char* const kParameterTexts[] = {"0", "20000", "-5", "1e30", "-1e30", "1e300", "nan", "inf", "12.5", " +3 "};
// Programs a host may ask for, valid or not.
constexpr int32_t kProgramRequests[] = {0, 1, 13, 44, -1, 45, 1000};
// The settled state compared with a fresh instance: moderate, finite settings.
constexpr float kSettledValues[kParameterCount] = {0.3f, 0.5f, 0.2f, 0.4f, 0.6f, 0.3f, 0.5f, 0.4f, 0.5f,
                                                   0.3f, 0.6f, 0.2f, 0.7f, 0.4f, 0.0f, 0.5f, 0.5f};

// A fixed pseudo-random sequence per case, so a failure repeats.
class TRandom {
 public:
  explicit TRandom(uint32_t seed) : FState(seed * 2654435761u + 1u) {}
  uint32_t Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
  }
  int32_t Below(int32_t bound) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(bound)); }
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
  template <typename T, size_t N>
  const T& Pick(const T (&table)[N]) {
    return table[Below(static_cast<int32_t>(N))];
  }

 private:
  uint32_t FState;
};

// Guard samples are a signalling NaN no computation produces; compared bit
// for bit.
template <typename TSample>
TSample GuardValue() {
  if constexpr (sizeof(TSample) == 4) {
    const uint32_t bits = 0x7FA5A5A5u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  } else {
    const uint64_t bits = 0x7FF5A5A5A5A5A5A5ull;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
}

template <typename TSample>
bool IsGuard(TSample value) {
  const TSample guard = GuardValue<TSample>();
  return std::memcmp(&value, &guard, sizeof value) == 0;
}

// Two channels of input and output, each with guard samples before its
// first frame and after the frames of the block at hand.
template <typename TSample>
class TGuardedBuffers {
 public:
  TGuardedBuffers(int32_t maxFrames, bool inPlace) : FMaxFrames(maxFrames), FInPlace(inPlace) {
    for (auto* set : {&FIn, &FOut}) {
      for (auto& channel : *set) channel.assign(size_t(maxFrames) + 2 * kGuardSamples, GuardValue<TSample>());
    }
    for (int c = 0; c < 2; ++c) {
      FInPointers[c] = FIn[c].data() + kGuardSamples;
      FOutPointers[c] = inPlace ? FInPointers[c] : FOut[c].data() + kGuardSamples;
    }
  }

  TSample** Inputs() { return FInPointers; }
  TSample** Outputs() { return FOutPointers; }

  // A block of `frames`: the signal in the inputs, `outputBase` in separate
  // outputs, guards everywhere else.
  void Prepare(TRandom& random, int32_t frames, int32_t offset, float rate, TSample outputBase) {
    const bool silent = random.Below(6) == 0;
    for (int c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < FMaxFrames; ++i) {
        const double t = (offset + i) / double(rate);
        const double signal = 0.5 * std::sin(2.0 * 3.14159265358979 * (110.0 + 2000.0 * c) * t) +
                              0.2 * (random.Unit() - 0.5);
        FInPointers[c][i] = i < frames ? static_cast<TSample>(silent ? 0.0 : signal) : GuardValue<TSample>();
        if (!FInPlace) FOutPointers[c][i] = i < frames ? outputBase : GuardValue<TSample>();
      }
    }
    FInputCopy[0].assign(FInPointers[0], FInPointers[0] + FMaxFrames);
    FInputCopy[1].assign(FInPointers[1], FInPointers[1] + FMaxFrames);
  }

  // What went wrong with the block just processed; empty when nothing did.
  std::string Check(int32_t frames) const {
    for (int c = 0; c < 2; ++c) {
      for (const auto* channel : {&FIn[c], &FOut[c]}) {
        if (FInPlace && channel == &FOut[c]) continue;
        for (int32_t i = 0; i < kGuardSamples; ++i) {
          if (!IsGuard((*channel)[size_t(i)])) return "a guard before channel " + std::to_string(c) + " was written";
        }
        for (size_t i = size_t(kGuardSamples + frames); i < channel->size(); ++i) {
          if (!IsGuard((*channel)[i])) {
            return "sample " + std::to_string(i - kGuardSamples) + " past the " + std::to_string(frames) +
                   " frames of channel " + std::to_string(c) + " was written";
          }
        }
      }
      for (int32_t i = 0; i < frames; ++i) {
        if (!std::isfinite(FOutPointers[c][i])) {
          return "output " + std::to_string(i) + " of channel " + std::to_string(c) + " is not finite";
        }
        if (!FInPlace && std::memcmp(&FInPointers[c][i], &FInputCopy[c][size_t(i)], sizeof(TSample)) != 0) {
          return "input " + std::to_string(i) + " of channel " + std::to_string(c) + " was changed";
        }
      }
    }
    return std::string();
  }

 private:
  int32_t FMaxFrames;
  bool FInPlace;
  std::vector<TSample> FIn[2];
  std::vector<TSample> FOut[2];
  std::vector<TSample> FInputCopy[2];
  TSample* FInPointers[2] = {};
  TSample* FOutPointers[2] = {};
};

struct TMatrixCase {
  float Rate;
  int32_t MaxBlock;
  TEntry Entry;
  bool InPlace;
};

std::string Describe(const TMatrixCase& c) {
  static const char* const kEntryNames[] = {"Replacing", "Accumulating", "Double"};
  return std::to_string(int(c.Rate)) + "Hz_" + std::to_string(c.MaxBlock) + "_" + kEntryNames[int(c.Entry)] +
         (c.InPlace ? "_InPlace" : "_Separate");
}

void PrintTo(const TMatrixCase& c, std::ostream* out) { *out << Describe(c); }

std::string CaseName(const ::testing::TestParamInfo<TMatrixCase>& info) { return Describe(info.param); }

std::vector<TMatrixCase> AllCases() {
  std::vector<TMatrixCase> cases;
  for (float rate : kRates) {
    for (int32_t block : kBlocks) {
      for (TEntry entry : kEntries) {
        for (bool inPlace : {false, true}) cases.push_back({rate, block, entry, inPlace});
      }
    }
  }
  return cases;
}

class TConformanceTest : public TPluginTest, public ::testing::WithParamInterface<TMatrixCase> {
 protected:
  // One process call of the case's entry on its buffers.
  template <typename TSample>
  void Process(host::TPluginHost& plugin, TGuardedBuffers<TSample>& buffers, int32_t frames) {
    const TEntry entry = GetParam().Entry;
    if constexpr (sizeof(TSample) == 8) {
      plugin.ProcessDoubleReplacing(buffers.Inputs(), buffers.Outputs(), frames);
    } else if (entry == TEntry::kAccumulating) {
      plugin.ProcessAccumulating(buffers.Inputs(), buffers.Outputs(), frames);
    } else {
      plugin.ProcessReplacing(buffers.Inputs(), buffers.Outputs(), frames);
    }
  }

  // Something a host does between two blocks.
  static void HostTraffic(host::TPluginHost& plugin, TRandom& random) {
    switch (random.Below(8)) {
      case 0:
      case 1:
      case 2:
        for (int32_t n = 1 + random.Below(3); n > 0; --n) {
          const int32_t index = random.Below(12) == 0 ? random.Pick({-1, 17, 1 << 30}) : random.Below(kParameterCount);
          plugin.SetParameter(index, random.Below(3) == 0 ? random.Unit() : random.Pick(kHostValues));
        }
        break;
      case 3:
        plugin.SetProgram(random.Pick(kProgramRequests));
        break;
      case 4:
        plugin.String2Parameter(random.Below(kParameterCount), random.Pick(kParameterTexts));
        break;
      case 5: {
        // Controller changes (which drive any bound parameter), notes, other messages.
        std::vector<host::TMidiMessage> messages(size_t(random.Below(4)));
        for (host::TMidiMessage& message : messages) {
          message.DeltaFrames = random.Below(64);
          message.Status = static_cast<uint8_t>(random.Pick({0xB0, 0xB5, 0x90, 0xC0, 0xF8}));
          message.Data1 = static_cast<uint8_t>(random.Below(128));
          message.Data2 = static_cast<uint8_t>(random.Below(128));
        }
        plugin.ProcessEvents(messages);
        break;
      }
      default:
        break;
    }
  }

  // Settles both instances on the same settings and signal, then compares a
  // stretch of their outputs.
  template <typename TSample>
  void ExpectSameAsFresh(host::TPluginHost& used, float rate) {
    const TMatrixCase& c = GetParam();
    std::unique_ptr<host::TPluginHost> fresh = LoadPlugin(true, rate);
    ASSERT_TRUE(fresh);
    fresh->SetBlockSize(c.MaxBlock);
    for (host::TPluginHost* plugin : {&used, fresh.get()}) {
      for (int32_t i = 0; i < kParameterCount; ++i) plugin->SetParameter(i, kSettledValues[i]);
    }
    fresh->Resume();
    TGuardedBuffers<TSample> usedBuffers(c.MaxBlock, c.InPlace);
    TGuardedBuffers<TSample> freshBuffers(c.MaxBlock, c.InPlace);
    // Half a second for every glide and every old state to die away, then
    // 2048 frames compared.
    const int32_t settleFrames = int32_t(rate / 2);
    const int32_t comparedFrames = 2048;
    const TSample base = c.Entry == TEntry::kAccumulating ? TSample(kAccumulateBase) : TSample(0);
    double worst = 0.0;
    double peak = 0.0;
    for (int32_t done = 0; done < settleFrames + comparedFrames;) {
      const int32_t frames = std::min(c.MaxBlock, settleFrames + comparedFrames - done);
      TRandom usedSignal{uint32_t(done)};
      TRandom freshSignal{uint32_t(done)};
      usedBuffers.Prepare(usedSignal, frames, done, rate, base);
      freshBuffers.Prepare(freshSignal, frames, done, rate, base);
      Process(used, usedBuffers, frames);
      Process(*fresh, freshBuffers, frames);
      ASSERT_EQ(usedBuffers.Check(frames), "");
      for (int32_t i = 0; i < frames; ++i) {
        if (done + i < settleFrames) continue;
        for (int ch = 0; ch < 2; ++ch) {
          const double expected = freshBuffers.Outputs()[ch][i];
          worst = std::max(worst, std::fabs(double(usedBuffers.Outputs()[ch][i]) - expected));
          peak = std::max(peak, std::fabs(expected));
        }
      }
      done += frames;
    }
    // Nothing restarts the output gain's glide (by design), and a gain stored
    // as a single comes to rest a little below 1 when it rises and a little
    // above when it falls (after a phase value beyond 0..1 sent it higher):
    // 1 - 5.0e-6 or 1 + 1.2e-5. Beyond that the two instances differ by their
    // noise offsets only; a stale coefficient or state would show far above.
    EXPECT_LT(worst, 2e-5 * peak) << "after suspend, a new rate and resume the output differs from a fresh instance's";
  }

  template <typename TSample>
  void RunCase() {
    const TMatrixCase& c = GetParam();
    std::unique_ptr<host::TPluginHost> plugin = LoadPlugin(false, c.Rate);
    ASSERT_TRUE(plugin);
    plugin->SetBlockSize(c.MaxBlock);
    plugin->Open();
    plugin->Resume();
    TRandom random(uint32_t(c.Rate) ^ uint32_t(c.MaxBlock * 977) ^ uint32_t(int(c.Entry) * 31 + c.InPlace));
    TGuardedBuffers<TSample> buffers(c.MaxBlock, c.InPlace);
    const TSample base = c.Entry == TEntry::kAccumulating ? TSample(kAccumulateBase) : TSample(0);
    int32_t offset = 0;
    for (int32_t block = 0; block < kBlocksPerCase; ++block) {
      // The first block is empty, the next ones full; then any size up to
      // the maximum, now and then empty.
      const int32_t frames = block == 0 ? 0 : block < 3 ? c.MaxBlock : random.Below(c.MaxBlock + 1);
      buffers.Prepare(random, frames, offset, c.Rate, base);
      Process(*plugin, buffers, frames);
      const std::string fault = buffers.Check(frames);
      ASSERT_EQ(fault, "") << "block " << block << " of " << frames << " frames";
      offset += frames;
      HostTraffic(*plugin, random);
    }
    plugin->Suspend();
    const float newRate = kRates[(std::find(std::begin(kRates), std::end(kRates), c.Rate) - std::begin(kRates) + 1) %
                                 std::size(kRates)];
    plugin->SetSampleRate(newRate);
    plugin->Resume();
    ExpectSameAsFresh<TSample>(*plugin, newRate);
    plugin->Suspend();
  }
};

TEST_P(TConformanceTest, HostCallsLeaveEveryBufferSoundAndTheStateFresh) {
  if (GetParam().Entry == TEntry::kDouble) {
    RunCase<double>();
  } else {
    RunCase<float>();
  }
}

INSTANTIATE_TEST_SUITE_P(Matrix, TConformanceTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace korvast::testing
