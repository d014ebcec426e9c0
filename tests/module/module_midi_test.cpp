// MIDI controller learning, driving bound parameters, and the bindings that
// persist in the registry between instances.

#include "bindings_store.h"
#include "module_fixture.h"
#include "platform/registry.h"

namespace korvast::testing {
namespace {

using namespace vst2;

// Delivers MIDI messages through effProcessEvents as a host does.
vst2::TVstIntPtr SendMidi(TAEffect* effect, const std::vector<std::array<uint8_t, 3>>& messages) {
  std::vector<TVstMidiEvent> events(messages.size());
  // TVstEvents ends in an array of event pointers, so the list is built in raw bytes: the header
  // plus one pointer slot per message. Any number of messages then fits.
  std::vector<uint8_t> list(sizeof(TVstEvents) + sizeof(TVstEvent*) * messages.size());
  auto* header = reinterpret_cast<TVstEvents*>(list.data());
  header->NumEvents = static_cast<TVstInt32>(messages.size());
  TVstEvent** slots = reinterpret_cast<TVstEvent**>(list.data() + offsetof(TVstEvents, Events));
  for (size_t i = 0; i < messages.size(); ++i) {
    events[i].Type = kVstMidiType;
    // ByteSize leaves out the 8 bytes taken by Type and ByteSize themselves. In the standard
    // 32-byte layout that gives 24, the number EventListsOfAnyShapeAreHandled writes out.
    events[i].ByteSize = sizeof(TVstMidiEvent) - 8;
    // Only the bit pattern survives the cast: where char is signed, status 0xB0 is stored as -80.
    for (int b = 0; b < 3; ++b) events[i].MidiData[b] = static_cast<char>(messages[i][static_cast<size_t>(b)]);
    // `events` got its full size up front and never grows, so these addresses hold until the
    // dispatch returns. After that both buffers are gone.
    slots[i] = reinterpret_cast<TVstEvent*>(&events[i]);
  }
  return effect->Dispatcher(effect, effProcessEvents, 0, 0, header, 0.0f);
}

// Filters the recorder's log down to automation reports, in call order, as pairs of parameter
// index and host value. The log runs on until cleared, so callers clear it after creating the
// effect.
std::vector<std::pair<int32_t, float>> Automations() {
  std::vector<std::pair<int32_t, float>> result;
  for (const THostCallRecord& call : THostRecorder::Instance().Calls()) {
    if (call.Opcode == audioMasterAutomate) result.emplace_back(call.Index, call.Opt);
  }
  return result;
}

TEST_F(TModuleTest, LearnBindsTheNextControllerAndSetsItsParameter) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  // Storing an index here arms the learn; -1 means that none is pending.
  module.FLearnParameter = 2;
  THostRecorder::Instance().Clear();
  EXPECT_EQ(SendMidi(effect, {{0x92, 60, 100}}), 1);  // a note-on leaves the learn pending
  EXPECT_EQ(module.FLearnParameter.load(), 2);
  // Status 0xB2 is a control change on the third channel, controller 7, value 127. It both binds
  // the controller and sets the parameter: 127 / 127 = 1.0, the top of parameter 2's range, 18.
  EXPECT_EQ(SendMidi(effect, {{0xB2, 7, 127}}), 1);
  EXPECT_EQ(module.ParameterProperties(2).CC.load(), 7);
  EXPECT_EQ(module.FLearnParameter.load(), -1);
  EXPECT_EQ(module.GetParameter(2), 18.0f);
  // The host is told the normalized 1.0, not the 18 units, and the note-on before it caused no
  // report.
  EXPECT_EQ(Automations(), (std::vector<std::pair<int32_t, float>>{{2, 1.0f}}));
}

TEST_F(TModuleTest, BoundControllersDriveTheirParameters) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  // Parameters 1, 9 and 16 end up on the same controller, as 263 & 0xFF = 7, so one message has to
  // move all three.
  module.ParameterProperties(9).CC = 7;
  module.ParameterProperties(1).CC = 263;  // only the low 8 bits take part
  module.ParameterProperties(16).CC = 7;
  module.ParameterProperties(3).CC = 20;
  THostRecorder::Instance().Clear();
  // The second message comes on another channel (0xB5) and still drives parameter 3: bindings go
  // by controller number alone.
  SendMidi(effect, {{0xB0, 7, 64}, {0xB5, 20, 1}, {0xB0, 8, 127}});
  // 64 / 127 = 0.503937, and 0.503937 * 18 = 9.0709.
  EXPECT_NEAR(module.GetParameter(1), 9.0709f, 1e-4f);
  EXPECT_NEAR(module.GetParameter(9), 9.0709f, 1e-4f);
  // Volume runs from -18 to 18, so the same controller value lands just above the middle, at about
  // 0.14.
  EXPECT_NEAR(module.GetParameter(16), 18.0f * 0.503937f * 2.0f - 18.0f, 1e-4f);
  EXPECT_NEAR(module.GetParameter(3), 2000.0f + 14000.0f / 127.0f, 1e-2f);
  // Lower index first; Volume changes without a report; controller 8 is unbound.
  const auto reported = Automations();
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_EQ(reported[0].first, 1);
  EXPECT_EQ(reported[1].first, 9);
  EXPECT_EQ(reported[2].first, 3);
}

