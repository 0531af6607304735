/*
 * Shows characters of a text in turn, on the whole canvas or in each split frame. rebuildGlyphs
 * renders every needed character to a bitmap when the text or font changes, so drawing a frame
 * only looks up and copies pixels. RenderEffectFrame advances the 1-based FCurChar by counting
 * frames, GetChar picks the character and RenderChar centres it in its rectangle. The clip
 * rectangle is shared state that RenderChar narrows and RenderEffectFrame restores.
 */
#include "ledfx/effects/SuperFastEffectChars.h"

#include "ledfx/effects/SuperFastEffectText.h"
#include "ledfx/engine/SuperFastFrameInfo.h"
#include "platform/Random.h"

#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcChars, "veltrano.ledfx.chars")

void TSuperFastEffectChars::InitializeEffect(TSuperFastEffectFlags &flags) {
  FCurChar = 1;
  FIntervalCount = 0;
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = true;
  // Declared row by row because the "Text font" row goes through its own declaring function.
  for (const TSuperFastParameterDecl &row : ParameterTable) {
    if (QLatin1String(row.Name) == QLatin1String("Text font"))
      DeclareTextFontParameters(*this);
    else
      AddParameter(QLatin1String(row.Name), row.Kind, QLatin1String(row.Range), QString(QLatin1String(row.Default)));
  }
  // From here on, a changed text or font setting rebuilds the bitmaps at once.
  FDeclared = true;
  rebuildGlyphs();
}

void TSuperFastEffectChars::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  bool glyphs = false;
  if (name == QLatin1String("Interval")) {
    FInterval = std::clamp(p.GetIntegerValue(name), 1, 600);
  } else if (name == QLatin1String("Font size")) {
    FFontSize = std::clamp(p.GetIntegerValue(name), 5, 60);
    glyphs = true;
  } else if (name == QLatin1String("Text font")) {
    FTextFont = p.GetIntegerValue(name);
    FollowTextFontIndex(*this, FTextFont);
    glyphs = true;
  } else if (name == QLatin1String("Text font name")) {
    FTextFontName = p.GetFreeTextValue(name);
    glyphs = true;
  } else if (name == QLatin1String("Chars")) {
    FChars = p.GetFreeTextValue(name);
    glyphs = true;
  } else if (name == QLatin1String("Random on audio")) {
    FRandomOnAudio = p.GetBooleanValue(name);
  } else if (name == QLatin1String("Static")) {
    FStatic = p.GetBooleanValue(name);
  } else if (name == QLatin1String("Stop at end")) {
    FStopAtEnd = p.GetBooleanValue(name);
  } else if (name == QLatin1String("Split")) {
    FSplit = p.GetBooleanValue(name);
  } else if (name == QLatin1String("Distribute when split")) {
    FDistributeWhenSplit = p.GetBooleanValue(name);
  } else if (name == QLatin1String("Invert horizontal")) {
    FInvertHorizontal = p.GetBooleanValue(name);
  } else if (name == QLatin1String("Invert vertical")) {
    FInvertVertical = p.GetBooleanValue(name);
  }
  // While the table is declared the defaults arrive one by one: the bitmaps are drawn once at its
  // end.
  if (glyphs && FDeclared)
    rebuildGlyphs();
}

void TSuperFastEffectChars::rebuildGlyphs() {
  // An index beyond this computer's fonts falls back to the first one; the hidden name keeps the
  // family of a show made elsewhere where this computer has it.
  FFontFamily = ResolveScreenFont(FTextFont, FTextFontName);
  FGlyphs.clear();
  const auto add = [this](QChar c) {
    if (findGlyph(c))
      return;
    if (int32_t(FGlyphs.size()) >= MaxGlyphs) {
      qCWarning(lcChars) << "more than" << MaxGlyphs << "different characters; the rest are not drawn";
      return;
    }
    auto g = std::make_unique<TGlyph>();
    g->Char = c;
    RenderTextToBitmap(g->Bitmap, QString(c), FFontFamily, FFontSize);
    FGlyphs.push_back(std::move(g));
  };
  // The symbols come first, so a long text cannot use up the places that "Random on audio" draws
  // from.
  for (const char16_t s : Symbols)
    add(QChar(s));
  for (const QChar c : FChars) {
    // Checked before add so that the warning appears once and the loop ends, instead of warning
    // for each further character. A character that already has a bitmap passes.
    if (int32_t(FGlyphs.size()) >= MaxGlyphs && !findGlyph(c)) {
      qCWarning(lcChars) << "more than" << MaxGlyphs << "different characters; the rest are not drawn";
      break;
    }
    add(c);
  }
}

