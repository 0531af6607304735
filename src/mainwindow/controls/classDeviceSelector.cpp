/*
 * Draws the device grid and turns Qt mouse, wheel and resize events into calls on FModel, which
 * supplies the geometry, selection and device list. A paint reads that state afresh into FBuffer,
 * then copies the buffer to the widget. The model reports back through callbacks set in the
 * constructor, and a mouse release returns a code that picks the menu or handler to run.
 */
#include "mainwindow/controls/classDeviceSelector.h"

#include "ui/classButtonContainer.h"

#include "model/DMXPublic.h"
#include "model/PublishedOutput.h"
#include "model/classDevices.h"
#include "platform/Rtl.h"
#include "ui/ScreenDPI.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

TDeviceSelector::TDeviceSelector(QWidget *owner, TDevices *devices, TPublishedOutput *output,
                                 const IColorSource *colors)
    : QWidget(owner), FModel(devices), FOutput(output), FColors(colors) {
  setObjectName(QStringLiteral("DeviceSelector"));
  // Qt does not erase the background before a paint, so the buffer has to cover the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(7);
  setFont(f);
  // The outer handler is looked up at each call, so it may be set or changed after construction.
  FModel.OnChange = [this] {
    if (FOnChange)
      FOnChange();
  };
  FModel.OnMustUpdateScrollBar = [this] {
    if (FOnMustUpdateScrollBar)
      FOnMustUpdateScrollBar();
  };
  FModel.OnRepaint = [this] { update(); };
  PopupMenu = [](QMenu *menu, const QPoint &at) { menu->popup(at); };
}

void TDeviceSelector::UpdateGrid() {
  FModel.UpdateGrid();
  update();
}

void TDeviceSelector::PrepareIcons() {
  if (!FOutput)
    return;
  const TOutputRead cycle(*FOutput);
  FModel.PrepareIcons(cycle->Output);
}

TDeviceRefList TDeviceSelector::SelectedDevices() const {
  const auto &s = FModel.SelectedDevices();
  return TDeviceRefList(s.begin(), s.end());
}

bool TDeviceSelector::Select(const QString &name) {
  // The grid is searched first, so a name that is not on it returns false and leaves the selection
  // alone.
  for (TDevice *d : FModel.DeviceGridList())
    if (SameText(d->DeviceName, name)) {
      FModel.ChangeSelectionByDeviceName(name, true, false);
      return true;
    }
  return false;
}

void TDeviceSelector::DoPaintBuffer() {
  ClearBackBuffer(FBuffer, *this);
  QPainter p(&FBuffer);
  p.setFont(font());
  const int x0 = FModel.InitX(), y0 = FModel.InitY();
  if (FModel.HasBackground()) {
    // Drawn at zoom % of its shown size; only the visible part is scaled.
    const QImage &bg = FModel.BackgroundResized();
    const QRectF target(x0, y0, bg.width() * FModel.Zoom() / 100.0, bg.height() * FModel.Zoom() / 100.0);
    p.drawImage(target, bg);
  }
  const int s = FModel.CellSize();
  if (FModel.ShowGridLines()) {
    p.setPen(QColor(0x3F, 0x3F, 0x3F));
    // N cells need N + 1 lines to close the last row and column, hence <=.
    for (int i = 0; i <= DEVICE_GRID_SIZE; ++i) {
      p.drawLine(x0 + i * s, y0, x0 + i * s, y0 + DEVICE_GRID_SIZE * s);
      p.drawLine(x0, y0 + i * s, x0 + DEVICE_GRID_SIZE * s, y0 + i * s);
    }
  }
  const QRect visible(0, 0, width(), height());
  // Cells wholly outside the widget are skipped: with s 50, x0 -100 and gridx 1, a cell spans -50
  // to -1.
  for (TDevice *d : FModel.DeviceGridList())
    if (visible.intersects(QRect(d->gridx * s + x0, d->gridy * s + y0, s, s)))
      drawDevice(p, d);
  if (FModel.ShowSelectRect() && !FModel.SelectedRect().isNull()) {
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(FModel.SelectedRect());
  }
}

