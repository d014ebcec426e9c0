// The host window on Linux: a plain X11 top-level window on its own Display
// connection; the plug-in's editor opens its own connection and a child in it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host_window.h"

namespace korvast::host {

namespace {

// Owns a Display connection and one window on it, both made by Create, which waits until the
// window is mapped before handing over the object. The plug-in works on a connection of its own,
// so its child window is found by asking the server through Children each time. PumpEvents notes
// the window manager's close message and leaves the window standing until the destructor.
// CaptureChild reads the child's pixels back and converts them from the visual's channel masks to
// 0x00RRGGBB.
class TX11HostWindow final : public THostWindow {
 public:
  TX11HostWindow(Display* display, Window window, Atom deleteWindow)
      : FDisplay(display), FWindow(window), FDeleteWindow(deleteWindow) {}
  ~TX11HostWindow() override {
    // The window goes first, since destroying it needs the connection.
    XDestroyWindow(FDisplay, FWindow);
    XCloseDisplay(FDisplay);
  }

  void* ParentHandle() const override { return reinterpret_cast<void*>(static_cast<uintptr_t>(FWindow)); }

  void ClientOrigin(int32_t& x, int32_t& y) override {
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    XTranslateCoordinates(FDisplay, FWindow, DefaultRootWindow(FDisplay), 0, 0, &rootX, &rootY, &child);
    x = rootX;
    y = rootY;
  }

  bool PumpEvents() override {
    // Events are read only while some are pending, because XNextEvent would block on an empty
    // queue.
    while (XPending(FDisplay) > 0) {
      XEvent event;
      XNextEvent(FDisplay, &event);
      if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == FDeleteWindow) FClosed = true;
    }
    return !FClosed;
  }

  int32_t ChildCount() override { return int32_t(Children().size()); }

  bool CaptureChild(TPicture& picture) override {
    const std::vector<Window> children = Children();
    if (children.empty()) return false;
    XWindowAttributes attributes{};
    // The size is asked for at each capture, as the plug-in may have resized its window.
    if (XGetWindowAttributes(FDisplay, children[0], &attributes) == 0) return false;
    XImage* image = XGetImage(FDisplay, children[0], 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    picture.Width = attributes.width;
    picture.Height = attributes.height;
    picture.Pixels.resize(size_t(picture.Width) * size_t(picture.Height));
    for (int32_t y = 0; y < picture.Height; ++y) {
      for (int32_t x = 0; x < picture.Width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        // Brings one channel to 8 bits by its mask. For mask 0xF800 the shift is 11 and the width
        // 5 bits, so a full 31 becomes 31 << 3 = 248; a 10-bit 1023 becomes 1023 >> 2 = 255.
        const auto channel = [pixel](unsigned long mask) {
          // Without this an empty mask would keep the search for its lowest set bit from ending.
          if (mask == 0) return 0u;
          int shift = 0;
          while (((mask >> shift) & 1) == 0) ++shift;
          unsigned long top = mask >> shift;
          int bits = 0;
          while (top & 1) {
            top >>= 1;
            ++bits;
          }
          const unsigned long value = (pixel & mask) >> shift;
          return unsigned(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
        };
        picture.Pixels[size_t(y) * size_t(picture.Width) + size_t(x)] =
            (channel(image->red_mask) << 16) | (channel(image->green_mask) << 8) | channel(image->blue_mask);
      }
    }
    XDestroyImage(image);
    return true;
  }

 private:
  std::vector<Window> Children() {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    XSync(FDisplay, False);
    // The server lists children from the bottom of the stack to the top, so the first one is the
    // lowest.
    if (XQueryTree(FDisplay, FWindow, &root, &parent, &children, &count) != 0) {
      result.assign(children, children + count);
    }
    // The list belongs to Xlib and is freed here after the copy; it is null when there are no
    // children.
    if (children != nullptr) XFree(children);
    return result;
  }

  Display* FDisplay;
  Window FWindow;
  Atom FDeleteWindow;
  bool FClosed = false;
};

}  // namespace

std::unique_ptr<THostWindow> THostWindow::Create(int32_t width, int32_t height, const std::string& title,
                                                 std::string& error, int32_t left, int32_t top) {
  // Xvfb can drop a connection it is setting up right after many others
  // came and went (a test's open/close cycles); try again a moment later.
  Display* display = nullptr;
  for (int attempt = 0; attempt < 4 && display == nullptr; ++attempt) {
    // Pauses between attempts only, so giving up after four takes at least 15 ms.
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    display = XOpenDisplay(nullptr);
  }
  if (display == nullptr) {
    error = "cannot open the X display (is DISPLAY set?)";
    return nullptr;
  }
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), left, top, unsigned(width),
                                            unsigned(height), 0, BlackPixel(display, screen),
                                            BlackPixel(display, screen));
  XStoreName(display, window, title.c_str());
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // Asks the window manager to send a message on close. Otherwise it may cut the whole connection,
  // and Xlib would then end the process.
  XSetWMProtocols(display, window, &deleteWindow, 1);
  // Must come before the mapping: without this selection the MapNotify awaited below would not be
  // sent, and the loop would never end.
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  // Shown before the plug-in is given it, as a host does.
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    // Events ahead of the MapNotify are read and dropped here.
    if (event.type == MapNotify && event.xmap.window == window) break;
  }
  return std::make_unique<TX11HostWindow>(display, window, deleteWindow);
}

void SetHeadlessEditorRequest(bool on) {
  if (on) {
    // The last argument overwrites a value that is already set.
    setenv("KORVAST_HEADLESS", "1", 1);
  } else {
    unsetenv("KORVAST_HEADLESS");
  }
}

TResourceUse MeasureResourceUse() {
  TResourceUse use;
  // The count includes the two dot entries and the descriptor opendir itself holds. This surplus
  // is the same each time, so it cancels when two measurements are compared.
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (readdir(folder) != nullptr) ++use.Handles;
    closedir(folder);
  }
  use.HeapBytes = int64_t(mallinfo2().uordblks);
  return use;
}

}  // namespace korvast::host
