// Values far outside a parameter's range, and the infinities a host can
// store through effString2Parameter, leave every output sample finite: each
// parameter swept over such values at rates from 8 to 384 kHz, on a sine and
// on noise, and back.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "plugin_fixture.h"

namespace korvast::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kBlock = 512;
constexpr int32_t kBlocksPerValue = 4;

// Channel 0 a sine, channel 1 uniform noise, both at half of full scale.
class TSignal {
 public:
  explicit TSignal(float rate) : FStep(2 * kPi * 997.0 / rate) {}
  void Fill(host::TPluginHost& plugin) {
    for (int32_t i = 0; i < kBlock; ++i, ++FFrame) {
      FSeed = FSeed * 1664525u + 1013904223u;
      plugin.Input(0)[i] = static_cast<float>(0.5 * std::sin(FStep * static_cast<double>(FFrame)));
      plugin.Input(1)[i] = static_cast<float>(static_cast<double>(FSeed >> 8) / 16777216.0 - 0.5);
    }
  }

 private:
  double FStep;
  int64_t FFrame = 0;
  uint32_t FSeed = 99u;
};

// Processes a few blocks and answers how many output samples were not finite.
int CountNonFinite(host::TPluginHost& plugin, TSignal& signal) {
  int count = 0;
  for (int32_t block = 0; block < kBlocksPerValue; ++block) {
    signal.Fill(plugin);
    plugin.ProcessReplacing(kBlock);
    for (size_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < kBlock; ++i) count += std::isfinite(plugin.Output(c)[i]) ? 0 : 1;
    }
  }
  return count;
}

// Host values through setParameter (the non-finite ones are ignored there),
// then values in parameter units through effString2Parameter, where the
// first two overflow a single to an infinity that is stored as such.
const float kHostValues[] = {-10, -2, -1, -0.5f, 0, 0.5f, 1, 1.5f, 2, 10, -1e30f, 1e30f, kNaN, kInf, -kInf};
const char* const kTexts[] = {"1e39", "-1e39", "3e38", "-3e38"};

// Where the other parameters rest while one is swept: every filter active,
// once with the pushes boosting and the pulls cutting, once the other way
// round, so that each filter is swept in both of its voicings.
const float kRestingValues[] = {0.5f, -0.5f};

TEST_F(TPluginTest, EveryStoredValueGivesFiniteOutputAtEveryRate) {
  // Keeps the library loaded while instances come and go, as a host does;
  // under wine a fresh load per instance would cost most of the run.
  auto keeper = LoadPlugin(false);
  ASSERT_TRUE(keeper);
  for (float rate : {8000.0f, 22050.0f, 44100.0f, 96000.0f, 192000.0f, 384000.0f}) {
    for (float resting : kRestingValues) {
      // A fresh instance per parameter, so that each failure shows where it starts.
      for (int32_t p = 0; p < keeper->NumParams(); ++p) {
        auto plugin = LoadPlugin(true, rate);
        ASSERT_TRUE(plugin);
        plugin->Resume();
        for (int32_t q = 0; q < plugin->NumParams(); ++q) plugin->SetParameter(q, resting);
        TSignal signal(rate);
        const std::string where = plugin->GetParamName(p) + " at " + std::to_string(static_cast<int>(rate)) +
                                  " Hz, others at " + std::to_string(resting) + ", ";
        for (float value : kHostValues) {
          plugin->SetParameter(p, value);
          EXPECT_EQ(CountNonFinite(*plugin, signal), 0) << where << "host value " << value;
        }
        for (const char* text : kTexts) {
          plugin->String2Parameter(p, text);
          EXPECT_EQ(CountNonFinite(*plugin, signal), 0) << where << "text " << text << " (shows "
                                                        << plugin->GetParamDisplay(p) << ")";
        }
        plugin->SetParameter(p, resting);
        EXPECT_EQ(CountNonFinite(*plugin, signal), 0) << where << "back at rest";
      }
    }
  }
}

}  // namespace
}  // namespace korvast::testing
