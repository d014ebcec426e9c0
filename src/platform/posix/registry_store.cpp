// Parser and writer of the Linux settings store's text (see registry_store.h).
// Every read is bounds-checked against the line it belongs to.
#include "platform/posix/registry_store.h"

#include <utility>

namespace korvast::platform::store {

namespace {

// Turns the text of one store into values and back. For reading, the text is cut at line breaks
// and a cursor runs once over each line; the line becomes a value only if it fits one of the known
// forms to its very end, and values with the same name are merged as they are added. Writing goes
// through the append helpers, which escape control bytes, because a raw line break inside a name
// or string would split the value in two at the next read.
constexpr char kHexDigits[] = "0123456789abcdef";

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A cursor over one line: [FPos, FEnd) is what is left of it.
struct TLineReader {
  const char* FPos;
  const char* FEnd;

  bool AtEnd() const { return FPos == FEnd; }
  char Peek() const { return *FPos; }  // only when !AtEnd()

  void SkipBlanks() {
    while (!AtEnd() && (*FPos == ' ' || *FPos == '\t')) ++FPos;
  }

  bool Take(char c) {
    if (AtEnd() || *FPos != c) return false;
    ++FPos;
    return true;
  }

  // Takes `word` if the line goes on with it, in any ASCII case.
  bool TakeWord(const char* word) {
    // A copy of the cursor does the matching, so a failed attempt consumes nothing. ParseLine
    // depends on this when it tries one prefix after another at the same place.
    const char* p = FPos;
    for (; *word != '\0'; ++word, ++p) {
      if (p == FEnd) return false;
      // Only the line's character is folded, so `word` itself must be given in lower case.
      if (LowerAscii(*p) != *word) return false;
    }
    FPos = p;
    return true;
  }

  // Up to `maxDigits` hex digits (at least one) as a number.
  bool TakeHex(int maxDigits, uint32_t& out) {
    uint32_t value = 0;
    int digits = 0;
    // The digit limit keeps the number within 32 bits, as callers ask for 8 at most. A surplus
    // digit stays unread and fails the caller's next check: in "dword:123456789" the 9 is left
    // over and the line is refused.
    while (!AtEnd() && digits < maxDigits && HexValue(*FPos) >= 0) {
      value = value * 16 + static_cast<uint32_t>(HexValue(*FPos));
      ++FPos;
      ++digits;
    }
    if (digits == 0) return false;
    out = value;
    return true;
  }

  // A double-quoted text with \\, \" and \xHH escapes; the opening quote is next.
  bool TakeQuoted(std::string& out) {
    if (!Take('"')) return false;
    // Collected aside, so `out` stays as it was when the text turns out to be malformed.
    std::string text;
    while (!AtEnd()) {
      const char c = *FPos++;
      if (c == '"') {
        out = std::move(text);
        return true;
      }
      if (c != '\\') {
        text.push_back(c);
        continue;
      }
      if (AtEnd()) return false;
      const char escaped = *FPos++;
      if (escaped == '\\' || escaped == '"') {
        text.push_back(escaped);
      } else if (escaped == 'x' || escaped == 'X') {
        // Both digits are checked before either is used, since HexValue gives -1 for other
        // characters. For \x41 the byte is 4 * 16 + 1 = 65, an 'A'.
        if (FEnd - FPos < 2 || HexValue(FPos[0]) < 0 || HexValue(FPos[1]) < 0) return false;
        text.push_back(static_cast<char>(HexValue(FPos[0]) * 16 + HexValue(FPos[1])));
        FPos += 2;
      } else {
        return false;
      }
    }
    return false;  // no closing quote
  }

