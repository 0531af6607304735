/*
 * Panel buttons are loaded, drawn and saved here. Define and the setters store caption, colour,
 * pictures and page or function data, and paintEvent has DoPaintBuffer rebuild the whole back
 * buffer before copying it to the widget. Mouse presses and releases go unjudged to the handler
 * set from outside. The two derived classes call the base Define and getXML first and then handle
 * their own attributes.
 */
#include "freeform/classFreeFormButton.h"

#include "freeform/FreeFormButtonLayout.h"
#include "freeform/classFreeFormRules.h"
#include "ui/ControlsMath.h"
#include "model/DMXColors.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Draws a 32 x 32 picture pixel for pixel, its top-left colour being transparent.
void drawPicture(QImage &target, const QImage &picture, int x, int y) {
  // A null image has no pixel (0, 0) to read the transparent colour from.
  if (picture.isNull())
    return;
  const QRgb transparent = picture.pixel(0, 0);
  for (int py = 0; py < picture.height(); ++py)
    for (int px = 0; px < picture.width(); ++px) {
      const int tx = x + px, ty = y + py;
      // Pixels falling outside the target are skipped, since setPixel accepts only coordinates
      // inside the image; a small button thus shows a cropped picture.
      if (tx < 0 || ty < 0 || tx >= target.width() || ty >= target.height())
        continue;
      const QRgb c = picture.pixel(px, py);
      // Alpha is forced to 255, which makes the colour value the same in plain and premultiplied
      // ARGB, so it can go straight into the premultiplied back buffer.
      if (c != transparent)
        target.setPixel(tx, ty, c | 0xFF000000u);
    }
}

// The right and bottom edges are exclusive. A one-pixel pen covers one pixel more than the size
// given to drawRect, hence the -1: edges 1 and 49 give size 47 and cover pixels 1 to 48.
void frame(QPainter &p, int l, int t, int r, int b, QRgb color) {
  p.setPen(QColor::fromRgba(color));
  p.setBrush(Qt::NoBrush);
  p.drawRect(l, t, r - l - 1, b - t - 1);
}

// Empty text yields a null image, which DoPaintBuffer takes as having no picture.
void renderPicture(const QString &text, QImage &bitmap) {
  if (text.isEmpty()) {
    bitmap = QImage();
    return;
  }
  bitmap = QImage(32, 32, QImage::Format_ARGB32);
  vandrelImageDrawToBitmap32(text, bitmap);
}

// The older group attributes a button element may carry, stored in its rule for page 0.
struct TLegacyGroup {
  const char *name;
  int32_t TFreeFormRule::*field;
};
// Each attribute name is paired with a pointer to its rule field, so Define can fill them all in
// one loop.
constexpr TLegacyGroup LEGACY_GROUPS[] = {
    {"groupId", &TFreeFormRule::FGroupId},
    {"groupOffId", &TFreeFormRule::FGroupOffId},
    {"groupTurnOffId", &TFreeFormRule::FGroupTurnOffId},
    {"groupOnId", &TFreeFormRule::FGroupOnId},
    {"groupTurnOnId", &TFreeFormRule::FGroupTurnOnId},
    {"groupTurnOffWhenOffId", &TFreeFormRule::FGroupTurnOffWhenOffId},
    {"groupTurnOnWhenOffId", &TFreeFormRule::FGroupTurnOnWhenOffId},
};
}  // namespace

TFreeFormButton::TFreeFormButton(QWidget *owner) : QWidget(owner) {
  resize(50, 50);
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(7);
  setFont(f);
  UIBlinker().Add(this);
}

// The callback runs while the button is still registered with the blinker. The derived part is
// already destroyed by then, so the callback may use only the TFreeFormButton members.
TFreeFormButton::~TFreeFormButton() {
  if (FOnBeforeDestroy)
    FOnBeforeDestroy(this);
  UIBlinker().Remove(this);
}

void TFreeFormButton::SetImage(const QString &v) {
  FImage = v;
  renderPicture(v, FImageBitmap32);
}

void TFreeFormButton::SetImageOff(const QString &v) {
  FImageOff = v;
  renderPicture(v, FImageOffBitmap32);
}

void TFreeFormButton::SetSelected(bool b) {
  if (b == FSelected)
    return;
  FSelected = b;
  update();
}

bool TFreeFormButton::IsSelected() const {
  return ButtonShowsSelected(FSelected, FPageIndex, FSceneIndex, FMainWindowButton);
}

// Only the press is raised; no release follows it.
void TFreeFormButton::ClickBUtton() {
  if (FOnMouse)
    FOnMouse(this, Qt::LeftButton, true);
}

