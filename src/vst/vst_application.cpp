// Module ownership across the library's lifetime: see vst_application.h.
#include "vst/vst_application.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "vst/vst_module.h"

namespace korvast {
namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<TVSTModule*>& Modules() {
  static std::vector<TVSTModule*> modules;
  return modules;
}

// Runs when the library unloads: destroys the modules the host never closed,
// so their destroy handlers still run.
struct TUnloadGuard {
  // Constructing the lock and the list first makes them outlive this guard.
  TUnloadGuard() {
    Lock();
    Modules();
  }
  ~TUnloadGuard() { TApplication::Instance().DestroyAll(); }
} gUnloadGuard;

}  // namespace

TApplication& TApplication::Instance() {
  static TApplication application;
  return application;
}

TVSTModule* TApplication::CreateModule(const std::function<TVSTModule*()>& factory) {
  TVSTModule* module = factory();
  std::lock_guard<std::mutex> guard(Lock());
  Modules().push_back(module);
  return module;
}

void TApplication::Release(TVSTModule* module) {
  std::lock_guard<std::mutex> guard(Lock());
  auto& modules = Modules();
  modules.erase(std::remove(modules.begin(), modules.end(), module), modules.end());
}

void TApplication::DestroyAll() {
  for (;;) {
    TVSTModule* module = nullptr;
    {
      std::lock_guard<std::mutex> guard(Lock());
      if (Modules().empty()) return;
      module = Modules().back();
    }
    module->Destroy();
  }
}

int TApplication::LiveModules() const {
  std::lock_guard<std::mutex> guard(Lock());
  return static_cast<int>(Modules().size());
}

}  // namespace korvast
