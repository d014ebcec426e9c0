// korvast-host: a command-line VST 2 host for examining, rendering through,
// measuring and benchmarking any VST 2 plug-in (Korvast and its peers).
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio_file.h"
#include "cli_options.h"
#include "host_bench.h"
#include "host_editor.h"
#include "host_render.h"
#include "host_response.h"
#include "plugin_host.h"
#include "test_signals.h"

namespace korvast::host {
namespace {

// Parses the command line against a table of commands, then runs one function per command. The
// functions check their options, then load the plug-in or hand its path on, and report through the
// exit code: 2 for a wrong command line, 1 for a failure while working. Render, response and bench
// share one path: ReadProcessingSetup, LoadPlugin, StartProcessing, the work itself, Suspend, then
// the results. Info loads the plug-in and lists it without ever resuming it, while editor and
// screenshot pass the path on to their own runners. Results go to standard output, errors and
// warnings to standard error.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// More than any real plug-in publishes; a record claiming more is broken and
// is listed only this far.
constexpr TVstInt32 kListLimit = 100000;

// Goes to standard output when asked for and to standard error when no command is given. The
// option names here have to be kept in step with kCommands, which decides what is accepted.
const char* const kUsage =
    "usage: korvast-host <command> <plugin> [options]\n"
    "\n"
    "Loads a VST 2 plug-in through its VSTPluginMain (or main) entry, as a host does.\n"
    "\n"
    "commands:\n"
    "  info      identity, can-do answers, every parameter and program\n"
    "              --open | --no-open     call effOpen first (default --open)\n"
    "              --values               each program's parameter values\n"
    "              --program N, --param ...   (as below) applied before listing\n"
    "  render    WAV in, WAV out through processReplacing, in blocks\n"
    "              --in FILE | --gen SECONDS   input; mono is duplicated to stereo;\n"
    "                                          --gen makes a log sweep plus pink noise\n"
    "              --out FILE                  output WAV\n"
    "              --format pcm16|pcm24|float  output samples (default float)\n"
    "              --block N                   frames per block (default 512)\n"
    "              --rate HZ                   (default: the input's rate, 44100 for --gen)\n"
    "              --double                    processDoubleReplacing instead\n"
    "              --midi FRAME:STATUS,DATA1,DATA2   MIDI event, sent before the block\n"
    "                                          holding FRAME (repeatable)\n"
    "  response  magnitude response in dB of the current settings, per output\n"
    "              --freqs F1,F2,...           (default: third octaves 20 Hz - 20 kHz)\n"
    "              --rate HZ (default 44100)   --settle SECONDS (default 3)\n"
    "  bench     nanoseconds per stereo frame through processReplacing on noise\n"
    "              --block N (default 512)  --seconds S (wall time per repeat, default 0.5)\n"
    "              --repeats N (default 5)  --rate HZ (default 44100)  --double\n"
    "  editor    the plug-in's editor in a window of its own, idled as a host does;\n"
    "            prints \"editor X Y W H\" (its place on the screen), then a line for every\n"
    "            automation report (\"automate INDEX NAME VALUE DISPLAY\") and program change\n"
    "              --seconds S (default: until the window is closed)  --idle-ms N (default 40)\n"
    "              --quiet                     print nothing\n"
    "              --commands                  read commands from standard input:\n"
    "                                          cc CONTROLLER VALUE | program N |\n"
    "                                          param INDEX_OR_NAME=VALUE | quit\n"
    "  screenshot  PNG of the editor rendered headless (Korvast's KORVAST_HEADLESS hook)\n"
    "              --out FILE  --ticks N (timer ticks, default 20)  --program P\n"
    "              --click X,Y   a left click there first (0,0: the about page)\n"
    "\n"
    "render, response, bench, editor (and info) also take:\n"
    "  --program N                   select program N\n"
    "  --param INDEX_OR_NAME=VALUE   set a parameter to a host value 0..1 (repeatable;\n"
    "                                names match the plug-in's, in any case)\n";

// The can-do strings known to the VST 2.4 world, and one no plug-in knows.
const char* const kEffectCanDos[] = {
    "receiveVstEvents", "receiveVstMidiEvent",   "receiveVstTimeInfo", "sendVstEvents",    "sendVstMidiEvent",
    "sendVstTimeInfo",  "offline",               "mixDryWet",          "noRealTime",       "multipass",
    "metapass",         "1in1out",               "1in2out",            "2in1out",          "2in2out",
    "2in4out",          "4in2out",               "4in4out",            "4in8out",          "8in4out",
    "8in8out",          "midiProgramNames",      "conformsToWindowRules", "LiveWithoutToolbar", "bypass",
    "plugAsChannelInsert", "plugAsSend",         "korvastHostUnknownCanDo",
};

// Indexed by the category number the plug-in returns, so the order matters and a new name may only
// go at the end.
const char* const kCategoryNames[] = {
    "unknown",      "effect",      "synth",       "analysis",        "mastering", "spacializer",
    "room fx",      "surround fx", "restoration", "offline process", "shell",     "generator",
};

// Pairs one bit of the effect record's flags with the name info prints for it.
struct TFlagName {
  TVstInt32 Bit;
  const char* Name;
};
// A set bit that is not in this table still shows up in the listing, by its number.
const TFlagName kFlagNames[] = {
    {vst2::kFlagsHasEditor, "HasEditor"},         {vst2::kFlagsCanMono, "CanMono"},
    {vst2::kFlagsCanReplacing, "CanReplacing"},   {vst2::kFlagsProgramChunks, "ProgramChunks"},
    {vst2::kFlagsIsSynth, "IsSynth"},             {vst2::kFlagsNoSoundInStop, "NoSoundInStop"},
    {vst2::kFlagsCanDoubleReplacing, "CanDoubleReplacing"},
};

// Options as given, by name; flags map to "".
struct TCommandLine {
  // The command and the plug-in path are the first two arguments, in that order; options can only
  // follow them.
  std::string Command;
  std::string Plugin;
  // A multimap, because --param and --midi may be given several times.
  std::multimap<std::string, std::string> Options;

