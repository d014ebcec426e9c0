// Linux: the editor's X11 window among a host's own X traffic. The host's
// error handler must see every error of the host's connections, from any of
// its threads, while editors open, idle, paint and close; and nothing of the
// plug-in's may stay in Xlib's hands once the editor is closed.
// Everything else before Xlib, whose macros None and Status would clash.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "host_window.h"
#include "plugin_host.h"
// clang-format off
#include <X11/Xlib.h>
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

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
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
    Display* display = XOpenDisplay(nullptr);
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

}  // namespace
}  // namespace korvast::testing
