// The editor under stress, through the built plug-in binary in real windows
// (X11 under Xvfb, Win32 under wine): hundreds of open, idle and close cycles
// while another thread processes audio and a third automates every
// parameter and switches programs, with a second instance's editor open all
// along; and hosts that destroy their window before closing the editor. No
// crash, no window or display connection left behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host_window.h"
#include "plugin_host.h"

namespace korvast::testing {
namespace {

using host::TPluginHost;

constexpr int32_t kWidth = 653;
constexpr int32_t kHeight = 262;
constexpr int32_t kParameterCount = 17;
constexpr int32_t kProgramCount = 45;
constexpr int32_t kStressCycles = 500;
constexpr int32_t kWarmUpCycles = 10;
constexpr int32_t kBlockFrames = 256;

#define REQUIRE_DISPLAY()                                      \
  if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0') \
  GTEST_SKIP() << "needs a display (DISPLAY is unset)"

std::unique_ptr<TPluginHost> LoadPlugin() {
  auto plugin = std::make_unique<TPluginHost>();
  const host::TLoadStatus status = plugin->Load(KORVAST_PLUGIN_PATH);
  EXPECT_EQ(status, host::TLoadStatus::kOk) << plugin->LastError();
  if (status != host::TLoadStatus::kOk) return nullptr;
  plugin->SetSampleRate(48000.0f);
  plugin->SetBlockSize(kBlockFrames);
  plugin->Open();
  plugin->Resume();
  return plugin;
}

// Right of where the other editor tests put theirs: tests run side by side on
// one display, and a window over theirs would spoil their screenshots.
constexpr int32_t kWindowLeft = 700;

std::unique_ptr<host::THostWindow> MakeWindow(int32_t top) {
  std::string error;
  auto window = host::THostWindow::Create(kWidth, kHeight, "editor stress", error, kWindowLeft, top);
  EXPECT_NE(window, nullptr) << error;
  return window;
}

// A host thread: runs its body with a round number until told to stop.
class TLoopThread {
 public:
  explicit TLoopThread(std::function<void(int64_t round)> body)
      : FThread([this, body] {
          for (int64_t round = 0; !FStop.load(); ++round) body(round);
        }) {}
  ~TLoopThread() { Stop(); }
  TLoopThread(const TLoopThread&) = delete;
  TLoopThread& operator=(const TLoopThread&) = delete;
  void Stop() {
    FStop.store(true);
    if (FThread.joinable()) FThread.join();
  }

