#pragma once
// The controls of the main window's live strip (masters, DMX-input level, chase, crossfade,
// blackout, tempo and audio), made by createLiveStrip (frMainLiveStrip.cpp). The main window
// inherits them publicly, so they are its members as before.

class QLabel;
class QWidget;
class TsTrackBar;

struct TMainLiveStripControls {
  TsTrackBar *fadeMasterDimmer = nullptr;
  TsTrackBar *fadeMasterStrobe = nullptr;
  TsTrackBar *fadeDMXInput = nullptr;
  TsTrackBar *fadeChase = nullptr;
  TsTrackBar *fadeFade = nullptr;
  TsTrackBar *fadeBPM = nullptr;
  QLabel *lbFadeMasterDimmer = nullptr;
  QLabel *lbFadeMasterStrobe = nullptr;
  QLabel *lbFadeDMXInput = nullptr;
  QLabel *lbFadeChase = nullptr;
  QLabel *lbFadeFade = nullptr;
  QLabel *lbAudioCaption = nullptr;
  QWidget *pnlMasterDimmer = nullptr;
  QWidget *pnlSceneControl = nullptr;
  QWidget *pnlSceneFade = nullptr;
  QWidget *pnlBlackout = nullptr;
};
