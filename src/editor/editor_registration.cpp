// The editor unit's load and unload: linked straight into the plug-in binary
// (a static library would lose it, as nothing refers to it). At load it
// installs the display font and tells the module how to make an editor; at
// unload it removes the font, then frees the shared skin bitmaps.
#include <memory>

#include "editor/display_font.h"
#include "editor/korvast_gui.h"
#include "editor/skin_images.h"
#include "module/korvast_data_module.h"
#include "platform/editor_window.h"

namespace korvast {

namespace {

// The module's effEditOpen, on the editor thread. KORVAST_HEADLESS (see
// editor/headless_render.h) makes it a headless editor for host tools.
std::unique_ptr<TVstEditor> MakeEditor(TKorvastDataModule& module) {
  const TEditorBackend backend =
      platform::HeadlessEditorRequested() ? TEditorBackend::ebHeadless : TEditorBackend::ebNative;
  auto form = std::make_unique<TFmKorvast>(backend);
  form->FModule = &module;
  return form;
}

class TEditorUnit {
 public:
  TEditorUnit() {
    InstallDisplayFont();
    TKorvastDataModule::SetEditorFactory(&MakeEditor);
  }
  ~TEditorUnit() {
    TKorvastDataModule::SetEditorFactory(nullptr);
    RemoveDisplayFont();
    FreeSkinBitmaps();
  }
  TEditorUnit(const TEditorUnit&) = delete;
  TEditorUnit& operator=(const TEditorUnit&) = delete;
};

const TEditorUnit gEditorUnit;

}  // namespace

}  // namespace korvast
