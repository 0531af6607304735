#pragma once
// TfrmSuperLED: the main window's LED panel. One strip with the preset list, the crossfade-time
// fader, the four effect-slot buttons, the deck crossfaders and speeds, the three previews, the
// master crossfader with its automatic crossfade, the mix-mode and axis-Z menus, the LED dimmer
// and strobe and the colour switch; the preset commands and the preset-list window.
//
// User-interface thread only. The output cycle drives the panel's model (TSuperLEDPanelModel),
// never these widgets: tmrFollow makes the faders follow the model and passes the moves of the
// master crossfader on to the other controls of its fader role; tmrLoadPreset loads what a
// playing preset list asks for.

#include "ledfx/panel/SuperLEDAsk.h"
#include "ui/ActionPopupMenu.h"

#include <QFrame>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTimer;
class ILedScriptLibrary;
class TDimmersUIController;
class TScripts;
class TSuperFastColorChanger;
class TSuperFastEffectController;
class TSuperFastLEDArea;
class TSuperFastMixer;
class TSuperLEDPanelModel;
class TfrmSuperFastEffectParameters;
class TfrmSuperFastPresetList;
class TsLabel;
class TsListBox;
class TsSpeedButton;
class TsTrackBar;

class TfrmSuperLED : public QFrame {
  Q_OBJECT
public:
  struct TSettings {
    TSuperLEDPanelModel *Model = nullptr; // not owned; lives longer than the panel
    TScripts *Scripts = nullptr;
    ILedScriptLibrary *LedScripts = nullptr; // the script pages of the effect window
    TSuperFastColorChanger *ColorChanger = nullptr;
    TDimmersUIController *DimmersUIController = nullptr;
    std::unique_ptr<IActionPopupMenu> ActionPopupMenu; // owned; none: no learn menus
  };
  TfrmSuperLED(QWidget *parent, TSettings settings);
  ~TfrmSuperLED() override;

  TSuperLEDPanelModel &Model() { return FModel; }
  TSuperFastEffectController &SuperFastEffectController();
  TSuperFastLEDArea *PreviewArea() const { return FPreviews; }

  int32_t GetCrossfadeDuration() const;
  void SetCrossfadeDuration(int32_t ms);

  // Preset list and commands.
  void RefreshPresetList();
  void Load(bool leftMixer, bool autoMixer);
  void SavePreset(bool leftMixer);
  void LoadPresetByName(const QString &name);
  void RemoveSelectedPreset();
  void RemoveAllPresets();
  void OrganizePresets();
  // Imports presets, preset lists and LED scripts from a show file (asks first).
  void ImportFile(const QString &fileName);
  void RefreshPresetListButton();
  void ShowPresetListWindow();
  TfrmSuperFastPresetList *PresetListWindow() const { return FfrmSuperFastPresetList; }

  // The faders leave the fader-role registry (before it goes); the panel touches it no more.
  void UIControllerRemoveControls();

  // Show lifecycle.
  void ResetPresetCounter();
  void ResetAll();
  void CloseChildWindows();
  // A show was opened or a new one made (its engine already reset and read): the panel's
  // preset window closes, the list shows the show's presets, the faders follow the engine.
  void ShowReplaced();

  void RefreshButtonText();
  void pRefreshText();
  void UpdatePreview();
  // Re-reads the engine into the faders, buttons and labels (what tmrFollow does when the model
  // changed); the master's move reaches the other controls of its role.
  void FollowModel();
  // The mix-mode menu as it would pop up for that button (btM1, btM2 or btMIXER).
  QMenu *PrepareMixerMenu(TsSpeedButton *button);
  void PrepareZMenu();

  // Fired by the three fader title buttons with the button.
  std::function<void(QObject *)> OnCommand;
  // A preset was renamed in the organiser (old name, new name).
  std::function<void(const QString &, const QString &)> OnReplacePIXMIXPresetsNameEvent;
  // Dialog hooks (unset: the program's dialogs).
  TLedAskHooks Ask;
  // Opens the effect window of slot 0..3 (LL, LR, RL, RR) and frees it when it closes.
  void LEDContainerSetup(int32_t slot);
  // Shows the prepared effect window (unset: modally); tests work the window here instead.
  std::function<void(TfrmSuperFastEffectParameters &)> RunEffectWindow;

  // Designed controls.
  TsListBox *lstLEDList;
  TsSpeedButton *btExecPresetList, *btLoadL, *btLoad, *btLoadR;
  TsSpeedButton *btFadeLFTime;
  TsTrackBar *fadeLFTime;
  TsLabel *lbFadeLFTime;
  TsSpeedButton *btL1, *btL2, *btL3, *btL4, *btM1, *btM2, *btMIXER, *btS1, *btS2;
  TsSpeedButton *btZ1, *btZ2, *btZeroMixer, *btSceneSync, *btLEDsOff, *btLEDColor, *btLZ;
  TsTrackBar *faderLED1, *faderLED2, *faderLEDMaster, *faderS1, *faderS2;
  TsTrackBar *fadeRed, *fadeGreen, *fadeBlue;
  TsSpeedButton *btFadeLEDDimmer, *btFadeLEDStrobe;
  TsTrackBar *fadeLEDDimmer, *fadeLEDStrobe;
  TsLabel *lbFadeLEDDimmer, *lbFadeLEDStrobe;
  QMenu *popUpMixer, *popupPreset, *popupZ;
  QAction *mnuRemovePreset, *mnuRemoveAllPresets, *mnuOrganizeList, *mnuImportShow;
  QAction *mnuZAuto, *mnuZRotate, *mnuZX, *mnuZY;
  QAction *miRChannel, *miGChannel, *miBChannel, *miAChannel, *miWChannel, *miMergeFrames, *miInvertVertical,
      *miInvertHorizontal;
  QTimer *tmrLoadPreset, *tmrFollow;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void build();
  void buildMenus();
  void attachActionCodes();
  void registerFaderRoles();
  void setFaderQuietly(TsTrackBar *fader, int position);
  void deckFollows(bool leftMixer);
  void showCrossfadeTime(int32_t ms);
  void showStrobe();
  void updateControl(TsTrackBar *fader);
  void tmrLoadPresetTimer();
  void ledsOff();

  TSuperLEDPanelModel &FModel;
  TScripts *FSuperFastScripts;
  ILedScriptLibrary *FLedScripts;
  TSuperFastColorChanger *FSuperFastColorChanger;
  TDimmersUIController *FDimmersUIController;
  std::unique_ptr<IActionPopupMenu> FActionPopupMenu;
  TSuperFastMixer *FLastSelectedMixer = nullptr;
  TSuperFastLEDArea *FPreviews = nullptr;
  TfrmSuperFastPresetList *FfrmSuperFastPresetList = nullptr;
  QList<QAction *> FModeItems;
  QList<QAction *> FMasterOnlyItems;
  uint32_t FFollowedSerial = 0;
  bool FQuiet = false; // a fader follows the engine: its handler writes nothing back
};
