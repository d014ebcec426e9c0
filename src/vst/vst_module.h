// TVSTModule: the module framework a plug-in derives from. It owns the VST 2
// effect record, keeps the parameter values per program, maps host values to
// parameter units and back, hands changes to the editor, and runs the
// module's handlers. The record's entries and the dispatcher's opcode
// translation are the format glue of vst_dispatcher.h, which calls the
// operations below. It knows nothing of any particular plug-in.
//
// Threads: the dispatcher and setParameter arrive on host threads, the
// process entries and effProcessEvents on the audio thread, the editor calls
// on the editor thread. Parameter values, the current program and the marks
// are atomics; the audio path never locks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "vst/vst2_abi.h"
#include "vst/vst_editor.h"
#include "vst/vst_parameter.h"
#include "vst/vst_program.h"

namespace korvast {

class EVstError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TNotifyEvent = std::function<void(TVSTModule* sender)>;
using TSampleRateChangeEvent = std::function<void(TVSTModule* sender, float sampleRate)>;
using TGetEditorEvent = std::function<void(TVSTModule* sender, std::unique_ptr<TVstEditor>& gui)>;
using TProcessAudioEvent = std::function<void(const float* const* inputs, float* const* outputs, int32_t sampleFrames)>;
using TProcessDoubleEvent =
    std::function<void(const double* const* inputs, double* const* outputs, int32_t sampleFrames)>;
using TProcessMidiEvent = std::function<void(TVSTModule* sender, const vst2::TVstMidiEvent& midiEvent)>;

class TVSTModule {
 public:
  TVSTModule();
  virtual ~TVSTModule();
  TVSTModule(const TVSTModule&) = delete;
  TVSTModule& operator=(const TVSTModule&) = delete;

  vst2::TAEffect* Effect() { return &FEffect; }
  static TVSTModule* FromEffect(vst2::TAEffect* effect);

  // Settings the module's description fills in at construction.
  std::string EffectName;
  std::string ProductName;
  std::string VendorName;
  int32_t VersionMajor = 1;
  int32_t VersionMinor = 0;
  int32_t VersionRelease = 0;
  int32_t PlugCategory = vst2::kPlugCategEffect;
  int32_t TailSize = 0;
  bool KeysRequired = false;
  std::vector<std::string> CanDos;
  int32_t EditorWidth = 0;  // the editor's client size, reported before and after it opens
  int32_t EditorHeight = 0;
  void SetUniqueID(const char (&id)[5]);
  void SetFlags(int32_t flags);
  void SetIO(int32_t inputs, int32_t outputs);

  // Description: parameters and programs (construction thread only).
  TCustomVstParameterProperty& AddParameter();
  TCustomVstProgram& AddProgram(const std::string& name);
  int32_t numParams() const { return static_cast<int32_t>(FParameters.size()); }
  int32_t numPrograms() const { return static_cast<int32_t>(FPrograms.size()); }
  TCustomVstParameterProperty& ParameterProperties(int32_t index);  // throws EVstError outside
  TCustomVstProgram& Programs(int32_t index);                      // throws EVstError outside

  // Events the module binds its handlers to.
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnOpen;
  TNotifyEvent OnClose;
  TNotifyEvent OnBeforeProgramChange;
  TNotifyEvent OnAfterProgramChange;
  TSampleRateChangeEvent OnSampleRateChange;
  TGetEditorEvent OnEditOpen;
  TProcessAudioEvent OnProcess;
  TProcessAudioEvent OnProcessReplacing;
  TProcessDoubleEvent OnProcessDoubleReplacing;
  TProcessMidiEvent OnProcessMidi;

  // The end of construction: selects program 0, then runs OnCreate inside the
  // guard that shows an exception in an error message box and goes on.
  void FinishConstruction();
  // effClose and library unload: OnDestroy (guarded likewise), then the editor
  // and the storage go; deletes the module.
  void Destroy();

  // Hands over the host callback and asks the host for its version; raises
  // "AudioMaster Error" for a null callback or an answer of 0.
  void SetAudioMaster(vst2::THostCallback callback);
  vst2::TVstIntPtr CallHost(int32_t opcode, int32_t index = 0, vst2::TVstIntPtr value = 0, void* ptr = nullptr,
                            float opt = 0.0f);

  // Parameters, any thread.
  float NormalizedToParameter(int32_t index, float hostValue) const;  // throws EVstError outside
  float ParameterToNormalized(int32_t index, float value) const;      // 0 outside
  // Stores the value in the current program and runs the change handler on
  // the caller's thread. One running mark for the whole module: a call that
  // arrives while another runs is dropped. Throws "Index out of bounds".
  void SetParameter(int32_t index, float value);
  // SetParameter, then the host's automation report for automatable
  // parameters unless the host itself is setting a parameter.
  void SetParameterAutomated(int32_t index, float value);
  float GetParameter(int32_t index) const;  // 0 outside

