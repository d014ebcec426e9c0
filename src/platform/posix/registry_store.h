// The text form of one registry key in the Linux settings store: its values,
// one a line, in a format modelled on the Windows registry's export files:
//
//   ; comment
//   "CC Parameter 0"=dword:ffffffff        a DWORD, 8 hex digits
//   "Name"="text"                          a string (REG_SZ)
//   "Blob"=hex:00,7f,ff                    binary bytes (REG_BINARY)
//   "Other"=hex(7):41,00                   bytes of any other type number
//
// In quoted names and strings \\, \" and \xHH (two hex digits) stand for a
// backslash, a double quote and any byte. Pure code on memory buffers, so the
// parser can be tested and fuzzed without files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvast::platform::store {

// Value types, numbered as the Windows registry numbers them.
constexpr uint32_t kTypeString = 1;  // REG_SZ
constexpr uint32_t kTypeBinary = 3;  // REG_BINARY
constexpr uint32_t kTypeDword = 4;   // REG_DWORD, 4 bytes little-endian

struct TStoreValue {
  std::string Name;
  uint32_t Type = kTypeBinary;
  std::string Data;  // the value's bytes; a string's without a terminating NUL

  bool operator==(const TStoreValue& other) const {
    return Name == other.Name && Type == other.Type && Data == other.Data;
  }
};

// The values of one key in the order they were first stored. Names match
// without regard to ASCII case, as registry value names do.
class TStoreValues {
 public:
  const TStoreValue* Find(const std::string& name) const;
  // Replaces the value of that name (keeping its place and stored spelling)
  // or appends a new one.
  void Set(TStoreValue value);
  const std::vector<TStoreValue>& Values() const { return FValues; }

 private:
  std::vector<TStoreValue> FValues;
};

// Reads the values from `size` bytes of store text (which need not end with a
// NUL or a line break). Never fails: a line that is not a well-formed value is
// skipped; of several lines with one name, the last counts.
TStoreValues ParseStore(const char* text, size_t size);

// The store text for `values`; ParseStore reads it back to the same values.
std::string FormatStore(const TStoreValues& values);

// Registry names match without regard to ASCII case, whatever the locale.
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b);

// A DWORD's bytes, and back.
std::string DwordData(uint32_t value);
bool DecodeDword(const TStoreValue& value, uint32_t& out);

}  // namespace korvast::platform::store