  bool Has(const std::string& name) const { return Options.count(name) != 0; }
  // For options meant to be given once. The repeatable ones are read through All.
  std::string Get(const std::string& name, const std::string& fallback = "") const {
    auto found = Options.find(name);
    return found != Options.end() ? found->second : fallback;
  }
  // Equal keys stay in the order they were inserted, so the values come back in command-line
  // order.
  std::vector<std::string> All(const std::string& name) const {
    std::vector<std::string> values;
    auto range = Options.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) values.push_back(it->second);
    return values;
  }
};

// What one command accepts: options that take the next argument as their value, and options that
// stand alone.
struct TCommandSyntax {
  const char* Name;
  std::set<std::string> Valued;
  std::set<std::string> Flags;
};

// ParseCommandLine refuses whatever is not listed here for the command. The shared setup code can
// therefore look for an option a command does not have and simply find it absent.
const TCommandSyntax kCommands[] = {
    {"info", {"--program", "--param"}, {"--open", "--no-open", "--values"}},
    {"render",
     {"--in", "--out", "--gen", "--format", "--program", "--param", "--block", "--rate", "--midi"},
     {"--double"}},
    {"response", {"--program", "--param", "--rate", "--freqs", "--settle", "--block"}, {}},
    {"bench", {"--program", "--param", "--rate", "--block", "--seconds", "--repeats"}, {"--double"}},
    {"editor", {"--seconds", "--idle-ms", "--program", "--param"}, {"--quiet", "--commands"}},
    {"screenshot", {"--out", "--ticks", "--program", "--click"}, {}},
};

// Returns the exit code so that a caller can report and leave in one statement. Meant for wrong
// arguments; failures of the plug-in or a file go through Failure.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "korvast-host: %s\n(korvast-host --help lists the commands and options)\n", message.c_str());
  return kExitUsage;
}

int Failure(const std::string& message) {
  std::fprintf(stderr, "korvast-host: error: %s\n", message.c_str());
  return kExitFailure;
}

