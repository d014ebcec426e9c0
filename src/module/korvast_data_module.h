// TKorvastDataModule: the equaliser itself on top of the module framework —
// two chains of seven filters with a gliding output gain, the 17 parameters
// and their handlers, the factory bank, MIDI learning and its bindings.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "dsp/iir_filter.h"
#include "module/chain_kernel.h"
#include "module/channel_chain.h"
#include "vst/vst_module.h"

namespace korvast {

// Generator state shared by every module of the process. Each block works on
// a local copy: a step lost or repeated between two modules processing at
// once only changes which tiny offsets are added.
extern std::atomic<uint32_t> NoiseSeed;

class TKorvastDataModule : public TVSTModule {
 public:
  static constexpr int32_t kParameterCount = 17;
  static constexpr int32_t kProgramCount = 45;
  static constexpr int32_t kEditorWidth = 653;
  static constexpr int32_t kEditorHeight = 262;

  TKorvastDataModule();
  ~TKorvastDataModule() override;

  // Handlers bound to the framework's events.
  void VSTModuleCreate(TVSTModule* sender);
  void VSTModuleDestroy(TVSTModule* sender);
  void VSTModuleOpen(TVSTModule* sender);                             // dispatcher thread
  void VSTModuleEditOpen(TVSTModule* sender, std::unique_ptr<TVstEditor>& gui);  // editor thread
  void VSTModuleSampleRateChange(TVSTModule* sender, float sampleRate);         // dispatcher thread
  void VSTModuleAfterProgramChange(TVSTModule* sender);               // the thread selecting the program
  // Audio thread.
  void VSTModuleProcess(const float* const* inputs, float* const* outputs, int32_t sampleFrames);
  void VSTModuleProcessDoubleReplacing(const double* const* inputs, double* const* outputs, int32_t sampleFrames);
  void VSTModuleProcessMidi(TVSTModule* sender, const vst2::TVstMidiEvent& midiEvent);

  // Parameter change handlers (any thread, through SetParameter).
  void KVDMLowFrequencyChange(TVSTModule* sender, int32_t index, float& value);
  void KVDMLowPushChange(TVSTModule* sender, int32_t index, float& value);
  void KVDMLowPullChange(TVSTModule* sender, int32_t index, float& value);
  void KVDMHighFrequencyChange(TVSTModule* sender, int32_t index, float& value);
  void KVDMHighPushChange(TVSTModule* sender, int32_t index, float& value);
  void KVDMBandwidthChange(TVSTModule* sender, int32_t index, float& value);
  void KVDMAttenuationFrequencyChange(TVSTModule* sender, int32_t index, float& value);
  void KVDMAttenuationPullChange(TVSTModule* sender, int32_t index, float& value);
  void KVDMLowMidFrequencyChange(TVSTModule* sender, int32_t index, float& value);
  void KVDMLowMidPushChange(TVSTModule* sender, int32_t index, float& value);
  void KVDMMidFrequencyChange(TVSTModule* sender, int32_t index, float& value);
  void KorvastDataModuleParameterProperties11ParameterChange(TVSTModule* sender, int32_t index, float& value);
  void KVDMHighMidFrequencyChange(TVSTModule* sender, int32_t index, float& value);
  void KVDMHighMidPushChange(TVSTModule* sender, int32_t index, float& value);
  void PhaseParameterChange(TVSTModule* sender, int32_t index, float& value);
  // Display handlers (dispatcher thread).
  void PhaseParameterDisplay(TVSTModule* sender, int32_t index, std::string& preDefined);
  void KorvastDataModuleParameterProperties15CustomParameterDisplay(TVSTModule* sender, int32_t index,
                                                                    std::string& preDefined);

  // Reads the factory bank resource into the programs and re-selects the
  // current program. Throws only when the resource is missing.
  void LoadFactoryBank();
  // Same, from a bank image in memory (the resource's bytes).
  void LoadFactoryBankImage(const unsigned char* data, size_t size);

  // The editor layer registers how an editor is made; a binary without one
  // has no editor to open. Set once at library load.
  using TEditorFactory = std::unique_ptr<TVstEditor> (*)(TKorvastDataModule& module);
  static void SetEditorFactory(TEditorFactory factory);

  // The kernel that runs steady blocks, PreferredChainKernel() at first;
  // nullptr runs every block on the reference path. Any thread.
  void SetChainKernel(const TChainKernel* kernel) { FChainKernel.store(kernel, std::memory_order_relaxed); }
  const TChainKernel* ChainKernel() const { return FChainKernel.load(std::memory_order_relaxed); }
  // How many blocks ran through the kernel. Audio thread; read it when no
  // block runs.
  uint64_t SteadyBlockCount() const { return FSteadyBlocks; }

  // The parameter waiting for a MIDI controller, -1 for none. Written by the
  // editor, read and cleared by the MIDI handler.
  std::atomic<int32_t> FLearnParameter{-1};
  TChannelChain FChannels[2];

 private:
  void DescribeModule();
  void DescribeParameters();
  void DescribePrograms();
  void LoadBindings();
  void SaveBindings();
  template <typename TSample>
  void ProcessChains(const TSample* const* inputs, TSample* const* outputs, int32_t sampleFrames);
  // Runs `apply` on the filter at `position` of both channels, where it exists,
  // then asks an open editor to repaint.
  template <typename TApply>
  void ApplyToFilters(int32_t position, TApply apply);
  void SetFrequencies(int32_t position, float value);
  void SetGains(int32_t position, float gain);

  std::atomic<const TChainKernel*> FChainKernel{PreferredChainKernel()};
  uint64_t FSteadyBlocks = 0;
};

}  // namespace korvast
