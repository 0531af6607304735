#include "engine/OutputPipeline.h"

#include "engine/BPM.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include <QLoggingCategory>

#include "model/ChannelProcessing.h"
#include "model/ManualLevelQueue.h"
#include "model/PublishedOutput.h"
#include "engine/EngineDevices.h"
#include "engine/ShowDefinition.h"
#include "engine/classSubDimmers.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "model/classMinMax.h"
#include "platform/LogRateLimit.h"

Q_LOGGING_CATEGORY(lcPipeline, "veltrano.output.pipeline")

namespace {

TNullOutputSource gNullSource;
IPipelineHooks gNoHooks;

// Solo flags of one cycle.
enum : uint8_t { soloP = 1, soloC = 2, soloM = 4, soloR = 8, soloF = 16 };

// The solos that keep each source from running (a source never blocks itself; a free-form
// solo does not block the scene list or the DMX input).
constexpr std::array<uint8_t, OUTPUT_SOURCE_COUNT> kBlockedBy = {
    soloP | soloC | soloM | soloR | soloF,  // edit DMX
    soloC | soloM | soloR | soloF,          // playback
    soloP | soloC | soloM | soloR | soloF,  // timeline
    soloP | soloM | soloR | soloF,          // cues
    soloP | soloC | soloM | soloF,          // cloud remote
    soloP | soloC | soloR | soloF,          // main-window extra functions
    soloP | soloC | soloM | soloR,          // free-form 1
    soloP | soloC | soloM | soloR,
    soloP | soloC | soloM | soloR,
    soloP | soloC | soloM | soloR,
    soloP | soloC | soloM | soloR,
    soloP | soloC | soloM | soloR,
    soloP | soloC | soloM | soloR,
    soloP | soloC | soloM | soloR,          // free-form 8
    soloP | soloC | soloM | soloR,          // scene list
    soloP | soloC | soloM | soloR,          // DMX input
};

bool isFreeForm(int kind) { return kind >= osFreeForm1 && kind <= osFreeForm8; }

bool validChannel(int32_t c) { return c >= 1 && c <= CHANNEL_COUNT_CONST; }

}  // namespace

TPipelineTables ShowPipelineTables() {
  TPipelineTables t;
  t.channelMinTable = channelMinTable.channels.data();
  t.channelMaxTable = channelMaxTable.channels.data();
  t.wpPTCorrChange = wpPTCorrChange.data();
  t.wpPTCorrValue = wpPTCorrValue.data();
  t.channelReset = channelReset.data();
  t.channelResetValues = channelResetValues.data();
  return t;
}

TPipelineControls::TPipelineControls() {
  for (auto &v : wPlaybackInputArray)
    v.store(0, std::memory_order_relaxed);
}

std::atomic<int32_t> &TOutputPipeline::Sequence(TOutputSourceKind kind) {
  static const std::array<std::atomic<int32_t> *, OUTPUT_SOURCE_COUNT> sourceSlots = {
      &wpSequenceEditDMX,     &wpSequencePlayback,    &wpSequenceTimeline,    &wpSequenceCues,
      &wpSequenceCloudRemote, &wpSequenceExtraFunction, &wpSequenceFreeForm[0], &wpSequenceFreeForm[1],
      &wpSequenceFreeForm[2], &wpSequenceFreeForm[3], &wpSequenceFreeForm[4], &wpSequenceFreeForm[5],
      &wpSequenceFreeForm[6], &wpSequenceFreeForm[7], &wpSequenceSceneList,   &wpSequenceInputDMX};
  return *sourceSlots[static_cast<size_t>(kind)];
}

TOutputPipeline::TOutputPipeline(std::atomic<bool> &canProcess, TSubDimmers *subDimmers, IEngineDevices *devices)
    : FCanProcessDMX(canProcess), FSubDimmers(subDimmers), FDevices(devices), FHooks(&gNoHooks) {
  FSources.fill(&gNullSource);
}

void TOutputPipeline::SetSource(TOutputSourceKind kind, IOutputSource *source) {
  if (kind >= 0 && kind < OUTPUT_SOURCE_COUNT)
    FSources[kind] = source ? source : &gNullSource;
}

