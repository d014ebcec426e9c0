// TKorvastDataModule: description, life cycle and audio processing.
#include "module/korvast_data_module.h"

#include <cmath>

#include "dsp/morvin_hs_filter.h"
#include "dsp/morvin_ls_filter.h"
#include "dsp/morvin_peak_filter.h"
#include "module/program_names.h"
#include "platform/system.h"

namespace korvast {

std::atomic<uint32_t> NoiseSeed{0};

namespace {

constexpr uint32_t kNoiseMultiplier = 134775813u;
// 5e-16 / 2^32: the added offset stays within +-2.5e-16.
constexpr double kNoiseScale = 1.1641532182693482e-25;
// The output gain moves 0.5 % toward its target per sample; both weights are
// singles, as the gain itself.
constexpr float kGainKeep = 0.995f;
constexpr float kGainMove = 0.005f;

constexpr float kInitialFrequencyHz = 20.0f;
constexpr float kInitialGainDb = 0.0f;
constexpr float kInitialBandwidth = 1.0f;

}  // namespace

TKorvastDataModule::TKorvastDataModule() {
  NoiseSeed.store(platform::HighResolutionCounter(), std::memory_order_relaxed);
  DescribeModule();
  DescribeParameters();
  DescribePrograms();
  FinishConstruction();
}

TKorvastDataModule::~TKorvastDataModule() = default;

void TKorvastDataModule::DescribeModule() {
  SetUniqueID("Zelm");
  VersionMajor = 1;
  VersionMinor = 2;
  VersionRelease = 0;
  EffectName = "Korvast";
  ProductName = "Korvast";
  VendorName = "Quorren Tamblin";
  PlugCategory = vst2::kPlugCategEffect;
  SetFlags(vst2::kFlagsHasEditor | vst2::kFlagsCanMono | vst2::kFlagsCanReplacing);
  CanDos = {"receiveVstEvents", "receiveVstMidiEvent", "plugAsChannelInsert", "plugAsSend", "2in2out"};
  SetIO(2, 2);
  TailSize = 0;
  KeysRequired = false;
  EditorWidth = kEditorWidth;
  EditorHeight = kEditorHeight;

  OnCreate = [this](TVSTModule* sender) { VSTModuleCreate(sender); };
  OnDestroy = [this](TVSTModule* sender) { VSTModuleDestroy(sender); };
  OnOpen = [this](TVSTModule* sender) { VSTModuleOpen(sender); };
  OnEditOpen = [this](TVSTModule* sender, std::unique_ptr<TVstEditor>& gui) { VSTModuleEditOpen(sender, gui); };
  OnSampleRateChange = [this](TVSTModule* sender, float rate) { VSTModuleSampleRateChange(sender, rate); };
  OnAfterProgramChange = [this](TVSTModule* sender) { VSTModuleAfterProgramChange(sender); };
  OnProcess = [this](const float* const* in, float* const* out, int32_t frames) { VSTModuleProcess(in, out, frames); };
  OnProcessReplacing = OnProcess;
  OnProcessDoubleReplacing = [this](const double* const* in, double* const* out, int32_t frames) {
    VSTModuleProcessDoubleReplacing(in, out, frames);
  };
  OnProcessMidi = [this](TVSTModule* sender, const vst2::TVstMidiEvent& event) {
    VSTModuleProcessMidi(sender, event);
  };
}

void TKorvastDataModule::DescribePrograms() {
  for (const char* name : kInitialProgramNames) AddProgram(name);
}

void TKorvastDataModule::VSTModuleCreate(TVSTModule*) {
  // The chains are built whatever happens while the bindings are read; the
  // error still reaches the framework's message box afterwards.
  std::exception_ptr bindingError;
  try {
    LoadBindings();
  } catch (...) {
    bindingError = std::current_exception();
  }
  FLearnParameter.store(-1, std::memory_order_relaxed);
  for (TChannelChain& channel : FChannels) {
    channel.Filters[0] = std::make_unique<TMorvinLSFilter>();
    channel.Filters[1] = std::make_unique<TMorvinLSFilter>();
    channel.Filters[2] = std::make_unique<TMorvinHSFilter>();
    channel.Filters[3] = std::make_unique<TMorvinHSFilter>();
    channel.Filters[4] = std::make_unique<TMorvinPeakFilter>();
    channel.Filters[5] = std::make_unique<TMorvinPeakFilter>();
    channel.Filters[6] = std::make_unique<TMorvinPeakFilter>();
    for (auto& filter : channel.Filters) {
      filter->EnableHandOver();
      filter->SetFilterValues(kInitialFrequencyHz, kInitialGainDb, kInitialBandwidth);
    }
    for (auto& filter : channel.Filters) filter->SetSampleRate(SampleRate());
    channel.TargetGain.store(1.0f, std::memory_order_relaxed);
    channel.CurrentGain = 0.0f;
  }
  if (bindingError) std::rethrow_exception(bindingError);
}

void TKorvastDataModule::VSTModuleDestroy(TVSTModule*) {
  std::exception_ptr bindingError;
  try {
    SaveBindings();
  } catch (...) {
    bindingError = std::current_exception();
  }
  for (TChannelChain& channel : FChannels) {
    for (auto& filter : channel.Filters) filter.reset();
  }
  if (bindingError) std::rethrow_exception(bindingError);
}

void TKorvastDataModule::VSTModuleOpen(TVSTModule*) {
  try {
    LoadFactoryBank();
  } catch (...) {
    // A missing bank leaves the programs as they are.
  }
}

namespace {
std::atomic<TKorvastDataModule::TEditorFactory> gEditorFactory{nullptr};
}  // namespace

void TKorvastDataModule::SetEditorFactory(TEditorFactory factory) { gEditorFactory.store(factory); }

void TKorvastDataModule::VSTModuleEditOpen(TVSTModule*, std::unique_ptr<TVstEditor>& gui) {
  const TEditorFactory factory = gEditorFactory.load();
  gui = factory != nullptr ? factory(*this) : nullptr;
}

void TKorvastDataModule::VSTModuleSampleRateChange(TVSTModule*, float sampleRate) {
  for (TChannelChain& channel : FChannels) {
    try {
      for (auto& filter : channel.Filters) {
        if (filter) filter->SetSampleRate(sampleRate);
      }
    } catch (...) {
      // One channel's failure leaves the other channel's update alone.
    }
  }
}

void TKorvastDataModule::VSTModuleAfterProgramChange(TVSTModule*) { RequestEditorProgramName(); }

void TKorvastDataModule::VSTModuleProcess(const float* const* inputs, float* const* outputs, int32_t sampleFrames) {
  ProcessChains(inputs, outputs, sampleFrames);
}

void TKorvastDataModule::VSTModuleProcessDoubleReplacing(const double* const* inputs, double* const* outputs,
                                                         int32_t sampleFrames) {
  ProcessChains(inputs, outputs, sampleFrames);
}

template <typename TSample>
void TKorvastDataModule::ProcessChains(const TSample* const* inputs, TSample* const* outputs, int32_t sampleFrames) {
  if (sampleFrames <= 0) return;
  uint32_t seed = NoiseSeed.load(std::memory_order_relaxed);
  for (TChannelChain& channel : FChannels) {
    for (auto& filter : channel.Filters) filter->PickUpTargets();
    // Every filter of the chain uses the base class's sample step; calling it
    // directly lets it inline into this loop.
    TIIRFilter& f0 = *channel.Filters[0];
    TIIRFilter& f1 = *channel.Filters[1];
    TIIRFilter& f2 = *channel.Filters[2];
    TIIRFilter& f3 = *channel.Filters[3];
    TIIRFilter& f4 = *channel.Filters[4];
    TIIRFilter& f5 = *channel.Filters[5];
    TIIRFilter& f6 = *channel.Filters[6];
    const double target = static_cast<double>(channel.TargetGain.load(std::memory_order_relaxed)) * kGainMove;
    float gain = channel.CurrentGain;
    const TSample* in = inputs[&channel - FChannels];
    TSample* out = outputs[&channel - FChannels];
    for (int32_t i = 0; i < sampleFrames; ++i) {
      double x = in[i];
      seed = seed * kNoiseMultiplier + 1u;
      x += static_cast<double>(static_cast<int32_t>(seed)) * kNoiseScale;
      x = f0.TIIRFilter::ProcessSample(x);
      x = f1.TIIRFilter::ProcessSample(x);
      x = f2.TIIRFilter::ProcessSample(x);
      x = f3.TIIRFilter::ProcessSample(x);
      x = f4.TIIRFilter::ProcessSample(x);
      x = f5.TIIRFilter::ProcessSample(x);
      x = f6.TIIRFilter::ProcessSample(x);
      out[i] = static_cast<TSample>(x * gain);
      gain = static_cast<float>(static_cast<double>(gain) * kGainKeep + target);
    }
    channel.CurrentGain = gain;
    // A non-finite input sample poisons the filter states; start them afresh
    // so the chain recovers by the next block instead of staying silent.
    for (auto& filter : channel.Filters) {
      const TStatePair& states = filter->States();
      if (!std::isfinite(states[0]) || !std::isfinite(states[1])) filter->ResetStates();
    }
  }
  NoiseSeed.store(seed, std::memory_order_relaxed);
}

}  // namespace korvast
