// The registry as the MIDI bindings use it, on both targets: the real registry
// on Windows, the file store on Linux. Each test works in a key of its own.
#include "platform/registry.h"

#include "registry_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace korvast {
namespace {

using platform::ERegistryException;
using platform::TRegistry;

// Checks the behaviour that both stores must share, going through TRegistry and, where the stored
// form matters, through ReadRawValue, which bypasses it. A test takes a scratch key, opens it with
// create, writes, closes, and then opens it again to read. The close matters, because the file
// store writes only then or on destruction. The scratch key is declared before the registry
// objects, so it is destroyed after them and its clean-up finds the key closed.
constexpr int kBindingCount = 17;

// Numbers are not padded, so index 1 gives "CC Parameter 1", a different name from "CC Parameter
// 01".
std::string BindingName(int index) {
  return "CC Parameter " + std::to_string(index);
}

// Builds the expected bytes by hand, lowest first, instead of asking the store: 263 becomes 07 01
// 00 00.
std::string DwordBytes(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  return bytes;
}

// Bindings as they come: unbound, controller numbers, a number whose low byte
// is a controller (263 = 256 + 7), and the extremes of a 32-bit number.
const int32_t kBindings[kBindingCount] = {-1, 0, 1, 7, 127, 255, 263, -1, 64, 12345678, -2,
                                          std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max(), -1, 74, 11, -1};

TEST(TRegistryTest, FreshKeyOpensOnlyWithCreate) {
  test::TScratchKey key;
  TRegistry registry;
  // A failed open leaves the object without a key, so the query below finds nothing and does not
  // raise.
  EXPECT_FALSE(registry.OpenKey(key.Path(), false));
  EXPECT_FALSE(registry.ValueExists(BindingName(0)));
  ASSERT_TRUE(registry.OpenKey(key.Path(), true));
  EXPECT_FALSE(registry.ValueExists(BindingName(0)));
  registry.CloseKey();
  // Creating the key made it, values or not.
  TRegistry again;
  // A second object is used, so the answer comes from the store and not from what the first one
  // remembers.
  EXPECT_TRUE(again.OpenKey(key.Path(), false));
}

TEST(TRegistryTest, SeventeenBindingsRoundTrip) {
  test::TScratchKey key;
  {
    // The scope ends the writing object, so everything below is read from what was stored.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key.Path(), true));
    for (int i = 0; i < kBindingCount; ++i) registry.WriteInteger(BindingName(i), kBindings[i]);
    registry.CloseKey();
  }
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(key.Path(), false));
  for (int i = 0; i < kBindingCount; ++i) {
    SCOPED_TRACE(BindingName(i));
    ASSERT_TRUE(registry.ValueExists(BindingName(i)));
    EXPECT_EQ(registry.ReadInteger(BindingName(i)), kBindings[i]);
    // Reading through TRegistry alone would miss an error made the same way in both directions;
    // the raw bytes reveal it.
    const std::optional<test::TRawValue> raw = test::ReadRawValue(key, BindingName(i));
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->Type, 4u) << "stored as a DWORD";
    // The cast keeps the bit pattern of negative numbers: -2 is expected as fe ff ff ff.
    EXPECT_EQ(raw->Data, DwordBytes(static_cast<uint32_t>(kBindings[i])));
  }
  // One past the last index, which was never written.
  EXPECT_FALSE(registry.ValueExists(BindingName(kBindingCount)));
  // Names are compared as text, not by the number in them.
  EXPECT_FALSE(registry.ValueExists("CC Parameter 01"));
}

TEST(TRegistryTest, MinusOneIsStoredWithAllBitsSet) {
  test::TScratchKey key;
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(key.Path(), true));
  registry.WriteInteger(BindingName(3), -1);
  // Without this close the raw read could find no value yet on Linux.
  registry.CloseKey();
  const std::optional<test::TRawValue> raw = test::ReadRawValue(key, BindingName(3));
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(raw->Type, 4u);
  // In two's complement -1 is 0xffffffff, four bytes of ff, whatever the byte order.
  EXPECT_EQ(raw->Data, std::string(4, '\xff'));
  ASSERT_TRUE(registry.OpenKey(key.Path(), false));
  EXPECT_EQ(registry.ReadInteger(BindingName(3)), -1);
}

// A string is not converted, even if it holds digits. Callers that may meet foreign values must
// expect the exception, as ValueExists is true for a string as well.
TEST(TRegistryTest, ReadIntegerRaisesUnlessTheValueIsADword) {
  test::TScratchKey key;
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(key.Path(), true));
  registry.WriteString(BindingName(5), "7");
  registry.WriteString(BindingName(6), "");
  registry.WriteInteger(BindingName(7), 9);
  registry.CloseKey();

  ASSERT_TRUE(registry.OpenKey(key.Path(), false));
  struct TCase {
    std::string Name;
    const char* Why;
  };
  const TCase cases[] = {
      {BindingName(5), "a string that looks like a number"},
      {BindingName(6), "an empty string"},
      {BindingName(8), "a missing value"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
    try {
      registry.ReadInteger(c.Name);
      ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& error) {
      EXPECT_NE(std::string(error.what()).find(c.Name), std::string::npos) << "the message names the value";
    }
  }
  // The exceptions left the key open and usable.
  EXPECT_TRUE(registry.ValueExists(BindingName(5)));
  // Also shows that the value of the right type can be read beside the strings.
  EXPECT_EQ(registry.ReadInteger(BindingName(7)), 9);
  const std::optional<test::TRawValue> raw = test::ReadRawValue(key, BindingName(5));
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(raw->Type, 1u);
  EXPECT_EQ(raw->Data, "7");
}

