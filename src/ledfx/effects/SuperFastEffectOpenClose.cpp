/*
 * Each step calls ClearFrame, then either swings one shared position out and back (directions 4
 * and 5) or walks a ring of slots, drawing each active pair before advancing it (0 to 3). Pairs
 * enter the ring through NewLine: after certain parameter changes, on a rise of the audio level,
 * or when a pair finishes.
 */
#include "ledfx/effects/SuperFastEffectOpenClose.h"

#include <algorithm>

void TSuperFastEffectOpenClose::InitializeEffect(TSuperFastEffectFlags &flags) {
  FLastAudio = false;
  FNextActiveLine = 0;
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  FLoopPosition = 0;
  FLoopDirection = false;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectOpenClose::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Direction")) {
    FDirection = p.GetIntegerValue(name);
    ClearLines();
  } else if (name == QLatin1String("Step")) {
    // At least 1, since a pair that never advanced would never finish. Pairs already under way
    // keep their position and take the new step.
    FStep = std::clamp(p.GetIntegerValue(name), 1, 20);
  } else if (name == QLatin1String("Line width")) {
    FLineWidth = std::clamp(p.GetIntegerValue(name), 1, 50);
  } else if (name == QLatin1String("Audio")) {
    FAudio = p.GetBooleanValue(name);
    ClearLines();
  } else if (name == QLatin1String("Stop at end")) {
    FStopAtEnd = p.GetBooleanValue(name);
    ClearLines();
  }
}

void TSuperFastEffectOpenClose::NewLine() {
  FLines[size_t(FNextActiveLine)] = {true, 0};
  // After slot 39 comes slot 0.
  FNextActiveLine = FNextActiveLine >= SlotCount - 1 ? 0 : FNextActiveLine + 1;
}

void TSuperFastEffectOpenClose::ClearLines() {
  for (TSuperFastEffectOpenCloseLine &l : FLines)
    l.Active = false;
  NewLine();
}

void TSuperFastEffectOpenClose::RenderEffectFrame() {
  ClearFrame();
  if (FaudioLevelOn != FLastAudio) {
    // Remembered even with Audio off, so switching it on while the level is already high waits for
    // the next rise.
    FLastAudio = FaudioLevelOn;
    if (FLastAudio && FAudio)
      NewLine();
  }
  const int32_t w = FRenderBmp.Width(), h = FRenderBmp.Height();
  const int32_t cx = w / 2, cy = h / 2;
  if (FDirection == 4 || FDirection == 5) {
    const bool across = FDirection == 4;
    for (int32_t k = 0; k < FLineWidth; ++k) {
      const int32_t c = across ? cx : cy;
      const TColor32 first = GetColor();
      across ? vertical(c - FLoopPosition - k, first) : horizontal(c - FLoopPosition - k, first);
      const TColor32 second = GetColor();
      across ? vertical(c + FLoopPosition + k, second) : horizontal(c + FLoopPosition + k, second);
    }
    if (!FLoopDirection) {
      FLoopPosition += FStep;
      // With cx 5 and step 2 the positions drawn are 0, 2, 4, 6, 4, 2, 0: the turn comes after
      // passing the middle distance.
      if (FLoopPosition >= (across ? cx : cy))
        FLoopDirection = true;
    } else {
      FLoopPosition -= FStep;
      if (FLoopPosition < 1)
        FLoopDirection = false;
    }
    return;
  }
  // Without this, other values would fall into the default branches and draw as 3.
  if (FDirection < 0 || FDirection > 3)
    return;
  // A finished pair may start the next one in a later slot, which then draws in this same step.
  for (TSuperFastEffectOpenCloseLine &line : FLines) {
    if (!line.Active)
      continue;
    const int32_t P = line.Position;
    for (int32_t k = 0; k < FLineWidth; ++k) {
      const TColor32 first = GetColor();
      switch (FDirection) {
      case 0: vertical(cx - P - k, first); break;
      case 1: horizontal(cy - P - k, first); break;
      case 2: vertical(w - P - k, first); break;
      default: horizontal(h - P - k, first); break;
      }
      const TColor32 second = GetColor();
      switch (FDirection) {
      case 0: vertical(cx + P + k, second); break;
      case 1: horizontal(cy + P + k, second); break;
      case 2: vertical(P + k, second); break;
      default: horizontal(P + k, second); break;
      }
    }
    line.Position += FStep;
    // Closing pairs also end after half the canvas, where they meet: at width 10 and step 1,
    // positions 0 to 5 are drawn.
    const bool finished = FDirection == 0 || FDirection == 2 ? cx + line.Position > w : cy + line.Position > h;
    if (finished) {
      line.Active = false;
      // From the last slot the new pair lands in slot 0, already passed, and first draws next
      // step.
      if (!FAudio && !FStopAtEnd)
        NewLine();
    }
  }
}
