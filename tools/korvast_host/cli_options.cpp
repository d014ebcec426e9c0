// korvast-host command-line values.
#include "cli_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace korvast::host {

namespace {

// Text of nothing but spaces gives an empty string, which the number parsers below reject. The
// unsigned char casts matter: isspace is undefined for negative char values.
std::string Trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::string Lower(std::string text) {
  for (auto& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// Decimal unless the text starts with 0x: "0x90" gives 144, and "010" gives 10 because base 10
// knows no octal prefix. byte is written only on success.
bool ParseByte(const std::string& text, std::uint8_t& byte) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const bool hex = trimmed.size() > 2 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X');
  const unsigned long value = std::strtoul(trimmed.c_str(), &end, hex ? 16 : 10);
  // strtoul takes a minus sign and wraps the result round, so a large negative text could land
  // within 0 to 255; signs are therefore refused outright. The end pointer catches trailing text
  // such as "12x", and a bare "0x", which stops at the x.
  if (errno != 0 || end == nullptr || *end != '\0' || value > 255 || trimmed[0] == '-' || trimmed[0] == '+') {
    return false;
  }
  byte = static_cast<std::uint8_t>(value);
  return true;
}

}  // namespace

bool ParseInt(const std::string& text, long long& value) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  errno = 0;
  // errno is cleared beforehand because strtoll sets it on overflow but never resets it. On
  // failure value keeps what the caller put there.
  const long long parsed = std::strtoll(trimmed.c_str(), &end, 10);
  if (errno != 0 || end == nullptr || *end != '\0') return false;
  value = parsed;
  return true;
}

bool ParseDouble(const std::string& text, double& value) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(trimmed.c_str(), &end);
  // strtod also accepts "inf" and "nan", so a finite result is demanded on top of the errno check,
  // which catches "1e400".
  if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool ParseParamAssignment(const std::string& text, TParamAssignment& assignment, std::string& error) {
  // The value never holds '=', a name might: split at the last one.
  const std::size_t equals = text.rfind('=');
  if (equals == std::string::npos) {
    error = "--param wants INDEX_OR_NAME=VALUE, not '" + text + "'";
    return false;
  }
  // Spaces around the name are dropped and inner ones stay: "Low Cut = 0.5" gives the target "Low
  // Cut" and the value 0.5.
  const std::string target = Trim(text.substr(0, equals));
  double value = 0;
  if (target.empty() || !ParseDouble(text.substr(equals + 1), value)) {
    error = "--param wants INDEX_OR_NAME=VALUE with a number as VALUE, not '" + text + "'";
    return false;
  }
  assignment.Target = target;
  assignment.Value = static_cast<float>(value);
  return true;
}

// "480:0x90,60,100" gives frame 480 and the bytes 144, 60, 100. midi is filled in only after all
// checks have passed.
bool ParseMidiArgument(const std::string& text, TTimedMidi& midi, std::string& error) {
  const std::string usage = "--midi wants FRAME:STATUS[,DATA1[,DATA2]], not '" + text + "'";
  const std::size_t colon = text.find(':');
  long long frame = 0;
  if (colon == std::string::npos || !ParseInt(text.substr(0, colon), frame) || frame < 0) {
    error = usage;
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::size_t pos = colon + 1;
  for (;;) {
    const std::size_t comma = text.find(',', pos);
    std::uint8_t byte = 0;
    // An empty item fails in ParseByte, so "0:", "0:0x90," and "0:0x90,,100" are all refused.
    if (!ParseByte(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos), byte)) {
      error = usage;
      return false;
    }
    bytes.push_back(byte);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  // bytes[0] exists here, as the loop is left normally only after a push.
  if (bytes.size() > 3 || (bytes[0] & 0x80) == 0) {
    error = usage + " (a status byte has its top bit set, and at most two data bytes follow)";
    return false;
  }
  midi.Frame = frame;
  midi.Status = bytes[0];
  midi.Data1 = bytes.size() > 1 ? bytes[1] : 0;
  midi.Data2 = bytes.size() > 2 ? bytes[2] : 0;
  return true;
}

// The list is cleared first, and a bad item stops the parse with the earlier ones already stored,
// so callers should use the list only when this returns true. Empty text is an error, not an empty
// list.
bool ParseFrequencyList(const std::string& text, std::vector<double>& frequencies, std::string& error) {
  frequencies.clear();
  std::size_t pos = 0;
  for (;;) {
    const std::size_t comma = text.find(',', pos);
    double f = 0;
    const std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    if (!ParseDouble(item, f) || !(f > 0.0)) {
      error = "--freqs wants positive numbers separated by commas, not '" + text + "'";
      return false;
    }
    frequencies.push_back(f);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return true;
}

bool ResolveParameter(TPluginHost& host, const std::string& target, TVstInt32& index, std::string& error) {
  const TVstInt32 count = host.NumParams();
  long long number = 0;
  // Numbers are tried first, so a target that reads as an integer is always an index, even when a
  // parameter bears that name; out of range, it fails without a search by name.
  if (ParseInt(target, number)) {
    if (number < 0 || number >= count) {
      error = "parameter index " + target + " is out of range (the plug-in has " + std::to_string(count) + ")";
      return false;
    }
    index = static_cast<TVstInt32>(number);
    return true;
  }
  const std::string wanted = Lower(Trim(target));
  for (TVstInt32 i = 0; i < count; ++i) {
    // Both sides go through the same trimming and lower-casing. When several parameters share a
    // name, the lowest index wins.
    if (Lower(Trim(host.GetParamName(i))) == wanted) {
      index = i;
      return true;
    }
  }
  error = "the plug-in has no parameter named '" + target + "' (see: korvast-host info)";
  return false;
}

// A negative program leaves the current one selected. The program comes first so that the
// assignments act on the chosen one.
bool ApplySettings(TPluginHost& host, long long program, const std::vector<TParamAssignment>& assignments,
                   std::string& error) {
  if (program >= 0) {
    if (program >= host.NumPrograms()) {
      error = "program " + std::to_string(program) + " is out of range (the plug-in has " +
              std::to_string(host.NumPrograms()) + ")";
      return false;
    }
    host.SetProgram(static_cast<TVstInt32>(program));
  }
  for (const TParamAssignment& assignment : assignments) {
    TVstInt32 index = 0;
    // Stops at the first target that cannot be resolved; the program and the assignments before it
    // stay applied. A parameter given twice is set twice, so the later value is the last one sent.
    if (!ResolveParameter(host, assignment.Target, index, error)) return false;
    host.SetParameter(index, assignment.Value);
  }
  return true;
}

}  // namespace korvast::host
