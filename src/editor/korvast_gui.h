// TFmKorvast: the editor form. A borderless 653 x 262 window showing the skin,
// the fifteen knobs, the one-line readout and the glass over it, animated by
// its 28 ms timer (knob glide and text fade). The module makes one per
// effEditOpen through the factory of editor_registration.cpp and the
// framework destroys it at effEditClose.
//
// Threads: everything here runs on the editor thread (the thread of the
// host's effEditOpen and effEditIdle; on Windows its GUI thread, which
// delivers the window's messages). Other threads reach the editor only
// through the module's request flags, which the editor takes on its own
// thread (WindowPoll), so a program change elsewhere never touches a form
// that is being closed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/korvast_layout.h"
#include "editor/menu_look.h"
#include "editor/paint_box32.h"
#include "gfx/bitmap32.h"
#include "platform/editor_window.h"
#include "vst/vst_editor.h"

namespace korvast {

class TFont32;
class TKorvastDataModule;
struct TNumberRule;
struct TDragRow;
namespace platform {
class THeadlessEditorWindow;
}

enum class TEditorBackend { ebNative, ebHeadless };

// The timer component: its interval and whether it runs. The window carries
// it out; the about page changes the interval.
struct TTimer {
  int32_t Interval = kTimerIntervalMs;
  bool Enabled = true;
};

// The program menu. Its items are built each time it opens
// (PopupPresetPopup), from the programs as they are then.
struct TPopupMenu {
  platform::TMenuItem Items;
};

// The program-name edit box, a child of the paint box, hidden until a double
// click on the program display opens it. The paint draws its text with a
// caret from the readout, so the box itself shows no border and no
// background of its own.
struct TNameEdit {
  TRect Bounds = kEditRect;
  bool Visible = false;
  std::string Text;
  int32_t SelStart = 0;  // characters before the caret
  std::shared_ptr<TFont32> Font;
  TColor32 FontColor = 0;
  bool ShowBorders = true;
  bool Transparent = false;
};

class TFmKorvast final : public TVstEditor, private platform::TEditorWindowClient {
 public:
  // Builds the components and runs FormCreate. An exception inside
  // FormCreate (a missing or damaged image) is shown through the error
  // message and the form is made all the same, as far as FormCreate got.
  explicit TFmKorvast(TEditorBackend backend = TEditorBackend::ebNative);
  ~TFmKorvast() override;
  TFmKorvast(const TFmKorvast&) = delete;
  TFmKorvast& operator=(const TFmKorvast&) = delete;

  // --- TVstEditor (editor thread) -----------------------------------------
  bool Open(void* parentWindow, intptr_t hostDisplay) override;
  void Idle() override;
  int32_t ClientWidth() const override { return kClientWidth; }
  int32_t ClientHeight() const override { return kClientHeight; }
  // The headless render of headless_render.h.
  intptr_t VendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) override;

  // --- Components -----------------------------------------------------------
  TPaintBox32 Background{kClientWidth, kClientHeight};
  TTimer Timer;
  TPopupMenu PopupPreset;
  TNameEdit Edit;

  // --- Event handlers -------------------------------------------------------
  void FormCreate(void* sender);
  void BackgroundPaintBuffer(void* sender);
  void TimerTimer(void* sender);
  // The pointer (knob_press.cpp, hover_readout.cpp, knob_drag.cpp,
  // release_and_wheel.cpp). shift holds the platform's key and button bits
  // (platform/editor_window.h); positions are client pixels, but the
  // wheel's, which is on the screen.
  void BackgroundMouseDown(void* sender, platform::TMouseButton button, uint32_t shift, int32_t x, int32_t y);
  void BackgroundMouseMove(void* sender, uint32_t shift, int32_t x, int32_t y);
  void BackgroundMouseUp(void* sender, platform::TMouseButton button, uint32_t shift, int32_t x, int32_t y);
  void BackgroundMouseWheel(void* sender, uint32_t shift, int32_t wheelDelta, int32_t screenX, int32_t screenY,
                            bool& handled);
  void BackgroundDblClick(void* sender);
  // The program menu and the name editor (program_name_editor.cpp).
  void PopupPresetPopup(void* sender);
  void PresetItemClick(int32_t tag);
  void EditChange(void* sender);
  void EditKeyDown(void* sender, platform::TKey key, uint32_t shift);
  void EditKeyPress(void* sender, char key);
  // The about page (about_page.cpp), its handlers bound while it shows.
  void AboutPaintBuffer(void* sender);
  void AboutMouseDown(void* sender, platform::TMouseButton button, uint32_t shift, int32_t x, int32_t y);

  // --- Operations -----------------------------------------------------------
  // The frame (0 to 62) the knob of parameter index is drawn at, from its
  // display value; 0 for an index above 14. Changes nothing.
  int32_t KnobFrameIndex(uint32_t index) const;
  // One repaint at the next tick, through the animation counter.
  void RequestRedraw();
  // The current program's name as the readout shows it.
  std::string ProgramReadout() const;
  // Puts ProgramReadout into the readout with a cross-fade. Runs when the
  // module reports a program change (taken on the editor thread), and right
  // after the editor itself changes the program.
  void ShowProgramName();
  // True where the knob's image is opaque enough: the point lies in rect and
  // the strip's pixel at (x - Left, frameTop + y - Top) has alpha above
  // threshold. A missing strip is hit nowhere.
  bool HitTestKnob(const TRect& rect, TPoint point, const TBitmap32* strip, int32_t frameTop,
                   int32_t threshold) const;
  // The learn caption of parameter index 0 to 14 into caption; any other
  // index leaves caption as it is.
  void LearnCaption(int32_t index, std::string& caption) const;
  // Closes the program-name edit box without renaming, if it is open.
  void HideEdit();

