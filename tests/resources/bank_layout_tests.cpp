// The factory bank as the plug-in carries it: found through the resource
// lookup under the name the loader uses, and checked byte by byte against the
// VST 2 bank layout and the factory programs.
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace korvast {
namespace {

// Looks up two embedded banks, the factory one and a small one with edge cases, and compares their
// bytes with expectations written out here. The fixture fetches the factory bank before each of
// its tests and checks its size first, which is what lets later code follow raw pointers into the
// image. TBankReader turns offsets into tags, integers, singles and names for both banks. Its
// program offsets assume the factory's 17 values per program, so the edge bank's test works out
// its own.
constexpr size_t kBankBytes = 5736;
constexpr size_t kBankHeaderBytes = 156;
constexpr size_t kProgramBytes = 124;
constexpr int kProgramCount = 45;
constexpr int kValueCount = 17;
constexpr size_t kNameOffset = 28;
constexpr size_t kNameBytes = 28;
// The values start where the name field ends: 28 + 28 = 56.
constexpr size_t kValuesOffset = 56;
// This index and the next two count from zero within a program's 17 values, so they are the last
// three.
constexpr int kPhaseSwitch = 14;
constexpr int kQuality = 15;
constexpr int kVolume = 16;

// Entry i is compared with program i, so the order matters. The array bound stops a 46th name from
// compiling, but a list one name short still compiles and leaves a null pointer at the end, which
// strlen cannot take.
const char* const kProgramNames[kProgramCount] = {
    "Default",
    "Mix: Just Colour",
    "Mix: Slightly Brighter",
    "Mix: Gross Smile",
    "Mix: Subtle Smile",
    "Mix: Not so Subtle Smile",
    "Mix: Little Heaven",
    "Mix: Korvast Radio",
    "Mix: Smooth Lowcut",
    "Mix: The 60's",
    "Mix: The 70's",
    "Mix: The 80's",
    "Mix: The 90's",
    "Drums: Monster Kick",
    "Drums: Snare",
    "Drums: HiHat",
    "Drums: Tom",
    "Drums: Cymbals",
    "Bass: Light",
    "Bass: Jungle Bass",
    "Bass: Out of the Way",
    "Bass: 60Hz Bump",
    "Bass: 80Hz Bump",
    "Bass: 100Hz Bump",
    "Guitar: Electric A",
    "Guitar: Electric B",
    "Voice: Phone",
    "Voice: Post",
    "Voice: Pre",
    "Voice: Air",
    "Voice: Body",
    "Voice: Character",
    "Voice: Presence",
    "DJ: Hi Kill",
    "DJ: Lo Kill",
    "Special: Pemmle",
    "Special: Garvotti",
    "Special: Swinfrey",
    "Special: Pasta",
    "Special: Pizza Pommes",
    "Special: Next Door",
    "Special: Meatball+Confetti",
    "Special: Dobbletack",
    "Special: Munchwig",
    "Special: good sound plssss",
};

// Index is the program's zero-based place in the bank, and Values follows the stored order. A row
// with too few numbers still compiles: the rest become 0.0f and are compared as such.
struct TKnownProgram {
  int Index;
  std::array<float, kValueCount> Values;
};

// Whole rows of the factory table; the compiler rounds each literal to the
// nearest single, as the bank must.
const TKnownProgram kKnownPrograms[] = {
    {0, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.375f, 0.0f, 0.141319f, 0.0f, 0.42857143f, 0.0f, 0.0f, 0.0f,
         0.5f}},
    {1, {0.6991803f, 0.3333332f, 0.3311111f, 0.5f, 0.3053963f, 0.2973333f, 0.33333325f, 0.3893588f, 1.0f, 0.05555555f,
         0.19117647f, 0.055555575f, 0.14285715f, 0.05555554f, 0.0f, 0.0f, 0.5f}},
    {7, {1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.04411765f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.5f}},
    {25, {1.0f, 0.52000004f, 1.0f, 0.5714286f, 0.55555564f, 0.0f, 1.0f, 0.11777779f, 0.0f, 0.5666654f, 0.04411765f, 1.0f,
          0.14285715f, 0.14111154f, 1.0f, 0.0f, 0.5f}},
    {44, {0.9011647f, 0.8899999f, 0.40222204f, 0.5999999f, 1.0f, 0.6733321f, 0.4777776f, 0.87333405f, 0.375f, 0.0f,
          0.2647059f, 0.0f, 0.42857143f, 0.0f, 0.0f, 0.0f, 0.5f}},
};

// Reads a bank image by the layout's own rules: big-endian words at offsets.
class TBankReader {
 public:
  // Copies the pointer and the size, not the bytes behind them.
  explicit TBankReader(const platform::TResourceData& data) : FData(data) {}

  // EXPECT_LE only records a failure and carries on, so the second test is what keeps the read
  // inside the image. Each byte is widened to 32 unsigned bits before its shift; as a promoted
  // signed int, a first byte of 0x80 or more would be shifted into the sign bit.
  uint32_t Word(size_t offset) const {
    EXPECT_LE(offset + 4, FData.Size);
    if (offset + 4 > FData.Size) return 0;
    const unsigned char* p = FData.Data + offset;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
  }
  int32_t Integer(size_t offset) const { return static_cast<int32_t>(Word(offset)); }
  // Copies the bit pattern instead of converting the number: the word 0x3F000000 comes out as 0.5,
  // not as 1056964608.
  float Single(size_t offset) const {
    const uint32_t bits = Word(offset);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // Takes exactly four bytes, as a tag has no NUL after it.
  std::string Tag(size_t offset) const {
    return offset + 4 <= FData.Size ? std::string(reinterpret_cast<const char*>(FData.Data + offset), 4) : "";
  }
  // Unlike Word, this does no range check; callers must first have asserted the size of the image.
  const unsigned char* Bytes(size_t offset) const { return FData.Data + offset; }

  // Program 1 starts at 156 + 124 = 280, and the last one, 44, at 156 + 44 x 124 = 5612, so its
  // chunk ends exactly at byte 5736.
  static size_t Program(int index) { return kBankHeaderBytes + static_cast<size_t>(index) * kProgramBytes; }
  float Value(int program, int parameter) const {
    return Single(Program(program) + kValuesOffset + 4 * static_cast<size_t>(parameter));
  }
  // The name as the loader takes it: up to the first NUL, or all 28 bytes.
  std::string Name(int program) const {
    const char* field = reinterpret_cast<const char*>(Bytes(Program(program) + kNameOffset));
    return std::string(field, std::find(field, field + kNameBytes, '\0'));
  }

 private:
  platform::TResourceData FData;
};

class TFactoryBank : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no test reads from a missing bank
  // or one of the wrong length.
  void SetUp() override {
    ASSERT_TRUE(platform::FindResource("ZelmBank", "RCDATA", FData)) << "the factory bank resource is missing";
    ASSERT_EQ(FData.Size, kBankBytes);
    ASSERT_NE(FData.Data, nullptr);
  }

  platform::TResourceData FData;
};

// 156 + 45 x 124 = 5736 and 56 + 4 x 17 = 124. Beyond the fixture's setup this looks at the
// constants alone, so a failure means that they disagree with each other.
TEST_F(TFactoryBank, SizesAddUp) {
  EXPECT_EQ(kBankHeaderBytes + kProgramCount * kProgramBytes, kBankBytes);
  EXPECT_EQ(kValuesOffset + 4 * kValueCount, kProgramBytes);
}

TEST_F(TFactoryBank, HeaderHoldsTheBankFields) {
  const TBankReader bank(FData);
  EXPECT_EQ(bank.Tag(0), "CcnK");
  // The bank's size field counts the whole image, its own tag and size included.
  EXPECT_EQ(bank.Integer(4), 5736);
  EXPECT_EQ(bank.Tag(8), "FxBk");
  EXPECT_EQ(bank.Integer(12), 1);
  EXPECT_EQ(bank.Tag(16), "Zelm");
  EXPECT_EQ(bank.Integer(20), 65536);
  EXPECT_EQ(bank.Integer(24), kProgramCount);
  for (size_t offset = 28; offset < kBankHeaderBytes; ++offset) {
    EXPECT_EQ(*bank.Bytes(offset), 0) << "reserved byte " << offset;
  }
}

// A reader and a bank that both had the wrong byte order would agree with each other, so these
// comparisons bypass the reader's decoding. The Volume of program 0 lies at 156 + 56 + 4 x 16 =
// 276.
TEST_F(TFactoryBank, NumbersAreBigEndian) {
  // Raw bytes, not through the reader: "CcnK", the count 45 and the single 0.5
  // (3F000000) of program 0's Volume.
  const unsigned char tag[] = {0x43, 0x63, 0x6E, 0x4B};
  EXPECT_EQ(std::memcmp(FData.Data, tag, 4), 0);
  const unsigned char count[] = {0, 0, 0, 45};
  EXPECT_EQ(std::memcmp(FData.Data + 24, count, 4), 0);
  const unsigned char half[] = {0x3F, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(FData.Data + TBankReader::Program(0) + kValuesOffset + 4 * kVolume, half, 4), 0);
  const unsigned char one[] = {0x3F, 0x80, 0x00, 0x00};  // program 0's Attenuation Frequency
  EXPECT_EQ(std::memcmp(FData.Data + TBankReader::Program(0) + kValuesOffset + 4 * 6, one, 4), 0);
}

TEST_F(TFactoryBank, EveryProgramChunkHasItsHeader) {
  const TBankReader bank(FData);
  for (int i = 0; i < kProgramCount; ++i) {
    SCOPED_TRACE("program " + std::to_string(i));
    const size_t chunk = TBankReader::Program(i);
    EXPECT_EQ(bank.Tag(chunk), "CcnK");
    // A chunk's size leaves out its own tag and size field: 124 - 8 = 116.
    EXPECT_EQ(bank.Integer(chunk + 4), 116);
    EXPECT_EQ(bank.Tag(chunk + 8), "FxCk");
    EXPECT_EQ(bank.Integer(chunk + 12), 1);
    EXPECT_EQ(bank.Tag(chunk + 16), "Zelm");
    EXPECT_EQ(bank.Integer(chunk + 20), 65536);
    EXPECT_EQ(bank.Integer(chunk + 24), kValueCount);
  }
}

TEST_F(TFactoryBank, NamesAreTheFactoryNamesPaddedWithZeros) {
  const TBankReader bank(FData);
  for (int i = 0; i < kProgramCount; ++i) {
    SCOPED_TRACE("program " + std::to_string(i));
    EXPECT_EQ(bank.Name(i), kProgramNames[i]);
    const size_t length = std::strlen(kProgramNames[i]);
    // Strictly less, so each factory name has at least one NUL after it.
    ASSERT_LT(length, kNameBytes);
    const unsigned char* field = bank.Bytes(TBankReader::Program(i) + kNameOffset);
    // Name() stops at the first NUL and would not notice stray bytes behind it. For "Default", 7
    // characters long, this checks bytes 7 to 27.
    for (size_t j = length; j < kNameBytes; ++j) EXPECT_EQ(field[j], 0) << "name byte " << j;
  }
  EXPECT_EQ(bank.Name(44), "Special: good sound plssss");
}

// Compares bit patterns, because == would accept -0.0 for 0.0. A value that is off by one unit in
// its last place fails too.
TEST_F(TFactoryBank, KnownProgramsHoldTheirValues) {
  const TBankReader bank(FData);
  for (const TKnownProgram& known : kKnownPrograms) {
    for (int j = 0; j < kValueCount; ++j) {
      const float stored = bank.Value(known.Index, j);
      uint32_t storedBits = 0;
      uint32_t expectedBits = 0;
      std::memcpy(&storedBits, &stored, 4);
      std::memcpy(&expectedBits, &known.Values[j], 4);
      EXPECT_EQ(storedBits, expectedBits) << "program " << known.Index << " value " << j << ": " << stored
                                          << " instead of " << known.Values[j];
    }
  }
}

TEST_F(TFactoryBank, PhaseSwitchIsOnOnlyForThreePrograms) {
  const TBankReader bank(FData);
  for (int i = 0; i < kProgramCount; ++i) {
    // By name these are "Mix: Korvast Radio", "Guitar: Electric B" and "Special: Pizza Pommes".
    // Exact comparison is fine, since a single holds 0 and 1 without rounding.
    const bool flipped = i == 7 || i == 25 || i == 39;
    EXPECT_EQ(bank.Value(i, kPhaseSwitch), flipped ? 1.0f : 0.0f) << "program " << i;
  }
}

TEST_F(TFactoryBank, EveryProgramHasQualityZeroAndVolumeHalf) {
  const TBankReader bank(FData);
  for (int i = 0; i < kProgramCount; ++i) {
    EXPECT_EQ(bank.Value(i, kQuality), 0.0f) << "program " << i;
    EXPECT_EQ(bank.Value(i, kVolume), 0.5f) << "program " << i;
  }
}

TEST_F(TFactoryBank, EveryValueIsNormalised) {
  const TBankReader bank(FData);
  for (int i = 0; i < kProgramCount; ++i) {
    for (int j = 0; j < kValueCount; ++j) {
      const float value = bank.Value(i, j);
      // Written as what must hold, so that a NaN, for which both comparisons are false, fails as
      // well.
      EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << "program " << i << " value " << j << ": " << value;
      // -0.0 >= 0.0 is true, so the range test alone would let a negative zero through.
      EXPECT_FALSE(std::signbit(value)) << "program " << i << " value " << j;
    }
  }
}

// The bank builder on a table at the edges of its format (data/edge_bank.txt).
TEST(TEdgeBank, BuilderHandlesFullNamesEmptyNamesAndRounding) {
  platform::TResourceData data;
  ASSERT_TRUE(platform::FindResource("KVTEDGEBANK", "RCDATA", data));
  // This table has three values per program, so a chunk is 56 + 12 = 68 bytes, the image is 156 +
  // 2 x 68 = 292, and the second chunk starts at 224.
  constexpr size_t kChunk = kValuesOffset + 3 * 4;
  ASSERT_EQ(data.Size, kBankHeaderBytes + 2 * kChunk);
  const TBankReader bank(data);
  EXPECT_EQ(bank.Integer(4), static_cast<int32_t>(data.Size));
  EXPECT_EQ(bank.Tag(16), "Tst1");
  EXPECT_EQ(bank.Integer(20), 7);
  EXPECT_EQ(bank.Integer(24), 2);
  const size_t second = kBankHeaderBytes + kChunk;
  EXPECT_EQ(bank.Integer(kBankHeaderBytes + 4), static_cast<int32_t>(kChunk - 8));
  EXPECT_EQ(bank.Integer(kBankHeaderBytes + 24), 3);
  EXPECT_EQ(bank.Tag(second), "CcnK");
  EXPECT_EQ(bank.Integer(second + 24), 3);

  // A 28-character name fills its field with no NUL.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bank.Bytes(kBankHeaderBytes + kNameOffset)), kNameBytes),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ01");
  // An empty name is 28 zeros.
  for (size_t j = 0; j < kNameBytes; ++j) EXPECT_EQ(*bank.Bytes(second + kNameOffset + j), 0);

  const size_t firstValues = kBankHeaderBytes + kValuesOffset;
  // The singles 3F000000 (0.5) and 3F000001 are 2^-24 apart, so the tie between them is 0.5 +
  // 2^-25. It goes to 3F000000, whose last bit is 0; anything above the tie goes to 3F000001.
  EXPECT_EQ(bank.Word(firstValues), 0x3F000000u) << "a tie rounds to the even single";
  EXPECT_EQ(bank.Word(firstValues + 4), 0x3F000001u) << "just above a tie rounds up";
  EXPECT_EQ(bank.Word(firstValues + 8), 0x3F800000u);
  const size_t secondValues = second + kValuesOffset;
  EXPECT_EQ(bank.Word(secondValues), 0x00000000u);
  EXPECT_EQ(bank.Word(secondValues + 4), 0x3DCCCCCDu);  // 0.1
  EXPECT_EQ(bank.Word(secondValues + 8), 0x3EAAAAABu);  // 0.33333334
}

}  // namespace
}  // namespace korvast
