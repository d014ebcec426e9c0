// The in-process host of the module tests.
#include "module_fixture.h"


#include "bindings_store.h"

namespace korvast::testing {

// Hosts plug-ins in-process for the tests: CreateEffect passes one process-wide recorder as the
// host callback, and the effects stay in FEffects until CloseAll sends them effClose. Since the
// recorder outlives each test, SetUp clears its calls and restores its version answer.
THostRecorder& THostRecorder::Instance() {
  static THostRecorder recorder;
  return recorder;
}

vst2::TVstIntPtr KORVAST_VSTCALL THostRecorder::Callback(vst2::TAEffect*, vst2::TVstInt32 opcode,
                                                         vst2::TVstInt32 index, vst2::TVstIntPtr, void*, float opt) {
  THostRecorder& self = Instance();
  // Answered ahead of the Recording check, so version queries work with recording off and never
  // appear in Calls().
  if (opcode == vst2::audioMasterVersion) return self.VersionAnswer;
  if (!self.Recording.load()) return 0;
  std::lock_guard<std::mutex> guard(self.FLock);
  self.FCalls.push_back({opcode, index, opt});
  return 0;
}

void THostRecorder::Clear() {
  std::lock_guard<std::mutex> guard(FLock);
  FCalls.clear();
}

std::vector<THostCallRecord> THostRecorder::Calls() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FCalls;
}

size_t THostRecorder::Count(int32_t opcode) const {
  size_t count = 0;
  // Calls() locks FLock itself and returns a copy; holding the non-recursive mutex here too would
  // deadlock.
  for (const THostCallRecord& call : Calls()) count += call.Opcode == opcode ? 1 : 0;
  return count;
}

TSingleMidiEvent::TSingleMidiEvent(uint8_t status, uint8_t data1, uint8_t data2) {
  Midi.Type = vst2::kVstMidiType;
  // The size excludes the 8 bytes of the Type and ByteSize fields.
  Midi.ByteSize = sizeof(vst2::TVstMidiEvent) - 8;
  Midi.MidiData[0] = static_cast<char>(status);
  Midi.MidiData[1] = static_cast<char>(data1);
  Midi.MidiData[2] = static_cast<char>(data2);
  List.NumEvents = 1;
  // Points into this same object, so SetData2 shows through List, while a copied List would still
  // point at the source's Midi.
  List.Events[0] = reinterpret_cast<vst2::TVstEvent*>(&Midi);
}

void TModuleTest::SetUp() {
  ResetBindingsStore();
  THostRecorder::Instance().VersionAnswer = 2400;
  THostRecorder::Instance().Clear();
}

void TModuleTest::TearDown() {
  CloseAll();
  CleanBindingsStore();
}

vst2::TAEffect* TModuleTest::CreateEffect(bool open) {
  vst2::TAEffect* effect = VSTPluginMain(&THostRecorder::Callback);
  if (effect == nullptr) return nullptr;
  // Only non-null effects get here, so CloseAll can dispatch without checking.
  FEffects.push_back(effect);
  if (open) Dispatch(effect, vst2::effOpen);
  return effect;
}

std::vector<float> TModuleTest::Process(vst2::TAEffect* effect, int32_t frames, float input) const {
  std::vector<float> in0(static_cast<size_t>(frames), input), in1(in0), out0(in0.size()), out1(in0.size());
  float* inputs[2] = {in0.data(), in1.data()};
  float* outputs[2] = {out0.data(), out1.data()};
  effect->ProcessReplacing(effect, inputs, outputs, frames);
  return out0;
}

void TModuleTest::CloseAll() {
  for (vst2::TAEffect* effect : FEffects) Dispatch(effect, vst2::effClose);
  // Lets TearDown repeat a test's own CloseAll without closing an effect twice.
  FEffects.clear();
}

}  // namespace korvast::testing
