// The factory bank: what the open loads, and the loader on other images.
#include <cmath>
#include <cstring>

#include "module_fixture.h"
#include "platform/resources.h"

namespace korvast::testing {
namespace {

using namespace vst2;

TEST_F(TModuleTest, OpenLoadsTheFactoryBank) {
  TAEffect* effect = CreateEffect(false);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  EXPECT_EQ(module.Programs(44).DisplayName(), "Special: good sound plsssss");
  THostRecorder::Instance().Clear();
  Dispatch(effect, effOpen);
  EXPECT_EQ(THostRecorder::Instance().Count(audioMasterUpdateDisplay), 1u);
  EXPECT_EQ(THostRecorder::Instance().Count(audioMasterAutomate), 0u);

  EXPECT_EQ(module.Programs(44).DisplayName(), "Special: good sound plssss");
  EXPECT_EQ(module.Programs(1).DisplayName(), "Mix: Just Colour");
  EXPECT_NEAR(module.Programs(1).Value(0), 60.0f, 1e-3f);
  EXPECT_NEAR(module.Programs(1).Value(1), 6.0f, 1e-4f);
  EXPECT_EQ(module.Programs(1).Value(3), 9000.0f);
  EXPECT_EQ(module.Programs(1).Value(8), 1000.0f);
  for (int32_t p = 0; p < 45; ++p) {
    const bool inverted = p == 7 || p == 25 || p == 39;
    EXPECT_EQ(module.Programs(p).Value(14), inverted ? 1.0f : 0.0f) << p;
    EXPECT_EQ(module.Programs(p).Value(15), 0.0f) << p;
    EXPECT_EQ(module.Programs(p).Value(16), 0.0f) << p;
  }
  // Program 0 went through the handlers into the filters.
  const TChannelChain& chain = module.FChannels[1];
  EXPECT_EQ(chain.Filters[0]->Frequency(), 20.0f);
  EXPECT_EQ(chain.Filters[2]->Frequency(), 2000.0f);
  EXPECT_EQ(chain.Filters[2]->Bandwidth(), 1.15f);
  EXPECT_EQ(chain.Filters[3]->Frequency(), 20000.0f);
  EXPECT_EQ(chain.Filters[4]->Frequency(), 500.0f);
  EXPECT_NEAR(chain.Filters[5]->Frequency(), 1161.0f, 0.5f);
  EXPECT_EQ(chain.Filters[6]->Frequency(), 3000.0f);
  for (const auto& filter : chain.Filters) EXPECT_EQ(filter->Gain(), 0.0f);
  EXPECT_EQ(chain.TargetGain.load(), 1.0f);
}

// A bank image built in the test: `programs` chunks of `values` values each.
class TBankImage {
 public:
  TBankImage(int32_t declaredPrograms, int32_t programs, int32_t declaredValues, int32_t values) {
    Bytes.assign(156, 0);
    std::memcpy(Bytes.data(), "CcnK", 4);
    PutInt(24, declaredPrograms);
    for (int32_t p = 0; p < programs; ++p) {
      const size_t start = Bytes.size();
      Bytes.resize(start + 56 + 4 * static_cast<size_t>(values), 0);
      PutInt(start + 24, declaredValues);
      const std::string name = "Test " + std::to_string(p);
      std::memcpy(&Bytes[start + 28], name.data(), name.size());
      for (int32_t v = 0; v < values; ++v) PutFloat(start + 56 + 4 * static_cast<size_t>(v), 0.5f);
    }
  }
  void PutInt(size_t offset, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) Bytes[offset + static_cast<size_t>(i)] = static_cast<unsigned char>(u >> (24 - 8 * i));
  }
  void PutFloat(size_t offset, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    PutInt(offset, bits);
  }
  size_t ProgramStart(int32_t program, int32_t values) const { return 156 + (56 + 4 * static_cast<size_t>(values)) * program; }
  std::vector<unsigned char> Bytes;
};

TEST_F(TModuleTest, LoaderOnOtherBankImages) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  const float half1 = module.NormalizedToParameter(1, 0.5f);

