#pragma once
// What LED effects read of the rest of the desk, as narrow views installed once by the main
// window: the eight live colours of the wizards and the audio companion's band levels with the
// beat triggers derived from them. Both are program-wide values written by other threads and
// read by the output cycle without a lock; a view reads them whole and allocates nothing.

#include <array>
#include <atomic>
#include <cstdint>

// The audio that effects follow: the 16 band levels of the latest packet, a trigger flag per
// band group (low, mid, high) and the rise of each group's summed level since the packet before.
struct TSuperFastAudio {
  std::array<uint8_t, 16> Frequencies{};
  bool Low = false, Mid = false, High = false;
  int32_t DeltaLow = 0, DeltaMid = 0, DeltaHigh = 0;
};

class ISuperFastAudioView {
public:
  virtual ~ISuperFastAudioView() = default;
  virtual TSuperFastAudio Read() const = 0;
};

class ISuperFastLiveColors {
public:
  virtual ~ISuperFastLiveColors() = default;
  // The palette index of live colour n (1..8), as the wizards set it.
  virtual int32_t LiveColorIndex(int32_t n) const = 0;
};

// The installed views. Without an audio view effects hear silence; without a live-colour view
// every live colour is "Off" (palette entry 23). Set on the user-interface thread while no effect
// renders (at start and at shutdown).
ISuperFastAudioView *SuperFastAudioView();
void SetSuperFastAudioView(ISuperFastAudioView *view);
ISuperFastLiveColors *SuperFastLiveColors();
void SetSuperFastLiveColors(ISuperFastLiveColors *view);
// What the effects read through the installed views.
TSuperFastAudio ReadSuperFastAudio();
int32_t ReadSuperFastLiveColorIndex(int32_t n);

// The RGB triple of HSVtoRGB.
struct TRGB {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const TRGB &) const = default;
};
