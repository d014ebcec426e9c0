// Parameters: the mapping between host values and parameter units, the
// handler table, and how program selection and automation reach the host.
#include <cmath>

#include "module_fixture.h"
#include "vst/vst_application.h"

namespace korvast::testing {
namespace {

using namespace vst2;

TEST_F(TModuleTest, LowFrequencyMappingBothWays) {
  TAEffect* effect = CreateEffect(false);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  // The low frequency curve is not linear: host 0.5 gives about 43.19 Hz, not the midpoint 60.
  // Only the ends, 20 and 100, are plain to see.
  const std::pair<float, float> cases[] = {{0.25f, 29.04135f}, {0.5f, 43.19184f}, {0.75f, 65.33854f},
                                           {0.0f, 20.0f},      {1.0f, 100.0f}};
  for (const auto& [host, hertz] : cases) {
    const float units = module.NormalizedToParameter(0, host);
    EXPECT_NEAR(units, hertz, 2e-5f) << host;
    // The way back starts from the computed units rather than the table's rounded figure, so this
    // checks that the two directions are inverses.
    EXPECT_FLOAT_EQ(module.ParameterToNormalized(0, units), host);
  }
  // The other parameters tried here map linearly: 2000 + 0.5 * 14000 = 9000.
  EXPECT_EQ(module.NormalizedToParameter(3, 0.5f), 9000.0f);
  EXPECT_EQ(module.NormalizedToParameter(6, 0.5f), 12500.0f);
  EXPECT_EQ(module.NormalizedToParameter(16, 0.5f), 0.0f);
  // 1.5 * 18 = 27, beyond the range's top of 18. Only the opposite direction limits its result to
  // 0..1.
  EXPECT_EQ(module.NormalizedToParameter(1, 1.5f), 27.0f);  // not clamped
  EXPECT_EQ(module.ParameterToNormalized(1, 27.0f), 1.0f);  // clamped
  EXPECT_EQ(module.ParameterToNormalized(1, -3.0f), 0.0f);
  // NaN fails every ordered comparison, so a plain range check would let it through; it has to
  // come out as 0.
  EXPECT_EQ(module.ParameterToNormalized(1, NAN), 0.0f);
  // Index 17 is one past the last parameter. This direction answers 0 for it, while the other one
  // throws.
  EXPECT_EQ(module.ParameterToNormalized(17, 5.0f), 0.0f);
  EXPECT_THROW(module.NormalizedToParameter(17, 0.5f), EVstError);
}

// Which filter of the chain a parameter drives and what it passes.
struct THandlerCase {
  int32_t Index;
  float Value;  // parameter units
  // Index into a channel's Filters.
  int32_t Position;
  // Selects which getter of the filter is compared with Expected.
  enum { kFrequency, kGain, kBandwidth } Field;
  // What the filter should hold, which differs from Value where the handler flips the sign or
  // converts the unit.
  float Expected;
};

TEST_F(TModuleTest, HandlersDriveBothChannels) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  // Parameters 2, 7 and 11 are pulls and arrive negated: 6 becomes -6. Parameter 5 becomes a
  // bandwidth of 1.15 - 0.05 * value, so 5 gives 0.9 and 10 gives 0.65. The other rows pass their
  // value unchanged.
  const THandlerCase cases[] = {
      {0, 50.0f, 0, THandlerCase::kFrequency, 50.0f},   {0, 55.0f, 1, THandlerCase::kFrequency, 55.0f},
      {1, 6.0f, 0, THandlerCase::kGain, 6.0f},          {2, 6.0f, 1, THandlerCase::kGain, -6.0f},
      {3, 9000.0f, 2, THandlerCase::kFrequency, 9000.0f}, {4, 3.0f, 2, THandlerCase::kGain, 3.0f},
      {5, 0.0f, 2, THandlerCase::kBandwidth, 1.15f},    {5, 1.0f, 2, THandlerCase::kBandwidth, 1.1f},
      {5, 5.0f, 2, THandlerCase::kBandwidth, 0.9f},     {5, 10.0f, 2, THandlerCase::kBandwidth, 0.65f},
      {6, 12000.0f, 3, THandlerCase::kFrequency, 12000.0f}, {7, 4.0f, 3, THandlerCase::kGain, -4.0f},
      {8, 700.0f, 4, THandlerCase::kFrequency, 700.0f}, {9, 2.0f, 4, THandlerCase::kGain, 2.0f},
      {10, 3000.0f, 5, THandlerCase::kFrequency, 3000.0f}, {11, 5.0f, 5, THandlerCase::kGain, -5.0f},
      {12, 2500.0f, 6, THandlerCase::kFrequency, 2500.0f}, {13, 7.0f, 6, THandlerCase::kGain, 7.0f},
  };
  for (const THandlerCase& row : cases) {
    module.SetParameter(row.Index, row.Value);
    // One parameter change must reach the same position in each channel's chain, or left and right
    // would be filtered differently.
    for (const TChannelChain& channel : module.FChannels) {
      const TIIRFilter& filter = *channel.Filters[static_cast<size_t>(row.Position)];
      const float got = row.Field == THandlerCase::kFrequency ? filter.Frequency()
                        : row.Field == THandlerCase::kGain    ? filter.Gain()
                                                              : filter.Bandwidth();
      EXPECT_EQ(got, row.Expected) << "parameter " << row.Index << " = " << row.Value;
    }
  }
  // A pull of 0 reaches its filter as negative zero.
  for (int32_t pull : {2, 7, 11}) module.SetParameter(pull, 0.0f);
  for (const TChannelChain& channel : module.FChannels) {
    for (int32_t position : {1, 3, 5}) {
      const float gain = channel.Filters[static_cast<size_t>(position)]->Gain();
      EXPECT_EQ(gain, 0.0f);
      // 0.0f and -0.0f compare equal, so only the sign bit tells them apart.
      EXPECT_TRUE(std::signbit(gain)) << position;
    }
  }
  // The target gain is 1 - 2 * phase: 0 plays normal, 1 inverts, 0.5 is silent and 0.25 gives 0.5.
  const std::pair<float, float> phases[] = {{0.0f, 1.0f}, {1.0f, -1.0f}, {0.5f, 0.0f}, {0.25f, 0.5f}};
  for (const auto& [phase, target] : phases) {
    module.SetParameter(14, phase);
    EXPECT_EQ(module.FChannels[0].TargetGain.load(), target);
    EXPECT_EQ(module.FChannels[1].TargetGain.load(), target);
  }
  // Quality and Volume change nothing but their stored values.
  const TCoefficientSet before = module.FChannels[0].Filters[2]->TargetCoefficients();
  module.SetParameter(15, 7.0f);
  module.SetParameter(16, -6.0f);
  EXPECT_EQ(module.GetParameter(16), -6.0f);
  EXPECT_EQ(module.FChannels[0].Filters[2]->TargetCoefficients(), before);
}

// A value outside its range is stored and reaches its filter as it is (the
// filters limit only what they compute from); the output gain a phase value
// asks for is held within 60 dB, and a NaN phase plays normal, as it reads.
TEST_F(TModuleTest, OutOfRangeValuesAreStoredAsGiven) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  module.SetParameter(6, 35000.0f);
  EXPECT_EQ(module.GetParameter(6), 35000.0f);
  EXPECT_EQ(module.FChannels[1].Filters[3]->Frequency(), 35000.0f);
  // The same formula outside 0..1: 2 gives -3 and -10 gives 21. A level of 60 dB is a factor of
  // 1000, so 1e30 stops at -1000 and minus infinity at 1000.
  const std::pair<float, float> phases[] = {
      {2.0f, -3.0f}, {-10.0f, 21.0f}, {NAN, 1.0f}, {1e30f, -1000.0f}, {-INFINITY, 1000.0f}};
  for (const auto& [phase, target] : phases) {
    module.SetParameter(14, phase);
    const float stored = module.GetParameter(14);
    // NaN is not equal even to itself, so the stored NaN needs its own test.
    EXPECT_TRUE(stored == phase || (std::isnan(stored) && std::isnan(phase))) << phase;
    EXPECT_EQ(module.FChannels[0].TargetGain.load(), target) << phase;
    EXPECT_EQ(module.FChannels[1].TargetGain.load(), target) << phase;
  }
}

