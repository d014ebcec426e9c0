// The editor's paint: one full repaint of the main page (background, the 15
// knobs, the readout in the middle of its cross-fade, two antialiased texts,
// the glass), on a real module with the factory bank loaded; and the cost on
// the editor thread of a hover move that changes the readout and of a drag
// move that sets a parameter, each with the repaint it causes; and the X11
// program menu's panels: the first layout (the face loads) and the repaint of
// a panel whose highlight moved.
#include <benchmark/benchmark.h>

#include "editor/korvast_gui.h"
#include "editor/menu_look.h"
#include "module/korvast_data_module.h"
#include "platform/headless/headless_editor_window.h"
#include "vst/vst2_abi.h"

extern "C" korvast::vst2::TAEffect* KORVAST_VSTCALL VSTPluginMain(korvast::vst2::THostCallback audioMaster);

namespace {

korvast::vst2::TVstIntPtr KORVAST_VSTCALL HostCallback(korvast::vst2::TAEffect*, korvast::vst2::TVstInt32 opcode,
                                                       korvast::vst2::TVstInt32, korvast::vst2::TVstIntPtr, void*,
                                                       float) {
  return opcode == korvast::vst2::audioMasterVersion ? 2400 : 0;
}

void BM_EditorFullPaint(benchmark::State& state) {
  using namespace korvast;
  vst2::TAEffect* effect = VSTPluginMain(&HostCallback);
  effect->Dispatcher(effect, vst2::effOpen, 0, 0, nullptr, 0);
  effect->Dispatcher(effect, vst2::effSetProgram, 0, 5, nullptr, 0);
  {
    TFmKorvast form(TEditorBackend::ebHeadless);
    form.FModule = static_cast<TKorvastDataModule*>(effect->User);
    form.FPrevReadout = "Mix: Little Heaven";
    form.FReadout = "Not so Subtle Smile";
    for (auto _ : state) {
      form.FAnimCount = 8;  // both texts drawn, knobs gliding
      form.Background.Invalidate();
      benchmark::DoNotOptimize(form.Background.Repainted().Bits());
    }
  }
  effect->Dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0);
}
BENCHMARK(BM_EditorFullPaint)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// An editor opened through the module on the headless window, at rest.
struct TOpenEditor {
  TOpenEditor() {
    using namespace korvast;
    Effect = VSTPluginMain(&HostCallback);
    Effect->Dispatcher(Effect, vst2::effOpen, 0, 0, nullptr, 0);
    Effect->Dispatcher(Effect, vst2::effSetProgram, 0, 5, nullptr, 0);
    TKorvastDataModule::SetEditorFactory([](TKorvastDataModule& module) -> std::unique_ptr<TVstEditor> {
      auto form = std::make_unique<TFmKorvast>(TEditorBackend::ebHeadless);
      form->FModule = &module;
      return form;
    });
    Effect->Dispatcher(Effect, vst2::effEditOpen, 0, 0, nullptr, 0);
    Form = dynamic_cast<TFmKorvast*>(static_cast<TKorvastDataModule*>(Effect->User)->ActiveEditor());
    Window = Form->Headless();
    Window->RunUntilIdle();
  }
  ~TOpenEditor() { Effect->Dispatcher(Effect, korvast::vst2::effClose, 0, 0, nullptr, 0); }
  korvast::vst2::TAEffect* Effect = nullptr;
  korvast::TFmKorvast* Form = nullptr;
  korvast::platform::THeadlessEditorWindow* Window = nullptr;
};

// From the Low Push knob to the Low Pull knob and back: every move changes
// the readout and restarts the fade, whose first frame the next timer tick
// paints.
void BM_HoverMoveThatChangesTheReadout(benchmark::State& state) {
  TOpenEditor editor;
  bool onPush = false;
  for (auto _ : state) {
    onPush = !onPush;
    editor.Window->Move(onPush ? 163 : 57, onPush ? 175 : 84);
    editor.Window->RunTicks(1);
  }
}
BENCHMARK(BM_HoverMoveThatChangesTheReadout)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A drag of Low Push a pixel up and down: every move sets the parameter (its
// handler recomputes both channels' filters and the host is told), then the
// window repaints.
void BM_DragMoveThatSetsAParameter(benchmark::State& state) {
  TOpenEditor editor;
  editor.Window->Move(163, 175);
  editor.Window->Press(korvast::platform::TMouseButton::mbLeft, 163, 175);
  bool up = false;
  for (auto _ : state) {
    up = !up;
    editor.Window->Move(163, up ? 174 : 175);
    editor.Window->Idle();
  }
  editor.Window->Release(korvast::platform::TMouseButton::mbLeft, 163, 175);
}
BENCHMARK(BM_DragMoveThatSetsAParameter)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

korvast::platform::TMenuItem MixSubmenu() {
  korvast::platform::TMenuItem level;
  for (const char* caption : {"Just Colour", "Slightly Brighter", "Gross Smile", "Subtle Smile", "Not so Subtle Smile",
                              "Little Heaven", "Korvast Radio", "Smooth Lowcut", "The 60's", "The 70's", "The 80's",
                              "The 90's"}) {
    korvast::platform::TMenuItem item;
    item.Caption = caption;
    item.RadioItem = true;
    item.Checked = level.Items.size() == 2;
    level.Items.push_back(item);
  }
  return level;
}

// What the first opening of a menu costs beyond the rest: the face loads.
void BM_MenuFirstLayout(benchmark::State& state) {
  const korvast::platform::TMenuItem level = MixSubmenu();
  for (auto _ : state) {
    korvast::TMenuLook look;
    benchmark::DoNotOptimize(look.Layout(level).Width);
  }
}
BENCHMARK(BM_MenuFirstLayout)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The pointer moves to the next row: the panel is painted again.
void BM_MenuPanelPaint(benchmark::State& state) {
  const korvast::platform::TMenuItem level = MixSubmenu();
  korvast::TMenuLook look;
  const korvast::platform::TMenuLayout layout = look.Layout(level);
  int32_t highlighted = 0;
  for (auto _ : state) {
    highlighted = (highlighted + 1) % int32_t(level.Items.size());
    benchmark::DoNotOptimize(look.Paint(level, layout, highlighted).Bits);
  }
}
BENCHMARK(BM_MenuPanelPaint)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
