// TFmKorvast: construction, FormCreate, the paint, the timer and the readout.
#include "editor/korvast_gui.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <utility>

#include "editor/display_face.h"
#include "editor/headless_render.h"
#include "editor/rounding.h"
#include "editor/skin_images.h"
#include "gfx/font32.h"
#include "module/korvast_data_module.h"
#include "platform/headless/headless_editor_window.h"
#include "platform/system.h"

namespace korvast {

namespace {

// The caption of the form's error message.
constexpr char kFormCaption[] = "Vintrell Audio - Korvast";

// The log position of a frequency, 0 at 20 Hz and just below 1 at 20 kHz.
double FreqToPosition(double frequency) { return std::log(frequency * 0.05) * 0.144764826019; }

int32_t LimitFrame(double frame) {
  if (!(frame >= 0)) return 0;  // also a NaN from the log of a negative frequency
  if (frame > kLastKnobFrame) return kLastKnobFrame;
  return int32_t(frame);
}

// The characters of text before position count (a count of characters, not bytes).
size_t ByteOffsetOfCharacter(const std::string& text, int32_t count) {
  size_t pos = 0;
  for (int32_t i = 0; i < count && pos < text.size(); ++i) NextCharacter(text, pos);
  return pos;
}

const TBitmap32* StripOf(TKnobStrip strip) {
  return strip == TKnobStrip::ksBig ? BmpBigKnob : BmpSmallKnob;
}

// The row of the control table that shows a parameter, -1 for none.
constexpr int32_t ControlRowOfParameter(int32_t parameter) {
  for (int32_t row = 0; row < kKnobCount; ++row) {
    if (kControlTable[row].Parameter == parameter) return row;
  }
  return -1;
}

// Ends the buffer's update bracket however the paint leaves.
class TUpdateBracket {
 public:
  explicit TUpdateBracket(TBitmap32& buffer) : FBuffer(buffer) { FBuffer.BeginUpdate(); }
  ~TUpdateBracket() { FBuffer.EndUpdate(); }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

