// The resource lookup: names and types ignore case, a type is part of what is
// looked up, misses answer false, and embedded bytes arrive unchanged. This
// program carries the plug-in's resources and two groups of its own
// (CMakeLists.txt), so lookups across several groups are covered too.
#include "platform/resources.h"

#include "test_blob_pattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace korvast {
namespace {

const std::string kText = "Korvast test resource: text.\n";
const std::string kOther = "Korvast test resource: the same name under another type.\n";

std::string Contents(const platform::TResourceData& data) {
  return std::string(reinterpret_cast<const char*>(data.Data), data.Size);
}

struct TLookupCase {
  const char* Name;
  const char* Type;
  bool Found;
  const std::string* Expected;  // the bytes, for the found ones that have a file of the test's
};

const TLookupCase kLookupCases[] = {
    {"KVTTEXT", "TXTDATA", true, &kText},
    {"kvttext", "txtdata", true, &kText},
    {"KvtText", "TxtData", true, &kText},
    {"KVTTEXT", "PNG", true, &kOther},
    {"kvtText", "png", true, &kOther},
    {"KVTSECOND", "TTFFONT", true, &kText},
    {"KvtSecond", "TtfFont", true, &kText},
    {"ZELMBANK", "RCDATA", true, nullptr},
    {"ZelmBank", "RCDATA", true, nullptr},
    {"zelmbank", "rcdata", true, nullptr},
    {"KVTEMPTY", "RcData", true, nullptr},
    // The type is part of the key.
    {"KVTTEXT", "RCDATA", false, nullptr},
    {"ZELMBANK", "PNG", false, nullptr},
    {"KVTSECOND", "TXTDATA", false, nullptr},
    // Near misses of a name or a type.
    {"KVTTEX", "TXTDATA", false, nullptr},
    {"KVTTEXTS", "TXTDATA", false, nullptr},
    {"KVTTEXT", "TXTDAT", false, nullptr},
    {"KVTTEXT", "TXTDATAS", false, nullptr},
    {"ZELMFONTX", "TTFFONT", false, nullptr},
    {"MISSING", "RCDATA", false, nullptr},
    // Strings that are no resource names at all.
    {"", "RCDATA", false, nullptr},
    {"KVTTEXT", "", false, nullptr},
    {"#1", "RCDATA", false, nullptr},
    {"KVTTEXT", "#10", false, nullptr},
};

class TResourceLookup : public ::testing::TestWithParam<TLookupCase> {};

TEST_P(TResourceLookup, FindsExactlyWhatIsThere) {
  const TLookupCase& lookup = GetParam();
  const unsigned char sentinel = 0;
  platform::TResourceData data{&sentinel, 12345};
  const bool found = platform::FindResource(lookup.Name, lookup.Type, data);
  ASSERT_EQ(found, lookup.Found);
  if (!found) {
    // A miss leaves the answer alone.
    EXPECT_EQ(data.Data, &sentinel);
    EXPECT_EQ(data.Size, 12345u);
    return;
  }
  if (lookup.Expected != nullptr) {
    EXPECT_EQ(Contents(data), *lookup.Expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TResourceLookup, ::testing::ValuesIn(kLookupCases),
                         [](const ::testing::TestParamInfo<TLookupCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST(TResourceLookupEdges, NullStringsFindNothing) {
  platform::TResourceData data;
  EXPECT_FALSE(platform::FindResource(nullptr, "RCDATA", data));
  EXPECT_FALSE(platform::FindResource("ZELMBANK", nullptr, data));
  EXPECT_FALSE(platform::FindResource(nullptr, nullptr, data));
  EXPECT_EQ(data.Data, nullptr);
}

TEST(TResourceLookupEdges, EmptyFileIsAnEmptyResource) {
  platform::TResourceData data;
  ASSERT_TRUE(platform::FindResource("KVTEMPTY", "RCDATA", data));
  EXPECT_EQ(data.Size, 0u);
}

TEST(TResourceLookupEdges, RepeatedLookupsGiveTheSameBytes) {
  platform::TResourceData first;
  platform::TResourceData second;
  ASSERT_TRUE(platform::FindResource("ZelmBank", "RCDATA", first));
  ASSERT_TRUE(platform::FindResource("ZELMBANK", "rcdata", second));
  EXPECT_EQ(first.Data, second.Data);
  EXPECT_EQ(first.Size, second.Size);
}

TEST(TResourceLookupEdges, LargeGeneratedFileArrivesByteForByte) {
  platform::TResourceData data;
  ASSERT_TRUE(platform::FindResource("KvtBlob", "RCDATA", data));
  ASSERT_EQ(data.Size, test::kTestBlobSize);
  size_t mismatches = 0;
  size_t firstMismatch = 0;
  for (size_t i = 0; i < data.Size; ++i) {
    if (data.Data[i] != test::TestBlobByte(i)) {
      if (mismatches == 0) firstMismatch = i;
      ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0u) << "first difference at byte " << firstMismatch;
}

}  // namespace
}  // namespace korvast
