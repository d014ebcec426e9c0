// An in-process host for module tests: creates the plug-in through its entry
// function with a recording host callback, and gives typed access to the
// module behind the effect record.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "module/korvast_data_module.h"
#include "vst/vst2_abi.h"

extern "C" korvast::vst2::TAEffect* KORVAST_VSTCALL VSTPluginMain(korvast::vst2::THostCallback audioMaster);

namespace korvast::testing {

struct THostCallRecord {
  int32_t Opcode;
  int32_t Index;
  float Opt;
};

// Records every host callback made by the modules of a test.
class THostRecorder {
 public:
  static THostRecorder& Instance();
  static vst2::TVstIntPtr KORVAST_VSTCALL Callback(vst2::TAEffect* effect, vst2::TVstInt32 opcode,
                                                   vst2::TVstInt32 index, vst2::TVstIntPtr value, void* ptr,
                                                   float opt);
  void Clear();
  std::vector<THostCallRecord> Calls() const;
  size_t Count(int32_t opcode) const;
  vst2::TVstIntPtr VersionAnswer = 2400;
  std::atomic<bool> Recording{true};  // off where the test host itself must not allocate

 private:
  mutable std::mutex FLock;
  std::vector<THostCallRecord> FCalls;
};

// One MIDI message as the event list a host hands to effProcessEvents.
struct TSingleMidiEvent {
  TSingleMidiEvent(uint8_t status, uint8_t data1, uint8_t data2);
  TSingleMidiEvent(const TSingleMidiEvent&) = delete;
  TSingleMidiEvent& operator=(const TSingleMidiEvent&) = delete;
  void SetData2(uint8_t value) { Midi.MidiData[2] = static_cast<char>(value); }
  vst2::TVstMidiEvent Midi{};
  vst2::TVstEvents List{};
};

class TModuleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates a module through the entry; `open` sends effOpen.
  vst2::TAEffect* CreateEffect(bool open);
  TKorvastDataModule& Module(vst2::TAEffect* effect) const {
    return *static_cast<TKorvastDataModule*>(effect->User);
  }
  vst2::TVstIntPtr Dispatch(vst2::TAEffect* effect, int32_t opcode, int32_t index = 0, vst2::TVstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f) const {
    return effect->Dispatcher(effect, opcode, index, value, ptr, opt);
  }
  // Runs `frames` samples of a constant input through the replacing entry and
  // returns channel 0's output.
  std::vector<float> Process(vst2::TAEffect* effect, int32_t frames, float input = 0.0f) const;
  void CloseAll();

  std::vector<vst2::TAEffect*> FEffects;
};

}  // namespace korvast::testing
