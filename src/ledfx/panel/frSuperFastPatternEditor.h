#pragma once
// TfrmSuperFastPatternEditor: the modal pixel editor of the patterns effect's tile. The operator
// paints with the 24-colour palette (left button: the foreground colour, right: the background),
// with a pencil of four brush sizes or a fill, sets the size (1 .. 1,000 a side), zooms, and can
// import a bitmap file, whose colours become the nearest palette codes.
//
// The pattern is a text of one colour code per pixel, row after row from the top; "X" is the
// empty pixel (black here, transparent in the effect).

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/WinColor.h"
#include "ui/sBitBtn.h"

class QAbstractButton;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QToolButton;
class TfrmSuperFastPatternEditor;

// The palette: 6 columns of 4 cells, codes "A" to "X" down each column first.
class TPatternPalette : public QWidget {
public:
  explicit TPatternPalette(TfrmSuperFastPatternEditor *editor);
  static QChar CodeAt(const QPoint &p);

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;

private:
  TfrmSuperFastPatternEditor *FEditor;
};

// The drawing surface: each pattern pixel a square of the zoom with a black grid line.
class TPatternPaintBox : public QWidget {
public:
  TPatternPaintBox(TfrmSuperFastPatternEditor *editor, QWidget *parent);
  int Zoom = 10;

protected:
  void paintEvent(QPaintEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;

private:
  TfrmSuperFastPatternEditor *FEditor;
};

class TfrmSuperFastPatternEditor : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSuperFastPatternEditor(QWidget *parent = nullptr);
  ~TfrmSuperFastPatternEditor() override;

  // Edits a pattern modally: true after OK with the new text and size, false after Cancel with
  // the arguments unchanged. A text that does not fill width x height opens as 20 x 20 empty.
  bool Edit(QString &img, int32_t &imgWidth, int32_t &imgHeight);
  // Loads the pattern into the window without showing it (Edit's first half).
  void Load(const QString &img, int32_t imgWidth, int32_t imgHeight);
  QString PatternText() const;
  int32_t PatternWidth() const { return FWidth; }
  int32_t PatternHeight() const { return FHeight; }
  QChar Code(int32_t x, int32_t y) const { return image[static_cast<size_t>(y) * size_t(FWidth) + size_t(x)]; }

  // Paints at a point of the paint box with the foreground (left) or background (right) code.
  void PaintAt(const QPoint &p, Qt::MouseButtons buttons);
  // The palette cell at a point: colours the swatch of the button, or with Ctrl and the left
  // button fills the whole pattern.
  void PaletteAt(const QPoint &p, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  // Imports a picture file; a file that cannot be read (or is too large) ends it silently.
  void ImportFile(const QString &fileName);
  void btImportClick();
  void edSizeXChange();
  void RefreshImage();

  // The zoom of the last editor, kept for the program's run.
  static int32_t lastZoom;
  static constexpr int32_t MAX_SIZE = 1000;
  // Pictures beyond this are refused before they are decoded.
  static constexpr int32_t MAX_IMPORT_SIDE = 16000;

  TPatternPalette *imgColors;
  QFrame *shFore, *shBack;
  QToolButton *w1, *w2, *w4, *w8, *btPencil, *btFillCan;
  QLabel *lbSizeX, *lbSizeY;
  QSpinBox *edSizeX, *edSizeY;
  QSlider *vlZoom;
  TsBitBtn *btImport, *btOK, *btCancel;
  QScrollArea *sb;
  TPatternPaintBox *img;
  TColor ForeColor = clBlack, BackColor = clWhite;

private:
  void setSwatch(QFrame *swatch, TColor c);
  void fill(int32_t x, int32_t y, QChar code);
  void resizePattern(int32_t w, int32_t h);
  int32_t brushHalf() const;

  std::vector<QChar> image;
  int32_t FWidth = 20, FHeight = 20;
  bool FQuiet = false;
};