void TOutputPipeline::SetHooks(IPipelineHooks *hooks) { FHooks = hooks ? hooks : &gNoHooks; }

void TOutputPipeline::ProcessDMX() {
  // Nothing while the engine is held or a GIF is being imported.
  if (!FCanProcessDMX.load()) {
    CyclesHeld.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  // Levels set by hand since the last cycle (faders, channel commands): the user-interface thread
  // queued them instead of writing the edit buffer this cycle reads.
  ManualLevelQueue().ApplyTo(POEditDMXManual);
  if (FHooks->IsImportingGIF())
    return;
  FHooks->BeginLEDCycle();
  struct TEndLEDCycle {
    IPipelineHooks &Hooks;
    ~TEndLEDCycle() { Hooks.EndLEDCycle(); }
  } endLEDCycle{*FHooks};
  const int32_t count = ChannelsInUse();
  const int32_t countExt = std::max(ChannelsInUseExt(), count);
  for (int t = 0; t < CHANNEL_TYPE_COUNT; ++t)
    FFollowsMaster[static_cast<size_t>(t)] = GlobalChannelDefinition[static_cast<size_t>(t)].MasterDimmer;

  // The LED scripts look at this cycle's final output.
  FHooks->PointLEDScriptChannels(POMasterOutput.channels);
  // Freeze holds the last output as it is.
  if (Controls.freeze.load(std::memory_order_relaxed)) {
    resetExt();
    return;
  }
  // Master strobe: dark cycles, then lit ones.
  const int32_t strobe = Controls.masterStrobe.load(std::memory_order_relaxed);
  bool dark = false;
  if (strobe >= 1) {
    ++masterStrobeCount;
    if (masterStrobeCount > 12 - strobe) {
      ++masterStrobeOnCount;
      if (masterStrobeOnCount > Controls.masterStrobeOnCountMax.load(std::memory_order_relaxed)) {
        masterStrobeOnCount = 0;
        masterStrobeCount = -6;
      }
    } else {
      dark = true;
    }
  }
  StrobeDark = dark;

  // Live parts.
  FHooks->BeginLive();
  for (TOutputSourceKind k : {osCues, osExtraFunctions, osCloudRemote})
    FSources[k]->ExecuteLive();
  for (int k = osFreeForm1; k <= osFreeForm8; ++k)
    if (FSources[static_cast<size_t>(k)]->IsActive())
      FSources[static_cast<size_t>(k)]->ExecuteLive();
  FHooks->EndLive();

  const bool blackout = Controls.blackout.load(std::memory_order_relaxed);
  // The user-interface thread's audio requests, taken whole.
  if (Controls.resetAudioLevelCounter.exchange(false, std::memory_order_relaxed))
    audioLevelOnCounter = 0;
  switch (Controls.audioLevelRequest.exchange(0, std::memory_order_relaxed)) {
  case 1:
    audioLevelOn = true;
    break;
  case 2:
    audioLevelOn = false;
    break;
  default:
    break;
  }
  // Automatic beat, counted in the real output period.
  if (Controls.autoBeat.load(std::memory_order_relaxed)) {
    RealBPMCounter -= std::max(CLOCK_TIME.load(std::memory_order_relaxed), 1);
    if (RealBPMCounter < 0) {
      RealBPMCounter += RealBPMSpeedMs();  // the one master tempo
      audioLevelOn = true;
    }
    if (audioLevelOn) {
      ++audioLevelOnCounter;
      if (audioLevelOnCounter == 3) {
        audioLevelOnCounter = 0;
        audioLevelOn = false;
      }
    }
  }
  // An audio edge: the automatic beat or a beat from the audio companion.
  const bool audio = audioLevelOn || Controls.TonwellBeat.load(std::memory_order_relaxed);
  resetExt();
  // The LED generator renders its picture before the sources map it: beside them, and the
  // cycle collects it before the LED frames map it (or, whatever ends the cycle, before it ends).
  struct TFinishRender {
    IPipelineHooks &Hooks;
    ~TFinishRender() { Hooks.FinishLEDGenerator(); }
  } finishRender{*FHooks};
  if (FHooks->LEDGeneratorExists())
    FHooks->RenderLEDGenerator(GlobalChannelFadePriority.Blackout[CHANNEL_LEDPANEL] &&
                                   Controls.blackoutBanner.load(std::memory_order_relaxed),
                               audio);
  // Fresh master buffers; pan/tilt starts from its defaults.
  POMaster.ResetChannels();
  POEditDMX.ResetChannels();
  POPanTilt.ResetToDefault();
  // A scene preview, when one runs, takes the place of the sources.
  if (!FHooks->ProcessPreview(POMaster))
    RunSources(audio, blackout);
  // Sub-dimmers scale what the sources merged.
  if (FSubDimmers)
    FSubDimmers->Execute(POMaster.channels);

  const int32_t dimmer = Controls.masterDimmer.load(std::memory_order_relaxed);
  // LED frames map the generator's picture (never in test mode).
  const bool testMode = Controls.wpTestFixtures.load(std::memory_order_relaxed);
  FHooks->FinishLEDGenerator();
  if (FHooks->LEDGeneratorExists() && !testMode) {
    if (!FHooks->ProcessLEDFrames(POMasterExt, POMaster))
      MergeBackLEDFrames(count, countExt, dark, dimmer);
  }
  // Master dimmer and strobe on the types that follow them.
  MasterDimmerAndStrobe(count, dark, dimmer);
  // A copy of the levels before the master dimmer, for the position editor.
  const bool copyWPT = Controls.wpCopyPreProcessedDMXValuesToMasterOutputWPT.load(std::memory_order_relaxed);
  if (copyWPT)
    std::copy_n(POMaster.channels.begin() + 1, count, POMasterWPT.channels.begin() + 1);
  // The pan/tilt highlight lights the fixtures whose position is being edited.
  if (Controls.highlightPanTilt.load(std::memory_order_relaxed))
    HighlightPanTilt();
  // Virtual dimmers and CMY mixing.
  VirtualDimmersAndCMY();
  // Fixture reset overrides.
  if (Controls.fixResetRunning.load(std::memory_order_acquire))
    FixtureReset(count);
  // Test mode: the tested LED frame draws itself, then everything goes to the final buffers.
  if (testMode)
    FHooks->HighlightTestLEDFrame(POTestDMXFixtures);
  FinalCopy(count, countExt, testMode);
  // The windows read this cycle's levels from a copy of their own, never the buffers above.
  PublishedOutput().Publish(POEditDMX.channels, POMasterOutput.channels, POMasterOutput3D.channels, count, countExt,
                            copyWPT ? &POMasterWPT.channels : nullptr, /*extendedFilled=*/true,
                            &POEditDMXManual.channels);
}

void TOutputPipeline::RunSources(bool audio, bool blackout) {
  uint8_t solos = 0;
  if (FSources[osPlayback]->HasSolo())
    solos |= soloP;
  if (FSources[osCues]->HasSolo())
    solos |= soloC;
  if (FSources[osExtraFunctions]->HasSolo())
    solos |= soloM;
  if (FSources[osCloudRemote]->HasSolo())
    solos |= soloR;
  for (int k = osFreeForm1; k <= osFreeForm8; ++k)
    if (FSources[static_cast<size_t>(k)]->IsActive() && FSources[static_cast<size_t>(k)]->HasSolo())
      solos |= soloF;

  TSourceContext ctx;
  ctx.master = &POMaster;
  ctx.audio = audio;
  ctx.blackout = blackout;
  ctx.anyFreeFormSolo = (solos & soloF) != 0;

  std::array<int32_t, OUTPUT_SOURCE_COUNT> slotOf;
  for (int k = 0; k < OUTPUT_SOURCE_COUNT; ++k)
    slotOf[static_cast<size_t>(k)] = Sequence(static_cast<TOutputSourceKind>(k)).load(std::memory_order_relaxed);

  for (int32_t slot = 0; slot < TOTAL_PROCESS_ITEMS; ++slot)
    for (int k = 0; k < OUTPUT_SOURCE_COUNT; ++k)
      if (slotOf[static_cast<size_t>(k)] == slot && (kBlockedBy[static_cast<size_t>(k)] & solos) == 0)
        RunSource(static_cast<TOutputSourceKind>(k), ctx);
}

void TOutputPipeline::RunSource(TOutputSourceKind kind, TSourceContext &ctx) {
  try {
    if (kind == osInputDMX) {
      if (Controls.dmxInputLevel.load(std::memory_order_relaxed) >= 1)
        RenderInputDMX();
      return;
    }
    IOutputSource &source = *FSources[kind];
    if (isFreeForm(kind)) {
      // With a free-form solo only the panels that run one play.
      if (!source.IsActive() || (ctx.anyFreeFormSolo && !source.HasSolo()))
        return;
    }
    ctx.blackoutOn = false;
    ctx.blackoutOff = false;
    source.Render(ctx);
    if (ctx.blackoutOn)
      DoBlackOutOn.store(true);
    if (ctx.blackoutOff)
      DoBlackOutOff.store(true);
  } catch (const std::exception &e) {
    // One failing source loses its own contribution to this cycle, not the whole output.
    SourceFailures.fetch_add(1, std::memory_order_relaxed);
    static TLogRateLimit limit;
    if (const TLogRateDecision d = limit.Admit(); d.Log)
      qCWarning(lcPipeline).noquote() << "output source" << int(kind)
                                      << "failed:" << e.what() + TLogRateLimit::RepeatText(d, "failed");
  } catch (...) {
    SourceFailures.fetch_add(1, std::memory_order_relaxed);
    static TLogRateLimit limit;
    if (const TLogRateDecision d = limit.Admit(); d.Log)
      qCWarning(lcPipeline).noquote() << "output source" << int(kind) << "failed" + TLogRateLimit::RepeatText(d, "failed");
  }
}

void TOutputPipeline::RenderInputDMX() {
  const int32_t level = Controls.dmxInputLevel.load(std::memory_order_relaxed);
  TDMXArray &m = POMaster.channels;
  for (int n = 1; n <= CHANNEL_COUNT_INPUT_CONST; ++n) {
    const int32_t in = Controls.wPlaybackInputArray[static_cast<size_t>(n)].load(std::memory_order_relaxed);
    const int32_t v = static_cast<uint8_t>(static_cast<int32_t>(int64_t(in) * level / 100));
    if (v > 0 && m[static_cast<size_t>(n)] < v)
      m[static_cast<size_t>(n)] = v;
  }
}

void TOutputPipeline::MergeBackLEDFrames(int32_t count, int32_t countExt, bool dark, int32_t dimmer) {
  int32_t *m = POMaster.channels.data();
  int32_t *ext = POMasterExt.channels.data();
  const auto mergeBack = [&](int32_t n) {
    const int32_t t = wpChannelType[static_cast<size_t>(n)];
    const int32_t e = ext[n];
    const bool ltp = t >= 0 && t < CHANNEL_TYPE_COUNT && GlobalChannelFadePriority.Priority[static_cast<size_t>(t)] == cpLTP;
    if (ltp ? e > 0 : e > m[n])
      m[n] = e;
  };
  // The LED frames map few fixtures into the ordinary channels: a block of eight that they left
  // unset (-1 everywhere) changes nothing where the master holds no level below -1 either.
  int32_t n = 1;
  for (; n + 7 <= count; n += 8) {
    const int32_t *e = ext + n;
    const int32_t *v = m + n;
    const bool allUnset = (e[0] & e[1] & e[2] & e[3] & e[4] & e[5] & e[6] & e[7]) == -1;
    // Each level plus one (wrapping, so the largest level counts as below too) is 0 or more.
    const auto up = [](int32_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x) + 1u); };
    const bool noneBelow =
        (up(v[0]) | up(v[1]) | up(v[2]) | up(v[3]) | up(v[4]) | up(v[5]) | up(v[6]) | up(v[7])) >= 0;
    if (allUnset && noneBelow)
      continue;
    for (int32_t k = n; k < n + 8; ++k)
      mergeBack(k);
  }
  for (; n <= count; ++n)
    mergeBack(n);
  // Nothing to do for the panels at full level in a lit cycle.
  if (FFollowsMaster[CHANNEL_LEDPANEL] && (dark || dimmer < 100)) {
    for (int32_t c = count + 1; c <= countExt; ++c) {
      if (dark)
        ext[c] = 0;
      else
        ext[c] = ext[c] * dimmer / 100;
    }
  }
}

