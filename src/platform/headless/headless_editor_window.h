// THeadlessEditorWindow: an editor window without a window system. Its
// "screen" is a pixel copy that receives the editor's picture at every
// repaint; its timer advances only when told to. Used by the editor tests,
// the benchmark and the screenshot hook of korvast-host.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/editor_window.h"

namespace korvast::platform {

// Every method: the editor thread (the one thread of a test).
class THeadlessEditorWindow final : public TEditorWindow {
 public:
  THeadlessEditorWindow(TEditorWindowClient& client, int32_t width, int32_t height);

  // Opens whatever the parent: there is nothing to place it in.
  bool Open(void* parentWindow, intptr_t hostDisplay) override;
  void Invalidate() override { FInvalid = true; }
  // Takes the handed-over requests and carries out a pending repaint; the
  // timer does not move.
  void Idle() override;
  void SetTimerInterval(int32_t milliseconds) override { FIntervalMs = milliseconds; }
  uintptr_t NativeHandle() const override { return 0; }

  // Runs count timer ticks as a window system would: before each, the
  // handed-over requests and a pending repaint; after each, its repaint.
  void RunTicks(int32_t count);
  // Ticks until a tick repaints nothing, at most limit ticks; answers the
  // ticks run. Leaves the animation at rest.
  int32_t RunUntilIdle(int32_t limit = 10000);

  // What the window shows: the picture of its last repaint (all 0 before any).
  TPixelView Screen() const { return TPixelView{FScreen.data(), FWidth, FHeight}; }
  uint32_t ScreenPixel(int32_t x, int32_t y) const { return FScreen[size_t(y) * size_t(FWidth) + size_t(x)]; }
  // Repaints so far (each one asked the editor for its picture).
  int32_t RepaintCount() const { return FRepaints; }
  int32_t TimerInterval() const { return FIntervalMs; }
  int32_t TicksRun() const { return FTicks; }
  bool IsOpen() const { return FOpen; }

 private:
  // The window system's repaint: only when something asked for one.
  bool Flush();

  TEditorWindowClient& FClient;
  int32_t FWidth;
  int32_t FHeight;
  int32_t FIntervalMs = 0;
  int32_t FRepaints = 0;
  int32_t FTicks = 0;
  bool FInvalid = false;
  bool FOpen = false;
  std::vector<uint32_t> FScreen;
};

}  // namespace korvast::platform
