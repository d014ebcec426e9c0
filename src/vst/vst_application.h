// The process-wide owner of every module: the entry function creates modules
// through it, effClose destroys them, and whatever the host never closed is
// destroyed when the library unloads.
#pragma once

#include <functional>

namespace korvast {

class TVSTModule;

class TApplication {
 public:
  static TApplication& Instance();
  // Creates a module with `factory` and keeps it until Release or unload.
  TVSTModule* CreateModule(const std::function<TVSTModule*()>& factory);
  void Release(TVSTModule* module);  // forgets the module; its owner destroys it
  void DestroyAll();                 // library unload
  int LiveModules() const;
};

}  // namespace korvast
