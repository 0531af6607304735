#pragma once
#include <QMainWindow>

#include "mainwindow/frMainTexts.h"

class QListWidget;

// The desk's main window.
class TfrmMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget *parent = nullptr);

  // Caption, texts, device-list refresh and group list
public:
  void RefreshCaption();
  void pRefreshText();
  void pShowHintWarning();
  void RefreshDeviceList();
  void DeviceListOnStateChange(QObject *Sender = nullptr);
  void lstGroupsClick();
  void SelectPriorGroup();
  void SelectNextGroup();
  void mnuLanguageClick();
  // Creates the named buttons, menu items and controls whose texts pRefreshText sets.
  void CreateControls();
  // Fills the group list from the device groups, keeping their current group highlighted.
  void RefreshGroupList();
  // Shows these device groups in the group list and keeps the list following their changes
  // (takes their Changed callback); the list's highlight is their current group.
  void AttachDeviceGroups(TDeviceGroups *groups);

  // Objects and callbacks of other parts of the window (see frMainTexts.h).
  TMainTextsLinks TextsLinks;
  // Addresses of the UDP command port and the web remote: "ERROR" when opening failed, empty
  // when off.
  QString FRealUDPIP;
  QString FRealWebRemoteIP;
  // Bound addresses of the audio-companion receiver and the OS2L server (their GetLocalIP).
  std::function<QString()> TonwellLocalIP;
  std::function<QString()> OS2LLocalIP;
  // Filters of the show open and save dialogs, as Qt name filters (the dialogs are created when
  // a show is opened or saved).
  QStringList OpenDialogFilter;
  QStringList SaveDialogFilter;

  QListWidget *lstGroups = nullptr;
  // Set by a group selection so that the selection handling leaves the edited wizard's
  // selection alone (the group already set it); cleared by the handling.
  bool ignoreSelectionForFTempExtraFunctionEditDMXWizard = false;
  int FSelectedFixtureInGroupId = -1;
  // Keys held at the last mouse press on the group list (Ctrl adds a group to the selection).
  Qt::KeyboardModifiers FGroupClickModifiers;
  // End of caption, texts, device-list refresh and group list
};
