// Linux: the editor's X11 window among a host's own X traffic. The host's
// error handler must see every error of the host's connections, from any of
// its threads, while editors open, idle, paint and close; and nothing of the
// plug-in's may stay in Xlib's hands once the editor is closed.
// Everything else before Xlib, whose macros None and Status would clash.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "host_window.h"
#include "plugin_host.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace korvast::testing {
namespace {

// Hosts with several X threads make Xlib thread-safe before anything else.
const Status kThreadsReady = XInitThreads();

std::atomic<int32_t> gHostErrors{0};
int HostErrorHandler(Display*, XErrorEvent*) {
  gHostErrors.fetch_add(1);
  return 0;
}

// Xvfb can drop a connection it is setting up right after many others came
// and went (the tests before this one open and close editors by the hundred).
Display* OpenDisplay() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (Display* display = XOpenDisplay(nullptr)) return display;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return nullptr;
}

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

// Popup menus as the X server shows them: mapped override-redirect top-levels.
std::vector<Window> MenusShown(Display* display) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> menus;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return menus;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) == 0) continue;
    if (attributes.override_redirect && attributes.map_state == IsViewable) menus.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return menus;
}

// Whether another client holds the pointer or the keyboard: then a grab of ours fails.
bool InputGrabbedElsewhere(Display* display) {
  const Window root = DefaultRootWindow(display);
  const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                                   CurrentTime);
  if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
  const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  return pointer != GrabSuccess || keyboard != GrabSuccess;
}

TEST(EditorX11Test, HostErrorsOnOtherThreadsReachTheHostsHandler) {
  if (!HaveDisplay()) GTEST_SKIP() << "needs a display";
  ASSERT_NE(kThreadsReady, 0);
  XSetErrorHandler(&HostErrorHandler);
  gHostErrors.store(0);

  auto plugin = std::make_unique<host::TPluginHost>();
  ASSERT_EQ(plugin->Load(KORVAST_PLUGIN_PATH), host::TLoadStatus::kOk);
  plugin->Open();
  std::string error;
  auto window = host::THostWindow::Create(653, 262, "x11 errors", error);
  ASSERT_NE(window, nullptr) << error;
  ASSERT_EQ(plugin->EditOpen(window->ParentHandle()), 1);

  // Another thread of the host asks for a window that does not exist, on a
  // connection of its own, again and again.
  std::atomic<bool> stop{false};
  std::atomic<int32_t> provoked{0};
  std::thread provoker([&] {
    Display* display = OpenDisplay();
    if (display == nullptr) return;
    constexpr Window kNoSuchWindow = 0x3FFFFFF0;
    while (!stop.load()) {
      XWindowAttributes attributes;
      XGetWindowAttributes(display, kNoSuchWindow, &attributes);  // waits for the reply and its error
      provoked.fetch_add(1);
    }
    XCloseDisplay(display);
  });
  // Idles that paint: every parameter change asks for a repaint.
  for (int32_t i = 0; i < 2000; ++i) {
    plugin->SetParameter(i % 14, float(i % 100) / 100.0f);
    window->PumpEvents();
    plugin->EditIdle();
  }
  stop.store(true);
  provoker.join();
  EXPECT_GT(provoked.load(), 0);
  EXPECT_EQ(gHostErrors.load(), provoked.load());

  plugin->EditClose();
  // After the close the host's handler is in place, not one of ours.
  EXPECT_EQ(XSetErrorHandler(&HostErrorHandler), &HostErrorHandler);
  plugin.reset();
  EXPECT_EQ(XSetErrorHandler(&HostErrorHandler), &HostErrorHandler);
  XSetErrorHandler(nullptr);
}

// The program menu runs from the editor's idle with the pointer and the
// keyboard grabbed; its closing, and a host that closes the editor while it
// is open, must give the screen back as it was.
TEST(EditorX11Test, TheMenuLeavesNoWindowAndNoGrabBehind) {
  if (!HaveDisplay()) GTEST_SKIP() << "needs a display";
  Display* display = OpenDisplay();
  ASSERT_NE(display, nullptr);
  const size_t menusBefore = MenusShown(display).size();
  ASSERT_FALSE(InputGrabbedElsewhere(display));

  auto plugin = std::make_unique<host::TPluginHost>();
  ASSERT_EQ(plugin->Load(KORVAST_PLUGIN_PATH), host::TLoadStatus::kOk);
  plugin->Open();
  std::string error;
  auto window = host::THostWindow::Create(653, 262, "menu close", error);
  ASSERT_NE(window, nullptr) << error;
  ASSERT_EQ(plugin->EditOpen(window->ParentHandle()), 1);
  const auto idle = [&] {
    window->PumpEvents();
    plugin->EditIdle();
  };
  for (int32_t i = 0; i < 5; ++i) idle();
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  ASSERT_NE(XQueryTree(display, reinterpret_cast<uintptr_t>(window->ParentHandle()), &root, &parent, &children,
                       &count),
            0);
  ASSERT_EQ(count, 1u);
  const Window editor = children[0];
  XFree(children);

  // Events as the server would send them: a right press on the program
  // display, Escape to the menu that holds the keyboard.
  const auto send = [&](Window to, XEvent event, long mask) {
    event.xany.window = to;
    XSendEvent(display, to, False, mask, &event);
    XSync(display, False);
  };
  const auto openMenu = [&]() -> Window {
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.root = DefaultRootWindow(display);
    press.xbutton.button = Button3;
    press.xbutton.x = 270;
    press.xbutton.y = 100;
    press.xbutton.same_screen = True;
    send(editor, press, ButtonPressMask);
    for (int32_t i = 0; i < 100 && MenusShown(display).size() == menusBefore; ++i) idle();
    const std::vector<Window> menus = MenusShown(display);
    return menus.size() == menusBefore + 1 ? menus.back() : 0;
  };

  const Window menu = openMenu();
  ASSERT_NE(menu, 0u);
  EXPECT_TRUE(InputGrabbedElsewhere(display));
  XEvent escape{};
  escape.xkey.type = KeyPress;
  escape.xkey.root = DefaultRootWindow(display);
  escape.xkey.keycode = XKeysymToKeycode(display, XK_Escape);
  escape.xkey.same_screen = True;
  send(menu, escape, NoEventMask);  // to the client that made the window, whatever it selected
  for (int32_t i = 0; i < 100 && MenusShown(display).size() != menusBefore; ++i) idle();
  EXPECT_EQ(MenusShown(display).size(), menusBefore);
  EXPECT_FALSE(InputGrabbedElsewhere(display));

  ASSERT_NE(openMenu(), 0u);
  plugin->EditClose();
  EXPECT_EQ(MenusShown(display).size(), menusBefore);
  EXPECT_FALSE(InputGrabbedElsewhere(display));
  plugin.reset();
  window.reset();
  XCloseDisplay(display);
}

}  // namespace
}  // namespace korvast::testing