void TOutputPipeline::MasterDimmerAndStrobe(int32_t count, bool dark, int32_t dimmer) {
  if (!dark && dimmer >= 100)
    return;
  TDMXArray &m = POMaster.channels;
  for (int32_t n = 1; n <= count; ++n) {
    const uint32_t t = static_cast<uint32_t>(wpChannelType[static_cast<size_t>(n)]);
    if (t >= static_cast<uint32_t>(CHANNEL_TYPE_COUNT) || !FFollowsMaster[t])
      continue;
    int32_t &v = m[static_cast<size_t>(n)];
    if (dark)
      v = 0;
    else if (v > 0)
      v = v * dimmer / 100;
  }
}

void TOutputPipeline::HighlightPanTilt() {
  if (!FDevices)
    return;
  TDMXArray &m = POMaster.channels;
  const bool useColor = wpWizConfigPanTiltUseColor;
  const int count = FDevices->DeviceCount();
  for (int i = 1; i < count; ++i) {
    if (FDevices->OnlyFor3D(i) || FDevices->IsForSuperColor(i))
      continue;
    const int32_t dimmerCh = FDevices->ChannelOfType(i, CHANNEL_DIMMER);
    auto setDimmer = [&](int32_t v) {
      if (validChannel(dimmerCh))
        m[static_cast<size_t>(dimmerCh)] = v;
    };
    if (FDevices->HasAnyPanTilt(i)) {
      if (FDevices->IsSelected(i)) {
        if (useColor)
          FDevices->SetRGBFromWizardColor(i, POMaster, wpWizConfigPanTiltColorSelected);
        setDimmer(255);
        FDevices->SetDimmersValue(i, POMaster, 255);
      } else {
        if (useColor) {
          FDevices->SetRGBFromWizardColor(i, POMaster, wpWizConfigPanTiltColorUnSelected);
          setDimmer(255);
        } else {
          setDimmer(128);
        }
        FDevices->SetDimmersValue(i, POMaster, 128);
      }
    } else {
      FDevices->SetRGB(i, POMaster, 0, 0, 0);
      setDimmer(128);
      FDevices->SetDimmersValue(i, POMaster, 0);
    }
  }
}

