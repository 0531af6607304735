#include "ledfx/effects/SuperFastEffectText.h"

#include "platform/CommaText.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace {

bool haveFonts() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

} // namespace

const QStringList &ScreenFontNames() {
  static const QStringList none;
  if (!haveFonts())
    return none;
  static const QStringList names = QFontDatabase::families();
  return names;
}

QString ScreenFontNamesCommaText() { return ListToCommaText(ScreenFontNames()); }

int32_t DefaultScreenFontIndex() { return std::max<int32_t>(0, int32_t(ScreenFontNames().indexOf(QStringLiteral("Tahoma")))); }

QString ResolveScreenFont(int32_t &index, const QString &preferred) {
  const QStringList &names = ScreenFontNames();
  if (!preferred.isEmpty() && names.contains(preferred))
    return preferred;
  if (index < 0 || index >= names.size())
    index = 0;
  return names.isEmpty() ? QString() : names[index];
}

void RenderTextToBitmap(TSuperFastImage &dest, const QString &text, const QString &family, int32_t pointSize) {
  if (!haveFonts() || text.isEmpty()) {
    dest.SetSize(0, 0);
    return;
  }
  QFont font(family);
  font.setPointSize(std::max(pointSize, 1));
  dest.Font = font;
  const int32_t w = dest.TextWidth(text), h = dest.TextHeight(text);
  dest.SetSize(w, h);
  dest.SetClipRect(QRect(0, 0, w, h));
  dest.Clear(0);
  dest.RenderText(0, 0, text, 0xFFFFFFFFu);
}

void ResampleLinear(const TSuperFastImage &source, TSuperFastImage &dest, int32_t width, int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  dest.SetSize(width, height);
  const int32_t sw = source.Width(), sh = source.Height();
  if (sw == 0 || sh == 0) {
    dest.Clear(0);
    return;
  }
  // Each target pixel centre maps back onto the source; the four source pixels around it are
  // weighted by their distance (edges repeat their outermost pixels).
  const double fx = double(sw) / width, fy = double(sh) / height;
  for (int32_t y = 0; y < height; ++y) {
    const double sy = std::clamp((y + 0.5) * fy - 0.5, 0.0, double(sh - 1));
    const int32_t y0 = int32_t(sy), y1 = std::min(y0 + 1, sh - 1);
    const double wy = sy - y0;
    TColor32 *line = dest.ScanLine(y);
    for (int32_t x = 0; x < width; ++x) {
      const double sx = std::clamp((x + 0.5) * fx - 0.5, 0.0, double(sw - 1));
      const int32_t x0 = int32_t(sx), x1 = std::min(x0 + 1, sw - 1);
      const double wx = sx - x0;
      const TColor32 c00 = source.Pixel(x0, y0), c10 = source.Pixel(x1, y0), c01 = source.Pixel(x0, y1),
                     c11 = source.Pixel(x1, y1);
      TColor32 out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const auto ch = [shift](TColor32 c) { return double((c >> shift) & 0xFF); };
        const double top = ch(c00) * (1 - wx) + ch(c10) * wx;
        const double bottom = ch(c01) * (1 - wx) + ch(c11) * wx;
        const double v = top * (1 - wy) + bottom * wy;
        out |= TColor32(std::clamp(int(std::lround(v)), 0, 255)) << shift;
      }
      line[x] = out;
    }
  }
}

void RotateQuarterTurns(TSuperFastImage &bmp, TSuperFastImage &scratch, int32_t quarterTurns) {
  quarterTurns = ((quarterTurns % 4) + 4) % 4;
  if (quarterTurns == 0 || bmp.Empty())
    return;
  const int32_t w = bmp.Width(), h = bmp.Height();
  const bool swapSides = quarterTurns != 2;
  scratch.SetSize(swapSides ? h : w, swapSides ? w : h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const TColor32 c = bmp.Pixel(x, y);
      switch (quarterTurns) {
      case 1: scratch.ScanLine(x)[h - 1 - y] = c; break;         // the top row becomes the right column
      case 2: scratch.ScanLine(h - 1 - y)[w - 1 - x] = c; break;
      default: scratch.ScanLine(w - 1 - x)[y] = c; break;         // the top row becomes the left column
      }
    }
  bmp.Assign(scratch);
}

void DeclareTextFontParameters(TSuperFastEffect &effect) {
  const int32_t index = DefaultScreenFontIndex();
  effect.AddParameter(QStringLiteral("Text font"), evtListOption, ScreenFontNamesCommaText(), int32_t(index));
  int32_t resolved = index;
  effect.AddParameterWithVisibility(QStringLiteral("Text font name"), evtFreeText, QString(),
                                    ResolveScreenFont(resolved, QString()), false);
}

void FollowTextFontIndex(TSuperFastEffect &effect, int32_t index) {
  // Only while the name is declared: during the declaration of "Text font" it is not there yet.
  if (!effect.Parameters().GetParameter(QStringLiteral("Text font name")))
    return;
  // An index beyond this computer's fonts names none: the first font is drawn then.
  const QStringList &names = ScreenFontNames();
  effect.SetParameter(QStringLiteral("Text font name"),
                      index >= 0 && index < names.size() ? names[index] : QString());
}
