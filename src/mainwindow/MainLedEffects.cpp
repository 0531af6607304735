#include "mainwindow/MainLedEffects.h"

#include "clocks/TonwellBeat.h"
#include "remote/classTonwell.h"
#include "engine/classLiveColors.h"

int32_t TMainLedLiveColors::LiveColorIndex(int32_t n) const {
  if (n < 1 || n > 8)
    return LIVE_COLOR_OFF;
  return wpLiveColor[static_cast<size_t>(n)].load(std::memory_order_relaxed);
}

TSuperFastAudio TMainLedAudio::Read() const {
  TSuperFastAudio audio;
  audio.Frequencies = FServer.GetLevels();
  // The band-group triggers and rises of the beat detector, which runs on every accepted packet:
  // between packets they keep the last packet's word, as the effects expect.
  audio.Low = TonwellLow.load(std::memory_order_relaxed);
  audio.Mid = TonwellMid.load(std::memory_order_relaxed);
  audio.High = TonwellHigh.load(std::memory_order_relaxed);
  audio.DeltaLow = TonwellDeltaLow.load(std::memory_order_relaxed);
  audio.DeltaMid = TonwellDeltaMid.load(std::memory_order_relaxed);
  audio.DeltaHigh = TonwellDeltaHigh.load(std::memory_order_relaxed);
  return audio;
}