  // Fewer programs than the module: the rest keep their factory content.
  TBankImage few(3, 3, 17, 17);
  module.LoadFactoryBankImage(few.Bytes.data(), few.Bytes.size());
  EXPECT_EQ(module.Programs(2).DisplayName(), "Test 2");
  EXPECT_EQ(module.Programs(2).Value(1), half1);
  EXPECT_EQ(module.Programs(3).DisplayName(), "Mix: Gross Smile");

  // More programs than the module: the first 45 load, the rest change nothing.
  TBankImage many(46, 46, 17, 17);
  module.LoadFactoryBankImage(many.Bytes.data(), many.Bytes.size());
  EXPECT_EQ(module.Programs(44).DisplayName(), "Test 44");

  // More values than parameters are read past; fewer leave the rest alone.
  TBankImage wide(2, 2, 20, 20);
  module.Programs(0).SetValue(16, 3.0f);
  module.LoadFactoryBankImage(wide.Bytes.data(), wide.Bytes.size());
  EXPECT_EQ(module.Programs(1).DisplayName(), "Test 1");  // the second chunk was found
  EXPECT_EQ(module.Programs(1).Value(16), module.NormalizedToParameter(16, 0.5f));
  TBankImage narrow(2, 2, 5, 5);
  module.Programs(1).SetValue(9, 4.0f);
  module.LoadFactoryBankImage(narrow.Bytes.data(), narrow.Bytes.size());
  EXPECT_EQ(module.Programs(1).DisplayName(), "Test 1");
  EXPECT_EQ(module.Programs(1).Value(4), module.NormalizedToParameter(4, 0.5f));
  EXPECT_EQ(module.Programs(1).Value(9), 4.0f);

  // Names: 28 characters without a NUL are taken whole; a leading NUL is empty.
  TBankImage names(2, 2, 17, 17);
  std::memset(&names.Bytes[names.ProgramStart(0, 17) + 28], 'N', 28);
  names.Bytes[names.ProgramStart(1, 17) + 28] = 0;
  module.LoadFactoryBankImage(names.Bytes.data(), names.Bytes.size());
  EXPECT_EQ(module.Programs(0).DisplayName(), std::string(28, 'N'));
  EXPECT_EQ(module.Programs(1).DisplayName(), "");

  // A truncated image stops at its end: whole programs before it load, the
  // cut one keeps the values it had past the cut.
  TBankImage cut(3, 3, 17, 17);
  cut.Bytes.resize(cut.ProgramStart(2, 17) + 56 + 4 * 5 + 2);
  module.Programs(2).SetValue(10, 1234.0f);
  module.LoadFactoryBankImage(cut.Bytes.data(), cut.Bytes.size());
  EXPECT_EQ(module.Programs(1).DisplayName(), "Test 1");
  EXPECT_EQ(module.Programs(2).DisplayName(), "Test 2");
  EXPECT_EQ(module.Programs(2).Value(4), module.NormalizedToParameter(4, 0.5f));
  EXPECT_EQ(module.Programs(2).Value(10), 1234.0f);

  // Nothing at all, or a negative count: no program changes, the current one is re-applied.
  THostRecorder::Instance().Clear();
  module.LoadFactoryBankImage(nullptr, 0);
  TBankImage negative(-5, 0, 0, 0);
  module.LoadFactoryBankImage(negative.Bytes.data(), negative.Bytes.size());
  EXPECT_EQ(module.Programs(2).DisplayName(), "Test 2");
  EXPECT_EQ(THostRecorder::Instance().Count(vst2::audioMasterUpdateDisplay), 2u);
}

TEST_F(TModuleTest, FactoryBankResourceIsFoundWithoutRegardToCase) {
  platform::TResourceData bank;
  ASSERT_TRUE(platform::FindResource("ZelmBank", "RCDATA", bank));
  EXPECT_EQ(bank.Size, 5736u);
  EXPECT_FALSE(platform::FindResource("NoSuchBank", "RCDATA", bank));
}

}  // namespace
}  // namespace korvast::testing
