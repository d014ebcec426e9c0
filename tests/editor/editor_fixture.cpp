// The editor tests' in-process host.
#include "editor_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "gfx/png_image.h"
#include "platform/resources.h"

namespace korvast::testing {

namespace {

// Guards gAutomations in HostCallback, Automations and ClearAutomations, so a report arriving on
// another thread cannot meet the vector while it is being copied or emptied.
std::mutex gAutomationLock;
// One list for every effect, as HostCallback ignores which effect called. SetUp and TearDown leave
// it alone, so a test that counts reports calls ClearAutomations first.
std::vector<TAutomation> gAutomations;

vst2::TVstIntPtr KORVAST_VSTCALL HostCallback(vst2::TAEffect*, vst2::TVstInt32 opcode, vst2::TVstInt32 index,
                                              vst2::TVstIntPtr, void*, float opt) {
  if (opcode == vst2::audioMasterAutomate) {
    std::lock_guard<std::mutex> lock(gAutomationLock);
    gAutomations.push_back(TAutomation{index, opt});
  }
  // Answers the version query with 2400, meaning VST 2.4, and every other opcode, automation
  // included, with 0.
  return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

std::unique_ptr<TVstEditor> HeadlessEditorFactory(TKorvastDataModule& module) {
  auto form = std::make_unique<TFmKorvast>(TEditorBackend::ebHeadless);
  form->FModule = &module;
  return form;
}

}  // namespace

void TEditorTest::SetUp() {
  // MIDI bindings go to a private store, not the user's.
  const auto folder = std::filesystem::temp_directory_path() / "korvast-editor-test";
  std::filesystem::create_directories(folder);
#if defined(_WIN32)
  _putenv_s("KORVAST_CONFIG_DIR", folder.string().c_str());
#else
  // The final 1 replaces a value already set in the environment.
  setenv("KORVAST_CONFIG_DIR", folder.string().c_str(), 1);
#endif
  TKorvastDataModule::SetEditorFactory(&HeadlessEditorFactory);
}

std::vector<TAutomation> TEditorTest::Automations() {
  std::lock_guard<std::mutex> lock(gAutomationLock);
  // The copy is made before the lock is released, so the caller can walk it while further reports
  // arrive.
  return gAutomations;
}

void TEditorTest::ClearAutomations() {
  std::lock_guard<std::mutex> lock(gAutomationLock);
  gAutomations.clear();
}

void TEditorTest::TearDown() {
  // Effects are closed while the headless factory is still installed.
  for (vst2::TAEffect* effect : FEffects) Dispatch(effect, vst2::effClose);
  FEffects.clear();
  TKorvastDataModule::SetEditorFactory(nullptr);
}

vst2::TAEffect* TEditorTest::CreateEffect() {
  vst2::TAEffect* effect = VSTPluginMain(&HostCallback);
  if (effect == nullptr) return nullptr;
  // Recorded only when not null, because TearDown dispatches through every pointer in the list.
  FEffects.push_back(effect);
  Dispatch(effect, vst2::effOpen);
  return effect;
}

TFmKorvast* TEditorTest::OpenEditor(vst2::TAEffect* effect) {
  if (Dispatch(effect, vst2::effEditOpen, 0, 0, nullptr) != 1) return nullptr;
  // The cast gives nullptr if the active editor is some other form type.
  return dynamic_cast<TFmKorvast*>(Module(effect).ActiveEditor());
}

TBitmap32 TEditorTest::Screen(TFmKorvast& form) {
  const platform::TPixelView view = form.Headless()->Screen();
  TBitmap32 screen(view.Width, view.Height);
  // Copies the pixels as one contiguous block, so the returned bitmap does not change with later
  // paints.
  std::copy_n(view.Bits, size_t(view.Width) * size_t(view.Height), screen.Bits());
  return screen;
}

int gImageLookups = 0;
const char* gMissingImage = nullptr;

bool CountingImageLookup(const char* name, const char* type, platform::TResourceData& out) {
  // Counted before the hiding test, so a lookup of the hidden image counts too.
  if (std::strcmp(type, "RCDATA") == 0) ++gImageLookups;
  if (gMissingImage != nullptr && SameName(name, gMissingImage)) return false;
  return platform::FindResource(name, type, out);
}

TBitmap32 DecodeSkinResource(const char* name) {
  platform::TResourceData data;
  if (!platform::FindResource(name, "RCDATA", data)) {
    // Marks the test as failed without stopping it; the caller goes on with an empty bitmap.
    ADD_FAILURE() << "no resource " << name;
    return TBitmap32();
  }
  return DecodePng(data.Data, data.Size);
}

}  // namespace korvast::testing
