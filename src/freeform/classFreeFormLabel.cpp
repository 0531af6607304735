/*
 * Draws three panel controls and moves their settings to and from XML: a text, a filled frame and
 * a live fixture preview. The label derives its caption from mode, page and texts, and checks it
 * again at each paint. The preview works in two steps: a timer composes an off-screen buffer from
 * the borrowed fixture map, and paintEvent copies that buffer to the screen. Within the buffer the
 * background comes first, then the live colours, then a cached layer of names and frames.
 */
#include "freeform/classFreeFormLabel.h"

#include "ui/DeviceSelectorModel.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"

#include <QPainter>
#include <QStaticText>
#include <QTimer>
#include <algorithm>
#include <cstring>

// While this is true a preview's clock pass returns before it touches the fixture map, and the
// zoom counter stands still.
bool FreeFromPreviewBlockUpdate = false;

namespace {
// Sizes a file may ask for: anything outside would make the text unreadable or huge.
constexpr int32_t MIN_FONT_SIZE = 1, MAX_FONT_SIZE = 400;

void readDesignRect(TFreeFormDesignRect &r, TXMLNode node) { r.Define(node); }
}  // namespace

// ---- text

TFreeFormLabel::TFreeFormLabel(QWidget *owner) : QLabel(owner) {
  resize(150, 25);
  setWordWrap(true);
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TFreeFormLabel::SetStaticText(const QString &v) {
  FStaticText = v;
  UpdateCaption();
}

void TFreeFormLabel::SetMode(int32_t v) {
  FMode = v;
  UpdateCaption();
}

void TFreeFormLabel::SetCurrentPage(int32_t v) {
  FCurrentPage = v;
  UpdateCaption();
}

void TFreeFormLabel::SetCurrentPageName(const QString &v) {
  FCurrentPageName = v;
  UpdateCaption();
}

// Mode 0 shows the fixed text, 1 the page name, and other values the text at the zero-based page
// index. With three texts, page 3 gives an empty caption. The comparison before setText matters
// because paintEvent calls this, and each setText asks for another paint.
void TFreeFormLabel::UpdateCaption() {
  QString caption;
  if (FMode == 0)
    caption = FStaticText;
  else if (FMode == 1)
    caption = FCurrentPageName;
  else if (FCurrentPage >= 0 && FCurrentPage < FTextList.size())
    caption = FTextList[FCurrentPage];
  if (text() != caption)
    setText(caption);
}

void TFreeFormLabel::paintEvent(QPaintEvent *event) {
  // The text's own font wins over the panel's; set only on a change so painting does not loop.
  QFont f = font();
  if (f.family() != FFontName || f.pointSize() != FFontSize) {
    f.setFamily(FFontName);
    f.setPointSize(std::clamp(FFontSize, MIN_FONT_SIZE, MAX_FONT_SIZE));
    setFont(f);
  }
  QPalette pal = palette();
  const QColor c = ColorToQColor(FFontColor);
  // Same guard as for the font: an unconditional setPalette would request a repaint from inside
  // the paint.
  if (pal.color(QPalette::WindowText) != c) {
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
  }
  UpdateCaption();
  QLabel::paintEvent(event);
}

// Clearing the list first keeps texts of an earlier definition from surviving. Absent font
// attributes leave the current values, and an absent mode means 0.
void TFreeFormLabel::Define(TXMLNode node) {
  FTextList.clear();
  readDesignRect(FoRect, node);
  FStaticText = FreeFormRequiredString(node, "caption");
  // A stored size of 0 becomes 1 and 1000 becomes 400.
  if (hasAttribute(node, "fontSize"))
    FFontSize = std::clamp(getAttributeInteger(node, "fontSize", FFontSize), MIN_FONT_SIZE, MAX_FONT_SIZE);
  if (hasAttribute(node, "fontName")) {
    const QString name = getAttributeString(node, "fontName", FFontName).trimmed();
    // A blank name keeps the current font.
    if (!name.isEmpty())
      FFontName = name;
  }
  if (hasAttribute(node, "fontColor"))
    FFontColor = static_cast<TColor>(getAttributeInteger(node, "fontColor", static_cast<int32_t>(FFontColor)));
  FMode = getAttributeInteger(node, "mode", 0);
  if (FMode == 2)
    if (TXMLNode pages = FindNode(node, "pages"))
      for (TXMLNode page = pages.first_child(); page; page = page.next_sibling())
        if (page.type() == pugi::node_element && std::strcmp(page.name(), "page") == 0 && hasAttribute(page, "text"))
          FTextList.append(getAttributeString(page, "text", QString()));
  UpdateCaption();
}

void TFreeFormLabel::getXML(TXMLNode node, int pageCount) const {
  addAttributeString(node, "class", QStringLiteral("TFreeFormLabel"));
  FoRect.getXML(node);
  addAttributeString(node, "caption", FStaticText);
  addAttributeInteger(node, "fontSize", FFontSize);
  addAttributeString(node, "fontName", FFontName);
  addAttributeInteger(node, "fontColor", static_cast<int32_t>(FFontColor));
  addAttributeInteger(node, "mode", FMode);
  // Page texts are stored in mode 2 only; in other modes a list still held in memory is not
  // written.
  if (FMode != 2)
    return;
  TXMLNode pages = node.append_child("pages");
  // The limit includes pageCount itself: with pageCount 2 and five texts, indexes 0, 1 and 2 are
  // written.
  for (int i = 0; i <= pageCount && i < FTextList.size(); ++i)
    addAttributeString(pages.append_child("page"), "text", FTextList[i]);
}

// ---- frame

TFreeFormShape::TFreeFormShape(QWidget *owner) : QWidget(owner) { resize(65, 65); }

void TFreeFormShape::SetBrushColor(TColor c) {
  FBrushColor = c;
  update();
}

void TFreeFormShape::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setPen(Qt::black);
  p.setBrush(ColorToQColor(FBrushColor));
  // A one-pixel pen covers one pixel more than the given width and height, so a 65 pixel frame
  // draws 64 to keep its right and bottom edges inside.
  p.drawRect(0, 0, width() - 1, height() - 1);
}

