// The editor window on Windows: a child of the host's HWND. The system runs
// the timer (SetTimer) and the repaints (WM_PAINT blits the kept picture as a
// 32-bit top-down DIB); the host's message loop delivers both on its GUI
// thread, which is the editor thread.
#include <windows.h>
#include <windowsx.h>

#include <string>

#include "platform/editor_window.h"

namespace korvast::platform {

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr char kClassName[] = "KorvastEditorWindow";

HMODULE OwnModule() {
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExA(flags, reinterpret_cast<LPCSTR>(&OwnModule), &module)) return nullptr;
  return module;
}

uint32_t ShiftFromKeys(WPARAM keys) {
  uint32_t shift = 0;
  if (keys & MK_SHIFT) shift |= kShiftKey;
  if (keys & MK_CONTROL) shift |= kCtrlKey;
  if (keys & MK_LBUTTON) shift |= kLeftButton;
  if (keys & MK_RBUTTON) shift |= kRightButton;
  if (keys & MK_MBUTTON) shift |= kMiddleButton;
  if (GetKeyState(VK_MENU) < 0) shift |= kAltKey;
  return shift;
}

// Windows of this class live only while an editor is open. The class is
// taken out again when the last one goes, so that a later load of the DLL at
// another address never finds a class whose procedure points into the old one.
int gOpenWindows = 0;

class TWin32EditorWindow final : public TEditorWindow {
 public:
  TWin32EditorWindow(TEditorWindowClient& client, int32_t width, int32_t height)
      : FClient(client), FWidth(width), FHeight(height) {}

  ~TWin32EditorWindow() override {
    if (FWindow == nullptr) return;
    SetPointerHidden(false);
    if (GetCapture() == FWindow) ReleaseCapture();
    SetWindowLongPtrA(FWindow, GWLP_USERDATA, 0);
    KillTimer(FWindow, kTimerId);
    if (IsWindow(FWindow)) DestroyWindow(FWindow);
    FWindow = nullptr;
    if (--gOpenWindows == 0) UnregisterClassA(kClassName, OwnModule());
  }

