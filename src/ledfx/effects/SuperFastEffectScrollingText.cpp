/*
 * Keeps the text as a bitmap that serves as a mask, and on each frame moves one point and paints
 * the mask there in the current colour. Parameter changes that affect the bitmap set
 * FRedrawTextBmp, and RenderTextBitmap does the work when the bitmap is next needed. SetTextNew
 * puts the point at the edge where the run begins; it needs the bitmap's size, so it brings the
 * bitmap up to date first. With "Test date time" on, the text is expanded again on each frame, but
 * the bitmap is rebuilt only when the result differs.
 */
#include "ledfx/effects/SuperFastEffectScrollingText.h"

#include "ledfx/effects/SuperFastEffectText.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <cmath>

namespace {

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

// The order matters for the year: were "!YY" replaced first, "!YYYY" in 2031 would turn into
// "31YY" instead of "2031". The match is case-sensitive, which keeps the month "!MM" apart from
// the minute "!mm".
QString TSuperFastEffectScrollingText::ReplaceDateTimeTokens(const QString &s, const QDateTime &now) {
  const QDate d = now.date();
  const QTime t = now.time();
  const QString year = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
  QString r = s;
  r.replace(QLatin1String("!DD"), twoDigits(d.day()));
  r.replace(QLatin1String("!MM"), twoDigits(d.month()));
  r.replace(QLatin1String("!YYYY"), year);
  r.replace(QLatin1String("!YY"), year.mid(2, 2));
  r.replace(QLatin1String("!hh"), twoDigits(t.hour()));
  r.replace(QLatin1String("!mm"), twoDigits(t.minute()));
  r.replace(QLatin1String("!ss"), twoDigits(t.second()));
  return r;
}

void TSuperFastEffectScrollingText::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.TrailEnabled = false;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = false;
  FSize = 16;
  FPosition = -3;
  FScaleX = FScaleY = 100;
  for (const TSuperFastParameterDecl &row : ParameterTable) {
    if (QLatin1String(row.Name) == QLatin1String("Text font"))
      DeclareTextFontParameters(*this);
    else
      AddParameter(QLatin1String(row.Name), row.Kind, QLatin1String(row.Range), QString(QLatin1String(row.Default)));
  }
  SetTextNew();
  RenderTextBitmap();
  SetShowTrail(false);
}

void TSuperFastEffectScrollingText::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  // Rotation and scale change the bitmap's size, so the run starts again from its edge. The flag
  // must be set before SetTextNew, which would otherwise place the text by the size of the old
  // bitmap.
  const auto geometry = [this](int32_t &field, int32_t value) {
    if (value == field)
      return;
    field = value;
    FRedrawTextBmp = true;
    SetTextNew();
  };
  if (name == QLatin1String("Direction")) {
    const int32_t v = p.GetIntegerValue(name);
    if (v != FDirection) {
      FDirection = v;
      FRedrawTextBmp = true;
      SetTextNew();
    }
  } else if (name == QLatin1String("Text rotation")) {
    geometry(FTextRotation, p.GetIntegerValue(name));
  } else if (name == QLatin1String("Scale X")) {
    geometry(FScaleX, p.GetIntegerValue(name));
  } else if (name == QLatin1String("Scale Y")) {
    geometry(FScaleY, p.GetIntegerValue(name));
  } else if (name == QLatin1String("Position")) {
    const int32_t v = p.GetIntegerValue(name);
    // Position moves only the starting point, so the bitmap stays as it is, but the run begins
    // again.
    if (v != FPosition) {
      FPosition = v;
      SetTextNew();
    }
  } else if (name == QLatin1String("Text")) {
    const QString v = p.GetFreeTextValue(name);
    // A new text or size only marks the bitmap as stale: the next frame rebuilds it and the run
    // goes on from where it is.
    if (v != FText) {
      FText = v;
      FRedrawTextBmp = true;
    }
  } else if (name == QLatin1String("Size")) {
    const int32_t v = p.GetIntegerValue(name);
    if (v != FSize) {
      FSize = v;
      FRedrawTextBmp = true;
    }
  } else if (name == QLatin1String("Text font")) {
    FTextFont = p.GetIntegerValue(name);
    FRedrawTextBmp = true;
    FollowTextFontIndex(*this, FTextFont);
  } else if (name == QLatin1String("Text font name")) {
    FTextFontName = p.GetFreeTextValue(name);
    FRedrawTextBmp = true;
  } else if (name == QLatin1String("Test date time")) {
    FTestDateTime = p.GetBooleanValue(name);
    FRedrawTextBmp = true;
  } else if (name == QLatin1String("Static")) {
    FStatic = p.GetBooleanValue(name);
  } else if (name == QLatin1String("Step")) {
    FStep = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Sine")) {
    FSine = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Sine static")) {
    FSineStatic = p.GetBooleanValue(name);
  } else if (name == QLatin1String("Sine step")) {
    FSineStep = p.GetIntegerValue(name);
  }
}

