#pragma once
// TsSpeedButton: the program's flat tool button. Its glyph is a picture of NumGlyphs cells side
// by side (normal, disabled, pressed, down); the button shows the first cell.

#include <QPixmap>
#include <QToolButton>

class TsSpeedButton : public QToolButton {
  Q_OBJECT
  Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)
  Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
  Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
  explicit TsSpeedButton(QWidget *parent = nullptr);

  QPixmap Glyph() const { return FGlyph; }
  void SetGlyph(const QPixmap &glyph);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int n);
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

private:
  QPixmap FGlyph;
  int FNumGlyphs = 1;
  int FTag = 0;
};

// Shows the first of a glyph's cells as a button's icon.
class QAbstractButton;
void ShowFirstGlyphCell(QAbstractButton *button, const QPixmap &glyph, int cells);
