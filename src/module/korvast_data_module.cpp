// TKorvastDataModule: description, life cycle and audio processing.
#include "module/korvast_data_module.h"

#include "dsp/morvin_hs_filter.h"
#include "dsp/morvin_ls_filter.h"
#include "dsp/morvin_peak_filter.h"
#include "module/chain_reference.h"
#include "module/chain_steady.h"
#include "module/program_names.h"
#include "platform/system.h"

namespace korvast {

// Relaxed access is enough here: the value is a plain number and no other data is published
// through it.
std::atomic<uint32_t> NoiseSeed{0};

namespace {

// All seven filters start from these same values, whatever their band, until the parameter
// handlers overwrite them. The bandwidth stays at 1.0 in every position but 2, because
// KVDMBandwidthChange is the one handler that sets a bandwidth.
constexpr float kInitialFrequencyHz = 20.0f;
constexpr float kInitialGainDb = 0.0f;
constexpr float kInitialBandwidth = 1.0f;

}  // namespace

// Each new module reseeds the shared generator, so constructing one also restarts the noise
// sequence of modules already running.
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
  // The order matters: the bank loader writes the bank's program i into Programs(i), replacing
  // both its name and its values.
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
  // The MIDI handler binds a controller just when this is 0 or more, so -1 drops a learn request
  // left pending.
  FLearnParameter.store(-1, std::memory_order_relaxed);
  for (TChannelChain& channel : FChannels) {
    // The filter types must agree with the position constants in korvast_parameters.cpp.
    // KVDMBandwidthChange, for instance, reaches position 2 and counts on finding the high shelf
    // of the push there.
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
    // Starting from 0 fades the output in: at 0.5 % of the remaining distance per sample the gain
    // is 0.005 after one sample and about 0.63 after 200. Blocks stay on the reference path until
    // the gain has settled.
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
  // A failed save is held back until here so that the filters are still released. Afterwards the
  // pointers are null, which the parameter handlers check for but ProcessChains does not.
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
  // The pointer is loaded once, so the test and the call see the same factory even if another
  // thread stores a new one in between.
  const TEditorFactory factory = gEditorFactory.load();
  gui = factory != nullptr ? factory(*this) : nullptr;
}

void TKorvastDataModule::VSTModuleSampleRateChange(TVSTModule*, float sampleRate) {
  for (TChannelChain& channel : FChannels) {
    try {
      for (auto& filter : channel.Filters) {
        // The rate may change while no filters exist, before creation or after destruction;
        // VSTModuleCreate then applies the current SampleRate() itself.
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

// Both sample formats share this body. It dereferences every filter unchecked, so blocks may run
// only between VSTModuleCreate and VSTModuleDestroy.
template <typename TSample>
void TKorvastDataModule::ProcessChains(const TSample* const* inputs, TSample* const* outputs, int32_t sampleFrames) {
  // An empty block leaves before the targets are picked up, so new settings wait for the next real
  // block and the seed does not move.
  if (sampleFrames <= 0) return;
  // Both channels pick up their targets before a path is chosen, so the steadiness test judges the
  // settings this block will really use.
  for (TChannelChain& channel : FChannels) {
    for (auto& filter : channel.Filters) filter->PickUpTargets();
  }
  uint32_t seed = NoiseSeed.load(std::memory_order_relaxed);
  const TChainKernel* kernel = FChainKernel.load(std::memory_order_relaxed);
  // A refusal changes neither the seed nor the chains, so the reference path below can start the
  // same block from the beginning.
  if (kernel != nullptr && ProcessChainsSteady(*kernel, FChannels, inputs, outputs, sampleFrames, seed)) {
    ++FSteadyBlocks;
  } else {
    // Something glides in this block, or the host's buffers overlap so that
    // channel 1 must see what channel 0 wrote.
    for (int c = 0; c < kChainChannels; ++c) {
      // The seed carries on from channel 0 into channel 1, so swapping the channels would change
      // which offsets each one gets.
      ProcessChannelReference(FChannels[c], inputs[c], outputs[c], sampleFrames, seed);
      for (auto& filter : FChannels[c].Filters) RestartIfPoisoned(*filter);
    }
  }
  NoiseSeed.store(seed, std::memory_order_relaxed);
}

}  // namespace korvast
