// TVSTModule: the effect record, the dispatcher and the parameter and
// program operations. The dispatcher only translates opcodes into framework
// calls; everything a plug-in does happens in its handlers.
#include "vst/vst_module.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/system.h"
#include "vst/number_format.h"
#include "vst/vst_application.h"

namespace korvast {
namespace {

using namespace vst2;

// Copies text into a host buffer of `capacity` bytes, always NUL-terminated.
void CopyToHost(void* ptr, const std::string& text, size_t capacity) {
  if (ptr == nullptr || capacity == 0) return;
  const size_t length = std::min(text.size(), capacity - 1);
  std::memcpy(ptr, text.data(), length);
  static_cast<char*>(ptr)[length] = '\0';
}

// The can-do strings the framework knows: the module's own answer 1, the
// other known ones -1, anything else 0.
constexpr const char* kKnownCanDos[] = {
    "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "sendVstEvents", "sendVstMidiEvent",
    "sendVstTimeInfo", "offline", "mixDryWet", "noRealTime", "multipass", "metapass", "1in1out", "1in2out",
    "2in1out", "2in2out", "2in4out", "4in2out", "4in4out", "4in8out", "8in4out", "8in8out", "midiProgramNames",
    "conformsToWindowRules", "LiveWithoutToolbar", "bypass", "plugAsChannelInsert", "plugAsSend"};

constexpr TVstIntPtr kIdentifyAnswer = FourCC('N', 'v', 'E', 'f');
constexpr TVstIntPtr kVstVersion = 2400;

// Clears a running mark however the guarded call ends.
class TMarkGuard {
 public:
  explicit TMarkGuard(std::atomic<bool>& mark) : FMark(mark) {}
  ~TMarkGuard() { FMark.store(false, std::memory_order_release); }
  TMarkGuard(const TMarkGuard&) = delete;
  TMarkGuard& operator=(const TMarkGuard&) = delete;

 private:
  std::atomic<bool>& FMark;
};

}  // namespace

TVSTModule::TVSTModule() : FScratch(new float[2 * kScratchFrames]) {
  FEffect.Magic = kEffectMagic;
  FEffect.Dispatcher = &DispatcherEntry;
  FEffect.Process = &ProcessEntry;
  FEffect.SetParameter = &SetParameterEntry;
  FEffect.GetParameter = &GetParameterEntry;
  FEffect.NumInputs = 2;
  FEffect.NumOutputs = 2;
  FEffect.IoRatio = 1.0f;
  FEffect.Object = this;
  FEffect.ProcessReplacing = &ProcessReplacingEntry;
  FEffect.ProcessDoubleReplacing = &ProcessDoubleReplacingEntry;
}

TVSTModule::~TVSTModule() = default;

TVSTModule* TVSTModule::FromEffect(TAEffect* effect) {
  if (effect == nullptr || effect->Magic != kEffectMagic) return nullptr;
  return static_cast<TVSTModule*>(effect->Object);
}

void TVSTModule::SetUniqueID(const char (&id)[5]) { FEffect.UniqueId = FourCC(id[0], id[1], id[2], id[3]); }
void TVSTModule::SetFlags(int32_t flags) { FEffect.Flags = flags; }
void TVSTModule::SetIO(int32_t inputs, int32_t outputs) {
  FEffect.NumInputs = inputs;
  FEffect.NumOutputs = outputs;
}

TCustomVstParameterProperty& TVSTModule::AddParameter() {
  FParameters.push_back(std::make_unique<TCustomVstParameterProperty>());
  FParameters.back()->DisplayName = "Parameter " + std::to_string(FParameters.size() - 1);
  FEffect.NumParams = numParams();
  return *FParameters.back();
}

TCustomVstProgram& TVSTModule::AddProgram(const std::string& name) {
  FPrograms.push_back(std::make_unique<TCustomVstProgram>(numParams()));
  FPrograms.back()->SetDisplayName(name);
  FEffect.NumPrograms = numPrograms();
  return *FPrograms.back();
}

TCustomVstParameterProperty& TVSTModule::ParameterProperties(int32_t index) {
  if (index < 0 || index >= numParams()) throw EVstError("Index out of bounds");
  return *FParameters[static_cast<size_t>(index)];
}

TCustomVstProgram& TVSTModule::Programs(int32_t index) {
  if (index < 0 || index >= numPrograms()) throw EVstError("Index out of bounds");
  return *FPrograms[static_cast<size_t>(index)];
}

void TVSTModule::FinishConstruction() {
  FEffect.Version = VersionMajor * 65536 + VersionMinor * 256 + VersionRelease;
  FEditorRect = TERect{0, 0, static_cast<int16_t>(EditorHeight), static_cast<int16_t>(EditorWidth)};
  SetCurrentProgram(0);
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (const std::exception& error) {
    platform::ShowErrorMessage(EffectName, error.what());
  } catch (...) {
    platform::ShowErrorMessage(EffectName, "Unknown error");
  }
}

void TVSTModule::Destroy() {
  TApplication::Instance().Release(this);
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (const std::exception& error) {
      platform::ShowErrorMessage(EffectName, error.what());
    } catch (...) {
      platform::ShowErrorMessage(EffectName, "Unknown error");
    }
  }
  EditClose();
  delete this;
}

