// The probe plug-in: a tiny VST 2 effect with exactly known behaviour, so the
// host library can be tested through a real load on both targets before (and
// independently of) the real plug-in. Compile definitions pick the variant:
// KORVAST_PROBE_RETURN_NULL makes the entry refuse, KORVAST_PROBE_BAD_MAGIC
// returns a record with a wrong magic.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "probe_plugin.h"

namespace korvast::probe {
namespace {

using namespace vst2;

// Builds the effect record that a host loads and serves the calls made on it. The entry function
// questions the host, fills the record with callbacks and stores the probe's address in Object,
// from which each callback recovers its state. Dispatcher answers opcodes and queues incoming
// MIDI; the three processing callbacks share one template that echoes that queue, processes two
// channels and then advances the frame count. Events must therefore arrive before the process call
// they belong to. Only Params is atomic, so the host must not overlap calls that touch the other
// state.
struct TProbe {
  TAEffect Effect{};
  THostCallback Host = nullptr;
  // Atomic so that a value can be stored while a process call loads it. The entry fills these
  // through SelectProgram before the record reaches the host.
  std::atomic<float> Params[kNumParams];
  TVstInt32 Program = 0;
  char ProgramNames[kNumPrograms][kMaxProgNameLen];
  // Total of all earlier process calls, the base for absolute event frames. Changing the sample
  // rate or switching the mains does not reset it.
  std::int64_t FramesProcessed = 0;
  // The previous filter output, kept between calls so that the result does not depend on how a
  // signal is cut into blocks.
  double LowpassState = 0.0;
  float SampleRate = 44100.0F;
  std::vector<TVstMidiEvent> Pending;  // received, for the next block
};

TProbe* Self(TAEffect* effect) { return static_cast<TProbe*>(effect->Object); }

// The record's own address goes along, so the host can tell which effect is calling. Without a
// host the reply is 0.
TVstIntPtr CallHost(TProbe* probe, TVstInt32 opcode, TVstInt32 index, TVstIntPtr value, void* ptr, float opt) {
  return probe->Host != nullptr ? probe->Host(&probe->Effect, opcode, index, value, ptr, opt) : 0;
}

void CopyBounded(void* ptr, const char* text, std::size_t capacity) {
  if (ptr == nullptr || capacity == 0) return;
  // One byte stays reserved for the terminator: with a capacity of 8, at most 7 characters are
  // copied and the rest is cut.
  const std::size_t length = std::min(std::strlen(text), capacity - 1);
  std::memcpy(ptr, text, length);
  static_cast<char*>(ptr)[length] = '\0';
}

// An index out of range changes nothing. A valid one overwrites the live parameters, so edits made
// since the last selection are lost even when the same program is chosen again.
void SelectProgram(TProbe* probe, TVstInt32 program) {
  if (program < 0 || program >= kNumPrograms) return;
  probe->Program = program;
  for (TVstInt32 i = 0; i < kNumParams; ++i) probe->Params[i] = kProgramValues[program][i];
}

// Keeps received MIDI for the next block, as a plug-in applies it.
void ReceiveEvents(TProbe* probe, const TVstEvents* events) {
  if (events == nullptr) return;
  TVstEvent* const* pointers = EventPointers(*events);
  for (TVstInt32 i = 0; i < events->NumEvents; ++i) {
    const TVstEvent* event = pointers[i];
    // Dropping null and non-MIDI events here is what allows the copy below to read a whole
    // TVstMidiEvent.
    if (event == nullptr || event->Type != kVstMidiType) continue;
    TVstMidiEvent copy;
    std::memcpy(&copy, event, sizeof copy);
    probe->Pending.push_back(copy);
  }
}

// At the start of a block, passes the pending MIDI back with absolute frames
// (see probe_plugin.h); an event whose delta does not lie inside this block
// comes back with a negative frame, -1 - delta.
void EchoPending(TProbe* probe, TVstInt32 frames) {
  if (probe->Pending.empty()) return;
  for (TVstMidiEvent& event : probe->Pending) {
    const bool inside = event.DeltaFrames >= 0 && event.DeltaFrames < frames;
    // With 512 frames already processed and a block of 256, a delta of 10 becomes 522, while a
    // delta of 300 lies outside and becomes -301.
    event.DeltaFrames = inside ? static_cast<TVstInt32>(probe->FramesProcessed + event.DeltaFrames) : -1 - event.DeltaFrames;
  }
  // The number of pointers is known only at run time, so the list is raw storage: the bytes up to
  // Events, then one pointer per event and two spare ones. The zero fill leaves the spare pointers
  // null.
  std::vector<unsigned char> storage(offsetof(TVstEvents, Events) + (probe->Pending.size() + 2) * sizeof(TVstEvent*), 0);
  auto* list = reinterpret_cast<TVstEvents*>(storage.data());
  list->NumEvents = static_cast<TVstInt32>(probe->Pending.size());
  TVstEvent** pointers = EventPointers(*list);
  for (std::size_t i = 0; i < probe->Pending.size(); ++i) {
    // These point into Pending itself, so it must not grow or be cleared until the host call below
    // has returned.
    pointers[i] = reinterpret_cast<TVstEvent*>(&probe->Pending[i]);
  }
  CallHost(probe, audioMasterProcessEvents, 0, 0, list, 0.0F);
  probe->Pending.clear();
}

TVstIntPtr KORVAST_VSTCALL Dispatcher(TAEffect* effect, TVstInt32 opcode, TVstInt32 index, TVstIntPtr value, void* ptr,
                                      float opt) {
  TProbe* probe = Self(effect);
  switch (opcode) {
    case effOpen: {
      // A writable local array, because CallHost takes a non-const pointer. The replies to these
      // three calls are ignored, so opening succeeds whatever the host answers.
      char canDo[] = "sendVstEvents";
      CallHost(probe, audioMasterCanDo, 0, 0, canDo, 0.0F);
      CallHost(probe, audioMasterGetSampleRate, 0, 0, nullptr, 0.0F);
      CallHost(probe, audioMasterGetBlockSize, 0, 0, nullptr, 0.0F);
      return 0;
    }
    case effClose:
      // The record is a member of the probe, so this also frees the TAEffect the host holds.
      // Neither may be used afterwards.
      delete probe;
      return 1;
    case effSetProgram:
      SelectProgram(probe, static_cast<TVstInt32>(value));
      return 0;
    case effGetProgram:
      return probe->Program;
    case effSetProgramName:
      if (ptr != nullptr) CopyBounded(probe->ProgramNames[probe->Program], static_cast<const char*>(ptr), kMaxProgNameLen);
      return 0;
    case effGetProgramName:
      CopyBounded(ptr, probe->ProgramNames[probe->Program], kMaxProgNameLen);
      return 0;
    case effGetProgramNameIndexed:
      if (index < 0 || index >= kNumPrograms) return 0;
      CopyBounded(ptr, probe->ProgramNames[index], kMaxProgNameLen);
      return 1;
    case effGetParamLabel:
      if (index == kOverlongParam) {
        // Copies 8 of the literal's 9 bytes and so leaves out its terminator; the host has to
        // bound its own read.
        if (ptr != nullptr) std::memcpy(ptr, kOverlongLabel, 8);
      } else {
        CopyBounded(ptr, index == kGainParam ? "x" : "", kMaxParamStrLen);
      }
      return 0;
    case effGetParamDisplay: {
      if (index < 0 || index >= kNumParams) return 0;
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", static_cast<double>(probe->Params[index].load()));
      CopyBounded(ptr, text, kMaxParamStrLen);
      return 0;
    }
    case effGetParamName:
      // The buffer must hold at least 24 bytes, since the longest name has 23 characters plus the
      // terminator. The null check is needed because strcpy has none.
      if (index < 0 || index >= kNumParams || ptr == nullptr) return 0;
      // The overlong name deliberately ignores the 8-byte limit.
      std::strcpy(static_cast<char*>(ptr), kParamNames[index]);
      return 0;
    case effSetSampleRate:
      probe->SampleRate = opt;
      return 0;
    case effMainsChanged:
      // Asks for MIDI whenever processing is switched on. Switching off leaves queued events and
      // the filter state as they are.
      if (value != 0) CallHost(probe, audioMasterWantMidi, 0, 1, nullptr, 0.0F);
      return 0;
    case effEditGetRect: {
      // Static because the host gets a pointer to it and reads it after this call has returned.
      static TERect rect = kEditorRect;
      if (ptr != nullptr) *static_cast<TERect**>(ptr) = &rect;
      return 1;
    }
    case effEditOpen:
      // Width travels in index and height in value, here 300 and 120.
      CallHost(probe, audioMasterSizeWindow, kEditorRect.Right - kEditorRect.Left,
               kEditorRect.Bottom - kEditorRect.Top, nullptr, 0.0F);
      return 1;
    case effEditClose:
    case effEditIdle:
      return 1;
    case effProcessEvents:
      ReceiveEvents(probe, static_cast<const TVstEvents*>(ptr));
      return 1;
    case effCanBeAutomated:
      return index == kGainParam || index == kSmoothingParam ? 1 : 0;
    case effString2Parameter: {
      if (index < 0 || index >= kNumParams || ptr == nullptr) return 0;
      char* end = nullptr;
      const float parsed = std::strtof(static_cast<const char*>(ptr), &end);
      // strtof leaves end at the start if it found no number, so "abc" is refused and changes
      // nothing, while "0.5x" is taken as 0.5.
      if (end == ptr) return 0;
      probe->Params[index] = parsed;
      // Like a plug-in whose editor changed a value: tell the host.
      CallHost(probe, audioMasterAutomate, index, 0, nullptr, parsed);
      CallHost(probe, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0F);
      return 1;
    }
    case effGetPlugCategory:
      return kPlugCategEffect;
    case effGetEffectName:
      CopyBounded(ptr, kEffectName, kMaxEffectNameLen);
      return 1;
    case effGetVendorString:
      CopyBounded(ptr, kVendor, kMaxVendorStrLen);
      return 1;
    case effGetProductString:
      CopyBounded(ptr, kProduct, kMaxProductStrLen);
      return 1;
    case effGetVendorVersion:
      return kVendorVersion;
    case effCanDo: {
      if (ptr == nullptr) return 0;
      const char* what = static_cast<const char*>(ptr);
      if (std::strcmp(what, "receiveVstMidiEvent") == 0 || std::strcmp(what, "sendVstMidiEvent") == 0) return 1;
      // In VST 2, -1 is a definite no and 0 means "don't know", so the two answers are distinct.
      if (std::strcmp(what, "bypass") == 0) return -1;
      return 0;
    }
    case effGetVstVersion:
      return 2400;
    default:
      return 0;
  }
}

template <typename TSample>
void Process(TAEffect* effect, TSample** inputs, TSample** outputs, TVstInt32 frames, bool accumulate) {
  TProbe* probe = Self(effect);
  // A refused call returns before the echo, so queued MIDI waits for the next valid block and the
  // frame count stands still.
  if (frames <= 0 || inputs == nullptr || outputs == nullptr) return;
  // Must come before FramesProcessed advances, because deltas count from this block's first frame.
  EchoPending(probe, frames);
  // Loaded once, so a parameter change during the block is heard from the next one. A host value
  // of 0.5 gives a gain of 1.
  const double gain = 2.0 * probe->Params[kGainParam].load();
  const double a = probe->Params[kSmoothingParam].load();
  for (TVstInt32 i = 0; i < frames; ++i) {
    // Both inputs of a frame are read before either output is written, so input and output may
    // share buffers.
    const double left = inputs[0][i] * gain;
    // The state is kept before gain, so gain changes do not disturb the filter. With a = 0.1, a
    // constant input of 1 after silence gives 0.1, 0.19, 0.271; with a = 1 the input passes
    // unchanged.
    probe->LowpassState = a * inputs[1][i] + (1.0 - a) * probe->LowpassState;
    const double right = probe->LowpassState * gain;
    if (accumulate) {
      outputs[0][i] += static_cast<TSample>(left);
      outputs[1][i] += static_cast<TSample>(right);
    } else {
      outputs[0][i] = static_cast<TSample>(left);
      outputs[1][i] = static_cast<TSample>(right);
    }
  }
  probe->FramesProcessed += frames;
}

// Adds to what the outputs already hold, so they must contain valid samples before the call; the
// replacing forms overwrite them.
void KORVAST_VSTCALL ProcessAccumulating(TAEffect* effect, float** inputs, float** outputs, TVstInt32 frames) {
  Process(effect, inputs, outputs, frames, true);
}

void KORVAST_VSTCALL ProcessReplacing(TAEffect* effect, float** inputs, float** outputs, TVstInt32 frames) {
  Process(effect, inputs, outputs, frames, false);
}

void KORVAST_VSTCALL ProcessDouble(TAEffect* effect, double** inputs, double** outputs, TVstInt32 frames) {
  Process(effect, inputs, outputs, frames, false);
}

void KORVAST_VSTCALL SetParameter(TAEffect* effect, TVstInt32 index, float value) {
  if (index >= 0 && index < kNumParams) Self(effect)->Params[index] = value;
}

float KORVAST_VSTCALL GetParameter(TAEffect* effect, TVstInt32 index) {
  return index >= 0 && index < kNumParams ? Self(effect)->Params[index].load() : 0.0F;
}

}  // namespace
}  // namespace korvast::probe

