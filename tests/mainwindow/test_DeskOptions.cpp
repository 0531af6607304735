// Options > Options, Options > Skin and New on the real desk: the operator opens the windows from
// the bar, clicks the controls and sees the effect on the endpoints, the wire and the files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "engine/ConfigFile.h"
#include "engine/ShowFile.h"
#include "mainwindow/frConfig.h"
#include "mainwindow/frMain.h"
#include "mainwindow/frNewShowModel.h"
#include "mainwindow/frSkin.h"
#include "model/DMXPublic.h"
#include "remote/RemoteTestUtil.h"
#include "remote/classOS2L.h"
#include "scenes/classState.h"
#include "ui/UIGlobalColors.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "engine/ShowDefinition.h"

namespace {

void DeskOptionsClick(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Opens a menu of the bar by its button (which runs the menu while the mouse is down) and clicks
// one of its items where it shows.
void ChooseFromBar(TfrmMain &main, const char *button, const char *menuName, const char *item) {
  auto *b = main.findChild<QAbstractButton *>(QLatin1String(button));
  ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << button;
  auto *menu = main.findChild<QMenu *>(QLatin1String(menuName));
  ASSERT_TRUE(menu);
  QAction *action = main.findChild<QAction *>(QLatin1String(item));
  ASSERT_TRUE(action);
  bool clicked = false;
  auto *poll = new QTimer(menu);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, menu, [&clicked, poll, menu, action] {
    if (!menu->isVisible())
      return;
    poll->stop();
    poll->deleteLater();
    EXPECT_TRUE(action->isEnabled());
    clicked = true;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  });
  poll->start();
  DeskOptionsClick(b);
  if (!clicked) {
    poll->stop();
    poll->deleteLater();
  }
  ASSERT_TRUE(clicked) << item;
}

// The endpoint settings as they were before a case that lets the desk open them.
struct TDeskOptionsEndpoints {
  TfrmMain &main;
  const bool os2l = wpOS2LServerActive;
  const QString os2lIP = wpOS2LServerLocalIP;
  explicit TDeskOptionsEndpoints(TfrmMain &m) : main(m) {
    // The harness opens no endpoint; this case lets the desk open what the options switch on,
    // on a free port so that parallel runs never meet.
    main.Options.OpenRemotes = true;
    main.OS2LServer->Port = 0;
  }
  ~TDeskOptionsEndpoints() {
    main.CloseRemotes();
    main.Options.OpenRemotes = false;
    wpOS2LServerActive = os2l;
    wpOS2LServerLocalIP = os2lIP;
  }
};

// Answers the file dialog (a seam of the desk): the file's path in its name field, then its Open
// button. The text is put there whole, so that no completion list pops up over the button.
void DeskOptionsTypeFileName(QFileDialog *files, const QString &path) {
  auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  auto *box = files->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
  ASSERT_TRUE(name && box && box->button(QDialogButtonBox::Open));
  name->setText(path);
  DeskOptionsClick(box->button(QDialogButtonBox::Open));
}

bool DeskOptionsDown(TfrmMain &main, const char *name) {
  const auto *b = main.findChild<QAbstractButton *>(QLatin1String(name));
  return b && b->isChecked();
}

}  // namespace

// OS2L is off by default and only the options switch it on: the operator ticks it, picks the
// loopback adapter, presses OK; the server listens there, a DJ program's blackout reaches the
// wire, and the configuration file (well-formed) holds both settings.
TEST(DeskOptions, SwitchingOS2LOnOpensTheServerOnTheChosenAdapterAndStoresIt) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskDimmerScenes({{"Warm", 0, 0, 200}}));
  TfrmMain &main = desk.Main();
  main.show();
  DeskClickScene(main, 0);
  desk.Tick(3);
  ASSERT_EQ(desk.Channel(0, 1), 200);
  TDeskOptionsEndpoints endpoints(main);
  ASSERT_FALSE(main.OS2LServer->Active());

  bool shown = false;
  QString adapter;
  whenShown<TfrmConfig>([&](TfrmConfig *d) {
    shown = true;
    TsCheckBox *os2l = d->Check("ckOS2LActive");
    EXPECT_FALSE(os2l->isChecked());
    QTest::mouseClick(os2l, Qt::LeftButton, {}, QPoint(6, os2l->height() / 2));
    QComboBox *list = d->Adapters("cbIPsOS2L");
    list->setFocus();
    for (int i = 0; i < list->count() && list->currentText() != QLatin1String("127.0.0.1"); ++i)
      QTest::keyClick(list, Qt::Key_Down);
    adapter = list->currentText();
    DeskOptionsClick(d->btOk);
  });
  ChooseFromBar(main, "btOptions", "mnuOptions", "mnuGeneralOptions");
  ASSERT_TRUE(shown);
  EXPECT_EQ(adapter, QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(wpOS2LServerActive);
  EXPECT_EQ(wpOS2LServerLocalIP, QStringLiteral("127.0.0.1"));
  ASSERT_TRUE(main.OS2LServer->Active());
  EXPECT_EQ(main.OS2LServer->GetLocalIP(), QStringLiteral("127.0.0.1"));

  QTcpSocket dj;
  dj.connectToHost(QStringLiteral("127.0.0.1"), main.OS2LServer->ServerPort());
  ASSERT_TRUE(ProcessUntil([&] { return dj.state() == QAbstractSocket::ConnectedState; }));
  dj.write(R"({"evt":"btn","name":"blackout","state":"on"})");
  dj.flush();
  ASSERT_TRUE(ProcessUntil([&] {
    desk.ProcessEvents();
    return DeskOptionsDown(main, "btBlackout");
  }));
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 0) << "the blackout is on the wire";

  const QString config = desk.Path(QStringLiteral("config_show.xml"));
  const QString text = ReadTextFile(config);
  EXPECT_TRUE(text.contains(QLatin1String("os2lserveractive=\"true\""))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLatin1String("os2lserverlocalIP=\"127.0.0.1\""))) << text.toStdString();
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (!xmllint.isEmpty()) {
    EXPECT_EQ(RunToEnd(xmllint, {QStringLiteral("--noout"), config}), 0);
  }
}

