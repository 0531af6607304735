/*
 * Draws and edits a tile of one-letter colour codes held in one flat vector, row after row, inside
 * a modal dialog. The palette and the drawing surface keep no pattern of their own: they pass
 * mouse events to the dialog, which changes the vector or the current colours, and the surface
 * reads the codes back when it repaints. Loading, resizing and importing replace the vector
 * together with the width and height, because the element access relies on the vector holding
 * exactly width x height codes. The size edits drive the resizing too, so code that sets them
 * itself raises FQuiet first. The caller's pattern is written only after OK.
 */
#include "ledfx/panel/frSuperFastPatternEditor.h"

#include "ledfx/panel/SuperFastEffectChoosers.h"
#include "model/DMXColors.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sDialogs.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include "ui/sSpinEdit.h"
#include "ui/DialogRoutines.h"
#include "ui/sBitBtn.h"

int32_t TfrmSuperFastPatternEditor::lastZoom = 10; // 10 screen pixels a pattern pixel at 96 dpi

namespace {

constexpr int kPatternPaletteCell = 20;
constexpr int kPatternGrid = 1; // the black line between pixels

QColor patternCodeColour(QChar code) {
  const TColor c = VCtoC(code);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The theme's icon of a tool, or a drawn one: a pencil stroke, or a filled square for the fill.
QIcon patternToolIcon(const char *name, bool filled) {
  // fromTheme gives a null icon when the desktop theme lacks the name, and only then is the 16 x
  // 16 picture drawn.
  const QIcon themed = QIcon::fromTheme(QLatin1String(name));
  if (!themed.isNull())
    return themed;
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setPen(QPen(Qt::black, 2));
  if (filled)
    painter.fillRect(3, 3, 10, 10, Qt::black);
  else
    painter.drawLine(3, 13, 13, 3);
  return QIcon(p);
}

} // namespace

TPatternPalette::TPatternPalette(TfrmSuperFastPatternEditor *editor) : QWidget(editor), FEditor(editor) {
  setFixedSize(6 * kPatternPaletteCell, 4 * kPatternPaletteCell);
}

// Codes run down a column before moving right, so the code is column * 4 + row: the point (45, 25)
// is column 2, row 1, giving "A" + 9 = "J". The clamps map a point outside the palette to the
// nearest cell, so the result stays within "A" to "X".
QChar TPatternPalette::CodeAt(const QPoint &p) {
  const int col = std::clamp(p.x() / kPatternPaletteCell, 0, 5), row = std::clamp(p.y() / kPatternPaletteCell, 0, 3);
  return QChar(u'A' + col * 4 + row);
}

void TPatternPalette::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // The inverse of CodeAt: i / 4 is the column and i % 4 the row. Change both together, or a click
  // picks another colour than the one shown.
  for (int i = 0; i < 24; ++i)
    painter.fillRect((i / 4) * kPatternPaletteCell, (i % 4) * kPatternPaletteCell, kPatternPaletteCell,
                     kPatternPaletteCell, patternCodeColour(QChar(u'A' + i)));
}

void TPatternPalette::mousePressEvent(QMouseEvent *e) {
  FEditor->PaletteAt(e->position().toPoint(), e->button(), e->modifiers());
}

TPatternPaintBox::TPatternPaintBox(TfrmSuperFastPatternEditor *editor, QWidget *parent)
    : QWidget(parent), FEditor(editor) {
  // Tells Qt not to clear the background before painting, so paintEvent must cover the whole
  // exposed area itself; its black fill does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPatternPaintBox::paintEvent(QPaintEvent *e) {
  QPainter painter(this);
  // This black serves as the grid and the empty pixels too: the squares drawn over it are one
  // pixel smaller than the zoom, and "X" cells are skipped.
  painter.fillRect(e->rect(), Qt::black);
  const int z = std::max(Zoom, 1);
  const QRect r = e->rect();
  // Only the pixels in the exposed part: a 1,000 x 1,000 pattern is drawn a screen at a time.
  const int x0 = std::max(r.left() / z, 0), x1 = std::min(r.right() / z, FEditor->PatternWidth() - 1);
  // The upper limits stop at the last row and column because Code does not check its arguments. At
  // zoom 10, an exposed bottom of 255 would mean row 25, which a pattern 20 high cuts to 19.
  const int y0 = std::max(r.top() / z, 0), y1 = std::min(r.bottom() / z, FEditor->PatternHeight() - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const QChar code = FEditor->Code(x, y);
      if (code != QLatin1Char('X'))
        painter.fillRect(x * z, y * z, z - kPatternGrid, z - kPatternGrid, patternCodeColour(code));
    }
}

