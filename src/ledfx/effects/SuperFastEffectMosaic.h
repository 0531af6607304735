#pragma once
// A grid of quadrilateral tiles, each fading in and out in one of six colours and taking a new
// colour each time it has faded to black; with "Move" the inner corners of the grid wobble on
// small ellipses, so that the tiles breathe.
//
// All per-point state lives in fixed arrays of the object (51 x 51 points: grids up to 50 x 50
// tiles); a step allocates nothing. The tiles are filled anti-aliased by a scanline fill of our
// own: the platform painter allocates on every polygon.

#include "ledfx/engine/SuperFastEffect.h"

#include <QPointF>
#include <array>
#include <span>

struct TPolyDraw {
  TColor32 color = clBlack32;     // one of the six colours
  bool fw = false;                // the wobble angle runs backwards
  double lastAngle = 0;           // wobble angle, radians
  double step = 0.005;            // angle change per step
  int32_t randomizeCounter = 0;   // steps until the motion is drawn anew
  bool fadeIn = false;            // brightening, else darkening
  int32_t fadeStep = 0;           // 0 .. fadeTotal
  int32_t fadeTotal = 0;          // 0 .. 499
  TColor32 colorFade = clBlack32; // color scaled by fadeStep / fadeTotal: the colour drawn
};

class TSuperFastEffectMosaic : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr int32_t MaxCount = 50;
  static constexpr std::array<TSuperFastParameterDecl, 9> ParameterTable{{
      {"Count X", evtInteger, "2,50", "3"},
      {"Count Y", evtInteger, "2,50", "3"},
      {"Color 1", evtColor, "", "255,0,0"},
      {"Color 2", evtColor, "", "255,0,255"},
      {"Color 3", evtColor, "", "255,0,200"},
      {"Color 4", evtColor, "", "160,0,255"},
      {"Color 5", evtColor, "", "255,60,0"},
      {"Color 6", evtColor, "", "240,40,0"},
      {"Move", evtBoolean, "", "false"},
  }};

  // The grid's counts as used for the arrays: kept to 2..50 whatever the parameter holds.
  int32_t CountX() const;
  int32_t CountY() const;
  const QPointF &Original(int32_t i, int32_t j) const { return aPolysOriginal[size_t(i)][size_t(j)]; }
  const QPointF &Moved(int32_t i, int32_t j) const { return aPolysNew[size_t(i)][size_t(j)]; }
  const TPolyDraw &Draw(int32_t i, int32_t j) const { return aPolysDraw[size_t(i)][size_t(j)]; }
  TPolyDraw &Draw(int32_t i, int32_t j) { return aPolysDraw[size_t(i)][size_t(j)]; }
  std::array<TColor32, 6> Colors() const { return {FColor1, FColor2, FColor3, FColor4, FColor5, FColor6}; }

  void UpdateColor(int32_t i, int32_t j);
  void RecalculatePolyArray();

  // Fills a polygon (up to eight points, a pixel covering x .. x + 1) by the even-odd rule with
  // anti-aliased edges: each pixel gets the colour blended by the share of it that is covered.
  static void FillPolygonAA(TSuperFastImage &bmp, std::span<const QPointF> points, TColor32 color);

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void NewColor(TPolyDraw &d);
  void RandomizeFade(int32_t i, int32_t j);
  void RandomizePolyDraw(int32_t i, int32_t j, bool withColor);
  void MovePolyArray();

  using TGrid = std::array<std::array<QPointF, MaxCount + 1>, MaxCount + 1>;
  TGrid aPolysOriginal{};
  TGrid aPolysNew{};
  std::array<std::array<TPolyDraw, MaxCount + 1>, MaxCount + 1> aPolysDraw{};
  int32_t FLastCountX = -1, FLastCountY = -1;
  int32_t FCountX = 3, FCountY = 3;
  double FX = 0, FY = 0;
  TColor32 FColor1 = clBlack32, FColor2 = clBlack32, FColor3 = clBlack32, FColor4 = clBlack32,
           FColor5 = clBlack32, FColor6 = clBlack32;
  bool FMove = false;
};
