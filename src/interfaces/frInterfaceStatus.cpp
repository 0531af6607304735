/*
 * Shows a row of live state for each interface and lets the failed ones be connected again. Fill
 * creates the rows, sizes the window to them and makes the first refresh; from then on a timer
 * started in the constructor calls RefreshStatus. Rows and list entries are matched by index
 * alone, so row i always describes entry i. Input rates come from shared per-universe timestamps
 * that are read here and not written. Reconnecting changes the list's entries, and the next
 * refresh shows the result.
 */
#include "interfaces/frInterfaceStatus.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "interfaces/ArtNetInput.h"
#include "interfaces/InterfacesInfo.h"
#include "ui/DialogRoutines.h"
#include "ui/DMXUtils.h"
#include "ui/ScreenDPI.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sLabel.h"
#include "ui/sScrollBox.h"

namespace {
// Distance between the tops of two rows before scaling; a row is 25 high, which leaves a gap of 7.
constexpr int ROW_PITCH = 32;
constexpr int BASE_HEIGHT = 104;
constexpr int ERROR_EXTRA = 45;
constexpr int NO_DATA_AFTER_MS = 2000;
}  // namespace

TStatusShape::TStatusShape(QWidget *parent) : QWidget(parent) {}

void TStatusShape::SetBrushColor(const QColor &color) {
  FColor = color;
  update();
}

void TStatusShape::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(FColor);
  painter.setPen(Qt::black);
  // The outline is drawn on the rectangle's edge, so one pixel less in width and height keeps its
  // right and bottom sides inside the widget.
  painter.drawEllipse(rect().adjusted(0, 0, -1, -1));
}

TInterfaceInfoCtrl::TInterfaceInfoCtrl(QWidget *owner) : TsPanel(owner) {
  setFixedSize(ScaleToScreen(740), ScaleToScreen(25));
  LabelIntType = new TsLabel(this);
  LabelIntType->move(ScaleToScreen(30), ScaleToScreen(6));
  LabelIntStatus = new TsLabel(this);
  LabelIntStatus->move(ScaleToScreen(470), ScaleToScreen(6));
  ShapeStatus = new TStatusShape(this);
  ShapeStatus->setGeometry(ScaleToScreen(5), ScaleToScreen(5), ScaleToScreen(15), ScaleToScreen(15));
  ShapeStatus->SetBrushColor(Qt::green);  // lime
}

// Called on each refresh, so an unchanged state returns early and causes no repaint. This relies
// on the lamp starting green, in step with FError being false.
void TInterfaceInfoCtrl::SetError(bool value) {
  if (value == FError)
    return;
  FError = value;
  ShapeStatus->SetBrushColor(value ? QColor(Qt::red) : QColor(Qt::green));
}

QString InputRateText(int64_t nowMs, int64_t lastPacketMs, int64_t deltaMs) {
  const int64_t e = nowMs - lastPacketMs;
  // A time of 0 means no packet has been recorded. The age has to lie between 1 and 1999 ms for a
  // rate to show.
  if (lastPacketMs == 0 || e <= 0 || e >= NO_DATA_AFTER_MS)
    return QStringLiteral("NO DATA");
  // Two packets within one millisecond give no rate to divide by: the fastest whole rate shows.
  const int64_t d = deltaMs > 0 ? deltaMs : 1;
  // Integer division drops the fraction: a gap of 25 ms gives 40 FPS, 23 ms gives 43, and a gap
  // above 1000 ms gives 0 FPS.
  return QString::number(1000 / d) + QStringLiteral(" FPS");
}

TfrmInterfaceStatus::TfrmInterfaceStatus(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setWindowTitle(TextOr(lInterfaceStatusCaption, "Interface Status"));
  setFixedSize(ScaleToScreen(784), ScaleToScreen(94));
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);
  lbError = new TsLabel(this);
  lbError->setGeometry(ScaleToScreen(8), ScaleToScreen(8), ScaleToScreen(769), ScaleToScreen(41));
  lbError->setAlignment(Qt::AlignCenter);
  lbError->setWordWrap(true);
  lbError->setText(lHardwareSetupError);
  lbError->hide();
  sb = new TsScrollBox(this);
  sb->setGeometry(ScaleToScreen(9), ScaleToScreen(8), ScaleToScreen(766), ScaleToScreen(41));
  sb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FRows = new QWidget;
  sb->setWidget(FRows);
  btClose = new TsBitBtn(this);
  btClose->setText(lmnuExit);
  btReconnect = new TsBitBtn(this);
  btReconnect->setText(lReconnect);
  btReconnect->setDefault(true);
  btReconnect->setEnabled(false);
  tmrStatus = new QTimer(this);
  tmrStatus->setInterval(500);
  connect(tmrStatus, &QTimer::timeout, this, &TfrmInterfaceStatus::RefreshStatus);
  connect(btClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(btReconnect, &QPushButton::clicked, this, &TfrmInterfaceStatus::btReconnectClick);
  // The timer may fire before Fill has set a list; RefreshStatus returns at once in that case.
  tmrStatus->start();
}

