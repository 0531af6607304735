/*
 * Panel faders are drawn, operated, loaded and saved here. Pointer, arrow key, wheel and outside
 * input is turned into a value by FModel and ends in SetValue, which repaints and raises FOnChange
 * only on a real change. In TFreeFormFaderEF that event refreshes the captions, then informs the
 * sub-dimmer controller if the fader has a role, and last calls the panel's handler. The function
 * and the controller should be set before the role is updated, because registration depends on
 * both.
 */
#include "freeform/classFreeFormFader.h"

#include "engine/classSubDimmers.h"
#include "extrafunctions/classExtraFunction.h"
#include "freeform/FreeFormCells.h"
#include "freeform/classFreeFormRules.h"
#include "ui/ControlsMath.h"
#include "model/DMXPublic.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QPainter>

namespace {
// Right and Bottom are exclusive, so their differences are the width and height.
QRect toQRect(const TFreeFormRect &r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// The model works with Windows virtual key codes, 37 to 40 for the arrows; 0 stands for any other
// key.
int virtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    default:
      return 0;
  }
}
}  // namespace

TFreeFormFader::TFreeFormFader(QWidget *owner) : QWidget(owner) {
  resize(45, 60);
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(7);
  setFont(f);
  setFocusPolicy(Qt::StrongFocus);
  // Qt holds back the resize event of a hidden widget until it is shown, so the model is given its
  // first size directly.
  FModel.SetSize(45, 60);
  UIBlinker().Add(this);
}

// The derived part is already gone when the callback runs, so it may use only the TFreeFormFader
// members.
TFreeFormFader::~TFreeFormFader() {
  UIBlinker().Remove(this);
  if (FOnBeforeDestroy)
    FOnBeforeDestroy(this);
}

void TFreeFormFader::SetValue(int32_t v) {
  // Stopping on an unchanged value also ends the recursion when a change handler sets the same
  // value again.
  if (!FModel.SetValue(v))
    return;
  update();
  if (FOnChange)
    FOnChange(this);
}

void TFreeFormFader::SetOrientation(TTrackBarOrientation o) {
  if (o == FModel.FOrientation)
    return;
  FModel.SetOrientation(o);
  update();
}

void TFreeFormFader::ExternalPosition(uint8_t value, uint8_t maxValue) {
  int32_t v = 0;
  // The model may turn the input down, in which case the fader stays where it is.
  if (FModel.ExternalValue(value, maxValue, v))
    SetValue(v);
}

void TFreeFormFader::DoPaintBuffer() {
  const int W = width(), H = height();
  if (W <= 0 || H <= 0) {
    FBuffer = QImage();
    return;
  }
  // Premultiplied: the painter fills on its direct paths (plain ARGB sends every span through a
  // thread pool, dearer than the drawing for a control this size).
  if (FBuffer.size() != QSize(W, H))
    FBuffer = QImage(W, H, QImage::Format_ARGB32_Premultiplied);
  FBuffer.fill(ColorToRgb(FColor));
  const QColor text = QColor::fromRgb(ColorToRgb(DrawnTextColor(FColor)));
  QPainter p(&FBuffer);
  // Without a range there is no position to show, so only the captions are drawn.
  if (!FModel.EmptyRange()) {
    for (const TFreeFormRect &r : FModel.FRectPos)
      p.fillRect(toQRect(r), text);
    p.setPen(text);
    p.setBrush(Qt::NoBrush);
    const QRect slider = toQRect(FModel.FRectSlider);
    // drawRect covers one pixel more than its size in each direction, so the rectangle is shrunk
    // to stay inside the slider area.
    p.drawRect(slider.adjusted(0, 0, -1, -1));
    p.fillRect(toQRect(FModel.FRectThumb), text);
  }
  p.setPen(text);
  p.setFont(font());
  const int flags = Qt::AlignCenter | Qt::TextSingleLine;
  if (FModel.FOrientation == trVertical) {
    p.drawText(toQRect(FModel.FRectCaption), flags, FCaption);
    p.drawText(toQRect(FModel.FRectCaptionValue), flags, FCaptionValue);
  } else {
    QString shown = FCaption;
    // The horizontal layout has one text line, so caption and value are joined as "caption:
    // value". A caption that is empty or only spaces leaves the value out.
    if (!QString(FCaption).remove(QLatin1Char(' ')).isEmpty())
      shown += QStringLiteral(": ") + FCaptionValue;
    p.drawText(toQRect(FModel.FRectCaption), flags, shown);
  }
  if (UIBlinkAttention && UIBlink) {
    p.setBrush(Qt::NoBrush);
    // Four nested one-pixel frames make a border four pixels thick; at width 45 they span pixels 0
    // to 44 down to 3 to 41.
    for (int i = 0; i < 4; ++i)
      p.drawRect(i, i, W - 2 * i - 1, H - 2 * i - 1);
  }
}

