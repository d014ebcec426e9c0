// TPluginHost: one loaded VST 2 plug-in instance, driven through its binary
// interface exactly as a host drives it. Used by the korvast-host tool and by
// the host-level tests, on Linux and (under wine) on 32-bit Windows.
//
// Threads: the dispatcher wrappers, parameter calls and process calls may be
// made from any thread, as a real host does; it is the caller's job not to
// run two process calls of one instance at once. The callback log is guarded
// by a mutex, so a plug-in may call back from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plugin_library.h"
#include "vst/vst2_abi.h"

namespace korvast::host {

using vst2::TVstInt32;
using vst2::TVstIntPtr;

// What Load() found. Anything but kOk leaves the host unloaded.
enum class TLoadStatus {
  kOk,
  kCannotLoadLibrary,   // the file is missing or not a loadable library
  kNoEntry,             // neither "VSTPluginMain" nor "main" is exported
  kEntryReturnedNull,   // the entry refused (for example after audioMasterVersion = 0)
  kBadMagic,            // the record does not start with 'VstP'
};
const char* LoadStatusName(TLoadStatus status);

// A MIDI message to deliver, or one a plug-in sent to the host.
struct TMidiMessage {
  TVstInt32 DeltaFrames = 0;
  std::uint8_t Status = 0;
  std::uint8_t Data1 = 0;
  std::uint8_t Data2 = 0;
};
bool operator==(const TMidiMessage& a, const TMidiMessage& b);

// One call the plug-in made to the host callback.
struct THostCall {
  TVstInt32 Opcode = 0;
  TVstInt32 Index = 0;
  TVstIntPtr Value = 0;
  float Opt = 0.0F;
  bool EffectWasNull = false;       // the plug-in passed no effect record (as during its entry)
  std::string Text;                 // audioMasterCanDo: the string asked about
  std::vector<TMidiMessage> Midi;   // audioMasterProcessEvents: the MIDI events sent
  TVstIntPtr Answer = 0;            // what the host answered
};

// A string the plug-in wrote into a buffer of a chosen size, with what the
// host could see of the write beyond it.
struct TStringReply {
  TVstIntPtr Result = 0;       // the dispatcher's answer
  std::string Text;            // up to the first NUL inside the buffer (all of it if none)
  bool Terminated = false;     // a NUL was written inside the buffer
  bool CanaryIntact = true;    // no byte past the buffer was touched
  std::size_t TouchedBytes = 0;  // one past the last byte the plug-in changed (may exceed the buffer)
};

// effEditGetRect: the answer and, if the plug-in gave one, its rectangle.
struct TEditRectReply {
  TVstIntPtr Result = 0;
  bool HasRect = false;
  vst2::TERect Rect{};
  int Width() const { return Rect.Right - Rect.Left; }
  int Height() const { return Rect.Bottom - Rect.Top; }
};

// How the host presents itself to the plug-in; settable before Load(), since
// plug-ins ask during their entry.
struct THostSettings {
  TVstIntPtr VersionAnswer = 2400;  // audioMasterVersion; 0 makes a well-behaved plug-in refuse
  double SampleRate = 44100.0;      // audioMasterGetSampleRate until SetSampleRate is called
  TVstInt32 BlockSize = 512;        // audioMasterGetBlockSize until SetBlockSize is called
  TVstInt32 ShellUniqueId = 0;      // audioMasterCurrentId: which plug-in of a shell to create
  std::string VendorString = "Korvast";
  std::string ProductString = "korvast-host";
  TVstIntPtr VendorVersion = 1200;
};

// A string buffer larger than any host gives, for reading names in full.
constexpr std::size_t kGenerousStringBuffer = 256;
// Bytes of canary the host puts after every string buffer it hands out.
constexpr std::size_t kStringCanaryBytes = 256;

class TPluginHost {
 public:
  explicit TPluginHost(THostSettings settings = {});
  ~TPluginHost();  // closes the effect (if still open) and unloads
  TPluginHost(const TPluginHost&) = delete;
  TPluginHost& operator=(const TPluginHost&) = delete;

