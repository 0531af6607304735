#pragma once
// Small helpers of the LED effect tests: a counting effect, fake audio and live-colour views.

#include "ledfx/engine/SuperFastEffect.h"
#include "ledfx/engine/SuperFastEffectTypes.h"

#include <array>

// Draws frame number n (from 1) as the solid colour (n, 0, 0) over the whole drawing.
class TCountingEffect : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;
  int Frames = 0;
  bool WantTrail = false;
  TSuperFastEffectFlags Flags;
  std::vector<QString> Applied; // names passed to SetParameterEffect

  using TSuperFastEffect::ClearFrame;

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override { flags = Flags; }
  void SetParameterEffect(const QString &name, const TSuperFastValue &) override { Applied.push_back(name); }
  void RenderEffectFrame() override {
    ++Frames;
    FRenderBmp.Clear(Color32(uint8_t(Frames), 0, 0));
  }
};

// Fake audio: the test sets what the effects read.
class TFakeAudio final : public ISuperFastAudioView {
public:
  TSuperFastAudio Audio;
  TSuperFastAudio Read() const override { return Audio; }
};

class TFakeLiveColors final : public ISuperFastLiveColors {
public:
  std::array<int32_t, 9> Index{23, 23, 23, 23, 23, 23, 23, 23, 23};
  int32_t LiveColorIndex(int32_t n) const override { return Index[size_t(n)]; }
};

// Installs a view for the life of a test.
template <class View, auto Set> struct TInstalled {
  View view;
  TInstalled() { Set(&view); }
  ~TInstalled() { Set(nullptr); }
};
using TInstalledAudio = TInstalled<TFakeAudio, SetSuperFastAudioView>;
using TInstalledLiveColors = TInstalled<TFakeLiveColors, SetSuperFastLiveColors>;
