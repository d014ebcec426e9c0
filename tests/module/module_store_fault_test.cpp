// The Linux bindings store under faults, with real modules made through the
// entry: a full file system (a small tmpfs when this machine lets a test
// mount one, and always writes failing with ENOSPC through the interposer
// below), a read-only folder, a store file cut at every byte of its length,
// and two instances closing at the same moment. The store is never left
// half-written, the bindings that were there stay readable, and the plug-in
// goes on working.
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "module_fixture.h"

namespace fs = std::filesystem;

namespace {

// Writes into this folder fail with ENOSPC while it is set (the interposer's
// full disk). Read and set on the test's thread only.
std::string gFullFolder;

bool InFullFolder(int fd) {
  if (gFullFolder.empty()) return false;
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
  if (length <= 0) return false;
  return std::string(path, size_t(length)).rfind(gFullFolder, 0) == 0;
}

}  // namespace

// The interposer: this binary's definition of write comes before the C
// library's for every caller in the process, the store's code included.
extern "C" ssize_t write(int fd, const void* data, size_t size) {
  if (InFullFolder(fd)) {
    errno = ENOSPC;
    return -1;
  }
  return ::syscall(SYS_write, fd, data, size);
}

namespace korvast::testing {
namespace {

using namespace vst2;

constexpr int32_t kParameterCount = 17;
constexpr char kKeyFolder[] = "QuorrenTamblin/Korvast";
// Exit code of a child that could not set up what it needed.
constexpr int kChildCannot = 77;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process (a mount namespace of its own can be made
// there); answers what the child reported: "" for success.
std::string InChild(const std::function<std::string()>& body, bool& couldNot) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::string report;
    int code = 0;
    try {
      report = body();
    } catch (const std::exception& error) {
      report = error.what();
    }
    if (report == "cannot") code = kChildCannot;
    else if (!report.empty()) code = 1;
    ::syscall(SYS_write, channel[1], report.data(), report.size());
    _exit(code);
  }
  close(channel[1]);
  std::string report;
  char buffer[512];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(got));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  couldNot = WIFEXITED(status) && WEXITSTATUS(status) == kChildCannot;
  if (!WIFEXITED(status)) return "the child ended by signal " + std::to_string(WTERMSIG(status));
  return couldNot ? std::string() : report;
}

