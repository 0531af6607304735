// The cloud remote at desk level: the real main window with the Window menu's panel, its buttons
// clicked where the operator clicks them, the panel on ArtDmx, and a fake relay on 127.0.0.1 in
// the place of the Cirrova service.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QPushButton>
#include <QToolButton>

#include "engine/ShowFile.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ConfigFile.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "freeform/frFreeFormMenus.h"
#include "ui/classButtonContainer.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "remote/FakeCirrovaRelay.h"
#include "remote/classRC.h"
#include "remote/frCloudRemote.h"

namespace {

// Panel button 7 sets channel 1 to 200, button 9 channel 2 to 90; button 3 has a 40-character
// name. The rest of the 40 buttons are empty.
QString CloudPanelShow() {
  QString functions;
  for (int i = 0; i < 40; ++i) {
    if (i == 7)
      functions += DeskManualValuesFunction(QStringLiteral("Seven"), 1, 200);
    else if (i == 9)
      functions += DeskManualValuesFunction(QStringLiteral("Nine"), 2, 90);
    else if (i == 3)
      functions += DeskManualValuesFunction(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"), 3, 10);
    else
      functions += QStringLiteral("<extraFunction functionType=\"0\" name=\"\"/>");
  }
  return QStringLiteral("<extraFunctionsCloudRemote columnCount=\"5\" rowCount=\"8\"><pages><page name=\"Page 1\" "
                        "onlyOne=\"false\"/></pages>%1</extraFunctionsCloudRemote>")
      .arg(functions);
}

// Opens Window > Cloud Remote where the operator clicks it.
void ClickWindowCloudRemote(TfrmMain &m) {
  auto *menu = m.findChild<QMenu *>(QStringLiteral("mnuWindow"));
  auto *item = m.findChild<QAction *>(QStringLiteral("mnuCloudRemote"));
  ASSERT_TRUE(menu && item);
  ASSERT_TRUE(item->isEnabled());
  menu->popup(QPoint(0, 0));
  EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  menu->hide();
}

// The grid's point of button i.
QPoint CloudButtonPoint(TfrmCloudRemote &w, int i) {
  TButtonContainer *grid = w.wButtonContainer;
  return grid->mapFromGlobal(grid->GetScreenCenterPosition(i % 5, i / 5));
}

// The global relay settings of a test, put back afterwards.
struct TCloudSettingsGuard {
  bool active = wpCirrovaClientActive;
  ~TCloudSettingsGuard() { wpCirrovaClientActive = active; }
};

// A desk with the relay client enabled at the fake relay, online, and one remote listed.
struct TCloudDesk {
  TCloudDesk()
      : desk([this] {
          TDeskOptions o;
          o.Config = QuietDeskConfig(QStringLiteral("cirrovahost=\"%1\"").arg(relay.HostAndPort()));
          return o;
        }()),
        m(desk.Main()) {}
  void Online() {
    desk.OpenShowXml(CloudPanelShow(), QStringLiteral("cloudpanel.show"));
    // The options' relay switch (the quiet configuration keeps every endpoint off).
    wpCirrovaClientActive = true;
    m.Options.OpenRemotes = true;
    m.ReconnectRemotes();
    ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return relay.Connected(); }, 5000));
    relay.Send(TFakeCirrovaRelay::Bytes(TFakeCirrovaRelay::Challenge(9, 8, 7, 6)));
    ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return m.RC->GetOnline(); }, 3000));
    id = m.RC->GetIdAsString().toLatin1();
    password = m.RC->GetPasswordMD5().toLatin1();
    FromRemote(4, 77);  // hello: remote 77 is listed
    relay.Received.clear();
  }
  void FromRemote(uint8_t command, int32_t remote, uint8_t button = 0) {
    relay.Send(TFakeCirrovaRelay::Bytes(TFakeCirrovaRelay::RemoteFrame(command, id, remote, button, password)));
    desk.ProcessEvents(80);
  }
  // The status frames the relay received since it was last cleared.
  std::vector<TLRCObj> StatusFrames() const {
    std::vector<TLRCObj> status;
    for (const TLRCObj &f : relay.Frames())
      if (f.Command == 2)
        status.push_back(f);
    return status;
  }
  ~TCloudDesk() {
    m.CloseRemotes();
    m.Options.OpenRemotes = false;
  }
  TCloudSettingsGuard settings;
  TFakeCirrovaRelay relay;
  TDeskHarness desk;
  TfrmMain &m;
  QByteArray id, password;
};

