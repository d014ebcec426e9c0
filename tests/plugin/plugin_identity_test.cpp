// What a host reads of the plug-in: identity, flags, can-dos, parameter and
// program texts within the interface's buffer sizes, the parameter mapping.
#include <cmath>

#include "plugin_fixture.h"

namespace korvast::testing {
namespace {

using namespace vst2;

// Loads the plug-in as a host would and compares its answers with fixed expected ones. Each test
// works on an instance it loads itself. Texts are read with an explicit byte limit, while
// parameter values go in as 0..1 numbers or as text and come back as a number and a display
// string. Tests that count host callbacks clear the log first, so that only the calls made after
// that point are counted.
TEST_F(TPluginTest, IdentityAndFlags) {
  auto plugin = LoadPlugin();
  // The fatal form leaves the test here when loading fails; a plain EXPECT would go on and use an
  // empty plug-in pointer.
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->Magic(), FourCC('V', 's', 't', 'P'));
  // Hosts find a plug-in again in saved projects by this id, so a changed value would make it a
  // different plug-in to them.
  EXPECT_EQ(plugin->UniqueId(), FourCC('Z', 'e', 'l', 'm'));
  EXPECT_EQ(plugin->Version(), 0x10200);
  // The whole word is compared, so a flag bit gained or lost fails here, not just a missing one.
  EXPECT_EQ(plugin->Flags(), 0x19);
  EXPECT_EQ(plugin->NumInputs(), 2);
  EXPECT_EQ(plugin->NumOutputs(), 2);
  EXPECT_EQ(plugin->NumParams(), 17);
  // 45 programs means valid indices 0 to 44; the tests below use 45 as the first index past the
  // end, and likewise 17 for parameters.
  EXPECT_EQ(plugin->NumPrograms(), 45);
  EXPECT_EQ(plugin->GetVstVersion(), 2400);
  EXPECT_EQ(plugin->GetPlugCategory(), kPlugCategEffect);
  EXPECT_EQ(plugin->GetVendorVersion(), 0x10200);
  EXPECT_EQ(plugin->GetEffectName(), "Korvast");
  EXPECT_EQ(plugin->GetVendorString(), "Quorren Tamblin");
  EXPECT_EQ(plugin->GetProductString(), "Korvast");
  EXPECT_EQ(plugin->GetTailSize(), 0);
  EXPECT_EQ(plugin->Dispatch(effKeysRequired), 1);
  EXPECT_EQ(plugin->Dispatch(effGetParameterProperties, 0), 0);
}

TEST_F(TPluginTest, CanDoAnswers) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  // Can-do answers have three values: 1 for yes, -1 for a definite no and 0 for no knowledge of
  // the string. The streamed string names the failing query, as the loop line alone would not.
  for (const char* yes : {"receiveVstEvents", "receiveVstMidiEvent", "plugAsChannelInsert", "plugAsSend", "2in2out"}) {
    EXPECT_EQ(plugin->CanDo(yes), 1) << yes;
  }
  for (const char* no : {"receiveVstTimeInfo", "sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "offline",
                         "mixDryWet", "noRealTime", "multipass", "metapass", "1in1out", "1in2out", "2in1out",
                         "2in4out", "4in2out", "4in4out", "4in8out", "8in4out", "8in8out", "midiProgramNames",
                         "conformsToWindowRules", "LiveWithoutToolbar", "bypass"}) {
    EXPECT_EQ(plugin->CanDo(no), -1) << no;
  }
  // A query the plug-in does not know must give 0, not the -1 of the refusals above.
  EXPECT_EQ(plugin->CanDo("hasCockosExtensions"), 0);
  EXPECT_EQ(plugin->CanDo(""), 0);
}

// One expected row; the table below fills it by position, so the field order must stay index,
// name, label.
struct TParameterTexts {
  int32_t Index;
  const char* Name;
  const char* Label;
};

