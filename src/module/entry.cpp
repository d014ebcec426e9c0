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

#if defined(KORVAST_MAIN_ALIAS)
// The entry's second name on Linux. "main" cannot be declared as such in C++,
// so the same function gets that symbol name; only the plug-in binary defines
// KORVAST_MAIN_ALIAS (in a test program it would replace the program's main).
// On Windows the .def file exports the entry as ordinal 2 under that name.
extern "C" KORVAST_EXPORT TAEffect* KorvastMainEntry(THostCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
#endif
