// MIDI controller learning and the bindings kept between sessions: a
// controller change completes a pending learn, then drives every parameter
// bound to its controller number. The bindings live in the registry.
#include "module/korvast_data_module.h"
#include "platform/registry.h"

namespace korvast {
namespace {

const char* const kBindingsKey = "Software\\QuorrenTamblin\\Korvast";
// The single nearest 1/127: controller value 127 maps to exactly 1.
constexpr float kControllerScale = 1.0f / 127.0f;
constexpr uint8_t kControlChangeStatus = 0xB0;

std::string BindingName(int32_t index) { return "CC Parameter " + std::to_string(index); }

}  // namespace

void TKorvastDataModule::VSTModuleProcessMidi(TVSTModule*, const vst2::TVstMidiEvent& midiEvent) {
  const auto status = static_cast<uint8_t>(midiEvent.MidiData[0]);
  const auto controller = static_cast<uint8_t>(midiEvent.MidiData[1]);
  const auto value = static_cast<uint8_t>(midiEvent.MidiData[2]);
  if ((status & 0xF0) != kControlChangeStatus) return;

  // Learning comes first, so the message that binds also sets the parameter.
  // The target is taken only if the editor has not chosen another meanwhile.
  int32_t learn = FLearnParameter.load(std::memory_order_acquire);
  if (learn >= 0 && learn <= numParams() - 2 &&
      FLearnParameter.compare_exchange_strong(learn, -1, std::memory_order_acq_rel)) {
    ParameterProperties(learn).CC.store(controller, std::memory_order_relaxed);
  }

  for (int32_t i = 0; i < numParams(); ++i) {
    if ((ParameterProperties(i).CC.load(std::memory_order_relaxed) & 0xFF) != controller) continue;
    const float normalized = static_cast<float>(value) * kControllerScale;
    SetParameterAutomated(i, NormalizedToParameter(i, normalized));
  }
}

void TKorvastDataModule::LoadBindings() {
  platform::TRegistry registry;
  if (registry.OpenKey(kBindingsKey, false)) {
    for (int32_t i = 0; i < numParams(); ++i) {
      const std::string name = BindingName(i);
      const int32_t binding = registry.ValueExists(name) ? registry.ReadInteger(name) : -1;
      ParameterProperties(i).CC.store(binding, std::memory_order_relaxed);
    }
  }
  registry.CloseKey();
}

void TKorvastDataModule::SaveBindings() {
  platform::TRegistry registry;
  if (registry.OpenKey(kBindingsKey, true)) {
    for (int32_t i = 0; i < numParams(); ++i) {
      registry.WriteInteger(BindingName(i), ParameterProperties(i).CC.load(std::memory_order_relaxed));
    }
  }
  registry.CloseKey();
}

}  // namespace korvast