void TOutputPipeline::VirtualDimmersAndCMY() {
  if (!FDevices)
    return;
  static constexpr int kVirtual[] = {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE,
                                     CHANNEL_WHITE,   CHANNEL_AMBAR,        CHANNEL_UV};
  static constexpr int kCMY[] = {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE};
  TDMXArray &m = POMaster.channels;
  const int count = FDevices->DeviceCount();
  for (int i = 1; i < count; ++i) {
    // Few fixtures mix at all: one look at each tells which.
    const uint8_t mixing = FDevices->ColourMixing(i);
    if (!mixing)
      continue;
    if (mixing & IEngineDevices::mixVirtualDimmer) {
      const int32_t dimmerCh = FDevices->ChannelOfType(i, CHANNEL_DIMMER);
      if (validChannel(dimmerCh)) {
        const int32_t d = std::max(m[static_cast<size_t>(dimmerCh)], 0);
        for (int t : kVirtual) {
          const int32_t c = FDevices->ChannelOfType(i, t);
          if (validChannel(c))
            m[static_cast<size_t>(c)] = static_cast<int32_t>(double(m[static_cast<size_t>(c)]) * d / 255.0);
        }
      }
    }
    if (mixing & IEngineDevices::mixCMY) {
      for (int t : kCMY) {
        const int32_t c = FDevices->ChannelOfType(i, t);
        if (validChannel(c))
          m[static_cast<size_t>(c)] = 255 - std::max(m[static_cast<size_t>(c)], 0);
      }
    }
  }
}