TEST(CloudRemoteDesk, WindowMenuShowsThePanelOfTheOpenedShow) {
  TDeskHarness desk;
  desk.OpenShowXml(CloudPanelShow(), QStringLiteral("Show_with_thirty_characters_x.show"));
  TfrmMain &m = desk.Main();
  ASSERT_TRUE(m.frmCloudRemote);
  TfrmCloudRemote &w = *m.frmCloudRemote;
  EXPECT_FALSE(w.isVisible());
  ClickWindowCloudRemote(m);
  ASSERT_TRUE(w.isVisible());
  EXPECT_EQ(w.objectName(), QStringLiteral("frmCloudRemote"));
  EXPECT_EQ(w.wButtonContainer->Cols(), 5);
  EXPECT_EQ(w.wButtonContainer->Rows(), 8);
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(w.wButtonContainer->GetButtons(i % 5, i / 5)->FKeyCaption, QString::number(i));
  EXPECT_EQ(w.wButtonContainer->GetButtons(2, 1)->FCaption, QStringLiteral("Seven"));
  // The frames of the opened show: names cut to 29 characters, the show's name to 27.
  const TRCDataObjectList &frames = w.Frames();
  ASSERT_EQ(frames.size(), 41u);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(frames[3]->a.Data + 3), 29),
            QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ012"));
  EXPECT_EQ(frames[7]->a.Parameter[0], 7);
  const TLRCObj &status = frames.back()->a;
  EXPECT_EQ(status.Command, 2);
  for (int j = 0; j < 5; ++j)
    EXPECT_EQ(status.Data[j], 0) << j;
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(status.Data + 5), 27), QByteArray("Show_with_thirty_characters"));
  // The relay client is off in the configuration: no relay state is shown.
  EXPECT_TRUE(w.pnlServer->isHidden());
  // The menu ticks the shown window; a second click hides it.
  emit m.findChild<QMenu *>(QStringLiteral("mnuWindow"))->aboutToShow();
  EXPECT_TRUE(m.findChild<QAction *>(QStringLiteral("mnuCloudRemote"))->isChecked());
  ClickWindowCloudRemote(m);
  EXPECT_FALSE(w.isVisible());

  // A new show: 40 empty buttons numbered 0..39 and zero status bytes.
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(w.wButtonContainer->Cols(), 5);
  EXPECT_EQ(w.wButtonContainer->Rows(), 8);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(w.wButtonContainer->GetButtons(i % 5, i / 5)->FKeyCaption, QString::number(i));
    EXPECT_TRUE(w.wButtonContainer->GetButtons(i % 5, i / 5)->FCaption.isEmpty()) << i;
    EXPECT_EQ(frames[static_cast<size_t>(i)]->a.Data[3], 0) << i;
  }
  for (int j = 0; j < 5; ++j)
    EXPECT_EQ(frames.back()->a.Data[j], 0) << j;
}

TEST(CloudRemoteDesk, AClickedButtonReachesArtDmxAndItsStatusBitTheRelay) {
  TCloudDesk cloud;
  ASSERT_NO_FATAL_FAILURE(cloud.Online());
  TfrmMain &m = cloud.m;
  TfrmCloudRemote &w = *m.frmCloudRemote;
  ClickWindowCloudRemote(m);
  ASSERT_TRUE(w.isVisible());
  EXPECT_EQ(w.pnlServer->text(), QStringLiteral("Server ONLINE"));
  EXPECT_FALSE(w.pnlServer->isHidden());
  EXPECT_EQ(w.pnlID->text(), m.RC->GetIdAsStringUI());
  EXPECT_FALSE(w.lbDefaultPassword->isHidden()) << "the built-in password is said to be the published default";

  // Button 7 pressed where the operator presses it: on ArtDmx at once, its bit at the refresh.
  QTest::mousePress(w.wButtonContainer, Qt::LeftButton, {}, CloudButtonPoint(w, 7));
  cloud.desk.Tick(2);
  EXPECT_EQ(cloud.desk.Channel(0, 1), 200);
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return !cloud.StatusFrames().empty(); }, 2000));
  std::vector<TLRCObj> status = cloud.StatusFrames();
  ASSERT_EQ(status.size(), 1u) << "once per change";
  EXPECT_EQ(LRCGetRemoteId(status[0]), 77);
  EXPECT_EQ(status[0].Data[0], 0x80) << "button 7 is bit 7 of byte 0";
  QTest::mouseRelease(w.wButtonContainer, Qt::LeftButton, {}, CloudButtonPoint(w, 7));
  // Release All turns it off; the remote hears of that too.
  ASSERT_TRUE(w.btReleaseAll->isVisible()) << "the window's width leaves room for Release All";
  cloud.relay.Received.clear();
  QTest::mouseClick(w.btReleaseAll, Qt::LeftButton);
  cloud.desk.Tick(2);
  EXPECT_EQ(cloud.desk.Channel(0, 1), 0);
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return !cloud.StatusFrames().empty(); }, 2000));
  EXPECT_EQ(cloud.StatusFrames()[0].Data[0], 0x00);

  // Button 9: bit 1 of byte 1, once; then nothing while nothing changes.
  cloud.relay.Received.clear();
  QTest::mousePress(w.wButtonContainer, Qt::LeftButton, {}, CloudButtonPoint(w, 9));
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return !cloud.StatusFrames().empty(); }, 2000));
  cloud.desk.ProcessEvents(200);
  status = cloud.StatusFrames();
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0].Data[1], 0x02);
  EXPECT_EQ(status[0].Data[0], 0x00);
  QTest::mouseRelease(w.wButtonContainer, Qt::LeftButton, {}, CloudButtonPoint(w, 9));

  // A show renamed alone fires nothing; the new name goes out with the next status frame.
  cloud.relay.Received.clear();
  m.ShowFile->FileName = QStringLiteral("/tmp/renamed.show");
  cloud.desk.ProcessEvents(200);
  EXPECT_TRUE(cloud.StatusFrames().empty());
  cloud.FromRemote(51, 77);
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return !cloud.StatusFrames().empty(); }, 2000));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(cloud.StatusFrames()[0].Data + 5)), QByteArray("renamed"));
}

