// libFuzzer target for the whole binary interface: the input becomes a
// sequence of host calls on effect records made through the plug-in's entry.
// Any opcode with random index, value and opt; every pointer a buffer of
// exactly the size VST 2 gives that opcode, with canary bytes around it;
// process calls of random sizes through the three entries; event lists of
// any count with events of odd sizes; the editor opened, idled and closed on
// the headless backend; effClose at any point. A crash, a sanitizer report
// or a touched canary is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/headless_render.h"
#include "vst/vst2_abi.h"

using namespace korvast::vst2;

extern "C" TAEffect* KORVAST_VSTCALL VSTPluginMain(THostCallback audioMaster);

namespace {

constexpr size_t kCanaryBytes = 32;
constexpr unsigned char kCanary = 0xC5;
constexpr int32_t kMaxFrames = 9000;  // past the framework's 1024-frame scratch split, past 8192
constexpr int32_t kMaxEvents = 64;
constexpr int32_t kMaxRenderTicks = 40;
// Any opcode can come, but the ones the plug-in knows come more often.
constexpr int32_t kLastKnownOpcode = effGetNumMidiOutputChannels;
// A buffer for opcodes that VST 2 gives a structure of its own.
constexpr size_t kStructureBytes = 512;

TVstIntPtr KORVAST_VSTCALL HostCallback(TAEffect*, TVstInt32 opcode, TVstInt32, TVstIntPtr, void*, float) {
  switch (opcode) {
    case audioMasterVersion:
      return 2400;
    case audioMasterGetSampleRate:
      return 44100;
    case audioMasterGetBlockSize:
      return 512;
    default:
      return 0;
  }
}

// Bytes with canaries before and after; the plug-in sees only the middle.
class TGuardedBytes {
 public:
  explicit TGuardedBytes(size_t size) : FSize(size), FBytes(size + 2 * kCanaryBytes, kCanary) {}
  unsigned char* Data() { return FBytes.data() + kCanaryBytes; }
  size_t Size() const { return FSize; }
  void CheckCanaries() const {
    for (size_t i = 0; i < kCanaryBytes; ++i) {
      if (FBytes[i] != kCanary || FBytes[kCanaryBytes + FSize + i] != kCanary) __builtin_trap();
    }
  }

