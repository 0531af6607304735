#pragma once
// TsBitBtn: the program's push button with a glyph. A selected button shows a 3-pixel lime frame
// around it (a shape behind the button in the same parent), used to mark the current choice.

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

class TsBitBtn : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)
  Q_PROPERTY(bool VisibleButtonAndSelection READ VisibleButtonAndSelection WRITE
                 SetVisibleButtonAndSelection)
  Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)
  Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
  Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
  explicit TsBitBtn(QWidget *parent = nullptr);
  // A command button with its caption, as QPushButton(text, parent) makes one.
  explicit TsBitBtn(const QString &caption, QWidget *parent = nullptr);
  ~TsBitBtn() override;

  bool Selected() const { return FSelected; }
  void SetSelected(bool value);
  bool VisibleButtonAndSelection() const { return FVisibleButtonAndSelection; }
  void SetVisibleButtonAndSelection(bool value);
  // Places the frame 3 pixels around the button.
  void UpdateShapePosition();
  // The frame, made on the first selection (nullptr before).
  QFrame *Shape() const { return FShape; }

  QPixmap Glyph() const { return FGlyph; }
  void SetGlyph(const QPixmap &glyph);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int n);
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

protected:
  void moveEvent(QMoveEvent *event) override;
  // The caption wraps at word boundaries inside the button.
  void paintEvent(QPaintEvent *event) override;

private:
  bool FSelected = false;
  QPointer<QFrame> FShape; // child of the button's parent; deleted with the button
  bool FVisibleButtonAndSelection = true;
  QPixmap FGlyph;
  int FNumGlyphs = 1;
  int FTag = 0;
};