TEST(CloudRemoteDesk, ARemotePressRunsThePanelFunction) {
  TCloudDesk cloud;
  ASSERT_NO_FATAL_FAILURE(cloud.Online());
  // Send all: 40 button frames and the status frame, to the asking remote.
  cloud.FromRemote(50, 78);
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return cloud.relay.Frames().size() >= 41; }, 2000));
  const std::vector<TLRCObj> all = cloud.relay.Frames();
  ASSERT_EQ(all.size(), 41u);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(all[7].Data + 3)), QByteArray("Seven"));
  EXPECT_EQ(LRCGetRemoteId(all[40]), 78);
  cloud.relay.Received.clear();

  cloud.FromRemote(2, 78, 7);  // press button 7
  cloud.desk.Tick(2);
  EXPECT_EQ(cloud.desk.Channel(0, 1), 200);
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return cloud.StatusFrames().size() >= 2; }, 2000));
  for (const TLRCObj &f : cloud.StatusFrames())
    EXPECT_EQ(f.Data[0], 0x80) << "both listed remotes hear of the change";
  cloud.FromRemote(4, 78);  // a hello releases the whole panel
  cloud.desk.Tick(2);
  EXPECT_EQ(cloud.desk.Channel(0, 1), 0);
  // A press for a button the panel does not have changes nothing.
  cloud.FromRemote(2, 78, 200);
  cloud.desk.Tick(1);
  EXPECT_EQ(cloud.desk.Channel(0, 1), 0);
}

TEST(CloudRemoteDesk, ServerOfflineWhileNoRelayIsConfigured) {
  TCloudSettingsGuard settings;
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  wpCirrovaClientActive = true;
  m.Options.OpenRemotes = true;
  m.ReconnectRemotes();
  TfrmCloudRemote &w = *m.frmCloudRemote;
  EXPECT_FALSE(w.pnlServer->isHidden());
  EXPECT_EQ(w.pnlServer->text(), QStringLiteral("Server OFFLINE"));
  EXPECT_FALSE(m.RC->Client().IsOpen()) << "no address: the link stays closed";
  desk.ProcessEvents(200);
  EXPECT_EQ(m.RC->Client().ConnectAttempts(), 0);
  m.CloseRemotes();
  m.Options.OpenRemotes = false;
}