 private:
  size_t FSize;
  std::vector<unsigned char> FBytes;
};

// The size VST 2 gives the buffer an opcode writes into; 0 when its ptr is
// no plain output buffer.
size_t OutputBufferSize(int32_t opcode) {
  switch (opcode) {
    case effGetProgramName:
    case effGetProgramNameIndexed:
      return kMaxProgNameLen;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
      return kMaxParamStrLen;
    case effGetEffectName:
    case effGetErrorText:
      return kMaxEffectNameLen;
    case effGetVendorString:
    case effGetProductString:
      return kMaxVendorStrLen;
    case effEditGetRect:
    case effGetChunk:
      return sizeof(void*);
    case effGetInputProperties:
    case effGetOutputProperties:
    case effGetParameterProperties:
    case effGetMidiProgramName:
    case effGetCurrentMidiProgram:
    case effGetMidiProgramCategory:
    case effGetMidiKeyName:
    case effGetSpeakerArrangement:
    case effShellGetNextPlugin:
    case effGetIcon:
      return kStructureBytes;
    default:
      return 0;
  }
}

// Opcodes whose ptr is a NUL-terminated string from the host.
bool TakesHostString(int32_t opcode) {
  return opcode == effSetProgramName || opcode == effCanDo || opcode == effString2Parameter;
}

void Dispatch(TAEffect* effect, FuzzedDataProvider& input, int32_t opcode) {
  const auto index = input.ConsumeIntegral<int32_t>();
  const auto value = input.ConsumeIntegral<TVstIntPtr>();
  const float opt = input.ConsumeFloatingPoint<float>();
  if (TakesHostString(opcode)) {
    const std::string text = input.ConsumeRandomLengthString(300);
    TGuardedBytes buffer(text.size() + 1);
    std::memcpy(buffer.Data(), text.c_str(), text.size() + 1);
    effect->Dispatcher(effect, opcode, index, value, buffer.Data(), opt);
    buffer.CheckCanaries();
    return;
  }
  if (opcode == effVendorSpecific && input.ConsumeBool()) {
    // The headless-render request, well formed but for its tick count.
    std::vector<uint32_t> pixels(653 * 262);
    korvast::THeadlessRenderRequest request;
    request.Ticks = input.ConsumeIntegralInRange<int32_t>(-1, kMaxRenderTicks);
    request.Width = 653;
    request.Height = 262;
    request.Pixels = pixels.data();
    effect->Dispatcher(effect, opcode, korvast::kHeadlessRenderIndex, 0, &request, opt);
    return;
  }
  const size_t size = OutputBufferSize(opcode);
  if (size == 0 || input.ConsumeIntegralInRange(0, 15) == 0) {
    // No buffer of its own: null, or a buffer the plug-in must leave alone.
    TGuardedBytes spare(kStructureBytes);
    effect->Dispatcher(effect, opcode, index, value, input.ConsumeBool() ? nullptr : spare.Data(), opt);
    spare.CheckCanaries();
    return;
  }
  TGuardedBytes buffer(size);
  effect->Dispatcher(effect, opcode, index, value, buffer.Data(), opt);
  buffer.CheckCanaries();
  if (opcode == effEditGetRect) {
    // The rectangle handed back must be readable.
    TERect* rect = nullptr;
    std::memcpy(&rect, buffer.Data(), sizeof rect);
    if (rect != nullptr && (rect->Right < rect->Left || rect->Bottom < rect->Top)) __builtin_trap();
  }
}

// An event list of any count, each event of the size its ByteSize claims.
void ProcessEvents(TAEffect* effect, FuzzedDataProvider& input) {
  const int32_t count = input.ConsumeIntegralInRange(0, kMaxEvents);
  std::vector<std::unique_ptr<TGuardedBytes>> events;
  TGuardedBytes list(offsetof(TVstEvents, Events) + std::max(count, 2) * sizeof(TVstEvent*));
  std::memset(list.Data(), 0, list.Size());
  TVstEvent** pointers = EventPointers(*reinterpret_cast<TVstEvents*>(list.Data()));
  for (int32_t i = 0; i < count; ++i) {
    if (input.ConsumeIntegralInRange(0, 15) == 0) continue;  // a null entry
    const int32_t byteSize = input.ConsumeIntegralInRange(-8, 40);
    auto event = std::make_unique<TGuardedBytes>(8 + size_t(std::max(byteSize, 0)));
    const std::vector<uint8_t> body = input.ConsumeBytes<uint8_t>(event->Size());
    std::memset(event->Data(), 0, event->Size());
    if (!body.empty()) std::memcpy(event->Data(), body.data(), body.size());
    const TVstInt32 type = input.ConsumeBool() ? kVstMidiType : input.ConsumeIntegral<TVstInt32>();
    std::memcpy(event->Data(), &type, sizeof type);
    std::memcpy(event->Data() + 4, &byteSize, sizeof byteSize);
    pointers[i] = reinterpret_cast<TVstEvent*>(event->Data());
    events.push_back(std::move(event));
  }
  // A count that the list holds, or fewer (negative ones included).
  const TVstInt32 claimed = input.ConsumeBool() ? count : input.ConsumeIntegralInRange<TVstInt32>(-5, count);
  reinterpret_cast<TVstEvents*>(list.Data())->NumEvents = claimed;
  effect->Dispatcher(effect, effProcessEvents, 0, 0, input.ConsumeIntegralInRange(0, 31) == 0 ? nullptr : list.Data(),
                     0.0f);
  list.CheckCanaries();
  for (const auto& event : events) event->CheckCanaries();
}

template <typename TSample>
void ProcessBlock(TAEffect* effect, FuzzedDataProvider& input, int entry) {
  const int32_t frames = input.ConsumeIntegralInRange(-2, kMaxFrames);
  const bool inPlace = input.ConsumeBool();
  const size_t bytes = size_t(std::max(frames, 0)) * sizeof(TSample);
  TGuardedBytes in[2] = {TGuardedBytes(bytes), TGuardedBytes(bytes)};
  TGuardedBytes out[2] = {TGuardedBytes(bytes), TGuardedBytes(bytes)};
  const TSample level = static_cast<TSample>(input.ConsumeFloatingPoint<float>());
  TSample* inputs[2];
  TSample* outputs[2];
  for (int c = 0; c < 2; ++c) {
    inputs[c] = reinterpret_cast<TSample*>(in[c].Data());
    outputs[c] = inPlace ? inputs[c] : reinterpret_cast<TSample*>(out[c].Data());
    for (int32_t i = 0; i < frames; ++i) {
      inputs[c][i] = i % 97 == 0 ? level : static_cast<TSample>(((i * 7919 + c * 104729) % 2001) - 1000) / 1000;
      outputs[c][i] = inPlace ? inputs[c][i] : TSample(0);
    }
  }
  if constexpr (sizeof(TSample) == 8) {
    effect->ProcessDoubleReplacing(effect, inputs, outputs, frames);
  } else if (entry == 0) {
    effect->ProcessReplacing(effect, inputs, outputs, frames);
  } else {
    effect->Process(effect, inputs, outputs, frames);
  }
  for (int c = 0; c < 2; ++c) {
    in[c].CheckCanaries();
    out[c].CheckCanaries();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // effEditOpen opens the headless editor whatever parent it gets.
  setenv("KORVAST_HEADLESS", "1", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  TAEffect* effect = VSTPluginMain(&HostCallback);
  if (effect == nullptr) return 0;
  int32_t editorParent = 0;  // any non-null parent; headless ignores it
  while (input.remaining_bytes() > 0) {
    const int action = input.ConsumeIntegralInRange(0, 11);
    int32_t opcode = -1;
    if (action <= 2) {
      opcode = action < 2 ? input.ConsumeIntegralInRange(0, kLastKnownOpcode) : input.ConsumeIntegral<int32_t>();
    }
    if (action == 11 || opcode == effClose) {
      // effClose at any point; a host may then make the next instance.
      effect->Dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
      effect = input.ConsumeBool() ? VSTPluginMain(&HostCallback) : nullptr;
      if (effect == nullptr) return 0;
      continue;
    }
    if (opcode == effProcessEvents) {
      ProcessEvents(effect, input);
      continue;
    }
    switch (action) {
      case 0:
      case 1:
      case 2:
        Dispatch(effect, input, opcode);
        break;
      case 3:
        effect->SetParameter(effect, input.ConsumeIntegralInRange(-2, 19), input.ConsumeFloatingPoint<float>());
        break;
      case 4:
        effect->GetParameter(effect, input.ConsumeIntegralInRange(-2, 19));
        break;
      case 5:
        ProcessBlock<float>(effect, input, 0);
        break;
      case 6:
        ProcessBlock<float>(effect, input, 1);
        break;
      case 7:
        ProcessBlock<double>(effect, input, 2);
        break;
      case 8:
        ProcessEvents(effect, input);
        break;
      case 9: {
        const int32_t editorCall = input.PickValueInArray({effEditOpen, effEditIdle, effEditIdle, effEditClose});
        effect->Dispatcher(effect, editorCall, 0, 0, editorCall == effEditOpen ? &editorParent : nullptr, 0.0f);
        break;
      }
      default:
        effect->Dispatcher(effect, input.PickValueInArray({effOpen, effMainsChanged, effSetSampleRate}), 0,
                           input.ConsumeIntegralInRange(0, 1), nullptr, input.ConsumeFloatingPoint<float>());
        break;
    }
  }
  effect->Dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  return 0;
}