// Rows are appended and earlier ones are not removed, so this expects to run once per window. A
// null list gives no rows and the base height.
void TfrmInterfaceStatus::Fill(TInterfacesInfo *pInterfacesInfo) {
  InterfacesInfo = pInterfacesInfo;
  const int n = InterfacesInfo ? InterfacesInfo->Count() : 0;
  for (int i = 0; i < n; ++i) {
    auto *row = new TInterfaceInfoCtrl(FRows);
    row->move(ScaleToScreen(8), ScaleToScreen(8 + ROW_PITCH * i));
    InterfaceInfoCtrls.push_back(row);
  }
  FRows->setFixedSize(ScaleToScreen(750), ScaleToScreen(8 + ROW_PITCH * n));
  int screenHeight = ScreenHeightOverride;
  if (screenHeight <= 0) {
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    screenHeight = s ? s->availableGeometry().height() : 768;
  }
  const int wanted = ROW_PITCH * n + BASE_HEIGHT;
  // The window grows with the rows up to 100 below the screen height; beyond that the rows scroll.
  // With a height of 768 the limit is 668: 17 rows want 648 and fit, 18 want 680 and are cut to
  // 668.
  const int height = screenHeight - 100 < wanted ? screenHeight - 100 : wanted;
  setFixedHeight(ScaleToScreen(height));
  // The scroll box and the buttons follow the bottom edge.
  const int buttonsTop = ScaleToScreen(height) - ScaleToScreen(37);
  // The buttons are 29 high and start 37 above the bottom edge, leaving a margin of 8. The scroll
  // box below takes what remains, less 8 above and 8 beneath it.
  btClose->setGeometry(ScaleToScreen(8), buttonsTop, ScaleToScreen(121), ScaleToScreen(29));
  btReconnect->setGeometry(ScaleToScreen(655), buttonsTop, ScaleToScreen(121), ScaleToScreen(29));
  sb->setGeometry(ScaleToScreen(9), ScaleToScreen(8), ScaleToScreen(766), buttonsTop - ScaleToScreen(16));
  RefreshStatus();
}

void TfrmInterfaceStatus::ShowInterfacesStatus(TInterfacesInfo *pInterfacesInfo) {
  Fill(pInterfacesInfo);
  exec();
}

void TfrmInterfaceStatus::RefreshStatus() {
  if (!InterfacesInfo)
    return;
  bool anyError = false;
  const int64_t now = ArtNetInputClock.load()();
  // The list can change length while the rows stay as built; the smaller count keeps both indexes
  // in range.
  const int n = qMin(InterfacesInfo->Count(), static_cast<int>(InterfaceInfoCtrls.size()));
  for (int i = 0; i < n; ++i) {
    const TInterfaceInfo &entry = (*InterfacesInfo)[i];
    TInterfaceInfoCtrl *row = InterfaceInfoCtrls[i];
    const bool error = entry.GetError();
    row->SetError(error);
    anyError = anyError || error;
    QString description = entry.InterfaceType() + QLatin1Char('-') + entry.Port() + QStringLiteral("-U:") +
                          QString::number(entry.Universe()) + QStringLiteral("-AN:") +
                          QString::number(entry.UniverseArtNet());
    QString status;
    if (entry.GetCanBeInput()) {
      const int slot = entry.Universe();
      // The universe is the index into the two timestamp arrays, so it is checked against their
      // range first. A failed input, or one outside the range, shows its own status text instead
      // of a rate.
      if (error || slot < 0 || slot >= INPUT_SLOT_COUNT)
        status = entry.GetStatus();
      else
        status = InputRateText(now, wpInputArtNetUniverseLastValidPackageTimestamp[slot].load(),
                               wpInputArtNetUniverseLastValidPackageDeltaTime[slot].load());
    } else {
      description += QLatin1Char('/') + entry.Destination();
      status = entry.GetStatus();
    }
    row->LabelIntType->setText(description);
    // No layout manages these labels, so each must be resized to its new text or a longer one
    // would be cut off.
    row->LabelIntType->adjustSize();
    row->LabelIntStatus->setText(status);
    row->LabelIntStatus->adjustSize();
  }
  // The window makes room for the message once and keeps it, even if the error clears later.
  // isHidden is needed here because Fill refreshes before the window is shown: isVisible would
  // still be false then, and the next refresh would enlarge the window again.
  if (anyError && lbError->isHidden()) {
    const int extra = ScaleToScreen(ERROR_EXTRA);
    setFixedHeight(height() + extra);
    btClose->move(btClose->x(), btClose->y() + extra);
    btReconnect->move(btReconnect->x(), btReconnect->y() + extra);
    sb->setGeometry(sb->x(), sb->y() + extra, sb->width(), sb->height());
    lbError->show();
  }
  // Set on each refresh in both directions, so the button goes off again once no interface reports
  // an error.
  btReconnect->setEnabled(anyError);
}

void TfrmInterfaceStatus::btReconnectClick() {
  if (!InterfacesInfo)
    return;
  // Connecting frees and recreates an interface that the output thread may be sending through:
  // it runs only while that thread is held off the interfaces.
  const auto reconnect = [this] {
    for (int i = 0; i < InterfacesInfo->Count(); ++i)
      if ((*InterfacesInfo)[i].GetError())
        (*InterfacesInfo)[i].Connect();
  };
  if (RunInInterfacePause)
    RunInInterfacePause(reconnect);
  else
    reconnect();
}