// Makes text from the plug-in printable on one line: quotes and backslashes get a backslash, and
// bytes outside printable ASCII become hex, so a newline prints as \x0A and a UTF-8 e-acute as
// \xC3\xA9.
std::string Quoted(const std::string& text) {
  std::string result = "\"";
  // Read as unsigned char; with a signed char, bytes from 0x80 up would be negative and print as
  // more than two hex digits.
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') {
      result += '\\';
      result += static_cast<char>(ch);
    } else if (ch < 0x20 || ch >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", ch);
      result += escaped;
    } else {
      result += static_cast<char>(ch);
    }
  }
  return result + "\"";
}

// Shows a 32-bit code as four characters, highest byte first: 0x56737450 gives VstP. Bytes that
// are not printable ASCII become dots, so the text is always four characters long.
std::string FourChars(TVstInt32 value) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    // Converted to unsigned before the shift, so a negative value brings no sign bits down with
    // it.
    const auto ch = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> shift);
    text += (ch >= 0x20 && ch < 0x7F) ? static_cast<char>(ch) : '.';
  }
  return text;
}

// Names the set flags first, then gives the number of each set bit the table does not know. Each
// entry starts with a space because the caller prints the text straight after the hex value; no
// flags give an empty text.
std::string FlagText(TVstInt32 flags) {
  std::string text;
  TVstInt32 known = 0;
  for (const TFlagName& flag : kFlagNames) {
    known |= flag.Bit;
    if (flags & flag.Bit) text += std::string(" ") + flag.Name;
  }
  for (int bit = 0; bit < 32; ++bit) {
    // The unsigned 1 lets the shift reach bit 31, which a signed one could not do cleanly.
    const auto mask = static_cast<TVstInt32>(1u << bit);
    if ((flags & mask) && !(known & mask)) text += " bit" + std::to_string(bit);
  }
  return text;
}

// Turns a count from the plug-in's record into one that can be looped over, and prints a note when
// it had to change it: -5 lists nothing, 250000 lists the first 100000.
TVstInt32 ListCount(TVstInt32 count, const char* what) {
  if (count < 0) {
    std::printf("  (the record claims %d %s)\n", count, what);
    return 0;
  }
  if (count > kListLimit) {
    std::printf("  (the record claims %d %s; listing the first %d)\n", count, what, kListLimit);
    return kListLimit;
  }
  return count;
}

// Checks the shape of the command line only: a known command, options it accepts, and a value
// where one is needed. What a value means and its range are left to the command's own function.
bool ParseCommandLine(int argc, char** argv, TCommandLine& line, std::string& error) {
  if (argc < 3) {
    error = argc < 2 ? "no command given" : "no plug-in given";
    return false;
  }
  line.Command = argv[1];
  line.Plugin = argv[2];
  const TCommandSyntax* syntax = nullptr;
  for (const TCommandSyntax& candidate : kCommands) {
    // Names are unique in the table, so going on after a match does no harm.
    if (line.Command == candidate.Name) syntax = &candidate;
  }
  if (syntax == nullptr) {
    error = "unknown command '" + line.Command + "'";
    return false;
  }
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (syntax->Flags.count(option)) {
      line.Options.emplace(option, "");
    } else if (syntax->Valued.count(option)) {
      if (i + 1 >= argc) {
        error = option + " needs a value";
        return false;
      }
      // The next argument is taken as the value whatever it looks like. A negative number thus
      // gets as far as the command's own range check instead of being refused as an unknown
      // option.
      line.Options.emplace(option, argv[++i]);
    } else {
      error = "'" + option + "' is not an option of " + line.Command;
      return false;
    }
  }
  return true;
}

// Reduces the host's load status to true or false and passes its last error text on to the caller.
bool LoadPlugin(TPluginHost& host, const std::string& path, std::string& error) {
  const TLoadStatus status = host.Load(path);
  if (status != TLoadStatus::kOk) {
    error = host.LastError();
    return false;
  }
  return true;
}

// The options every processing command shares.
struct TProcessingSetup {
  // The defaults that hold when an option is absent. Render replaces this rate by the input file's
  // unless --rate is given.
  double Rate = 44100.0;
  TVstInt32 Block = 512;
  // -1 means that no program was asked for. ReadProcessingSetup refuses negative numbers from the
  // user, so the two cases cannot be mixed up.
  long long Program = -1;
  std::vector<TParamAssignment> Params;
};