  // --- Loading -------------------------------------------------------------
  // Loads the library, calls "VSTPluginMain" (else "main") with the host
  // callback and checks the record's magic.
  TLoadStatus Load(const std::string& path);
  // Closes the effect with effClose (unless closeFirst is false: a host that
  // never closes, leaving the plug-in to its unload) and unloads the library.
  void Unload(bool closeFirst = true);
  bool IsLoaded() const { return FEffect != nullptr; }
  const std::string& LastError() const { return FLastError; }
  const std::string& EntryName() const { return FEntryName; }
  const std::string& Path() const { return FPath; }
  vst2::TAEffect* Effect() const { return FEffect; }

  // Record fields (0 when nothing is loaded).
  TVstInt32 Magic() const;
  TVstInt32 UniqueId() const;
  TVstInt32 Version() const;
  TVstInt32 Flags() const;
  TVstInt32 NumInputs() const;
  TVstInt32 NumOutputs() const;
  TVstInt32 NumParams() const;
  TVstInt32 NumPrograms() const;
  TVstInt32 InitialDelay() const;

  // --- Dispatcher ----------------------------------------------------------
  // Any opcode; 0 when nothing is loaded or the record has no dispatcher.
  TVstIntPtr Dispatch(TVstInt32 opcode, TVstInt32 index = 0, TVstIntPtr value = 0, void* ptr = nullptr,
                      float opt = 0.0F);
  TVstIntPtr Open();
  // effClose; afterwards the record is gone and only Unload() remains.
  TVstIntPtr Close();
  void SetSampleRate(float rate);  // also what audioMasterGetSampleRate answers from now on
  void SetBlockSize(TVstInt32 frames);  // also what audioMasterGetBlockSize answers
  void MainsChanged(bool on);
  void Resume() { MainsChanged(true); }
  void Suspend() { MainsChanged(false); }
  bool IsResumed() const { return FResumed; }

  TVstInt32 GetProgram();
  void SetProgram(TVstInt32 program);
  std::string GetProgramName(std::size_t bufferSize = kGenerousStringBuffer);
  void SetProgramName(const std::string& name);
  // Answer of effGetProgramNameIndexed (1 when the plug-in filled the name).
  TVstIntPtr GetProgramNameIndexed(TVstInt32 program, std::string& name,
                                   std::size_t bufferSize = kGenerousStringBuffer);

  std::string GetParamName(TVstInt32 index, std::size_t bufferSize = kGenerousStringBuffer);
  std::string GetParamLabel(TVstInt32 index, std::size_t bufferSize = kGenerousStringBuffer);
  std::string GetParamDisplay(TVstInt32 index, std::size_t bufferSize = kGenerousStringBuffer);
  TVstIntPtr CanBeAutomated(TVstInt32 index);
  TVstIntPtr String2Parameter(TVstInt32 index, const std::string& text);

  std::string GetEffectName(std::size_t bufferSize = kGenerousStringBuffer);
  std::string GetVendorString(std::size_t bufferSize = kGenerousStringBuffer);
  std::string GetProductString(std::size_t bufferSize = kGenerousStringBuffer);
  TVstIntPtr GetVendorVersion();
  TVstIntPtr GetVstVersion();
  TVstIntPtr GetPlugCategory();
  TVstIntPtr GetTailSize();
  TVstIntPtr CanDo(const std::string& what);

  // Any string-returning opcode into a buffer of bufferSize bytes followed by
  // a canary, so a test can see overruns and missing terminators.
  TStringReply QueryString(TVstInt32 opcode, TVstInt32 index, std::size_t bufferSize, TVstIntPtr value = 0,
                           float opt = 0.0F);

  TEditRectReply EditGetRect();
  // parent: the host window (an X11 Window id on Linux, an HWND on Windows);
  // value: what Linux hosts sometimes pass there (their Display).
  TVstIntPtr EditOpen(void* parent, TVstIntPtr value = 0);
  TVstIntPtr EditIdle();
  TVstIntPtr EditClose();