TEST_F(TModuleTest, LearnTargetSixteenStaysPending) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  // Parameter 4 already owns the controller that is about to arrive, which shows whether a pending
  // learn for 16 swallows the message.
  module.ParameterProperties(4).CC = 11;
  module.FLearnParameter = 16;
  SendMidi(effect, {{0xB0, 11, 127}});
  EXPECT_EQ(module.FLearnParameter.load(), 16);
  EXPECT_EQ(module.ParameterProperties(16).CC.load(), -1);
  // The message went on to the existing binding: 127 gives the full 18.
  EXPECT_EQ(module.GetParameter(4), 18.0f);
}

TEST_F(TModuleTest, EventListsOfAnyShapeAreHandled) {
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  TKorvastDataModule& module = Module(effect);
  module.ParameterProperties(1).CC = 1;
  // Many events, null entries, a sysex event, a too-short event and a negative size.
  std::vector<TVstMidiEvent> events(20000);
  std::vector<uint8_t> list(sizeof(TVstEvents) + sizeof(TVstEvent*) * events.size());
  auto* header = reinterpret_cast<TVstEvents*>(list.data());
  header->NumEvents = static_cast<TVstInt32>(events.size());
  TVstEvent** slots = reinterpret_cast<TVstEvent**>(list.data() + offsetof(TVstEvents, Events));
  for (size_t i = 0; i < events.size(); ++i) {
    events[i].Type = kVstMidiType;
    events[i].ByteSize = 24;
    events[i].MidiData[0] = static_cast<char>(0xB0);
    events[i].MidiData[1] = 1;
    events[i].MidiData[2] = static_cast<char>(i % 128);
    slots[i] = reinterpret_cast<TVstEvent*>(&events[i]);
  }
  // Entries 5 to 8 each break the list in a different way; the valid events after them must still
  // be handled.
  slots[5] = nullptr;
  events[6].Type = kVstSysExType;
  events[7].ByteSize = 4;
  events[8].ByteSize = -100;
  // The last event would carry 19999 % 128 = 31. With 127 instead, the final value of 18 can only
  // come from reading the list to its very end.
  events.back().MidiData[2] = 127;
  EXPECT_EQ(Dispatch(effect, effProcessEvents, 0, 0, header), 1);
  EXPECT_EQ(module.GetParameter(1), 18.0f);
  header->NumEvents = -3;
  EXPECT_EQ(Dispatch(effect, effProcessEvents, 0, 0, header), 1);
  EXPECT_EQ(Dispatch(effect, effProcessEvents, 0, 0, nullptr), 1);
}

TEST_F(TModuleTest, BindingsPersistBetweenInstances) {
  {
    platform::TRegistry registry;
    // Opened with false, a missing key is not created, so this proves that the store starts out
    // empty.
    EXPECT_FALSE(registry.OpenKey("Software\\QuorrenTamblin\\Korvast", false));
  }
  TAEffect* first = CreateEffect(true);
  ASSERT_NE(first, nullptr);
  for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(Module(first).ParameterProperties(i).CC.load(), -1);
  Module(first).FLearnParameter = 5;
  SendMidi(first, {{0xB0, 33, 0}});
  // Closing the instance is what writes the bindings, so this must come before the registry is
  // read.
  CloseAll();

  platform::TRegistry registry;
  ASSERT_TRUE(registry.OpenKey("Software\\QuorrenTamblin\\Korvast", false));
  for (int32_t i = 0; i < 17; ++i) {
    const std::string name = "CC Parameter " + std::to_string(i);
    ASSERT_TRUE(registry.ValueExists(name)) << name;
    // All 17 values are written, unbound ones as -1, not just the learned one.
    EXPECT_EQ(registry.ReadInteger(name), i == 5 ? 33 : -1);
  }
  registry.CloseKey();

  TAEffect* second = CreateEffect(true);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Module(second).ParameterProperties(5).CC.load(), 33);
  EXPECT_EQ(Module(second).ParameterProperties(4).CC.load(), -1);
}

TEST_F(TModuleTest, AWrongTypedBindingEndsTheLoadThere) {
  {
    platform::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\QuorrenTamblin\\Korvast", true));
    // Stores 40 to 56, then entry 6 is replaced by a string, which cannot be read as an integer.
    for (int32_t i = 0; i < 17; ++i) registry.WriteInteger("CC Parameter " + std::to_string(i), 40 + i);
    registry.WriteString("CC Parameter 6", "seven");
    registry.CloseKey();
  }
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);  // the error goes to the message box; creation goes on
  TKorvastDataModule& module = Module(effect);
  // Entries 0 to 5 keep 40 to 45. Entries 7 to 16 hold valid integers but stay at -1, because the
  // load stops at the first error.
  for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(module.ParameterProperties(i).CC.load(), i < 6 ? 40 + i : -1) << i;
  EXPECT_EQ(module.FLearnParameter.load(), -1);
  // The filter chains exist in spite of the failed load.
  EXPECT_NE(module.FChannels[1].Filters[6], nullptr);
}

TEST_F(TModuleTest, AnUnwritableStoreSavesNothingAndLearningStillWorks) {
  if (!MakeBindingsStoreUnwritable()) GTEST_SKIP() << "this store cannot be made unwritable here";
  TAEffect* effect = CreateEffect(true);
  ASSERT_NE(effect, nullptr);
  Module(effect).FLearnParameter = 0;
  SendMidi(effect, {{0xB0, 9, 127}});
  EXPECT_EQ(Module(effect).ParameterProperties(0).CC.load(), 9);
  EXPECT_EQ(Module(effect).GetParameter(0), 100.0f);
  ::testing::internal::CaptureStderr();
  // Capturing starts just before the close, so only what the failed save prints would show up.
  CloseAll();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace korvast::testing