 private:
  TBitmap32& FBuffer;
};

}  // namespace

TRect TFmKorvast::*const TFmKorvast::kControlRects[kKnobCount] = {
    &TFmKorvast::FLowPullRect,    &TFmKorvast::FLowFreqRect,    &TFmKorvast::FLowPushRect,
    &TFmKorvast::FHighPushRect,   &TFmKorvast::FHighFreqRect,   &TFmKorvast::FBandwidthRect,
    &TFmKorvast::FMidPullRect,    &TFmKorvast::FMidFreqRect,    &TFmKorvast::FLowMidPushRect,
    &TFmKorvast::FLowMidFreqRect, &TFmKorvast::FHighMidPushRect, &TFmKorvast::FHighMidFreqRect,
    &TFmKorvast::FAttnFreqRect,   &TFmKorvast::FAttnPullRect,   &TFmKorvast::FPhaseRect,
};

TFmKorvast::TFmKorvast(TEditorBackend backend) : FBackend(backend) {
  FDecimalSeparator = platform::UserDecimalSeparator();
  // The buffer's font before FormCreate gives it its own: the only face the
  // editor carries, at the default size.
  Background.Buffer().SetFont(LoadDisplayFace(kDisplayFaceName, kDefaultFontPoints));
  BindEvents();
  try {
    FormCreate(this);
  } catch (const std::exception& error) {
    platform::ShowErrorMessage(kFormCaption, error.what());
  } catch (...) {
    platform::ShowErrorMessage(kFormCaption, "Unknown error");
  }
}

TFmKorvast::~TFmKorvast() {
  // The window goes first, so that no message of it reaches a half-destroyed form.
  Background.SetWindow(nullptr);
  FHeadless = nullptr;
  FWindow.reset();
}

void TFmKorvast::BindEvents() {
  Background.OnPaintBuffer = [this](void* sender) { BackgroundPaintBuffer(sender); };
  Background.OnMouseDown = [this](void* sender, platform::TMouseButton button, uint32_t shift, int32_t x,
                                  int32_t y) { BackgroundMouseDown(sender, button, shift, x, y); };
  Background.OnMouseMove = [this](void* sender, uint32_t shift, int32_t x, int32_t y) {
    BackgroundMouseMove(sender, shift, x, y);
  };
  Background.OnMouseUp = [this](void* sender, platform::TMouseButton button, uint32_t shift, int32_t x,
                                int32_t y) { BackgroundMouseUp(sender, button, shift, x, y); };
  Background.OnMouseWheel = [this](void* sender, uint32_t shift, int32_t delta, int32_t x, int32_t y,
                                   bool& handled) { BackgroundMouseWheel(sender, shift, delta, x, y, handled); };
  Background.OnDblClick = [this](void* sender) { BackgroundDblClick(sender); };
}

void TFmKorvast::FormCreate(void*) {
  if (!BmpBackground) LoadSkinImage(BmpBackground, "Background", TSkinFill::sfOpaque);
  if (!BmpBigKnob) LoadSkinImage(BmpBigKnob, "BigKnob", TSkinFill::sfKnobStrip);
  if (!BmpSmallKnob) LoadSkinImage(BmpSmallKnob, "SmallKnob", TSkinFill::sfKnobStrip);
  if (!BmpWindow) LoadSkinImage(BmpWindow, "Window", TSkinFill::sfBlend);
  FDragTarget = 0;
  for (int32_t row = 0; row < kKnobCount; ++row) {
    const TControlRow& control = kControlTable[row];
    const int32_t frameSize = StripOf(control.Strip)->Width();
    this->*kControlRects[row] = TRect{control.Left, control.Top, control.Right, control.Top + frameSize};
  }
  FPresetRect = kPresetRect;
  Background.Buffer().SetFont(LoadDisplayFace(kDisplayFaceName, kReadoutFontPoints));
  FWindowPos = kWindowPos;
  FEditJustOpened = false;
  Edit.Font = LoadDisplayFace(kDisplayFaceName, kEditFontPoints);
  Edit.FontColor = kReadoutColor;
  Edit.ShowBorders = false;
  Edit.Transparent = true;
}

bool TFmKorvast::Open(void* parentWindow, intptr_t hostDisplay) {
  if (FWindow) return true;
  platform::TEditorWindowClient& client = *this;
  if (FBackend == TEditorBackend::ebHeadless) {
    auto headless = std::make_unique<platform::THeadlessEditorWindow>(client, kClientWidth, kClientHeight);
    FHeadless = headless.get();
    FWindow = std::move(headless);
  } else {
    FWindow = platform::CreateNativeEditorWindow(client, kClientWidth, kClientHeight);
  }
  if (!FWindow || !FWindow->Open(parentWindow, hostDisplay)) {
    FHeadless = nullptr;
    FWindow.reset();
    return false;
  }
  FWindow->SetTimerInterval(Timer.Interval);
  Background.SetWindow(FWindow.get());
  Background.Invalidate();
  return true;
}

void TFmKorvast::Idle() {
  if (FWindow) FWindow->Idle();
}

intptr_t TFmKorvast::VendorSpecific(int32_t index, intptr_t, void* ptr, float) {
  if (index != kHeadlessRenderIndex || FHeadless == nullptr || ptr == nullptr) return 0;
  auto* request = static_cast<THeadlessRenderRequest*>(ptr);
  if (request->StructSize != int32_t(sizeof(THeadlessRenderRequest)) || request->Width != kClientWidth ||
      request->Height != kClientHeight || request->Pixels == nullptr || request->Ticks < 0 ||
      request->Ticks > kHeadlessRenderMaxTicks) {
    return 0;
  }
  FHeadless->Idle();
  if (request->ClickX >= 0 && request->ClickX < kClientWidth && request->ClickY >= 0 &&
      request->ClickY < kClientHeight) {
    FHeadless->Move(request->ClickX, request->ClickY);
    FHeadless->Press(platform::TMouseButton::mbLeft, request->ClickX, request->ClickY);
    FHeadless->Release(platform::TMouseButton::mbLeft, request->ClickX, request->ClickY);
  }
  FHeadless->RunTicks(request->Ticks);
  const platform::TPixelView screen = FHeadless->Screen();
  std::memcpy(request->Pixels, screen.Bits, size_t(screen.Width) * size_t(screen.Height) * sizeof(uint32_t));
  return 1;
}

// --- Window events ------------------------------------------------------------

platform::TPixelView TFmKorvast::WindowPixels() {
  const TBitmap32& buffer = Background.Repainted();
  return platform::TPixelView{buffer.Bits(), buffer.Width(), buffer.Height()};
}

void TFmKorvast::WindowPoll() { TakeModuleRequests(); }

void TFmKorvast::TakeModuleRequests() {
  if (FModule == nullptr) return;
  if (FModule->TakeProgramNameRequest()) ShowProgramName();
  if (FModule->TakeRepaintRequest()) Background.Invalidate();
}

void TFmKorvast::WindowTimer() {
  if (Timer.Enabled) TimerTimer(&Timer);
}

// The window's events run the paint box's handlers. What a handler raises
// (a parameter's change handler, the bank reload) ends that handler; it never
// reaches the window system's loop or the host.
// The handler runs from a copy: the about page swaps the paint box's
// handlers from inside them.
template <typename THandler, typename... TArgs>
void TFmKorvast::Deliver(const THandler& bound, TArgs&&... args) {
  const THandler handler = bound;
  if (!handler) return;
  try {
    handler(&Background, std::forward<TArgs>(args)...);
  } catch (...) {
  }
}

// The name editor's box lies over the paint box: while it shows, the pointer
// there is the box's (which keeps its caret), but for the press that ends
// the very double click that opened it, which the paint box had.
bool TFmKorvast::EditBoxTakes(uint32_t shift, int32_t x, int32_t y) const {
  if (!Edit.Visible || !Edit.Bounds.Contains(x, y)) return false;
  return !((shift & platform::kDoubleClick) != 0 && FEditJustOpened);
}

void TFmKorvast::WindowMouseDown(platform::TMouseButton button, uint32_t shift, int32_t x, int32_t y) {
  if (EditBoxTakes(shift, x, y)) return;
  Deliver(Background.OnMouseDown, button, shift, x, y);
}

void TFmKorvast::WindowMouseMove(uint32_t shift, int32_t x, int32_t y) {
  if (EditBoxTakes(shift, x, y)) return;
  Deliver(Background.OnMouseMove, shift, x, y);
}

void TFmKorvast::WindowMouseUp(platform::TMouseButton button, uint32_t shift, int32_t x, int32_t y) {
  Deliver(Background.OnMouseUp, button, shift, x, y);
}

// One wheel message runs the handler once.
void TFmKorvast::WindowMouseWheel(int32_t delta, uint32_t shift, int32_t x, int32_t y) {
  bool handled = false;
  Deliver(Background.OnMouseWheel, shift, delta, x, y, handled);
}

void TFmKorvast::WindowDoubleClick() { Deliver(Background.OnDblClick); }

// Another window took the pointer in the middle of a drag: the drag ends
// there, and the pointer shows again.
void TFmKorvast::WindowCaptureLost() {
  FDragTarget = 0;
  SetPointerHidden(false);
}


// --- Painting and animation ---------------------------------------------------

int32_t TFmKorvast::FrameOfValue(const TFrameRule& rule, float value) {
  const double v = value;
  switch (rule.Scale) {
    case TFrameScale::fsFrequency:
      if (v == 0) return 0;  // the first glide step after creation: no logarithm of 0
      return LimitFrame(RoundHalfToEven(rule.Factor * FreqToPosition(v)) + rule.Offset);
    case TFrameScale::fsLinear:
      return LimitFrame(RoundHalfToEven(rule.Factor * v) + rule.Offset);
    case TFrameScale::fsSwitch:
      return LimitFrame(v > rule.Factor ? rule.SwitchHigh : rule.Offset);
  }
  return 0;
}

int32_t TFmKorvast::KnobFrameIndex(uint32_t index) const {
  if (index >= uint32_t(kKnobCount)) return 0;
  return FrameOfValue(kFrameRules[index], FDisplayValue[index]);
}

int32_t TFmKorvast::FadeAlpha(int32_t count) {
  const double alpha = RoundHalfToEven(double(kAnimSteps - count) / (kAnimSteps - kFadeEndCount - 1) * 255);
  return int32_t(std::clamp(alpha, 0.0, 255.0));
}

void TFmKorvast::BackgroundPaintBuffer(void*) {
  TBitmap32& buffer = Background.Buffer();
  TUpdateBracket bracket(buffer);
  if (BmpBackground) BmpBackground->DrawTo(buffer, 0, 0);

  // Glide: every paint moves each display value to c / 11 of its distance
  // from the parameter's value; at rest it lands on the value.
  const int32_t count = FAnimCount;
  for (int32_t i = 0; i < kDisplayValueCount; ++i) {
    const double value = FModule != nullptr ? FModule->GetParameter(i) : 0.0;
    const double shown = FDisplayValue[size_t(i)];
    const double glided =
        count > 0 ? value * (kAnimSteps - count) / kAnimSteps + (double(count) / kAnimSteps) * shown : value;
    FDisplayValue[size_t(i)] = float(glided);
  }

  for (const int32_t parameter : kKnobPaintOrder) {
    const int32_t row = ControlRowOfParameter(parameter);
    const TBitmap32* strip = StripOf(kControlTable[row].Strip);
    if (!strip) continue;
    const int32_t frameSize = strip->Width();
    const int32_t frame = KnobFrameIndex(uint32_t(parameter));
    strip->DrawTo(buffer, ControlRect(row), TRect{0, frameSize * frame, frameSize, frameSize * (frame + 1)});
  }

  PaintReadout(buffer);
  if (BmpWindow) BmpWindow->DrawTo(buffer, FWindowPos.X, FWindowPos.Y);
}

void TFmKorvast::PaintReadout(TBitmap32& buffer) {
  if (Edit.Visible) {
    // The name being edited, with its caret, a little left of the normal centre.
    const int32_t base = kEditTextCentre - buffer.TextWidth(FReadout) / 2;
    const size_t split = ByteOffsetOfCharacter(FReadout, std::max(Edit.SelStart, 0));
    const std::string prefix = FReadout.substr(0, split);
    const std::string rest = FReadout.substr(split);
    const int32_t caret = int32_t(RoundHalfToEven(kCaretSpacing * buffer.TextWidth(prefix)));
    buffer.RenderText(base, kReadoutTop, prefix, kReadoutAaLevel, kReadoutColor);
    buffer.VertLineS(base + 2 + caret, kReadoutTop, kReadoutTop + kCaretHeight, kReadoutColor);
    buffer.RenderText(base + 4 + caret, kReadoutTop, rest, kReadoutAaLevel, kReadoutColor);
    return;
  }
  const auto centred = [&](const std::string& text) { return kReadoutCentre - buffer.TextWidth(text) / 2; };
  const int32_t count = FAnimCount;
  if (count <= kFadeEndCount) {
    buffer.RenderText(centred(FReadout), kReadoutTop, FReadout, kReadoutAaLevel, kReadoutColor);
    return;
  }
  const int32_t alpha = FadeAlpha(count);
  buffer.RenderText(centred(FPrevReadout), kReadoutTop, FPrevReadout, kReadoutAaLevel,
                    WithAlpha(kReadoutColor, uint8_t(255 - alpha)));
  buffer.RenderText(centred(FReadout), kReadoutTop, FReadout, kReadoutAaLevel,
                    WithAlpha(kReadoutColor, uint8_t(alpha)));
}

void TFmKorvast::TimerTimer(void*) {
  if (FAnimCount <= 0) return;
  --FAnimCount;
  Background.Invalidate();
}

void TFmKorvast::RequestRedraw() {
  if (FAnimCount == 0) FAnimCount = 1;
}

// --- Program name ------------------------------------------------------------

std::string TFmKorvast::ProgramReadout() const {
  // Names up to 18 characters show whole; a longer one drops its category
  // (the text up to the first colon and the blank after it).
  constexpr size_t kWholeNameLength = 18;
  const std::string name = FModule != nullptr ? FModule->CurrentProgramName() : std::string();
  size_t start = 1;  // positions count from 1
  if (name.size() > kWholeNameLength) {
    const size_t colon = name.find(':');
    if (colon != std::string::npos) start = colon + 1 + 2;
  }
  if (start > name.size()) return "";
  return name.substr(start - 1, start + kWholeNameLength - 1);
}

void TFmKorvast::ShowProgramName() {
  FPrevReadout = FReadout;
  FReadout = ProgramReadout();
  FAnimCount = kAnimSteps;
}

}  // namespace korvast