// The program-wide look as it was before a case that changes the skin.
struct TDeskOptionsLook {
  const QString skin = wpSkinName;
  const TColor32 colors32[6] = {UIBackColor32,  UITextColor32,  UISliderColor32,
                                UIThumbColor32, UIFocusColor32, UIDisableColor32};
  const TColor colors[6] = {UIBackColor, UITextColor, UIThumbColor, UIFocusColor, UIDisableColor, UIHighlightColor};
  ~TDeskOptionsLook() {
    wpSkinName = QString();
    UpdateColors();  // the system's style and palette again
    wpSkinName = skin;
    TColor32 *const to32[6] = {&UIBackColor32,  &UITextColor32,  &UISliderColor32,
                               &UIThumbColor32, &UIFocusColor32, &UIDisableColor32};
    TColor *const to[6] = {&UIBackColor, &UITextColor, &UIThumbColor, &UIFocusColor, &UIDisableColor, &UIHighlightColor};
    for (int i = 0; i < 6; ++i) {
      *to32[i] = colors32[i];
      *to[i] = colors[i];
    }
  }
};

// Options > Skin: the last button clicked is the desk's skin, stored as "skinname".
TEST(DeskOptions, TheSkinChosenInTheMenuIsAppliedAndStored) {
  TDeskOptionsLook look;
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  main.show();
  whenShown<TfrmSkin>([](TfrmSkin *w) {
    DeskOptionsClick(w->btWindowsDark);
    DeskOptionsClick(w->btWindowsLight);
    w->close();
  });
  ChooseFromBar(main, "btOptions", "mnuOptions", "mnuSkin");
  EXPECT_EQ(wpSkinName, QStringLiteral("light"));
  EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("KorvaneLight"));
  const QString config = desk.Path(QStringLiteral("config_show.xml"));
  desk.Close();
  EXPECT_TRUE(ReadTextFile(config).contains(QLatin1String("skinname=\"light\""))) << ReadTextFile(config).toStdString();
}

// New with the template window: the operator chooses an existing show file; its scenes open as a
// new show that has no file name, so Save asks where to keep it.
TEST(DeskOptions, NewWithTheTemplateWindowStartsFromAnExistingShowWithoutItsName) {
  // The harness's configuration asks nothing at a new show; this desk asks, as a new one does.
  QString config = QuietDeskConfig();
  config.replace(QLatin1String("showmodelwindowonnewshow=\"false\""), QLatin1String("showmodelwindowonnewshow=\"true\""));
  TDeskHarness desk(TDeskOptions{config, {}, {}});
  TfrmMain &main = desk.Main();
  main.show();
  const QString source = desk.OpenShowXml(DeskDimmerScenes({{"Warm", 0, 0, 200}, {"Cold", 0, 1, 90}}),
                                          QStringLiteral("source.show"));
  ASSERT_EQ(main.ShowFile->FileName, source);
  ASSERT_TRUE(wpShowModelWindowOnNewShow);

  bool offered = false;
  whenShown<TfrmNewShowModel>([&](TfrmNewShowModel *w) {
    offered = w->rbEmpty->isChecked() && !w->btOpenExitingShowFile->isEnabled();
    QTest::mouseClick(w->rbExistingShow, Qt::LeftButton, {}, QPoint(6, w->rbExistingShow->height() / 2));
    whenShown<QFileDialog>([source](QFileDialog *files) {
      DeskOptionsTypeFileName(files, source);
    });
    DeskOptionsClick(w->btOpenExitingShowFile);
  });
  DeskOptionsClick(main.findChild<QAbstractButton *>(QStringLiteral("btNew")));
  EXPECT_TRUE(offered);
  EXPECT_TRUE(main.ShowFile->FileName.isEmpty());
  EXPECT_TRUE(wpFileName.isEmpty());
  EXPECT_FALSE(main.ShowFile->Modified);
  const TState *warm = main.wStates->Locate(0, 0);
  ASSERT_TRUE(warm && !warm->FEmpty);
  EXPECT_EQ(warm->StateName, QStringLiteral("Warm"));
  EXPECT_FALSE(main.windowTitle().contains(QLatin1String("source.show")));

  // A file that is no show says so; the new show stays empty.
  const QString broken = desk.Path(QStringLiteral("shows/broken.show"));
  ASSERT_TRUE(WriteTextFile(broken, QStringLiteral("<vandrel><states>")));
  desk.Messages.errors.clear();
  whenShown<TfrmNewShowModel>([&](TfrmNewShowModel *w) {
    QTest::mouseClick(w->rbExistingShow, Qt::LeftButton, {}, QPoint(6, w->rbExistingShow->height() / 2));
    whenShown<QFileDialog>([broken](QFileDialog *files) {
      DeskOptionsTypeFileName(files, broken);
    });
    DeskOptionsClick(w->btOpenExitingShowFile);
  });
  main.ShowFile->Modified = false;
  EXPECT_TRUE(desk.NewShow());
  EXPECT_EQ(desk.Messages.errors.size(), 1);
  const TState *none = main.wStates->Locate(0, 0);
  EXPECT_TRUE(!none || none->FEmpty);
}