  // The frame of one display value by the rules of korvast_layout.h.
  static int32_t FrameOfValue(const TFrameRule& rule, float value);
  // The new text's opacity in the paint at animation count c (6 to 11; the
  // old text gets 255 minus it).
  static int32_t FadeAlpha(int32_t count);

  // The headless window, when the form was built for one (else nullptr).
  platform::THeadlessEditorWindow* Headless() const { return FHeadless; }
  platform::TEditorWindow* Window() const { return FWindow.get(); }

  // --- Fields (the editor's parts and its tests read them) --------------------
  TPoint FLastPos;
  TRect FLowPullRect;
  TRect FLowFreqRect;
  TRect FLowPushRect;
  TRect FHighPushRect;
  TRect FHighFreqRect;
  TRect FBandwidthRect;
  TRect FMidPullRect;
  TRect FMidFreqRect;
  TRect FLowMidPushRect;
  TRect FLowMidFreqRect;
  TRect FHighMidPushRect;
  TRect FHighMidFreqRect;
  TRect FAttnFreqRect;
  TRect FAttnPullRect;
  TRect FPhaseRect;
  TRect FPresetRect;
  uint8_t FDragTarget = 0;
  int32_t FStepAccu = 0;
  TPoint FWindowPos;
  std::string FReadout;
  std::string FPrevReadout;
  int32_t FAnimCount = 0;
  std::array<float, kDisplayValueCount> FDisplayValue{};
  bool FEditJustOpened = false;
  TKorvastDataModule* FModule = nullptr;  // set by the module right after construction; not owned
  // The user's decimal separator, read when the form is made.
  char FDecimalSeparator = '.';
  // Where the last press that reached the controls was.
  TPoint FPressPos;

  // The control rectangle field of each row of kControlTable, in its order.
  static TRect TFmKorvast::*const kControlRects[kKnobCount];
  const TRect& ControlRect(int32_t row) const { return this->*kControlRects[row]; }

 private:
  // --- platform::TEditorWindowClient ----------------------------------------
  platform::TPixelView WindowPixels() override;
  void WindowPoll() override;
  void WindowTimer() override;
  void WindowMouseDown(platform::TMouseButton button, uint32_t shift, int32_t x, int32_t y) override;
  void WindowMouseMove(uint32_t shift, int32_t x, int32_t y) override;
  void WindowMouseUp(platform::TMouseButton button, uint32_t shift, int32_t x, int32_t y) override;
  void WindowMouseWheel(int32_t delta, uint32_t shift, int32_t x, int32_t y) override;
  void WindowDoubleClick() override;
  void WindowCaptureLost() override;
  void WindowMenuClosed(int32_t tag) override;
  void WindowKeyDown(platform::TKey key, uint32_t shift) override;
  void WindowChar(char character) override;

  void BindEvents();
  void PaintReadout(TBitmap32& buffer);
  template <typename THandler, typename... TArgs>
  void Deliver(const THandler& handler, TArgs&&... args);

  // --- Pointer helpers ---------------------------------------------------------
  // The knob of a control row under point: big knobs by their first frame,
  // small ones by the frame they show.
  bool KnobHit(int32_t controlRow, TPoint point) const;
  std::string HoverText(int32_t x, int32_t y) const;
  std::string NumberText(const TNumberRule& rule, float value) const;
  // The drag rule of FDragTarget (2 to 16): may change a parameter or the
  // program, replaces text and sets changed when it made one.
  void RunDragRule(uint32_t shift, int32_t x, int32_t y, std::string& text, bool& changed);
  void RunKnobDrag(const TDragRow& rule, uint32_t shift, int32_t dx, int32_t dy, std::string& text,
                   bool& changed);
  void RunPresetDrag(uint32_t shift, int32_t dy, std::string& text, bool& changed);
  void PhaseToggle();
  void BankReload();
  // Selects a program from the editor, then takes the module's requests at
  // once, so the readout follows the program before the caller goes on and
  // no second ShowProgramName comes an idle later.
  void SelectProgram(int32_t index);
  // The program-name and repaint requests other threads (or the editor's
  // own program changes) left with the module.
  void TakeModuleRequests();
  // The program menu at a screen point; FDragTarget goes back to 0 when it closes.
  void PopupPresetAt(platform::TScreenPoint screen);
  // The about page behind the corner screws.
  void OpenAboutPage();
  // Timer.Interval, reaching the window at once (the count restarts).
  void SetTimerInterval(int32_t milliseconds);
  // The application-wide pointer shape: hidden, or the default arrow.
  void SetPointerHidden(bool hidden);
  bool PointerHidden() const;

  // The edit box's own handling of a key and of a typed character: editing
  // its text and moving its caret; EditChange follows every change.
  bool EditBoxTakes(uint32_t shift, int32_t x, int32_t y) const;
  void EditBoxKey(platform::TKey key);
  void EditBoxChar(char character);
  void SetEditText(const std::string& text, int32_t caret);

  TMenuLook FMenuLook;
  TEditorBackend FBackend;
  std::unique_ptr<platform::TEditorWindow> FWindow;
  platform::THeadlessEditorWindow* FHeadless = nullptr;
};

}  // namespace korvast
