#pragma once
// What the text effects and the shape effects share: the screen's font list that their "Text
// font" option indexes, a text rendered into a small bitmap of its own (white on transparent,
// no antialiasing), a bilinear resample of such a bitmap, its exact quarter-turn rotations, and
// the blended pixel write of the catalogue.
//
// Threads: the font list is read once on the user-interface thread (the first effect that offers
// it) and only read afterwards; the bitmap operations run on whichever thread draws the effect.

#include "ledfx/engine/SuperFastEffect.h"
#include "ledfx/engine/SuperFastImage.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The families of this computer, in the order the option list shows them; empty without a
// graphical application (no fonts can be drawn then).
const QStringList &ScreenFontNames();
// The option list of "Text font": the families as comma text.
QString ScreenFontNamesCommaText();
// The default "Text font": the index of "Tahoma", or 0 when it is missing.
int32_t DefaultScreenFontIndex();
// The family to draw with: preferred when this computer has it, else entry index of the list
// (an index outside the list is set to 0 first); empty when there are no fonts.
QString ResolveScreenFont(int32_t &index, const QString &preferred);

// The blended, clipped pixel write: colour mixed over the pixel by its own alpha.
inline void SetPixelTS(TSuperFastImage &bmp, int32_t x, int32_t y, TColor32 color) {
  const QRect &clip = bmp.ClipRect();
  if (x < clip.left() || y < clip.top() || x >= clip.left() + clip.width() || y >= clip.top() + clip.height())
    return;
  TColor32 &dst = bmp.ScanLine(y)[x];
  dst = BlendColor32(color, dst, AlphaComponent(color));
}

// Sizes dest to the text in that font and draws the text at (0, 0) in opaque white without
// antialiasing; every other pixel is 0. The bitmap keeps its storage when its size stays.
void RenderTextToBitmap(TSuperFastImage &dest, const QString &text, const QString &family, int32_t pointSize);
// dest becomes source resampled to width x height (each at least 1) with a linear kernel.
void ResampleLinear(const TSuperFastImage &source, TSuperFastImage &dest, int32_t width, int32_t height);
// dest becomes source turned exactly by quarter turns clockwise (1 = 90, 2 = 180, 3 = 270
// degrees).
void RotateQuarterTurns(const TSuperFastImage &source, TSuperFastImage &dest, int32_t quarterTurns);

// Declares "Text font" (options: the screen's fonts; default: "Tahoma" or the first) and right
// after it the hidden "Text font name", which keeps the family so that a show moved to another
// computer keeps its font where that computer has it.
void DeclareTextFontParameters(TSuperFastEffect &effect);
// "Text font" chosen: the hidden name follows the family at that index.
void FollowTextFontIndex(TSuperFastEffect &effect, int32_t index);
