#pragma once
// TfrmSubDimmers: the tool window of the ten sub-dimmer faders. Each column holds a lock button,
// an edit button, the sub-dimmer's name, a vertical fader (top = 100 %) and its level. Moving a
// fader sets its sub-dimmer's level at once (a plain value the output tick reads, never a pause
// of the tick) and moves every other control registered for the same role; faders whose lock
// buttons are down move together. The edit button opens the sub-dimmer editor.
//
// The window registers its faders with the program's fader registry as owners of ss1 .. ss10
// and unregisters them before it is freed (the shutdown calls UIControllerRemoveControls; the
// destructor does it too when that was not done).
//
// Keys: a focused fader takes the arrow keys (TsTrackBar), Page Up / Page Down (one tick, 10 %)
// and Home / End (100 % / 0 %); every other key goes on to the main window, so its keyboard
// commands work while this window has the focus.

#include "ui/ActionPopupMenu.h"
#include <array>
#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

#include "engine/classSubDimmers.h"

class IWizardGroupNames;
class TDevices;
class TsButton;
class TsLabel;
class TsSpeedButton;
class TsTrackBar;
class TfrmSubDimmerEditor;

class TfrmSubDimmers : public QWidget {
  Q_OBJECT
public:
  static constexpr int FADER_MAX = 100;
  static constexpr int FADER_FREQUENCY = 10;

  // subDimmers, dimmersUIController and devices are not owned and must outlive the window (or
  // UIControllerRemoveControls runs before the registry goes). wizardController may be null
  // (groups then show their numbers). The window owns actionPopupMenu, which may be null.
  TfrmSubDimmers(QWidget *owner, TSubDimmers *subDimmers, TDimmersUIController *dimmersUIController,
                 TDevices *devices, IWizardGroupNames *wizardController,
                 std::unique_ptr<IActionPopupMenu> actionPopupMenu = nullptr);
  ~TfrmSubDimmers() override;

  // Every lock button up, every fader to 0 (a new show).
  void ResetFaders();
  // The faders to the sub-dimmers' levels without writing them back (after a show is read).
  void UpdateFaders();
  // The name labels from the sub-dimmers' names.
  void RefreshNames();
  // An action code "UF01" .. "UF10": fader id to level 0..255 scaled to 0..100.
  void ExternalCommand(int id, int level);
  // Unregisters the ten faders from the registry (the shutdown calls this before the registry
  // is freed); later calls do nothing.
  void UIControllerRemoveControls();
  // The texts are fixed or set by the main window.
  // The window's texts in the active language.
  void pRefreshText();

  // Opens the editor for sub-dimmer i, then refreshes the names and the channel masks.
  void btEditClick(int i);
  // The change handler of fader i.
  void TrackBarChange(int i);

  // The level shown for a fader position.
  int FaderLevel(int i) const;

  // The main window: keys this window does not use go to it.
  QWidget *wMainForm = nullptr;
  // Sets the show's modified flag (the editor calls it when it opens); may be empty.
  std::function<void()> OnShowModified;
  // Runs the editor for a sub-dimmer (tests replace the modal run); by default a
  // TfrmSubDimmerEditor is created, run with Edit and freed.
  std::function<void(TfrmSubDimmerEditor &editor, int id)> RunEditor;

  std::array<TsTrackBar *, SUB_DIMMERS_COUNT> faders{};
  std::array<TsLabel *, SUB_DIMMERS_COUNT> labels{};
  std::array<TsLabel *, SUB_DIMMERS_COUNT> lbName{};
  std::array<TsSpeedButton *, SUB_DIMMERS_COUNT> btLockEqual{};
  std::array<TsButton *, SUB_DIMMERS_COUNT> btEdit{};

protected:
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;

private:
  void LayoutControls();
  void AttachChange(int i);
  void DetachChange(int i);
  void ShowLevel(int i);
  int FocusedFader() const;

  TSubDimmers *subDimmers;
  TDimmersUIController *dimmersUIController;
  TDevices *FDevices;
  IWizardGroupNames *FMainWizardController;
  std::unique_ptr<IActionPopupMenu> FActionPopupMenu;
  bool FRegistered = false;
};
