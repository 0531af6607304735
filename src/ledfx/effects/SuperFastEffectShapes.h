#pragma once
// Shapes that grow at random or grid places for a fixed number of steps and then all restart
// together: rectangles, circles, diamonds, stars, hearts, or a text (or one letter of it) that
// grows in size.

#include "ledfx/engine/SuperFastEffect.h"

#include <QChar>
#include <array>
#include <vector>

struct TShapeCoordinates {
  int32_t Fx = 0, Fy = 0;     // anchor: top-left of rectangles, centre of the others
  int32_t Width = 0;          // growth, + "Step" per step
  int32_t Size = 0;           // age in steps
  TColor32 Color = clBlack32; // the shape's own random solid colour
  QChar Letter;               // one character of the text; none until the first restart
  bool HasLetter = false;
};

class TSuperFastEffectShapes : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  // "Text font" takes the screen's font list as its options when declared.
  static constexpr std::array<TSuperFastParameterDecl, 8> ParameterTable{{
      {"Style", evtListOption,
       "\"Open Rectangle\",\"Filled Rectangle\",\"OpenCircle\",\"Filled Circle\", \"Open Diamond\",\"Filled "
       "Diamond\",\"Open Star\",\"Filled Star\",Text,Heart",
       "0"},
      {"Count", evtInteger, "1,100", "1"},
      {"Size", evtInteger, "1,50", "2"},
      {"Step", evtInteger, "1,20", "2"},
      {"Text", evtFreeText, "100", "Korvane"},
      {"Text font", evtListOption, "", ""},
      {"Only chars", evtBoolean, "", "False"},
      {"Align", evtBoolean, "", "False"},
  }};

  void SetCount(int32_t n);
  void SetAlign(bool align);
  QPoint GetAlignedPoint(int32_t i) const;
  const std::vector<TShapeCoordinates> &Shapes() const { return FShapes; }
  int32_t AlignXCount() const { return FAlignXCount; }
  int32_t AlignYCount() const { return FAlignYCount; }
  int32_t AlignWidth() const { return FAlignWidth; }
  int32_t AlignHeight() const { return FAlignHeight; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void Place(TShapeCoordinates &s, int32_t i);
  void DrawShape(const TShapeCoordinates &s, TColor32 color);

  std::vector<TShapeCoordinates> FShapes;
  int32_t FCount = 0;
  int32_t FSize = 3;
  int32_t FStep = 2;
  int32_t FStyle = 0;
  QString FText;
  int32_t FTextFont = 0;
  QString FTextFontName;
  bool FOnlyChars = false;
  bool FAlign = false;
  int32_t FAlignXCount = 0, FAlignYCount = 0, FAlignWidth = 0, FAlignHeight = 0;
  QString FLetterText; // the one letter being drawn, kept so that drawing it reuses its storage
};