void TVSTModule::SetAudioMaster(THostCallback callback) {
  if (callback == nullptr) throw EVstError("AudioMaster Error");
  FAudioMaster.store(callback, std::memory_order_release);
  if (callback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) throw EVstError("AudioMaster Error");
}

TVstIntPtr TVSTModule::CallHost(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt) {
  const THostCallback callback = FAudioMaster.load(std::memory_order_acquire);
  if (callback == nullptr) return 0;
  return callback(&FEffect, opcode, index, value, ptr, opt);
}

float TVSTModule::NormalizedToParameter(int32_t index, float hostValue) const {
  if (index < 0 || index >= numParams()) throw EVstError("Index out of bounds");
  return FParameters[static_cast<size_t>(index)]->NormalizedToParameter(hostValue);
}

float TVSTModule::ParameterToNormalized(int32_t index, float value) const {
  if (index < 0 || index >= numParams()) return 0.0f;
  return FParameters[static_cast<size_t>(index)]->ParameterToNormalized(value);
}

void TVSTModule::SetParameter(int32_t index, float value) {
  if (FSetParameterRunning.exchange(true, std::memory_order_acquire)) return;
  TMarkGuard guard(FSetParameterRunning);
  if (index < 0 || index >= numParams()) throw EVstError("Index out of bounds");
  TCustomVstProgram& program = *FPrograms[static_cast<size_t>(CurrentProgram())];
  program.SetValue(index, value);
  const TCustomVstParameterProperty& parameter = *FParameters[static_cast<size_t>(index)];
  if (parameter.OnParameterChange) {
    float stored = program.Value(index);
    parameter.OnParameterChange(this, index, stored);
  }
}

void TVSTModule::SetParameterAutomated(int32_t index, float value) {
  if (index < 0 || index >= numParams()) return;
  SetParameter(index, value);
  if (FParameters[static_cast<size_t>(index)]->CanBeAutomated &&
      !FHostSettingParameter.load(std::memory_order_acquire)) {
    CallHost(audioMasterAutomate, index, 0, nullptr, ParameterToNormalized(index, value));
  }
}

float TVSTModule::GetParameter(int32_t index) const {
  if (index < 0 || index >= numParams() || FPrograms.empty()) return 0.0f;
  return FPrograms[static_cast<size_t>(CurrentProgram())]->Value(index);
}

void TVSTModule::SetCurrentProgram(int32_t index) {
  if (index >= 0 && index < numPrograms()) {
    if (OnBeforeProgramChange) OnBeforeProgramChange(this);
    FCurrentProgram.store(index, std::memory_order_release);
    if (OnAfterProgramChange) OnAfterProgramChange(this);
    try {
      const TCustomVstProgram& program = *FPrograms[static_cast<size_t>(index)];
      for (int32_t i = 0; i < numParams(); ++i) SetParameter(i, program.Value(i));
    } catch (...) {
      // The first failing value ends the re-apply; the rest stay stored.
    }
  }
  UpdateDisplay();
}

std::string TVSTModule::CurrentProgramName() const {
  if (FPrograms.empty()) return std::string();
  return FPrograms[static_cast<size_t>(CurrentProgram())]->DisplayName();
}

