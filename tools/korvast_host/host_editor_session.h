// What korvast-host's editor window tells and takes while it runs: a line
// for every automation report and program change the plug-in makes, and
// commands read from standard input (MIDI controllers, programs, parameter
// values), so that a person or a test script can play the host's part.
//
// Threads: the host's GUI thread, but the reader of standard input, which
// only hands lines over.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugin_host.h"

namespace korvast::host {

class TEditorSession {
 public:
  // Reports go to standard output from now on; commands are read when
  // readCommands is set.
  TEditorSession(TPluginHost& plugin, bool readCommands);
  ~TEditorSession();
  TEditorSession(const TEditorSession&) = delete;
  TEditorSession& operator=(const TEditorSession&) = delete;

  // Runs the commands that came in and reports a program change or a new
  // name of the current program. False once a "quit" came.
  bool Poll();

  // One command line: "cc CONTROLLER VALUE", "program N", "param INDEX_OR_NAME=VALUE",
  // "quit". False (and error) for anything else.
  bool Run(const std::string& line, std::string& error);

 private:
  struct TShared;
  TPluginHost& FPlugin;
  std::shared_ptr<TShared> FShared;
  TVstInt32 FReportedProgram = -1;
  std::string FReportedName;
  bool FQuit = false;
};

}  // namespace korvast::host
