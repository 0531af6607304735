#pragma once
// The picture editor: draws a 32 x 32 colour-code picture (1,024 colour letters, row-major) with
// a pen of four sizes, a fill can, a fill of the whole picture, a template taken from a strip of
// ready-made pictures, or a bitmap file. The picture itself lives in TImageEditorModel, apart
// from the widgets, so that every rule of the drawing can be run without a window.

#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>

class QLabel;
class QScrollArea;
class TsBitBtn;
class TsSpeedButton;
class QFrame;

class TImageEditorModel {
public:
  TImageEditorModel();

  // The picture being edited and the one-level undo copy, 1,024 letters each.
  QString image;
  QString imageOld;

  // A text of 1,024 letters is taken as it is; one letter fills every cell; anything else leaves
  // the picture black.
  void Load(const QString &pImage);
  // One letter when every cell holds the same letter, else the 1,024 letters.
  QString Result() const;

  void SaveUndo() { imageOld = image; }
  void Undo() { image = imageOld; }
  QChar Cell(int x, int y) const;

  // The pen's radius for its size 1, 2, 4 or 8: 0, 1, 2, 4.
  static int PenRadius(int size);
  // Sets the cells of the (2r + 1) square around (x, y) but its four corners; cells off the grid
  // are skipped.
  void Pencil(int x, int y, int radius, QChar letter);
  // Every cell reachable from (x, y) through side neighbours that holds the letter of (x, y)
  // takes `letter`; a point off the grid does nothing.
  void FillCan(int x, int y, QChar letter);
  void FillAll(QChar letter);
  // Copies the 32 x 32 block of the strip at the multiple of 32 at or below (bx, by), each pixel
  // turned into its letter; points outside the strip do nothing. No undo copy.
  bool PickTemplate(const QImage &strip, int bx, int by);
  // The picture from a bitmap: stretched to 32 x 32, each pixel the nearest palette letter. No
  // undo copy.
  void FromBitmap(const QImage &bitmap);
};

// Reads a bitmap file for the editor, refusing sizes and allocations a picture of 32 x 32 never
// needs; false (and the picture untouched) when the file cannot be read.
bool ReadImportBitmap(const QString &fileName, QImage &bitmap);

class TfrmImageEditor : public QDialog {
  Q_OBJECT
public:
  explicit TfrmImageEditor(QWidget *parent = nullptr);

  // Shows the editor modally on the picture; the edited picture on OK, pImage unchanged on
  // cancel.
  QString Edit(const QString &pImage);
  // The same, telling whether the operator confirmed.
  bool Edit(const QString &pImage, QString &result);

  TImageEditorModel Model;
  // The template strip (multiples of 32 on both sides); empty when the file is missing.
  QImage TemplateStrip;

  QWidget *img = nullptr;
  QWidget *imgRed = nullptr;
  QWidget *imgColors = nullptr;
  QLabel *imgTemplate = nullptr;
  QScrollArea *scrollBoxImage = nullptr;
  QFrame *shFore = nullptr, *shBack = nullptr;
  TsSpeedButton *w1 = nullptr, *w2 = nullptr, *w4 = nullptr, *w8 = nullptr;
  TsSpeedButton *btPencil = nullptr, *btFillCan = nullptr;
  TsBitBtn *btImport = nullptr, *btUnDo = nullptr, *btCancel = nullptr, *btOK = nullptr;
  QLabel *lbMsg = nullptr;

  // The file dialog of the import; tests and the desk replace it. Empty: nothing chosen.
  std::function<QString(QWidget *owner)> OpenImage;

  QChar ForeLetter() const { return FFore; }
  QChar BackLetter() const { return FBack; }
  int PenSize() const;

  // The handlers of the controls.
  void gridMouse(Qt::MouseButtons buttons, const QPoint &point, bool press);
  void paletteMouse(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &point);
  void templateMouse(const QPoint &point);
  void btImportClick();
  void btUnDoClick();
  void Redraw();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void setFore(QChar letter);
  void setBack(QChar letter);
  QChar FFore = u'X', FBack = u'A';
  QImage FGridBuffer, FPreviewBuffer, FPaletteBuffer;
};

// The editor as every caller opens it, a window owned by `owner` for one call: true with the
// edited picture in `image`, false (and `image` unchanged) when cancelled.
bool ImageEditorEdit(QWidget *owner, QString &image);
