// TPluginHost against the probe plug-ins: loading and its failures, the
// dispatcher wrappers, string buffers and canaries, parameters, the callback
// log, MIDI, the three process entries, and several instances at once.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "plugin_host.h"
#include "probe_plugin.h"

namespace korvast::host {
namespace {

using namespace vst2;

// Loads small probe libraries into TPluginHost and checks what comes back through return values,
// buffers and the callback log. Most tests follow one path: load, clear the log, make a call, then
// read the log or the parameters. The clearing matters because loading already causes callbacks,
// and the tests count entries or address them by position. The later tests repeat this with
// several hosts, and with several threads on one host, to show that logs stay separate and
// complete.
struct TLoadCase {
  const char* Name;
  std::string Path;
  TLoadStatus Expected;
  const char* Entry;  // expected entry name when loaded
};

std::string NotALibraryPath() {
  // A source file: exists, but no loader accepts it.
  return std::string(KORVAST_HOST_TEST_SOURCE_DIR) + "/probe_plugin.h";
}

TEST(PluginHostLoad, ReportsEachOutcome) {
  // The first library has both entry names and must be entered through VSTPluginMain, so "main" is
  // only the fallback. In the failing rows the entry name is not compared.
  const TLoadCase cases[] = {
      {"both entries", KORVAST_PROBE_PATH, TLoadStatus::kOk, "VSTPluginMain"},
      {"main only", KORVAST_PROBE_MAIN_ONLY_PATH, TLoadStatus::kOk, "main"},
      {"no entry", KORVAST_PROBE_NO_ENTRY_PATH, TLoadStatus::kNoEntry, ""},
      {"entry returns null", KORVAST_PROBE_NULL_ENTRY_PATH, TLoadStatus::kEntryReturnedNull, ""},
      {"bad magic", KORVAST_PROBE_BAD_MAGIC_PATH, TLoadStatus::kBadMagic, ""},
      {"missing file", std::string(KORVAST_PROBE_PATH) + ".missing", TLoadStatus::kCannotLoadLibrary, ""},
      {"not a library", NotALibraryPath(), TLoadStatus::kCannotLoadLibrary, ""},
  };
  for (const TLoadCase& row : cases) {
    TPluginHost host;
    EXPECT_EQ(host.Load(row.Path), row.Expected) << row.Name << ": " << host.LastError();
    EXPECT_EQ(host.IsLoaded(), row.Expected == TLoadStatus::kOk) << row.Name;
    if (row.Expected == TLoadStatus::kOk) {
      EXPECT_EQ(host.EntryName(), row.Entry) << row.Name;
      EXPECT_EQ(host.Magic(), kEffectMagic) << row.Name;
      EXPECT_TRUE(host.LastError().empty()) << row.Name;
    } else {
      // A failed load says what failed and where, and leaves nothing to call.
      EXPECT_NE(host.LastError().find(row.Path), std::string::npos) << row.Name << ": " << host.LastError();
      EXPECT_EQ(host.Effect(), nullptr) << row.Name;
      EXPECT_EQ(host.NumParams(), 0) << row.Name;
      // Without an effect the wrappers answer neutrally instead of calling through a null pointer:
      // 0 from the dispatcher, false from processing, 0.0 for a parameter.
      EXPECT_EQ(host.Dispatch(effGetVstVersion), 0) << row.Name;
      EXPECT_FALSE(host.ProcessReplacing(16)) << row.Name;
      EXPECT_EQ(host.GetParameter(0), 0.0F) << row.Name;
    }
  }
}

TEST(PluginHostLoad, VersionAnswerReachesTheEntry) {
  for (TVstIntPtr answer : {TVstIntPtr{2400}, TVstIntPtr{0}}) {
    THostSettings settings;
    // The answer has to be in place before Load, because the entry asks for the version while it
    // is being loaded. An answer of 0 makes the entry return null.
    settings.VersionAnswer = answer;
    TPluginHost host(settings);
    const TLoadStatus status = host.Load(KORVAST_PROBE_PATH);
    EXPECT_EQ(status, answer != 0 ? TLoadStatus::kOk : TLoadStatus::kEntryReturnedNull) << answer;
    // The entry's question came with no effect record and reached this host.
    const std::vector<THostCall> log = host.CallbackLog();
    // The log must outlive a failed load, since the row with answer 0 reads it after
    // kEntryReturnedNull.
    ASSERT_FALSE(log.empty()) << answer;
    EXPECT_EQ(log[0].Opcode, audioMasterVersion);
    EXPECT_TRUE(log[0].EffectWasNull);
    EXPECT_EQ(log[0].Answer, answer);
  }
}

TEST(PluginHostLoad, ReloadAndUnloadAreSafeInAnyOrder) {
  TPluginHost host;
  // Unloading a host that never loaded anything must do no harm.
  host.Unload();
  ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  // A second Load without an Unload replaces the first plug-in, which the entry name "main"
  // confirms.
  ASSERT_EQ(host.Load(KORVAST_PROBE_MAIN_ONLY_PATH), TLoadStatus::kOk);
  EXPECT_EQ(host.EntryName(), "main");
  // The 1 is the plug-in's own reply to closing. Close also unloads, so the second call finds no
  // effect and gives 0.
  EXPECT_EQ(host.Close(), 1);
  EXPECT_FALSE(host.IsLoaded());
  EXPECT_EQ(host.Close(), 0);  // nothing left to close
  host.Unload();
  host.Unload();
}

TEST(PluginHost, IdentityThroughTheDispatcher) {
  TPluginHost host;
  ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  EXPECT_EQ(host.UniqueId(), probe::kUniqueId);
  EXPECT_EQ(host.Version(), probe::kVersion);
  EXPECT_EQ(host.Flags(), probe::kFlags);
  EXPECT_EQ(host.NumInputs(), 2);
  EXPECT_EQ(host.NumOutputs(), 2);
  EXPECT_EQ(host.NumParams(), probe::kNumParams);
  EXPECT_EQ(host.NumPrograms(), probe::kNumPrograms);
  EXPECT_EQ(host.GetEffectName(), probe::kEffectName);
  EXPECT_EQ(host.GetVendorString(), probe::kVendor);
  EXPECT_EQ(host.GetProductString(), probe::kProduct);
  EXPECT_EQ(host.GetVendorVersion(), probe::kVendorVersion);
  EXPECT_EQ(host.GetVstVersion(), 2400);
  EXPECT_EQ(host.GetPlugCategory(), kPlugCategEffect);
  // The three replies are distinct: 1 for yes, -1 for no and 0 for don't know. Reading the reply
  // as a bool would merge yes and no.
  EXPECT_EQ(host.CanDo("receiveVstMidiEvent"), 1);
  EXPECT_EQ(host.CanDo("bypass"), -1);
  EXPECT_EQ(host.CanDo("somethingElse"), 0);
}

// One string query and its expected reply. Terminated tells whether a NUL was found inside the
// buffer of the stated size, and CanaryIntact whether the bytes after that buffer kept their fill.
struct TStringCase {
  const char* Name;
  TVstInt32 Opcode;
  TVstInt32 Index;
  std::size_t Buffer;
  const char* Text;
  bool Terminated;
  bool CanaryIntact;
};

TEST(PluginHost, StringRepliesShowOverrunsAndMissingTerminators) {
  TPluginHost host;
  ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  // The long name has 23 characters and a NUL. It fits in 64 bytes, but in 8 bytes the text is cut
  // to "Overlong", no terminator lies inside and the canary is hit. The label writes exactly 8
  // bytes, so it leaves the canary alone yet lacks a terminator even in 16 bytes. When nothing is
  // written, the reply is empty and also unterminated, so the buffer cannot start out zeroed.
  const TStringCase cases[] = {
      {"short name", effGetParamName, probe::kGainParam, kMaxParamStrLen, "Gain", true, true},
      {"long name, big buffer", effGetParamName, probe::kOverlongParam, 64, "Overlong Parameter Name", true, true},
      {"long name, 8 bytes", effGetParamName, probe::kOverlongParam, kMaxParamStrLen, "Overlong", false, false},
      {"label without NUL", effGetParamLabel, probe::kOverlongParam, kMaxParamStrLen, "12345678", false, true},
      {"label in a bigger buffer", effGetParamLabel, probe::kOverlongParam, 16, "12345678", false, true},
      {"nothing written", effGetParamName, 99, kMaxParamStrLen, "", false, true},
      {"effect name", effGetEffectName, 0, kMaxEffectNameLen, probe::kEffectName, true, true},
  };
  for (const TStringCase& row : cases) {
    const TStringReply reply = host.QueryString(row.Opcode, row.Index, row.Buffer);
    EXPECT_EQ(reply.Text, row.Text) << row.Name;
    EXPECT_EQ(reply.Terminated, row.Terminated) << row.Name;
    EXPECT_EQ(reply.CanaryIntact, row.CanaryIntact) << row.Name;
  }
  const TStringReply overrun = host.QueryString(effGetParamName, probe::kOverlongParam, kMaxParamStrLen);
  // The count runs on past the 8-byte buffer: 23 characters and the NUL give 24 touched bytes.
  EXPECT_EQ(overrun.TouchedBytes, std::string(probe::kParamNames[probe::kOverlongParam]).size() + 1);
  // The named wrapper returns the whole name, so it must offer the plug-in more room than
  // kMaxParamStrLen.
  EXPECT_EQ(host.GetParamName(probe::kOverlongParam), probe::kParamNames[probe::kOverlongParam]);
}

TEST(PluginHost, ProgramsThroughTheDispatcher) {
  TPluginHost host;
  ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  for (TVstInt32 p = 0; p < probe::kNumPrograms; ++p) {
    std::string name;
    EXPECT_EQ(host.GetProgramNameIndexed(p, name), 1);
    EXPECT_EQ(name, probe::kProgramNames[p]);
  }
  // The starting text shows that a refused query empties the string and does not leave the old
  // value behind.
  std::string name = "untouched";
  EXPECT_EQ(host.GetProgramNameIndexed(probe::kNumPrograms, name), 0);
  EXPECT_EQ(name, "");
  host.SetProgram(1);
  EXPECT_EQ(host.GetProgram(), 1);
  EXPECT_EQ(host.GetProgramName(), "Half");
  EXPECT_FLOAT_EQ(host.GetParameter(probe::kGainParam), probe::kProgramValues[1][probe::kGainParam]);
  // Renaming acts on the current program, which is 1 here, so the indexed query below must see the
  // new name as well.
  host.SetProgramName("Renamed");
  EXPECT_EQ(host.GetProgramName(), "Renamed");
  EXPECT_EQ(host.GetProgramNameIndexed(1, name), 1);
  EXPECT_EQ(name, "Renamed");
}

TEST(PluginHost, CallbackLogRecordsWhatThePluginAsked) {
  TPluginHost host;
  ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  host.SetSampleRate(48000.0F);
  host.SetBlockSize(333);
  // Cleared after the rate and block size are set, so the log holds only what Open and Resume
  // cause.
  host.ClearCallbackLog();
  host.Open();
  host.Resume();
  const std::vector<THostCall> log = host.CallbackLog();
  // The exact size is asserted first because the entries below are read by position; it also
  // catches an extra callback.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].Opcode, audioMasterCanDo);
  EXPECT_EQ(log[0].Text, "sendVstEvents");
  EXPECT_EQ(log[0].Answer, 1);
  EXPECT_EQ(log[1].Opcode, audioMasterGetSampleRate);
  // The answer is an integer, so a rate of 48000.0F is logged as 48000.
  EXPECT_EQ(log[1].Answer, 48000);
  EXPECT_EQ(log[2].Opcode, audioMasterGetBlockSize);
  EXPECT_EQ(log[2].Answer, 333);
  EXPECT_EQ(log[3].Opcode, audioMasterWantMidi);
  EXPECT_EQ(log[3].Value, 1);
  EXPECT_FALSE(log[3].EffectWasNull);
  EXPECT_EQ(host.CountCallbacks(audioMasterWantMidi), 1u);
  host.ClearCallbackLog();
  EXPECT_TRUE(host.CallbackLog().empty());
}

TEST(PluginHost, HostCanDoAnswersAreConfigurable) {
  TPluginHost host;
  ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  // Set before Open, because that is when the probe asks the question.
  host.SetHostCanDo("sendVstEvents", 0);
  host.ClearCallbackLog();
  host.Open();
  ASSERT_FALSE(host.CallbackLog().empty());
  EXPECT_EQ(host.CallbackLog()[0].Answer, 0);
}

TEST(PluginHost, AutomationIsLoggedAndTheHookMayCallBackIn) {
  TPluginHost host;
  ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  std::vector<float> readInHook;
  // The hook calls back into the host while the plug-in is still inside its own callback. This
  // works only if the host holds no lock across the hook that GetParameter or the log needs. The
  // hook captures locals by reference, so they must stay alive as long as callbacks can arrive.
  host.SetCallbackHook([&](const THostCall& call) {
    if (call.Opcode == audioMasterAutomate) readInHook.push_back(host.GetParameter(call.Index));
  });
  host.ClearCallbackLog();
  // The probe parses the text, stores the value and then reports it. That order is why the hook
  // already reads 0.75.
  EXPECT_EQ(host.String2Parameter(probe::kSmoothingParam, "0.75"), 1);
  const std::vector<THostCall> log = host.CallbackLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Opcode, audioMasterAutomate);
  EXPECT_EQ(log[0].Index, probe::kSmoothingParam);
  EXPECT_FLOAT_EQ(log[0].Opt, 0.75F);
  EXPECT_EQ(log[1].Opcode, audioMasterUpdateDisplay);
  ASSERT_EQ(readInHook.size(), 1u);
  EXPECT_FLOAT_EQ(readInHook[0], 0.75F);
  // Setting from the host is not automation.
  host.SetParameter(probe::kGainParam, 0.125F);
  EXPECT_FLOAT_EQ(host.GetParameter(probe::kGainParam), 0.125F);
  // The count is still 1 from the text entry above, which shows that SetParameter added nothing.
  EXPECT_EQ(host.CountCallbacks(audioMasterAutomate), 1u);
  EXPECT_EQ(host.GetParamDisplay(probe::kGainParam), "0.125");
  EXPECT_EQ(host.GetParamLabel(probe::kGainParam), "x");
  EXPECT_EQ(host.CanBeAutomated(probe::kGainParam), 1);
  EXPECT_EQ(host.CanBeAutomated(probe::kOverlongParam), 0);
}

TEST(PluginHost, EditorCallsAndWindowSize) {
  TPluginHost host;
  ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  const TEditRectReply rect = host.EditGetRect();
  EXPECT_EQ(rect.Result, 1);
  ASSERT_TRUE(rect.HasRect);
  EXPECT_EQ(rect.Width(), 300);
  EXPECT_EQ(rect.Height(), 120);
  EXPECT_EQ(host.EditOpen(nullptr), 1);
  // The requested size is read after EditOpen and must agree with the rectangle fetched before it.
  EXPECT_EQ(host.RequestedWindowWidth(), 300);
  EXPECT_EQ(host.RequestedWindowHeight(), 120);
  EXPECT_EQ(host.EditIdle(), 1);
  EXPECT_EQ(host.EditClose(), 1);
}

TEST(PluginHost, MidiEventsArriveWithTheirBytesAndDeltas) {
  // Any count, the empty list and more than the two pointers TVstEvents declares.
  for (std::size_t count : {0u, 1u, 2u, 3u, 40u}) {
    TPluginHost host;
    ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
    std::vector<TMidiMessage> sent;
    for (std::size_t i = 0; i < count; ++i) {
      // Each event differs from its neighbours, so a lost, repeated or shifted one breaks the
      // comparison. For i = 39 the delta is 117, the status 0xB7 and the data bytes 39 and 88. The
      // largest delta stays below the 200 frames processed afterwards, so one block can return
      // them all.
      sent.push_back({static_cast<TVstInt32>(i * 3), static_cast<std::uint8_t>(0xB0 + i % 16),
                      static_cast<std::uint8_t>(i % 128), static_cast<std::uint8_t>(127 - i % 128)});
    }
    host.ClearCallbackLog();
    EXPECT_EQ(host.ProcessEvents(sent), 1);
    // The probe hands them back in the next block, which starts at frame 0.
    ASSERT_TRUE(host.ProcessReplacing(200));
    const std::vector<THostCall> log = host.CallbackLog();
    // With an empty list the probe makes no callback at all, so there is no first entry to look
    // at.
    if (count == 0) {
      EXPECT_TRUE(log.empty());
      continue;
    }
    // All events come back in a single callback, even 40 of them.
    ASSERT_EQ(log.size(), 1u) << count;
    EXPECT_EQ(log[0].Opcode, audioMasterProcessEvents);
    EXPECT_EQ(log[0].Midi, sent) << count;
  }
}

// One processing mode. Double takes precedence over Accumulate when the entry is chosen, and
// InPlace decides whether the result is read from the input or the output buffers.
struct TProcessCase {
  const char* Name;
  bool Double;
  bool Accumulate;
  bool InPlace;
};

TEST(PluginHost, ProcessEntriesOnTheHostsBuffers) {
  const TProcessCase cases[] = {
      {"replacing", false, false, false},      {"replacing in place", false, false, true},
      {"accumulating", false, true, false},    {"double", true, false, false},
      {"double in place", true, false, true},
  };
  constexpr TVstInt32 kFrames = 1000;  // more than the default buffers hold
  for (const TProcessCase& row : cases) {
    TPluginHost host;
    ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
    // The factor is twice the parameter, so 0.75 amplifies, and a result left at the input level
    // would fail.
    host.SetParameter(probe::kGainParam, 0.75F);  // x1.5
    host.SetInPlace(row.InPlace);
    host.PrepareBuffers(kFrames);
    for (TVstInt32 i = 0; i < kFrames; ++i) {
      // Both precisions are filled for every row, so the same loop serves the float and double
      // entries. The second channel is negated to tell the channels apart.
      host.Input(0)[i] = static_cast<float>(i) / kFrames;
      host.Input(1)[i] = -static_cast<float>(i) / kFrames;
      host.InputDouble(0)[i] = static_cast<double>(i) / kFrames;
      host.InputDouble(1)[i] = -static_cast<double>(i) / kFrames;
      // Starting the outputs at 1 separates adding from overwriting. At frame 500 of channel 0 the
      // input is 0.5, so replacing gives 0.75 and accumulating gives 1.75.
      host.Output(0)[i] = host.Output(1)[i] = 1.0F;
    }
    const bool ran = row.Double ? host.ProcessDoubleReplacing(kFrames)
                                : row.Accumulate ? host.ProcessAccumulating(kFrames) : host.ProcessReplacing(kFrames);
    ASSERT_TRUE(ran) << row.Name;
    const double base = row.Accumulate ? 1.0 : 0.0;
    // Steps of 37 check 28 frames instead of 1000 and still end exactly on the last one, since 27
    // * 37 = 999.
    for (TVstInt32 i = 0; i < kFrames; i += 37) {
      const double x = static_cast<double>(i) / kFrames;
      for (std::size_t c = 0; c < 2; ++c) {
        const double expected = base + (c == 0 ? 1.5 * x : -1.5 * x);
        // In place, the processed samples have overwritten the input, so that is where they are
        // read.
        const double got = row.Double ? (row.InPlace ? host.InputDouble(c)[i] : host.OutputDouble(c)[i])
                                      : (row.InPlace ? host.Input(c)[i] : host.Output(c)[i]);
        ASSERT_NEAR(got, expected, 1e-6) << row.Name << " channel " << c << " frame " << i;
      }
    }
  }
}

TEST(PluginHost, SeveralInstancesAndPluginsKeepTheirOwnLogs) {
  TPluginHost first, second, other;
  ASSERT_EQ(first.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  ASSERT_EQ(second.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  ASSERT_EQ(other.Load(KORVAST_PROBE_MAIN_ONLY_PATH), TLoadStatus::kOk);
  // Clearing waits until all three are loaded, so that later counts start from zero on every host.
  for (TPluginHost* host : {&first, &second, &other}) host->ClearCallbackLog();
  // The hosts get different numbers of changes, 1, 2 and 0, so a log shared between them would
  // show in the counts. The last value written to second, 0.3, is the one it must keep.
  first.String2Parameter(probe::kGainParam, "0.1");
  second.String2Parameter(probe::kGainParam, "0.2");
  second.String2Parameter(probe::kGainParam, "0.3");
  other.Resume();
  EXPECT_EQ(first.CountCallbacks(audioMasterAutomate), 1u);
  EXPECT_EQ(second.CountCallbacks(audioMasterAutomate), 2u);
  EXPECT_EQ(other.CountCallbacks(audioMasterAutomate), 0u);
  EXPECT_EQ(other.CountCallbacks(audioMasterWantMidi), 1u);
  EXPECT_EQ(first.CountCallbacks(audioMasterWantMidi), 0u);
  EXPECT_FLOAT_EQ(first.GetParameter(probe::kGainParam), 0.1F);
  EXPECT_FLOAT_EQ(second.GetParameter(probe::kGainParam), 0.3F);
  // Closing one leaves the others working.
  first.Close();
  second.String2Parameter(probe::kGainParam, "0.4");
  // The two earlier changes and this one make 3, so closing first did not reset this log either.
  EXPECT_EQ(second.CountCallbacks(audioMasterAutomate), 3u);
}

TEST(PluginHost, CallbacksFromSeveralThreadsAreAllLogged) {
  TPluginHost host;
  ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  host.ClearCallbackLog();
  constexpr int kThreads = 4;
  constexpr int kCallsPerThread = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The threads share the host by reference, so it has to outlive them; joining them before the
    // test ends ensures that.
    threads.emplace_back([&host] {
      // Every thread writes the same value, so the outcome does not depend on how they interleave,
      // and only the number of logged calls is checked.
      for (int i = 0; i < kCallsPerThread; ++i) host.String2Parameter(probe::kSmoothingParam, "0.5");
    });
  }
  // Counting before all threads have finished would give a partial number.
  for (auto& thread : threads) thread.join();
  // Each call logs one automation and one display update, so 4 threads with 500 calls must leave
  // 2000 of each. An unprotected log could lose entries.
  EXPECT_EQ(host.CountCallbacks(audioMasterAutomate), static_cast<std::size_t>(kThreads * kCallsPerThread));
  EXPECT_EQ(host.CountCallbacks(audioMasterUpdateDisplay), static_cast<std::size_t>(kThreads * kCallsPerThread));
}

}  // namespace
}  // namespace korvast::host