// Passes buttons(), the buttons held, rather than button(), which is empty in a move event. Press
// and drag can therefore share PaintAt, which ignores moves with neither the left nor the right
// button down.
void TPatternPaintBox::mousePressEvent(QMouseEvent *e) { FEditor->PaintAt(e->position().toPoint(), e->buttons()); }
void TPatternPaintBox::mouseMoveEvent(QMouseEvent *e) { FEditor->PaintAt(e->position().toPoint(), e->buttons()); }

TfrmSuperFastPatternEditor::TfrmSuperFastPatternEditor(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSuperFastPatternEditor"));
  setWindowTitle(lImageEditorCaption);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  setMinimumSize(610, 510);
  auto *layout = new QHBoxLayout(this);
  auto *tools = new QVBoxLayout();
  layout->addLayout(tools);

  imgColors = new TPatternPalette(this);
  tools->addWidget(imgColors);
  auto *swatches = new QHBoxLayout();
  shFore = new QFrame(this);
  shBack = new QFrame(this);
  for (QFrame *s : {shFore, shBack}) {
    s->setFixedSize(40, 25);
    s->setFrameShape(QFrame::Box);
    swatches->addWidget(s);
  }
  swatches->addStretch(1);
  tools->addLayout(swatches);
  setSwatch(shFore, ForeColor);
  setSwatch(shBack, BackColor);

  const auto toggle = [this](const QString &text, QButtonGroup *group) {
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setCheckable(true);
    b->setMinimumWidth(28);
    group->addButton(b);
    return b;
  };
  // A QButtonGroup is exclusive by default, so one brush stays checked at a time; brushHalf and
  // the pencil or fill choice in PaintAt depend on this.
  auto *brushes = new QButtonGroup(this);
  auto *brushRow = new QHBoxLayout();
  w1 = toggle(QStringLiteral("1"), brushes);
  w2 = toggle(QStringLiteral("2"), brushes);
  w4 = toggle(QStringLiteral("4"), brushes);
  w8 = toggle(QStringLiteral("8"), brushes);
  for (QToolButton *b : {w1, w2, w4, w8})
    brushRow->addWidget(b);
  brushRow->addStretch(1);
  tools->addLayout(brushRow);
  w2->setChecked(true);
  auto *modes = new QButtonGroup(this);
  auto *modeRow = new QHBoxLayout();
  btPencil = toggle(QString(), modes);
  btFillCan = toggle(QString(), modes);
  btPencil->setObjectName(QStringLiteral("btPencil"));
  btFillCan->setObjectName(QStringLiteral("btFillCan"));
  btPencil->setIcon(patternToolIcon("draw-freehand", false));
  btFillCan->setIcon(patternToolIcon("color-fill", true));
  modeRow->addWidget(btPencil);
  modeRow->addWidget(btFillCan);
  modeRow->addStretch(1);
  tools->addLayout(modeRow);
  btPencil->setChecked(true);

  auto *sizes = new QGridLayout();
  lbSizeX = new QLabel(lSize + QStringLiteral(" X"), this);
  lbSizeY = new QLabel(lSize + QStringLiteral(" Y"), this);
  edSizeX = new TsSpinEdit(this);
  edSizeY = new TsSpinEdit(this);
  for (QSpinBox *e : {edSizeX, edSizeY}) {
    // Range and value are set before the signal is connected. A change reported here would run
    // resizePattern and then RefreshImage, which uses the zoom slider and paint box that are
    // created further down.
    e->setRange(1, MAX_SIZE);
    e->setValue(20);
    connect(e, &QSpinBox::valueChanged, this, [this] {
      if (!FQuiet)
        edSizeXChange();
    });
  }
  sizes->addWidget(lbSizeX, 0, 0);
  sizes->addWidget(edSizeX, 0, 1);
  sizes->addWidget(lbSizeY, 1, 0);
  sizes->addWidget(edSizeY, 1, 1);
  tools->addLayout(sizes);
  vlZoom = new QSlider(Qt::Horizontal, this);
  vlZoom->setRange(3, 20);
  // Also set before connecting, since the handler calls RefreshImage and img does not exist yet.
  vlZoom->setValue(std::clamp(lastZoom, 3, 20));
  connect(vlZoom, &QSlider::valueChanged, this, [this](int v) {
    lastZoom = v;
    RefreshImage();
  });
  tools->addWidget(vlZoom);
  btImport = new TsBitBtn(lImportFromFile, this);
  connect(btImport, &QPushButton::clicked, this, &TfrmSuperFastPatternEditor::btImportClick);
  tools->addWidget(btImport);
  tools->addStretch(1);
  btOK = new TsBitBtn(lOk, this);
  btOK->setDefault(true);
  btCancel = new TsBitBtn(lCancel, this);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto *closeRow = new QHBoxLayout();
  closeRow->addWidget(btOK);
  closeRow->addWidget(btCancel);
  tools->addLayout(closeRow);

  sb = new QScrollArea(this);
  sb->setBackgroundRole(QPalette::Dark);
  img = new TPatternPaintBox(this, sb);
  sb->setWidget(img);
  layout->addWidget(sb, 1);
  resize(760, 560);
  // 400 is the 20 x 20 of the initial FWidth and FHeight. RefreshImage comes last because it needs
  // both the slider and the paint box.
  image.assign(400, QLatin1Char('X'));
  RefreshImage();
}