void TOutputPipeline::FixtureReset(int32_t count) {
  if (!FTables.channelReset)
    return;
  TDMXArray &m = POMaster.channels;
  const int32_t type = Controls.channelResetType.load(std::memory_order_relaxed);
  const int32_t value = Controls.channelResetValue.load(std::memory_order_relaxed);
  for (int32_t n = 1; n <= count; ++n) {
    if (!FTables.channelReset[n])
      continue;
    if (type == 0)
      m[static_cast<size_t>(n)] = value;
    else if (type == 1 && FTables.channelResetValues)
      m[static_cast<size_t>(n)] = FTables.channelResetValues[n];
  }
}

void TOutputPipeline::resetExt() { POMasterExt.ResetChannelsFull(); }

// In pieces, each by the library's copy thrice: the fastest way through these 768 KB, faster than
// one loop feeding all three buffers.
void TOutputPipeline::copyExtended(const int32_t *from, size_t count, int32_t *out, int32_t *out3D,
                                   int32_t *view3D) {
  constexpr size_t PIECE = 16384;
  for (size_t at = 0; at < count; at += PIECE) {
    const size_t n = std::min(PIECE, count - at);
    std::copy_n(from + at, n, out + at);
    std::copy_n(from + at, n, out3D + at);
    std::copy_n(from + at, n, view3D + at);
  }
}