extern "C" void* KorvastProbeEntry(void* hostCallback) {
  using namespace korvast::probe;
  auto host = reinterpret_cast<THostCallback>(hostCallback);
  // No record exists yet, so the host must accept this question with a null effect. A reply of 0
  // makes the entry refuse, before anything is allocated.
  if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0F) == 0) return nullptr;
#ifdef KORVAST_PROBE_RETURN_NULL
  return nullptr;
#endif
#ifdef KORVAST_PROBE_BAD_MAGIC
  // A host refuses this record and never closes it, so it is not allocated.
  static TProbe refused;
  TProbe* probe = &refused;
#else
  auto* probe = new TProbe;
#endif
  probe->Host = host;
  for (TVstInt32 p = 0; p < kNumPrograms; ++p) CopyBounded(probe->ProgramNames[p], kProgramNames[p], kMaxProgNameLen);
  SelectProgram(probe, 0);
  TAEffect& effect = probe->Effect;
  effect.Magic = kEffectMagic;
#ifdef KORVAST_PROBE_BAD_MAGIC
  // Replaces only the magic; the rest is filled as usual, so the magic is the one reason to refuse
  // this record.
  effect.Magic = FourCC('N', 'o', 'p', 'e');
#endif
  effect.Dispatcher = &Dispatcher;
  effect.Process = &ProcessAccumulating;
  effect.SetParameter = &SetParameter;
  effect.GetParameter = &GetParameter;
  effect.NumPrograms = kNumPrograms;
  effect.NumParams = kNumParams;
  effect.NumInputs = 2;
  effect.NumOutputs = 2;
  effect.Flags = kFlags;
  effect.IoRatio = 1.0F;
  // Self depends on this link, so it must be set before the host can call anything in the record.
  effect.Object = probe;
  effect.UniqueId = kUniqueId;
  effect.Version = kVersion;
  effect.ProcessReplacing = &ProcessReplacing;
  effect.ProcessDoubleReplacing = &ProcessDouble;
  return &effect;
}
