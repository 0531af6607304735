/*
 * Runs a fixed set of line slots fed by audio triggers. In each frame ProcessCorners turns the
 * triggers into new lines through AddLine, then RenderEffectFrame advances, draws and finally
 * frees the active slots. A line carries its own direction, colour and step, so changed settings
 * affect only lines started later.
 */
#include "ledfx/effects/SuperFastEffectAudioCorners.h"

#include "platform/Rtl.h"

#include <algorithm>

void TSuperFastEffectAudioCorners::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  nextDirection = 1;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectAudioCorners::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Style"))
    FStyle = p.GetIntegerValue(name);
  else if (name == QLatin1String("Max line width"))
    FLineWidth = std::clamp(p.GetIntegerValue(name), 1, 20);
  else if (name == QLatin1String("Bass"))
    FBass = p.GetBooleanValue(name);
  else if (name == QLatin1String("Mid"))
    FMid = p.GetBooleanValue(name);
  else if (name == QLatin1String("Treble"))
    FTreble = p.GetBooleanValue(name);
}

void TSuperFastEffectAudioCorners::AddLine(int32_t step) {
  for (TCornerCoordinates &c : aCorners) {
    if (c.Active)
      continue;
    c.Step = step;
    // Drawing adds the step first, so the line's first visible position is exactly 0.
    c.Position = -step;
    c.Color = GetColor();
    c.Active = true;
    if (FStyle == 1) {
      c.Direction = 5;
    } else if (FStyle == 2) {
      c.Direction = 6;
    } else {
      // "All sides", and a style beyond the list: the four corners in turn.
      c.Direction = nextDirection;
      // Advances only when a line really starts in this style; triggers dropped for want of a slot
      // do not skip a corner.
      nextDirection = nextDirection >= 4 ? 1 : nextDirection + 1;
    }
    return;
  }
}

void TSuperFastEffectAudioCorners::ProcessCorners() {
  // Read once: the receiver's thread may be writing the next packet's values meanwhile.
  const TSuperFastAudio audio = ReadSuperFastAudio();
  const auto start = [&](bool on, bool trigger, int32_t rise) {
    // With a maximum width of 5, a rise of 250 gives 2 + 1 = 3 and a rise of 500 gives 6. The
    // added 1 keeps the step above zero, without which a line would never move on and free its
    // slot.
    if (on && trigger)
      AddLine(int32_t(Trunc(std::clamp(rise, 0, 500) * FLineWidth / 500.0)) + 1);
  };
  start(FBass, audio.Low, audio.DeltaLow);
  start(FMid, audio.Mid, audio.DeltaMid);
  start(FTreble, audio.High, audio.DeltaHigh);
}

void TSuperFastEffectAudioCorners::RenderEffectFrame() {
  ProcessCorners();
  ClearFrame();
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  for (TCornerCoordinates &c : aCorners) {
    if (!c.Active)
      continue;
    c.Position += c.Step;
    const int32_t P = c.Position, half = c.Step / 2;
    // Step 3 draws offsets -1 to 1, three lines; step 1 halves to 0 and draws offsets 0 and 1.
    const int32_t from = half == 0 ? 0 : -half, to = half == 0 ? 1 : half;
    for (int32_t j = from; j <= to; ++j) {
      switch (c.Direction) {
      case 1: FRenderBmp.LineS(-1, P + j, P + j, -1, c.Color); break;
      case 2: FRenderBmp.LineS(W, P + j, W - P - j, 0, c.Color); break;
      case 3: FRenderBmp.LineS(W, H - P - j, W - P - j, H, c.Color); break;
      case 4: FRenderBmp.LineS(0, H - P + j, P - j, H, c.Color); break;
      case 5: FRenderBmp.LineS(0, P + j, W, P + j, c.Color); break;
      case 6: FRenderBmp.LineS(0, H - P - j, W, H - P - j, c.Color); break;
      default: break;
      }
    }
    // A diagonal reaches the opposite corner at about W + H. Horizontal lines share this limit, so
    // they hold their slot for a while after leaving the canvas. On 60 x 40, a step of 6 ends at
    // 102.
    if (P > W + H)
      c.Active = false;
  }
}