  // Programs. The setter selects and re-applies the program in the fixed
  // order: before-change, store, after-change, every value through
  // SetParameter in index order, then the host's display update.
  int32_t CurrentProgram() const { return FCurrentProgram.load(std::memory_order_acquire); }
  void SetCurrentProgram(int32_t index);
  std::string CurrentProgramName() const;
  void SetCurrentProgramName(const std::string& name);  // renames, then updates the host's display
  void UpdateDisplay();

  float SampleRate() const { return FSampleRate.load(std::memory_order_relaxed); }
  int32_t BlockSize() const { return FBlockSize.load(std::memory_order_relaxed); }

  // Life cycle as the host drives it (dispatcher thread). Open runs OnOpen;
  // a resume asks the host for MIDI; a rate that is not a positive finite
  // number, or the rate already set, does not reach OnSampleRateChange; a
  // block size of 0 or less is ignored.
  void Open();
  void MainsChanged(bool resumed);
  void ChangeSampleRate(float sampleRate);
  void ChangeBlockSize(vst2::TVstIntPtr frames);

  // The host's own parameter calls (any thread), in host values 0..1. A
  // non-finite value or a bad index is ignored (reads give 0); a call made
  // while the host is already setting one is dropped.
  void HostSetParameter(int32_t index, float value);
  float HostGetParameter(int32_t index) const;
  // The value as the host shows it, after the display handler ("" outside);
  // dispatcher thread.
  std::string ParameterDisplay(int32_t index);

  // Editor hand-over. The module's handlers never touch the editor object from
  // their own thread: they raise flags that the editor takes on its thread.
  bool HasEditor() const { return (FEffect.Flags & vst2::kFlagsHasEditor) != 0; }
  // The rectangle the host reads, before and after the editor opens; null
  // without an editor or a size. It lives as long as the module.
  vst2::TERect* EditorRect() { return HasEditor() && EditorWidth > 0 ? &FEditorRect : nullptr; }
  // Editor thread. A second open without a close replaces the first editor;
  // answers whether an editor is open now.
  bool EditOpen(void* parent, vst2::TVstIntPtr hostDisplay);
  void EditClose();
  void EditIdle();
  vst2::TVstIntPtr EditorVendorSpecific(int32_t index, vst2::TVstIntPtr value, void* ptr, float opt);
  bool EditorIsOpen() const { return FEditorOpen.load(std::memory_order_acquire); }
  TVstEditor* ActiveEditor() const { return FEditor.get(); }  // editor thread only
  void RequestEditorRepaint();
  void RequestEditorProgramName();
  // Editor thread: takes the requests raised since the last call.
  bool TakeRepaintRequest();
  bool TakeProgramNameRequest();
  uint32_t RepaintRequestCount() const { return FRepaintRequests.load(std::memory_order_relaxed); }

  // Audio thread. Null arrays or channels, and blocks of 0 frames or fewer,
  // process nothing. The accumulating entry adds the block to the outputs.
  void ProcessAccumulating(float** inputs, float** outputs, int32_t sampleFrames);
  void ProcessReplacing(float** inputs, float** outputs, int32_t sampleFrames);
  void ProcessDoubleReplacing(double** inputs, double** outputs, int32_t sampleFrames);
  // Hands each MIDI event of the list to OnProcessMidi; other events, null
  // entries and events too short for their data are skipped.
  void ProcessEvents(const vst2::TVstEvents* events);

  // The dispatcher, as the host calls it (also used by tests and the editor):
  // the opcode translation of vst_dispatcher.cpp inside a guard that answers
  // 0 for anything thrown.
  vst2::TVstIntPtr Dispatch(int32_t opcode, int32_t index, vst2::TVstIntPtr value, void* ptr, float opt);

 private:
  static constexpr int32_t kScratchFrames = 1024;

  void DropEditorRequests();

  vst2::TAEffect FEffect{};
  std::atomic<vst2::THostCallback> FAudioMaster{nullptr};
  std::vector<std::unique_ptr<TCustomVstParameterProperty>> FParameters;
  std::vector<std::unique_ptr<TCustomVstProgram>> FPrograms;
  std::atomic<int32_t> FCurrentProgram{0};
  std::atomic<bool> FSetParameterRunning{false};
  std::atomic<bool> FHostSettingParameter{false};
  std::atomic<float> FSampleRate{44100.0f};
  std::atomic<int32_t> FBlockSize{1024};
  std::unique_ptr<TVstEditor> FEditor;
  std::atomic<bool> FEditorOpen{false};
  std::atomic<bool> FRepaintPending{false};
  std::atomic<bool> FProgramNamePending{false};
  std::atomic<uint32_t> FRepaintRequests{0};
  vst2::TERect FEditorRect{};
  std::unique_ptr<float[]> FScratch;  // zeroed outputs of the accumulating entry
};

}  // namespace korvast