// Starts from the values already in the setup and overwrites those given on the command line. It
// stops at the first bad option, which can leave the setup partly filled, so callers give up on
// false.
bool ReadProcessingSetup(const TCommandLine& line, TProcessingSetup& setup, std::string& error) {
  double rate = setup.Rate;
  if (line.Has("--rate") && (!ParseDouble(line.Get("--rate"), rate) || rate < 1000.0 || rate > 1536000.0)) {
    error = "--rate wants a sample rate in Hz between 1000 and 1536000";
    return false;
  }
  setup.Rate = rate;
  // Parsed as a wide integer and checked against 1 to 1 << 20 (1048576) before it is narrowed to
  // the plug-in's 32-bit type.
  long long block = setup.Block;
  if (line.Has("--block") && (!ParseInt(line.Get("--block"), block) || block < 1 || block > 1 << 20)) {
    error = "--block wants a block size between 1 and 1048576 frames";
    return false;
  }
  setup.Block = static_cast<TVstInt32>(block);
  if (line.Has("--program") && (!ParseInt(line.Get("--program"), setup.Program) || setup.Program < 0)) {
    error = "--program wants a program number";
    return false;
  }
  // Assignments are kept in the order given. The error text for a bad one comes from the parser
  // itself.
  for (const std::string& text : line.All("--param")) {
    TParamAssignment assignment;
    if (!ParseParamAssignment(text, assignment, error)) return false;
    setup.Params.push_back(assignment);
  }
  return true;
}

// Open, rate, block size, program and parameters, resume: what a host does
// before its first process call.
bool StartProcessing(TPluginHost& host, const TProcessingSetup& setup, std::string& error) {
  // The order counts: a VST 2 plug-in expects its rate and block size while it is suspended, so
  // Resume comes last. If the settings cannot be applied, the plug-in is left open but never
  // resumed.
  host.Open();
  host.SetSampleRate(static_cast<float>(setup.Rate));
  host.SetBlockSize(setup.Block);
  if (!ApplySettings(host, setup.Program, setup.Params, error)) return false;
  host.Resume();
  return true;
}

// --- info --------------------------------------------------------------------

void PrintParameters(TPluginHost& host) {
  std::printf("parameters:\n");
  std::printf("  %5s  %-24s %-10s %-16s %-10s %s\n", "index", "name", "label", "display", "value", "automatable");
  // The table header is already out at this point, so a note about an odd count appears below it.
  const TVstInt32 count = ListCount(host.NumParams(), "parameters");
  for (TVstInt32 i = 0; i < count; ++i) {
    // Texts are quoted before they are padded, so trailing blanks in a plug-in's name can be seen.
    std::printf("  %5d  %-24s %-10s %-16s %-10.6f %d\n", i, Quoted(host.GetParamName(i)).c_str(),
                Quoted(host.GetParamLabel(i)).c_str(), Quoted(host.GetParamDisplay(i)).c_str(),
                static_cast<double>(host.GetParameter(i)), static_cast<int>(host.CanBeAutomated(i)));
  }
}

// Asks for each name by index first, which leaves the current program alone. Only where the
// plug-in gives none does it select the program, and then the one selected at the start is chosen
// again at the end.
void PrintPrograms(TPluginHost& host) {
  std::printf("programs:\n");
  const TVstInt32 count = ListCount(host.NumPrograms(), "programs");
  // Read before the loop, since the loop may change the selection.
  const TVstInt32 original = host.GetProgram();
  bool selected = false;
  for (TVstInt32 p = 0; p < count; ++p) {
    std::string name;
    if (host.GetProgramNameIndexed(p, name) != 0) {
      std::printf("  %5d  %s\n", p, Quoted(name).c_str());
      continue;
    }
    // A plug-in without indexed names: select the program to read its name.
    host.SetProgram(p);
    selected = true;
    std::printf("  %5d  %s  (selected to read: no indexed name)\n", p, Quoted(host.GetProgramName()).c_str());
  }
  // Skipped when nothing was selected, so a plug-in with indexed names gets no program change from
  // this listing.
  if (selected) host.SetProgram(original);
}

