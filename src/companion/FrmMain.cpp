/*
 * Runs the window that captures from a chosen device, shows its band levels and sends them out.
 * Each timer tick takes the latest samples from the source, computes the levels, sets the meters
 * and sends a packet. A change of device goes through ComboBox1Change, which closes the running
 * source and lets a single-shot timer open the next one, or opens it at once when nothing was
 * running. Timer1 doubles as the state flag: it is started only after a source has opened.
 */
#include "companion/FrmMain.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tonwell {

namespace {
const QColor BACKGROUND(64, 64, 64);
constexpr int TICK_MS = 25;
}  // namespace

// FSettings can read the path from FOptions because FOptions is declared, and so initialised,
// before it.
TMain::TMain(TMainOptions options, QWidget *parent)
    : QWidget(parent), FOptions(std::move(options)), FSettings(FOptions.settingsPath) {
  setWindowTitle(QStringLiteral("Tonwell"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedWidth(408);
  setMinimumHeight(150);
  setMaximumHeight(400);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, BACKGROUND);
  setPalette(pal);
  setAutoFillBackground(true);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);

  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(false);
  ComboBox1->setMaxVisibleItems(25);
  ComboBox1->setStyleSheet(QStringLiteral(
      "QComboBox { background-color: rgb(64, 64, 64); color: white; }"
      "QComboBox QAbstractItemView { background-color: rgb(64, 64, 64); color: white; }"));
  layout->addWidget(ComboBox1);

  // Says why the meters stand still when a device cannot be opened.
  StatusLine = new QLabel(this);
  StatusLine->setStyleSheet(QStringLiteral("color: rgb(255, 200, 120);"));
  StatusLine->setVisible(false);
  layout->addWidget(StatusLine);

  auto *meters = new QHBoxLayout;
  meters->setSpacing(2);
  for (size_t i = 0; i < ProgressBars.size(); ++i) {
    auto *bar = new QProgressBar(this);
    bar->setOrientation(Qt::Vertical);
    // The same range as BandLevel returns, so levels go to the bars unscaled.
    bar->setRange(0, 255);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    meters->addWidget(bar);
    ProgressBars[i] = bar;
  }
  layout->addLayout(meters, 1);

  Timer1 = new QTimer(this);
  Timer1->setInterval(TICK_MS);
  // Qt's default coarse timer may be off by about 5 percent of the interval.
  Timer1->setTimerType(Qt::PreciseTimer);
  connect(Timer1, &QTimer::timeout, this, &TMain::Timer1Timer);

  FReleasePause = new QTimer(this);
  FReleasePause->setSingleShot(true);
  connect(FReleasePause, &QTimer::timeout, this, [this] {
    // The flag is taken and cleared first, so a save asked for during this pause does not carry
    // over to the next.
    const bool save = FPendingSave;
    FPendingSave = false;
    OpenChosen(save);
  });

  // A choice of the user; setting the index in code does not come here.
  connect(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1Change(); });

  // Must stay last: it uses the controls and both timers created above.
  FormCreate();
}

TMain::~TMain() {
  Timer1->stop();
  FSource.reset();
}

// Starts in two steps. ListDevices opens the default device; then the stored position is applied
// as a change of device. If the default did open, the stored entry therefore opens only after the
// release pause, and its position is written back.
void TMain::FormCreate() {
  ListDevices();
  // The stored position; one that names no entry leaves nothing chosen.
  const int index = FSettings.ReadIndex();
  // Setting the index in code does not emit activated, hence the direct call that follows.
  ComboBox1->setCurrentIndex(index >= 0 && index < ComboBox1->count() ? index : -1);
  ComboBox1Change();
}

void TMain::ListDevices() {
  ComboBox1->clear();
  int defaultPosition = -1;
  const std::vector<TDeviceInfo> devices = FOptions.devices ? FOptions.devices->Devices() : std::vector<TDeviceInfo>{};
  for (size_t n = 0; n < devices.size() && n < static_cast<size_t>(MAX_DEVICES); ++n) {
    if (!devices[n].enabled)
      continue;
    // The device number travels as item data, since skipped devices shift the positions: with
    // device 1 disabled, device 2 sits at position 1.
    ComboBox1->addItem(QStringLiteral("%1 - %2").arg(n).arg(devices[n].name), static_cast<int>(n));
    if (devices[n].isDefault)
      defaultPosition = ComboBox1->count() - 1;
  }
  ComboBox1->setCurrentIndex(defaultPosition);
  // Opening the default device is no choice of the user's: nothing is stored.
  FcanSaveIni = false;
  ComboBox1Change();
  FcanSaveIni = true;
}

// Zeros go out first, so the receiver does not hold the old levels while nothing is captured.
void TMain::ComboBox1Change() {
  FBandValues.fill(0);
  SendBands();
  // Taken now, because ListDevices sets the flag back to true right after this call, while the
  // opening may come later.
  const bool save = FcanSaveIni;
  if (Timer1->isActive()) {
    Timer1->stop();
    FSource.reset();
  } else if (!FReleasePause->isActive()) {
    // Nothing is open and no pause is running, so there is nothing to wait for.
    OpenChosen(save);
    return;
  }
  // The closed device gets its pause before the next opens; a choice made during the pause
  // restarts it, and only the latest choice is opened.
  FPendingSave = FPendingSave || save;
  // Starting a running timer restarts it: with a 200 ms pause, choices at 0 and 150 ms lead to one
  // opening at 350 ms.
  FReleasePause->start(FOptions.releasePauseMs);
}

void TMain::OpenChosen(bool save) {
  // Read at opening time, so after a pause this is the latest choice.
  const int index = ComboBox1->currentIndex();
  if (index >= 0) {
    const int deviceNumber = ComboBox1->itemData(index).toInt();
    QString error;
    FSource = FOptions.devices ? FOptions.devices->Open(deviceNumber, error) : nullptr;
    if (FSource) {
      // Started only with an open source; ComboBox1Change and Capturing rely on that.
      Timer1->start();
      ShowStatus({});
    } else {
      ShowStatus(QStringLiteral("Device %1 could not be opened: %2").arg(deviceNumber).arg(error));
    }
  } else {
    // With devices listed but none chosen, any earlier message is cleared.
    ShowStatus(ComboBox1->count() == 0 ? QStringLiteral("No audio input device.") : QString());
  }
  // The list position is stored, not the device number, and also when opening failed or nothing is
  // chosen (-1).
  if (save)
    FSettings.WriteIndex(index);
}

void TMain::ShowStatus(const QString &text) {
  StatusLine->setText(text);
  StatusLine->setVisible(!text.isEmpty());
}

void TMain::Timer1Timer() { ComputeBands(); }

void TMain::ComputeBands() {
  // A source that cannot be read gives silence, never the previous tick's spectrum again.
  if (FSource && FSource->Latest(FSamples.data()))
    FBandValues = FAnalyser.Compute(FSamples.data());
  else
    FBandValues.fill(0);
  // The meters and the packet take the same values, so the window shows what is sent.
  for (size_t x = 0; x < ProgressBars.size(); ++x)
    ProgressBars[x]->setValue(FBandValues[x]);
  SendBands();
}

void TMain::SendBands() {
  // Without a socket nothing is sent. The result is ignored: during capture the next tick sends
  // again.
  if (FOptions.socket)
    SendBandPacket(*FOptions.socket, FOptions.destination, FBandValues);
}

bool TMain::Capturing() const { return Timer1->isActive(); }
bool TMain::Releasing() const { return FReleasePause->isActive(); }

}  // namespace tonwell