// A mount namespace of this process's own, where mounts vanish with it.
bool PrivateMounts() {
  return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

class TStoreFaultTest : public TModuleTest {
 protected:
  void SetUp() override {
    TModuleTest::SetUp();
    FConfig = std::getenv("KORVAST_CONFIG_DIR");
  }
  void TearDown() override {
    gFullFolder.clear();
    TModuleTest::TearDown();
  }

  fs::path KeyFolder() const { return FConfig / kKeyFolder; }
  fs::path StoreFile() const { return KeyFolder() / "registry"; }
  void UseConfig(const fs::path& config) {
    FConfig = config;
    setenv("KORVAST_CONFIG_DIR", config.c_str(), 1);
  }

  // Creates a module, gives it these bindings and closes it: the store holds them.
  void StoreBindings(const std::vector<int32_t>& bindings) {
    TAEffect* effect = CreateEffect(true);
    ASSERT_NE(effect, nullptr);
    for (int32_t i = 0; i < kParameterCount; ++i) Module(effect).ParameterProperties(i).CC.store(bindings[size_t(i)]);
    CloseAll();
  }

  std::vector<int32_t> BindingsOf(TAEffect* effect) {
    std::vector<int32_t> bindings;
    for (int32_t i = 0; i < kParameterCount; ++i) bindings.push_back(Module(effect).ParameterProperties(i).CC.load());
    return bindings;
  }

  // A module's bindings as a fresh instance reads them.
  std::vector<int32_t> ReadBack() {
    TAEffect* effect = CreateEffect(false);
    if (effect == nullptr) return {};
    std::vector<int32_t> bindings = BindingsOf(effect);
    FEffects.pop_back();
    Dispatch(effect, effClose);
    return bindings;
  }

  // What is wrong with the plug-in's work; "" when it learns and sounds as it should.
  std::string StillWorks(TAEffect* effect) {
    Module(effect).FLearnParameter = 3;
    TSingleMidiEvent controller(0xB0, 21, 127);
    Dispatch(effect, effProcessEvents, 0, 0, &controller.List);
    if (Module(effect).ParameterProperties(3).CC.load() != 21) return "learning stopped working";
    for (float x : Process(effect, 4096, 0.25f)) {
      if (!std::isfinite(x)) return "the output is not finite";
    }
    return std::string();
  }

  // A full disk at the close: the old store stays whole and readable, the
  // instance works until then and the next one reads the old bindings.
  std::string SaveOnAFullDisk(const std::function<bool()>& fill) {
    const std::vector<int32_t> old = {5, -1, 7, 9, -1, 11, 13, -1, 15, 17, 19, -1, 21, 23, 25, 27, 29};
    StoreBindings(old);
    const std::string before = ReadText(StoreFile());
    if (before.empty()) return "no store was written";
    TAEffect* effect = CreateEffect(true);
    if (BindingsOf(effect) != old) return "the bindings did not load";
    if (!fill()) return "cannot";
    for (int32_t i = 0; i < kParameterCount; ++i) Module(effect).ParameterProperties(i).CC.store(i + 40);
    if (const std::string fault = StillWorks(effect); !fault.empty()) return fault;
    CloseAll();  // the save fails; the message goes to stderr
    if (ReadText(StoreFile()) != before) return "the store changed on a full disk";
    if (Entries(KeyFolder()) != std::vector<std::string>{"registry"}) return "a temporary file was left";
    if (ReadBack() != old) return "the old bindings do not read back";
    TAEffect* next = CreateEffect(true);
    return next == nullptr ? "no next instance" : StillWorks(next);
  }

  fs::path FConfig;
};

TEST_F(TStoreFaultTest, AFullTmpfsKeepsTheOldStore) {
  bool couldNot = false;
  const std::string fault = InChild(
      [&] {
        const fs::path mountPoint = FConfig / "small";
        fs::create_directories(mountPoint);
        if (!PrivateMounts() || mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
          return std::string("cannot");
        }
        UseConfig(mountPoint / "config");
        return SaveOnAFullDisk([&] {
          // Fill every block that is left.
          std::ofstream filler(mountPoint / "filler", std::ios::binary);
          const std::string block(4096, 'x');
          while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
          }
          return fs::exists(mountPoint / "filler");
        });
      },
      couldNot);
  if (couldNot) GTEST_SKIP() << "this machine lets no test mount a tmpfs; the interposer test stands in";
  EXPECT_EQ(fault, "");
}

TEST_F(TStoreFaultTest, WritesFailingWithNoSpaceKeepTheOldStore) {
  EXPECT_EQ(SaveOnAFullDisk([&] {
              gFullFolder = fs::canonical(KeyFolder()).string();
              return true;
            }),
            "");
}

// The key may not be opened for full access: no bindings are read and none
// written, without a message, and learning still works (the registry's rule).
// Once the folder is writable again the old bindings are there.
TEST_F(TStoreFaultTest, AReadOnlyFolderReadsAndWritesNothing) {
  const std::vector<int32_t> old = {1, 2, 3, -1, -1, -1, 7, 8, 9, -1, -1, -1, 13, 14, 15, -1, 64};
  StoreBindings(old);
  const std::string before = ReadText(StoreFile());
  bool couldNot = false;
  const std::string fault = InChild(
      [&] {
        // Root may write anywhere: a read-only bind mount stops it too.
        if (geteuid() == 0) {
          const std::string folder = KeyFolder().string();
          if (!PrivateMounts() || mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
              mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return std::string("cannot");
          }
        } else if (chmod(KeyFolder().c_str(), 0500) != 0) {
          return std::string("cannot");
        }
        TAEffect* effect = CreateEffect(true);
        if (BindingsOf(effect) != std::vector<int32_t>(kParameterCount, -1)) return std::string("bindings were read");
        if (const std::string fault = StillWorks(effect); !fault.empty()) return fault;
        ::testing::internal::CaptureStderr();
        CloseAll();
        if (!::testing::internal::GetCapturedStderr().empty()) return std::string("a message was shown");
        return ReadText(StoreFile()) == before ? std::string() : std::string("the store changed");
      },
      couldNot);
  chmod(KeyFolder().c_str(), 0700);
  if (couldNot) GTEST_SKIP() << "cannot make a read-only folder here";
  EXPECT_EQ(fault, "");
  EXPECT_EQ(ReadBack(), old);
}

