#pragma once
// TfrmHardwareSetup: the "Configuration of interfaces" window. Simple mode (one adapter that
// broadcasts every universe in use) or the advanced list of interfaces: adding controllers, nodes
// and KiNET senders, finding Art-Net nodes with ArtPoll, removing entries, switching half or full
// speed, changing universes, editing the list as text and starting the external Art-Net tool. An
// alert names the universes in use that no output serves.
//
// The window edits a working copy of the desk's list, so the output keeps sending on the
// interfaces in force while it stands open: OK puts the copy in force (Links.Apply), Cancel or
// closing the window drops it. Only the auto detect stops the running interfaces, for as long as
// it searches and when they hold the Art-Net port it listens on, and it says so.

#include <functional>
#include <memory>
#include <QByteArray>
#include <QDialog>
#include <QStringList>
#include "ui/sBitBtn.h"


class TInterfacesInfo;
class QMenu;
class QAction;
class TsCheckBox;
class TsComboBox;
class TsLabel;
class TsListView;
class TsPanel;
class TsRadioButton;
class TsSpinEdit;

// What the window asks of the desk's running output; the main window installs it. Unset (no output
// running), OK only closes the window and the auto detect stops nothing.
struct THardwareSetupLinks {
  // Puts the edited list in force; false when it could not (the operator was told), and the
  // window stays open with its edits.
  std::function<bool(const TInterfacesInfo &edited)> Apply;
  // Stops the running interfaces for the auto detect when they hold the Art-Net port it listens
  // on: true when they were stopped, and ResumeAfterSearch starts them again.
  std::function<bool()> PauseForSearch;
  std::function<void()> ResumeAfterSearch;
};

class TfrmHardwareSetup : public QDialog {
  Q_OBJECT
public:
  explicit TfrmHardwareSetup(QWidget *parent = nullptr);
  ~TfrmHardwareSetup() override;

  // Fills the window from the list (not owned: the working copy) and shows it modally; true when
  // it closed with OK.
  bool SetUp(TInterfacesInfo &list);
  // The same without showing the window.
  void Fill(TInterfacesInfo &list);

  void RefreshList();
  void RefreshAlerts();
  // The alert's text for the universes in use that no controller serves (empty when none).
  static QString AlertText(const TInterfacesInfo &list);

  void ckAdvancedClick();
  void mnuArtNetServerClick();
  void KiNETv2ServerSender1Click();
  void mnuArtNetNodeClick();
  void btRemoveClick();
  void btRemoveAllClick();
  void btSpeedClick();
  void lstInterfacesSelectItem();
  void btAutoClick();
  void btManualEditClick();
  void btArtNetClick();
  void btOkClick();
  // One datagram that the auto-detect socket received on the adapter `bindIP`.
  void udpServerArtNetUDPRead(const QByteArray &datagram, const QString &bindIP);

  TInterfacesInfo *InterfacesInfo = nullptr;
  bool wFind = false;
  THardwareSetupLinks Links;

  // Where the auto-detect sends its poll; only tests point it at loopback.
  QString PollBroadcastAddress = QStringLiteral("255.255.255.255");
  uint16_t PollPort = 6454;
  // During the search a listener on this address and the Art-Net port hears the answers that
  // nodes broadcast (empty: only answers sent straight to the polling socket).
  QString SearchListenIP = QStringLiteral("0.0.0.0");
  int PollSteps = 50;
  int PollStepMs = 5;
  // The adapters polled (default: the local IPv4 adapters, "0.0.0.0" when there is none).
  std::function<QStringList()> ListAdapters;

  TsRadioButton *ckSimple;
  TsRadioButton *ckAdvanced;
  TsPanel *pnlSimple;
  TsLabel *lbSimpleInfo;
  TsLabel *lbSimplePorts;
  TsComboBox *cbIPs;
  TsLabel *lbSimpleUniverses;
  TsBitBtn *btOkSimple;
  TsBitBtn *btCancelSimple;
  TsPanel *pnlAdvanced;
  TsLabel *lbConfiguredInterfaces;
  TsListView *lstInterfaces;
  TsLabel *lbUniverse;
  TsSpinEdit *edUniverse;
  TsLabel *lbUniverseArtNet;
  TsSpinEdit *edUniverseArtNet;
  TsBitBtn *btSpeed;
  TsBitBtn *btAdd;
  TsBitBtn *btRemove;
  TsBitBtn *btRemoveAll;
  TsBitBtn *btAuto;
  TsBitBtn *btManualEdit;
  TsBitBtn *btArtNet;
  TsBitBtn *btOk;
  TsBitBtn *btCancel;
  TsCheckBox *ckSaveConfigShow;
  TsLabel *lbWait;
  TsPanel *shAlert;
  TsLabel *lbAlert;
  QMenu *mnuAdd;
  QAction *mnuArtNetServer;
  QAction *mnuArtNetNode;
  QAction *KiNETv2ServerSender1;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void AddServers(bool kinet);
  void FitColumns();
  // Widens the window, within its monitor's work area, until every column of the list shows.
  void widenToColumns();
  void SelectedEntryChanged();

  bool FFilling = false;
};