// Parameter values can only be read for the current program, so every program is selected in turn.
// The plug-in is left on the program it had at the start.
void PrintProgramValues(TPluginHost& host) {
  const TVstInt32 original = host.GetProgram();
  const TVstInt32 programs = ListCount(host.NumPrograms(), "programs");
  const TVstInt32 params = ListCount(host.NumParams(), "parameters");
  std::printf("program values:\n");
  for (TVstInt32 p = 0; p < programs; ++p) {
    host.SetProgram(p);
    std::printf("  program %d %s\n", p, Quoted(host.GetProgramName()).c_str());
    for (TVstInt32 i = 0; i < params; ++i) {
      std::printf("    %5d  %-10.6f %s\n", i, static_cast<double>(host.GetParameter(i)),
                  Quoted(host.GetParamDisplay(i)).c_str());
    }
  }
  host.SetProgram(original);
  std::printf("  (program %d selected again)\n", original);
}

// Lists the plug-in in its state after --program and --param have been applied. It sets no rate or
// block size and does not resume, because no audio is processed.
int RunInfo(const TCommandLine& line) {
  TPluginHost host;
  std::string error;
  if (!LoadPlugin(host, line.Plugin, error)) return Failure(error);
  // Opening is the default, so --open changes nothing; if both are given, --no-open wins.
  const bool open = !line.Has("--no-open");
  if (open) host.Open();
  TProcessingSetup setup;
  if (!ReadProcessingSetup(line, setup, error)) return UsageError(error);
  if (!ApplySettings(host, setup.Program, setup.Params, error)) return Failure(error);

  const TVstIntPtr category = host.GetPlugCategory();
  // Both ends are checked because the number comes from the plug-in and is used as an index below.
  const bool knownCategory = category >= 0 && category < static_cast<TVstIntPtr>(std::size(kCategoryNames));
  std::printf("file: %s\n", host.Path().c_str());
  std::printf("entry: %s\n", host.EntryName().c_str());
  std::printf("opened: %s\n", open ? "yes (effOpen)" : "no");
  std::printf("magic: '%s' (0x%08X)\n", FourChars(host.Magic()).c_str(), static_cast<unsigned>(host.Magic()));
  std::printf("unique id: '%s' (0x%08X)\n", FourChars(host.UniqueId()).c_str(),
              static_cast<unsigned>(host.UniqueId()));
  std::printf("version: %d (0x%X)\n", host.Version(), static_cast<unsigned>(host.Version()));
  std::printf("vst version: %lld\n", static_cast<long long>(host.GetVstVersion()));
  std::printf("flags: 0x%08X%s\n", static_cast<unsigned>(host.Flags()), FlagText(host.Flags()).c_str());
  std::printf("inputs: %d\noutputs: %d\n", host.NumInputs(), host.NumOutputs());
  std::printf("initial delay: %d\n", host.InitialDelay());
  std::printf("programs: %d\nparameters: %d\n", host.NumPrograms(), host.NumParams());
  std::printf("effect name: %s\n", Quoted(host.GetEffectName()).c_str());
  std::printf("vendor: %s\n", Quoted(host.GetVendorString()).c_str());
  std::printf("product: %s\n", Quoted(host.GetProductString()).c_str());
  std::printf("vendor version: %lld (0x%llX)\n", static_cast<long long>(host.GetVendorVersion()),
              static_cast<unsigned long long>(host.GetVendorVersion()));
  std::printf("category: %lld (%s)\n", static_cast<long long>(category),
              knownCategory ? kCategoryNames[category] : "not a known category");
  std::printf("tail size: %lld\n", static_cast<long long>(host.GetTailSize()));
  // Tells whether the entry pointers in the record are set, which need not agree with the flags
  // printed above.
  std::printf("process entries: accumulating %s, replacing %s, double replacing %s\n",
              host.Effect()->Process ? "yes" : "no", host.Effect()->ProcessReplacing ? "yes" : "no",
              host.Effect()->ProcessDoubleReplacing ? "yes" : "no");
  std::printf("can do:\n");
  for (const char* what : kEffectCanDos) {
    std::printf("  %-24s %lld\n", what, static_cast<long long>(host.CanDo(what)));
  }
  // The parameters come before the program listing, which may change the selected program for a
  // while.
  PrintParameters(host);
  PrintPrograms(host);
  if (line.Has("--values")) PrintProgramValues(host);
  return kExitOk;
}

