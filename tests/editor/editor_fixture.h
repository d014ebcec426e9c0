// In-process fixture of the editor tests: real modules made through the
// plug-in's entry (linked into the test), with editors opened through the
// module's effEditOpen on the headless backend.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/korvast_gui.h"
#include "gfx/bitmap32.h"
#include "module/korvast_data_module.h"
#include "platform/headless/headless_editor_window.h"
#include "platform/resources.h"
#include "vst/vst2_abi.h"

extern "C" korvast::vst2::TAEffect* KORVAST_VSTCALL VSTPluginMain(korvast::vst2::THostCallback audioMaster);

namespace korvast::testing {

// An automation report the plug-in sent: parameter index and host value.
struct TAutomation {
  int32_t Index;
  float Value;
};

class TEditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A module through the entry, opened (factory bank loaded).
  vst2::TAEffect* CreateEffect();
  TKorvastDataModule& Module(vst2::TAEffect* effect) const {
    return *static_cast<TKorvastDataModule*>(effect->User);
  }
  vst2::TVstIntPtr Dispatch(vst2::TAEffect* effect, int32_t opcode, int32_t index = 0, vst2::TVstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f) const {
    return effect->Dispatcher(effect, opcode, index, value, ptr, opt);
  }
  // effEditOpen on the headless backend; the form the module keeps.
  TFmKorvast* OpenEditor(vst2::TAEffect* effect);
  static platform::THeadlessEditorWindow& Window(TFmKorvast& form) { return *form.Headless(); }
  // The screen as a bitmap.
  static TBitmap32 Screen(TFmKorvast& form);
  // The automation reports of every effect so far, oldest first.
  static std::vector<TAutomation> Automations();
  static void ClearAutomations();

  std::vector<vst2::TAEffect*> FEffects;
};

// ASCII names compared without regard to case.
inline bool SameName(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    if (up(*a) != up(*b)) return false;
  }
  return *a == *b;
}

// Decodes a PNG resource of the test binary's own copy of the skin.
TBitmap32 DecodeSkinResource(const char* name);

// The plug-in's own resource lookup, counting the image lookups and hiding
// the image named by gMissingImage (none when nullptr); for
// SetEditorResourceLookup.
extern int gImageLookups;
extern const char* gMissingImage;
bool CountingImageLookup(const char* name, const char* type, platform::TResourceData& out);

}  // namespace korvast::testing