void TFreeFormShape::Define(TXMLNode node) {
  readDesignRect(FoRect, node);
  // Going through the setter also requests the repaint.
  SetBrushColor(static_cast<TColor>(FreeFormRequiredInt(node, "color")));
}

void TFreeFormShape::getXML(TXMLNode node) {
  addAttributeString(node, "class", QStringLiteral("TFreeFormShape"));
  FoRect.getXML(node);
  addAttributeInteger(node, "color", static_cast<int32_t>(FBrushColor));
}

// ---- fixture preview

TFreeFormPreview::TFreeFormPreview(QWidget *owner) : QWidget(owner) {
  resize(200, 150);
  FTimer = new QTimer(this);
  FTimer->setInterval(200);
  // The clock starts before SetDeviceSelector can be called, so the steps it runs must all cope
  // with a null map.
  QObject::connect(FTimer, &QTimer::timeout, this, [this] { TimerUpdate(); });
  FTimer->start();
}

// The clock reads both pointers five times a second, so they must outlive this widget or be
// replaced here first. The next pass shows the new map.
void TFreeFormPreview::SetDeviceSelector(const TDeviceSelectorModel *map, const IColorSource *colors) {
  FDeviceSelector = map;
  FColors = colors;
}

// The zoom is twice the cell size in pixels, so 100 means 50 pixel cells, and also the
// background's scale in percent. Smooth scaling is costly, hence the early return for an unchanged
// value.
void TFreeFormPreview::SetZoom(int32_t z) {
  if (z == FZoom)
    return;
  FZoom = z;
  UpdateBackground();
}

void TFreeFormPreview::TimerUpdate() {
  if (FreeFromPreviewBlockUpdate)
    return;
  // The fixture map's background dialog changes the picture: the scaled copy follows.
  const qint64 key = FDeviceSelector && FDeviceSelector->HasBackground() ? FDeviceSelector->BackgroundResized().cacheKey() : 0;
  // The cache key changes with the image's contents, so no pixels need comparing. Key 0 means no
  // background, which makes removing the picture count as a change too.
  if (key != FBackgroundKey) {
    FBackgroundKey = key;
    UpdateBackground();
  }
  // The counter passes 5 on every sixth unblocked pass, so the map is refitted about every 1.2
  // seconds.
  if (++FZoomUpdateCounter > 5) {
    FZoomUpdateCounter = 0;
    ZoomFit();
  }
  DoPaintBuffer();
  ++FPaintCount;
  update();
}