// The controls are children of the dialog, so Qt deletes them with it.
TfrmSuperFastPatternEditor::~TfrmSuperFastPatternEditor() = default;

void TfrmSuperFastPatternEditor::setSwatch(QFrame *swatch, TColor c) {
  SetSuperFastSwatch(swatch, uint8_t(GetRValue(c)), uint8_t(GetGValue(c)), uint8_t(GetBValue(c)));
}

void TfrmSuperFastPatternEditor::Load(const QString &text, int32_t imgWidth, int32_t imgHeight) {
  // Without this flag, setting the width edit would resize at once with the height edit's old
  // value. Loading 30 x 40 over 20 x 20 would cut the new pattern to 20 rows before the height
  // edit was set.
  FQuiet = true;
  // Both sides must be in range and their product must equal the text length, so 20 x 20 needs
  // exactly 400 codes. An empty text never fits, as each side is at least 1.
  const bool fits = imgWidth >= 1 && imgHeight >= 1 && imgWidth <= MAX_SIZE && imgHeight <= MAX_SIZE &&
                    int64_t(imgWidth) * imgHeight == text.size();
  if (fits) {
    FWidth = imgWidth;
    FHeight = imgHeight;
    image.assign(text.begin(), text.end());
  } else {
    FWidth = FHeight = 20;
    image.assign(400, QLatin1Char('X'));
  }
  edSizeX->setValue(FWidth);
  edSizeY->setValue(FHeight);
  FQuiet = false;
  RefreshImage();
}

bool TfrmSuperFastPatternEditor::Edit(QString &text, int32_t &imgWidth, int32_t &imgHeight) {
  Load(text, imgWidth, imgHeight);
  if (exec() != QDialog::Accepted)
    return false;
  // Text and size are handed back together, so they satisfy the length check in Load when the
  // pattern is opened again.
  text = PatternText();
  imgWidth = FWidth;
  imgHeight = FHeight;
  return true;
}

QString TfrmSuperFastPatternEditor::PatternText() const { return QString(image.data(), qsizetype(image.size())); }

void TfrmSuperFastPatternEditor::RefreshImage() {
  const int z = vlZoom->value();
  img->Zoom = z;
  // One extra pixel is added to the cells: 20 pixels at zoom 10 give a box 201 wide. The update
  // below is still needed, because an unchanged size causes no repaint by itself.
  img->setFixedSize(kPatternGrid + z * FWidth, kPatternGrid + z * FHeight);
  img->update();
}

