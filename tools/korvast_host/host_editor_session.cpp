// The editor window's reports and commands.
#include "host_editor_session.h"

#include <cstdio>
#include <sstream>

#include "cli_options.h"

namespace korvast::host {

// Lines from the reader thread, which may outlive the session (a blocked
// read cannot be called off), hence shared.
struct TEditorSession::TShared {
  // Guards Lines, which the reader thread appends to and Poll empties.
  std::mutex Lock;
  std::vector<std::string> Lines;
};

namespace {

// Flushed line by line, so that a script reading through a pipe gets each report at once.
void PrintLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

TEditorSession::TEditorSession(TPluginHost& plugin, bool readCommands)
    : FPlugin(plugin), FShared(std::make_shared<TShared>()) {
  // The hook captures this, so the session must stay at its address while the hook is set, and the
  // plug-in must outlive the session.
  FPlugin.SetCallbackHook([this](const THostCall& call) {
    if (call.Opcode != vst2::audioMasterAutomate) return;
    // What a host shows for the change: the plug-in's own name and text.
    char line[256];
    // snprintf cuts the line at 255 characters and still terminates it, so long names cannot
    // overrun the buffer. A line looks like: automate 3 "Gain" 0.5 "-6 dB".
    std::snprintf(line, sizeof line, "automate %d \"%s\" %.7g \"%s\"", call.Index,
                  FPlugin.GetParamName(call.Index).c_str(), double(call.Opt),
                  FPlugin.GetParamDisplay(call.Index).c_str());
    PrintLine(line);
  });
  if (!readCommands) return;
  // Captures a copy of the shared pointer and not this, so the queue lives on while the thread
  // needs it. Detached, because a join could wait for ever on a blocked read.
  std::thread([shared = FShared] {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
      std::string text(buffer);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      std::lock_guard<std::mutex> lock(shared->Lock);
      shared->Lines.push_back(text);
    }
  }).detach();
}

// The hook points into this object, so it has to go before the members do.
TEditorSession::~TEditorSession() { FPlugin.SetCallbackHook(nullptr); }

bool TEditorSession::Poll() {
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(FShared->Lock);
    // Only the swap happens under the lock; the commands run outside it, so a slow one does not
    // hold up the reader.
    lines.swap(FShared->Lines);
  }
  // A "quit" does not cut the batch short: lines that came with it still run, and Poll returns
  // false at the end.
  for (const std::string& line : lines) {
    std::string error;
    if (!line.empty() && !Run(line, error)) PrintLine("error " + error);
  }
  // A new program, or the current one renamed.
  const TVstInt32 program = FPlugin.GetProgram();
  const std::string name = FPlugin.GetProgramName();
  // Checked after the commands, so "program 5" is reported by the same Poll. FReportedProgram
  // starts at -1, so the first Poll reports the current program.
  if (program != FReportedProgram || name != FReportedName) {
    FReportedProgram = program;
    FReportedName = name;
    PrintLine("program " + std::to_string(program) + " \"" + name + "\"");
  }
  // Standard input running dry ends nothing: only the window or "quit" does.
  return !FQuit;
}

bool TEditorSession::Run(const std::string& line, std::string& error) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "quit") {
    FQuit = true;
    return true;
  }
  if (command == "cc") {
    long long controller = -1;
    long long value = -1;
    std::string a;
    std::string b;
    // Missing words leave the strings empty, which ParseInt rejects.
    words >> a >> b;
    if (!ParseInt(a, controller) || !ParseInt(b, value) || controller < 0 || controller > 127 || value < 0 ||
        value > 127) {
      error = "cc wants CONTROLLER VALUE, each 0 to 127";
      return false;
    }
    // "cc 7 100" sends B0 07 64 in hex, a control change on the first MIDI channel.
    FPlugin.ProcessEvents({TMidiMessage{0, 0xB0, std::uint8_t(controller), std::uint8_t(value)}});
    return true;
  }
  if (command == "program") {
    std::string a;
    words >> a;
    long long program = -1;
    if (!ParseInt(a, program) || program < 0 || program >= FPlugin.NumPrograms()) {
      error = "program wants 0 to " + std::to_string(FPlugin.NumPrograms() - 1);
      return false;
    }
    FPlugin.SetProgram(TVstInt32(program));
    return true;
  }
  if (command == "param") {
    std::string rest;
    // Takes the rest of the line rather than one word, so names with spaces work: "param Low
    // Cut=0.5".
    std::getline(words, rest);
    TParamAssignment assignment;
    // The -1 keeps the current program, so only the parameter changes.
    return ParseParamAssignment(rest, assignment, error) && ApplySettings(FPlugin, -1, {assignment}, error);
  }
  error = "unknown command '" + command + "' (cc, program, param, quit)";
  return false;
}

}  // namespace korvast::host