void TFreeFormPreview::ZoomFit() {
  if (width() == 0 || height() == 0 || !FDeviceSelector)
    return;
  // These start values let the first fixture found set all four limits. If maxX is still -1
  // afterwards the map is empty, and the old zoom and origin stay.
  int minX = DEVICE_GRID_SIZE, minY = DEVICE_GRID_SIZE, maxX = -1, maxY = -1;
  for (int x = 0; x < DEVICE_GRID_SIZE; ++x)
    for (int y = 0; y < DEVICE_GRID_SIZE; ++y)
      if (FDeviceSelector->DeviceAt(x, y)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  if (maxX < 0)
    return;
  const int cols = maxX - minX + 1, rows = maxY - minY + 1;
  // In a 200 by 150 widget, fixtures in columns 2 to 5 and rows 1 to 3 give min(200 / 4 * 2, 150 /
  // 3 * 2) = 100. The origin below needs this new zoom: -2 * 100 / 2 = -100, so column 2 lands at
  // 50 * 2 - 100 = 0.
  SetZoom(std::min(width() / cols * 2, height() / rows * 2));
  FInitX = (-minX * FZoom) / 2;
  FInitY = (-minY * FZoom) / 2;
}

void TFreeFormPreview::UpdateBackground() {
  if (FDeviceSelector && FDeviceSelector->HasBackground() && !FDeviceSelector->BackgroundResized().isNull()) {
    const QImage &bg = FDeviceSelector->BackgroundResized();
    // A 640 pixel wide picture at zoom 50 becomes 320 wide. A result without width or height is
    // stored as a null image, which DoPaintBuffer skips.
    const int w = bg.width() * FZoom / 100, h = bg.height() * FZoom / 100;
    FBackgroundPictureBitmapResizedZoom =
        w > 0 && h > 0 ? bg.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : QImage();
  } else {
    FBackgroundPictureBitmapResizedZoom = QImage();
  }
}

void TFreeFormPreview::paintStaticLayer(int s) {
  // What the layer shows: every fixture's place and name, the zoom, the origin, the size and
  // whether names are shown. Hashing them costs far less than shaping the names again.
  size_t key = qHashMulti(0, FZoom, FInitX, FInitY, FBuffer.width(), FBuffer.height(),
                          FDeviceSelector->FShowFixtureName);
  // Each step feeds the previous hash in as the seed. Names count only while shown, so renaming a
  // fixture with names hidden does not redraw the layer.
  for (TDevice *d : FDeviceSelector->DeviceGridList())
    key = qHashMulti(key, d, d->gridx, d->gridy, FDeviceSelector->FShowFixtureName ? d->DeviceName : QString());
  if (key == FStaticKey && FStaticLayer.size() == FBuffer.size())
    return;
  FStaticKey = key;
  FStaticLayer = QImage(FBuffer.size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, and the live colours must show through wherever nothing
  // is drawn.
  FStaticLayer.fill(Qt::transparent);
  QPainter p(&FStaticLayer);
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(7);
  p.setFont(f);
  p.setBrush(Qt::NoBrush);
  const QRect visible(0, 0, FStaticLayer.width(), FStaticLayer.height());
  const QColor grey(0x7F, 0x7F, 0x7F);
  for (TDevice *d : FDeviceSelector->DeviceGridList()) {
    const int X = s * d->gridx + FInitX, Y = s * d->gridy + FInitY;
    // The outline of a cell covers s + 1 pixels, so neighbouring cells share a border line.
    if (!visible.intersects(QRect(X, Y, s + 1, s + 1)))
      continue;
    if (FDeviceSelector->FShowFixtureName) {
      p.setPen(Qt::white);
      auto it = FNames.find(d->DeviceName);
      if (it == FNames.end()) {
        // Laid-out names are reused across redraws; dropping them all beyond 8192 bounds the
        // memory after many renames. The insert below sets the iterator anew, so clearing here
        // does not leave it dangling.
        if (FNames.size() > 8192)
          FNames.clear();
        QStaticText text(d->DeviceName);
        // Without this, a name containing tags could be taken for rich text.
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), p.font());
        it = FNames.insert(d->DeviceName, text);
      }
      const int nameWidth = static_cast<int>(it->size().width());
      // In a 50 pixel cell a 30 pixel name starts 10 pixels in; a 70 pixel name starts 10 pixels
      // before the cell and overhangs both sides.
      p.drawStaticText(X + (s - nameWidth) / 2, Y + 3, *it);
    }
    p.setPen(grey);
    p.drawRect(X, Y, s, s);
  }
}

