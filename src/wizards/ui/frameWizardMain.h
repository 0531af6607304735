#pragma once
// The wizard panel of the main window. It shows the show's group wizards and the master wizard
// by group (a wizard picked in a list, all its parameters) or by parameter (a kind picked in a
// list, that kind for the master and every group), holds the buttons that act on all wizards
// at once and the two master faders that override the speed and zoom of every pan/tilt wizard,
// and carries out the "W" and "S" action codes that arrive from MIDI, DMX input and remotes.
// It owns no show data: the wizards and preset lists live in the controllers it is given.
//
// User-interface thread only; the output cycle reads the two overrides the faders write.

#include <QPointer>
#include <QString>
#include <QStringView>
#include <QWidget>
#include <functional>
#include <memory>

#include "wizards/ui/classWizardParameterItemUpdateEvent.h"

class IActionPopupMenu;
class QButtonGroup;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QScrollBar;
class TDimmersUIController;
class TWizard;
class TWizardController;
class TWizardParameterListController;
class TfrmWizardByGroup;
class TfrmWizardByParameter;
class TsTrackBar;

// What the panel is created with.
struct TWizardMainOptions {
  IWizardPanelRefresh *FrameSimpleMain = nullptr;  // the simple-mode panel, when there is one
  TWizardController *WizardController = nullptr;
  TWizardParameterListController *WizardParameterListController = nullptr;
  TDimmersUIController *DimmersUIController = nullptr;  // none: the faders follow no role
  TUpdateWizardParameterItemEvent OnUpdateWizardParameterItem;
  std::unique_ptr<IActionPopupMenu> ActionPopupMenu;  // owned; none: no learn menus
};

class TfrmWizardMain : public QWidget, public IWizardPanelRefresh {
  Q_OBJECT
public:
  static constexpr int SPEED_FADER_MAX = 246;
  static constexpr int ZOOM_FADER_MAX = 350;
  // The group rows that get a learn entry in the group menu.
  static constexpr int LEARNABLE_GROUP_ROWS = 11;

  TfrmWizardMain(QWidget *owner, TWizardMainOptions options);
  ~TfrmWizardMain() override;

  void RefreshUI() override;
  void pRefreshText();
  void externalCommand(QStringView command, int value);
  bool ActivateWizard(int wizardId);
  void SetWizardGroup(int groupId);
  int GetSelectedWizardId() const;
  void UpdateFrame(int groupId, int kind, bool onlyFaders);
  void ResetMasterPanTiltSpeedZoom();
  void SetOnCommand(std::function<void(QObject *sender)> event) { FOnCommand = std::move(event); }
  // The fader registry goes before the panel at shutdown: the faders leave it first.
  void UIControllerRemoveControls();

  // ---- The handlers (public, as a click runs them).
  void btAllOffClick();
  void btAllMasterClick();
  void btAllSoloClick();
  void btAutoClick();
  void btResyncWizardsClick();
  void btWGroupsClick();
  void lstGroupsClick();
  void lstParametersClick();
  void popupGroupsPopup();
  void fadeMasterPTSpeedChange();
  void fadeMasterPTZoomChange();
  void scrollChange();
  void FrameResize();
  void RefreshWindow();

  // ---- Controls.
  QWidget *pnlMasterDimmer, *pnlZoom, *pnlSpeed;
  QPushButton *btFadeMasterPTZoom, *btFadeMasterPTSpeed;
  TsTrackBar *fadeMasterPTZoom, *fadeMasterPTSpeed;
  QLabel *lbFadeMasterPTZoom, *lbFadeMasterPTSpeed;
  QWidget *pnlCenter, *pnlTop, *pnlBottom;
  // Holds pnlCenter: on a frame lower than the column's buttons and a few rows of its list need,
  // the column scrolls instead of squeezing them.
  QScrollArea *scrCenter;
  QPushButton *btWGroups, *btWParameters, *btAllOff, *btAllMaster, *btAllSolo, *btResyncWizards, *btAuto;
  QButtonGroup *viewGroup;
  QListWidget *lstGroups, *lstParameters;
  QMenu *popupGroups;
  QScrollBar *scroll;
  QWidget *pnlSpacer;

  TfrmWizardByGroup *frameWizardByGroup;
  TfrmWizardByParameter *frameWizardByParameter;

  // The wizard a row of lstGroups carries; the kind a row of lstParameters carries.
  TWizard *RowWizard(int row) const;
  int RowKind(int row) const;

protected:
  void resizeEvent(class QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void fadeMasterPTSpeedMouseDown(int x, int y);
  QWidget *visibleView() const;
  void placeMasterPanels();
  void placeTopButtons();
  // What the master column and the centre column need for their captions and rows whole.
  int masterWidth() const;
  int centerNeed() const;
  // The centre column's buttons at its width: the view switch side by side or stacked, each
  // button as tall as its wrapped caption.
  void fitCenterColumn(int width);

  TDimmersUIController *dimmersUIController;
  std::unique_ptr<IActionPopupMenu> FActionPopupMenu;
  std::function<void(QObject *)> FOnCommand;
  TUpdateWizardParameterItemEvent FOnUpdateWizardParameterItem;
  TWizardController *WizardController;
  TWizardParameterListController *WizardParameterListController;
  bool FGroupsClickAttached = true;
  bool FParametersClickAttached = true;
  bool FLayingOut = false;
  bool FTopStacked = false;
};
