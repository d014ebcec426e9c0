// TPluginHost: loading, dispatcher wrappers, process entries and the host
// callback with its log.
#include "plugin_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "realtime_marks.h"

namespace korvast::host {

namespace {

using namespace vst2;

// Process levels a host reports through audioMasterGetCurrentProcessLevel.
constexpr TVstIntPtr kProcessLevelUser = 1;
constexpr TVstIntPtr kProcessLevelRealtime = 2;

// A plug-in calls back with its record, which it only has after the entry
// returned; during the entry (the version query) it passes null. The registry
// maps records to hosts, and the loading host of this thread takes the calls
// that arrive before its record is known.
std::mutex gRegistryMutex;
// Built on first use as a function-local static, so it does not depend on the initialisation order
// of other translation units. The function takes no lock itself; callers hold gRegistryMutex for
// the whole access.
std::unordered_map<const TAEffect*, TPluginHost*>& Registry() {
  static std::unordered_map<const TAEffect*, TPluginHost*> registry;
  return registry;
}
thread_local TPluginHost* tLoadingHost = nullptr;
// A depth instead of a flag, so that a process entry nested in another on the same thread does not
// clear the mark when the inner one ends. Being thread_local, it says nothing about other threads.
thread_local int tProcessDepth = 0;

// An unregistered record falls through to the loading host just like a null one, which covers a
// plug-in that passes its half-built record from inside the entry. Outside a load on this thread
// the result is then null, and the caller has to handle it.
TPluginHost* HostFor(const TAEffect* effect) {
  if (effect != nullptr) {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    auto found = Registry().find(effect);
    if (found != Registry().end()) return found->second;
  }
  return tLoadingHost;
}

// Marks the thread as the audio thread while a process entry runs, for the
// process level and for a real-time checker.
struct TProcessScope {
  TProcessScope() { ++tProcessDepth; }
  ~TProcessScope() { --tProcessDepth; }
  // As a member it is constructed before the depth is raised and destroyed after the depth is
  // lowered, so the real-time mark spans the whole scope.
  TRealtimeScope Realtime;
};

// Truncates to leave room for the terminator: with a capacity of 64, a text of 70 characters is
// cut to 63 and the NUL goes to index 63. The capacity counts the terminator, and a null target is
// left alone.
void CopyAnswerString(void* ptr, const std::string& text, std::size_t capacity) {
  if (ptr == nullptr || capacity == 0) return;
  const std::size_t length = std::min(text.size(), capacity - 1);
  std::memcpy(ptr, text.data(), length);
  static_cast<char*>(ptr)[length] = '\0';
}

// Events from a plug-in: only MIDI events are decoded, others are skipped.
std::vector<TMidiMessage> DecodeEvents(const void* ptr) {
  std::vector<TMidiMessage> result;
  const auto* events = static_cast<const TVstEvents*>(ptr);
  if (events == nullptr || events->NumEvents <= 0) return result;
  TVstEvent* const* list = EventPointers(*events);
  for (TVstInt32 i = 0; i < events->NumEvents; ++i) {
    const TVstEvent* event = list[i];
    if (event == nullptr || event->Type != kVstMidiType) continue;
    const auto* midi = reinterpret_cast<const TVstMidiEvent*>(event);
    TMidiMessage message;
    message.DeltaFrames = midi->DeltaFrames;
    message.Status = static_cast<std::uint8_t>(midi->MidiData[0]);
    message.Data1 = static_cast<std::uint8_t>(midi->MidiData[1]);
    message.Data2 = static_cast<std::uint8_t>(midi->MidiData[2]);
    result.push_back(message);
  }
  return result;
}

// Fill pattern for QueryString: a byte that still holds this value counts as untouched by the
// plug-in.
constexpr unsigned char kCanaryByte = 0xCD;

}  // namespace

const char* LoadStatusName(TLoadStatus status) {
  switch (status) {
    case TLoadStatus::kOk:
      return "loaded";
    case TLoadStatus::kCannotLoadLibrary:
      return "cannot load the library";
    case TLoadStatus::kNoEntry:
      return "no VSTPluginMain or main export";
    case TLoadStatus::kEntryReturnedNull:
      return "the entry returned no effect";
    case TLoadStatus::kBadMagic:
      return "the effect record has a wrong magic";
  }
  // Reached only by a value outside the enumerators. Without a default label, compilers can warn
  // when a new status is added but not named here.
  return "unknown";
}

bool operator==(const TMidiMessage& a, const TMidiMessage& b) {
  return a.DeltaFrames == b.DeltaFrames && a.Status == b.Status && a.Data1 == b.Data1 && a.Data2 == b.Data2;
}

// The table holds the starting answers to audioMasterCanDo; SetHostCanDo can change or extend it.
// A listed 0 and an absent name give the plug-in the same answer.
TPluginHost::TPluginHost(THostSettings settings) : FSettings(std::move(settings)) {
  FHostCanDos = {
      {"sendVstEvents", 1},    {"sendVstMidiEvent", 1}, {"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1},
      {"sizeWindow", 1},       {"supplyIdle", 1},       {"startStopProcess", 0}, {"sendVstTimeInfo", 0},
      {"supportShell", 1},     {"shellCategory", 1},    {"offline", 0},          {"editFile", 0},
  };
}

TPluginHost::~TPluginHost() { Unload(true); }

// --- Loading -----------------------------------------------------------------

TLoadStatus TPluginHost::Load(const std::string& path) {
  Unload(true);
  FPath = path;
  FEntryName.clear();
  FLastError.clear();
  if (!FLibrary.Open(path)) {
    FLastError = "cannot load '" + path + "': " + FLibrary.Error();
    return TLoadStatus::kCannotLoadLibrary;
  }
  // The modern export name wins when a library has both; "main" is the fallback for older
  // plug-ins. FEntryName follows the symbol really used, since the error text below quotes it.
  void* entry = FLibrary.FindSymbol("VSTPluginMain");
  FEntryName = "VSTPluginMain";
  if (entry == nullptr) {
    entry = FLibrary.FindSymbol("main");
    FEntryName = "main";
  }
  if (entry == nullptr) {
    FEntryName.clear();
    FLibrary.Close();
    FLastError = "'" + path + "' exports neither VSTPluginMain nor main";
    return TLoadStatus::kNoEntry;
  }

  // Saved and restored instead of reset to null, so that a load started from inside another
  // plug-in's entry on this thread hands the calls back to the outer host afterwards.
  TPluginHost* previous = tLoadingHost;
  tLoadingHost = this;
  auto entryProc = reinterpret_cast<TPluginEntryProc>(entry);
  TAEffect* effect = entryProc(&TPluginHost::HostCallback);
  tLoadingHost = previous;

  if (effect == nullptr) {
    FLibrary.Close();
    FLastError = "the entry " + FEntryName + " of '" + path + "' returned no effect";
    return TLoadStatus::kEntryReturnedNull;
  }
  if (effect->Magic != kEffectMagic) {
    // The record may live in the library: read it before the library goes.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(effect->Magic));
    FLibrary.Close();
    FLastError = "the effect of '" + path + "' has the magic 0x" + hex + " instead of 'VstP'";
    return TLoadStatus::kBadMagic;
  }
  {
    // Registered only once the magic has matched, so a rejected record never gets into the map.
    // From here on, callbacks that carry this record find the host from any thread.
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    Registry()[effect] = this;
  }
  FEffect = effect;
  FResumed = false;
  // Has to follow the assignment of FEffect, because the channel counts are read from the record.
  // A block size of 0 or less still yields buffers of one frame.
  PrepareBuffers(std::max<TVstInt32>(FSettings.BlockSize, 1));
  return TLoadStatus::kOk;
}

// Uses the record's address only as a key and never reads through it, which matters because Close
// calls this after effClose, when the plug-in may have freed the record. Calling it again with
// nothing loaded changes nothing.
void TPluginHost::Forget() {
  if (FEffect != nullptr) {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    Registry().erase(FEffect);
  }
  FEffect = nullptr;
  FResumed = false;
}

// The library goes last, since the record and the dispatcher code can live inside it. With
// closeFirst false the plug-in is dropped without effClose. After an earlier Close, FEffect is
// already null, so effClose is not sent twice.
void TPluginHost::Unload(bool closeFirst) {
  if (FEffect != nullptr && closeFirst) Close();
  Forget();
  FLibrary.Close();
}

// These getters read the live record at each call, so a count the plug-in changes later shows up
// at once. They give 0 when nothing is loaded, which a real record may also contain.
TVstInt32 TPluginHost::Magic() const { return FEffect ? FEffect->Magic : 0; }
TVstInt32 TPluginHost::UniqueId() const { return FEffect ? FEffect->UniqueId : 0; }
TVstInt32 TPluginHost::Version() const { return FEffect ? FEffect->Version : 0; }
TVstInt32 TPluginHost::Flags() const { return FEffect ? FEffect->Flags : 0; }
TVstInt32 TPluginHost::NumInputs() const { return FEffect ? FEffect->NumInputs : 0; }
TVstInt32 TPluginHost::NumOutputs() const { return FEffect ? FEffect->NumOutputs : 0; }
TVstInt32 TPluginHost::NumParams() const { return FEffect ? FEffect->NumParams : 0; }
TVstInt32 TPluginHost::NumPrograms() const { return FEffect ? FEffect->NumPrograms : 0; }
TVstInt32 TPluginHost::InitialDelay() const { return FEffect ? FEffect->InitialDelay : 0; }

// --- Dispatcher --------------------------------------------------------------

TVstIntPtr TPluginHost::Dispatch(TVstInt32 opcode, TVstInt32 index, TVstIntPtr value, void* ptr, float opt) {
  if (FEffect == nullptr || FEffect->Dispatcher == nullptr) return 0;
  return FEffect->Dispatcher(FEffect, opcode, index, value, ptr, opt);
}

TVstIntPtr TPluginHost::Open() { return Dispatch(effOpen); }

// Ends the plug-in but leaves the library open until Unload or the next Load. Afterwards the
// wrappers act as if nothing were loaded.
TVstIntPtr TPluginHost::Close() {
  if (FEffect == nullptr) return 0;
  // The record stays registered during effClose: a plug-in may still call
  // back while it shuts down.
  const TVstIntPtr result = Dispatch(effClose);
  Forget();
  return result;
}

// The new rate is stored before the plug-in hears of it, so a plug-in that asks back during
// effSetSampleRate gets the new value. The lock must end before Dispatch: such a question arrives
// in HostCallback on this same thread, which locks FLogMutex again and would deadlock.
void TPluginHost::SetSampleRate(float rate) {
  {
    std::lock_guard<std::mutex> lock(FLogMutex);
    FSettings.SampleRate = rate;
  }
  Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

// Same order and lock scope as SetSampleRate. A size of 0 or less is still stored and sent to the
// plug-in, but leaves the buffers as they are.
void TPluginHost::SetBlockSize(TVstInt32 frames) {
  {
    std::lock_guard<std::mutex> lock(FLogMutex);
    FSettings.BlockSize = frames;
  }
  Dispatch(effSetBlockSize, 0, frames);
  if (frames > 0) PrepareBuffers(frames);
}

void TPluginHost::MainsChanged(bool on) {
  Dispatch(effMainsChanged, 0, on ? 1 : 0);
  // Follows the request, not the plug-in's answer, and stays false when no plug-in is loaded.
  FResumed = on && FEffect != nullptr;
}

TVstInt32 TPluginHost::GetProgram() { return static_cast<TVstInt32>(Dispatch(effGetProgram)); }

void TPluginHost::SetProgram(TVstInt32 program) { Dispatch(effSetProgram, 0, program); }

// Keeps only the text of the reply; the overrun and termination findings of QueryString are
// dropped here and in the similar getters below.
std::string TPluginHost::GetProgramName(std::size_t bufferSize) {
  return QueryString(effGetProgramName, 0, bufferSize).Text;
}

void TPluginHost::SetProgramName(const std::string& name) {
  // The dispatcher takes a non-const pointer, so the plug-in gets a writable, terminated copy and
  // cannot alter the caller's string.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  Dispatch(effSetProgramName, 0, 0, buffer.data());
}

// The name is overwritten whatever the result is, so check the returned value before trusting the
// text.
TVstIntPtr TPluginHost::GetProgramNameIndexed(TVstInt32 program, std::string& name, std::size_t bufferSize) {
  // The category argument (value) is -1 for "all categories".
  TStringReply reply = QueryString(effGetProgramNameIndexed, program, bufferSize, -1);
  name = reply.Text;
  return reply.Result;
}

std::string TPluginHost::GetParamName(TVstInt32 index, std::size_t bufferSize) {
  return QueryString(effGetParamName, index, bufferSize).Text;
}

std::string TPluginHost::GetParamLabel(TVstInt32 index, std::size_t bufferSize) {
  return QueryString(effGetParamLabel, index, bufferSize).Text;
}

std::string TPluginHost::GetParamDisplay(TVstInt32 index, std::size_t bufferSize) {
  return QueryString(effGetParamDisplay, index, bufferSize).Text;
}

TVstIntPtr TPluginHost::CanBeAutomated(TVstInt32 index) { return Dispatch(effCanBeAutomated, index); }

TVstIntPtr TPluginHost::String2Parameter(TVstInt32 index, const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  return Dispatch(effString2Parameter, index, 0, buffer.data());
}

std::string TPluginHost::GetEffectName(std::size_t bufferSize) {
  return QueryString(effGetEffectName, 0, bufferSize).Text;
}

std::string TPluginHost::GetVendorString(std::size_t bufferSize) {
  return QueryString(effGetVendorString, 0, bufferSize).Text;
}

std::string TPluginHost::GetProductString(std::size_t bufferSize) {
  return QueryString(effGetProductString, 0, bufferSize).Text;
}

TVstIntPtr TPluginHost::GetVendorVersion() { return Dispatch(effGetVendorVersion); }
TVstIntPtr TPluginHost::GetVstVersion() { return Dispatch(effGetVstVersion); }
TVstIntPtr TPluginHost::GetPlugCategory() { return Dispatch(effGetPlugCategory); }
TVstIntPtr TPluginHost::GetTailSize() { return Dispatch(effGetTailSize); }

// The plug-in's answer is passed through unchanged. By VST 2 convention 1 means yes, -1 no and 0
// unknown, so do not reduce it to a bool.
TVstIntPtr TPluginHost::CanDo(const std::string& what) {
  std::vector<char> buffer(what.begin(), what.end());
  buffer.push_back('\0');
  return Dispatch(effCanDo, 0, 0, buffer.data());
}

// Lays guard bytes behind the buffer and infers from the fill pattern what the plug-in wrote; the
// plug-in is never told bufferSize. Example with 24 bytes: writing "Gain" and its NUL touches 5
// bytes, the guard is intact, the NUL sits at index 4 and the text is "Gain". Example with 8
// bytes: writing nine letters and a NUL touches 10, so the canary is broken, no NUL lies in the
// first 8, and the text is the first 8 letters.
TStringReply TPluginHost::QueryString(TVstInt32 opcode, TVstInt32 index, std::size_t bufferSize, TVstIntPtr value,
                                      float opt) {
  TStringReply reply;
  std::vector<unsigned char> buffer(bufferSize + kStringCanaryBytes, kCanaryByte);
  reply.Result = Dispatch(opcode, index, value, buffer.data(), opt);
  // Scans from the end, so TouchedBytes is the position after the last changed byte; untouched
  // bytes before it are counted too.
  for (std::size_t i = buffer.size(); i > 0; --i) {
    if (buffer[i - 1] != kCanaryByte) {
      reply.TouchedBytes = i;
      break;
    }
  }
  reply.CanaryIntact = reply.TouchedBytes <= bufferSize;
  const auto* begin = reinterpret_cast<const char*>(buffer.data());
  // Searches only the first bufferSize bytes: a terminator that landed in the guard bytes does not
  // count as one.
  const void* nul = std::memchr(begin, '\0', bufferSize);
  reply.Terminated = nul != nullptr;
  // A string the plug-in never wrote is empty, not the canary's pattern.
  const std::size_t written = std::min(reply.TouchedBytes, bufferSize);
  const std::size_t length = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : written;
  reply.Text.assign(begin, std::min(length, written));
  return reply;
}

TEditRectReply TPluginHost::EditGetRect() {
  TEditRectReply reply;
  // The plug-in stores a pointer to its own rectangle here. HasRect depends on that pointer and
  // not on Result, since the two can disagree. The rectangle is copied, so the reply does not
  // change with the plug-in's later edits.
  TERect* rect = nullptr;
  reply.Result = Dispatch(effEditGetRect, 0, 0, &rect);
  if (rect != nullptr) {
    reply.HasRect = true;
    reply.Rect = *rect;
  }
  return reply;
}

TVstIntPtr TPluginHost::EditOpen(void* parent, TVstIntPtr value) { return Dispatch(effEditOpen, 0, value, parent); }
TVstIntPtr TPluginHost::EditIdle() { return Dispatch(effEditIdle); }
TVstIntPtr TPluginHost::EditClose() { return Dispatch(effEditClose); }

// Builds the variable-length event block by hand. One message still gets two pointer slots, the
// second left null by the zeroed storage; five messages get five. Block and events live only until
// the return, so the plug-in must copy what it wants to keep.
TVstIntPtr TPluginHost::ProcessEvents(const std::vector<TMidiMessage>& messages) {
  // TVstEvents declares two pointers; a host allocates as many as it sends.
  const std::size_t pointerCount = std::max<std::size_t>(messages.size(), 2);
  std::vector<unsigned char> storage(offsetof(TVstEvents, Events) + pointerCount * sizeof(TVstEvent*), 0);
  // Sized once up front, because the block stores addresses of its elements; growing it later
  // would leave those pointers dangling.
  std::vector<TVstMidiEvent> midi(messages.size());
  auto* events = reinterpret_cast<TVstEvents*>(storage.data());
  events->NumEvents = static_cast<TVstInt32>(messages.size());
  events->Reserved = 0;
  TVstEvent** pointers = EventPointers(*events);
  for (std::size_t i = 0; i < messages.size(); ++i) {
    TVstMidiEvent& event = midi[i];
    // Clears the fields not set below, so the plug-in does not read leftover values from them.
    std::memset(&event, 0, sizeof event);
    event.Type = kVstMidiType;
    event.ByteSize = static_cast<TVstInt32>(sizeof(TVstMidiEvent));
    event.DeltaFrames = messages[i].DeltaFrames;
    event.MidiData[0] = static_cast<char>(messages[i].Status);
    event.MidiData[1] = static_cast<char>(messages[i].Data1);
    event.MidiData[2] = static_cast<char>(messages[i].Data2);
    pointers[i] = reinterpret_cast<TVstEvent*>(&event);
  }
  // Opened after the vectors are filled and, as the last local, destroyed before they are freed.
  // The host's own allocations therefore fall outside the marked span.
  const TRealtimeScope realtime;
  return Dispatch(effProcessEvents, 0, 0, events);
}

// --- Parameters --------------------------------------------------------------

void TPluginHost::SetParameter(TVstInt32 index, float value) {
  if (FEffect != nullptr && FEffect->SetParameter != nullptr) FEffect->SetParameter(FEffect, index, value);
}

float TPluginHost::GetParameter(TVstInt32 index) {
  if (FEffect == nullptr || FEffect->GetParameter == nullptr) return 0.0F;
  return FEffect->GetParameter(FEffect, index);
}

// --- Audio -------------------------------------------------------------------

void TPluginHost::PrepareBuffers(TVstInt32 maxFrames) {
  const std::size_t channels =
      static_cast<std::size_t>(std::max({NumInputs(), NumOutputs(), static_cast<TVstInt32>(2)}));
  const std::size_t frames = static_cast<std::size_t>(std::max<TVstInt32>(maxFrames, 1));
  // Checking FFloatIn alone is enough because the four sets are resized together below. Keep it
  // that way, or this shortcut would skip a set that is too small. It also spares repeated blocks
  // any allocation.
  if (FFloatIn.size() == channels && !FFloatIn.empty() && FFloatIn[0].size() >= frames) return;
  auto grow = [&](auto& buffers, auto& pointers) {
    buffers.resize(channels);
    pointers.resize(channels);
    for (std::size_t c = 0; c < channels; ++c) {
      if (buffers[c].size() < frames) buffers[c].resize(frames, 0);
      // Refreshed for each channel, even one that did not grow, so the pointer table always
      // matches the vectors after a resize.
      pointers[c] = buffers[c].data();
    }
  };
  grow(FFloatIn, FFloatInPtr);
  grow(FFloatOut, FFloatOutPtr);
  grow(FDoubleIn, FDoubleInPtr);
  grow(FDoubleOut, FDoubleOutPtr);
}

float** TPluginHost::InputArray() { return FFloatInPtr.data(); }
// In place, the output array is the input array, so the plug-in overwrites its input and the
// separate output buffers stay unused.
float** TPluginHost::OutputArray() { return FInPlace ? FFloatInPtr.data() : FFloatOutPtr.data(); }
double** TPluginHost::InputDoubleArray() { return FDoubleInPtr.data(); }
double** TPluginHost::OutputDoubleArray() { return FInPlace ? FDoubleInPtr.data() : FDoubleOutPtr.data(); }

// Prepares first, as the block may be longer than any before or the plug-in may have changed its
// channel counts. The arrays are fetched only after that, since resizing can move them. Any
// allocation happens before the process scope opens in the overload below.
bool TPluginHost::ProcessReplacing(TVstInt32 frames) {
  PrepareBuffers(frames);
  return ProcessReplacing(InputArray(), OutputArray(), frames);
}

bool TPluginHost::ProcessAccumulating(TVstInt32 frames) {
  PrepareBuffers(frames);
  return ProcessAccumulating(InputArray(), OutputArray(), frames);
}

bool TPluginHost::ProcessDoubleReplacing(TVstInt32 frames) {
  PrepareBuffers(frames);
  return ProcessDoubleReplacing(InputDoubleArray(), OutputDoubleArray(), frames);
}

// The caller's arrays are passed on unchecked: they need a channel pointer for each input and
// output of the record and room for frames samples in each. False means that there is no entry to
// call; true only says that it was called.
bool TPluginHost::ProcessReplacing(float** inputs, float** outputs, TVstInt32 frames) {
  if (FEffect == nullptr || FEffect->ProcessReplacing == nullptr) return false;
  TProcessScope scope;
  FEffect->ProcessReplacing(FEffect, inputs, outputs, frames);
  return true;
}

// This entry adds to the outputs by VST 2 convention, and nothing here clears them. Whatever they
// held before becomes part of the sum, so zero them first to get one block alone.
bool TPluginHost::ProcessAccumulating(float** inputs, float** outputs, TVstInt32 frames) {
  if (FEffect == nullptr || FEffect->Process == nullptr) return false;
  TProcessScope scope;
  FEffect->Process(FEffect, inputs, outputs, frames);
  return true;
}

bool TPluginHost::ProcessDoubleReplacing(double** inputs, double** outputs, TVstInt32 frames) {
  if (FEffect == nullptr || FEffect->ProcessDoubleReplacing == nullptr) return false;
  TProcessScope scope;
  FEffect->ProcessDoubleReplacing(FEffect, inputs, outputs, frames);
  return true;
}

// --- Host callback -----------------------------------------------------------

void TPluginHost::SetHostCanDo(const std::string& what, TVstIntPtr answer) {
  std::lock_guard<std::mutex> lock(FLogMutex);
  FHostCanDos[what] = answer;
}

// Returns a copy, so the caller can walk it without the lock while plug-in threads keep appending.
std::vector<THostCall> TPluginHost::CallbackLog() const {
  std::lock_guard<std::mutex> lock(FLogMutex);
  return FLog;
}

std::size_t TPluginHost::CountCallbacks(TVstInt32 opcode) const {
  std::lock_guard<std::mutex> lock(FLogMutex);
  return static_cast<std::size_t>(
      std::count_if(FLog.begin(), FLog.end(), [&](const THostCall& call) { return call.Opcode == opcode; }));
}

void TPluginHost::ClearCallbackLog() {
  std::lock_guard<std::mutex> lock(FLogMutex);
  FLog.clear();
}

// The hook runs on whichever thread the plug-in called from, possibly the audio thread. An empty
// function turns it off, though a callback that already copied the old hook may still run it once.
void TPluginHost::SetCallbackHook(std::function<void(const THostCall&)> hook) {
  std::lock_guard<std::mutex> lock(FLogMutex);
  FHook = std::move(hook);
}

int TPluginHost::RequestedWindowWidth() const {
  std::lock_guard<std::mutex> lock(FLogMutex);
  return FWindowWidth;
}

int TPluginHost::RequestedWindowHeight() const {
  std::lock_guard<std::mutex> lock(FLogMutex);
  return FWindowHeight;
}

// Runs with FLogMutex held.
TVstIntPtr TPluginHost::Answer(THostCall& call, void* ptr) {
  switch (call.Opcode) {
    case audioMasterVersion:
      return FSettings.VersionAnswer;
    case audioMasterCurrentId:
      return FSettings.ShellUniqueId;
    case audioMasterGetSampleRate:
      // The fraction is lost in the integer answer: a rate of 44100.5 is reported as 44100.
      return static_cast<TVstIntPtr>(FSettings.SampleRate);
    case audioMasterGetBlockSize:
      return FSettings.BlockSize;
    case audioMasterGetCurrentProcessLevel:
      // Depends on the calling thread: a plug-in's own worker thread gets the user level even
      // while another thread is inside a process entry.
      return tProcessDepth > 0 ? kProcessLevelRealtime : kProcessLevelUser;
    case audioMasterGetVendorString:
      CopyAnswerString(ptr, FSettings.VendorString, kMaxVendorStrLen);
      return 1;
    case audioMasterGetProductString:
      CopyAnswerString(ptr, FSettings.ProductString, kMaxProductStrLen);
      return 1;
    case audioMasterGetVendorVersion:
      return FSettings.VendorVersion;
    case audioMasterCanDo: {
      auto found = FHostCanDos.find(call.Text);
      return found != FHostCanDos.end() ? found->second : 0;
    }
    case audioMasterSizeWindow:
      // Only records the request, width in index and height in value, for the two getters above;
      // no window is resized here. A later request replaces the earlier one.
      FWindowWidth = call.Index;
      FWindowHeight = static_cast<int>(call.Value);
      return 1;
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterProcessEvents:
      return 1;
    case audioMasterIOChanged:
      // Buffers follow the record's new channel counts at the next process call.
      return 1;
    default:
      // audioMasterAutomate, audioMasterIdle, audioMasterWantMidi and anything
      // unknown answer 0; audioMasterGetTime answers null: this host has no transport.
      return 0;
  }
}

// Static, because the plug-in holds it as a plain function pointer; the host is looked up from the
// record on each call. The call is captured first, then answered and logged under the host's lock,
// and shown to the hook last.
TVstIntPtr KORVAST_VSTCALL TPluginHost::HostCallback(TAEffect* effect, TVstInt32 opcode, TVstInt32 index,
                                                     TVstIntPtr value, void* ptr, float opt) {
  const THostCallbackScope hostsOwnWork;
  THostCall call;
  call.Opcode = opcode;
  call.Index = index;
  call.Value = value;
  call.Opt = opt;
  call.EffectWasNull = effect == nullptr;
  // The meaning of ptr depends on the opcode, so it is read as text only for this one. The text is
  // copied, since the log outlives the plug-in's string.
  if (opcode == audioMasterCanDo && ptr != nullptr) call.Text = static_cast<const char*>(ptr);
  if (opcode == audioMasterProcessEvents) call.Midi = DecodeEvents(ptr);

  TPluginHost* host = HostFor(effect);
  if (host == nullptr) {
    // A call no host can be found for (a plug-in thread calling with a record
    // this process never loaded): answer as a default host would.
    static const THostSettings kDefaults;
    // Nothing is logged on this path and no hook runs, as both belong to a host.
    if (opcode == audioMasterVersion) return kDefaults.VersionAnswer;
    if (opcode == audioMasterGetSampleRate) return static_cast<TVstIntPtr>(kDefaults.SampleRate);
    if (opcode == audioMasterGetBlockSize) return kDefaults.BlockSize;
    return 0;
  }
  std::function<void(const THostCall&)> hook;
  {
    std::lock_guard<std::mutex> lock(host->FLogMutex);
    // Answered before it is logged, so the stored entry already carries its answer. One lock
    // covers both steps, so entries stand in the log in the order they were answered.
    call.Answer = host->Answer(call, ptr);
    host->FLog.push_back(call);
    hook = host->FHook;
  }
  // Called on a copy and without the lock, so the hook may itself read the log, clear it or
  // install another hook without deadlocking. It cannot change the answer, which is already fixed.
  if (hook) hook(call);
  return call.Answer;
}

}  // namespace korvast::host