  // effProcessEvents with one MIDI event per message (any number, even 0).
  TVstIntPtr ProcessEvents(const std::vector<TMidiMessage>& events);

  // --- Parameters ----------------------------------------------------------
  void SetParameter(TVstInt32 index, float value);
  float GetParameter(TVstInt32 index);

  // --- Audio ---------------------------------------------------------------
  // The host owns max(inputs, outputs, 2) channel buffers of each kind, in
  // float and double, sized to at least maxFrames; Load() sizes them to the
  // host's block size and the process calls grow them as needed.
  void PrepareBuffers(TVstInt32 maxFrames);
  std::size_t ChannelCount() const { return FFloatIn.size(); }
  float* Input(std::size_t channel) { return FFloatIn[channel].data(); }
  float* Output(std::size_t channel) { return FFloatOut[channel].data(); }
  double* InputDouble(std::size_t channel) { return FDoubleIn[channel].data(); }
  double* OutputDouble(std::size_t channel) { return FDoubleOut[channel].data(); }
  // When set, the process calls pass the input buffers as outputs too
  // (in-place processing, input = output).
  void SetInPlace(bool inPlace) { FInPlace = inPlace; }

  // The three process entries on the host's buffers. false when the record
  // has no such entry (nothing is called then).
  bool ProcessReplacing(TVstInt32 frames);
  bool ProcessAccumulating(TVstInt32 frames);
  bool ProcessDoubleReplacing(TVstInt32 frames);
  // The same on the caller's own channel arrays.
  bool ProcessReplacing(float** inputs, float** outputs, TVstInt32 frames);
  bool ProcessAccumulating(float** inputs, float** outputs, TVstInt32 frames);
  bool ProcessDoubleReplacing(double** inputs, double** outputs, TVstInt32 frames);

  // --- Host callback -------------------------------------------------------
  THostSettings& Settings() { return FSettings; }
  // What audioMasterCanDo answers for a string; unknown strings answer 0.
  void SetHostCanDo(const std::string& what, TVstIntPtr answer);
  std::vector<THostCall> CallbackLog() const;
  std::size_t CountCallbacks(TVstInt32 opcode) const;
  void ClearCallbackLog();
  // Runs for every callback after it is logged, on the plug-in's thread and
  // outside the log's lock, so it may call back into the plug-in (a host
  // reading getParameter from inside an automation callback, say).
  void SetCallbackHook(std::function<void(const THostCall&)> hook);
  // Width and height of the last audioMasterSizeWindow, 0 before any.
  int RequestedWindowWidth() const;
  int RequestedWindowHeight() const;

  // The callback handed to the plug-in's entry. Public so that a test can
  // hand it to an entry it calls itself.
  static TVstIntPtr KORVAST_VSTCALL HostCallback(vst2::TAEffect* effect, TVstInt32 opcode, TVstInt32 index,
                                                 TVstIntPtr value, void* ptr, float opt);

 private:
  TVstIntPtr Answer(THostCall& call, void* ptr);
  void Forget();
  float** InputArray();
  float** OutputArray();
  double** InputDoubleArray();
  double** OutputDoubleArray();

  THostSettings FSettings;
  TPluginLibrary FLibrary;
  vst2::TAEffect* FEffect = nullptr;
  bool FResumed = false;
  std::string FPath;
  std::string FEntryName;
  std::string FLastError;

  // Guards the log, the answers below and the sample rate and block size in
  // FSettings, which the callback reads on the plug-in's threads.
  mutable std::mutex FLogMutex;
  std::vector<THostCall> FLog;
  std::map<std::string, TVstIntPtr> FHostCanDos;
  int FWindowWidth = 0;
  int FWindowHeight = 0;
  std::function<void(const THostCall&)> FHook;

  bool FInPlace = false;
  std::vector<std::vector<float>> FFloatIn, FFloatOut;
  std::vector<std::vector<double>> FDoubleIn, FDoubleOut;
  std::vector<float*> FFloatInPtr, FFloatOutPtr;
  std::vector<double*> FDoubleInPtr, FDoubleOutPtr;
};

}  // namespace korvast::host
