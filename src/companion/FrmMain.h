#pragma once
// Tonwell's window: the device list, a status line, 16 band meters and the 25 ms timer that,
// while capture runs, computes the bands and sends the band packet.
//
// A device change first sends a packet of zeros; if capture was running it stops it and waits a
// further 200 ms (a single-shot timer, so the window keeps working) before opening the new device.

#include <QHostAddress>
#include <QWidget>
#include <array>
#include <memory>

#include "companion/BandAnalyser.h"
#include "companion/BandSender.h"
#include "companion/CaptureSource.h"
#include "companion/TonwellSettings.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QTimer;

namespace tonwell {

struct TMainOptions {
  std::unique_ptr<TCaptureDevices> devices;
  std::unique_ptr<TBandSocket> socket;
  // Empty: the list position is neither read nor written.
  QString settingsPath;
  QHostAddress destination{QHostAddress::Broadcast};
  // How long a closed device is given before the next one opens.
  int releasePauseMs = 200;
};

class TMain : public QWidget {
  Q_OBJECT
public:
  // Creates the controls and runs the start-up sequence (FormCreate).
  explicit TMain(TMainOptions options, QWidget *parent = nullptr);
  ~TMain() override;

  void ListDevices();
  // Switches capture to the chosen entry and, when allowed, stores its position.
  void ComboBox1Change();
  void Timer1Timer();
  void ComputeBands();
  void SendBands();

  bool Capturing() const;
  // True while a closed device is given its pause before the next opens.
  bool Releasing() const;
  const TBandLevels &BandValues() const { return FBandValues; }

  QComboBox *ComboBox1 = nullptr;
  QLabel *StatusLine = nullptr;
  std::array<QProgressBar *, BAND_COUNT> ProgressBars{};
  QTimer *Timer1 = nullptr;

private:
  void FormCreate();
  void OpenChosen(bool save);
  void ShowStatus(const QString &text);

  TMainOptions FOptions;
  TTonwellSettings FSettings;
  TBandAnalyser FAnalyser;
  std::unique_ptr<TCaptureSource> FSource;
  std::array<float, FFT_SIZE> FSamples{};
  TBandLevels FBandValues{};
  QTimer *FReleasePause = nullptr;
  bool FcanSaveIni = false;
  bool FPendingSave = false;
};

}  // namespace tonwell
