// Program storage: see vst_program.h.
#include "vst/vst_program.h"

namespace korvast {

TCustomVstProgram::TCustomVstProgram(int32_t parameterCount)
    : FParameterCount(parameterCount < 0 ? 0 : parameterCount),
      FValues(new std::atomic<float>[static_cast<size_t>(FParameterCount)]) {
  // Before C++20 a default-constructed atomic holds no defined value, so each is set explicitly.
  for (int32_t i = 0; i < FParameterCount; ++i) FValues[i].store(0.0f, std::memory_order_relaxed);
}

std::string TCustomVstProgram::DisplayName() const {
  // The copy is made under the lock, so a rename on another thread cannot change the text while it
  // is read.
  std::lock_guard<std::mutex> guard(FNameLock);
  return FDisplayName;
}

void TCustomVstProgram::SetDisplayName(const std::string& name) {
  std::lock_guard<std::mutex> guard(FNameLock);
  // Cuts by bytes, not characters; shorter names stay whole.
  FDisplayName = name.substr(0, kMaxNameLength);
}

float TCustomVstProgram::Value(int32_t index) const {
  if (index < 0 || index >= FParameterCount) return 0.0f;
  return FValues[index].load(std::memory_order_relaxed);
}

void TCustomVstProgram::SetValue(int32_t index, float value) {
  // Ignored silently; SetParameter does its own range check and throws.
  if (index < 0 || index >= FParameterCount) return;
  FValues[index].store(value, std::memory_order_relaxed);
}

}  // namespace korvast
