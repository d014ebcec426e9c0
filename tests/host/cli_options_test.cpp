// korvast-host's value parsers and parameter lookup, as tables of accepted
// and refused command-line texts.
#include <gtest/gtest.h>

#include "cli_options.h"
#include "probe_plugin.h"

namespace korvast::host {
namespace {

// Runs command-line texts through the value parsers and compares the return value, and where a row
// was accepted the parsed result, with a table. The parser tests need no plug-in, while the last
// two tests load the probe because names, indexes and programs are looked up in a live host.
// Result fields are compared only in accepted rows, so the zeros and empty names in refused rows
// are not checked. The text is streamed into the table checks so that a failure names its row.
struct TParamCase {
  const char* Text;
  bool Ok;
  const char* Target;
  float Value;
};

TEST(CliOptions, ParamAssignments) {
  // The split is at the last equals sign: "a=b=0.75" gives the target "a=b" and 0.75. Outer blanks
  // go, but the one inside "Low Frequency" stays.
  const TParamCase cases[] = {
      {"3=0.5", true, "3", 0.5F},
      {"Low Frequency=0.25", true, "Low Frequency", 0.25F},
      {" gain = 1 ", true, "gain", 1.0F},
      {"a=b=0.75", true, "a=b", 0.75F},
      {"x=1e-3", true, "x", 0.001F},
      {"noequals", false, "", 0},
      {"=0.5", false, "", 0},
      {"gain=", false, "", 0},
      {"gain=half", false, "", 0},
      {"gain=0.5x", false, "", 0},
      {"gain=nan", false, "", 0},
  };
  for (const TParamCase& row : cases) {
    // Fresh objects for each row keep an error text from an earlier refusal from satisfying the
    // check for a message below.
    TParamAssignment assignment;
    std::string error;
    EXPECT_EQ(ParseParamAssignment(row.Text, assignment, error), row.Ok) << row.Text;
    if (row.Ok) {
      EXPECT_EQ(assignment.Target, row.Target) << row.Text;
      EXPECT_FLOAT_EQ(assignment.Value, row.Value) << row.Text;
    } else {
      EXPECT_FALSE(error.empty()) << row.Text;
    }
  }
}

struct TMidiCase {
  const char* Text;
  bool Ok;
  std::int64_t Frame;
  int Status, Data1, Data2;
};

TEST(CliOptions, MidiArguments) {
  // Numbers may be decimal or hex, so 0x3C reads as 3 * 16 + 12 = 60. Data bytes left out come
  // back as 0.
  const TMidiCase cases[] = {
      {"0:144,60,100", true, 0, 144, 60, 100},
      {"512:0x90,0x3C,0x7F", true, 512, 0x90, 60, 127},
      {"10:192,5", true, 10, 192, 5, 0},
      {"7:0xF8", true, 7, 0xF8, 0, 0},
      {" 3 : 176 , 7 , 90 ", true, 3, 176, 7, 90},
      {"144,60,100", false, 0, 0, 0, 0},
      {"-1:144,60,100", false, 0, 0, 0, 0},
      {"x:144,60,100", false, 0, 0, 0, 0},
      {"0:60,60,100", false, 0, 0, 0, 0},  // not a status byte
      {"0:144,256,1", false, 0, 0, 0, 0},
      {"0:144,-1,1", false, 0, 0, 0, 0},
      {"0:144,1,2,3", false, 0, 0, 0, 0},
      {"0:144,,1", false, 0, 0, 0, 0},
      {"0:", false, 0, 0, 0, 0},
  };
  for (const TMidiCase& row : cases) {
    TTimedMidi midi;
    std::string error;
    EXPECT_EQ(ParseMidiArgument(row.Text, midi, error), row.Ok) << row.Text;
    if (row.Ok) {
      EXPECT_EQ(midi.Frame, row.Frame) << row.Text;
      EXPECT_EQ(midi.Status, row.Status) << row.Text;
      EXPECT_EQ(midi.Data1, row.Data1) << row.Text;
      EXPECT_EQ(midi.Data2, row.Data2) << row.Text;
    }
  }
}

TEST(CliOptions, FrequencyLists) {
  // The list is shared with the refused texts below, for which only the return value is checked.
  std::vector<double> freqs;
  std::string error;
  ASSERT_TRUE(ParseFrequencyList("20,1000.5,20000", freqs, error)) << error;
  EXPECT_EQ(freqs, (std::vector<double>{20.0, 1000.5, 20000.0}));
  for (const char* bad : {"", "20,", ",20", "20,,30", "20,abc", "0", "-5", "1k"}) {
    EXPECT_FALSE(ParseFrequencyList(bad, freqs, error)) << bad;
  }
}

TEST(CliOptions, StrictNumbers) {
  long long i = 0;
  double d = 0;
  EXPECT_TRUE(ParseInt("42", i));
  EXPECT_EQ(i, 42);
  EXPECT_TRUE(ParseInt(" -7 ", i));
  EXPECT_EQ(i, -7);
  // The last text has twenty digits and exceeds the range of long long, so overflow must be
  // refused, not clamped.
  for (const char* bad : {"", "4x", "4.5", "x", "99999999999999999999"}) EXPECT_FALSE(ParseInt(bad, i)) << bad;
  EXPECT_TRUE(ParseDouble("0.25", d));
  EXPECT_DOUBLE_EQ(d, 0.25);
  for (const char* bad : {"", "0.25s", "inf", "nan", "1e999"}) EXPECT_FALSE(ParseDouble(bad, d)) << bad;
}

struct TResolveCase {
  const char* Target;
  bool Ok;
  TVstInt32 Index;
};

TEST(CliOptions, ParametersResolveByIndexOrNameInAnyCase) {
  TPluginHost host;
  ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  // A name must match whole, apart from case and outer blanks; the prefix "Gai" is refused.
  const TResolveCase cases[] = {
      {"0", true, 0},
      {"2", true, 2},
      {"Gain", true, probe::kGainParam},
      {"SMOOTHING", true, probe::kSmoothingParam},
      {" overlong parameter name ", true, probe::kOverlongParam},
      {"3", false, 0},
      {"-1", false, 0},
      {"Gai", false, 0},
      {"Volume", false, 0},
  };
  for (const TResolveCase& row : cases) {
    // Starting at -1 exposes a success that never wrote the index.
    TVstInt32 index = -1;
    std::string error;
    EXPECT_EQ(ResolveParameter(host, row.Target, index, error), row.Ok) << row.Target;
    if (row.Ok) {
      EXPECT_EQ(index, row.Index) << row.Target;
    }
  }
}

TEST(CliOptions, ApplySettingsSelectsTheProgramFirst) {
  TPluginHost host;
  ASSERT_EQ(host.Load(KORVAST_PROBE_PATH), TLoadStatus::kOk);
  std::string error;
  // Program 3 sets Smoothing to 0.1; the assignment after it wins.
  ASSERT_TRUE(ApplySettings(host, 3, {{"smoothing", 0.6F}}, error)) << error;
  EXPECT_EQ(host.GetProgram(), 3);
  EXPECT_FLOAT_EQ(host.GetParameter(probe::kSmoothingParam), 0.6F);
  EXPECT_FLOAT_EQ(host.GetParameter(probe::kGainParam), probe::kProgramValues[3][probe::kGainParam]);
  // kNumPrograms is one past the last program. Neither refused call may move the host off program
  // 3, as the last check shows.
  EXPECT_FALSE(ApplySettings(host, probe::kNumPrograms, {}, error));
  EXPECT_FALSE(ApplySettings(host, -1, {{"nope", 0.5F}}, error));
  EXPECT_EQ(host.GetProgram(), 3);
}

}  // namespace
}  // namespace korvast::host
