// One program: its name and one value per parameter, in parameter units.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace korvast {

class TCustomVstProgram {
 public:
  static constexpr size_t kMaxNameLength = 50;

  explicit TCustomVstProgram(int32_t parameterCount);

  // Any thread but the audio thread: the name is guarded by a mutex.
  std::string DisplayName() const;
  void SetDisplayName(const std::string& name);  // keeps the first 50 characters

  // Any thread, the audio thread included.
  int32_t ParameterCount() const { return FParameterCount; }
  float Value(int32_t index) const;  // 0 for an index outside the parameters
  // Stores without running any handler; an index outside the parameters is ignored.
  void SetValue(int32_t index, float value);

 private:
  int32_t FParameterCount;
  std::unique_ptr<std::atomic<float>[]> FValues;
  mutable std::mutex FNameLock;
  std::string FDisplayName;
};

}  // namespace korvast
