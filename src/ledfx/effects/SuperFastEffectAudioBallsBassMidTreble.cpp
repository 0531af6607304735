/*
 * Turns the audio triggers into filled circles, with no ball remembered between frames.
 * RenderEffectFrame takes one snapshot of the audio values and passes each group's switch,
 * trigger, rise, size and colour to the same local function. That function asks Radius for the
 * size and draws at a random spot. While a trigger still reads as set, every further frame drops
 * another circle.
 */
#include "ledfx/effects/SuperFastEffectAudioBallsBassMidTreble.h"

#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>

void TSuperFastEffectAudioBallsBassMidTreble::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  // The three group colours take the place of the colour source.
  flags.UseDefaultColorParameters = false;
  flags.RandomColorOption = true;
  GlobalRandom().Randomize();
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectAudioBallsBassMidTreble::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  // Reads the parameter only when a branch calls it, so it runs for the three size names alone and
  // keeps a stored value within 5 to 300.
  const auto size = [&] { return std::clamp(p.GetIntegerValue(name), 5, 300); };
  if (name == QLatin1String("Bass"))
    FBass = p.GetBooleanValue(name);
  else if (name == QLatin1String("Bass max size"))
    FBassMaxSize = size();
  else if (name == QLatin1String("Bass color"))
    FBassColor = p.GetColorValue(name);
  else if (name == QLatin1String("Mid"))
    FMid = p.GetBooleanValue(name);
  else if (name == QLatin1String("Mid max size"))
    FMidMaxSize = size();
  else if (name == QLatin1String("Mid color"))
    FMidColor = p.GetColorValue(name);
  else if (name == QLatin1String("Treble"))
    FTreble = p.GetBooleanValue(name);
  else if (name == QLatin1String("Treble max size"))
    FTrebleMaxSize = size();
  else if (name == QLatin1String("Treble color"))
    FTrebleColor = p.GetColorValue(name);
}

// Scales linearly: a rise of 250 with a maximum of 60 gives 30. Only the upper end is limited, so
// a rise of -100 gives -12.
int32_t TSuperFastEffectAudioBallsBassMidTreble::Radius(int32_t rise, int32_t maxSize) {
  // In floating point: a rise far below zero times the size would overflow 32 bits.
  return int32_t(Trunc(double(std::min(rise, 500)) * maxSize / 500.0));
}

void TSuperFastEffectAudioBallsBassMidTreble::RenderEffectFrame() {
  ClearFrame();
  // Read once: the receiver's thread may be writing the next packet's values meanwhile.
  const TSuperFastAudio audio = ReadSuperFastAudio();
  TRandomGenerator &random = GlobalRandom();
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  const auto drop = [&](bool on, bool trigger, int32_t rise, int32_t maxSize, TColor32 color) {
    if (!on || !trigger)
      return;
    const int32_t r = Radius(rise, maxSize);
    // Only the centre is kept on the canvas; a circle near an edge can reach beyond it.
    const int32_t x = random.Random(W);
    const int32_t y = random.Random(H);
    FRenderBmp.FillCircle2(x, y, r, color);
  };
  // The groups are independent, so one frame can draw up to three circles, with treble last.
  drop(FBass, audio.Low, audio.DeltaLow, FBassMaxSize, FBassColor);
  drop(FMid, audio.Mid, audio.DeltaMid, FMidMaxSize, FMidColor);
  drop(FTreble, audio.High, audio.DeltaHigh, FTrebleMaxSize, FTrebleColor);
}