void TSuperFastEffectScrollingText::RenderTextBitmap() {
  const QString text = FTestDateTime ? ReplaceDateTimeTokens(FText, CurrentDateTime()) : FText;
  // The family is resolved before the cache check, so that a different result also causes a
  // rebuild.
  const QString family = ResolveScreenFont(FTextFont, FTextFontName);
  // The same text in the same font and geometry (the clock showing the same second) draws the
  // same bitmap: it stays.
  if (FHaveTextBmp && !FRedrawTextBmp && text == FBuiltText && family == FFontFamily)
    return;
  FRedrawTextBmp = false;
  FHaveTextBmp = true;
  FBuiltText = text;
  FFontFamily = family;
  // The ranges keep size and scales small; stored values beyond them are held to them. The text
  // is drawn into the first bitmap, scaled into the second and turned into the second or third,
  // so that each keeps its size (and storage) from one rebuild to the next.
  FTextBmp = &FTextBmpA;
  RenderTextToBitmap(FTextBmpA, text, family, std::clamp(FSize, 1, 50));
  const int32_t turns = FTextRotation >= 1 && FTextRotation <= 3 ? FTextRotation : 0;
  // An empty bitmap is not scaled, as the lower limit of 1 below would give it a pixel. That limit
  // is for small text: 3 pixels at 20 percent come to 0 in whole numbers and are held at 1.
  if ((FScaleX != 100 || FScaleY != 100) && !FTextBmpA.Empty()) {
    const int32_t w = std::max(FTextBmpA.Width() * std::clamp(FScaleX, 20, 300) / 100, 1);
    const int32_t h = std::max(FTextBmpA.Height() * std::clamp(FScaleY, 20, 300) / 100, 1);
    ResampleLinear(FTextBmpA, FTextBmpB, w, h);
    FTextBmp = &FTextBmpB;
  }
  // Turning comes after scaling, so "Scale X" stretches along the line of text even when that line
  // stands upright.
  if (turns != 0) {
    TSuperFastImage &other = FTextBmp == &FTextBmpA ? FTextBmpB : FTextBmpC;
    RotateQuarterTurns(*FTextBmp, other, turns);
    FTextBmp = &other;
  }
}

// Starts a run just outside the edge the text enters by. For vertical runs "Position" is an offset
// from the centre: a text 40 wide on a canvas of 64 at -3 starts at x = 32 - 20 - 3 = 9. For
// horizontal runs it is the top row itself.
void TSuperFastEffectScrollingText::SetTextNew() {
  if (!FHaveTextBmp || FRedrawTextBmp || FTestDateTime)
    RenderTextBitmap();
  const int32_t tw = FTextBmp->Width(), th = FTextBmp->Height();
  const int32_t centred = int32_t(Round(FRenderBmp.Width() / 2.0 - tw / 2.0)) + FPosition;
  switch (FDirection) {
  case 0: FPointLeft = QPoint(centred, -th); break;
  case 1: FPointLeft = QPoint(centred, Height() + 1); break;
  case 2: FPointLeft = QPoint(-tw, FPosition); break;
  case 3: FPointLeft = QPoint(Width() + 1, FPosition); break;
  default: break;
  }
}