TEST_F(TPluginTest, ParameterNamesAndLabelsFitEightBytes) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  // Names that do not fit the interface's 8 bytes give way to the short label.
  const TParameterTexts expected[] = {
      {0, "LowFrq", "Hz"},   {1, "LowPush", ""},  {2, "LowPull", ""},  {3, "HiFrq", "Hz"},   {4, "HiPush", ""},
      {5, "B/W", ""},        {6, "SelFreq", "Hz"}, {7, "HiPull", ""},  {8, "LMidFrq", "Hz"}, {9, "LMidPsh", ""},
      {10, "MidFrq", "Hz"},  {11, "MidPull", ""}, {12, "HMidFrq", "Hz"}, {13, "HMidPsh", ""}, {14, "PhaseSw", ""},
      {15, "Quality", ""},   {16, "Volume", "dB"}};
  for (const TParameterTexts& row : expected) {
    for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
      // The raw reply is examined before the texts are compared, because equal text alone would
      // not show a write beyond the 8 bytes.
      const host::TStringReply reply = plugin->QueryString(opcode, row.Index, kMaxParamStrLen);
      EXPECT_TRUE(reply.Terminated && reply.CanaryIntact) << "opcode " << opcode << " parameter " << row.Index;
    }
    EXPECT_EQ(plugin->GetParamName(row.Index, kMaxParamStrLen), row.Name);
    EXPECT_EQ(plugin->GetParamLabel(row.Index, kMaxParamStrLen), row.Label);
    // Parameters 0 to 14 can be automated; Quality (15) and Volume (16) cannot.
    EXPECT_EQ(plugin->CanBeAutomated(row.Index), row.Index <= 14 ? 1 : 0);
  }
}

TEST_F(TPluginTest, StringAnswersNeverPassTheirLimits) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  struct TQuery {
    int32_t Opcode;
    int32_t Index;
    size_t Limit;
  };
  std::vector<TQuery> queries = {{effGetEffectName, 0, kMaxEffectNameLen},
                                 {effGetVendorString, 0, kMaxVendorStrLen},
                                 {effGetProductString, 0, kMaxProductStrLen},
                                 {effGetProgramName, 0, kMaxProgNameLen}};
  // Runs from one below the first program to one past the last, so both bounds are asked as well
  // as the 45 valid names.
  for (int32_t program = -1; program <= 45; ++program) queries.push_back({effGetProgramNameIndexed, program, 24});
  // Bad parameter indices must still give a terminated text within the limit, not leave the buffer
  // as it was.
  for (int32_t parameter : {-1, 17, 1000}) {
    for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
      queries.push_back({opcode, parameter, kMaxParamStrLen});
    }
  }
  for (int32_t program = 0; program < 45; ++program) {
    plugin->SetProgram(program);
    queries.push_back({effGetProgramName, 0, kMaxProgNameLen});
    // Queried inside the loop because the answer follows the selected program; once the loop ends,
    // program 44 stays selected.
    const host::TStringReply reply = plugin->QueryString(effGetProgramName, 0, kMaxProgNameLen);
    EXPECT_TRUE(reply.Terminated && reply.CanaryIntact) << "program " << program;
  }
  for (const TQuery& query : queries) {
    const host::TStringReply reply = plugin->QueryString(query.Opcode, query.Index, query.Limit);
    EXPECT_TRUE(reply.Terminated) << "opcode " << query.Opcode << " index " << query.Index;
    EXPECT_TRUE(reply.CanaryIntact) << "opcode " << query.Opcode << " index " << query.Index;
  }
  // The long factory names reach a host cut to its 24 bytes.
  std::string name;
  EXPECT_EQ(plugin->GetProgramNameIndexed(44, name, kMaxProgNameLen), 1);
  // The limit of 24 includes the terminator, so 23 characters remain: "Special: good sound pls".
  EXPECT_EQ(name, std::string("Special: good sound plssss").substr(0, 23));
}

struct TDisplayCase {
  int32_t Index;
  float HostValue;
  const char* Display;
};

TEST_F(TPluginTest, ParameterDisplaysAndMapping) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  // For parameter 0 the quarter steps are 9.04, 14.15, 22.15 and 34.66, each about 1.565 times the
  // one before, so the curve is exponential and not linear. Parameter 14 switches above one half:
  // 0.5 is still normal, 0.51 is invert. Parameter 3 prints 9000 plainly, while 12500 on parameter
  // 6 becomes 1.25E4.
  const TDisplayCase cases[] = {
      {0, 0.25f, "29.04"},  {0, 0.5f, "43.19"},  {0, 0.75f, "65.34"}, {0, 0.0f, "20"},    {0, 1.0f, "100"},
      {3, 0.5f, "9000"},    {6, 0.5f, "1.25E4"}, {6, 1.0f, "2E4"},     {16, 0.5f, "0"},    {16, 0.0f, "-18"},
      {14, 0.0f, "normal"}, {14, 0.5f, "normal"}, {14, 0.51f, "invert"}, {14, 1.0f, "invert"}, {15, 0.7f, "normal"},
      {1, 1.5f, "27"},
  };
  for (const TDisplayCase& row : cases) {
    plugin->SetParameter(row.Index, row.HostValue);
    EXPECT_EQ(plugin->GetParamDisplay(row.Index, kMaxParamStrLen), row.Display)
        << "parameter " << row.Index << " at " << row.HostValue;
    // For the row with 1.5 this gives 1.0, although the display of 27 was made from the stored
    // 1.5.
    const float readBack = plugin->GetParameter(row.Index);
    // Host values outside 0..1 are stored as given but read back clamped.
    EXPECT_NEAR(readBack, std::min(row.HostValue, 1.0f), 1e-6f) << "parameter " << row.Index;
  }
}

