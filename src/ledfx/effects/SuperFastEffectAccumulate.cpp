/*
 * Moves a bar along one axis, a line width per frame, and keeps a solid block at one end of that
 * axis. FFilling selects the phase, FPosCurrent is the bar and FPosStop is the block's inner edge.
 * RenderEffectFrame clears and redraws both from these fields, so progress lives in the fields and
 * not in the pixels. Forward and Backward mirror each other. Their positions only make sense for
 * the direction and width they started with, so a change of either goes through ResetVars.
 */
#include "ledfx/effects/SuperFastEffectAccumulate.h"

#include <algorithm>

void TSuperFastEffectAccumulate::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  FStopAtEnd = false;
  DeclareParameters(ParameterTable);
  // The setters return early on an unchanged value, so defaults equal to the member values would
  // not place the two ends; this call does.
  ResetVars();
}

void TSuperFastEffectAccumulate::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Direction"))
    SetDirectionIndex(uint32_t(p.GetIntegerValue(name)));
  else if (name == QLatin1String("Line width"))
    SetLineWidth(p.GetIntegerValue(name));
  else if (name == QLatin1String("Stop at end"))
    FStopAtEnd = p.GetBooleanValue(name);
}

void TSuperFastEffectAccumulate::SetDirectionIndex(uint32_t value) {
  if (value == FDirectionIndex)
    return;
  // Stored before ResetVars, which picks the start and stop edges from it.
  FDirectionIndex = value;
  ResetVars();
  ClearRenderBmp();
}

void TSuperFastEffectAccumulate::SetLineWidth(int32_t value) {
  // Clamped before the comparison, so going from 20 to 25 does not restart the run. The minimum of
  // 1 keeps the bar moving, since the width is also its step.
  value = std::clamp(value, 1, 20);
  if (value == FLineWidth)
    return;
  FLineWidth = value;
  ResetVars();
}

void TSuperFastEffectAccumulate::ResetVars() {
  FFilling = true;
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  switch (FDirectionIndex) {
  case 0: FPosStop = W; FPosCurrent = 0; break;
  case 1: FPosStop = 0; FPosCurrent = W; break;
  case 2: FPosStop = H; FPosCurrent = 0; break;
  case 3: FPosStop = 0; FPosCurrent = H; break;
  default: break;
  }
}

void TSuperFastEffectAccumulate::DrawBar(bool vertical) {
  const int32_t half = FLineWidth / 2;
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  const auto line = [&](int32_t at) {
    if (vertical)
      FRenderBmp.VertLineS(at, 0, H, GetColor());
    else
      FRenderBmp.HorzLineS(0, at, W, GetColor());
  };
  // A width of 1 halves to 0 and the loop below would draw nothing, so it gets its single line
  // here. Width 2 at position 10 covers 9 and 10.
  if (half == 0) {
    line(FPosCurrent);
    return;
  }
  for (int32_t k = -half; k < half; ++k)
    line(FPosCurrent + k);
}

// With size 10 and width 2, the first bar is drawn at 0, 2, 4, 6 and 8; then FPosCurrent reaches
// 10, FPosStop drops to 8 and the next bar starts at 0. Each bar therefore has a shorter way than
// the one before.
void TSuperFastEffectAccumulate::Forward(bool vertical, int32_t size) {
  const int32_t LW = FLineWidth;
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  // The block from the far edge in: columns (rows) FPosStop .. size - 1.
  const auto fillFar = [&] {
    if (vertical)
      FRenderBmp.FillRectS(FPosStop, 0, W, H, GetColor());
    else
      FRenderBmp.FillRectS(0, FPosStop, W, H, GetColor());
  };
  const auto fillNear = [&] {
    if (vertical)
      FRenderBmp.FillRectS(0, 0, FPosStop, H, GetColor());
    else
      FRenderBmp.FillRectS(0, 0, W, FPosStop, GetColor());
  };
  if (FFilling) {
    DrawBar(vertical);
    fillFar();
    FPosCurrent += LW;
    if (FPosCurrent >= FPosStop) {
      FPosStop -= LW;
      // Waits until the edge is a full width beyond 0 before emptying starts from the far end.
      // "Stop at end" is read only while filling, so switching it on during emptying lets that
      // phase finish first.
      if (!FStopAtEnd && FPosStop <= -LW) {
        FFilling = false;
        FPosCurrent = FPosStop = size;
      } else {
        // Held full, the block's edge stays just beyond the canvas: the canvas looks the same
        // and the edge cannot run away however long the show holds it.
        if (FStopAtEnd)
          FPosStop = std::max(FPosStop, -LW);
        FPosCurrent = 0;
      }
    }
  } else {
    fillNear();
    DrawBar(vertical);
    FPosCurrent += LW;
    // The bar leaves completely before the block gives up its next slice. In the example above,
    // the bar passes 12, FPosStop goes from 10 to 8 and the next bar departs from 8.
    if (FPosCurrent >= size + LW) {
      FPosStop -= LW;
      if (FPosStop > -LW) {
        FPosCurrent = FPosStop;
      } else {
        FFilling = true;
        FPosStop = size;
        FPosCurrent = 0;
      }
    }
  }
}

void TSuperFastEffectAccumulate::Backward(bool vertical, int32_t size) {
  const int32_t LW = FLineWidth;
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  const auto fillNear = [&] {
    if (vertical)
      FRenderBmp.FillRectS(0, 0, FPosStop, H, GetColor());
    else
      FRenderBmp.FillRectS(0, 0, W, FPosStop, GetColor());
  };
  const auto fillFar = [&] {
    if (vertical)
      FRenderBmp.FillRectS(FPosStop, 0, W, H, GetColor());
    else
      FRenderBmp.FillRectS(0, FPosStop, W, H, GetColor());
  };
  if (FFilling) {
    DrawBar(vertical);
    fillNear();
    FPosCurrent -= LW;
    if (FPosCurrent <= FPosStop) {
      FPosStop += LW;
      // Mirror of Forward's limit: with size 10 and width 2, FPosStop climbs 0, 2, ... 12 before
      // the phase turns.
      if (!FStopAtEnd && FPosStop >= size + LW) {
        FFilling = false;
        FPosCurrent = FPosStop = 0;
      } else {
        if (FStopAtEnd)
          FPosStop = std::min(FPosStop, size + LW);
        FPosCurrent = size;
      }
    }
  } else {
    fillFar();
    DrawBar(vertical);
    FPosCurrent -= LW;
    if (FPosCurrent <= -LW) {
      FPosStop += LW;
      if (FPosStop < size + LW) {
        FPosCurrent = FPosStop;
      } else {
        FFilling = true;
        FPosStop = 0;
        FPosCurrent = size;
      }
    }
  }
}

void TSuperFastEffectAccumulate::RenderEffectFrame() {
  ClearFrame();
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  switch (FDirectionIndex) {
  case 0: Forward(true, W); break;
  case 1: Backward(true, W); break;
  case 2: Forward(false, H); break;
  case 3: Backward(false, H); break;
  default: break; // a direction beyond the list draws nothing
  }
}