void TFreeFormPreview::DoPaintBuffer() {
  // At least one pixel each way, because a painter cannot open on an empty image. The buffer must
  // have its size before paintStaticLayer, which copies it.
  if (FBuffer.size() != size())
    FBuffer = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
  FBuffer.fill(0xFF000000u);
  if (!FDeviceSelector)
    return;
  const int s = FZoom / 2;
  paintStaticLayer(s);
  QPainter p(&FBuffer);
  if (FBackgroundPictureBitmapResizedZoom.width() > 0)
    p.drawImage(FInitX, FInitY, FBackgroundPictureBitmapResizedZoom);
  const QRect visible(0, 0, FBuffer.width(), FBuffer.height());
  for (TDevice *d : FDeviceSelector->DeviceGridList()) {
    const int X = s * d->gridx + FInitX, Y = s * d->gridy + FInitY;
    // Cells outside the buffer cost nothing to skip and draw nothing anyway.
    if (!visible.intersects(QRect(X, Y, s + 1, s + 1)))
      continue;
    const bool named = FDeviceSelector->FShowFixtureName;
    const int iconTop = named ? Y + 14 : Y + 1, colorTop = named ? Y + 16 : Y + 1;
    // Both corners are inclusive. With names shown the icon needs s of at least 16 and the colour
    // area 18, which is why the colour area gets its own validity test below.
    const QRect icon(QPoint(X + 1, iconTop), QPoint(X + s - 2, Y + s - 2));
    const QRect colorArea(QPoint(X + 1, colorTop), QPoint(X + s - 2, Y + s - 2));
    // A cell too small for anything under its name shows the name alone (an inverted rectangle
    // would spill into the cell below, and costs the painter its slow path).
    if (!icon.isValid())
      continue;
    // With advanced icons off, every fixture shows its plain icon. Otherwise the order of the
    // branches decides: the generator's colour goes first, and a scanner or moving head without a
    // live bitmap falls through to the plain icon.
    if (!wpDeviceButtonsAdvancedIcons) {
      if (!d->GetDeviceIcon().isNull())
        p.drawImage(icon, d->GetDeviceIcon(), FImgSrc);
    } else if (d->IsForSuperColor) {
      if (colorArea.isValid())
        p.fillRect(colorArea, QColor::fromRgb(FColors ? FColors->GetColor() : 0xFF000000u));
    } else if ((d->FixType == ftScan || d->FixType == ftMovingHead) && !d->GetUIBitmap().isNull()) {
      p.drawImage(icon, d->GetUIBitmap(), FImgSrc);
    } else if (d->FixType == ftLEDRGBRound || d->FixType == ftLEDRGBRect || d->FixType == ftLED1Round ||
               d->FixType == ftLED1Rect) {
      p.fillRect(icon, ColorToQColor(d->GetUIColor()));
    } else if (!d->GetDeviceIcon().isNull()) {
      p.drawImage(icon, d->GetDeviceIcon(), FImgSrc);
    }
  }
  // Laid on last so that names and frames stay visible above the colours.
  p.drawImage(0, 0, FStaticLayer);
}

void TFreeFormPreview::paintEvent(QPaintEvent *) {
  // After a resize the buffer is rebuilt at once instead of showing the old size until the next
  // clock pass.
  if (FBuffer.size() != size())
    DoPaintBuffer();
  QPainter p(this);
  p.drawImage(0, 0, FBuffer);
}

void TFreeFormPreview::Define(TXMLNode node) { readDesignRect(FoRect, node); }

// Only the rectangle is stored; zoom and origin are worked out again by ZoomFit.
void TFreeFormPreview::getXML(TXMLNode node) {
  addAttributeString(node, "class", QStringLiteral("TFreeFormPreview"));
  FoRect.getXML(node);
}
