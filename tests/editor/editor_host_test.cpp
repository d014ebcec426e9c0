// The editor through the built plug-in binary, driven as a host drives it:
// a real window (X11 under Xvfb, Win32 under wine) compared with the headless
// render, the editor rectangle, open/idle/close cycles, two instances at once
// and the calls of careless hosts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "host_editor.h"
#include "host_window.h"
#include "plugin_host.h"

namespace korvast::testing {
namespace {

using host::TPicture;
using host::TPluginHost;

constexpr int32_t kWidth = 653;
constexpr int32_t kHeight = 262;

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

#define REQUIRE_DISPLAY() \
  if (!HaveDisplay()) GTEST_SKIP() << "needs a display (DISPLAY is unset)"

std::unique_ptr<TPluginHost> LoadPlugin() {
  auto plugin = std::make_unique<TPluginHost>();
  const host::TLoadStatus status = plugin->Load(KORVAST_PLUGIN_PATH);
  EXPECT_EQ(status, host::TLoadStatus::kOk) << plugin->LastError();
  if (status != host::TLoadStatus::kOk) return nullptr;
  plugin->Open();
  plugin->SetSampleRate(44100.0f);
  plugin->SetBlockSize(512);
  return plugin;
}

// Windows side by side, never over each other: a covered window's pixels
// cannot be read back.
std::unique_ptr<host::THostWindow> MakeWindow(int32_t top = 0) {
  std::string error;
  auto window = host::THostWindow::Create(kWidth, kHeight, "editor test", error, 0, top);
  EXPECT_NE(window, nullptr) << error;
  return window;
}

// A host's loop: events and effEditIdle every 20 ms for the given time, so
// that every animation has come to rest (11 ticks of 28 ms).
void RunHostLoop(host::THostWindow& window, std::initializer_list<TPluginHost*> plugins, int32_t milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    window.PumpEvents();
    for (TPluginHost* plugin : plugins) plugin->EditIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  window.PumpEvents();
}

TPicture HeadlessRender(int32_t program) {
  std::unique_ptr<TPluginHost> plugin = LoadPlugin();
  TPicture picture;
  std::string error;
  EXPECT_TRUE(plugin && host::RenderEditorHeadless(*plugin, 40, program, picture, error)) << error;
  return picture;
}

int32_t Mismatches(const TPicture& a, const TPicture& b) {
  if (a.Width != b.Width || a.Height != b.Height) return -1;
  int32_t count = 0;
  for (size_t i = 0; i < a.Pixels.size(); ++i) count += a.Pixels[i] != b.Pixels[i];
  return count;
}

TEST(EditorHostTest, RectIsTheClientSizeBeforeAndAfterOpen) {
  std::unique_ptr<TPluginHost> plugin = LoadPlugin();
  ASSERT_NE(plugin, nullptr);
  const auto expectRect = [&](const char* when) {
    const host::TEditRectReply rect = plugin->EditGetRect();
    EXPECT_EQ(rect.Result, 1) << when;
    ASSERT_TRUE(rect.HasRect) << when;
    EXPECT_EQ(rect.Width(), kWidth) << when;
    EXPECT_EQ(rect.Height(), kHeight) << when;
  };
  expectRect("before open");
  host::SetHeadlessEditorRequest(true);
  ASSERT_EQ(plugin->EditOpen(nullptr), 1);
  host::SetHeadlessEditorRequest(false);
  expectRect("while open");
  plugin->EditClose();
  expectRect("after close");
}

TEST(EditorHostTest, HeadlessRenderShowsTheProgramName) {
  const TPicture plain = HeadlessRender(-1);
  const TPicture named = HeadlessRender(5);
  ASSERT_EQ(plain.Width, kWidth);
  ASSERT_EQ(plain.Height, kHeight);
  // Program 5 has other settings and a name in the readout.
  EXPECT_GT(Mismatches(plain, named), 1000);
  // A render is repeatable.
  EXPECT_EQ(Mismatches(named, HeadlessRender(5)), 0);
}

TEST(EditorHostTest, WindowShowsTheHeadlessRender) {
  REQUIRE_DISPLAY();
  std::unique_ptr<TPluginHost> plugin = LoadPlugin();
  ASSERT_NE(plugin, nullptr);
  std::unique_ptr<host::THostWindow> window = MakeWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(plugin->EditOpen(window->ParentHandle()), 1);
  EXPECT_EQ(window->ChildCount(), 1);
  plugin->SetProgram(6);
  RunHostLoop(*window, {plugin.get()}, 800);
  TPicture shown;
  ASSERT_TRUE(window->CaptureChild(shown));
  EXPECT_EQ(Mismatches(shown, HeadlessRender(6)), 0);
  plugin->EditClose();
  window->PumpEvents();
  EXPECT_EQ(window->ChildCount(), 0);
}

// Hosts that idle late (Audacity's first idle comes 100 ms after the open)
// must not show an empty rectangle until then.
TEST(EditorHostTest, OpenShowsThePictureBeforeTheFirstIdle) {
  REQUIRE_DISPLAY();
  std::unique_ptr<TPluginHost> plugin = LoadPlugin();
  ASSERT_NE(plugin, nullptr);
  std::unique_ptr<host::THostWindow> window = MakeWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(plugin->EditOpen(window->ParentHandle()), 1);
  window->PumpEvents();  // the host's own events only: no effEditIdle
  TPicture shown;
  ASSERT_TRUE(window->CaptureChild(shown));
  EXPECT_EQ(Mismatches(shown, HeadlessRender(-1)), 0);
  plugin->EditClose();
}

TEST(EditorHostTest, TwoInstancesWithEditorsOpenAtOnce) {
  REQUIRE_DISPLAY();
  std::unique_ptr<TPluginHost> first = LoadPlugin();
  std::unique_ptr<TPluginHost> second = LoadPlugin();
  ASSERT_TRUE(first && second);
  std::unique_ptr<host::THostWindow> firstWindow = MakeWindow();
  std::unique_ptr<host::THostWindow> secondWindow = MakeWindow(kHeight + 60);
  ASSERT_TRUE(firstWindow && secondWindow);
  ASSERT_EQ(first->EditOpen(firstWindow->ParentHandle()), 1);
  ASSERT_EQ(second->EditOpen(secondWindow->ParentHandle()), 1);
  first->SetProgram(5);
  second->SetProgram(14);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
  while (std::chrono::steady_clock::now() < end) {
    firstWindow->PumpEvents();
    secondWindow->PumpEvents();
    first->EditIdle();
    second->EditIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  RunHostLoop(*firstWindow, {first.get()}, 40);
  RunHostLoop(*secondWindow, {second.get()}, 40);
  TPicture firstShown;
  TPicture secondShown;
  ASSERT_TRUE(firstWindow->CaptureChild(firstShown));
  ASSERT_TRUE(secondWindow->CaptureChild(secondShown));
  EXPECT_EQ(Mismatches(firstShown, HeadlessRender(5)), 0);
  EXPECT_EQ(Mismatches(secondShown, HeadlessRender(14)), 0);
  EXPECT_GT(Mismatches(firstShown, secondShown), 1000);
  first->EditClose();
  second->EditClose();
}

TEST(EditorHostTest, HundredOpenIdleCloseCyclesLeakNothing) {
  REQUIRE_DISPLAY();
  std::unique_ptr<TPluginHost> plugin = LoadPlugin();
  ASSERT_NE(plugin, nullptr);
  std::unique_ptr<host::THostWindow> window = MakeWindow();
  ASSERT_NE(window, nullptr);
  const auto cycle = [&](int32_t index) {
    ASSERT_EQ(plugin->EditOpen(window->ParentHandle()), 1) << "cycle " << index;
    plugin->SetProgram(index % 45);
    for (int i = 0; i < 3; ++i) {
      window->PumpEvents();
      plugin->EditIdle();
    }
    plugin->EditClose();
    window->PumpEvents();
  };
  for (int32_t i = 0; i < 10; ++i) cycle(i);  // caches and first-use allocations settle here
  const host::TResourceUse before = host::MeasureResourceUse();
  for (int32_t i = 10; i < 110; ++i) cycle(i);
  const host::TResourceUse after = host::MeasureResourceUse();
  EXPECT_EQ(window->ChildCount(), 0);
  EXPECT_LE(after.Handles, before.Handles);
  // One editor's own memory (its buffer alone is 684 kB) leaking per cycle
  // would be 68 MB; allow the allocator its slack.
  EXPECT_LT(after.HeapBytes - before.HeapBytes, 1 << 20);
}

TEST(EditorHostTest, CarelessHostsCrashNothing) {
  std::unique_ptr<TPluginHost> plugin = LoadPlugin();
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->EditIdle(), 0);   // idle before any open
  EXPECT_EQ(plugin->EditClose(), 0);  // close before any open
  EXPECT_EQ(plugin->EditOpen(nullptr), 0);  // a real window needs a parent
  EXPECT_EQ(plugin->EditIdle(), 0);
  EXPECT_EQ(plugin->Dispatch(vst2::effVendorSpecific, 0x4B764852, 0, nullptr), 0);  // no editor open
  if (HaveDisplay()) {
    // A parent that does not exist.
    EXPECT_EQ(plugin->EditOpen(reinterpret_cast<void*>(uintptr_t(0x3FFFFFF0))), 0);
    std::unique_ptr<host::THostWindow> window = MakeWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(plugin->EditOpen(window->ParentHandle()), 1);
    ASSERT_EQ(plugin->EditOpen(window->ParentHandle()), 1);  // twice without a close
    RunHostLoop(*window, {plugin.get()}, 100);
    EXPECT_EQ(window->ChildCount(), 1);
    // A real editor does not answer the headless render.
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    struct {
      int32_t StructSize, Ticks, Width, Height;
      uint32_t* Pixels;
    } request{int32_t(sizeof(request)), 0, kWidth, kHeight, pixels.data()};
    EXPECT_EQ(plugin->Dispatch(vst2::effVendorSpecific, 0x4B764852, 0, &request), 0);
    plugin->EditClose();
    EXPECT_EQ(plugin->EditClose(), 0);
    window->PumpEvents();
    EXPECT_EQ(window->ChildCount(), 0);
  }
  EXPECT_EQ(plugin->EditIdle(), 0);
}

}  // namespace
}  // namespace korvast::testing
