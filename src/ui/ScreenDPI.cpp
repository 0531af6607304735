/*
 * Reports the screen's pixel density and enlarges button glyphs to suit it. A walk down the widget
 * tree hands the buttons it finds to the glyph scaling, which works through their Qt properties.
 * Both take the density from the same function, so an override changes the threshold and the size
 * together.
 */
#include "ui/ScreenDPI.h"

#include "ui/sBitBtn.h"
#include "ui/sSpeedButton.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <atomic>
#include <cmath>

namespace {
std::atomic<int> gPpiOverride{0};

int tagOf(const QWidget *w) { return w->property("Tag").toInt(); }
} // namespace

int ScreenPixelsPerInch() {
  if (const int fixed = gPpiOverride.load())
    return fixed;
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    return int(std::lround(screen->logicalDotsPerInch()));
  return 96;
}

void SetScreenPixelsPerInchOverride(int ppi) { gPpiOverride = ppi; }

void ResizeGlyph(QAbstractButton *button) {
  int cells = button->property("NumGlyphs").toInt();
  if (cells < 1 || cells > 4)
    cells = 1;
  // At 144 pixels per inch a cell is 24 pixels wide, at 192 it is 32.
  const int side = MulDiv(16, ScreenPixelsPerInch(), 96);
  const QPixmap old = button->property("Glyph").value<QPixmap>();
  if (old.isNull())
    return; // an empty glyph stays empty
  QPixmap glyph(side * cells, side);
  glyph.fill(Qt::white);
  {
    // The inner block ends the painter before the pixmap is copied into the property.
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(glyph.rect(), old, old.rect());
  }
  button->setProperty("Glyph", glyph);
}

void HDPIResizeButtons(QWidget *control) {
  if (!control)
    return;
  const int ppi = ScreenPixelsPerInch();
  // Integer division puts the limit exactly at 144, which gives 150 and returns; 145 gives 151 and
  // goes on.
  if (ppi == 96 || ppi * 100 / 96 <= 150)
    return;
  for (QObject *child : control->children()) {
    auto *w = qobject_cast<QWidget *>(child);
    if (!w)
      continue;
    if (auto *b = qobject_cast<TsBitBtn *>(w)) {
      if (tagOf(b) != HDPI_KEEP_GLYPH_TAG)
        ResizeGlyph(b);
    } else if (auto *s = qobject_cast<TsSpeedButton *>(w)) {
      if (tagOf(s) != HDPI_KEEP_GLYPH_TAG)
        ResizeGlyph(s);
    } else {
      HDPIResizeButtons(w);
    }
  }
}
