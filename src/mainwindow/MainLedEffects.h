#pragma once
// What the main window gives the LED effects to read: the wizards' live colours and the audio
// companion's band levels, with the triggers and rises of the audio receiver's beat detection.

#include "ledfx/engine/SuperFastEffectTypes.h"

class TTonwellServer;

class TMainLedLiveColors final : public ISuperFastLiveColors {
public:
  int32_t LiveColorIndex(int32_t n) const override;
};

class TMainLedAudio final : public ISuperFastAudioView {
public:
  explicit TMainLedAudio(const TTonwellServer &server) : FServer(server) {}
  TSuperFastAudio Read() const override;

private:
  const TTonwellServer &FServer;
};