TEST_F(TModuleTest, ProgramSelectionAppliesValuesInIndexOrderWithoutAutomation) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  std::vector<int32_t> order;
  for (int32_t i = 0; i < 17; ++i) {
    TCustomVstParameterProperty& parameter = module.ParameterProperties(i);
    auto original = parameter.OnParameterChange;
    // Wraps each handler to log its index and then run the original. `original` is captured by
    // copy because the loop's variable is gone by the time the handler runs; `order` by reference,
    // as it outlives the calls made here.
    parameter.OnParameterChange = [&order, original](TVSTModule* sender, int32_t index, float& value) {
      order.push_back(index);
      // A parameter may have no handler, and calling an empty std::function would throw.
      if (original) original(sender, index, value);
    };
  }
  THostRecorder::Instance().Clear();
  module.SetCurrentProgram(12);
  std::vector<int32_t> expected(17);
  for (int32_t i = 0; i < 17; ++i) expected[i] = i;
  // Each of the 17 handlers runs exactly once, from 0 up to 16.
  EXPECT_EQ(order, expected);
  EXPECT_EQ(THostRecorder::Instance().Count(audioMasterAutomate), 0u);
  EXPECT_EQ(THostRecorder::Instance().Count(audioMasterUpdateDisplay), 1u);
  // An invalid index only updates the display.
  order.clear();
  module.SetCurrentProgram(99);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(module.CurrentProgram(), 12);
  // The log was not cleared in between, so this is one update for each of the two calls.
  EXPECT_EQ(THostRecorder::Instance().Count(audioMasterUpdateDisplay), 2u);
}

