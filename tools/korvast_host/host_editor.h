// korvast-host's editor commands and what the editor tests share with them:
// opening a plug-in's editor in a window of the host's own and running the
// host's event loop, and the headless render of Korvast's editor.
//
// Threads: the host's GUI thread, the one that made the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host_window.h"
#include "plugin_host.h"

namespace korvast::host {

struct TEditorLoopOptions {
  double Seconds = 0;   // 0: until the user closes the window
  int32_t IdleMs = 40;  // effEditIdle interval (hosts use 20 to 66 ms)
  // Report automation and program changes on standard output, and take
  // commands from standard input (host_editor_session.h).
  bool Report = false;
  bool Commands = false;
};

// effEditGetRect, a window of that size, effEditOpen in it, then events and
// effEditIdle every IdleMs until Seconds pass or the window is closed, then
// effEditClose. False (with error) when the plug-in has no editor or there
// is no display.
bool RunEditorWindow(TPluginHost& plugin, const TEditorLoopOptions& options, std::string& error);

// The plug-in's editor rendered headless (editor/headless_render.h): opened
// with KORVAST_HEADLESS set, program selected (if program >= 0) with the
// editor open, ticks timer ticks run, the picture copied, the editor closed.
bool RenderEditorHeadless(TPluginHost& plugin, int32_t ticks, int32_t program, TPicture& picture,
                          std::string& error, int32_t clickX = -1, int32_t clickY = -1);

// Writes an opaque PNG.
bool WritePicturePng(const std::string& path, const TPicture& picture, std::string& error);

// The command lines: "editor <plugin> [--seconds S] [--idle-ms N] ..." and
// "screenshot <plugin> --out FILE [--ticks N] [--program P]". The editor's
// program and parameter settings are made before the editor opens.
int RunEditorCommand(const std::string& pluginPath, const TEditorLoopOptions& options, long long program,
                     const std::vector<struct TParamAssignment>& assignments);
int RunScreenshotCommand(const std::string& pluginPath, const std::string& out, int32_t ticks, int32_t program,
                         int32_t clickX = -1, int32_t clickY = -1);

}  // namespace korvast::host