// Returns how far the brush reaches to each side of its centre, not its width: 0, 1, 2 and 4 span
// 1, 3, 5 and 9 pixels.
int32_t TfrmSuperFastPatternEditor::brushHalf() const {
  if (w8->isChecked())
    return 4;
  if (w4->isChecked())
    return 2;
  if (w2->isChecked())
    return 1;
  return 0;
}

void TfrmSuperFastPatternEditor::PaintAt(const QPoint &p, Qt::MouseButtons buttons) {
  if (!(buttons & (Qt::LeftButton | Qt::RightButton)))
    return;
  // When both buttons are held, the right one wins and the background colour is used.
  const QChar code = CtoVC((buttons & Qt::RightButton) ? BackColor : ForeColor);
  // The pattern held, not the spin edits: they may show a size not applied yet.
  const double cellW = double(img->width()) / FWidth, cellH = double(img->height()) / FHeight;
  // A drag can leave the box. Negative points must go before the division, since the cast
  // truncates towards zero and -5 would paint column 0.
  if (p.x() < 0 || p.y() < 0)
    return;
  // Dividing by the real cell size keeps the box's last point inside: with a width of 201 and 20
  // pixels a cell is 10.05, so point 200 gives column 19, where dividing by the zoom would give
  // 20.
  const auto rx = static_cast<int32_t>(p.x() / cellW), ry = static_cast<int32_t>(p.y() / cellH);
  // Drops pixels outside the pattern, so a brush may overlap an edge without wrapping into the
  // neighbouring row.
  const auto set = [&](int32_t x, int32_t y) {
    if (x >= 0 && y >= 0 && x < FWidth && y < FHeight)
      image[static_cast<size_t>(y) * size_t(FWidth) + size_t(x)] = code;
  };
  // fill reads its start pixel unchecked, so the bounds test has to be made here.
  if (btFillCan->isChecked()) {
    if (rx < FWidth && ry < FHeight)
      fill(rx, ry, code);
  } else {
    set(rx, ry);
    // The square loses its four corners to look rounder: w = 1 paints a plus of 5 pixels, w = 2
    // paints 21 of 25. At w = 0 the single pixel counts as a corner, hence the exception.
    const int32_t w = brushHalf();
    for (int32_t y = ry - w; y <= ry + w; ++y)
      for (int32_t x = rx - w; x <= rx + w; ++x)
        if (!((x == rx - w || x == rx + w) && (y == ry - w || y == ry + w)) || w == 0)
          set(x, y);
  }
  img->update();
}

void TfrmSuperFastPatternEditor::fill(int32_t x0, int32_t y0, QChar code) {
  const auto at = [this](int32_t x, int32_t y) -> QChar & {
    return image[static_cast<size_t>(y) * size_t(FWidth) + size_t(x)];
  };
  const QChar old = at(x0, y0);
  // Needed for the loop to end: if both codes were equal, painted pixels would still match old and
  // be pushed again and again. It also makes a drag inside an area already filled cheap.
  if (old == code)
    return;
  // An explicit stack: a region may hold a million pixels.
  std::vector<std::pair<int32_t, int32_t>> stack{{x0, y0}};
  // Pixels are coloured when pushed, not when popped, so each enters the stack at most once. Only
  // the four side neighbours are followed, so the fill does not leak through diagonal gaps.
  at(x0, y0) = code;
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    const std::pair<int32_t, int32_t> next[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto &[nx, ny] : next)
      if (nx >= 0 && ny >= 0 && nx < FWidth && ny < FHeight && at(nx, ny) == old) {
        at(nx, ny) = code;
        stack.emplace_back(nx, ny);
      }
  }
}

void TfrmSuperFastPatternEditor::PaletteAt(const QPoint &p, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  const QChar code = TPatternPalette::CodeAt(p);
  // The Ctrl case must be tested before the plain left button, which would otherwise take it. It
  // overwrites the whole pattern but leaves the foreground colour as it was.
  if (button == Qt::LeftButton && (modifiers & Qt::ControlModifier)) {
    std::fill(image.begin(), image.end(), code);
    img->update();
  } else if (button == Qt::LeftButton) {
    ForeColor = VCtoC(code);
    setSwatch(shFore, ForeColor);
  } else if (button == Qt::RightButton) {
    BackColor = VCtoC(code);
    setSwatch(shBack, BackColor);
  }
}