TEST(CloudRemoteDesk, MenuEditingAndWhatReachesTheRemotes) {
  TCloudDesk cloud;
  ASSERT_NO_FATAL_FAILURE(cloud.Online());
  TfrmMain &m = cloud.m;
  TfrmCloudRemote &w = *m.frmCloudRemote;
  ClickWindowCloudRemote(m);
  // With "Menu" down a left click opens the button's menu and also presses it.
  QTest::mouseClick(w.btMenu, Qt::LeftButton);
  ASSERT_TRUE(w.btMenu->isChecked());
  QTest::mousePress(w.wButtonContainer, Qt::LeftButton, {}, CloudButtonPoint(w, 7));
  EXPECT_TRUE(w.popUpExtraFunction->isVisible());
  EXPECT_FALSE(w.btMenu->isChecked()) << "the menu releases Menu";
  EXPECT_TRUE(m.CloudRemoteExtraFunctionController->InExecutionList(
      m.CloudRemoteExtraFunctionController->GetExtraFunction(0, 7)));
  EXPECT_TRUE(w.mnuCopy->isEnabled());
  QTest::mouseRelease(w.wButtonContainer, Qt::LeftButton, {}, CloudButtonPoint(w, 7));
  QTest::mouseClick(w.popUpExtraFunction, Qt::LeftButton, {}, w.popUpExtraFunction->actionGeometry(w.mnuCopy).center());
  EXPECT_FALSE(copyPasteExtraFunction.isEmpty());

  // Paste on button 12: the grid shows it, the remotes hear nothing until the next republish.
  cloud.relay.Received.clear();
  w.btMenu->setChecked(true);
  QTest::mouseClick(w.wButtonContainer, Qt::LeftButton, {}, CloudButtonPoint(w, 12));
  ASSERT_TRUE(w.popUpExtraFunction->isVisible());
  EXPECT_FALSE(w.mnuCopy->isEnabled()) << "an empty button has nothing to copy";
  EXPECT_TRUE(w.mnuPaste->isEnabled());
  QTest::mouseClick(w.popUpExtraFunction, Qt::LeftButton, {}, w.popUpExtraFunction->actionGeometry(w.mnuPaste).center());
  EXPECT_EQ(w.wButtonContainer->GetButtons(2, 2)->FCaption, QStringLiteral("Seven"));
  cloud.desk.ProcessEvents(150);
  for (const TLRCObj &f : cloud.relay.Frames())
    EXPECT_NE(f.Command, 1) << "no button frame after a paste";

  // Clear on button 12 republishes every button frame to the listed remote.
  cloud.relay.Received.clear();
  w.btMenu->setChecked(true);
  QTest::mouseClick(w.wButtonContainer, Qt::LeftButton, {}, CloudButtonPoint(w, 12));
  ASSERT_TRUE(w.popUpExtraFunction->isVisible());
  w.mnuClearExtraFunction1->trigger();
  w.popUpExtraFunction->hide();
  ASSERT_TRUE(TFakeCirrovaRelay::WaitFor([&] { return cloud.relay.Frames().size() >= 41; }, 2000));
  EXPECT_EQ(cloud.relay.Frames()[12].Data[3], 0) << "button 12 goes out empty";
  EXPECT_TRUE(w.wButtonContainer->GetButtons(2, 2)->FCaption.isEmpty());
}

TEST(CloudRemoteDesk, OnlyTheSceneGridsAndTheWizardConstructorsDragsAreAccepted) {
  TDeskHarness desk;
  desk.OpenShowXml(CloudPanelShow());
  TfrmMain &m = desk.Main();
  ClickWindowCloudRemote(m);
  TfrmCloudRemote &w = *m.frmCloudRemote;
  auto foreignWizard = std::make_unique<QMimeData>();
  foreignWizard->setData(QString::fromLatin1(WIZARD_CONSTRUCTOR_DRAG_MIME_TYPE), QByteArray("1"));
  auto text = std::make_unique<QMimeData>();
  text->setText(QStringLiteral("scene"));
  struct TCase {
    std::unique_ptr<QMimeData> data;
    bool accepted;
    const char *why;
  };
  TCase cases[] = {
      {SceneDragMimeData(0, 0), true, "a scene from the scene grid"},
      {WizardConstructorDragMimeData(), true, "the wizard constructor's button"},
      {std::move(foreignWizard), false, "the constructor's type from another program"},
      {std::move(text), false, "plain text"},
  };
  const QPoint at = CloudButtonPoint(w, 12);
  for (TCase &c : cases) {
    QDragEnterEvent enter(at, Qt::CopyAction, c.data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.wButtonContainer, &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted) << c.why;
  }
  // A scene dropped on a button: the add menu; Replace only over a button that holds scenes.
  auto scene = SceneDragMimeData(0, 0);
  QDropEvent drop(QPointF(at), Qt::CopyAction, scene.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.wButtonContainer, &drop);
  EXPECT_TRUE(w.popupAddScene->isVisible());
  EXPECT_FALSE(w.mnuReplaceScene->isEnabled());
  EXPECT_EQ(w.FDragDropButtonIndex, 12);
  w.popupAddScene->hide();
}

