// The format glue of vst_dispatcher.h: opcodes become TVSTModule calls,
// strings go into host buffers of the sizes VST 2 fixes, and the C entries
// catch everything.
#include "vst/vst_dispatcher.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "vst/vst_module.h"

namespace korvast {
namespace {

using namespace vst2;

// Copies text into a host buffer of `capacity` bytes, always NUL-terminated.
void CopyToHost(void* ptr, const std::string& text, size_t capacity) {
  if (ptr == nullptr || capacity == 0) return;
  // One byte is held back for the NUL: with a capacity of 8, a 10-character text is cut to its
  // first 7 characters.
  const size_t length = std::min(text.size(), capacity - 1);
  std::memcpy(ptr, text.data(), length);
  static_cast<char*>(ptr)[length] = '\0';
}

// The can-do strings the framework knows: the module's own answer 1, the
// other known ones -1, anything else 0.
constexpr const char* kKnownCanDos[] = {
    "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "sendVstEvents", "sendVstMidiEvent",
    "sendVstTimeInfo", "offline", "mixDryWet", "noRealTime", "multipass", "metapass", "1in1out", "1in2out",
    "2in1out", "2in4out", "4in2out", "4in4out", "4in8out", "8in4out", "8in8out", "midiProgramNames",
    "conformsToWindowRules", "LiveWithoutToolbar", "bypass", "plugAsChannelInsert", "plugAsSend"};

constexpr TVstIntPtr kIdentifyAnswer = FourCC('N', 'v', 'E', 'f');
constexpr TVstIntPtr kVstVersion = 2400;
// Longest text read from a host's string (can-do names, parameter text).
constexpr size_t kMaxHostText = 256;

TVstIntPtr CanDo(const TVSTModule& module, const char* text) {
  if (text == nullptr) return 0;
  // The bound stops the scan when no NUL turns up within kMaxHostText bytes; the text is then
  // taken as its first 256 bytes.
  const std::string asked(text, strnlen(text, kMaxHostText));
  // The module's own list is searched first, so a string that is also in kKnownCanDos answers 1
  // rather than -1.
  if (std::find(module.CanDos.begin(), module.CanDos.end(), asked) != module.CanDos.end()) return 1;
  for (const char* known : kKnownCanDos) {
    if (asked == known) return -1;
  }
  return 0;
}

// A number in parameter units, blanks and a plus sign allowed around it.
TVstIntPtr String2Parameter(TVSTModule& module, int32_t index, const char* text) {
  // The index is checked here because it goes on to SetParameterAutomated; a rejected call leaves
  // the parameter untouched.
  if (text == nullptr || index < 0 || index >= module.numParams()) return 0;
  const char* begin = text;
  const char* end = text + strnlen(text, kMaxHostText);
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  // std::from_chars does not accept a leading plus sign, so it has to be skipped by hand.
  if (begin < end && *begin == '+') ++begin;
  // Blank text and a lone plus sign both end up here and change nothing.
  if (begin == end) return 0;
  double number = 0.0;
  const auto [stop, error] = std::from_chars(begin, end, number);
  // The whole trimmed text has to be a number: "1.5" passes, while "1.5 dB" stops early and is
  // refused. from_chars also reads "inf" and "nan", which the finite check keeps out of the
  // parameter. It ignores the locale, so the decimal separator is always a point.
  if (error != std::errc() || stop != end || !std::isfinite(number)) return 0;
  module.SetParameterAutomated(index, static_cast<float>(number));
  return 1;
}

// Names longer than a host's 8 bytes give way to the short label.
std::string ParameterName(TVSTModule& module, int32_t index) {
  const TCustomVstParameterProperty& parameter = module.ParameterProperties(index);
  // kMaxParamStrLen counts the NUL, so a 7-character name still fits and an 8-character one yields
  // to the short label. Without a short label the long name is returned and CopyToHost cuts it.
  return parameter.DisplayName.size() < kMaxParamStrLen || parameter.ShortLabel.empty() ? parameter.DisplayName
                                                                                         : parameter.ShortLabel;
}

// A string answer: copied into the host's buffer, 1 when there was one.
TVstIntPtr AnswerString(void* ptr, const std::string& text, size_t capacity) {
  CopyToHost(ptr, text, capacity);
  // The answer depends on the buffer alone: an empty text still gives 1.
  return ptr != nullptr ? 1 : 0;
}

TVstIntPtr KORVAST_VSTCALL DispatcherEntry(TAEffect* e, TVstInt32 opcode, TVstInt32 index, TVstIntPtr value,
                                           void* ptr, float opt) {
  TVSTModule* module = TVSTModule::FromEffect(e);
  // No Guarded call is needed here, because Dispatch has its own catch and can return a result.
  return module != nullptr ? module->Dispatch(opcode, index, value, ptr, opt) : 0;
}

// Runs one module call of a process or parameter entry; nothing escapes.
template <typename TCall>
void Guarded(TAEffect* e, TCall call) {
  TVSTModule* module = TVSTModule::FromEffect(e);
  if (module == nullptr) return;
  // The callers are C function pointers held by the host, so an exception must end here. The
  // interrupted call is dropped, and a void entry has no way to report it.
  try {
    call(*module);
  } catch (...) {
  }
}

void KORVAST_VSTCALL ProcessEntry(TAEffect* e, float** inputs, float** outputs, TVstInt32 frames) {
  Guarded(e, [&](TVSTModule& module) { module.ProcessAccumulating(inputs, outputs, frames); });
}

void KORVAST_VSTCALL ProcessReplacingEntry(TAEffect* e, float** inputs, float** outputs, TVstInt32 frames) {
  Guarded(e, [&](TVSTModule& module) { module.ProcessReplacing(inputs, outputs, frames); });
}

void KORVAST_VSTCALL ProcessDoubleReplacingEntry(TAEffect* e, double** inputs, double** outputs,
                                                 TVstInt32 frames) {
  Guarded(e, [&](TVSTModule& module) { module.ProcessDoubleReplacing(inputs, outputs, frames); });
}

void KORVAST_VSTCALL SetParameterEntry(TAEffect* e, TVstInt32 index, float value) {
  Guarded(e, [&](TVSTModule& module) { module.HostSetParameter(index, value); });
}

float KORVAST_VSTCALL GetParameterEntry(TAEffect* e, TVstInt32 index) {
  // This stays the answer when there is no module or the call throws.
  float value = 0.0f;
  Guarded(e, [&](TVSTModule& module) { value = module.HostGetParameter(index); });
  return value;
}

}  // namespace

// Sets only the function pointers; the record's other fields, such as Magic, Flags and the counts,
// are left as they are.
void InstallVst2Entries(TAEffect& effect) {
  effect.Dispatcher = &DispatcherEntry;
  effect.Process = &ProcessEntry;
  effect.SetParameter = &SetParameterEntry;
  effect.GetParameter = &GetParameterEntry;
  effect.ProcessReplacing = &ProcessReplacingEntry;
  effect.ProcessDoubleReplacing = &ProcessDoubleReplacingEntry;
}

TVstIntPtr TVSTModule::Dispatch(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt) {
  try {
    return DispatchVst2Opcode(*this, opcode, index, value, ptr, opt);
  } catch (...) {
    // The host cannot tell a failed call from an opcode that answers 0.
    return 0;
  }
}

TVstIntPtr DispatchVst2Opcode(TVSTModule& module, int32_t opcode, int32_t index, TVstIntPtr value, void* ptr,
                              float opt) {
  // Meant for the opcodes whose index is a parameter number; program opcodes check their own
  // range.
  const bool validParameter = index >= 0 && index < module.numParams();
  switch (opcode) {
    case effOpen:
      module.Open();
      return 0;
    case effClose:
      module.Destroy();
      // A constant, so nothing reads the module once Destroy has run.
      return 1;
    case effSetProgram:
      // The range is tested on the pointer-wide value before it is narrowed, so a large 64-bit
      // value cannot wrap into a valid program number. Selecting the current program again does
      // nothing.
      if (value >= 0 && value < module.numPrograms() && value != module.CurrentProgram()) {
        module.SetCurrentProgram(static_cast<int32_t>(value));
      }
      return 0;
    case effGetProgram:
      return module.CurrentProgram();
    case effSetProgramName:
      // Renames only: unlike the editor's rename, the host needs no display update.
      if (ptr != nullptr && module.numPrograms() > 0) {
        const char* text = static_cast<const char*>(ptr);
        module.Programs(module.CurrentProgram())
            .SetDisplayName(std::string(text, strnlen(text, TCustomVstProgram::kMaxNameLength)));
      }
      return 0;
    case effGetProgramName:
      CopyToHost(ptr, module.CurrentProgramName(), kMaxProgNameLen);
      return 0;
    case effGetProgramNameIndexed:
      if (index < 0 || index >= module.numPrograms()) {
        // The buffer is still written, so the host finds an empty string there instead of old
        // contents.
        CopyToHost(ptr, std::string(), kMaxProgNameLen);
        return 0;
      }
      CopyToHost(ptr, module.Programs(index).DisplayName(), kMaxProgNameLen);
      return 1;
    case effGetParamLabel:
      // ParameterProperties is called only for a valid index; otherwise the label is empty.
      CopyToHost(ptr, validParameter ? module.ParameterProperties(index).Units : std::string(), kMaxParamStrLen);
      return 0;
    case effGetParamDisplay:
      CopyToHost(ptr, module.ParameterDisplay(index), kMaxParamStrLen);
      return 0;
    case effGetParamName:
      CopyToHost(ptr, validParameter ? ParameterName(module, index) : std::string(), kMaxParamStrLen);
      return 0;
    case effSetSampleRate:
      module.ChangeSampleRate(opt);
      return 0;
    case effSetBlockSize:
      module.ChangeBlockSize(value);
      return 0;
    case effSetBlockSizeAndSampleRate:
      // The two settings arrive in different arguments, size in value and rate in opt, and the
      // block size is applied first.
      module.ChangeBlockSize(value);
      module.ChangeSampleRate(opt);
      return 0;
    case effMainsChanged:
      module.MainsChanged(value != 0);
      return 0;
    case effEditGetRect: {
      // The host receives the address of the module's own rectangle, not a copy, so the rectangle
      // has to outlive this call.
      TERect* rect = module.EditorRect();
      if (ptr == nullptr || rect == nullptr) return 0;
      *static_cast<TERect**>(ptr) = rect;
      return 1;
    }
    case effEditOpen:
      return module.EditOpen(ptr, value) ? 1 : 0;
    case effEditClose:
      module.EditClose();
      return 0;
    case effEditIdle:
      module.EditIdle();
      return 0;
    case effVendorSpecific:
      return module.EditorVendorSpecific(index, value, ptr, opt);
    case effIdentify:
      return kIdentifyAnswer;
    case effProcessEvents:
      module.ProcessEvents(static_cast<const TVstEvents*>(ptr));
      return 1;
    case effCanBeAutomated:
      // The range test comes first and short-circuits, so an invalid index answers 0 without a
      // property lookup.
      return validParameter && module.ParameterProperties(index).CanBeAutomated ? 1 : 0;
    case effString2Parameter:
      return String2Parameter(module, index, static_cast<const char*>(ptr));
    case effGetPlugCategory:
      return module.PlugCategory;
    case effGetEffectName:
      return AnswerString(ptr, module.EffectName, kMaxEffectNameLen);
    case effGetVendorString:
      return AnswerString(ptr, module.VendorName, kMaxVendorStrLen);
    case effGetProductString:
      return AnswerString(ptr, module.ProductName, kMaxProductStrLen);
    case effGetVendorVersion:
      // Read from the effect record, so this answer and the record's Version field cannot differ.
      return module.Effect()->Version;
    case effCanDo:
      return CanDo(module, static_cast<const char*>(ptr));
    case effGetTailSize:
      return module.TailSize;
    case effKeysRequired:
      // The sense is inverted: 0 says that keys are required, 1 that they are not.
      return module.KeysRequired ? 0 : 1;
    case effGetVstVersion:
      return kVstVersion;
    default:
      // Opcodes without a case land here, including declared ones such as effStartProcess and
      // effSetBypass.
      return 0;
  }
}

}  // namespace korvast