void TfrmSuperFastPatternEditor::resizePattern(int32_t w, int32_t h) {
  w = std::clamp(w, 1, MAX_SIZE);
  h = std::clamp(h, 1, MAX_SIZE);
  // Starts as all empty, so added rows and columns are "X". What a smaller size cuts off is lost:
  // going from 20 to 5 columns and back leaves columns 5 to 19 empty.
  std::vector<QChar> resized(static_cast<size_t>(w) * size_t(h), QLatin1Char('X'));
  // The top left part stays.
  for (int32_t y = 0; y < std::min(h, FHeight); ++y)
    for (int32_t x = 0; x < std::min(w, FWidth); ++x)
      resized[static_cast<size_t>(y) * size_t(w) + size_t(x)] =
          image[static_cast<size_t>(y) * size_t(FWidth) + size_t(x)];
  // FWidth may change only after the copy, which uses it as the old row length. RefreshImage
  // follows last because it sizes the box from the new values.
  image = std::move(resized);
  FWidth = w;
  FHeight = h;
  RefreshImage();
}

void TfrmSuperFastPatternEditor::edSizeXChange() { resizePattern(edSizeX->value(), edSizeY->value()); }

void TfrmSuperFastPatternEditor::btImportClick() {
  TsOpenDialog dialog(this);
  dialog.setNameFilter(QStringLiteral("Bitmap (*.bmp)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  ImportFile(dialog.selectedFiles().constFirst());
}

void TfrmSuperFastPatternEditor::ImportFile(const QString &fileName) {
  QImageReader reader(fileName);
  const QSize size = reader.size();
  // The header's size, before a byte of pixels is decoded: a huge picture is refused here.
  if (!size.isValid() || size.width() > MAX_IMPORT_SIDE || size.height() > MAX_IMPORT_SIDE)
    return;
  // Up to here nothing has been changed, so a refused or unreadable file leaves the current
  // pattern intact.
  const QImage picture = reader.read();
  if (picture.isNull())
    return;
  int32_t w = picture.width(), h = picture.height();
  // Scales the longer side down to 1,000 and keeps the proportions; smaller pictures keep their
  // size. 4000 x 2000 becomes 1000 x 500, and 500 x 3000 becomes 166 x 1000. The other side is
  // computed first, while the original length is still there to divide by.
  if (w < h && h > MAX_SIZE) {
    w = static_cast<int32_t>(double(MAX_SIZE) / h * w);
    h = MAX_SIZE;
  } else if (w > MAX_SIZE) {
    h = static_cast<int32_t>(double(MAX_SIZE) / w * h);
    w = MAX_SIZE;
  }
  // A very thin picture can round down to nothing: 16000 x 5 gives a height of 0.3, cut to 0 and
  // raised to 1 here.
  w = std::max(w, 1);
  h = std::max(h, 1);
  // FastTransformation takes existing pixels without blending, so no mixed colours arise before
  // the palette match. RGB32 stores each pixel as one QRgb, which the row cast below requires.
  const QImage stretched =
      picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
  // Keeps the two edits from each triggering a resize; the single call below applies both sides at
  // once.
  FQuiet = true;
  edSizeX->setValue(w);
  edSizeY->setValue(h);
  FQuiet = false;
  resizePattern(w, h);
  if (stretched.width() == w && stretched.height() == h)
    for (int32_t y = 0; y < h; ++y) {
      const auto *row = reinterpret_cast<const QRgb *>(stretched.constScanLine(y));
      for (int32_t x = 0; x < w; ++x)
        image[static_cast<size_t>(y) * size_t(w) + size_t(x)] =
            TColor2VColor(RGBColor(uint8_t(qRed(row[x])), uint8_t(qGreen(row[x])), uint8_t(qBlue(row[x]))));
    }
  RefreshImage();
}