void TOutputPipeline::FinalCopy(int32_t count, int32_t countExt, bool testMode) {
  TDMXArrayExt &out = POMasterOutput.channels;
  TDMXArrayExt &out3D = POMasterOutput3D.channels;
  const TDMXArray &defaults = PODefaultChannelValues.channels;
  const int32_t *lo = FTables.channelMinTable;
  const int32_t *hi = FTables.channelMaxTable;
  const bool *ptChange = FTables.wpPTCorrChange;
  const uint8_t *ptValue = FTables.wpPTCorrValue;
  const bool limits = lo && hi;
  const bool correction = ptChange && ptValue;
  auto finalLevel = [&](int32_t n, int32_t v) {
    if (v == -1)
      v = defaults[static_cast<size_t>(n)];
    if (limits) {
      const int32_t l = lo[n], h = hi[n];
      if (!(l == 0 && h == 255)) {
        if (v < 0)
          v = 0;
        v = (h - l) * v / 255 + l;
      }
    }
    out3D[static_cast<size_t>(n)] = v;
    if (correction && ptChange[n])
      out[static_cast<size_t>(n)] = std::clamp(v - int32_t(ptValue[n]) + 127, 0, 255);
    else
      out[static_cast<size_t>(n)] = v;
  };
  // Most channels have neither limits nor a pan/tilt correction: a block of eight of them only
  // takes the defaults, without the per-channel tests that a show with limits on a few channels
  // of every fixture turns into mispredicted branches.
  const auto plainBlock = [&](int32_t n) {
    if (limits) {
      const int32_t *l = lo + n, *h = hi + n;
      const int32_t anyLow = l[0] | l[1] | l[2] | l[3] | l[4] | l[5] | l[6] | l[7];
      const int32_t allHigh = h[0] & h[1] & h[2] & h[3] & h[4] & h[5] & h[6] & h[7];
      const int32_t anyHigh = h[0] | h[1] | h[2] | h[3] | h[4] | h[5] | h[6] | h[7];
      if (anyLow != 0 || allHigh != 255 || anyHigh != 255)
        return false;
    }
    if (correction) {
      uint64_t changes = 0;
      static_assert(sizeof(bool) == 1);
      std::memcpy(&changes, ptChange + n, sizeof(changes));
      if (changes != 0)
        return false;
    }
    return true;
  };
  const int32_t *src = testMode ? POTestDMXFixtures.channels.data() : POMaster.channels.data();
  const int32_t *def = defaults.data();
  int32_t *o = out.data();
  int32_t *o3 = out3D.data();
  int32_t n = 1;
  for (; n + 7 <= count; n += 8) {
    if (plainBlock(n)) {
      for (int32_t k = n; k < n + 8; ++k) {
        const int32_t v = src[k] == -1 ? def[k] : src[k];
        o3[k] = v;
        o[k] = v;
      }
    } else {
      for (int32_t k = n; k < n + 8; ++k)
        finalLevel(k, src[k]);
    }
  }
  for (; n <= count; ++n)
    finalLevel(n, src[n]);
  // The extended channels go out as the LED frames left them (test mode: as the test buffer holds
  // them once the highlight has drawn).
  const TDMXArrayExt &ext = testMode ? POTestDMXFixtures.channels : POMasterExt.channels;
  if (countExt > count)
    copyExtended(ext.data() + count + 1, size_t(countExt - count), o + count + 1, o3 + count + 1,
                 PublishedOutput().Filling().Output3D.channels.data() + count + 1);
}
