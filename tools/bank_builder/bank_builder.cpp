// bank_builder: turns the factory bank's text table (resources/factory_bank.txt,
// whose header explains the format) into a VST 2 bank file: a 156-byte bank
// header "CcnK"/"FxBk" and one program chunk "CcnK"/"FxCk" of 56 + 4 x n bytes
// per program, every number big-endian.
//
//   bank_builder <table.txt> <bank.fxb>
//
// The table is checked strictly (a typo must fail the build, not ship a wrong
// preset): every line known, every number whole and within range, every
// program with the declared count of values, names that fit their field.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vst/vst_bank_layout.h"

namespace {

using korvast::vst2::kBankHeaderBytes;
using korvast::vst2::kBankReservedBytes;
using korvast::vst2::kProgramHeaderBytes;
using korvast::vst2::kProgramNameBytes;
// Parses the text table into a TBank, lays out the whole bank in memory and only then writes it,
// so a faulty table never touches the output. ParseTable collects the bank-wide settings and
// passes each program line to ParseProgram, which needs the value count by then. Table errors are
// thrown by Fail and caught in main, which prints them and returns 1. BuildBank repeats none of
// the parser's checks: it relies on a four-character id, names that fit and equal value counts.
constexpr int32_t kFormatVersion = korvast::vst2::kBankFormatVersion;

struct TProgram {
  std::string Name;
  std::vector<float> Values;
};

// An empty id and the two -1 values mean "not given yet". Zero could not mark a missing version,
// since 0 is a valid one.
struct TBank {
  std::string PluginId;
  int32_t PluginVersion = -1;
  int ValueCount = -1;
  std::vector<TProgram> Programs;
};

struct TTableError {
  std::string Message;
};

// Never returns, and callers depend on that: the code after a failed check goes on as if the check
// had passed.
[[noreturn]] void Fail(int line, const std::string& message) {
  throw TTableError{"line " + std::to_string(line) + ": " + message};
}

// A decimal number, nothing else: no hex floats, infinities or NaNs, no
// trailing characters. strtof rounds to the nearest single-precision number.
bool ParseDecimalFloat(const std::string& token, float& out) {
  // For an empty token strtof converts nothing and leaves end at the start, which is also the
  // token's end, so without this line it would pass as 0.
  if (token.empty()) return false;
  for (const char c : token) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return false;
  }
  errno = 0;
  char* end = nullptr;
  // The program never calls setlocale, so strtof runs in the "C" locale and expects a point,
  // whatever the user's settings.
  const float value = std::strtof(token.c_str(), &end);
  // "1.2.3" gets past the character filter, but strtof stops at the second point and the end test
  // refuses it. ERANGE catches overflow such as 1e99.
  if (end != token.c_str() + token.size() || errno == ERANGE || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// Both bounds are inclusive, and out is written only on success. Base 10 is fixed, so "010" is ten
// and not octal eight.
bool ParseInteger(const std::string& token, long long minimum, long long maximum, long long& out) {
  if (token.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(token.c_str(), &end, 10);
  if (end != token.c_str() + token.size() || errno == ERANGE || value < minimum || value > maximum) return false;
  out = value;
  return true;
}

// "program "<name>" <values...>"; `rest` is what follows the keyword.
TProgram ParseProgram(int line, const std::string& rest, int valueCount) {
  // The first two quotes delimit the name. There is no escape, so a name cannot contain a quote.
  const size_t open = rest.find('"');
  const size_t close = open == std::string::npos ? std::string::npos : rest.find('"', open + 1);
  if (open == std::string::npos || close == std::string::npos || rest.find_first_not_of(" \t") != open) {
    Fail(line, "a program line needs a name in double quotes");
  }
  TProgram program;
  program.Name = rest.substr(open + 1, close - open - 1);
  // Exactly the field's length is allowed; such a name is stored without a NUL.
  if (program.Name.size() > kProgramNameBytes) {
    Fail(line, "program name longer than " + std::to_string(kProgramNameBytes) + " characters");
  }
  for (const char c : program.Name) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) {
      Fail(line, "program names hold printable ASCII characters only");
    }
  }
  std::istringstream values(rest.substr(close + 1));
  std::string token;
  while (values >> token) {
    float value = 0;
    if (!ParseDecimalFloat(token, value)) Fail(line, "not a decimal number: " + token);
    // Negative zero is refused too: it would store a set sign bit.
    if (!(value >= 0.0f && value <= 1.0f) || std::signbit(value)) Fail(line, "a normalised value must lie in 0 to 1: " + token);
    program.Values.push_back(value);
  }
  if (static_cast<int>(program.Values.size()) != valueCount) {
    Fail(line, "expected " + std::to_string(valueCount) + " values, found " +
                   std::to_string(program.Values.size()));
  }
  return program;
}

TBank ParseTable(std::istream& in) {
  TBank bank;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    // A carriage return is not in the blank set used below, so an empty line with a Windows ending
    // would otherwise be taken for an unknown keyword.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] == '#') continue;
    const size_t keywordEnd = text.find_first_of(" \t", first);
    // When the keyword ends the line, keywordEnd is npos and the count becomes huge; substr cuts
    // it off at the end of the text.
    const std::string keyword = text.substr(first, keywordEnd - first);
    const std::string rest = keywordEnd == std::string::npos ? std::string() : text.substr(keywordEnd);
    std::istringstream words(rest);
    std::string argument;
    std::string extra;
    if (keyword == "program") {
      // The three settings may come in any order among themselves, but all of them before the
      // first program.
      if (bank.PluginId.empty() || bank.PluginVersion < 0 || bank.ValueCount < 0) {
        Fail(line, "plugin-id, plugin-version and values must come before the programs");
      }
      bank.Programs.push_back(ParseProgram(line, rest, bank.ValueCount));
      continue;
    }
    if (keyword != "plugin-id" && keyword != "plugin-version" && keyword != "values") {
      Fail(line, "unknown line: " + keyword);
    }
    if (!(words >> argument) || (words >> extra)) Fail(line, keyword + " takes exactly one argument");
    long long number = 0;
    if (keyword == "plugin-id") {
      if (!bank.PluginId.empty()) Fail(line, "plugin-id given twice");
      if (argument.size() != 4) Fail(line, "plugin-id is four characters");
      bank.PluginId = argument;
    } else if (keyword == "plugin-version") {
      if (bank.PluginVersion >= 0) Fail(line, "plugin-version given twice");
      if (!ParseInteger(argument, 0, INT32_MAX, number)) Fail(line, "plugin-version is a whole number");
      bank.PluginVersion = static_cast<int32_t>(number);
    } else if (keyword == "values") {
      if (bank.ValueCount >= 0) Fail(line, "values given twice");
      if (!ParseInteger(argument, 1, 1024, number)) Fail(line, "values is a count from 1 to 1024");
      bank.ValueCount = static_cast<int>(number);
    }
  }
  // Also covers missing settings: a program is accepted only once all three are known, so a
  // returned bank has no -1 left in it.
  if (bank.Programs.empty()) Fail(line, "the table holds no programs");
  return bank;
}

