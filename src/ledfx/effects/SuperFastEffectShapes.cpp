/*
 * Lets a set of shapes grow in steps from their places and, once they reach full size, puts them
 * elsewhere with a new colour and letter. SetCount makes the shapes and the grid that Place reads
 * when "Align" is on, RenderEffectFrame ages them, and DrawShape turns the width reached into a
 * figure. The first shape sets the pace: when it starts again, the others do so in the same frame.
 */
#include "ledfx/effects/SuperFastEffectShapes.h"

#include "ledfx/effects/SuperFastEffectText.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

#include <QFont>
#include <algorithm>
#include <cmath>

void TSuperFastEffectShapes::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = true;
  FSize = 3;
  // Room for the largest count: changing it never moves the shapes in memory.
  FShapes.reserve(100);
  // SetCount returns at once for an unchanged count, so going through 0 makes sure that three
  // fresh shapes are placed.
  SetCount(0);
  SetCount(3);
  FStyle = 0;
  for (const TSuperFastParameterDecl &row : ParameterTable) {
    if (QLatin1String(row.Name) == QLatin1String("Text font"))
      DeclareTextFontParameters(*this);
    else
      AddParameter(QLatin1String(row.Name), row.Kind, QLatin1String(row.Range), QString(QLatin1String(row.Default)));
  }
}

void TSuperFastEffectShapes::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Style")) {
    FStyle = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Count")) {
    SetCount(p.GetIntegerValue(name));
  } else if (name == QLatin1String("Size")) {
    FSize = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Step")) {
    FStep = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Text")) {
    FText = p.GetFreeTextValue(name);
  } else if (name == QLatin1String("Only chars")) {
    FOnlyChars = p.GetBooleanValue(name);
  } else if (name == QLatin1String("Text font")) {
    FTextFont = p.GetIntegerValue(name);
    FollowTextFontIndex(*this, FTextFont);
  } else if (name == QLatin1String("Text font name")) {
    FTextFontName = p.GetFreeTextValue(name);
  } else if (name == QLatin1String("Align")) {
    SetAlign(p.GetBooleanValue(name));
  }
}

void TSuperFastEffectShapes::SetAlign(bool align) {
  if (align == FAlign)
    return;
  // The shapes are dropped and made again around the change, because Place reads FAlign and
  // SetCount would ignore an equal count.
  const int32_t count = FCount;
  SetCount(0);
  FAlign = align;
  SetCount(count);
}

void TSuperFastEffectShapes::SetCount(int32_t n) {
  n = std::clamp(n, 0, 100);
  if (n == FCount)
    return;
  const int32_t old = FCount;
  FCount = n;
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  const double q = double(n) / (double(W) * double(H));
  int32_t ax = int32_t(Trunc(W * q)), ay = int32_t(Trunc(H * q));
  const int32_t a = int32_t(Trunc(std::sqrt(double(n))));
  // A square number gets a square grid; other counts grow one, the longer side first. Three shapes
  // on 64 x 32 start from 0 x 0, become 2 x 1 and end as 3 x 1. The grid may have more cells than
  // shapes: five end in 3 x 2.
  if (a * a == n) {
    ax = ay = a;
  } else {
    const bool wide = W > H;
    if (ax == 0 && ay == 0)
      (wide ? ax : ay) = 1;
    if (ax == 0 || ay == 0) {
      ++ax;
      ++ay;
    }
    while (ax * ay < n) {
      int32_t &first = wide ? ax : ay, &second = wide ? ay : ax;
      ++first;
      if (ax * ay < n)
        ++second;
    }
  }
  FAlignXCount = ax;
  FAlignYCount = ay;
  // Dividing by one more than the count leaves a margin on both sides: three columns on 64 stand
  // at 16, 32 and 48.
  FAlignWidth = W / (ax + 1);
  FAlignHeight = H / (ay + 1);
  // The shapes that remain keep their place and growth, and move to the new grid when they next
  // restart. A larger count places all of them anew.
  if (n < old) {
    FShapes.resize(size_t(n));
    return;
  }
  FShapes.resize(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    TShapeCoordinates &s = FShapes[size_t(i)];
    Place(s, i);
    s.Color = TSuperFastColorChanger::GetRandomSolidColor();
  }
}

QPoint TSuperFastEffectShapes::GetAlignedPoint(int32_t i) const {
  if (FCount == 1 || FAlignXCount <= 0)
    return QPoint(Width() / 2, Height() / 2);
  // Cells fill row by row: in a 3 x 2 grid on 64 x 32, shape 4 is in the second column and second
  // row, at (32, 20).
  return QPoint(((i % FAlignXCount) + 1) * FAlignWidth, ((i / FAlignXCount) + 1) * FAlignHeight);
}

