#pragma once
// Shows a rectangle of the computer's screen on the matrix, scaled to it (nearest pixel),
// optionally tinted with the effect colour by brightness.
//
// The screen is never read here: the user-interface thread grabs the area (ScreenCaptureFeed),
// scales it to the drawing's size and publishes it through a triple buffer: it fills its own
// back buffer and swaps it with the middle one atomically; a step takes the middle one when it is
// newer than the one it shows. A step therefore copies the newest complete picture and never
// waits or allocates. Until the first picture arrives, and where the area lies off the screen,
// the matrix is black.

#include "ledfx/engine/ScreenCaptureFeed.h"
#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <atomic>

class TSuperFastEffectScreenCapture : public TSuperFastEffect, public IScreenCaptureTarget {
public:
  using TSuperFastEffect::TSuperFastEffect;
  ~TSuperFastEffectScreenCapture() override;

  static constexpr std::array<TSuperFastParameterDecl, 2> ParameterTable{{
      {"Screen area", evtScreenArea, "", "0,0,20,20"},
      {"Use colors", evtBoolean, "", "false"},
  }};

  // The area as given (left, top, right, bottom; right and bottom exclusive).
  void SetScreenArea(const TScreenArea &r) { FScreenArea = r; }
  const TScreenArea &ScreenArea() const { return FScreenArea; }
  void SetUseColors(bool value) { FUseColors = value; }
  bool UseColors() const { return FUseColors; }

  // The area normalised (corners in order) and at least 1 x 1: a text with right < left never
  // gives a negative size.
  QRect CaptureArea() const override;
  // User-interface thread: scales the picture into the back buffer and publishes it.
  void DeliverCapture(const QImage &picture, const QPoint &at) override;

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  static constexpr uint32_t FRESH = 4; // the middle buffer holds a picture not shown yet

  bool FUseColors = false;
  TScreenArea FScreenArea;
  std::array<TSuperFastImage, 3> FBuffers;
  int32_t FBack = 0;                      // user-interface thread's
  std::atomic<uint32_t> FMiddle{1};       // index, plus FRESH
  int32_t FFront = 2;                     // output cycle's
  bool FRegistered = false;
};
