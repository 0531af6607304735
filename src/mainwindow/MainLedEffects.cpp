#include "mainwindow/MainLedEffects.h"

#include "remote/classTonwell.h"
#include "wizards/classLiveColors.h"

int32_t TMainLedLiveColors::LiveColorIndex(int32_t n) const {
  if (n < 1 || n > 8)
    return LIVE_COLOR_OFF;
  return wpLiveColor[static_cast<size_t>(n)].load(std::memory_order_relaxed);
}

TSuperFastAudio TMainLedAudio::Read() const {
  TSuperFastAudio audio;
  audio.Frequencies = FServer.GetLevels();
  return audio;
}