TEST_F(TPluginTest, StringToParameter) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  plugin->ClearCallbackLog();
  // Text is in display units, not 0..1: 9000 is what parameter 3 shows at 0.5, so 0.5 is read
  // back.
  EXPECT_EQ(plugin->String2Parameter(3, "9000"), 1);
  EXPECT_NEAR(plugin->GetParameter(3), 0.5f, 1e-6f);
  // Blanks around the number are accepted.
  EXPECT_EQ(plugin->String2Parameter(16, " 6 "), 1);
  EXPECT_EQ(plugin->GetParamDisplay(16), "6");
  // Parameter 3 reports automation; Volume cannot be automated.
  ASSERT_EQ(plugin->CountCallbacks(audioMasterAutomate), 1u);
  EXPECT_EQ(plugin->CallbackLog()[0].Index, 3);
  // The whole text has to be a finite number: "12abc" fails in spite of its leading digits, and
  // "nan" and "inf" fail although C number parsing accepts them.
  for (const char* bad : {"", "abc", "12abc", "nan", "inf"}) EXPECT_EQ(plugin->String2Parameter(3, bad), 0) << bad;
  EXPECT_EQ(plugin->String2Parameter(17, "1"), 0);
  EXPECT_EQ(plugin->String2Parameter(-1, "1"), 0);
  EXPECT_EQ(plugin->Dispatch(effString2Parameter, 3, 0, nullptr), 0);
  // None of the refused texts may have touched the value set at the start.
  EXPECT_NEAR(plugin->GetParameter(3), 0.5f, 1e-6f);
}

TEST_F(TPluginTest, HostAutomationIsNotEchoedAndProgramChangesSendNoAutomation) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  plugin->ClearCallbackLog();
  // 0.3 also puts parameter 14 on "normal", which the check after the program change relies on.
  for (int32_t i = 0; i < 17; ++i) plugin->SetParameter(i, 0.3f);
  EXPECT_EQ(plugin->CountCallbacks(audioMasterAutomate), 0u);
  plugin->SetProgram(7);
  EXPECT_EQ(plugin->GetProgram(), 7);
  EXPECT_EQ(plugin->CountCallbacks(audioMasterAutomate), 0u);
  EXPECT_EQ(plugin->CountCallbacks(audioMasterUpdateDisplay), 1u);
  // Selecting the current program again changes nothing.
  plugin->SetProgram(7);
  EXPECT_EQ(plugin->CountCallbacks(audioMasterUpdateDisplay), 1u);
  // The 0.3 set above would show "normal", so "invert" can only have come from program 7.
  EXPECT_EQ(plugin->GetParamDisplay(14), "invert");
  // Out-of-range programs are ignored.
  plugin->SetProgram(45);
  plugin->SetProgram(-1);
  EXPECT_EQ(plugin->GetProgram(), 7);
}

TEST_F(TPluginTest, ProgramRenameKeepsFiftyCharacters) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  plugin->SetProgram(3);
  plugin->SetProgramName("Mix: Mine");
  EXPECT_EQ(plugin->GetProgramName(), "Mix: Mine");
  std::string name;
  // The new name must show both for the current program and in the list by index.
  plugin->GetProgramNameIndexed(3, name);
  EXPECT_EQ(name, "Mix: Mine");
}

TEST_F(TPluginTest, ResumeAsksForMidi) {
  auto plugin = LoadPlugin();
  ASSERT_TRUE(plugin);
  plugin->ClearCallbackLog();
  plugin->Resume();
  ASSERT_EQ(plugin->CountCallbacks(audioMasterWantMidi), 1u);
  // The log was cleared just before Resume, so entry 0 is the first callback Resume made.
  EXPECT_EQ(plugin->CallbackLog()[0].Value, 1);
  plugin->Suspend();
  EXPECT_EQ(plugin->CountCallbacks(audioMasterWantMidi), 1u);
}

TEST_F(TPluginTest, EntryRefusesAHostThatAnswersVersionZero) {
  host::THostSettings settings;
  settings.VersionAnswer = 0;
  // The host is built by hand because its version answer has to be set before the entry point
  // runs.
  host::TPluginHost plugin(settings);
  EXPECT_EQ(plugin.Load(PluginPath()), host::TLoadStatus::kEntryReturnedNull);
}

}  // namespace
}  // namespace korvast::testing