void TSuperFastEffectShapes::Place(TShapeCoordinates &s, int32_t i) {
  if (FAlign) {
    const QPoint p = GetAlignedPoint(i);
    s.Fx = p.x();
    s.Fy = p.y();
  } else {
    TRandomGenerator &random = GlobalRandom();
    s.Fx = random.Random(FRenderBmp.Width());
    s.Fy = random.Random(FRenderBmp.Height());
  }
  s.Width = 0;
  s.Size = 0;
}

void TSuperFastEffectShapes::RenderEffectFrame() {
  ClearFrame();
  const bool ownColors = ColorModeIndex() == csRandomElements;
  for (size_t i = 0; i < FShapes.size(); ++i) {
    TShapeCoordinates &s = FShapes[i];
    const TColor32 color = ownColors ? s.Color : GetColor();
    // Size counts the frames and Width the growth. With "Size" 3 and "Step" 2 the widths drawn are
    // 2, 4 and 6; the fourth frame only restarts the shape and draws nothing.
    if (s.Size < FSize) {
      s.Width += FStep;
      s.Size += 1;
      // Text moves one pixel up and left for each point it grows; Place sets a new position at the
      // restart.
      if (FStyle == 8) {
        --s.Fx;
        --s.Fy;
      }
      DrawShape(s, color);
      continue;
    }
    Place(s, int32_t(i));
    s.Color = TSuperFastColorChanger::GetRandomSolidColor();
    // An empty text gives an empty letter: nothing to draw, nothing read past its end.
    s.HasLetter = !FText.isEmpty();
    if (s.HasLetter)
      s.Letter = FText.at(GlobalRandom().Random(int32_t(FText.size())));  // at(): reading must not detach a shared text
    // A size above FSize fails the growth test, so the shapes after the first restart later in
    // this same loop and all stay in step.
    if (i == 0)
      for (size_t k = 1; k < FShapes.size(); ++k)
        FShapes[k].Size = FSize + 1;
  }
}

void TSuperFastEffectShapes::DrawShape(const TShapeCoordinates &s, TColor32 color) {
  TSuperFastImage &bmp = FRenderBmp;
  const int32_t x = s.Fx, y = s.Fy, w = s.Width;
  const int32_t W = bmp.Width(), H = bmp.Height();
  // The first step of "Step" 1 draws the smallest figure of each family.
  if (w == 1 && FStyle >= 0 && FStyle <= 7) {
    // Styles 0 to 7 come in pairs of outline and filled, so half the style gives the family: 4 and
    // 5 are both diamonds.
    switch (FStyle / 2) {
    case 0: bmp.FillRectS(x, y, x + 2, y + 2, color); break;
    case 1: bmp.DrawCircle2(x, y, 3, W, H, color); break;
    case 2: bmp.DrawDiamond(x, y, 3, color); break;
    default: bmp.DrawStar(x, y, 3, color); break;
    }
    return;
  }
  switch (FStyle) {
  case 0:
    // Four bars two pixels thick make the outline, each ending where its neighbour begins. With w
    // = 5 they frame a square of 10 whose top left corner is (x, y).
    bmp.FillRectS(x, y, x + 2, y + 2 * w, color);
    bmp.FillRectS(x + 2, y + 2 * w - 2, x + 2 * w, y + 2 * w, color);
    bmp.FillRectS(x + 2 * w - 2, y, x + 2 * w, y + 2 * w - 2, color);
    bmp.FillRectS(x + 2, y, x + 2 * w - 2, y + 2, color);
    break;
  case 1: bmp.FillRectS(x, y, x + 2 * w, y + 2 * w, color); break;
  case 2: bmp.DrawCircle2(x, y, 2 * w, W, H, color); break;
  case 3: bmp.FillCircle2(x, y, 2 * w, color); break;
  case 4: bmp.DrawDiamond(x, y, 2 * w, color); break;
  case 5: bmp.FillDiamond(x, y, 2 * w, color); break;
  case 6: bmp.DrawStar(x, y, 2 * w, color); break;
  case 7: bmp.FillStar(x, y, 2 * w, color); break;
  case 8: {
    if (FOnlyChars && !s.HasLetter)
      break;
    const QString family = ResolveScreenFont(FTextFont, FTextFontName);
    if (family.isEmpty())
      break;
    QFont font(family);
    // Size has already been raised for this frame, so a "Size" of 10 grows from 11 to 20 points.
    font.setPointSize(std::clamp(FSize + s.Size, 1, 200));
    bmp.Font = font;
    if (FOnlyChars) {
      FLetterText.resize(1);
      FLetterText[0] = s.Letter;
    }
    bmp.RenderText(x - FSize / 2, y - FSize / 2, FOnlyChars ? FLetterText : FText, color);
    break;
  }
  case 9: bmp.FillHeart(x, y, w + 2, color); break;
  default: break; // a style beyond the list draws nothing
  }
}