// Emits the highest byte first on any host: 5736 is 0x1668 and becomes 00 00 16 68.
void PutInt(std::vector<unsigned char>& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(bits >> shift));
}

void PutFloat(std::vector<unsigned char>& out, float value) {
  int32_t bits = 0;
  static_assert(sizeof bits == sizeof value, "single precision is 32 bits");
  std::memcpy(&bits, &value, sizeof bits);
  PutInt(out, bits);
}

// Reads four characters without looking for a NUL, so the tag must have at least that many.
void PutTag(std::vector<unsigned char>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

void PutZeros(std::vector<unsigned char>& out, size_t count) {
  out.insert(out.end(), count, 0);
}

// The order of the Put calls is the file layout. With 17 values a chunk takes 56 + 68 = 124 bytes,
// and 45 of them after the 156-byte header make 5736.
std::vector<unsigned char> BuildBank(const TBank& bank) {
  const size_t programBytes = kProgramHeaderBytes + 4 * static_cast<size_t>(bank.ValueCount);
  const size_t totalBytes = kBankHeaderBytes + bank.Programs.size() * programBytes;
  std::vector<unsigned char> out;
  out.reserve(totalBytes);
  PutTag(out, "CcnK");
  // This bank stores its whole length here, while each program chunk stores
  // its length less the 8 bytes of tag and size.
  PutInt(out, static_cast<int32_t>(totalBytes));
  PutTag(out, "FxBk");
  PutInt(out, kFormatVersion);
  PutTag(out, bank.PluginId.c_str());
  PutInt(out, bank.PluginVersion);
  PutInt(out, static_cast<int32_t>(bank.Programs.size()));
  PutZeros(out, kBankReservedBytes);
  for (const TProgram& program : bank.Programs) {
    PutTag(out, "CcnK");
    PutInt(out, static_cast<int32_t>(programBytes - 8));
    PutTag(out, "FxCk");
    PutInt(out, kFormatVersion);
    PutTag(out, bank.PluginId.c_str());
    PutInt(out, bank.PluginVersion);
    PutInt(out, bank.ValueCount);
    out.insert(out.end(), program.Name.begin(), program.Name.end());
    // The subtraction is unsigned and would wrap for a name longer than the field; ParseProgram
    // has already refused those.
    PutZeros(out, kProgramNameBytes - program.Name.size());
    for (const float value : program.Values) PutFloat(out, value);
  }
  return out;
}

// Writes to a temporary file beside the target and renames it at the end, so a write that fails
// halfway leaves the target as it was.
bool WriteFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the disk only now, so the stream is tested after closing; a full
    // disk can show up here first.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Returns 2 for wrong usage, and 1 for an unreadable table, a table error or a failed write.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <table.txt> <bank.fxb>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  try {
    const TBank bank = ParseTable(in);
    if (!WriteFileAtomically(argv[2], BuildBank(bank))) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
      return 1;
    }
  } catch (const TTableError& error) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.Message.c_str());
    return 1;
  }
  return 0;
}
