#pragma once
// The characters of a text one at a time, each for a set interval, on the whole canvas or one per
// LED frame (the same one, or the next ones in turn); random symbols while the audio level is on.
//
// Each character is drawn once into a small bitmap of its own when the text, the font or its size
// changes (on the user-interface thread); a step only copies those bitmaps and allocates nothing.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <memory>
#include <vector>

class TSuperFastEffectChars : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  // "Text font" takes the screen's font list as its options and the index of "Tahoma" as its
  // default when declared (with the hidden "Text font name" right after it); its row holds no list.
  static constexpr std::array<TSuperFastParameterDecl, 11> ParameterTable{{
      {"Interval", evtInteger, "1,600", "1"},
      {"Chars", evtFreeText, "100", "9876543210"},
      {"Text font", evtListOption, "", ""},
      {"Font size", evtInteger, "5,60", "10"},
      {"Random on audio", evtBoolean, "", "false"},
      {"Static", evtBoolean, "", "false"},
      {"Stop at end", evtBoolean, "", "true"},
      {"Split", evtBoolean, "", "false"},
      {"Distribute when split", evtBoolean, "", "false"},
      {"Invert horizontal", evtBoolean, "", "false"},
      {"Invert vertical", evtBoolean, "", "false"},
  }};
  // The symbols shown at random while the audio level is on, in their stored order.
  static constexpr std::array<char16_t, 12> Symbols{u':', u'%', u'$', u'#', u'@', u'!', u'+', u'=', u'-', u'/', u'\\', u'*'};
  // The most different characters kept drawn; a text with more draws only the first ones.
  static constexpr int32_t MaxGlyphs = 256;
  static constexpr int32_t MaxRecorded = 64;

  int32_t CurChar() const { return FCurChar; }
  int32_t IntervalCount() const { return FIntervalCount; }
  // The family the characters are drawn in.
  QString FontFamily() const { return FFontFamily; }
  // The characters the last step drew, in drawing order (the first MaxRecorded of them).
  QString LastDrawn() const { return QString(FDrawn.data(), FDrawnCount); }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  struct TGlyph {
    QChar Char;
    TSuperFastImage Bitmap{0, 0, true};
  };
  // The next character at the working position p (or a random symbol while audio is on).
  QChar GetChar(int32_t &p);
  void RenderChar(QChar c, int32_t x, int32_t y, int32_t w, int32_t h);
  const TGlyph *findGlyph(QChar c) const;
  void rebuildGlyphs();

  QString FChars = QStringLiteral("9876543210");
  int32_t FCurChar = 1;
  int32_t FIntervalCount = 0;
  int32_t FInterval = 1;
  bool FStopAtEnd = true;
  bool FStatic = false;
  bool FSplit = false;
  bool FDistributeWhenSplit = false;
  bool FInvertHorizontal = false;
  bool FInvertVertical = false;
  bool FRandomOnAudio = false;
  int32_t FTextFont = 0;
  QString FTextFontName;
  int32_t FFontSize = 10;
  QString FFontFamily;
  bool FDeclared = false;
  std::vector<std::unique_ptr<TGlyph>> FGlyphs;
  std::array<QChar, MaxRecorded> FDrawn{};
  int32_t FDrawnCount = 0;
};
