// Parsing of korvast-host's command-line values, and applying a program and
// parameter assignments to a loaded plug-in. Kept apart from main() so that
// the tests can check them.
#pragma once

#include <string>
#include <vector>

#include "host_render.h"
#include "plugin_host.h"

namespace korvast::host {

// "--param INDEX_OR_NAME=VALUE"; VALUE is the host value (normalised 0-1).
struct TParamAssignment {
  std::string Target;
  float Value = 0;
};

// Strict numbers: the whole text must be the number.
bool ParseInt(const std::string& text, long long& value);
bool ParseDouble(const std::string& text, double& value);

bool ParseParamAssignment(const std::string& text, TParamAssignment& assignment, std::string& error);
// "FRAME:STATUS,DATA1,DATA2" with decimal or 0x-hex bytes; DATA1 and DATA2
// may be left out (they are 0 then).
bool ParseMidiArgument(const std::string& text, TTimedMidi& midi, std::string& error);
// "f1,f2,..." in Hz.
bool ParseFrequencyList(const std::string& text, std::vector<double>& frequencies, std::string& error);

// A parameter index ("3") or a name matched case-insensitively against the
// plug-in's parameter names (surrounding spaces ignored).
bool ResolveParameter(TPluginHost& host, const std::string& target, TVstInt32& index, std::string& error);

// Selects the program (if program >= 0), then sets each assignment in order.
bool ApplySettings(TPluginHost& host, long long program, const std::vector<TParamAssignment>& assignments,
                   std::string& error);

}  // namespace korvast::host