// --- render ------------------------------------------------------------------

int RunRender(const TCommandLine& line) {
  std::string error;
  if (!line.Has("--out")) return UsageError("render needs --out FILE");
  // Equal means both were given or neither was; exactly one source is needed.
  if (line.Has("--in") == line.Has("--gen")) return UsageError("render needs either --in FILE or --gen SECONDS");
  TSampleFormat format = TSampleFormat::kFloat32;
  if (line.Has("--format") && !ParseSampleFormat(line.Get("--format"), format)) {
    return UsageError("--format wants pcm16, pcm24 or float");
  }
  std::vector<TTimedMidi> midi;
  // The events are parsed before any file is read or plug-in loaded, so a typing error shows at
  // once.
  for (const std::string& text : line.All("--midi")) {
    TTimedMidi event;
    if (!ParseMidiArgument(text, event, error)) return UsageError(error);
    midi.push_back(event);
  }
  TProcessingSetup setup;
  if (!ReadProcessingSetup(line, setup, error)) return UsageError(error);

  TAudioBuffer input;
  if (line.Has("--in")) {
    if (!ReadAudioFile(line.Get("--in"), input, error)) return Failure(error);
    // With --rate the samples are kept and only declared to be at another rate: one second
    // recorded at 44100 Hz lasts about 0.92 s at 48000 Hz.
    if (!line.Has("--rate")) setup.Rate = input.SampleRate;
  } else {
    double seconds = 0;
    if (!ParseDouble(line.Get("--gen"), seconds) || seconds <= 0 || seconds > 3600) {
      return UsageError("--gen wants a length in seconds (up to 3600)");
    }
    // Made at the rate in the setup, so here --rate changes the number of frames and not the
    // speed.
    input = GenerateTestSignal(seconds, setup.Rate);
  }
  input = MakeStereo(input);
  // RenderAudio copies this rate to its output, so the written file carries the rate the plug-in
  // was set to.
  input.SampleRate = setup.Rate;

  TPluginHost host;
  if (!LoadPlugin(host, line.Plugin, error)) return Failure(error);
  if (!StartProcessing(host, setup, error)) return Failure(error);
  TRenderOptions options;
  options.BlockSize = setup.Block;
  options.UseDouble = line.Has("--double");
  options.Midi = midi;
  TAudioBuffer output;
  if (!RenderAudio(host, input, options, output, error)) return Failure(error);
  host.Suspend();
  for (const TTimedMidi& event : midi) {
    // The same limit RenderAudio works to: with 1000 frames, an event at 999 is sent and one at
    // 1000 is not.
    if (event.Frame >= static_cast<std::int64_t>(input.Frames())) {
      std::fprintf(stderr, "korvast-host: warning: MIDI event at frame %lld is past the end and was not sent\n",
                   static_cast<long long>(event.Frame));
    }
  }
  if (!WriteAudioFile(line.Get("--out"), output, format, error)) return Failure(error);
  std::printf("rendered %zu frames, %zu channels, %.0f Hz, blocks of %d, %s\n", output.Frames(),
              output.Channels.size(), setup.Rate, setup.Block,
              options.UseDouble ? "processDoubleReplacing" : "processReplacing");
  return kExitOk;
}

// --- response ----------------------------------------------------------------

