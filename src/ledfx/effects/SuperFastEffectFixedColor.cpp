/*
 * Fills the canvas with one colour or leaves it unlit, first by the audio triggers and then by a
 * strobe counter that runs on whether or not a trigger fired.
 */
#include "ledfx/effects/SuperFastEffectFixedColor.h"

void TSuperFastEffectFixedColor::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = true;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectFixedColor::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Use audio"))
    FUseAudio = p.GetBooleanValue(name);
  else if (name == QLatin1String("Bass"))
    FBass = p.GetBooleanValue(name);
  else if (name == QLatin1String("Mid"))
    FMid = p.GetBooleanValue(name);
  else if (name == QLatin1String("Treble"))
    FTreble = p.GetBooleanValue(name);
  else if (name == QLatin1String("Strobe"))
    FStrobe = p.GetIntegerValue(name);
}

void TSuperFastEffectFixedColor::RenderEffectFrame() {
  TColor32 fill = 0; // fully transparent: the canvas is not lit
  // With no trigger chosen the canvas is lit without reading the audio; otherwise one matching
  // trigger is enough.
  if (!FBass && !FMid && !FTreble && !FUseAudio) {
    fill = GetColor();
  } else {
    const TSuperFastAudio audio = ReadSuperFastAudio();
    if ((FBass && audio.Low) || (FMid && audio.Mid) || (FTreble && audio.High) || (FUseAudio && FaudioLevelOn))
      fill = GetColor();
  }
  FRenderBmp.Clear(fill);
  if (FStrobe > 0) {
    if (FStrobeCount != 0)
      FRenderBmp.Clear(0);
    // With a strobe of 2 the count runs 0, 1, 2 and only 0 stays lit. Comparing with >= also
    // brings back a count left high when the strobe is lowered.
    if (++FStrobeCount >= FStrobe + 1)
      FStrobeCount = 0;
  }
}