void TVSTModule::SetCurrentProgramName(const std::string& name) {
  if (FPrograms.empty()) return;
  FPrograms[static_cast<size_t>(CurrentProgram())]->SetDisplayName(name);
  UpdateDisplay();
}

void TVSTModule::UpdateDisplay() { CallHost(audioMasterUpdateDisplay); }

void TVSTModule::RequestEditorRepaint() {
  if (!EditorIsOpen()) return;
  FRepaintRequests.fetch_add(1, std::memory_order_relaxed);
  FRepaintPending.store(true, std::memory_order_release);
}

void TVSTModule::RequestEditorProgramName() {
  if (!EditorIsOpen()) return;
  FProgramNamePending.store(true, std::memory_order_release);
}

bool TVSTModule::TakeRepaintRequest() { return FRepaintPending.exchange(false, std::memory_order_acq_rel); }
bool TVSTModule::TakeProgramNameRequest() { return FProgramNamePending.exchange(false, std::memory_order_acq_rel); }

// ---------------------------------------------------------------------------
// Host-facing operations

void TVSTModule::HostSetParameter(int32_t index, float value) {
  if (index < 0 || index >= numParams() || !std::isfinite(value)) return;
  if (FHostSettingParameter.exchange(true, std::memory_order_acquire)) return;
  TMarkGuard guard(FHostSettingParameter);
  SetParameter(index, NormalizedToParameter(index, value));
}

float TVSTModule::HostGetParameter(int32_t index) const {
  if (index < 0 || index >= numParams()) return 0.0f;
  return ParameterToNormalized(index, GetParameter(index));
}

TVstIntPtr TVSTModule::CanDo(const char* text) const {
  if (text == nullptr) return 0;
  const std::string asked(text, strnlen(text, 256));
  if (std::find(CanDos.begin(), CanDos.end(), asked) != CanDos.end()) return 1;
  for (const char* known : kKnownCanDos) {
    if (asked == known) return -1;
  }
  return 0;
}

TVstIntPtr TVSTModule::String2Parameter(int32_t index, const char* text) {
  if (text == nullptr || index < 0 || index >= numParams()) return 0;
  const char* begin = text;
  const char* end = text + strnlen(text, 256);
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  if (begin < end && *begin == '+') ++begin;
  if (begin == end) return 0;
  double number = 0.0;
  const auto [stop, error] = std::from_chars(begin, end, number);
  if (error != std::errc() || stop != end || !std::isfinite(number)) return 0;
  SetParameterAutomated(index, static_cast<float>(number));
  return 1;
}

std::string TVSTModule::ParameterDisplay(int32_t index) {
  std::string text = FormatGeneral(GetParameter(index), 4, 0);
  const TCustomVstParameterProperty& parameter = *FParameters[static_cast<size_t>(index)];
  if (parameter.OnCustomParameterDisplay) parameter.OnCustomParameterDisplay(this, index, text);
  return text;
}