int RunResponse(const TCommandLine& line) {
  std::string error;
  TProcessingSetup setup;
  if (!ReadProcessingSetup(line, setup, error)) return UsageError(error);
  // The defaults depend on the rate, so the setup has to be read first. A list given with --freqs
  // is then parsed into the same vector.
  std::vector<double> freqs = DefaultResponseFrequencies(setup.Rate);
  if (line.Has("--freqs") && !ParseFrequencyList(line.Get("--freqs"), freqs, error)) return UsageError(error);
  TResponseOptions options;
  options.BlockSize = setup.Block;
  // The value is parsed straight into the options, and the range check reads it from there;
  // without --settle the default of TResponseOptions stays.
  if (line.Has("--settle") && (!ParseDouble(line.Get("--settle"), options.SettleSeconds) ||
                               options.SettleSeconds < 0 || options.SettleSeconds > 600)) {
    return UsageError("--settle wants seconds (0 to 600)");
  }

  TPluginHost host;
  if (!LoadPlugin(host, line.Plugin, error)) return Failure(error);
  if (!StartProcessing(host, setup, error)) return Failure(error);
  std::vector<TResponsePoint> points;
  if (!MeasureResponse(host, freqs, options, points, error)) return Failure(error);
  host.Suspend();

  std::printf("# freq_hz");
  // MeasureResponse gives every point one gain per plug-in output, so the first point is enough to
  // name the columns. Without points only the frequency heading is printed.
  const std::size_t outputs = points.empty() ? 0 : points[0].GainDb.size();
  for (std::size_t c = 0; c < outputs; ++c) std::printf(" gain_db_ch%zu", c);
  std::printf("\n");
  for (const TResponsePoint& point : points) {
    std::printf("%.2f", point.FrequencyHz);
    for (double db : point.GainDb) {
      // Silence is written as -inf by hand, so its spelling does not depend on the C library.
      if (std::isinf(db)) {
        std::printf(" -inf");
      } else {
        std::printf(" %.4f", db);
      }
    }
    std::printf("\n");
  }
  return kExitOk;
}

// --- bench -------------------------------------------------------------------

int RunBench(const TCommandLine& line) {
  std::string error;
  TProcessingSetup setup;
  if (!ReadProcessingSetup(line, setup, error)) return UsageError(error);
  TBenchOptions options;
  options.BlockSize = setup.Block;
  options.UseDouble = line.Has("--double");
  if (line.Has("--seconds") &&
      (!ParseDouble(line.Get("--seconds"), options.Seconds) || options.Seconds <= 0 || options.Seconds > 600)) {
    return UsageError("--seconds wants the time per repeat in seconds (up to 600)");
  }
  // Goes through a wide integer, since ParseInt fills a long long; the check keeps it within 1 to
  // 1000 before the cast.
  long long repeats = options.Repeats;
  if (line.Has("--repeats") && (!ParseInt(line.Get("--repeats"), repeats) || repeats < 1 || repeats > 1000)) {
    return UsageError("--repeats wants 1 to 1000");
  }
  options.Repeats = static_cast<int>(repeats);

  TPluginHost host;
  if (!LoadPlugin(host, line.Plugin, error)) return Failure(error);
  if (!StartProcessing(host, setup, error)) return Failure(error);
  TBenchResult result;
  if (!MeasureThroughput(host, options, result, error)) return Failure(error);
  // Suspended before printing, so the plug-in is not left running while the results are written.
  host.Suspend();

  std::printf("plugin: %s (%s)\n", host.Path().c_str(), Quoted(host.GetEffectName()).c_str());
  std::printf("entry: %s, %d in / %d out, %.0f Hz, blocks of %d, %s\n",
              options.UseDouble ? "processDoubleReplacing" : "processReplacing", host.NumInputs(),
              host.NumOutputs(), setup.Rate, setup.Block, "white noise");
  std::printf("repeats:");
  // Each repeat is listed as well as the median, so that a disturbed run can be told from a steady
  // one.
  for (double ns : result.NsPerFrame) std::printf(" %.2f", ns);
  std::printf(" ns/frame (%lld frames each)\n", static_cast<long long>(result.FramesPerRepeat));
  std::printf("median: %.2f ns per stereo frame (%.0fx real time)\n", result.MedianNsPerFrame,
              result.RealTimeFactor);
  return kExitOk;
}

// --- editor, screenshot (host_editor.cpp) -------------------------------------

