#pragma once
// A line of text in a screen font, rendered once into a bitmap of its own (optionally scaled,
// turned by quarter turns and filled with the current date and time), that moves across the
// canvas in one of four directions, optionally on a sine wave, or stands still in the centre.

#include "ledfx/engine/SuperFastEffect.h"

#include <QDateTime>
#include <QPoint>
#include <array>

class TSuperFastEffectScrollingText : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  // "Text font" takes the screen's font list as its options and the index of "Tahoma" as its
  // default when declared; the rows here hold no list.
  static constexpr std::array<TSuperFastParameterDecl, 14> ParameterTable{{
      {"Direction", evtListOption, "Top->Bottom, Bottom->Top, Left->Right, Right->Left", "3"},
      {"Text rotation", evtListOption, "0,90,180,270", "0"},
      {"Static", evtBoolean, "", "false"},
      {"Size", evtInteger, "1,50", "16"},
      {"Sine", evtInteger, "0,10", "0"},
      {"Sine step", evtInteger, "1,20", "5"},
      {"Sine static", evtBoolean, "", "false"},
      {"Step", evtInteger, "1,10", "2"},
      {"Position", evtInteger, "-100,100", "-3"},
      {"Test date time", evtBoolean, "", "false"},
      {"Text", evtFreeText, "100", "Korvane"},
      {"Text font", evtListOption, "", ""},
      {"Scale X", evtInteger, "20,300", "100"},
      {"Scale Y", evtInteger, "20,300", "100"},
  }};

  // The local date and time the tokens read; tests install a fixed one.
  static inline QDateTime (*CurrentDateTime)() = &QDateTime::currentDateTime;
  // s with "!DD", "!MM", "!YYYY", "!YY", "!hh", "!mm" and "!ss" replaced, in that order.
  static QString ReplaceDateTimeTokens(const QString &s, const QDateTime &now);

  const TSuperFastImage &TextBmp() const { return *FTextBmp; }
  QPoint PointLeft() const { return FPointLeft; }
  // The family the text is drawn in.
  QString FontFamily() const { return FFontFamily; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void RenderTextBitmap();
  void SetTextNew();
  void DrawScrollingText();

  QString FText;
  int32_t FTextFont = 0;
  QString FTextFontName;
  int32_t FSize = 16;
  int32_t FDirection = 0;
  int32_t FPosition = -3;
  int32_t FStep = 2;
  int32_t FSine = 0;
  int32_t FSineStep = 5;
  bool FSineStatic = false;
  bool FStatic = false;
  bool FTestDateTime = false;
  int32_t FTextRotation = 0;
  int32_t FScaleX = 100, FScaleY = 100;
  QPoint FPointLeft;
  // The text as drawn, scaled, and turned after scaling; FTextBmp is the result.
  TSuperFastImage FTextBmpA{0, 0, true};
  TSuperFastImage FTextBmpB{0, 0, true};
  TSuperFastImage FTextBmpC{0, 0, true};
  TSuperFastImage *FTextBmp = &FTextBmpA;
  bool FRedrawTextBmp = true;
  bool FHaveTextBmp = false;
  QString FBuiltText; // what the text bitmap shows
  QString FFontFamily;
};
