// The VST 2.4 binary interface between a host and an effect, declared here in
// our own words: the effect record, the dispatcher and host opcodes, events,
// flags and the calling convention. Layout must match what hosts compile
// against, for 32- and 64-bit builds alike; the static assertions pin it.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define KORVAST_VSTCALL __cdecl
#else
#define KORVAST_VSTCALL
#endif

namespace korvast::vst2 {

using TVstInt32 = std::int32_t;
using TVstIntPtr = std::intptr_t;

struct TAEffect;

using THostCallback = TVstIntPtr(KORVAST_VSTCALL*)(TAEffect* effect, TVstInt32 opcode, TVstInt32 index,
                                                   TVstIntPtr value, void* ptr, float opt);
using TDispatcherProc = THostCallback;
using TProcessProc = void(KORVAST_VSTCALL*)(TAEffect* effect, float** inputs, float** outputs,
                                            TVstInt32 sampleFrames);
using TProcessDoubleProc = void(KORVAST_VSTCALL*)(TAEffect* effect, double** inputs, double** outputs,
                                                  TVstInt32 sampleFrames);
using TSetParameterProc = void(KORVAST_VSTCALL*)(TAEffect* effect, TVstInt32 index, float value);
using TGetParameterProc = float(KORVAST_VSTCALL*)(TAEffect* effect, TVstInt32 index);

constexpr TVstInt32 FourCC(char a, char b, char c, char d) {
  return static_cast<TVstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

constexpr TVstInt32 kEffectMagic = FourCC('V', 's', 't', 'P');

// The record a host receives from the entry function and drives the effect through.
struct TAEffect {
  TVstInt32 Magic;
  TDispatcherProc Dispatcher;
  TProcessProc Process;  // accumulating entry, deprecated but still called by old hosts
  TSetParameterProc SetParameter;
  TGetParameterProc GetParameter;
  TVstInt32 NumPrograms;
  TVstInt32 NumParams;
  TVstInt32 NumInputs;
  TVstInt32 NumOutputs;
  TVstInt32 Flags;
  TVstIntPtr Reserved1;
  TVstIntPtr Reserved2;
  TVstInt32 InitialDelay;
  TVstInt32 RealQualities;
  TVstInt32 OffQualities;
  float IoRatio;
  void* Object;  // the effect's own object
  void* User;    // free for the effect's user
  TVstInt32 UniqueId;
  TVstInt32 Version;
  TProcessProc ProcessReplacing;
  TProcessDoubleProc ProcessDoubleReplacing;
  char Future[56];
};

#if INTPTR_MAX == INT64_MAX
static_assert(offsetof(TAEffect, Dispatcher) == 8);
static_assert(offsetof(TAEffect, NumPrograms) == 40);
static_assert(offsetof(TAEffect, Flags) == 56);
static_assert(offsetof(TAEffect, Reserved1) == 64);
static_assert(offsetof(TAEffect, InitialDelay) == 80);
static_assert(offsetof(TAEffect, IoRatio) == 92);
static_assert(offsetof(TAEffect, Object) == 96);
static_assert(offsetof(TAEffect, User) == 104);
static_assert(offsetof(TAEffect, UniqueId) == 112);
static_assert(offsetof(TAEffect, ProcessReplacing) == 120);
static_assert(offsetof(TAEffect, ProcessDoubleReplacing) == 128);
static_assert(offsetof(TAEffect, Future) == 136);
static_assert(sizeof(TAEffect) == 192);
#else
static_assert(offsetof(TAEffect, Dispatcher) == 4);
static_assert(offsetof(TAEffect, NumPrograms) == 20);
static_assert(offsetof(TAEffect, Flags) == 36);
static_assert(offsetof(TAEffect, Reserved1) == 40);
static_assert(offsetof(TAEffect, InitialDelay) == 48);
static_assert(offsetof(TAEffect, IoRatio) == 60);
static_assert(offsetof(TAEffect, Object) == 64);
static_assert(offsetof(TAEffect, User) == 68);
static_assert(offsetof(TAEffect, UniqueId) == 72);
static_assert(offsetof(TAEffect, ProcessReplacing) == 80);
static_assert(offsetof(TAEffect, ProcessDoubleReplacing) == 84);
static_assert(offsetof(TAEffect, Future) == 88);
static_assert(sizeof(TAEffect) == 144);
#endif

// Flags word of the effect record.
enum : TVstInt32 {
  kFlagsHasEditor = 1 << 0,
  kFlagsCanMono = 1 << 3,
  kFlagsCanReplacing = 1 << 4,
  kFlagsProgramChunks = 1 << 5,
  kFlagsIsSynth = 1 << 8,
  kFlagsNoSoundInStop = 1 << 9,
  kFlagsCanDoubleReplacing = 1 << 12,
};

// Dispatcher opcodes, host to effect.
enum TEffectOpcode : TVstInt32 {
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effGetVu = 9,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditDraw = 16,
  effEditMouse = 17,
  effEditKey = 18,
  effEditIdle = 19,
  effEditTop = 20,
  effEditSleep = 21,
  effIdentify = 22,
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetNumProgramCategories = 28,
  effGetProgramNameIndexed = 29,
  effCopyProgram = 30,
  effConnectInput = 31,
  effConnectOutput = 32,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effSetSpeakerArrangement = 42,
  effSetBlockSizeAndSampleRate = 43,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetErrorText = 46,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effIdle = 53,
  effGetIcon = 54,
  effSetViewPosition = 55,
  effGetParameterProperties = 56,
  effKeysRequired = 57,
  effGetVstVersion = 58,
  effEditKeyDown = 59,
  effEditKeyUp = 60,
  effSetEditKnobMode = 61,
  effGetMidiProgramName = 62,
  effGetCurrentMidiProgram = 63,
  effGetMidiProgramCategory = 64,
  effHasMidiProgramsChanged = 65,
  effGetMidiKeyName = 66,
  effBeginSetProgram = 67,
  effEndSetProgram = 68,
  effGetSpeakerArrangement = 69,
  effShellGetNextPlugin = 70,
  effStartProcess = 71,
  effStopProcess = 72,
  effSetTotalSampleToProcess = 73,
  effSetPanLaw = 74,
  effBeginLoadBank = 75,
  effBeginLoadProgram = 76,
  effSetProcessPrecision = 77,
  effGetNumMidiInputChannels = 78,
  effGetNumMidiOutputChannels = 79,
};

// Host callback opcodes, effect to host.
enum THostOpcode : TVstInt32 {
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterWantMidi = 6,
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterIOChanged = 13,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
};

enum : TVstInt32 {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
};

// String lengths the interface grants, terminating NUL included.
constexpr std::size_t kMaxParamStrLen = 8;
constexpr std::size_t kMaxProgNameLen = 24;
constexpr std::size_t kMaxEffectNameLen = 32;
constexpr std::size_t kMaxVendorStrLen = 64;
constexpr std::size_t kMaxProductStrLen = 64;

// Events delivered with effProcessEvents. ByteSize counts the bytes after the
// first two fields (Type and ByteSize).
enum : TVstInt32 {
  kVstMidiType = 1,
  kVstSysExType = 6,
};

struct TVstEvent {
  TVstInt32 Type;
  TVstInt32 ByteSize;
  TVstInt32 DeltaFrames;
  TVstInt32 Flags;
  char Data[16];
};
static_assert(sizeof(TVstEvent) == 32);

struct TVstMidiEvent {
  TVstInt32 Type;
  TVstInt32 ByteSize;
  TVstInt32 DeltaFrames;
  TVstInt32 Flags;
  TVstInt32 NoteLength;
  TVstInt32 NoteOffset;
  char MidiData[4];
  char Detune;
  char NoteOffVelocity;
  char Reserved1;
  char Reserved2;
};
static_assert(sizeof(TVstMidiEvent) == 32);
static_assert(offsetof(TVstMidiEvent, MidiData) == 24);

// A list of event pointers; the host allocates as many as NumEvents says.
struct TVstEvents {
  TVstInt32 NumEvents;
  TVstIntPtr Reserved;
  TVstEvent* Events[2];
};
static_assert(offsetof(TVstEvents, Events) == sizeof(TVstIntPtr) * 2);

// The list's pointers, as many as NumEvents says whatever the declaration
// shows: index them through these, never through Events itself, whose
// declared bound of 2 a bounds check would hold against the host's list.
inline TVstEvent* const* EventPointers(const TVstEvents& events) { return events.Events; }
inline TVstEvent** EventPointers(TVstEvents& events) { return events.Events; }

// Editor rectangle in the order the interface fixes.
struct TERect {
  std::int16_t Top;
  std::int16_t Left;
  std::int16_t Bottom;
  std::int16_t Right;
};

using TPluginEntryProc = TAEffect*(KORVAST_VSTCALL*)(THostCallback hostCallback);

}  // namespace korvast::vst2