int RunEditor(const TCommandLine& line) {
  // 0 stands for no time limit. The check refuses 0 from the user, so it can only mean that
  // --seconds was not given.
  double seconds = 0;
  if (line.Has("--seconds") && (!ParseDouble(line.Get("--seconds"), seconds) || seconds <= 0 || seconds > 86400)) {
    return UsageError("--seconds wants seconds (up to 86400)");
  }
  long long idleMs = 40;
  if (line.Has("--idle-ms") && (!ParseInt(line.Get("--idle-ms"), idleMs) || idleMs < 1 || idleMs > 1000)) {
    return UsageError("--idle-ms wants 1 to 1000");
  }
  // Read here and not through ReadProcessingSetup, as this command takes neither a rate nor a
  // block size.
  long long program = -1;
  if (line.Has("--program") && (!ParseInt(line.Get("--program"), program) || program < 0)) {
    return UsageError("--program wants a program number");
  }
  std::vector<TParamAssignment> assignments;
  for (const std::string& text : line.All("--param")) {
    TParamAssignment assignment;
    std::string error;
    if (!ParseParamAssignment(text, assignment, error)) return UsageError(error);
    assignments.push_back(assignment);
  }
  TEditorLoopOptions options;
  options.Seconds = seconds;
  options.IdleMs = static_cast<int32_t>(idleMs);
  options.Report = !line.Has("--quiet");
  options.Commands = line.Has("--commands");
  // The runner gets the path and not a loaded host, and what it returns becomes the exit code.
  return RunEditorCommand(line.Plugin, options, program, assignments);
}

// Only checks and converts the options. All the numbers start from defaults that hold when an
// option is left out, and the work is done by RunScreenshotCommand.
int RunScreenshot(const TCommandLine& line) {
  if (!line.Has("--out")) return UsageError("screenshot needs --out FILE");
  long long ticks = 20;
  if (line.Has("--ticks") && (!ParseInt(line.Get("--ticks"), ticks) || ticks < 0 || ticks > 100000)) {
    return UsageError("--ticks wants 0 to 100000");
  }
  long long program = -1;
  if (line.Has("--program") && (!ParseInt(line.Get("--program"), program) || program < 0)) {
    return UsageError("--program wants a program number");
  }
  // -1 stands for no click, because 0,0 is a real position a user may ask for.
  long long clickX = -1;
  long long clickY = -1;
  if (line.Has("--click")) {
    const std::string click = line.Get("--click");
    const size_t comma = click.find(',');
    // The comma is tested first, as the two halves only exist with one: 12,34 has it at index 2
    // and splits into 12 and 34. Signs are refused, so the -1 markers cannot come from the user.
    if (comma == std::string::npos || !ParseInt(click.substr(0, comma), clickX) ||
        !ParseInt(click.substr(comma + 1), clickY) || clickX < 0 || clickY < 0 || clickX > 10000 || clickY > 10000) {
      return UsageError("--click wants X,Y in the editor's pixels");
    }
  }
  return RunScreenshotCommand(line.Plugin, line.Get("--out"), static_cast<int32_t>(ticks),
                              static_cast<int32_t>(program), static_cast<int32_t>(clickX),
                              static_cast<int32_t>(clickY));
}

}  // namespace
}  // namespace korvast::host

// Answers a request for help before parsing, because ParseCommandLine insists on a plug-in path
// and would refuse a lone --help.
int main(int argc, char** argv) {
  using namespace korvast::host;
  if (argc >= 2) {
    const std::string first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
      std::printf("%s", kUsage);
      return kExitOk;
    }
  }
  // Without any arguments the full usage is more help than the one-line error ParseCommandLine
  // would give.
  if (argc < 2) {
    std::fprintf(stderr, "%s", kUsage);
    return kExitUsage;
  }
  TCommandLine line;
  std::string error;
  if (!ParseCommandLine(argc, argv, line, error)) return UsageError(error);
  if (line.Command == "info") return RunInfo(line);
  if (line.Command == "render") return RunRender(line);
  if (line.Command == "response") return RunResponse(line);
  if (line.Command == "editor") return RunEditor(line);
  if (line.Command == "screenshot") return RunScreenshot(line);
  // Bench is the one name left, since the parser has refused unknown commands. A command added to
  // kCommands needs its own line above, or it would run as bench.
  return RunBench(line);
}
