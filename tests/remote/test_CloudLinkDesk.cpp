// Desk-level cases of the cloud link's address and state: the relay's address set in Options and
// tried at once, and the cloud panel saying what the link is doing (no address, relay not found,
// waiting for the challenge, online), on the real main window offscreen with the fake relay on the
// loopback address 127.0.0.1.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frConfig.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "remote/FakeCirrovaRelay.h"
#include "remote/classRC.h"
#include "remote/frCloudRemote.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"

namespace {

// The relay switch of a case, put back afterwards (it is a global setting).
struct TCloudLinkSettingsGuard {
  bool active = wpCirrovaClientActive;
  ~TCloudLinkSettingsGuard() { wpCirrovaClientActive = active; }
};

// The panel's state line and tool tip, which say the same.
QString CloudLinkPanelState(TfrmCloudRemote &w) {
  EXPECT_EQ(w.pnlServer->toolTip(), w.lbServerState->text());
  return w.lbServerState->text();
}

// Window > Cloud Remote, wide enough for the state line beside the status.
void CloudLinkShowPanel(TfrmMain &m, TfrmCloudRemote &w) {
  if (!w.isVisible())
    m.findChild<QAction *>(QStringLiteral("mnuCloudRemote"))->trigger();
  EXPECT_TRUE(w.isVisible());
  w.resize(900, 400);
  QCoreApplication::processEvents();
}

TEST(CloudLinkDesk, WithoutAnAddressThePanelSaysThatNoRelayAddressIsSet) {
  TCloudLinkSettingsGuard settings;
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  wpCirrovaClientActive = true;
  m.Options.OpenRemotes = true;
  m.ReconnectRemotes();
  TfrmCloudRemote &w = *m.frmCloudRemote;
  CloudLinkShowPanel(m, w);
  EXPECT_EQ(w.pnlServer->text(), QStringLiteral("Server OFFLINE"));
  EXPECT_EQ(CloudLinkPanelState(w), lCloudLinkNoAddress);
  EXPECT_FALSE(w.lbServerState->isHidden());
  m.CloseRemotes();
  m.Options.OpenRemotes = false;
}

TEST(CloudLinkDesk, OptionsStoreTheRelayAddressAndTheLinkTriesItAtOnceUntilOnline) {
  TCloudLinkSettingsGuard settings;
  TFakeCirrovaRelay relay;
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  m.Options.OpenRemotes = true;
  m.ReconnectRemotes();
  TfrmCloudRemote &w = *m.frmCloudRemote;
  CloudLinkShowPanel(m, w);
  ASSERT_FALSE(wpCirrovaClientActive);

  bool shown = false, stayedOpen = false;
  QStringList refusals;
  whenShown<TfrmConfig>([&](TfrmConfig *d) {
    shown = true;
    // Under the address, what the link was doing when the options opened.
    EXPECT_EQ(d->lbCirrovaState->text(), lCloudLinkNoAddress);
    QTest::mouseClick(d->Check("ckCirrovaActive"), Qt::LeftButton, {}, QPoint(6, d->Check("ckCirrovaActive")->height() / 2));
    // An address that is none keeps the dialog open with the field's message.
    d->edCirrovaHost->setText(QStringLiteral("relay.example:65536"));
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    stayedOpen = d->isVisible();
    refusals = desk.Messages.errors;
    d->edCirrovaHost->setText(relay.HostAndPort());
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
  m.findChild<QAction *>(QStringLiteral("mnuGeneralOptions"))->trigger();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(refusals.size(), 1);
  EXPECT_TRUE(refusals.front().contains(lOptionlbCirrovaHost)) << refusals.front().toStdString();
  EXPECT_TRUE(refusals.front().contains(QStringLiteral("relay.example:65536")));
  EXPECT_TRUE(wpCirrovaClientActive);
  EXPECT_TRUE(DeskReadFile(desk.Path(QStringLiteral("config_show.xml")))
                  .contains(QStringLiteral("cirrovahost=\"%1\"").arg(relay.HostAndPort()).toUtf8()));

  // Tried at once: connected, waiting for the challenge, then online.
  ASSERT_TRUE(m.RC->Client().IsOpen());
  EXPECT_EQ(m.RC->Client().Host(), QStringLiteral("127.0.0.1"));
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return relay.Connected() && m.RC->Client().IsConnected(); }, 5000));
  desk.ProcessEvents(20);
  EXPECT_EQ(w.pnlServer->text(), QStringLiteral("Server OFFLINE"));
  EXPECT_EQ(CloudLinkPanelState(w), lCloudLinkWaiting.arg(relay.HostAndPort()));
  relay.Send(TFakeCirrovaRelay::Bytes(TFakeCirrovaRelay::Challenge(9, 8, 7, 6)));
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return m.RC->GetOnline(); }, 3000));
  desk.ProcessEvents(20);
  EXPECT_EQ(w.pnlServer->text(), QStringLiteral("Server ONLINE"));
  EXPECT_EQ(CloudLinkPanelState(w), lCloudLinkOnline.arg(relay.HostAndPort()));
  EXPECT_FALSE(w.lbServerState->isHidden());
  m.CloseRemotes();
  m.Options.OpenRemotes = false;
}

TEST(CloudLinkDesk, ARelayThatCannotBeFoundIsSaidWithinTwoSecondsOfTheFirstAttempt) {
  TCloudLinkSettingsGuard settings;
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("cirrovahost=\"relay.invalid\""));
  TDeskHarness desk(options);
  TfrmMain &m = desk.Main();
  wpCirrovaClientActive = true;
  m.Options.OpenRemotes = true;
  m.ReconnectRemotes();
  TfrmCloudRemote &w = *m.frmCloudRemote;
  CloudLinkShowPanel(m, w);
  EXPECT_EQ(CloudLinkPanelState(w), lCloudLinkConnecting.arg(QStringLiteral("relay.invalid:12110")));
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return m.RC->Client().ConnectAttempts() > 0; }, 3000));
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor(
      [&] { return CloudLinkPanelState(w).startsWith(QStringLiteral("The relay relay.invalid:12110 cannot be found")); },
      2000))
      << CloudLinkPanelState(w).toStdString();
  EXPECT_EQ(w.pnlServer->text(), QStringLiteral("Server OFFLINE"));
  m.CloseRemotes();
  m.Options.OpenRemotes = false;
}

}  // namespace
