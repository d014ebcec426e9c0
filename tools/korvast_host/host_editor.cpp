// The editor window loop, the headless render and the PNG writer of
// korvast-host.
#include "host_editor.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "cli_options.h"
#include "editor/headless_render.h"
#include "host_editor_session.h"

namespace korvast::host {

bool RunEditorWindow(TPluginHost& plugin, const TEditorLoopOptions& options, std::string& error) {
  if ((plugin.Flags() & vst2::kFlagsHasEditor) == 0) {
    error = "the plug-in has no editor";
    return false;
  }
  // The size is needed before the editor opens, because the window is made to fit it.
  const TEditRectReply rect = plugin.EditGetRect();
  if (rect.Result == 0 || !rect.HasRect || rect.Width() <= 0 || rect.Height() <= 0) {
    error = "effEditGetRect gave no size";
    return false;
  }
  std::unique_ptr<THostWindow> window = THostWindow::Create(rect.Width(), rect.Height(), "korvast-host", error);
  if (!window) return false;
  std::unique_ptr<TEditorSession> session;
  // Made before effEditOpen, so automation the plug-in reports while opening is printed too.
  // Declared after the window, it is destroyed first and takes its callback hook away.
  if (options.Report || options.Commands) session = std::make_unique<TEditorSession>(plugin, options.Commands);
  if (plugin.EditOpen(window->ParentHandle()) == 0) {
    error = "effEditOpen failed";
    return false;
  }
  if (options.Report) {
    // Where the editor is on the screen, for whoever drives the pointer.
    int32_t x = 0;
    int32_t y = 0;
    // Pending window events are handled before the position is asked for.
    window->PumpEvents();
    window->ClientOrigin(x, y);
    std::printf("editor %d %d %d %d\n", x, y, rect.Width(), rect.Height());
    // Standard output into a pipe is buffered in full, so without the flush a waiting script would
    // not see the line.
    std::fflush(stdout);
  }
  using TClock = std::chrono::steady_clock;
  // Counted from after the open, so a slow effEditOpen does not eat into Seconds. With Seconds at
  // 0 or below the loop ignores this time.
  const TClock::time_point end =
      TClock::now() + std::chrono::milliseconds(static_cast<int64_t>(options.Seconds * 1000.0));
  // Events are pumped first in each round, so a closed window ends the loop before another
  // effEditIdle.
  while (window->PumpEvents() && (options.Seconds <= 0 || TClock::now() < end)) {
    plugin.EditIdle();
    if (session && !session->Poll()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(options.IdleMs));
  }
  // The editor is closed while its parent window still exists; the pump after it handles events
  // the closing left behind.
  plugin.EditClose();
  window->PumpEvents();
  return true;
}

bool RenderEditorHeadless(TPluginHost& plugin, int32_t ticks, int32_t program, TPicture& picture,
                          std::string& error, int32_t clickX, int32_t clickY) {
  const TEditRectReply rect = plugin.EditGetRect();
  if (rect.Result == 0 || !rect.HasRect) {
    error = "effEditGetRect gave no size";
    return false;
  }
  // The request is on only around effEditOpen and is withdrawn before the result is looked at, so
  // a failed open cannot leave it set for a later editor.
  SetHeadlessEditorRequest(true);
  const TVstIntPtr opened = plugin.EditOpen(nullptr);
  SetHeadlessEditorRequest(false);
  if (opened == 0) {
    error = "effEditOpen failed";
    return false;
  }
  if (program >= 0) plugin.SetProgram(program);
  // The plug-in is handed a bare pointer with the width and height, so the buffer must hold width
  // * height pixels and live until Dispatch returns.
  std::vector<uint32_t> pixels(size_t(rect.Width()) * size_t(rect.Height()));
  THeadlessRenderRequest request;
  request.Ticks = ticks;
  request.Width = rect.Width();
  request.Height = rect.Height();
  request.Pixels = pixels.data();
  request.ClickX = clickX;
  request.ClickY = clickY;
  const TVstIntPtr rendered = plugin.Dispatch(vst2::effVendorSpecific, kHeadlessRenderIndex, 0, &request);
  // Closed before the answer is checked, so both outcomes leave the editor closed.
  plugin.EditClose();
  if (rendered != 1) {
    error = "the plug-in answered no headless render (not Korvast, or too old)";
    return false;
  }
  picture.Width = rect.Width();
  picture.Height = rect.Height();
  picture.Pixels = std::move(pixels);
  // Drops the top byte and keeps the colour: 0xFF336699 becomes 0x336699. picture is touched only
  // after a successful render.
  for (uint32_t& pixel : picture.Pixels) pixel &= 0xFFFFFFu;
  return true;
}

// Unpacks each pixel into red, green, blue bytes, so 0x336699 becomes 33 66 99 in hex whatever the
// machine's byte order. Pixels must hold Width * Height entries, as stb reads that many from rgb
// with a row stride of Width * 3.
bool WritePicturePng(const std::string& path, const TPicture& picture, std::string& error) {
  std::vector<uint8_t> rgb(picture.Pixels.size() * 3);
  for (size_t i = 0; i < picture.Pixels.size(); ++i) {
    rgb[i * 3] = uint8_t(picture.Pixels[i] >> 16);
    rgb[i * 3 + 1] = uint8_t(picture.Pixels[i] >> 8);
    rgb[i * 3 + 2] = uint8_t(picture.Pixels[i]);
  }
  if (stbi_write_png(path.c_str(), picture.Width, picture.Height, 3, rgb.data(), picture.Width * 3) == 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

int RunEditorCommand(const std::string& pluginPath, const TEditorLoopOptions& options, long long program,
                     const std::vector<TParamAssignment>& assignments) {
  TPluginHost plugin;
  if (plugin.Load(pluginPath) != TLoadStatus::kOk) {
    std::fprintf(stderr, "korvast-host: error: %s\n", plugin.LastError().c_str());
    return 1;
  }
  // Rate and block size are set between open and resume, so they are in place when processing is
  // switched on.
  plugin.Open();
  plugin.SetSampleRate(44100.0f);
  plugin.SetBlockSize(512);
  plugin.Resume();
  std::string error;
  if (!ApplySettings(plugin, program, assignments, error)) {
    std::fprintf(stderr, "korvast-host: error: %s\n", error.c_str());
    return 1;
  }
  const bool ok = RunEditorWindow(plugin, options, error);
  // Suspended before ok is looked at, so a failed editor run takes the same way down as a good
  // one.
  plugin.Suspend();
  if (!ok) {
    std::fprintf(stderr, "korvast-host: error: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// Works without rate, block size or resume, as it processes no audio here. The program goes to the
// render function, which selects it with the editor open.
int RunScreenshotCommand(const std::string& pluginPath, const std::string& out, int32_t ticks, int32_t program,
                         int32_t clickX, int32_t clickY) {
  TPluginHost plugin;
  if (plugin.Load(pluginPath) != TLoadStatus::kOk) {
    std::fprintf(stderr, "korvast-host: error: %s\n", plugin.LastError().c_str());
    return 1;
  }
  plugin.Open();
  TPicture picture;
  std::string error;
  // The short circuit keeps a failed render from writing a file, and error holds the message of
  // whichever step failed.
  if (!RenderEditorHeadless(plugin, ticks, program, picture, error, clickX, clickY) ||
      !WritePicturePng(out, picture, error)) {
    std::fprintf(stderr, "korvast-host: error: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s (%d x %d)\n", out.c_str(), picture.Width, picture.Height);
  return 0;
}

}  // namespace korvast::host
