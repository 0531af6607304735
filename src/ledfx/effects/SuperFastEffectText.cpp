#include "ledfx/effects/SuperFastEffectText.h"

#include "platform/CommaText.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <vector>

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
  // Each target pixel centre, (i + 1/2) x size / target - 1/2 on the source, lies between two
  // source pixels; the four around it are weighted by their distance in 1/256 steps (edges repeat
  // their outermost pixels). Where the four are alike (most of a text's area) the pixel is simply
  // taken over. The columns' places are worked out once for all rows.
  struct TTap {
    int32_t i0, i1;
    uint32_t w;
  };
  const auto tap = [](int32_t i, int32_t size, int32_t target) {
    const int64_t step = (int64_t(size) << 16) / target;
    const int64_t s = std::clamp<int64_t>(step / 2 - 32768 + step * i, 0, int64_t(size - 1) << 16);
    const int32_t i0 = int32_t(s >> 16);
    return TTap{i0, std::min(i0 + 1, size - 1), uint32_t((s >> 8) & 255)};
  };
  std::vector<TTap> columns(static_cast<size_t>(width));
  for (int32_t x = 0; x < width; ++x)
    columns[size_t(x)] = tap(x, sw, width);
  for (int32_t y = 0; y < height; ++y) {
    const TTap row = tap(y, sh, height);
    const TColor32 *top = source.Bits() + size_t(row.i0) * size_t(sw);
    const TColor32 *bottom = source.Bits() + size_t(row.i1) * size_t(sw);
    const uint32_t wy = row.w;
    TColor32 *line = dest.ScanLine(y);
    for (int32_t x = 0; x < width; ++x) {
      const TTap &col = columns[size_t(x)];
      const TColor32 c00 = top[col.i0], c10 = top[col.i1], c01 = bottom[col.i0], c11 = bottom[col.i1];
      if (c00 == c10 && c00 == c01 && c00 == c11) {
        line[x] = c00;
        continue;
      }
      const uint32_t wx = col.w;
      TColor32 mixed = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const auto ch = [shift](TColor32 c) { return (c >> shift) & 0xFFu; };
        const uint32_t upper = ch(c00) * (256 - wx) + ch(c10) * wx;
        const uint32_t lower = ch(c01) * (256 - wx) + ch(c11) * wx;
        mixed |= std::min<uint32_t>((upper * (256 - wy) + lower * wy + 32768) >> 16, 255) << shift;
      }
      line[x] = mixed;
    }
  }
}

void RotateQuarterTurns(const TSuperFastImage &source, TSuperFastImage &dest, int32_t quarterTurns) {
  quarterTurns = ((quarterTurns % 4) + 4) % 4;
  const int32_t w = source.Width(), h = source.Height();
  const bool swapSides = quarterTurns % 2 != 0;
  dest.SetSize(swapSides ? h : w, swapSides ? w : h);
  // In tiles, so that the rows read and the columns written both stay in the cache.
  constexpr int32_t tile = 32;
  for (int32_t ty = 0; ty < h; ty += tile)
    for (int32_t tx = 0; tx < w; tx += tile)
      for (int32_t y = ty; y < std::min(ty + tile, h); ++y)
        for (int32_t x = tx; x < std::min(tx + tile, w); ++x) {
          const TColor32 c = source.Pixel(x, y);
          switch (quarterTurns) {
          case 0: dest.ScanLine(y)[x] = c; break;
          case 1: dest.ScanLine(x)[h - 1 - y] = c; break; // the top row becomes the right column
          case 2: dest.ScanLine(h - 1 - y)[w - 1 - x] = c; break;
          default: dest.ScanLine(w - 1 - x)[y] = c; break; // the top row becomes the left column
          }
        }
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