void TFreeFormFader::paintEvent(QPaintEvent *) {
  DoPaintBuffer();
  QPainter p(this);
  p.drawImage(0, 0, FBuffer);
}

void TFreeFormFader::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The shape decides the direction on every resize: 45 x 60 is vertical, while a square is
  // horizontal. This replaces whatever SetOrientation chose before.
  FModel.FOrientation = width() < height() ? trVertical : trHorizontal;
  FModel.SetSize(width(), height());
}

void TFreeFormFader::moveThumb(const QPoint &pos) {
  SetValue(FModel.ValueAtPointer(FModel.FOrientation == trVertical ? pos.y() : pos.x()));
}

void TFreeFormFader::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  // The handler is asked before FMoveThumb is set, so a press it takes starts no drag.
  if (FOnFaderMouseDown && FOnFaderMouseDown(this))
    return;
  FMoveThumb = true;
  // The thumb jumps to the pointer at once, without waiting for a move.
  if (!FModel.EmptyRange())
    moveThumb(event->position().toPoint());
}

void TFreeFormFader::mouseMoveEvent(QMouseEvent *event) {
  // Both the held button and FMoveThumb are needed, as the button may be down from a press that
  // the handler took.
  if ((event->buttons() & Qt::LeftButton) && FMoveThumb && !FModel.EmptyRange())
    moveThumb(event->position().toPoint());
  QWidget::mouseMoveEvent(event);
}

void TFreeFormFader::mouseReleaseEvent(QMouseEvent *event) {
  FMoveThumb = false;
  QWidget::mouseReleaseEvent(event);
}

void TFreeFormFader::keyPressEvent(QKeyEvent *event) {
  const int key = virtualKey(event->key());
  // The model is told of every key press with the time in milliseconds, but its answer is used
  // only for arrow keys. The base handler then ignores the event, which lets the parent see the
  // key too.
  const int32_t v = FModel.ValueAfterKey(key, QDateTime::currentMSecsSinceEpoch());
  if (key != 0)
    SetValue(v);
  QWidget::keyPressEvent(event);
}

void TFreeFormFader::keyReleaseEvent(QKeyEvent *event) {
  FModel.KeyReleased();
  QWidget::keyReleaseEvent(event);
}

void TFreeFormFader::wheelEvent(QWheelEvent *event) {
  // A fader without range ignores the wheel.
  if (!FModel.EmptyRange())
    SetValue(FModel.ValueAfterWheel(event->angleDelta().y()));
  // Accepting even without a range keeps the wheel from scrolling a parent.
  event->accept();
}

void TFreeFormFader::focusInEvent(QFocusEvent *event) {
  QWidget::focusInEvent(event);
  update();
}

void TFreeFormFader::focusOutEvent(QFocusEvent *event) {
  QWidget::focusOutEvent(event);
  update();
}

void TFreeFormFader::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    // A fader disabled while focused gives up the focus, so it does not remain the target of the
    // keyboard.
    if (!isEnabled() && hasFocus())
      clearFocus();
    update();
  }
}

void TFreeFormFader::Define(TXMLNode node) {
  FoRect.Define(node);
  if (FRules) {
    // Only attributes that are present touch the rule for page 0, and getXML does not write them
    // back.
    if (hasAttribute(node, "groupOffId"))
      FRules->GetComponentRule(0, this).FGroupOffId = getAttributeInteger(node, "groupOffId", 0);
    if (hasAttribute(node, "groupOnId"))
      FRules->GetComponentRule(0, this).FGroupOnId = getAttributeInteger(node, "groupOnId", 0);
  }
  FTag = FreeFormRequiredInt64(node, "tag");
  FMIDIFeedback.Define(node);
  // The direction comes from the design size, not the widget's current one; the next resize event
  // decides it afresh.
  SetOrientation(FoRect.Width < FoRect.Height ? trVertical : trHorizontal);
}

void TFreeFormFader::getXML(TXMLNode node) {
  FoRect.getXML(node);
  FreeFormAddInt64(node, "tag", FTag);
  FMIDIFeedback.getXML(node);
}

TFreeFormFaderEF::TFreeFormFaderEF(QWidget *owner) : TFreeFormFader(owner) {
  // The base change event is used by this class itself. Replacing it through SetOnChange would cut
  // off captions and controller, so outside code should use SetOnChangeValue.
  FOnChange = [this](TFreeFormFader *) { trackbarChangeValue(); };
  ResetFader();
}

