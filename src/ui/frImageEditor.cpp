/*
 * Edits a small square picture stored as a string with one colour letter per cell. The model holds
 * the string and does the drawing, filling and importing; the dialog turns mouse events, which
 * reach it through eventFilter, into model calls. After a change to the picture the dialog calls
 * Redraw, which renders grid, preview and palette into image buffers that the paint boxes copy to
 * the screen. Edit loads a picture, runs the dialog modally and gives back the new string or,
 * after a cancel, the old one.
 */
#include "ui/DialogRoutines.h"
#include "ui/frImageEditor.h"
#include "ui/TextOr.h"

#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "platform/WinColor.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sDialogs.h"
#include "ui/sSpeedButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <vector>

Q_LOGGING_CATEGORY(lcImageEditor, "veltrano.ui.imageeditor")

namespace {

constexpr int SIDE = VANDREL_IMAGE_SIZE;
// Cells are addressed as y * SIDE + x, so the string must hold SIDE * SIDE letters.
constexpr int LENGTH = VANDREL_IMAGE_LENGTH;
// A bitmap worth importing into 32 x 32 cells never needs more: larger files are refused before
// their pixels are decoded.
constexpr int IMPORT_MAX_SIDE = 8192;
// In megabytes. It bites before the side limit does: 8192 x 8192 pixels of 4 bytes take 256 MB and
// are refused.
constexpr int IMPORT_ALLOCATION_LIMIT_MB = 128;



// A plain drawing surface: its owner paints it and reads its mouse through an event filter.
class TPaintBox : public QWidget {
public:
  // Keeps a pointer to the buffer, not a copy. Redraw assigns new images to the same dialog
  // members, so the pointer keeps leading to the current picture.
  TPaintBox(QWidget *parent, const char *name, const QImage *buffer) : QWidget(parent), FBuffer(buffer) {
    setObjectName(QLatin1String(name));
    setMouseTracking(true);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.drawImage(0, 0, *FBuffer);
  }

private:
  const QImage *FBuffer;
};

void showColor(QFrame *shape, QChar letter) {
  shape->setStyleSheet(
      QStringLiteral("background-color: %1; border: 1px solid gray;").arg(ColorToQColor(VCtoC(letter)).name()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TImageEditorModel::TImageEditorModel() : image(LENGTH, u'X'), imageOld(LENGTH, u'X') {}

// Accepts a full picture or a single letter that stands for a picture of one colour. Any other
// length, the empty string included, gives a picture full of X. The letters themselves are not
// checked.
void TImageEditorModel::Load(const QString &pImage) {
  if (pImage.size() == LENGTH)
    image = pImage;
  else if (pImage.size() == 1)
    image = QString(LENGTH, pImage[0]);
  else
    image = QString(LENGTH, u'X');
}

// The counterpart of Load: a picture of one colour shrinks to its letter, so "C" loads as LENGTH
// times C and comes back as "C". An empty string, loaded and confirmed unchanged, comes back as
// "X".
QString TImageEditorModel::Result() const {
  for (const QChar c : image)
    if (c != image[0])
      return image;
  return image.left(1);
}

// Rows follow one another: with 32 cells a side, x = 3 and y = 2 is index 67. The coordinates are
// not checked here.
QChar TImageEditorModel::Cell(int x, int y) const { return image[y * SIDE + x]; }

// The radius counts cells on each side of the centre, so the stroke is 2 * radius + 1 cells wide:
// size 2 gives radius 1 and a plus of five cells, size 8 gives a span of nine.
int TImageEditorModel::PenRadius(int size) {
  switch (size) {
  case 2:
    return 1;
  case 4:
    return 2;
  case 8:
    return 4;
  default:
    return 0;
  }
}

void TImageEditorModel::Pencil(int x, int y, int radius, QChar letter) {
  for (int j = y - radius; j <= y + radius; ++j)
    for (int i = x - radius; i <= x + radius; ++i) {
      // The four corners are left out to round the pen. A radius of 0 must be exempt, since its
      // only cell would count as a corner and nothing would be drawn. Cells beyond the edge are
      // skipped: radius 1 at (0, 0) paints three cells.
      const bool corner = radius > 0 && std::abs(i - x) == radius && std::abs(j - y) == radius;
      if (!corner && i >= 0 && i < SIDE && j >= 0 && j < SIDE)
        image[j * SIDE + i] = letter;
    }
}

// Recolours the connected area of the start cell's letter, going left, right, up and down but not
// diagonally. It uses a list of its own instead of recursion, so a large area does not deepen the
// call stack.
void TImageEditorModel::FillCan(int x, int y, QChar letter) {
  if (x < 0 || x >= SIDE || y < 0 || y >= SIDE)
    return;
  const QChar old = Cell(x, y);
  // Needed for the loop to end: recoloured cells are recognised by no longer having the old
  // letter, which fails when both letters are the same.
  if (old == letter)
    return;
  std::vector<int> todo{y * SIDE + x};
  image[y * SIDE + x] = letter;
  while (!todo.empty()) {
    const int at = todo.back();
    todo.pop_back();
    const int cx = at % SIDE, cy = at / SIDE;
    const int next[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
    for (const auto &n : next)
      if (n[0] >= 0 && n[0] < SIDE && n[1] >= 0 && n[1] < SIDE && image[n[1] * SIDE + n[0]] == old) {
        // The cell is recoloured before it is listed, so no cell is listed twice.
        image[n[1] * SIDE + n[0]] = letter;
        todo.push_back(n[1] * SIDE + n[0]);
      }
  }
}

void TImageEditorModel::FillAll(QChar letter) { image = QString(LENGTH, letter); }

// Rounds the point down to the corner of its tile: with tiles of 32, bx = 70 gives 70 / 32 * 32 =
// 64. A null strip has width 0, so every point is refused and the picture stays.
bool TImageEditorModel::PickTemplate(const QImage &strip, int bx, int by) {
  if (bx < 0 || by < 0 || bx >= strip.width() || by >= strip.height())
    return false;
  image = ImageToVandrelImage(strip, bx / SIDE * SIDE, by / SIDE * SIDE);
  return true;
}

void TImageEditorModel::FromBitmap(const QImage &bitmap) {
  // The bitmap must not be null. It is stretched to the square without keeping its proportions,
  // and the fast transformation takes existing pixels instead of blending neighbours, so no
  // in-between colours arise before the letters are chosen.
  const QImage small =
      bitmap.scaled(SIDE, SIDE, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < SIDE; ++y)
    for (int x = 0; x < SIDE; ++x)
      image[y * SIDE + x] = TColor2VColor(QColorToColor(QColor(small.pixel(x, y))));
}

// Checks the announced size first, then decodes, then checks the real size, because the announced
// one may be unknown. The caller's bitmap is assigned only on success.
bool ReadImportBitmap(const QString &fileName, QImage &bitmap) {
  QImageReader reader(fileName);
  // The limit is a static setting of QImageReader: although called on this reader, it holds for
  // the later image readers of the whole program.
  reader.setAllocationLimit(IMPORT_ALLOCATION_LIMIT_MB);
  // Rows stored from the top give a negative height; a reader that cannot tell the size leaves
  // the guard to the allocation limit.
  const QSize size = reader.size();
  const bool tooLarge = std::abs(size.width()) > IMPORT_MAX_SIDE || std::abs(size.height()) > IMPORT_MAX_SIDE;
  // A size with a zero side, such as 0 x 40, is valid but empty and is refused. An unknown size,
  // -1 x -1, is not valid and goes on to decoding.
  if (tooLarge || (size.isValid() && size.isEmpty() && size != QSize(-1, -1))) {
    qCWarning(lcImageEditor) << "refused picture" << fileName << size;
    return false;
  }
  QImage read;
  if (!reader.read(&read) || read.isNull() || read.width() > IMPORT_MAX_SIDE || read.height() > IMPORT_MAX_SIDE) {
    qCWarning(lcImageEditor) << "unreadable picture" << fileName << reader.errorString();
    return false;
  }
  bitmap = std::move(read);
  return true;
}

// ---------------------------------------------------------------------------------------------

TfrmImageEditor::TfrmImageEditor(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmImageEditor"));
  setWindowTitle(TextOr(lImageEditorCaption, "Image editor"));

  auto *shImg = new QFrame(this);
  shImg->setObjectName(QStringLiteral("shImg"));
  shImg->setFrameShape(QFrame::Box);
  // Two pixels more than the paint box, which sits at (1, 1), leave room for the frame line on
  // each side.
  shImg->setGeometry(ScaleToScreen(8), ScaleToScreen(8), ScaleToScreen(322) + 2, ScaleToScreen(322) + 2);
  img = new TPaintBox(shImg, "img", &FGridBuffer);
  img->setGeometry(1, 1, ScaleToScreen(322), ScaleToScreen(322));

  auto *shImgRed = new QFrame(this);
  shImgRed->setObjectName(QStringLiteral("shImgRed"));
  shImgRed->setFrameShape(QFrame::Box);
  shImgRed->setGeometry(ScaleToScreen(340), ScaleToScreen(8), ScaleToScreen(64) + 2, ScaleToScreen(64) + 2);
  imgRed = new TPaintBox(shImgRed, "imgRed", &FPreviewBuffer);
  imgRed->setGeometry(1, 1, ScaleToScreen(64), ScaleToScreen(64));

  imgColors = new TPaintBox(this, "imgColors", &FPaletteBuffer);
  imgColors->setGeometry(ScaleToScreen(340), ScaleToScreen(84), ScaleToScreen(120), ScaleToScreen(80));

  shFore = new QFrame(this);
  shFore->setObjectName(QStringLiteral("shFore"));
  shFore->setGeometry(ScaleToScreen(340), ScaleToScreen(172), ScaleToScreen(32), ScaleToScreen(32));
  shBack = new QFrame(this);
  shBack->setObjectName(QStringLiteral("shBack"));
  shBack->setGeometry(ScaleToScreen(380), ScaleToScreen(172), ScaleToScreen(32), ScaleToScreen(32));
  showColor(shFore, FFore);
  showColor(shBack, FBack);

  auto speedButton = [this](const char *name, const QString &caption, int x, int y, QButtonGroup *group) {
    auto *b = new TsSpeedButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setCheckable(true);
    b->setGeometry(ScaleToScreen(x), ScaleToScreen(y), ScaleToScreen(28), ScaleToScreen(24));
    group->addButton(b);
    return b;
  };
  // Pens and tools have a group each, so choosing a tool does not release the chosen pen width.
  auto *pens = new QButtonGroup(this);
  w1 = speedButton("w1", QStringLiteral("1"), 340, 212, pens);
  w2 = speedButton("w2", QStringLiteral("2"), 370, 212, pens);
  w4 = speedButton("w4", QStringLiteral("4"), 400, 212, pens);
  w8 = speedButton("w8", QStringLiteral("8"), 430, 212, pens);
  w2->setChecked(true);
  auto *tools = new QButtonGroup(this);
  btPencil = speedButton("btPencil", QString(), 340, 242, tools);
  btFillCan = speedButton("btFillCan", QString(), 370, 242, tools);
  btPencil->setIcon(QIcon::fromTheme(QStringLiteral("draw-freehand")));
  btPencil->setToolTip(TextOr(lImageEditorPencil, "Pencil"));
  btFillCan->setIcon(QIcon::fromTheme(QStringLiteral("color-fill")));
  btFillCan->setToolTip(TextOr(lImageEditorFill, "Fill"));
  // An icon theme may lack these names; the button then shows a character instead.
  if (btPencil->icon().isNull())
    btPencil->setText(QStringLiteral("\u270E"));
  if (btFillCan->icon().isNull())
    btFillCan->setText(QStringLiteral("\u25A7"));
  btPencil->setChecked(true);

  scrollBoxImage = new QScrollArea(this);
  scrollBoxImage->setObjectName(QStringLiteral("scrollBoxImage"));
  scrollBoxImage->setGeometry(ScaleToScreen(470), ScaleToScreen(8), ScaleToScreen(743), ScaleToScreen(330));
  imgTemplate = new QLabel;
  imgTemplate->setObjectName(QStringLiteral("imgTemplate"));
  // The pixmap is stretched to the label's scaled size, so templateMouse has to convert a click
  // back to strip pixels.
  imgTemplate->setScaledContents(true);
  TemplateStrip = QImage(wpBaseDir + QStringLiteral("imagetemplates.png"));
  if (!TemplateStrip.isNull()) {
    imgTemplate->setPixmap(QPixmap::fromImage(TemplateStrip));
    imgTemplate->resize(ScaleToScreen(TemplateStrip.width()), ScaleToScreen(TemplateStrip.height()));
  }
  // The scroll area takes ownership, which is why the label was created without a parent.
  scrollBoxImage->setWidget(imgTemplate);

  lbMsg = new QLabel(TextOr(lMsgImageEditor, "Press Ctrl and click on a color to fill the image with the chosen color"),
                     this);
  lbMsg->setObjectName(QStringLiteral("lbMsg"));
  lbMsg->setWordWrap(true);
  lbMsg->setGeometry(ScaleToScreen(8), ScaleToScreen(342), ScaleToScreen(450), ScaleToScreen(34));

  auto button = [this](const char *name, const QString &caption, int x, int w) {
    auto *b = new TsBitBtn(this);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setGeometry(ScaleToScreen(x), ScaleToScreen(348), ScaleToScreen(w), ScaleToScreen(26));
    // Otherwise a focused button would become the default one; this way Enter stays with OK.
    b->setAutoDefault(false);
    return b;
  };
  btImport = button("btImport", TextOr(lImportFromFile, "Import from file..."), 470, 150);
  btUnDo = button("btUnDo", TextOr(lUndo, "Undo"), 628, 90);
  btCancel = button("btCancel", TextOr(lCancel, "Cancel"), 1037, 88);
  btOK = button("btOK", TextOr(lOk, "OK"), 1129, 88);
  btOK->setDefault(true);
  connect(btImport, &QPushButton::clicked, this, [this] { btImportClick(); });
  connect(btUnDo, &QPushButton::clicked, this, [this] { btUnDoClick(); });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

  for (QWidget *w : {img, imgColors, static_cast<QWidget *>(imgTemplate)})
    w->installEventFilter(this);
  setFixedSize(ScaleToScreen(1221), ScaleToScreen(381));
  HDPIResizeButtons(this);

  // A replaceable function that returns the chosen path, or an empty string after a cancel.
  // btImportClick treats an empty function like a cancel.
  OpenImage = [](QWidget *owner) {
    TsOpenDialog dialog(owner);
    dialog.setNameFilter(QStringLiteral("Bitmap (*.bmp)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                     : QString();
  };
  // Fills the buffers, which are null images until now, before the first paint.
  Redraw();
}

// Size 2 is the fallback and also the width checked at the start.
int TfrmImageEditor::PenSize() const {
  return w1->isChecked() ? 1 : w4->isChecked() ? 4 : w8->isChecked() ? 8 : 2;
}

void TfrmImageEditor::setFore(QChar letter) {
  FFore = letter;
  showColor(shFore, letter);
}

void TfrmImageEditor::setBack(QChar letter) {
  FBack = letter;
  showColor(shBack, letter);
}

// Returns the given picture after a cancel, so the caller cannot tell a cancel from an unchanged
// picture; the two-argument form can.
QString TfrmImageEditor::Edit(const QString &pImage) {
  QString result;
  Edit(pImage, result);
  return result;
}

// Both arguments may be the same string, as ImageEditorEdit passes them. So pImage is copied into
// the model first, and result must not be written before the dialog has closed.
bool TfrmImageEditor::Edit(const QString &pImage, QString &result) {
  Model.Load(pImage);
  // Starts the saved state at the loaded picture, so that nothing remains from an earlier Edit.
  Model.imageOld = Model.image;
  Redraw();
  const bool ok = exec() == QDialog::Accepted;
  result = ok ? Model.Result() : pImage;
  return ok;
}

void TfrmImageEditor::Redraw() {
  // The grid: cells of 7 at a pitch of 10 (at 96 dots per inch) with black gaps; the preview:
  // the picture at its own size, each cell one pixel wider and higher so that no gap shows.
  FGridBuffer = QImage(img->size(), QImage::Format_ARGB32_Premultiplied);
  FGridBuffer.fill(Qt::black);
  FPreviewBuffer = QImage(imgRed->size(), QImage::Format_ARGB32_Premultiplied);
  FPreviewBuffer.fill(Qt::black);
  {
    // The enclosing block ends both painters before the buffers are shown.
    QPainter grid(&FGridBuffer), preview(&FPreviewBuffer);
    const double c = imgRed->width() / double(SIDE);
    for (int y = 0; y < SIDE; ++y)
      for (int x = 0; x < SIDE; ++x) {
        const QColor colour = ColorToQColor(VCtoC(Model.Cell(x, y)));
        // The second point is inclusive, hence the -1: at 96 dots per inch cell 1 covers pixels 12
        // to 18. Each edge is scaled by itself, so rounding errors do not add up across the grid.
        grid.fillRect(QRect(QPoint(ScaleToScreen(10 * x + 2), ScaleToScreen(10 * y + 2)), QPoint(ScaleToScreen(10 * x + 9) - 1, ScaleToScreen(10 * y + 9) - 1)),
                      colour);
        const int l = int(x * c), t = int(y * c);
        preview.fillRect(QRect(l, t, int(x * c + c) + 1 - l, int(y * c + c) + 1 - t), colour);
      }
  }
  FPaletteBuffer = QImage(imgColors->size(), QImage::Format_ARGB32_Premultiplied);
  FPaletteBuffer.fill(Qt::black);
  {
    QPainter palette(&FPaletteBuffer);
    // The palette runs down its columns of four: entry 5 is column 1, row 1, letter F.
    // paletteMouse reverses this and must change along with it.
    for (int i = 0; i < KORVANE_PALETTE_COUNT; ++i)
      palette.fillRect(QRect(ScaleToScreen(20 * (i / 4)), ScaleToScreen(20 * (i % 4)), ScaleToScreen(20), ScaleToScreen(20)),
                       ColorToQColor(VCtoC(QChar(u'A' + i))));
  }
  img->update();
  imgRed->update();
  imgColors->update();
}

// Serves presses and drags alike. Only a press saves the undo state, so the moves of a stroke do
// not replace the picture saved before it. Moves without a button arrive too, because the paint
// box tracks the mouse, and are dropped. With both buttons held, the back colour is used.
void TfrmImageEditor::gridMouse(Qt::MouseButtons buttons, const QPoint &point, bool press) {
  if (!(buttons & (Qt::LeftButton | Qt::RightButton)))
    return;
  if (press)
    Model.SaveUndo();
  const QChar letter = buttons & Qt::RightButton ? FBack : FFore;
  const int x = point.x() / ScaleToScreen(10), y = point.y() / ScaleToScreen(10);
  // Integer division rounds towards zero, so a drag to x = -5 would otherwise paint column 0.
  // Points past the right or bottom edge need no test here, as Pencil and FillCan check the range.
  if (point.x() < 0 || point.y() < 0)
    return;
  if (btFillCan->isChecked())
    Model.FillCan(x, y, letter);
  else
    Model.Pencil(x, y, TImageEditorModel::PenRadius(PenSize()), letter);
  Redraw();
}

void TfrmImageEditor::paletteMouse(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &point) {
  if (point.x() < 0 || point.y() < 0)
    return;
  const int index = point.y() / ScaleToScreen(20) + 4 * (point.x() / ScaleToScreen(20));
  // The height test stops a fifth row from running into the next column: row 4 of column 0 would
  // give index 4, which is row 0 of column 1.
  if (index >= KORVANE_PALETTE_COUNT || point.y() >= ScaleToScreen(80))
    return;
  const QChar letter(u'A' + index);
  if (button == Qt::LeftButton) {
    // With Ctrl the whole picture takes the letter, which then also becomes the front colour.
    if (modifiers & Qt::ControlModifier) {
      Model.SaveUndo();
      Model.FillAll(letter);
      Redraw();
    }
    setFore(letter);
  } else if (button == Qt::RightButton) {
    setBack(letter);
  }
}

void TfrmImageEditor::templateMouse(const QPoint &point) {
  if (TemplateStrip.isNull() || imgTemplate->width() <= 0 || imgTemplate->height() <= 0)
    return;
  // Converts label pixels to strip pixels, in 64 bits so that the product cannot overflow. For a
  // strip 640 wide shown at 960, x = 150 becomes 100, and PickTemplate takes the tile starting at
  // 96.
  const int bx = int(int64_t(point.x()) * TemplateStrip.width() / imgTemplate->width());
  const int by = int(int64_t(point.y()) * TemplateStrip.height() / imgTemplate->height());
  if (Model.PickTemplate(TemplateStrip, bx, by))
    Redraw();
}

void TfrmImageEditor::btImportClick() {
  const QString fileName = OpenImage ? OpenImage(this) : QString();
  if (fileName.isEmpty())
    return;
  QImage bitmap;
  if (!ReadImportBitmap(fileName, bitmap)) {
    pErr(TextOr(lErrInvalidFile, "Invalid file"));
    return;
  }
  Model.FromBitmap(bitmap);
  Redraw();
}

void TfrmImageEditor::btUnDoClick() {
  Model.Undo();
  Redraw();
}

void TfrmImageEditor::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
    // Copies the full string with a letter for each cell, even for a picture of one colour, which
    // Result would shorten.
    QApplication::clipboard()->setText(Model.image);
    event->accept();
    return;
  }
  // Enter and Escape must still reach the dialog.
  QDialog::keyPressEvent(event);
}

bool TfrmImageEditor::eventFilter(QObject *watched, QEvent *event) {
  const auto type = event->type();
  // The cast to a mouse event below is valid only for these types, so others leave first.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove)
    return QDialog::eventFilter(watched, event);
  auto *mouse = static_cast<QMouseEvent *>(event);
  const QPoint point = mouse->position().toPoint();
  if (watched == img) {
    // Passes the held buttons, because a move has no button of its own; the palette reacts to
    // presses alone and gets the button that was pressed.
    gridMouse(mouse->buttons(), point, type == QEvent::MouseButtonPress);
    return true;
  }
  if (type == QEvent::MouseButtonPress && watched == imgColors) {
    paletteMouse(mouse->button(), mouse->modifiers(), point);
    return true;
  }
  if (type == QEvent::MouseButtonPress && watched == imgTemplate) {
    templateMouse(point);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Shows a temporary editor and returns whether the operator confirmed. After a cancel, image keeps
// its value.
bool ImageEditorEdit(QWidget *owner, QString &image) {
  TfrmImageEditor editor(owner);
  return editor.Edit(image, image);
}
