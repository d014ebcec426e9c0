// The library's entry: one function under the two names hosts look for,
// VSTPluginMain and main. Creates a module per call; any failure gives null.
#include "module/korvast_data_module.h"
#include "vst/vst_application.h"

#if defined(_WIN32)
#define KORVAST_EXPORT
#else
#define KORVAST_EXPORT __attribute__((visibility("default")))
#endif

using korvast::vst2::TAEffect;
using korvast::vst2::THostCallback;

extern "C" KORVAST_EXPORT TAEffect* KORVAST_VSTCALL VSTPluginMain(THostCallback audioMaster) {
  try {
    korvast::TVSTModule* module =
        korvast::TApplication::Instance().CreateModule([] { return new korvast::TKorvastDataModule(); });
    module->Effect()->User = module;
    // A module whose callback handover fails stays idle until the library
    // unloads, when the application destroys it with the others.
    module->SetAudioMaster(audioMaster);
    return module->Effect();
  } catch (...) {
    return nullptr;
  }
}

#if !defined(_WIN32)
// "main" cannot be declared as such in C++; give the same function that
// symbol name instead. On Windows the .def file exports it as ordinal 2.
extern "C" KORVAST_EXPORT TAEffect* KorvastMainEntry(THostCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
#endif
