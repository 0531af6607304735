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

#include "ledfx/panel/MainLEDPanel.h"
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

class TfrmSuperLED : public QFrame, public IMainLEDPanel {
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

  // Remote operations: what bindings, controller drivers, the dispatcher's codes and script
  // messages do to the panel. Each acts through the panel's own controls (their handlers run),
  // so the faders, buttons and list always show the state. A byte value runs from 0 to 255, a
  // MIDI value from 0 to 127; values outside are clamped; a step is added to the current value.
  // Preset selection is the list's current row.
  int32_t PresetCount() const;
  int32_t SelectedPreset() const;
  void SelectNextPreset();
  void SelectPriorPreset();
  void SelectPreset(int32_t value);
  void SelectPresetByIndex(int32_t value);
  void SelectLoadPreset(int32_t value);
  void SelectLoadPresetByIndex(int32_t value);
  void SelectLoadLPresetWOFade(int32_t value);
  void SelectLoadRPresetWOFade(int32_t value);
  void ActivatePreset(int32_t id);
  void LoadPresetById(int32_t id) override;
  // settings: 0, 1 right deck, 2 left deck, 3 right and 4 left with an automatic crossfade.
  void LoadPresetByIdLR(int32_t id, int32_t settings) override;
  void Off();
  void MixerMaster(int32_t value);
  void MixerMasterZero();
  void MixerMaster_UD(int32_t step);
  int32_t GetMixerMaster() const;
  int32_t GetMixerLeft() const;
  int32_t GetMixerRight() const;
  void SpeedLeft(int32_t midiValue);
  void SpeedRight(int32_t midiValue);
  void SetSpeed(int32_t speed) override;
  void MasterLevel(int32_t midiValue);
  void MasterLevel_UD(int32_t step);
  void Dimmer100();
  void SetMasterDimmer(int32_t percent) override;
  int32_t GetMasterLevel() const;
  void StrobeLevel(int32_t value, bool isMidiValue) override;
  void StrobeLevel_UD(int32_t step);
  int32_t GetStrobeLevel() const;
  void RedLevel(int32_t value) override;
  void GreenLevel(int32_t value) override;
  void BlueLevel(int32_t value) override;
  void RedLevel_UD(int32_t step);
  void GreenLevel_UD(int32_t step);
  void BlueLevel_UD(int32_t step);
  int32_t GetRedLevel() const;
  int32_t GetGreenLevel() const;
  int32_t GetBlueLevel() const;
  bool GetColorMode() const;
  void ToggleColorMode();
  bool GetRChannel() const;
  bool GetGChannel() const;
  bool GetBChannel() const;
  bool GetWChannel() const;
  void ToggleRChannel();
  void ToggleGChannel();
  void ToggleBChannel();
  void ToggleWChannel();
  // IMainLEDPanel (the window messages).
  bool IsVisible() const override { return isVisible(); }
  void LEDsOff() override { Off(); }
  void LEDColor(bool on) override;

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
  void popupPresetPopup();
  void registerFaderRoles();
  void setFaderQuietly(TsTrackBar *fader, int position);
  void deckFollows(bool leftMixer);
  void showCrossfadeTime(int32_t ms);
  void showStrobe();
  // Widens each fader column to the widest text of its value label in the active language.
  void fitFaderColumns();
  void updateControl(TsTrackBar *fader);
  void tmrLoadPresetTimer();
  void ledsOff();
  void moveFader(TsTrackBar *fader, int64_t position);
  void setColourLevel(int channel, int32_t value);
  void selectPresetRow(int32_t row);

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