  bool Open(void* parentWindow, intptr_t) override {
    if (FWindow != nullptr) return true;
    HWND parent = static_cast<HWND>(parentWindow);
    if (parent == nullptr || !IsWindow(parent) || FWidth <= 0 || FHeight <= 0) return false;
    HINSTANCE instance = OwnModule();
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (gOpenWindows == 0 && RegisterClassA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      return false;
    }
    ++gOpenWindows;
    FWindow = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, FWidth, FHeight,
                              parent, nullptr, instance, this);
    if (FWindow == nullptr) {
      if (--gOpenWindows == 0) UnregisterClassA(kClassName, instance);
      return false;
    }
    SetTimer(FWindow, kTimerId, UINT(FIntervalMs), nullptr);
    return true;
  }

  void Invalidate() override {
    FInvalid = true;
    if (FWindow != nullptr) InvalidateRect(FWindow, nullptr, FALSE);
  }

  // The window's own timer takes the other threads' requests on the
  // window's thread; a host may idle from any thread, so nothing here.
  void Idle() override {}

  void SetTimerInterval(int32_t milliseconds) override {
    FIntervalMs = milliseconds > 0 ? milliseconds : 1;
    if (FWindow != nullptr) SetTimer(FWindow, kTimerId, UINT(FIntervalMs), nullptr);
  }

  uintptr_t NativeHandle() const override { return reinterpret_cast<uintptr_t>(FWindow); }

  void SetPointerHidden(bool hidden) override {
    if (hidden == FPointerHidden) return;
    FPointerHidden = hidden;
    // WM_SETCURSOR keeps it so from now on; this covers the pointer's
    // present place, which may lie outside the window during a drag.
    if (FWindow != nullptr && (hidden || PointerOverOrCaptured())) {
      SetCursor(hidden ? nullptr : LoadCursor(nullptr, IDC_ARROW));
    }
  }

  bool PointerHidden() const override { return FPointerHidden; }

  bool GetCursorPos(TScreenPoint& screen) override {
    POINT point{};
    if (!::GetCursorPos(&point)) return false;
    screen = TScreenPoint{point.x, point.y};
    return true;
  }

  void SetCursorPos(TScreenPoint screen) override { ::SetCursorPos(screen.X, screen.Y); }

  TScreenPoint ClientToScreen(TScreenPoint client) override {
    POINT point{client.X, client.Y};
    if (FWindow != nullptr) ::ClientToScreen(FWindow, &point);
    return TScreenPoint{point.x, point.y};
  }

  TScreenPoint ScreenToClient(TScreenPoint screen) override {
    POINT point{screen.X, screen.Y};
    if (FWindow != nullptr) ::ScreenToClient(FWindow, &point);
    return TScreenPoint{point.x, point.y};
  }

  // Windows sends the wheel to the focused window.
  void TakeFocus() override {
    if (FWindow != nullptr) SetFocus(FWindow);
  }

  void FocusKeyboard() override { TakeFocus(); }

  // A system menu from the items, modal: TrackPopupMenu runs its own message
  // loop and answers the command chosen, 0 for none.
  void PopupMenu(const TMenuItem& root, TScreenPoint at, TMenuLook&) override {
    int32_t tag = kNoMenuChoice;
    if (FWindow != nullptr) {
      HMENU menu = BuildMenu(root);
      FMenuOpen = true;
      const BOOL command = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.X,
                                          at.Y, 0, FWindow, nullptr);
      FMenuOpen = false;
      DestroyMenu(menu);  // and its submenus
      if (command > 0) tag = int32_t(command) - kMenuCommandBase;
    }
    FClient.WindowMenuClosed(tag);
  }

  bool MenuOpen() const override { return FMenuOpen; }

 private:
  // Commands count from 1 (0 means nothing chosen): tag t is command t + 1.
  static constexpr int32_t kMenuCommandBase = 1;

  // Menu texts treat "&" as the mark of an accelerator; a program name's
  // own "&" is shown as it is.
  static std::string MenuText(const std::string& caption) {
    std::string text;
    for (const char character : caption) {
      if (character == '&') text += '&';
      text += character;
    }
    return text;
  }

  static HMENU BuildMenu(const TMenuItem& level) {
    HMENU menu = CreatePopupMenu();
    for (const TMenuItem& item : level.Items) {
      const std::string text = MenuText(item.Caption);
      MENUITEMINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_ID;
      info.fType = MFT_STRING | (item.RadioItem ? MFT_RADIOCHECK : 0);
      info.fState = item.Checked ? MFS_CHECKED : MFS_UNCHECKED;
      info.dwTypeData = const_cast<char*>(text.c_str());
      info.wID = UINT(item.Tag + kMenuCommandBase);
      if (!item.Items.empty()) {
        info.fMask |= MIIM_SUBMENU;
        info.hSubMenu = BuildMenu(item);
      }
      InsertMenuItemA(menu, GetMenuItemCount(menu), TRUE, &info);
    }
    return menu;
  }

  static TKey KeyOf(WPARAM virtualKey) {
    struct TVirtualKey {
      WPARAM Code;
      TKey Key;
    };
    static constexpr TVirtualKey kKeys[] = {
        {VK_RETURN, TKey::kEnter}, {VK_ESCAPE, TKey::kEscape}, {VK_BACK, TKey::kBackspace},
        {VK_DELETE, TKey::kDelete}, {VK_LEFT, TKey::kLeft},     {VK_RIGHT, TKey::kRight},
        {VK_UP, TKey::kUp},         {VK_DOWN, TKey::kDown},     {VK_HOME, TKey::kHome},
        {VK_END, TKey::kEnd}};
    for (const TVirtualKey& key : kKeys) {
      if (key.Code == virtualKey) return key.Key;
    }
    return TKey::kOther;
  }

  static uint32_t KeyShift() {
    uint32_t shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= kShiftKey;
    if (GetKeyState(VK_CONTROL) < 0) shift |= kCtrlKey;
    if (GetKeyState(VK_MENU) < 0) shift |= kAltKey;
    return shift;
  }

  bool PointerOverOrCaptured() const {
    if (GetCapture() == FWindow) return true;
    POINT point{};
    return ::GetCursorPos(&point) && WindowFromPoint(point) == FWindow;
  }

  // A press holds the pointer for the drag that may follow, so moves keep
  // coming when it leaves the window; the release of the last button gives
  // it back.
  void Pressed(TMouseButton button, WPARAM keys, LPARAM lParam, uint32_t extra = 0) {
    SetCapture(FWindow);
    FClient.WindowMouseDown(button, ShiftFromKeys(keys) | extra, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  }

  void Released(TMouseButton button, WPARAM keys, LPARAM lParam) {
    const uint32_t shift = ShiftFromKeys(keys);
    if ((shift & (kLeftButton | kRightButton | kMiddleButton)) == 0 && GetCapture() == FWindow) {
      FReleasingCapture = true;
      ReleaseCapture();
      FReleasingCapture = false;
    }
    FClient.WindowMouseUp(button, shift, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TWin32EditorWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    return self->Handle(window, message, wParam, lParam);
  }

  void Blit(HDC dc) {
    FInvalid = false;
    const TPixelView picture = FClient.WindowPixels();
    if (picture.Bits == nullptr) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.Width;
    info.bmiHeader.biHeight = -picture.Height;  // top-down rows, as the picture has them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, DWORD(picture.Width), DWORD(picture.Height), 0, 0, 0, UINT(picture.Height),
                      picture.Bits, &info, DIB_RGB_COLORS);
  }

  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int32_t x = GET_X_LPARAM(lParam);
    const int32_t y = GET_Y_LPARAM(lParam);
    switch (message) {
      case WM_ERASEBKGND:
        return 1;  // the paint covers the whole window
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc != nullptr) Blit(dc);
        EndPaint(window, &paint);
        return 0;
      }
      case WM_PRINTCLIENT:
        Blit(reinterpret_cast<HDC>(wParam));
        return 0;
      case WM_TIMER:
        if (wParam != kTimerId) break;
        // Requests handed over since the last tick are painted first, then
        // the tick runs and asks for its own repaint.
        FClient.WindowPoll();
        if (FInvalid) UpdateWindow(window);
        FClient.WindowTimer();
        return 0;
      case WM_SETCURSOR:
        if (FPointerHidden && LOWORD(lParam) == HTCLIENT) {
          SetCursor(nullptr);
          return TRUE;
        }
        break;
      case WM_LBUTTONDOWN:
        Pressed(TMouseButton::mbLeft, wParam, lParam);
        return 0;
      case WM_RBUTTONDOWN:
        Pressed(TMouseButton::mbRight, wParam, lParam);
        return 0;
      case WM_MBUTTONDOWN:
        Pressed(TMouseButton::mbMiddle, wParam, lParam);
        return 0;
      case WM_LBUTTONDBLCLK:
        // A class library's order: the double click, then the press marked as its second.
        FClient.WindowDoubleClick();
        Pressed(TMouseButton::mbLeft, wParam, lParam, kDoubleClick);
        return 0;
      case WM_RBUTTONDBLCLK:
        Pressed(TMouseButton::mbRight, wParam, lParam, kDoubleClick);
        return 0;
      case WM_MBUTTONDBLCLK:
        Pressed(TMouseButton::mbMiddle, wParam, lParam, kDoubleClick);
        return 0;
      case WM_LBUTTONUP:
        Released(TMouseButton::mbLeft, wParam, lParam);
        return 0;
      case WM_RBUTTONUP:
        Released(TMouseButton::mbRight, wParam, lParam);
        return 0;
      case WM_MBUTTONUP:
        Released(TMouseButton::mbMiddle, wParam, lParam);
        return 0;
      case WM_MOUSEMOVE:
        FClient.WindowMouseMove(ShiftFromKeys(wParam), x, y);
        return 0;
      case WM_GETDLGCODE:
        // A host's dialog handling must leave Enter, Escape and the arrows to us.
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS;
      case WM_KEYDOWN:
        FClient.WindowKeyDown(KeyOf(wParam), KeyShift());
        return 0;
      case WM_CHAR:
        // The window is an ANSI one: characters come in its code page.
        if (wParam >= 0x20 && wParam != 0x7F) FClient.WindowChar(char(wParam & 0xFF));
        return 0;
      case WM_CAPTURECHANGED:
        if (!FReleasingCapture && reinterpret_cast<HWND>(lParam) != window) FClient.WindowCaptureLost();
        return 0;
      case WM_MOUSEWHEEL:
        // The position of this message is in screen coordinates already.
        FClient.WindowMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), ShiftFromKeys(GET_KEYSTATE_WPARAM(wParam)), x, y);
        return 0;
      case WM_DESTROY:
        KillTimer(window, kTimerId);
        return 0;
      default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }

  TEditorWindowClient& FClient;
  int32_t FWidth;
  int32_t FHeight;
  int32_t FIntervalMs = 28;
  HWND FWindow = nullptr;
  bool FInvalid = true;
  bool FPointerHidden = false;
  bool FReleasingCapture = false;
  bool FMenuOpen = false;
};

}  // namespace

std::unique_ptr<TEditorWindow> CreateNativeEditorWindow(TEditorWindowClient& client, int32_t width,
                                                        int32_t height) {
  return std::make_unique<TWin32EditorWindow>(client, width, height);
}

bool HeadlessEditorRequested() {
  char value[8] = {};
  const DWORD length = GetEnvironmentVariableA("KORVAST_HEADLESS", value, sizeof value);
  if (length == 0) return false;
  return !(length == 1 && value[0] == '0');
}

}  // namespace korvast::platform