// The returned pointer is valid until the next rebuildGlyphs, which clears the list that owns the
// bitmaps.
const TSuperFastEffectChars::TGlyph *TSuperFastEffectChars::findGlyph(QChar c) const {
  for (const auto &g : FGlyphs)
    if (g->Char == c)
      return g.get();
  return nullptr;
}

// Needs a non-empty text. p is 1-based and moves on after the read: with "ABC", p = 3 returns C
// and leaves 4, and the next call wraps to A. A random symbol leaves p alone.
QChar TSuperFastEffectChars::GetChar(int32_t &p) {
  if (FRandomOnAudio && FaudioLevelOn)
    return QChar(Symbols[size_t(GlobalRandom().Random(int32_t(Symbols.size())))]);
  if (p > FChars.size() || p < 1)
    p = 1;
  const QChar c = FChars[p - 1];
  ++p;
  return c;
}

void TSuperFastEffectChars::RenderChar(QChar c, int32_t x, int32_t y, int32_t w, int32_t h) {
  FRenderBmp.SetClipRect(QRect(x, y, std::max(w, 0), std::max(h, 0)));
  // Recorded before the lookup, so a character without a bitmap is listed too.
  if (FDrawnCount < MaxRecorded)
    FDrawn[size_t(FDrawnCount++)] = c;
  if (const TGlyph *g = findGlyph(c)) {
    const TSuperFastImage &b = g->Bitmap;
    const int32_t tw = b.Width(), th = b.Height();
    // A character larger than its rectangle gets a negative offset and loses both sides evenly.
    // With w 10 and a bitmap 20 wide, left is x - 5 and, if the rectangle lies on the canvas,
    // columns 5 to 14 are drawn.
    const int32_t left = x + (w - tw) / 2, top = y + (h - th) / 2;
    const TColor32 color = GetColor();
    const QRect &clip = FRenderBmp.ClipRect();
    // Only the part of the character that lands inside the clip rectangle is walked.
    const int32_t j0 = std::max(0, clip.left() - left), j1 = std::min(tw, clip.left() + clip.width() - left);
    const int32_t i0 = std::max(0, clip.top() - top), i1 = std::min(th, clip.top() + clip.height() - top);
    for (int32_t i = i0; i < i1; ++i)
      for (int32_t j = j0; j < j1; ++j)
        if (b.Pixel(j, i) != 0)
          SetPixelTS(FRenderBmp, left + j, top + i, color);
  }
  // The flips cover everything drawn in this step so far, not only this character.
  if (FInvertVertical)
    FRenderBmp.FlipVert();
  // In split mode the flips add up: with two frames, the first character is flipped twice and ends
  // as drawn, the second once.
  if (FInvertHorizontal)
    FRenderBmp.FlipHorz();
}

void TSuperFastEffectChars::RenderEffectFrame() {
  const int32_t w = FRenderBmp.Width(), h = FRenderBmp.Height();
  FRenderBmp.SetClipRect(QRect(0, 0, w, h));
  FRenderBmp.Clear();
  FDrawnCount = 0;
  // GetChar would index into an empty text. The canvas is already cleared, so it stays blank.
  if (FChars.isEmpty())
    return;
  int32_t p = 1;
  if (!FStatic) {
    ++FIntervalCount;
    // An interval of 2 gives 50 frames per character. Comparing with >= lets a shortened interval
    // take effect on the next frame.
    if (FIntervalCount >= FInterval * 1000 / 40) {
      ++FCurChar;
      if (FCurChar > FChars.size())
        FCurChar = FStopAtEnd ? FCurChar - 1 : 1;
      FIntervalCount = 0;
    }
    // A copy, so the reads by GetChar below do not disturb the position kept between frames.
    p = FCurChar;
  }
  QChar c = GetChar(p);
  if (!FSplit) {
    RenderChar(c, 0, 0, w, h);
  } else {
    const size_t frames = SuperFastFrameInfoArray.size();
    for (size_t i = 0; i < frames; ++i) {
      const TSuperFastFrameInfo f = SuperFastFrameInfoArray[i];
      // Skipped frames use up no character when the text is distributed.
      if (f.w <= 1 && f.h <= 1)
        continue;
      // p has already passed the character read above, so with "ABC" at position 1 the frames
      // receive B, C, A. Without distribution they all show that first character.
      if (FDistributeWhenSplit)
        c = GetChar(p);
      RenderChar(c, f.x, f.y, f.w, f.h);
    }
  }
  // RenderChar leaves the clip on the last rectangle; later drawing gets the full canvas back.
  FRenderBmp.SetClipRect(QRect(0, 0, w, h));
}
