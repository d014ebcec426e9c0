// The in-process host of the module tests.
#include "module_fixture.h"

#include <cstdlib>
#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace korvast::testing {

THostRecorder& THostRecorder::Instance() {
  static THostRecorder recorder;
  return recorder;
}

vst2::TVstIntPtr KORVAST_VSTCALL THostRecorder::Callback(vst2::TAEffect*, vst2::TVstInt32 opcode,
                                                         vst2::TVstInt32 index, vst2::TVstIntPtr, void*, float opt) {
  THostRecorder& self = Instance();
  if (opcode == vst2::audioMasterVersion) return self.VersionAnswer;
  if (!self.Recording.load()) return 0;
  std::lock_guard<std::mutex> guard(self.FLock);
  self.FCalls.push_back({opcode, index, opt});
  return 0;
}

void THostRecorder::Clear() {
  std::lock_guard<std::mutex> guard(FLock);
  FCalls.clear();
}

std::vector<THostCallRecord> THostRecorder::Calls() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FCalls;
}

size_t THostRecorder::Count(int32_t opcode) const {
  size_t count = 0;
  for (const THostCallRecord& call : Calls()) count += call.Opcode == opcode ? 1 : 0;
  return count;
}

void TModuleTest::SetUp() {
  // Each test gets a fresh, private binding store.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("korvast-module-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
#if defined(_WIN32)
  _putenv_s("KORVAST_CONFIG_DIR", folder.string().c_str());
#else
  setenv("KORVAST_CONFIG_DIR", folder.string().c_str(), 1);
#endif
#if defined(_WIN32)
  // The real registry is shared by every test of the run: start each without the key.
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\QuorrenTamblin\\Korvast");
#endif
  THostRecorder::Instance().VersionAnswer = 2400;
  THostRecorder::Instance().Clear();
}

void TModuleTest::TearDown() { CloseAll(); }

vst2::TAEffect* TModuleTest::CreateEffect(bool open) {
  vst2::TAEffect* effect = VSTPluginMain(&THostRecorder::Callback);
  if (effect == nullptr) return nullptr;
  FEffects.push_back(effect);
  if (open) Dispatch(effect, vst2::effOpen);
  return effect;
}

std::vector<float> TModuleTest::Process(vst2::TAEffect* effect, int32_t frames, float input) const {
  std::vector<float> in0(static_cast<size_t>(frames), input), in1(in0), out0(in0.size()), out1(in0.size());
  float* inputs[2] = {in0.data(), in1.data()};
  float* outputs[2] = {out0.data(), out1.data()};
  effect->ProcessReplacing(effect, inputs, outputs, frames);
  return out0;
}

void TModuleTest::CloseAll() {
  for (vst2::TAEffect* effect : FEffects) Dispatch(effect, vst2::effClose);
  FEffects.clear();
}

}  // namespace korvast::testing
