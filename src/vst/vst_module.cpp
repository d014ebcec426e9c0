// TVSTModule's state: construction and description, the host callback,
// parameter and program semantics, sample rate and block size, and the
// editor hand-over. The opcode translation is in vst_dispatcher.cpp, the
// audio entries in vst_module_audio.cpp.
#include "vst/vst_module.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/system.h"
#include "vst/number_format.h"
#include "vst/vst_application.h"
#include "vst/vst_dispatcher.h"

namespace korvast {
namespace {

using namespace vst2;

// Clears a running mark however the guarded call ends.
class TMarkGuard {
 public:
  // Whoever builds the guard must already have won the exchange on the mark. Built on the losing
  // path, it would clear a mark that another call still holds.
  explicit TMarkGuard(std::atomic<bool>& mark) : FMark(mark) {}
  ~TMarkGuard() { FMark.store(false, std::memory_order_release); }
  TMarkGuard(const TMarkGuard&) = delete;
  TMarkGuard& operator=(const TMarkGuard&) = delete;

 private:
  std::atomic<bool>& FMark;
};

}  // namespace

// The scratch is two channels laid end to end, the second starting at kScratchFrames. Allocating
// it here keeps allocation off the audio thread.
TVSTModule::TVSTModule() : FScratch(new float[2 * kScratchFrames]) {
  FEffect.Magic = kEffectMagic;
  InstallVst2Entries(FEffect);
  FEffect.NumInputs = 2;
  FEffect.NumOutputs = 2;
  FEffect.IoRatio = 1.0f;
  // Stored as a TVSTModule pointer even for a derived module, because FromEffect casts the void
  // pointer back to exactly that type.
  FEffect.Object = this;
}

TVSTModule::~TVSTModule() = default;

TVSTModule* TVSTModule::FromEffect(TAEffect* effect) {
  if (effect == nullptr || effect->Magic != kEffectMagic) return nullptr;
  return static_cast<TVSTModule*>(effect->Object);
}

// The array reference admits only four characters plus the terminator, so a literal of any other
// length does not compile.
void TVSTModule::SetUniqueID(const char (&id)[5]) { FEffect.UniqueId = FourCC(id[0], id[1], id[2], id[3]); }
void TVSTModule::SetFlags(int32_t flags) { FEffect.Flags = flags; }
void TVSTModule::SetIO(int32_t inputs, int32_t outputs) {
  FEffect.NumInputs = inputs;
  FEffect.NumOutputs = outputs;
}

TCustomVstParameterProperty& TVSTModule::AddParameter() {
  // Each property sits behind its own pointer, so references handed out earlier survive the
  // vector's growth. The property holds an atomic and could not be moved anyway.
  FParameters.push_back(std::make_unique<TCustomVstParameterProperty>());
  // The size is read after the push, hence the minus one: the first parameter is "Parameter 0".
  FParameters.back()->DisplayName = "Parameter " + std::to_string(FParameters.size() - 1);
  FEffect.NumParams = numParams();
  return *FParameters.back();
}

TCustomVstProgram& TVSTModule::AddProgram(const std::string& name) {
  // The program's value array gets its size here and does not grow. Add the parameters first: a
  // program made after three of them reads 0 for index 3 and ignores writes to it.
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
  // One byte each for minor and release, so both must stay below 256. Version 1.2.3 gives 65536 +
  // 512 + 3 = 66051.
  FEffect.Version = VersionMajor * 65536 + VersionMinor * 256 + VersionRelease;
  // Copies the editor size, so the description must have set it by now. Height goes before width:
  // 600 wide by 400 high gives {0, 0, 400, 600}.
  FEditorRect = TERect{0, 0, static_cast<int16_t>(EditorHeight), static_cast<int16_t>(EditorWidth)};
  // Re-applies every value of program 0, so change handlers run before OnCreate and cannot rely on
  // what it sets up.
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
  // The module must have come from new. The effect record is a member and goes with it, so nothing
  // may use either after this call.
  delete this;
}

void TVSTModule::SetAudioMaster(THostCallback callback) {
  if (callback == nullptr) throw EVstError("AudioMaster Error");
  FAudioMaster.store(callback, std::memory_order_release);
  // Asks through the raw pointer with a null effect, whereas CallHost would pass this module's
  // record.
  if (callback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) throw EVstError("AudioMaster Error");
}

TVstIntPtr TVSTModule::CallHost(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt) {
  // Loaded once, so the pointer tested is the pointer called. Until SetAudioMaster has run, calls
  // answer 0, which lets construction code reach UpdateDisplay without a host.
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
  // Also catches a handler that sets a parameter from within its own change: waiting here instead
  // would hang that thread on its own mark.
  if (FSetParameterRunning.exchange(true, std::memory_order_acquire)) return;
  TMarkGuard guard(FSetParameterRunning);
  // Thrown with the guard already in place, so a bad index still releases the mark.
  if (index < 0 || index >= numParams()) throw EVstError("Index out of bounds");
  TCustomVstProgram& program = *FPrograms[static_cast<size_t>(CurrentProgram())];
  program.SetValue(index, value);
  const TCustomVstParameterProperty& parameter = *FParameters[static_cast<size_t>(index)];
  if (parameter.OnParameterChange) {
    // The handler gets a reference to this local copy; what it assigns there does not reach the
    // program.
    float stored = program.Value(index);
    parameter.OnParameterChange(this, index, stored);
  }
}

void TVSTModule::SetParameterAutomated(int32_t index, float value) {
  if (index < 0 || index >= numParams()) return;
  SetParameter(index, value);
  // While the host is setting a parameter, a report would only echo the change back to it.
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
  // An index outside the range selects nothing, yet the display update below still goes out.
  if (index >= 0 && index < numPrograms()) {
    if (OnBeforeProgramChange) OnBeforeProgramChange(this);
    // Has to precede the re-apply, since SetParameter writes into whichever program is current:
    // the other way round, the new program's values would overwrite the old program's.
    FCurrentProgram.store(index, std::memory_order_release);
    if (OnAfterProgramChange) OnAfterProgramChange(this);
    try {
      const TCustomVstProgram& program = *FPrograms[static_cast<size_t>(index)];
      // Each value is written back over itself; the point is to run its change handler. If the
      // handler of index 2 throws, those from 3 on do not run.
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

// ---------------------------------------------------------------------------
// What the host asks of the module

void TVSTModule::Open() {
  if (OnOpen) OnOpen(this);
}

void TVSTModule::MainsChanged(bool resumed) {
  if (resumed) CallHost(audioMasterWantMidi, 0, 1);
}

void TVSTModule::ChangeSampleRate(float sampleRate) {
  // A rate that is not a positive finite number is no rate: ignore it here
  // rather than storing it.
  if (!std::isfinite(sampleRate) || sampleRate <= 0.0f) return;
  // The rate starts at 44100, so a host that first announces 44100 does not trigger the handler.
  // Modules must begin in a state that fits that rate.
  if (sampleRate == SampleRate()) return;
  FSampleRate.store(sampleRate, std::memory_order_relaxed);
  if (!OnSampleRateChange) return;
  // The handler recomputes what parameter changes also write, so it takes the
  // same running mark. Unlike a parameter change it is not dropped but waits
  // for the mark: this is a dispatcher thread, never the audio thread, and
  // the audio thread's own changes (MIDI) only ever try the mark.
  while (FSetParameterRunning.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  // With the mark held, SetParameter calls made by the handler are dropped. A parameter handler
  // must not bring in a new rate itself, as the wait above would never end.
  TMarkGuard guard(FSetParameterRunning);
  OnSampleRateChange(this, sampleRate);
}

void TVSTModule::ChangeBlockSize(TVstIntPtr frames) {
  // Clamped before narrowing: where the type has 64 bits, 4294967296 would otherwise become 0.
  if (frames > 0) FBlockSize.store(static_cast<int32_t>(std::min<TVstIntPtr>(frames, INT32_MAX)));
}

void TVSTModule::HostSetParameter(int32_t index, float value) {
  if (index < 0 || index >= numParams() || !std::isfinite(value)) return;
  // A separate mark from the one SetParameter takes: it spans the whole host call and is what
  // SetParameterAutomated checks before reporting.
  if (FHostSettingParameter.exchange(true, std::memory_order_acquire)) return;
  TMarkGuard guard(FHostSettingParameter);
  SetParameter(index, NormalizedToParameter(index, value));
}

float TVSTModule::HostGetParameter(int32_t index) const {
  if (index < 0 || index >= numParams()) return 0.0f;
  // Reverses the host's mapping: on a linear range of -10 to 10, a stored 5 reads as 0.75.
  return ParameterToNormalized(index, GetParameter(index));
}

std::string TVSTModule::ParameterDisplay(int32_t index) {
  if (index < 0 || index >= numParams()) return std::string();
  std::string text = FormatGeneral(GetParameter(index), 4, 0);
  const TCustomVstParameterProperty& parameter = *FParameters[static_cast<size_t>(index)];
  if (parameter.OnCustomParameterDisplay) parameter.OnCustomParameterDisplay(this, index, text);
  return text;
}

// ---------------------------------------------------------------------------
// Editor hand-over

bool TVSTModule::EditOpen(void* parent, TVstIntPtr hostDisplay) {
  if (!HasEditor() || !OnEditOpen) return false;
  // A second open without a close replaces the first editor.
  EditClose();
  std::unique_ptr<TVstEditor> gui;
  OnEditOpen(this, gui);
  // The handler may leave gui empty to decline. An editor that fails to open is destroyed with
  // this local, and FEditor stays empty.
  if (!gui || !gui->Open(parent, hostDisplay)) return false;
  FEditor = std::move(gui);
  // Cleared before the flag goes up; afterwards, it could discard a request meant for the new
  // editor.
  DropEditorRequests();
  FEditorOpen.store(true, std::memory_order_release);
  return true;
}

void TVSTModule::EditIdle() {
  if (FEditor) FEditor->Idle();
}

TVstIntPtr TVSTModule::EditorVendorSpecific(int32_t index, TVstIntPtr value, void* ptr, float opt) {
  return FEditor ? FEditor->VendorSpecific(index, value, ptr, opt) : 0;
}

void TVSTModule::EditClose() {
  // Lowered first, so other threads stop raising requests before the editor goes. They test this
  // flag and leave FEditor to the editor thread.
  FEditorOpen.store(false, std::memory_order_release);
  FEditor.reset();
  DropEditorRequests();
}

void TVSTModule::RequestEditorRepaint() {
  if (!EditorIsOpen()) return;
  // Counts every request, while the flag merges them: three requests before the editor looks add 3
  // here but yield a single true from TakeRepaintRequest.
  FRepaintRequests.fetch_add(1, std::memory_order_relaxed);
  FRepaintPending.store(true, std::memory_order_release);
}

void TVSTModule::RequestEditorProgramName() {
  if (!EditorIsOpen()) return;
  FProgramNamePending.store(true, std::memory_order_release);
}

// Reading and clearing in one step keeps a request that arrives in between from being lost.
bool TVSTModule::TakeRepaintRequest() { return FRepaintPending.exchange(false, std::memory_order_acq_rel); }
bool TVSTModule::TakeProgramNameRequest() { return FProgramNamePending.exchange(false, std::memory_order_acq_rel); }

// What was asked of one editor is not for the next: a program change just
// before a close must not make the next editor fade in an old name.
void TVSTModule::DropEditorRequests() {
  FRepaintPending.store(false, std::memory_order_release);
  FProgramNamePending.store(false, std::memory_order_release);
}

}  // namespace korvast