 private:
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

struct TAudioCounts {
  std::atomic<int64_t> Blocks{0};
  std::atomic<bool> AllFinite{true};
};

// The audio thread of a host: a block and now and then MIDI for every instance.
std::function<void(int64_t)> AudioLoop(std::vector<TPluginHost*> plugins, TAudioCounts& counts) {
  for (TPluginHost* plugin : plugins) plugin->PrepareBuffers(kBlockFrames);
  return [plugins, &counts](int64_t block) {
    static const std::vector<host::TMidiMessage> kControllers = {{0, 0xB0, 7, 64}, {3, 0xB0, 74, 100}};
    for (TPluginHost* plugin : plugins) {
      for (size_t c = 0; c < 2; ++c) {
        for (int32_t i = 0; i < kBlockFrames; ++i) {
          plugin->Input(c)[i] = float(std::sin(0.01 * double(block * kBlockFrames + i)));
        }
      }
      if (block % 8 == 0) plugin->ProcessEvents(kControllers);
      plugin->ProcessReplacing(kBlockFrames);
      for (size_t c = 0; c < 2; ++c) {
        for (int32_t i = 0; i < kBlockFrames; ++i) {
          if (!std::isfinite(plugin->Output(c)[i])) counts.AllFinite.store(false);
        }
      }
    }
    counts.Blocks.fetch_add(1);
  };
}

// A host's automation: every parameter of every instance in turn, and every
// fifth round another program.
std::function<void(int64_t)> AutomationLoop(std::vector<TPluginHost*> plugins, std::atomic<int64_t>& changes) {
  return [plugins, &changes, seed = 12345u](int64_t round) mutable {
    for (TPluginHost* plugin : plugins) {
      for (int32_t i = 0; i < kParameterCount; ++i) {
        seed = seed * 1664525u + 1013904223u;
        plugin->SetParameter(i, float(seed >> 8) / 16777216.0f);
        plugin->GetParameter(i);
      }
      if (round % 5 == 0) plugin->SetProgram(int32_t(round / 5 % kProgramCount));
      // The host's log of the plug-in's calls would grow all test long.
      plugin->ClearCallbackLog();
    }
    changes.fetch_add(kParameterCount);
    std::this_thread::yield();
  };
}

// One cycle of a host showing and hiding an editor, with the second
// instance's editor idled along.
void Cycle(TPluginHost& cycling, host::THostWindow& window, TPluginHost& steady, host::THostWindow& steadyWindow,
           int32_t index) {
  ASSERT_EQ(cycling.EditOpen(window.ParentHandle()), 1) << "cycle " << index;
  for (int i = 0; i < 3; ++i) {
    window.PumpEvents();
    steadyWindow.PumpEvents();
    cycling.EditIdle();
    steady.EditIdle();
  }
  cycling.EditClose();
  window.PumpEvents();
  ASSERT_EQ(window.ChildCount(), 0) << "cycle " << index << " left its window";
}

TEST(EditorStressTest, CyclesWhileAudioAndAutomationRunLeaveNothingBehind) {
  REQUIRE_DISPLAY();
  std::unique_ptr<TPluginHost> cycling = LoadPlugin();
  std::unique_ptr<TPluginHost> steady = LoadPlugin();
  ASSERT_TRUE(cycling && steady);
  std::unique_ptr<host::THostWindow> window = MakeWindow(0);
  std::unique_ptr<host::THostWindow> steadyWindow = MakeWindow(kHeight + 60);
  ASSERT_TRUE(window && steadyWindow);
  ASSERT_EQ(steady->EditOpen(steadyWindow->ParentHandle()), 1);
  // Caches and first-use allocations settle here.
  for (int32_t i = 0; i < kWarmUpCycles; ++i) Cycle(*cycling, *window, *steady, *steadyWindow, i);
  const host::TResourceUse before = host::MeasureResourceUse();
  {
    TAudioCounts audioCounts;
    std::atomic<int64_t> changes{0};
    TLoopThread audio(AudioLoop({cycling.get(), steady.get()}, audioCounts));
    TLoopThread automation(AutomationLoop({cycling.get(), steady.get()}, changes));
    for (int32_t i = 0; i < kStressCycles && !::testing::Test::HasFatalFailure(); ++i) {
      Cycle(*cycling, *window, *steady, *steadyWindow, i);
    }
    automation.Stop();
    audio.Stop();
    EXPECT_GT(audioCounts.Blocks.load(), 0);
    EXPECT_GT(changes.load(), 0);
    EXPECT_TRUE(audioCounts.AllFinite.load());
    std::printf("editor stress: %d cycles survived, %lld audio blocks, %lld parameter changes\n", kStressCycles,
                static_cast<long long>(audioCounts.Blocks.load()), static_cast<long long>(changes.load()));
  }
  cycling->ClearCallbackLog();
  steady->ClearCallbackLog();
  const host::TResourceUse after = host::MeasureResourceUse();
  EXPECT_EQ(steadyWindow->ChildCount(), 1);
  steady->EditClose();
  steadyWindow->PumpEvents();
  EXPECT_EQ(steadyWindow->ChildCount(), 0);
  // Every display connection and window handle given back.
  EXPECT_LE(after.Handles, before.Handles);
  // One editor's own memory (its buffer alone is 684 kB) leaking per cycle
  // would be hundreds of megabytes; allow the allocator its slack.
  EXPECT_LT(after.HeapBytes - before.HeapBytes, 2 << 20);
}

TEST(EditorStressTest, HostDestroyingItsWindowBeforeEditCloseCrashesNothing) {
  REQUIRE_DISPLAY();
  std::unique_ptr<TPluginHost> plugin = LoadPlugin();
  ASSERT_NE(plugin, nullptr);
  const host::TResourceUse before = host::MeasureResourceUse();
  {
    TAudioCounts audioCounts;
    TLoopThread audio(AudioLoop({plugin.get()}, audioCounts));
    for (int32_t round = 0; round < 20; ++round) {
      std::unique_ptr<host::THostWindow> window = MakeWindow(0);
      ASSERT_NE(window, nullptr);
      ASSERT_EQ(plugin->EditOpen(window->ParentHandle()), 1) << "round " << round;
      window->PumpEvents();
      plugin->EditIdle();
      plugin->SetProgram(round % kProgramCount);
      window.reset();  // the host's window goes first, our child with it
      plugin->EditIdle();
      plugin->EditIdle();
      plugin->EditClose();
      EXPECT_EQ(plugin->EditClose(), 0);
    }
    audio.Stop();
    EXPECT_TRUE(audioCounts.AllFinite.load());
  }
  // Still a working editor afterwards.
  std::unique_ptr<host::THostWindow> window = MakeWindow(0);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(plugin->EditOpen(window->ParentHandle()), 1);
  window->PumpEvents();
  plugin->EditIdle();
  EXPECT_EQ(window->ChildCount(), 1);
  plugin->EditClose();
  window->PumpEvents();
  EXPECT_EQ(window->ChildCount(), 0);
  window.reset();
  EXPECT_LE(host::MeasureResourceUse().Handles, before.Handles);
}

}  // namespace
}  // namespace korvast::testing