// A store file cut anywhere: the values on whole lines read back, those after
// the cut are unbound, the one line that was cut may read as anything its
// remains say. The instance works and its close writes a whole store again.
TEST_F(TStoreFaultTest, AStoreCutAtEveryByteStillLoads) {
  std::vector<int32_t> stored;
  for (int32_t i = 0; i < kParameterCount; ++i) stored.push_back(i % 4 == 0 ? -1 : 100 + i * 37);
  StoreBindings(stored);
  const std::string whole = ReadText(StoreFile());
  ASSERT_GT(whole.size(), 200u);
  std::vector<size_t> lineStart(kParameterCount);
  std::vector<size_t> lineEnd(kParameterCount);
  for (int32_t i = 0; i < kParameterCount; ++i) {
    lineStart[size_t(i)] = whole.find("\"CC Parameter " + std::to_string(i) + "\"");
    ASSERT_NE(lineStart[size_t(i)], std::string::npos);
    lineEnd[size_t(i)] = whole.find('\n', lineStart[size_t(i)]);
  }
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    std::ofstream(StoreFile(), std::ios::binary | std::ios::trunc) << whole.substr(0, cut);
    TAEffect* effect = CreateEffect(true);
    ASSERT_NE(effect, nullptr);
    const std::vector<int32_t> read = BindingsOf(effect);
    for (int32_t i = 0; i < kParameterCount; ++i) {
      if (cut >= lineEnd[size_t(i)]) {
        EXPECT_EQ(read[size_t(i)], stored[size_t(i)]) << "binding " << i;
      } else if (cut <= lineStart[size_t(i)]) {
        EXPECT_EQ(read[size_t(i)], -1) << "binding " << i;
      }
    }
    ASSERT_EQ(StillWorks(effect), "");
    Module(effect).ParameterProperties(3).CC.store(stored[3]);
    CloseAll();
    std::vector<int32_t> expected = read;
    expected[3] = stored[3];
    ASSERT_EQ(ReadBack(), expected);
  }
}

// Two instances closing at the same moment, again and again: the store is
// always one instance's bindings whole, with nothing left beside it.
TEST_F(TStoreFaultTest, TwoInstancesClosingAtOnceLeaveAWholeStore) {
  const std::vector<int32_t> first(kParameterCount, 5);
  const std::vector<int32_t> second(kParameterCount, 9);
  for (int round = 0; round < 50; ++round) {
    TAEffect* a = CreateEffect(true);
    TAEffect* b = CreateEffect(true);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    for (int32_t i = 0; i < kParameterCount; ++i) {
      Module(a).ParameterProperties(i).CC.store(first[size_t(i)]);
      Module(b).ParameterProperties(i).CC.store(second[size_t(i)]);
    }
    FEffects.clear();
    std::atomic<int> ready{0};
    const auto close = [&](TAEffect* effect) {
      ready.fetch_add(1);
      while (ready.load() < 2) {
      }
      effect->Dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    };
    std::thread closingA(close, a);
    std::thread closingB(close, b);
    closingA.join();
    closingB.join();
    ASSERT_EQ(Entries(KeyFolder()), std::vector<std::string>{"registry"}) << "round " << round;
    const std::vector<int32_t> read = ReadBack();
    ASSERT_TRUE(read == first || read == second) << "round " << round;
  }
}

}  // namespace
}  // namespace korvast::testing