void TFreeFormButton::DoPaintBuffer() {
  const int W = width(), H = height(), P = FPadding;
  if (W <= 0 || H <= 0) {
    FBuffer = QImage();
    return;
  }
  // Premultiplied: the painter fills on its direct paths (plain ARGB sends every span through a
  // thread pool, dearer than the drawing for a control this size).
  if (FBuffer.size() != QSize(W, H))
    FBuffer = QImage(W, H, QImage::Format_ARGB32_Premultiplied);
  FBuffer.fill(0xFF000000u);
  // A disabled button differs only in its outer frame, which turns grey.
  const QRgb frameColor = isEnabled() ? 0xFFFFFFFFu : 0xFF7F7F7Fu;
  const QRgb textColor = ColorToRgb(DrawnTextColor(FColor));
  QPainter p(&FBuffer);
  p.fillRect(P, P, W - 2 * P, H - 2 * P, QColor::fromRgb(ColorToRgb(FColor)));
  const QString caption = FCaption.trimmed();
  // The choice follows the stored FSelected and whether an off picture text was set, whereas the
  // frame below follows IsSelected(), which also takes page, scene and main window button into
  // account.
  const bool offPicture = !FSelected && !FImageOff.isEmpty();
  const QImage &picture = offPicture ? FImageOffBitmap32 : FImageBitmap32;
  const TFreeFormButtonLayout l = FreeFormButtonLayout(W, H, P, !caption.isEmpty(), !picture.isNull());
  if (l.DrawText) {
    p.setPen(QColor::fromRgb(textColor));
    p.setFont(font());
    // The text gets a fixed height of 11 pixels from the top of the layout's box, and the clip
    // cuts a caption that is too wide.
    const QRect box(l.TextBox.Left, l.TextBox.Top, l.TextBox.Right - l.TextBox.Left, 11);
    p.save();
    p.setClipRect(box);
    p.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, caption);
    p.restore();
  }
  if (l.DrawPicture)
    drawPicture(FBuffer, picture, l.PictureX, l.PictureY);
  // A selected or attention-seeking button has its frame only while UIBlink is set and none
  // otherwise, which makes it flash. With width 50 and padding 1 the four nested rings start at
  // pixels 1, 2, 3 and 4.
  if (IsSelected() || UIBlinkAttention) {
    if (UIBlink) {
      frame(p, P, P, W - P, H - P, frameColor);
      for (int i = 1; i <= 3; ++i)
        frame(p, P + i, P + i, W - P - i, H - P - i, textColor);
    }
  } else {
    frame(p, P, P, W - P, H - P, frameColor);
  }
}

void TFreeFormButton::paintEvent(QPaintEvent *) {
  DoPaintBuffer();
  QPainter p(this);
  p.drawImage(0, 0, FBuffer);
}

// The base handler is not called, so the event stays accepted and does not travel on to the parent
// widget.
void TFreeFormButton::mousePressEvent(QMouseEvent *event) {
  if (FOnMouse)
    FOnMouse(this, event->button(), true);
}

void TFreeFormButton::mouseReleaseEvent(QMouseEvent *event) {
  if (FOnMouse)
    FOnMouse(this, event->button(), false);
}

void TFreeFormButton::Define(TXMLNode node) {
  FoRect.Define(node);
  FTag = FreeFormRequiredInt64(node, "tag");
  FMIDIFeedback.Define(node);
}

void TFreeFormButton::getXML(TXMLNode node) {
  FoRect.getXML(node);
  FreeFormAddInt64(node, "tag", FTag);
  FMIDIFeedback.getXML(node);
}

void TFreeFormButtonEF::Define(TXMLNode node) {
  TFreeFormButton::Define(node);
  FExtraFunctionIndex = FreeFormRequiredInt(node, "extraFunctionIndex");
  FExecutePage0 = getAttributeBoolean(node, "executePage0", false);
  if (!FRules)
    return;
  // A field is written only when its attribute is present, so a missing one leaves the rule as it
  // was instead of setting it to 0. FRules must be set before Define for these to be taken over.
  for (const TLegacyGroup &g : LEGACY_GROUPS)
    if (hasAttribute(node, g.name))
      FRules->GetComponentRule(0, this).*g.field = getAttributeInteger(node, g.name, 0);
}

// The older group attributes are not written back here; they live on in the rules.
void TFreeFormButtonEF::getXML(TXMLNode node) {
  TFreeFormButton::getXML(node);
  addAttributeString(node, "class", QStringLiteral("TFreeFormButtonEF"));
  addAttributeInteger(node, "extraFunctionIndex", FExtraFunctionIndex);
  addAttributeBoolLower(node, "executePage0", FExecutePage0);
}

// With 5 pages, GOTO_LAST_PAGE matches shown page 4, and a target of 7 never matches. The page up,
// page down and release targets are negative, so they fail the range test and never show selected.
bool TFreeFormButtonPage::SelectedFor(int32_t gotoPage, int shown, int count) {
  if (gotoPage == GOTO_FIRST_PAGE)
    return shown == 0;
  if (gotoPage == GOTO_LAST_PAGE)
    return count > 0 && shown == count - 1;
  return gotoPage >= 0 && gotoPage < count && gotoPage == shown;
}

void TFreeFormButtonPage::Define(TXMLNode node) {
  TFreeFormButton::Define(node);
  // Going through the setters renders both pictures at load time, so painting only has to copy
  // pixels.
  SetImage(FreeFormRequiredString(node, "image"));
  SetImageOff(FreeFormRequiredString(node, "imageOff"));
  SetCaption(FreeFormRequiredString(node, "caption"));
  SetColor(FreeFormRequiredInt(node, "color"));
  FGotoPage = FreeFormRequiredInt(node, "gotoPage");
}

void TFreeFormButtonPage::getXML(TXMLNode node) {
  TFreeFormButton::getXML(node);
  addAttributeString(node, "class", QStringLiteral("TFreeFormButtonPage"));
  addAttributeString(node, "image", Image());
  addAttributeString(node, "imageOff", ImageOff());
  addAttributeString(node, "caption", Caption());
  addAttributeInteger(node, "color", Color());
  addAttributeInteger(node, "gotoPage", FGotoPage);
}