void TVSTModule::ChangeSampleRate(float sampleRate) {
  // A rate that is not a positive finite number is no rate: ignore it here
  // rather than storing it.
  if (!std::isfinite(sampleRate) || sampleRate <= 0.0f) return;
  if (sampleRate == SampleRate()) return;
  FSampleRate.store(sampleRate, std::memory_order_relaxed);
  if (!OnSampleRateChange) return;
  // The handler recomputes what parameter changes also write, so it takes the
  // same running mark. Unlike a parameter change it is not dropped but waits
  // for the mark: this is a dispatcher thread, never the audio thread, and
  // the audio thread's own changes (MIDI) only ever try the mark.
  while (FSetParameterRunning.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  TMarkGuard guard(FSetParameterRunning);
  OnSampleRateChange(this, sampleRate);
}

TVstIntPtr TVSTModule::EditOpen(void* parent, TVstIntPtr hostDisplay) {
  if ((FEffect.Flags & kFlagsHasEditor) == 0 || !OnEditOpen) return 0;
  // A second open without a close replaces the first editor.
  EditClose();
  std::unique_ptr<TVstEditor> gui;
  OnEditOpen(this, gui);
  if (!gui) return 0;
  if (!gui->Open(parent, hostDisplay)) return 0;
  FEditor = std::move(gui);
  DropEditorRequests();
  FEditorOpen.store(true, std::memory_order_release);
  return 1;
}

void TVSTModule::EditClose() {
  FEditorOpen.store(false, std::memory_order_release);
  FEditor.reset();
  DropEditorRequests();
}

// What was asked of one editor is not for the next: a program change just
// before a close must not make the next editor fade in an old name.
void TVSTModule::DropEditorRequests() {
  FRepaintPending.store(false, std::memory_order_release);
  FProgramNamePending.store(false, std::memory_order_release);
}

TVstIntPtr TVSTModule::ProcessEvents(const TVstEvents* events) {
  if (events == nullptr) return 1;
  for (int32_t i = 0; i < events->NumEvents; ++i) {
    const TVstEvent* event = events->Events[i];
    if (event == nullptr || event->Type != kVstMidiType || !OnProcessMidi) continue;
    // ByteSize counts what follows the first two fields; copy no more than the
    // host says it passed, and skip events too short to hold the data bytes.
    if (event->ByteSize < static_cast<TVstInt32>(offsetof(TVstMidiEvent, MidiData) + 3 - 8)) continue;
    TVstMidiEvent midi{};
    const size_t available = 8 + static_cast<size_t>(event->ByteSize);
    std::memcpy(&midi, event, std::min(sizeof midi, available));
    OnProcessMidi(this, midi);
  }
  return 1;
}

TVstIntPtr TVSTModule::Dispatch(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt) {
  try {
    return DispatchUnguarded(opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;
  }
}

TVstIntPtr TVSTModule::DispatchUnguarded(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt) {
  const bool validParameter = index >= 0 && index < numParams();
  switch (opcode) {
    case effOpen:
      if (OnOpen) OnOpen(this);
      return 0;
    case effClose:
      Destroy();
      return 1;
    case effSetProgram:
      if (value >= 0 && value < numPrograms() && value != CurrentProgram()) {
        SetCurrentProgram(static_cast<int32_t>(value));
      }
      return 0;
    case effGetProgram:
      return CurrentProgram();
    case effSetProgramName:
      if (ptr != nullptr && !FPrograms.empty()) {
        const char* text = static_cast<const char*>(ptr);
        FPrograms[static_cast<size_t>(CurrentProgram())]->SetDisplayName(
            std::string(text, strnlen(text, TCustomVstProgram::kMaxNameLength)));
      }
      return 0;
    case effGetProgramName:
      CopyToHost(ptr, CurrentProgramName(), kMaxProgNameLen);
      return 0;
    case effGetProgramNameIndexed:
      if (index < 0 || index >= numPrograms()) {
        CopyToHost(ptr, std::string(), kMaxProgNameLen);
        return 0;
      }
      CopyToHost(ptr, FPrograms[static_cast<size_t>(index)]->DisplayName(), kMaxProgNameLen);
      return 1;
    case effGetParamLabel:
      CopyToHost(ptr, validParameter ? FParameters[static_cast<size_t>(index)]->Units : std::string(),
                 kMaxParamStrLen);
      return 0;
    case effGetParamDisplay:
      CopyToHost(ptr, validParameter ? ParameterDisplay(index) : std::string(), kMaxParamStrLen);
      return 0;
    case effGetParamName: {
      // Names longer than a host's 8 bytes give way to the short label.
      std::string name;
      if (validParameter) {
        const TCustomVstParameterProperty& parameter = *FParameters[static_cast<size_t>(index)];
        name = parameter.DisplayName.size() < kMaxParamStrLen || parameter.ShortLabel.empty() ? parameter.DisplayName
                                                                                               : parameter.ShortLabel;
      }
      CopyToHost(ptr, name, kMaxParamStrLen);
      return 0;
    }
    case effSetSampleRate:
      ChangeSampleRate(opt);
      return 0;
    case effSetBlockSize:
      if (value > 0) FBlockSize.store(static_cast<int32_t>(std::min<TVstIntPtr>(value, INT32_MAX)));
      return 0;
    case effSetBlockSizeAndSampleRate:
      if (value > 0) FBlockSize.store(static_cast<int32_t>(std::min<TVstIntPtr>(value, INT32_MAX)));
      ChangeSampleRate(opt);
      return 0;
    case effMainsChanged:
      if (value != 0) CallHost(audioMasterWantMidi, 0, 1);
      return 0;
    case effEditGetRect:
      if (ptr == nullptr || (FEffect.Flags & kFlagsHasEditor) == 0 || EditorWidth <= 0) return 0;
      *static_cast<TERect**>(ptr) = &FEditorRect;
      return 1;
    case effEditOpen:
      return EditOpen(ptr, value);
    case effEditClose:
      EditClose();
      return 0;
    case effEditIdle:
      if (FEditor) FEditor->Idle();
      return 0;
    case effVendorSpecific:
      return FEditor ? FEditor->VendorSpecific(index, value, ptr, opt) : 0;
    case effIdentify:
      return kIdentifyAnswer;
    case effProcessEvents:
      return ProcessEvents(static_cast<const TVstEvents*>(ptr));
    case effCanBeAutomated:
      return validParameter && FParameters[static_cast<size_t>(index)]->CanBeAutomated ? 1 : 0;
    case effString2Parameter:
      return String2Parameter(index, static_cast<const char*>(ptr));
    case effGetPlugCategory:
      return PlugCategory;
    case effGetEffectName:
      CopyToHost(ptr, EffectName, kMaxEffectNameLen);
      return ptr != nullptr ? 1 : 0;
    case effGetVendorString:
      CopyToHost(ptr, VendorName, kMaxVendorStrLen);
      return ptr != nullptr ? 1 : 0;
    case effGetProductString:
      CopyToHost(ptr, ProductName, kMaxProductStrLen);
      return ptr != nullptr ? 1 : 0;
    case effGetVendorVersion:
      return FEffect.Version;
    case effCanDo:
      return CanDo(static_cast<const char*>(ptr));
    case effGetTailSize:
      return TailSize;
    case effGetParameterProperties:
      return 0;
    case effKeysRequired:
      return KeysRequired ? 0 : 1;
    case effGetVstVersion:
      return kVstVersion;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Audio entries. A host that passes null arrays or channels gets nothing
// processed rather than a crash.

namespace {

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

// ---------------------------------------------------------------------------
// The C entries of the effect record: nothing may throw across them.

TVstIntPtr KORVAST_VSTCALL TVSTModule::DispatcherEntry(TAEffect* e, TVstInt32 opcode, TVstInt32 index,
                                                       TVstIntPtr value, void* ptr, float opt) {
  TVSTModule* module = FromEffect(e);
  return module != nullptr ? module->Dispatch(opcode, index, value, ptr, opt) : 0;
}

void KORVAST_VSTCALL TVSTModule::ProcessEntry(TAEffect* e, float** inputs, float** outputs, TVstInt32 frames) {
  TVSTModule* module = FromEffect(e);
  if (module == nullptr) return;
  try {
    module->ProcessAccumulating(inputs, outputs, frames);
  } catch (...) {
  }
}

void KORVAST_VSTCALL TVSTModule::ProcessReplacingEntry(TAEffect* e, float** inputs, float** outputs,
                                                       TVstInt32 frames) {
  TVSTModule* module = FromEffect(e);
  if (module == nullptr) return;
  try {
    module->ProcessReplacing(inputs, outputs, frames);
  } catch (...) {
  }
}

void KORVAST_VSTCALL TVSTModule::ProcessDoubleReplacingEntry(TAEffect* e, double** inputs, double** outputs,
                                                             TVstInt32 frames) {
  TVSTModule* module = FromEffect(e);
  if (module == nullptr) return;
  try {
    module->ProcessDoubleReplacing(inputs, outputs, frames);
  } catch (...) {
  }
}

void KORVAST_VSTCALL TVSTModule::SetParameterEntry(TAEffect* e, TVstInt32 index, float value) {
  TVSTModule* module = FromEffect(e);
  if (module == nullptr) return;
  try {
    module->HostSetParameter(index, value);
  } catch (...) {
  }
}

float KORVAST_VSTCALL TVSTModule::GetParameterEntry(TAEffect* e, TVstInt32 index) {
  TVSTModule* module = FromEffect(e);
  if (module == nullptr) return 0.0f;
  try {
    return module->HostGetParameter(index);
  } catch (...) {
    return 0.0f;
  }
}

}  // namespace korvast
