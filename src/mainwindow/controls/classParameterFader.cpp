/*
 * Shows and edits the coarse and fine value of one channel type on a horizontal slider with preset
 * buttons. Mouse, wheel and key handlers end in SetValue or SetFineValue, which clamp the value,
 * redo the layout, repaint and raise FOnChange. EditsFine decides which of the two values the
 * slider and the keys work on. Painting and hit testing both read FLayout, so RecalcRects has to
 * follow a change of width, buttons, mode or shown value.
 */
#include "mainwindow/controls/classParameterFader.h"

#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "ui/ScreenDPI.h"
#include "ui/UIGlobalColors.h"
#include "ui/language.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

TParameterFader::TParameterFader(QWidget *owner, int channelType, bool canShift,
                                 TParameterShiftController *shiftController, const QString &description,
                                 int descriptionIndex)
    : QWidget(owner), FChannelType(channelType), FDescription(description), FDescriptionIndex(descriptionIndex),
      FCanShift(canShift), FParameterShiftController(shiftController) {
  if (FParameterShiftController) {
    FParameterShiftController->Add(this);
    FShift = FParameterShiftController->GetShift();
  }
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(7);
  setFont(f);
  setFocusPolicy(Qt::ClickFocus);
  Now = [] { return QDateTime::currentMSecsSinceEpoch(); };
  resize(ScaleToScreen(45), ScaleToScreen(60));
  // A hidden widget gets its resizeEvent only when it is shown, so the first layout is computed
  // here.
  RecalcRects();
  refreshToolTip();
}

TParameterFader::~TParameterFader() {
  // The controller is used here once more, so it has to outlive the fader.
  if (FParameterShiftController)
    FParameterShiftController->Remove(this);
}

// Turns width, button count, shown value and screen density into FLayout and takes the height from
// it. setFixedHeight can lead back here through resizeEvent; the height is not an input of
// FaderLayout, so the second pass finds it already right and stops.
void TParameterFader::RecalcRects() {
  TFaderSizes sizes;
  sizes.Ppi = ScreenPixelsPerInch();
  FLayout = FaderLayout(width(), static_cast<int>(FButtonList.size()), EditsFine() ? FFineValue : FValue, sizes);
  if (height() != FLayout.Height)
    setFixedHeight(FLayout.Height);
}

void TParameterFader::resizeEvent(QResizeEvent *) { RecalcRects(); }

// Clamping comes before the comparison: at 255 a step up gives 256, is cut back to 255 and ends
// here without a repaint or FOnChange. The handler runs last, when the value, the layout and
// FChangingFine are already up to date.
void TParameterFader::SetValue(int v) {
  v = ClampFaderValue(v);
  if (v == FValue)
    return;
  FValue = v;
  RecalcRects();
  refreshToolTip();
  update();
  FChangingFine = EditsFine();
  if (FOnChange)
    FOnChange(this);
}

void TParameterFader::SetFineValue(int v) {
  v = ClampFaderValue(v);
  if (v == FFineValue)
    return;
  FFineValue = v;
  RecalcRects();
  refreshToolTip();
  update();
  FChangingFine = EditsFine();
  if (FOnChange)
    FOnChange(this);
}

// Raises no FOnChange, since neither value changes. The layout is still redone because the thumb
// now stands for the other value, for example fine 10 instead of coarse 200.
void TParameterFader::SetShift(bool on) {
  if (on == FShift)
    return;
  FShift = on;
  RecalcRects();
  refreshToolTip();
  update();
}

void TParameterFader::setShown(int v) {
  if (EditsFine())
    SetFineValue(v);
  else
    SetValue(v);
}

void TParameterFader::UpdateButtons(const TDeviceRefList &fixtures) {
  const int listType = FChannelType == CHANNEL_CYANRED ? CHANNEL_COLOR1 : FChannelType;
  // Cleared first, so an empty selection or a type outside the table leaves the fader without
  // buttons.
  FButtonList.clear();
  FButtonImageIndex.clear();
  if (listType >= 0 && listType < CHANNEL_TYPE_COUNT && !fixtures.empty()) {
    std::vector<QStringList> lists;
    for (const TDevice *d : fixtures) {
      const TDeviceParametersValues *values = d->ParametersValues[static_cast<size_t>(listType)].get();
      if (!values)
        continue;
      QStringList names;
      for (int i = 0; i < values->Count(); ++i)
        names << values->Items(i)->ParameterName;
      lists.push_back(names);
    }
    FButtonList = MergePresetNames(lists);
    const TDeviceParameterList *family = ChannelTypeParam(listType);
    // One index per name, -1 when the family list is missing, keeps both lists parallel; a button
    // without a picture can still be clicked.
    for (const QString &name : FButtonList)
      FButtonImageIndex.push_back(family ? family->IndexOf(name) : -1);
  }
  RecalcRects();
  update();
}

QString TParameterFader::NameText() const {
  if (!FDescription.isEmpty())
    return FDescription + QStringLiteral(": ") + fShowDMXValue(FValue, wpShowDMXasPercent);
  const QString name = GetChannelParameterDescription(FChannelType, wpLanguage);
  if (EditsFine())
    return name + QStringLiteral(" (") + lFine + QStringLiteral("): ") + fShowDMXValue(FFineValue, wpShowDMXasPercent);
  return name + QStringLiteral(": ") + fShowDMXValue(FValue, wpShowDMXasPercent);
}