  // Comma-separated bytes of one or two hex digits each; may be empty.
  bool TakeByteList(std::string& out) {
    std::string bytes;
    SkipBlanks();
    // Nothing after the prefix is a value of zero bytes, which AppendByteList writes for empty
    // data.
    if (AtEnd()) {
      out.clear();
      return true;
    }
    for (;;) {
      uint32_t byte = 0;
      // Also refuses a trailing comma: after "00," the loop comes back here with no digit left.
      if (!TakeHex(2, byte)) return false;
      bytes.push_back(static_cast<char>(byte));
      SkipBlanks();
      if (AtEnd()) break;
      if (!Take(',')) return false;
      SkipBlanks();
    }
    out = std::move(bytes);
    return true;
  }
};

// One line of store text as a value; false for anything else.
bool ParseLine(const char* begin, const char* end, TStoreValue& out) {
  TLineReader reader{begin, end};
  reader.SkipBlanks();
  if (reader.AtEnd() || reader.Peek() != '"') return false;  // blank, comment or garbage
  TStoreValue value;
  if (!reader.TakeQuoted(value.Name)) return false;
  reader.SkipBlanks();
  if (!reader.Take('=')) return false;
  reader.SkipBlanks();
  if (reader.AtEnd()) return false;
  if (reader.Peek() == '"') {
    value.Type = kTypeString;
    if (!reader.TakeQuoted(value.Data)) return false;
  } else if (reader.TakeWord("dword:")) {
    uint32_t number = 0;
    if (!reader.TakeHex(8, number)) return false;
    value.Type = kTypeDword;
    value.Data = DwordData(number);
  } else if (reader.TakeWord("hex:")) {
    value.Type = kTypeBinary;
    if (!reader.TakeByteList(value.Data)) return false;
  } else if (reader.TakeWord("hex(")) {
    // The type number goes straight into the local `value`, so a line that fails later leaves
    // `out` untouched.
    if (!reader.TakeHex(8, value.Type) || !reader.Take(')') || !reader.Take(':')) return false;
    if (!reader.TakeByteList(value.Data)) return false;
  } else {
    return false;
  }
  reader.SkipBlanks();
  // Anything but blanks after the value refuses the whole line, even a comment.
  if (!reader.AtEnd()) return false;
  out = std::move(value);
  return true;
}

void AppendQuoted(std::string& out, const std::string& text) {
  out.push_back('"');
  for (const char c : text) {
    // Unsigned, because where char is signed the bytes from 0x80 up would be negative and be
    // escaped as control bytes.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out.push_back(kHexDigits[byte >> 4]);
      out.push_back(kHexDigits[byte & 15]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

void AppendHex(std::string& out, uint32_t value, int digits) {
  // Highest digit first: 0x7f with two digits gives '7' at shift 4, then 'f' at shift 0.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kHexDigits[(value >> shift) & 15]);
}

void AppendByteList(std::string& out, const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out.push_back(',');
    AppendHex(out, static_cast<unsigned char>(bytes[i]), 2);
  }
}

}  // namespace

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// A key holds a handful of values: a plain search beats an index.
const TStoreValue* TStoreValues::Find(const std::string& name) const {
  // The pointer leads into the vector, so a later Set may change the value behind it or, by
  // appending, leave it dangling.
  for (const TStoreValue& value : FValues) {
    if (EqualsIgnoringAsciiCase(value.Name, name)) return &value;
  }
  return nullptr;
}

void TStoreValues::Set(TStoreValue value) {
  for (TStoreValue& existing : FValues) {
    if (!EqualsIgnoringAsciiCase(existing.Name, value.Name)) continue;
    existing.Type = value.Type;
    existing.Data = std::move(value.Data);
    return;
  }
  FValues.push_back(std::move(value));
}

TStoreValues ParseStore(const char* text, size_t size) {
  TStoreValues values;
  if (text == nullptr) return values;
  const char* const end = text + size;
  const char* line = text;
  while (line < end) {
    const char* lineEnd = line;
    while (lineEnd < end && *lineEnd != '\n') ++lineEnd;
    const char* contentEnd = lineEnd;
    if (contentEnd > line && contentEnd[-1] == '\r') --contentEnd;
    TStoreValue value;
    if (ParseLine(line, contentEnd, value)) values.Set(std::move(value));
    // A last line without a line break ends the loop here instead of stepping past the buffer.
    line = lineEnd < end ? lineEnd + 1 : end;
  }
  return values;
}

std::string FormatStore(const TStoreValues& values) {
  std::string out = "; Korvast settings: the values of one registry key, one a line.\n";
  for (const TStoreValue& value : values.Values()) {
    AppendQuoted(out, value.Name);
    out.push_back('=');
    uint32_t number = 0;
    // A DWORD whose data is not exactly 4 bytes fails here and is written as hex(4): below, which
    // keeps its bytes.
    if (DecodeDword(value, number)) {
      out += "dword:";
      AppendHex(out, number, 8);
    } else if (value.Type == kTypeString) {
      AppendQuoted(out, value.Data);
    } else if (value.Type == kTypeBinary) {
      out += "hex:";
      AppendByteList(out, value.Data);
    } else {
      out += "hex(";
      // As few digits as the type number needs, but at least one: 7 gives "7", 0x10 gives "10".
      // The limit of 8 also prevents a shift by 32 bits, which is undefined.
      int digits = 1;
      while (digits < 8 && (value.Type >> (digits * 4)) != 0) ++digits;
      AppendHex(out, value.Type, digits);
      out += "):";
      AppendByteList(out, value.Data);
    }
    out.push_back('\n');
  }
  return out;
}

std::string DwordData(uint32_t value) {
  std::string bytes(4, '\0');
  // Shifting puts the lowest byte first whatever the machine's byte order: 0x12345678 becomes 78
  // 56 34 12.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}

bool DecodeDword(const TStoreValue& value, uint32_t& out) {
  if (value.Type != kTypeDword || value.Data.size() != 4) return false;
  uint32_t number = 0;
  // Starts at the highest byte, the last one stored, so each step moves the earlier bytes up by 8
  // bits.
  for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(value.Data[i]);
  out = number;
  return true;
}

}  // namespace korvast::platform::store