TEST_F(TModuleTest, AutomatedChangesReportOnlyAutomatableParameters) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  THostRecorder::Instance().Clear();
  // Starts one below and ends one above the valid indices 0 to 16. Neither may throw or be
  // reported.
  for (int32_t i = -1; i <= 17; ++i) module.SetParameterAutomated(i, 1.0f);
  std::vector<int32_t> reported;
  for (const THostCallRecord& call : THostRecorder::Instance().Calls()) {
    if (call.Opcode == audioMasterAutomate) reported.push_back(call.Index);
  }
  // Indices 0 to 14 are reported; Quality (15) and Volume (16) are not automatable.
  std::vector<int32_t> expected(15);
  for (int32_t i = 0; i < 15; ++i) expected[i] = i;
  EXPECT_EQ(reported, expected);
}

TEST_F(TModuleTest, AChangeDuringAnotherChangeIsDropped) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  // A handler that itself changes another parameter: the inner change is
  // dropped because the running mark covers the whole module.
  TCustomVstParameterProperty& lowPush = module.ParameterProperties(1);
  // Copied before the handler is replaced, so that the wrapper calls the old handler and not
  // itself.
  auto original = lowPush.OnParameterChange;
  lowPush.OnParameterChange = [&module, original](TVSTModule* sender, int32_t index, float& value) {
    // Runs inside the change of parameter 1, while the mark is set, and asks for a value other
    // than the 1.0 stored below. If it got through, parameter 4 would read 9.
    module.SetParameter(4, 9.0f);
    original(sender, index, value);
  };
  module.SetParameter(4, 1.0f);
  module.SetParameter(1, 6.0f);
  EXPECT_EQ(module.GetParameter(1), 6.0f);
  EXPECT_EQ(module.GetParameter(4), 1.0f);
  // The throw leaves SetParameter midway. If the mark stayed set, later changes would all be
  // dropped in silence.
  EXPECT_THROW(module.SetParameter(17, 1.0f), EVstError);
  module.SetParameter(4, 2.0f);  // the mark was cleared after the throw
  EXPECT_EQ(module.GetParameter(4), 2.0f);
}

TEST_F(TModuleTest, TwoModulesAreIndependentAndReseedTheNoise) {
  TAEffect* first = CreateEffect(true);
  // The seed is shared by all modules, so its value is kept here to see the second creation change
  // it.
  const uint32_t seedAfterFirst = NoiseSeed.load();
  TAEffect* second = CreateEffect(true);
  ASSERT_TRUE(first && second);
  EXPECT_NE(NoiseSeed.load(), seedAfterFirst);
  // The effect's own entry takes host values, so 1.0 becomes 18 units, unlike the module's
  // SetParameter, which takes units.
  first->SetParameter(first, 1, 1.0f);
  EXPECT_EQ(Module(first).FChannels[0].Filters[0]->Gain(), 18.0f);
  EXPECT_EQ(Module(second).FChannels[0].Filters[0]->Gain(), 0.0f);
}

TEST_F(TModuleTest, EntryFailsWithoutAUsableHost) {
  EXPECT_EQ(VSTPluginMain(nullptr), nullptr);
  // The host now answers the version query with 0, which the entry treats as unusable.
  THostRecorder::Instance().VersionAnswer = 0;
  EXPECT_EQ(VSTPluginMain(&THostRecorder::Callback), nullptr);
  // The refused modules stay idle until the library unloads, which destroys them.
  EXPECT_EQ(TApplication::Instance().LiveModules(), 2);
  TApplication::Instance().DestroyAll();
  // Both refused calls had left a module behind, and DestroyAll has to take the count from 2 to 0.
  EXPECT_EQ(TApplication::Instance().LiveModules(), 0);
}

}  // namespace
}  // namespace korvast::testing