void TParameterFader::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // fromRgba reads the top byte as opacity, so it is forced to full: 0x00336699 becomes 0xFF336699
  // instead of a transparent colour.
  const TColor32 back = UIBackColor32 | 0xFF000000u;
  p.fillRect(rect(), QColor::fromRgba(back));
  const int shown = EditsFine() ? FFineValue : FValue;
  auto c32 = [](TColor32 c) { return QColor::fromRgba(c | 0xFF000000u); };
  // The thumb and the texts stand out from the background whatever the skin.
  const QColor thumb = c32(ReadableOn(UIThumbColor32, back));
  if (!isEnabled()) {
    p.setPen(c32(UIDisableColor32));
    p.drawRect(FLayout.Slider.adjusted(0, 0, -1, -1));
    if (shown != -1)
      p.fillRect(FLayout.Thumb, c32(ReadableOn(UIDisableColor32, back)));
    return;
  }
  for (const QRect &m : FLayout.Marks)
    p.fillRect(m, c32(UISliderColor32));
  const TDeviceParameterImageList *images =
      FChannelType >= 0 && FChannelType < CHANNEL_TYPE_COUNT ? ChannelTypeImageList(FChannelType) : nullptr;
  for (size_t i = 0; i < FLayout.Buttons.size() && i < FButtonImageIndex.size(); ++i) {
    const int index = FButtonImageIndex[i];
    if (images && index >= 0 && index < images->Count())
      p.drawImage(FLayout.Buttons[i], images->Images(index));
  }
  if (FChannelType >= 0 && FChannelType < CHANNEL_TYPE_COUNT)
    p.fillRect(FLayout.Slider,
               ColorToQColor(GlobalChannelCatColors[GlobalChannelDefinition[static_cast<size_t>(FChannelType)].Cat]));
  p.setPen(c32(UISliderColor32));
  p.drawRect(FLayout.Slider.adjusted(0, 0, -1, -1));
  if (shown != -1)
    p.fillRect(FLayout.Thumb, thumb);
  if (hasFocus()) {
    p.setPen(c32(UIFocusColor32));
    p.drawRect(FLayout.TrackBar.adjusted(0, 0, -1, -1));
  }
  p.setPen(thumb);
  p.drawText(FLayout.Name, Qt::AlignLeft | Qt::AlignVCenter, NameText());
  const QString effect = !wpShowPADs ? QString() : FEffect == 1 ? QStringLiteral("E1") : FEffect == 2 ? QStringLiteral("E2") : QStringLiteral("E:off");
  p.drawText(FLayout.Effect, Qt::AlignCenter, effect);
  p.drawText(FLayout.Off, Qt::AlignCenter, QStringLiteral("off"));
}

void TParameterFader::moveTo(int x) {
  // QRect::right() is left + width - 1; the edge just past the slider is used instead, 110 and not
  // 109 for left 10 and width 100.
  const int right = FLayout.Slider.left() + FLayout.Slider.width();
  setShown(FaderValueAtX(x, FLayout.Slider.left(), right));
}

void TParameterFader::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  const QPoint pt = event->position().toPoint();
  // The areas are tried in a fixed order and the first hit wins. Off clears both values whatever
  // the mode, so FOnChange comes twice when both were set and not at all when both were already
  // -1.
  if (FLayout.Off.contains(pt)) {
    SetValue(-1);
    SetFineValue(-1);
  } else if (wpShowPADs && FLayout.Effect.contains(pt)) {
    FEffect = (FEffect + 1) % 3;
    update();
    if (FOnEffectClick)
      FOnEffectClick(this);
  } else if (FLayout.TrackBar.contains(pt)) {
    FMoveThumb = true;
    moveTo(pt.x());
  } else {
    for (size_t i = 0; i < FLayout.Buttons.size(); ++i)
      if (FLayout.Buttons[i].contains(pt)) {
        if (FOnButtonClick && i < static_cast<size_t>(FButtonList.size()))
          FOnButtonClick(this, FChannelType, FButtonList[static_cast<int>(i)]);
        break;
      }
  }
}

void TParameterFader::mouseMoveEvent(QMouseEvent *event) {
  const QPoint pt = event->position().toPoint();
  // Outside the track the drag pauses; it resumes on return because FMoveThumb stays set until the
  // release.
  if (FMoveThumb && event->buttons().testFlag(Qt::LeftButton) && FLayout.TrackBar.contains(pt))
    moveTo(pt.x());
}

void TParameterFader::mouseReleaseEvent(QMouseEvent *) { FMoveThumb = false; }

void TParameterFader::wheelEvent(QWheelEvent *event) {
  event->accept();
  if (!isEnabled())
    return;
  // Only the direction counts: a delta of 120 and one of 240 both move the value by one.
  const int step = event->angleDelta().y() > 0 ? 1 : -1;
  if (FChangingFine && FCanShift)
    SetFineValue(FFineValue + step);
  else
    SetValue(FValue + step);
}

void TParameterFader::keyPressEvent(QKeyEvent *event) {
  int sign = 0;
  switch (event->key()) {
  case Qt::Key_Left:
  case Qt::Key_Down:
    sign = -1;
    break;
  case Qt::Key_Right:
  case Qt::Key_Up:
    sign = 1;
    break;
  default:
    QWidget::keyPressEvent(event);
    return;
  }
  const int step = FKeys.Step(Now ? Now() : 0);
  if (EditsFine())
    SetFineValue(FFineValue + sign * step);
  else
    SetValue(FValue + sign * step);
  event->accept();
}

void TParameterFader::keyReleaseEvent(QKeyEvent *event) {
  // A held key can send releases marked as auto-repeat between its presses; they must not end the
  // run that FKeys follows.
  if (!event->isAutoRepeat())
    FKeys.Release();
  QWidget::keyReleaseEvent(event);
}