void TDeviceSelector::drawDevice(QPainter &p, TDevice *d) {
  const int s = FModel.CellSize();
  const QRect cell(d->gridx * s + FModel.InitX(), d->gridy * s + FModel.InitY(), s, s);
  p.fillRect(cell, Qt::black);
  int iconTop = ScaleToScreen(1);
  if (FModel.FShowFixtureName) {
    p.setPen(Qt::white);
    p.drawText(QRect(cell.left(), cell.top() + ScaleToScreen(3), s, ScaleToScreen(11)), Qt::AlignHCenter | Qt::AlignTop,
               d->DeviceName);
    iconTop = ScaleToScreen(d->IsForSuperColor ? 16 : 14);
  }
  const int m = ScaleToScreen(1);
  // The icon takes what the name leaves: unscaled, a 50 pixel cell with a 14 pixel top gives 48 by
  // 35. A small cell can make this negative, which the next test catches.
  const QRect icon(cell.left() + m, cell.top() + iconTop, s - 2 * m, s - iconTop - m);
  if (icon.width() > 0 && icon.height() > 0) {
    // The first match wins. A scan or moving head without a UI bitmap falls through to the plain
    // device icon, as do all devices when advanced icons are off.
    if (wpDeviceButtonsAdvancedIcons && d->IsForSuperColor) {
      p.fillRect(icon, QColor::fromRgb(FColors ? FColors->GetColor() : 0xFF000000u));
    } else if (wpDeviceButtonsAdvancedIcons && (d->FixType == ftScan || d->FixType == ftMovingHead) && !d->GetUIBitmap().isNull()) {
      p.drawImage(icon, d->GetUIBitmap());
    } else if (wpDeviceButtonsAdvancedIcons && (d->FixType == ftLEDRGBRound || d->FixType == ftLEDRGBRect ||
                                 d->FixType == ftLED1Round || d->FixType == ftLED1Rect)) {
      p.fillRect(icon, ColorToQColor(d->GetUIColor()));
    } else if (!d->GetDeviceIcon().isNull()) {
      p.drawImage(icon, d->GetDeviceIcon());
    }
  }
  p.setBrush(Qt::NoBrush);
  auto frameAt = [&](int inset, const QColor &color) {
    p.setPen(color);
    // drawRect with a thin pen covers one pixel more than the width and height, hence the extra
    // -1.
    p.drawRect(cell.adjusted(inset, inset, -inset - 1, -inset - 1));
  };
  if (FModel.IsSelectedDevice(d))
    for (int i = 0; i < 3; ++i)
      frameAt(i, Qt::white);
  else
    frameAt(0, QColor(0x7F, 0x7F, 0x7F));
  // The mark starts at inset 3, inside the selection's frames 0 to 2, so both stay visible.
  if (d == FModel.MarkedDevice())
    for (int i = 3; i <= 7; ++i)
      frameAt(i, (i % 2) ? QColor(Qt::white) : QColor(Qt::black));
}

void TDeviceSelector::paintEvent(QPaintEvent *) {
  DoPaintBuffer();
  QPainter p(this);
  p.drawImage(0, 0, FBuffer);
}

void TDeviceSelector::resizeEvent(QResizeEvent *) { FModel.SetSize(width(), height()); }

void TDeviceSelector::mousePressEvent(QMouseEvent *event) {
  const QPoint pt = event->position().toPoint();
  // Joined with the buttons already down, so a right press during a left hold reports both.
  const Qt::MouseButtons held = event->buttons() | event->button();
  FModel.MouseDown(held.testFlag(Qt::LeftButton), held.testFlag(Qt::RightButton), pt.x(), pt.y());
}

void TDeviceSelector::mouseMoveEvent(QMouseEvent *event) {
  const QPoint pt = event->position().toPoint();
  FModel.MouseMove(pt.x(), pt.y());
}

void TDeviceSelector::mouseReleaseEvent(QMouseEvent *event) {
  const QPoint pt = event->position().toPoint();
  // Compared for equality, so Ctrl+Shift does not count; the mask ignores other modifiers such as
  // the keypad's.
  const bool ctrlOnly = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                               Qt::MetaModifier)) == Qt::ControlModifier;
  switch (FModel.MouseUp(pt.x(), pt.y(), ctrlOnly)) {
  case smuFixtureMenu:
    if (FSpecialPoupMenu && PopupMenu)
      PopupMenu(FSpecialPoupMenu, QCursor::pos());
    break;
  case smuBackgroundMenu:
    if (FBackgroundPoupMenu && PopupMenu)
      PopupMenu(FBackgroundPoupMenu, QCursor::pos());
    break;
  case smuUniverseChannel:
    if (FOnChangeUniverseChannelDevice)
      FOnChangeUniverseChannelDevice(FModel.LastPopupDevice());
    break;
  case smuNone:
    break;
  }
}

void TDeviceSelector::wheelEvent(QWheelEvent *event) {
  const QPoint pt = event->position().toPoint();
  FModel.Wheel(event->angleDelta().y(), pt.x(), pt.y());
  // Accepted whatever the model did, so the wheel does not also scroll a parent widget.
  event->accept();
}
