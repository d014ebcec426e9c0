// TVSTModule's audio-thread entries: the three process calls and the event
// list. Nothing here allocates, locks or waits; a host that passes null
// arrays or channels gets nothing processed rather than a crash.
#include "vst/vst_module.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace korvast {
namespace {

using namespace vst2;

template <typename TSample>
bool ChannelsPresent(TSample** inputs, TSample** outputs) {
  return inputs != nullptr && outputs != nullptr && inputs[0] != nullptr && inputs[1] != nullptr &&
         outputs[0] != nullptr && outputs[1] != nullptr;
}

}  // namespace

void TVSTModule::ProcessAccumulating(float** inputs, float** outputs, int32_t sampleFrames) {
  if (!OnProcess || sampleFrames <= 0 || !ChannelsPresent(inputs, outputs)) return;
  float* scratch[2] = {FScratch.get(), FScratch.get() + kScratchFrames};
  for (int32_t done = 0; done < sampleFrames;) {
    const int32_t frames = std::min(kScratchFrames, sampleFrames - done);
    const float* in[2] = {inputs[0] + done, inputs[1] + done};
    std::fill(scratch[0], scratch[0] + frames, 0.0f);
    std::fill(scratch[1], scratch[1] + frames, 0.0f);
    OnProcess(in, scratch, frames);
    for (int c = 0; c < 2; ++c) {
      float* out = outputs[c] + done;
      for (int32_t i = 0; i < frames; ++i) out[i] += scratch[c][i];
    }
    done += frames;
  }
}

void TVSTModule::ProcessReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
  if (!OnProcessReplacing || sampleFrames <= 0 || !ChannelsPresent(inputs, outputs)) return;
  OnProcessReplacing(inputs, outputs, sampleFrames);
}

void TVSTModule::ProcessDoubleReplacing(double** inputs, double** outputs, int32_t sampleFrames) {
  if (!OnProcessDoubleReplacing || sampleFrames <= 0 || !ChannelsPresent(inputs, outputs)) return;
  OnProcessDoubleReplacing(inputs, outputs, sampleFrames);
}

void TVSTModule::ProcessEvents(const TVstEvents* events) {
  if (events == nullptr) return;
  TVstEvent* const* list = EventPointers(*events);
  for (int32_t i = 0; i < events->NumEvents; ++i) {
    const TVstEvent* event = list[i];
    if (event == nullptr || event->Type != kVstMidiType || !OnProcessMidi) continue;
    // ByteSize counts what follows the first two fields; copy no more than the
    // host says it passed, and skip events too short to hold the data bytes.
    if (event->ByteSize < static_cast<TVstInt32>(offsetof(TVstMidiEvent, MidiData) + 3 - 8)) continue;
    TVstMidiEvent midi{};
    const size_t available = 8 + static_cast<size_t>(event->ByteSize);
    std::memcpy(&midi, event, std::min(sizeof midi, available));
    OnProcessMidi(this, midi);
  }
}

}  // namespace korvast
