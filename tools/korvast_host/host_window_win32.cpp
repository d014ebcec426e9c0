// The host window on Windows: a top-level Win32 window whose messages the
// host's loop dispatches; the plug-in's editor is a child of it.
#include <windows.h>

#include <malloc.h>

#include "host_window.h"

namespace korvast::host {

namespace {

// Makes a top-level window of a class registered under this name and ties it to a TWin32HostWindow
// through the window's user data. Messages reach Procedure by way of PumpEvents, and Procedure
// finds the object through that user data to note a close request. The plug-in's editor is looked
// up as a child window whenever it is counted or captured, so no handle to it is kept. The two
// free functions at the end set the headless variable and take resource counts for the whole
// process.
constexpr char kClassName[] = "KorvastHostWindow";

class TWin32HostWindow final : public THostWindow {
 public:
  explicit TWin32HostWindow(HWND window) : FWindow(window) {
    // Messages sent while CreateWindowExA runs come before this, so Procedure has to cope with a
    // null pointer.
    SetWindowLongPtrA(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~TWin32HostWindow() override {
    // Cleared first: DestroyWindow sends messages to Procedure, which must no longer find an
    // object that is being destroyed.
    SetWindowLongPtrA(FWindow, GWLP_USERDATA, 0);
    DestroyWindow(FWindow);
  }

  void* ParentHandle() const override { return FWindow; }

  void ClientOrigin(int32_t& x, int32_t& y) override {
    POINT origin{0, 0};
    ClientToScreen(FWindow, &origin);
    x = origin.x;
    y = origin.y;
  }

  bool PumpEvents() override {
    MSG message;
    // The null window handle takes the messages of every window of this thread, so the editor's
    // child window gets its paints, input and timers here too.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    return !FClosed;
  }

  int32_t ChildCount() override {
    int32_t count = 0;
    // Counts direct children only; windows nested inside the editor are not included.
    for (HWND child = GetWindow(FWindow, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) ++count;
    return count;
  }

  bool CaptureChild(TPicture& picture) override {
    HWND child = GetWindow(FWindow, GW_CHILD);
    if (child == nullptr) return false;
    RECT client{};
    GetClientRect(child, &client);
    const int32_t width = client.right - client.left;
    const int32_t height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so its first row is the top row, as TPicture's
    // is.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC windowDc = GetDC(child);
    HBITMAP section = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HGDIOBJ old = SelectObject(memoryDc, section);
    const BOOL copied = BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    // GDI may batch drawing calls; the flush makes sure the copy is done before the bits are read
    // directly.
    GdiFlush();
    if (copied) {
      picture.Width = width;
      picture.Height = height;
      const auto* pixels = static_cast<const uint32_t*>(bits);
      // Rows of 32-bit pixels need no padding, so the whole picture is one run of words.
      picture.Pixels.assign(pixels, pixels + size_t(width) * size_t(height));
      // The top byte carries no colour and may hold anything, so it is cleared to give 0x00RRGGBB.
      for (uint32_t& pixel : picture.Pixels) pixel &= 0xFFFFFFu;
    }
    // The bitmap has to leave the device context before it can be deleted. The window's own
    // context is released, not deleted.
    SelectObject(memoryDc, old);
    DeleteDC(memoryDc);
    DeleteObject(section);
    ReleaseDC(child, windowDc);
    return copied != 0;
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TWin32HostWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Only notes the request. The default handling would destroy the window, and the editor's
    // child window with it, before the host could close the editor.
    if (message == WM_CLOSE && self != nullptr) {
      self->FClosed = true;
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }

 private:
  HWND FWindow;
  bool FClosed = false;
};

}  // namespace

std::unique_ptr<THostWindow> THostWindow::Create(int32_t width, int32_t height, const std::string& title,
                                                 std::string& error, int32_t left, int32_t top) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &TWin32HostWindow::Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kClassName;
  RegisterClassA(&windowClass);  // already there from an earlier window: fine
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  RECT frame{0, 0, width, height};
  // Turns the wanted client area into the outer frame. Its left and top come out negative, hence
  // the differences used as width and height below.
  AdjustWindowRect(&frame, style, FALSE);
  HWND window = CreateWindowExA(0, kClassName, title.c_str(), style, left, top, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    error = "cannot create a window (is there a display? wine needs DISPLAY)";
    return nullptr;
  }
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  return std::make_unique<TWin32HostWindow>(window);
}

// A null value removes the variable instead of leaving it empty.
void SetHeadlessEditorRequest(bool on) { SetEnvironmentVariableA("KORVAST_HEADLESS", on ? "1" : nullptr); }

TResourceUse MeasureResourceUse() {
  TResourceUse use;
  HANDLE process = GetCurrentProcess();
  DWORD handles = 0;
  GetProcessHandleCount(process, &handles);
  // Kernel handles, GDI objects and USER objects go into one sum, so a leak of any of the three
  // makes it grow.
  use.Handles = int64_t(handles) + int64_t(GetGuiResources(process, GR_GDIOBJECTS)) +
                int64_t(GetGuiResources(process, GR_USEROBJECTS));
  _HEAPINFO entry{};
  int64_t used = 0;
  // Only blocks in use are added; freed blocks the heap still holds do not count.
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += int64_t(entry._size);
  }
  use.HeapBytes = used;
  return use;
}

}  // namespace korvast::host
