// The Linux settings store's text format: what the parser takes from a file
// (well-formed lines, and garbage that it must skip), and that whatever it
// writes reads back the same.
#include "platform/posix/registry_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvast {
namespace {

using platform::store::FormatStore;
using platform::store::ParseStore;
using platform::store::TStoreValue;
using platform::store::TStoreValues;

// Checks the store's text format without touching a file: a table of texts goes through
// ParseStore, and sets of values go through FormatStore and back. Values are compared as name,
// type number and raw bytes, so the helpers here build exactly those three parts. Integers stand
// for bytes because the data may hold NULs and values above 0x7f, which a plain literal would cut
// short or make hard to read. The last test covers the rules of the value container itself, on
// which both directions depend.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

// Type 4 marks a DWORD; the bytes come from the store's own DwordData, so expected values use its
// byte order.
TStoreValue Dword(const std::string& name, uint32_t number) {
  return {name, 4, platform::store::DwordData(number)};
}

// One input and the values it must yield. An empty Expected means that the text is skipped without
// an error.
struct TParseCase {
  const char* Why;
  // A std::string rather than a C string, because some texts contain NUL bytes and their length
  // must survive.
  std::string Text;
  std::vector<TStoreValue> Expected;
};

// The table is built on the first call and shared afterwards. Rows with a NUL give the literal's
// length explicitly: the name row is 14 bytes long, counting the NUL and the line end, and without
// that number the text would stop after the letter a. When adding such a row, count the bytes
// again.
const std::vector<TParseCase>& ParseCases() {
  static const std::vector<TParseCase> cases = {
      {"a DWORD", "\"CC Parameter 0\"=dword:ffffffff\n", {Dword("CC Parameter 0", 0xffffffffu)}},
      {"a DWORD with fewer digits", "\"a\"=dword:7\n", {Dword("a", 7)}},
      {"hex digits in either case", "\"a\"=DWORD:00ABcdEf\n", {Dword("a", 0x00abcdef)}},
      {"a DWORD without digits", "\"a\"=dword:\n", {}},
      {"a DWORD of nine digits", "\"a\"=dword:123456789\n", {}},
      {"a DWORD that is no number", "\"a\"=dword:xyz\n", {}},
      {"a negative DWORD", "\"a\"=dword:-1\n", {}},
      {"a string", "\"a\"=\"text\"\n", {{"a", 1, "text"}}},
      {"an empty string", "\"a\"=\"\"\n", {{"a", 1, ""}}},
      {"escapes", "\"a\\\"b\"=\"x\\\"y\\\\z\\x41\\x00\"\n", {{"a\"b", 1, Bytes({'x', '"', 'y', '\\', 'z', 'A', 0})}}},
      {"an unknown escape", "\"a\"=\"bad \\q\"\n", {}},
      {"a short hex escape", "\"a\"=\"\\x4\"\n", {}},
      {"a backslash at the end", "\"a\"=\"text\\", {}},
      {"an unterminated string", "\"a\"=\"text\n", {}},
      {"an unterminated name", "\"a=dword:1\n", {}},
      {"binary bytes", "\"a\"=hex:00,7f,FF,1\n", {{"a", 3, Bytes({0, 0x7f, 0xff, 1})}}},
      {"blanks in a byte list", "\"a\"=hex: 01 , 02\n", {{"a", 3, Bytes({1, 2})}}},
      {"no bytes", "\"a\"=hex:\n", {{"a", 3, ""}}},
      {"a trailing comma", "\"a\"=hex:00,\n", {}},
      {"a byte of three digits", "\"a\"=hex:100\n", {}},
      {"two commas", "\"a\"=hex:00,,01\n", {}},
      {"another type", "\"a\"=hex(7):41,00\n", {{"a", 7, Bytes({0x41, 0})}}},
      {"a DWORD in hex form", "\"a\"=hex(4):ff,ff,ff,ff\n", {Dword("a", 0xffffffffu)}},
      {"a type of nine digits", "\"a\"=hex(123456789):00\n", {}},
      {"an unclosed type", "\"a\"=hex(7:00\n", {}},
      {"a type without colon", "\"a\"=hex(7)00\n", {}},
      {"Windows line ends", "\"a\"=dword:1\r\n\"b\"=dword:2\r\n", {Dword("a", 1), Dword("b", 2)}},
      {"no line end at the end", "\"a\"=dword:1", {Dword("a", 1)}},
      {"comments, headers, blank lines",
       "; comment\n# other\n[HKEY_LOCAL_MACHINE\\Software]\n\n   \n\"a\"=dword:1\n",
       {Dword("a", 1)}},
      {"blanks around", "  \"a\" =\tdword:1  \n", {Dword("a", 1)}},
      {"trailing text", "\"a\"=dword:1 junk\n", {}},
      {"no name", "=dword:1\n", {}},
      {"no equals sign", "\"a\"dword:1\n", {}},
      {"no value", "\"a\"=\n", {}},
      {"an unknown value form", "\"a\"=qword:1\n", {}},
      {"the empty name", "\"\"=\"default\"\n", {{"", 1, "default"}}},
      {"a NUL inside a name", std::string("\"a\0b\"=dword:1\n", 14), {Dword(std::string("a\0b", 3), 1)}},
      {"a NUL outside quotes", std::string("\"a\"=dword:1\0\n", 13), {}},
      {"the last of one name counts, first spelling kept",
       "\"Name\"=dword:1\n\"other\"=dword:2\n\"NAME\"=\"text\"\n",
       {{"Name", 1, "text"}, Dword("other", 2)}},
      {"good lines between garbage",
       "garbage\n\"a\"=dword:1\n\"\"\"\n\xff\xfe\n\"b\"=hex:02\n\"",
       {Dword("a", 1), {"b", 3, Bytes({2})}}},
      {"nothing", "", {}},
  };
  return cases;
}

TEST(TStoreFormat, ParsesWhatIsWellFormedAndSkipsTheRest) {
  for (const TParseCase& c : ParseCases()) {
    // Names the failing row, since all of them share one assertion.
    SCOPED_TRACE(c.Why);
    const TStoreValues values = ParseStore(c.Text.data(), c.Text.size());
    // Compares the whole list, so order, spelling and surplus values count too.
    EXPECT_EQ(values.Values(), c.Expected);
  }
}

TEST(TStoreFormat, ReadsNoFurtherThanItIsTold) {
  // The buffer goes on past the size given; the parser must stop there.
  const std::string text = "\"a\"=dword:1\n\"b\"=dword:2\n";
  // The first line end is at index 11, so the size is 11 + 1 + 8 = 20. That ends the input after
  // "b"=dwor, in the middle of the second line; a parser that read on would find a valid b.
  const TStoreValues values = ParseStore(text.data(), text.find('\n') + 1 + 8);
  ASSERT_EQ(values.Values().size(), 1u);
  EXPECT_EQ(values.Values()[0], Dword("a", 1));
  // An empty input may come with a null pointer.
  EXPECT_TRUE(ParseStore(nullptr, 0).Values().empty());
}

TEST(TStoreFormat, WritesBindingsAsDwordLines) {
  TStoreValues values;
  values.Set(Dword("CC Parameter 0", 0xffffffffu));
  values.Set(Dword("CC Parameter 1", 7));
  const std::string text = FormatStore(values);
  // The leading line end in the pattern proves that the binding starts a line of its own and that
  // something is written before it.
  EXPECT_NE(text.find("\n\"CC Parameter 0\"=dword:ffffffff\n"), std::string::npos) << text;
  // Numbers are padded to eight hex digits, so 7 becomes 00000007.
  EXPECT_NE(text.find("\n\"CC Parameter 1\"=dword:00000007\n"), std::string::npos) << text;
}

// The values are chosen to strain the writer: quotes, line breaks and NULs in names, all 256 byte
// values, type numbers at both ends of the range, and DWORDs of two and five bytes. Those last two
// do not fit the dword: form, yet their type and exact bytes must come back.
TEST(TStoreFormat, EverythingWrittenReadsBackTheSame) {
  std::string allBytes;
  for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
  const std::vector<TStoreValue> cases = {
      Dword("CC Parameter 0", 0),
      Dword("quote \" and backslash \\", 0x80000000u),
      {"line\nbreak\rand\ttab", 1, "value\nwith\r\nbreaks"},
      {"every byte", 1, allBytes},
      {"binary", 3, allBytes},
      {"empty binary", 3, ""},
      {"short DWORD", 4, Bytes({1, 2})},
      {"long DWORD", 4, Bytes({1, 2, 3, 4, 5})},
      {"type zero", 0, "x"},
      {"largest type", 0xffffffffu, "y"},
      {"type 7", 7, Bytes({0x41, 0, 0})},
      {std::string("nul\0name", 8), 1, std::string("nul\0data", 8)},
      {"", 1, "the default value"},
      {"UTF-8 \xc3\xa9", 1, "\xe2\x82\xac"},
  };
  TStoreValues values;
  // The names differ from each other, so no value replaces an earlier one.
  for (const TStoreValue& value : cases) values.Set(value);
  const std::string text = FormatStore(values);
  const TStoreValues again = ParseStore(text.data(), text.size());
  EXPECT_EQ(again.Values(), values.Values());
  // Formatting the parsed values gives the same text again, so repeated loading and storing does
  // not let the file drift.
  EXPECT_EQ(FormatStore(again), text);
}

TEST(TStoreValuesTest, NamesMatchWithoutRegardToCase) {
  TStoreValues values;
  values.Set(Dword("CC Parameter 1", 1));
  // Replaces the number but keeps the spelling of the first Set, so there is still one value.
  values.Set(Dword("cc PARAMETER 1", 2));
  ASSERT_EQ(values.Values().size(), 1u);
  EXPECT_EQ(values.Values()[0], Dword("CC Parameter 1", 2));
  ASSERT_NE(values.Find("Cc Parameter 1"), nullptr);
  // The stored name is a prefix of this one; a match must cover the whole name.
  EXPECT_EQ(values.Find("CC Parameter 10"), nullptr);
}

}  // namespace
}  // namespace korvast
