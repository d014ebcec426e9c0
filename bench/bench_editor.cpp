// The editor's paint: one full repaint of the main page (background, the 15
// knobs, the readout in the middle of its cross-fade, two antialiased texts,
// the glass), on a real module with the factory bank loaded.
#include <benchmark/benchmark.h>

#include "editor/korvast_gui.h"
#include "module/korvast_data_module.h"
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

}  // namespace

BENCHMARK_MAIN();