QStringList *gCloudDeskLog = nullptr;
void CaptureCloudDeskLog(QtMsgType, const QMessageLogContext &, const QString &message) {
  if (gCloudDeskLog)
    *gCloudDeskLog << message;
}

TEST(CloudRemoteDesk, APanelOfAnotherSizePublishesItsFirstFortyButtonsAndSaysSo) {
  TDeskHarness desk;
  QString functions;
  for (int i = 0; i < 100; ++i)
    functions += DeskManualValuesFunction(QStringLiteral("F%1").arg(i), 1, i);
  QStringList logged;
  gCloudDeskLog = &logged;
  const QtMessageHandler previous = qInstallMessageHandler(CaptureCloudDeskLog);
  desk.OpenShowXml(QStringLiteral("<extraFunctionsCloudRemote columnCount=\"10\" rowCount=\"10\"><pages><page "
                                  "name=\"Page 1\" onlyOne=\"false\"/></pages>%1</extraFunctionsCloudRemote>")
                       .arg(functions));
  qInstallMessageHandler(previous);
  gCloudDeskLog = nullptr;
  TfrmCloudRemote &w = *desk.Main().frmCloudRemote;
  EXPECT_EQ(w.wButtonContainer->Cols(), 10);
  EXPECT_EQ(w.wButtonContainer->Rows(), 10);
  ASSERT_EQ(w.Frames().size(), 41u);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(w.Frames()[39]->a.Data + 3)), QByteArray("F39"));
  EXPECT_EQ(logged.filter(QStringLiteral("first 40")).size(), 1) << logged.join(u'\n').toStdString();
  // Function 45 is on the panel but not among the published: its selection is not a status bit.
  desk.Main().CloudRemoteExtraFunctionController->Activate(0, 45);
  w.RefreshTick();
  w.UpdateRCDataStatus();
  for (int j = 0; j < 5; ++j)
    EXPECT_EQ(w.Frames().back()->a.Data[j], 0) << j;
}

TEST(CloudRemoteDesk, EnterPressesTheButtonUnderTheCursorAndOtherKeysReachTheMainWindow) {
  TDeskHarness desk;
  desk.OpenShowXml(CloudPanelShow());
  TfrmMain &m = desk.Main();
  ClickWindowCloudRemote(m);
  TfrmCloudRemote &w = *m.frmCloudRemote;
  w.wButtonContainer->setFocus();
  // The cursor from (0, 0) to button 7 (column 2, row 1).
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
    QTest::keyClick(w.wButtonContainer, key);
  EXPECT_EQ(w.wButtonContainer->CursorX(), 2);
  EXPECT_EQ(w.wButtonContainer->CursorY(), 1);
  QTest::keyPress(w.wButtonContainer, Qt::Key_Return);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  QTest::keyRelease(w.wButtonContainer, Qt::Key_Return);
  // A key the panel does not use goes to the main window: Space is the blackout key there.
  const auto *blackout = m.findChild<QAbstractButton *>(QStringLiteral("btBlackout"));
  ASSERT_TRUE(blackout);
  const bool before = blackout->isChecked();
  QTest::keyClick(w.wButtonContainer, Qt::Key_Space);
  desk.ProcessEvents(50);
  EXPECT_NE(blackout->isChecked(), before);
}

TEST(CloudRemoteDesk, TheWizardConstructorsAssignModeTakesALeftClick) {
  TDeskHarness desk;
  desk.OpenShowXml(CloudPanelShow());
  TfrmMain &m = desk.Main();
  ClickWindowCloudRemote(m);
  TfrmCloudRemote &w = *m.frmCloudRemote;
  ActivateWizardConstructorAssingTo();
  bool editorShown = false;
  whenShown<TfrmExtraFunctionEditor>([&](TfrmExtraFunctionEditor *editor) {
    editorShown = true;
    editor->reject();
  });
  QTest::mouseClick(w.wButtonContainer, Qt::LeftButton, {}, CloudButtonPoint(w, 12));
  EXPECT_TRUE(editorShown) << "the editor opens on the assigned button";
  TExtraFunction *f = m.CloudRemoteExtraFunctionController->GetExtraFunction(0, 12);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->FName, QStringLiteral("Wizard"));
  EXPECT_EQ(f->FFunctionType, tefWizard);
  EXPECT_FALSE(WizardConstructorCanAssingTo) << "the assign mode ends";
  EXPECT_FALSE(m.CloudRemoteExtraFunctionController->InExecutionList(f)) << "the click assigned, it did not press";
}

}  // namespace