void TSuperFastEffectScrollingText::RenderEffectFrame() {
  ClearFrame();
  if (!FHaveTextBmp || FRedrawTextBmp || FTestDateTime)
    RenderTextBitmap();
  const int32_t tw = FTextBmp->Width(), th = FTextBmp->Height();
  const int32_t step = std::clamp(FStep, 1, 10);
  // The point is centred again on each frame, without "Position"; when "Static" is turned off, the
  // text moves on from the centre.
  if (FStatic) {
    FPointLeft = QPoint(int32_t(Round(FRenderBmp.Width() / 2.0 - tw / 2.0)),
                        int32_t(Round(FRenderBmp.Height() / 2.0 - th / 2.0)));
  } else {
    QPoint &p = FPointLeft;
    switch (FDirection) {
    case 0:
      p.ry() += step;
      if (p.y() >= Height() + 1)
        SetTextNew();
      break;
    case 1:
      p.ry() -= step;
      if (p.y() + th <= 0)
        SetTextNew();
      break;
    case 2:
      p.rx() += step;
      if (p.x() >= Width() + 1)
        SetTextNew();
      break;
    case 3:
      p.rx() -= step;
      // The run restarts once the text has wholly left. At a width of 64, a text of 40 with step 2
      // goes 65, 63 and so on to -39; the next move gives -41, and it is back at 65.
      if (p.x() + tw <= 0)
        SetTextNew();
      break;
    default: break;
    }
  }
  DrawScrollingText();
}

void TSuperFastEffectScrollingText::DrawScrollingText() {
  // Asked once per frame, so the whole text has one colour.
  const TColor32 color = GetColor();
  if (!FHaveTextBmp || FRedrawTextBmp || FTestDateTime)
    RenderTextBitmap();
  const int32_t tw = FTextBmp->Width(), th = FTextBmp->Height();
  const int32_t x = FPointLeft.x(), y = FPointLeft.y();
  const int32_t rw = FRenderBmp.Width(), rh = FRenderBmp.Height();
  // Only the columns and rows that can land on the drawing are walked (the wave moves a row by
  // at most "Sine" + 1).
  const int32_t wave = FSine == 0 ? 0 : std::clamp(FSine, 0, 10) + 1;
  // At x = -5 the first five columns are skipped; at x = 50 on a canvas of 64 only columns 0 to 13
  // are walked.
  const int32_t j0 = std::max(0, -x), j1 = std::min(tw, rw - x);
  const int32_t i0 = std::max(0, -y - wave), i1 = std::min(th, rh - y + wave);
  // The period is in columns per radian: a "Sine step" of 5 gives 12, a full wave of about 75
  // columns. The added 7 also keeps the divisor above zero.
  const double period = std::clamp(FSineStep, 1, 20) + 7;
  for (int32_t j = j0; j < j1; ++j) {
    int32_t o = 0;
    // With "Sine static" the angle comes from the canvas column, so the wave stands still and the
    // text runs through it; otherwise it comes from the text column and the wave travels with the
    // text.
    if (FSine != 0)
      o = int32_t(Trunc(std::sin((FSineStatic ? double(x + j) : double(j)) / period) * wave));
    // Only whether a mask pixel is zero counts, not its value, so a change of colour needs no new
    // bitmap.
    for (int32_t i = i0; i < i1; ++i)
      if (FTextBmp->Pixel(j, i) != 0)
        SetPixelTS(FRenderBmp, x + j, y + i + o, color);
  }
}