// Leaving the register here, while the ISubDimmer part still exists, keeps the controller from
// holding a dead fader.
TFreeFormFaderEF::~TFreeFormFaderEF() {
  if (FDimmersUIController)
    FDimmersUIController->RemoveControl(this);
}

// The range is set before the level because SetLevel converts the level through the model's range.
void TFreeFormFaderEF::ResetFader() {
  SetMax(255);
  SetMin(0);
  SetLevel(0);
}

void TFreeFormFaderEF::SetExtraFunctionIndex(int32_t i) {
  FExtraFunctionIndex = i;
  UpdateMastersSubsFader();
}

bool TFreeFormFaderEF::MastersSubsRole(TSubDimmersTypes &role) const {
  // The role is filled in even when the result is false, so callers must check the result before
  // using it.
  role = FRole;
  return FHasRole;
}

void TFreeFormFaderEF::UpdateMastersSubsFader() {
  if (!FDimmersUIController)
    return;
  // The fader always leaves the register first, so a changed function cannot leave it under its
  // former role.
  FDimmersUIController->RemoveControl(this);
  if (FExtraFunction && FExtraFunction->FFunctionType == tefMastersSubs)
    ChangeMastersSubs();
}

void TFreeFormFaderEF::ChangeMastersSubs() {
  // The range and level below are set without raising the level handler.
  TNotify handler = std::move(FOnChange);
  // A moved-from std::function has an unspecified content, so it is emptied explicitly to keep
  // SetValue silent.
  FOnChange = nullptr;
  FHasRole = FExtraFunction && FreeFormMastersSubsRole(*FExtraFunction, FRole);
  if (FHasRole) {
    int32_t lo = 0, hi = 0;
    FreeFormRoleRange(FRole, lo, hi);
    // The range must stand before SetValue below, which clamps into it.
    SetMax(hi);
    SetMin(lo);
    if (FDimmersUIController) {
      FDimmersUIController->AddControl(this, FRole, false);
      int pos = 0;
      // A vertical fader mirrors the controller's position within the range: with 0 to 255,
      // position 55 becomes value 200. A horizontal one takes it unchanged.
      if (FDimmersUIController->GetOriginalPosition(this, pos))
        SetValue(Orientation() == trHorizontal ? pos : hi - pos + lo);
    }
  } else if (FDimmersUIController) {
    FDimmersUIController->RemoveControl(this);
  }
  // With the handler off, SetValue has not updated the captions, so it is done here. The handler
  // must be put back on every path, so an early return may not be added above.
  RefreshCaptions();
  FOnChange = std::move(handler);
}

void TFreeFormFaderEF::RefreshCaptions() {
  // The function type is tested as well because FHasRole keeps its last answer until
  // ChangeMastersSubs runs again.
  if (FHasRole && FExtraFunction && FExtraFunction->FFunctionType == tefMastersSubs)
    SetCaptionValue(FreeFormRoleValueText(FRole, GetLevel(), Max(), CLOCK_TIME.load()));
  else
    SetCaptionValue(FreeFormPlainValueText(Model()));
}

void TFreeFormFaderEF::trackbarChangeValue() {
  // Captions come first so that the controller and the panel's handler find them up to date.
  RefreshCaptions();
  if (FHasRole && FDimmersUIController && FExtraFunction && FExtraFunction->FFunctionType == tefMastersSubs)
    FDimmersUIController->UpdateControl(this);
  if (FOnChangeValue)
    FOnChangeValue(this);
}

void TFreeFormFaderEF::Define(TXMLNode node) {
  // The base settles the orientation first, which ChangeMastersSubs needs in order to place the
  // thumb.
  TFreeFormFader::Define(node);
  SetExtraFunctionIndex(FreeFormRequiredInt(node, "extraFunctionIndex"));
  FExecutePage0 = getAttributeBoolean(node, "executePage0", false);
  UpdateMastersSubsFader();
  // This covers a fader without a controller or with another kind of function, for which
  // UpdateMastersSubsFader does not refresh the captions.
  RefreshCaptions();
}

void TFreeFormFaderEF::getXML(TXMLNode node) {
  TFreeFormFader::getXML(node);
  addAttributeString(node, "class", QStringLiteral("TFreeFormFaderEF"));
  addAttributeInteger(node, "extraFunctionIndex", FExtraFunctionIndex);
  addAttributeBoolLower(node, "executePage0", FExecutePage0);
}