TEST(TRegistryTest, WriteIntegerReplacesAValueOfAnotherType) {
  test::TScratchKey key;
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(key.Path(), true));
  registry.WriteString(BindingName(2), "text");
  // A name holds one value, so the type changes along with the data; if the string stayed, the
  // read below would raise.
  registry.WriteInteger(BindingName(2), 7);
  registry.CloseKey();
  ASSERT_TRUE(registry.OpenKey(key.Path(), false));
  EXPECT_EQ(registry.ReadInteger(BindingName(2)), 7);
}

TEST(TRegistryTest, KeyAndValueNamesIgnoreCase) {
  test::TScratchKey key;
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(key.Path(), true));
  registry.WriteInteger("CC Parameter 1", 21);
  registry.WriteInteger("cc parameter 1", 22);  // the same value
  registry.CloseKey();

  std::string otherCase = key.Path();
  // Converts ASCII letters only, which is enough for the scratch paths. The first part becomes
  // SOFTWARE, so that is matched without regard to case as well.
  for (char& c : otherCase) c = static_cast<char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
  ASSERT_TRUE(registry.OpenKey(otherCase, false));
  EXPECT_TRUE(registry.ValueExists("CC PARAMETER 1"));
  // 22 is the second write; 21 would mean that the two spellings were kept as separate values.
  EXPECT_EQ(registry.ReadInteger("Cc Parameter 1"), 22);
}

TEST(TRegistryTest, LeadingBackslashMeansTheSameKey) {
  test::TScratchKey key;
  TRegistry registry;
  // Created with the backslash and read back without it, so both spellings must lead to one place.
  ASSERT_TRUE(registry.OpenKey("\\" + key.Path(), true));
  registry.WriteInteger(BindingName(0), 5);
  registry.CloseKey();
  ASSERT_TRUE(registry.OpenKey(key.Path(), false));
  EXPECT_EQ(registry.ReadInteger(BindingName(0)), 5);
}

// Closing and asking are allowed without a key, and closing may be repeated; reading and writing
// raise, so a lost write cannot go unnoticed.
TEST(TRegistryTest, WithoutAKeyEverythingIsHarmlessOrRaises) {
  TRegistry registry;
  registry.CloseKey();
  registry.CloseKey();
  EXPECT_FALSE(registry.ValueExists(BindingName(0)));
  EXPECT_THROW(registry.ReadInteger(BindingName(0)), ERegistryException);
  EXPECT_THROW(registry.WriteInteger(BindingName(0), 1), ERegistryException);
  EXPECT_THROW(registry.WriteString(BindingName(0), "x"), ERegistryException);
}

TEST(TRegistryTest, AFailedOpenLeavesNoKeyOpen) {
  test::TScratchKey key;
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(key.Path(), true));
  // Still pending when the next OpenKey replaces this key.
  registry.WriteInteger(BindingName(0), 1);
  // Opening a missing key closes (and stores) the one before, and opens none.
  EXPECT_FALSE(registry.OpenKey(key.Path() + "\\Missing", false));
  EXPECT_FALSE(registry.ValueExists(BindingName(0)));
  // The old key must not stay open behind the failed open, or this write would land in it.
  EXPECT_THROW(registry.WriteInteger(BindingName(0), 2), ERegistryException);
  registry.CloseKey();
  ASSERT_TRUE(registry.OpenKey(key.Path(), false));
  // Proves both halves: the pending 1 was stored by the switch, and the refused 2 was not.
  EXPECT_EQ(registry.ReadInteger(BindingName(0)), 1);
}

TEST(TRegistryTest, DestroyingTheObjectStoresTheWrites) {
  test::TScratchKey key;
  {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key.Path(), true));
    // No CloseKey follows; leaving the scope has to store the value.
    registry.WriteInteger(BindingName(16), 7);
  }
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(key.Path(), false));
  EXPECT_EQ(registry.ReadInteger(BindingName(16)), 7);
}

TEST(TRegistryTest, ObjectsOpenAtOnceKeepEachOthersWrites) {
  // Two instances of the plug-in, both created before either is destroyed:
  // each stores what it wrote, without undoing what the other stored.
  test::TScratchKey key;
  TRegistry first;
  TRegistry second;
  ASSERT_TRUE(first.OpenKey(key.Path(), true));
  // Opened before the first object stores anything, so what it loaded lacks parameter 0.
  ASSERT_TRUE(second.OpenKey(key.Path(), true));
  first.WriteInteger(BindingName(0), 1);
  first.CloseKey();
  second.WriteInteger(BindingName(1), 2);
  // Must add its own value to what is stored by now. Writing back only what it saw at its open
  // would drop parameter 0.
  second.CloseKey();
  TRegistry reader;
  ASSERT_TRUE(reader.OpenKey(key.Path(), false));
  EXPECT_EQ(reader.ReadInteger(BindingName(0)), 1);
  EXPECT_EQ(reader.ReadInteger(BindingName(1)), 2);
}

TEST(TRegistryTest, TheLastToWriteAValueDecidesIt) {
  test::TScratchKey key;
  TRegistry first;
  TRegistry second;
  ASSERT_TRUE(first.OpenKey(key.Path(), true));
  ASSERT_TRUE(second.OpenKey(key.Path(), true));
  first.WriteInteger(BindingName(0), 1);
  first.CloseKey();
  second.WriteInteger(BindingName(0), 2);
  // Both objects opened the key while it was empty; the value stored last replaces the 1 from the
  // first, with no error for the conflict.
  second.CloseKey();
  TRegistry reader;
  ASSERT_TRUE(reader.OpenKey(key.Path(), false));
  EXPECT_EQ(reader.ReadInteger(BindingName(0)), 2);
}

}  // namespace
}  // namespace korvast
