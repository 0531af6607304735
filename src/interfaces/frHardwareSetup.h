#pragma once
// TfrmHardwareSetup: the "Configuration of interfaces" window. Simple mode (one adapter that
// broadcasts every universe in use) or the advanced list of interfaces, edited live: adding
// controllers, nodes and KiNET senders, finding Art-Net nodes with ArtPoll, removing entries,
// switching half or full speed, changing universes, editing the list as text and starting the
// external Art-Net tool. An alert names the universes in use that no output serves.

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

class TfrmHardwareSetup : public QDialog {
  Q_OBJECT
public:
  explicit TfrmHardwareSetup(QWidget *parent = nullptr);
  ~TfrmHardwareSetup() override;

  // Fills the window from the list (not owned) and shows it modally.
  void SetUp(TInterfacesInfo &list);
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
