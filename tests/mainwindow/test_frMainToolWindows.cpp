// The tool windows the main window owns: the sub-dimmer faders, the DMX signal monitor and the
// interface set-up. The interfaces speak to a recording socket pool; only a loopback interface
// list is ever connected (the default set-up would search and broadcast).
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "engine/classSubDimmers.h"
#include "engine/frSubDimmers.h"
#include "interfaces/InterfacesInfo.h"
#include "interfaces/NetTestUtil.h"
#include "interfaces/frDMXSignal.h"
#include "interfaces/frHardwareSetup.h"
#include "interfaces/frInterfaceStatus.h"
#include "common/ModalDialogs.h"
#include "engine/OutputCycle.h"
#include "engine/ShowDefinition.h"
#include "ui/sButton.h"
#include "common/LifecycleTestUtil.h"
#include "mainwindow/ProgramStart.h"
#include "mainwindow/frMain.h"
#include "model/classDeviceGroups.h"
#include "ui/language.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

namespace {

class ToolWindows : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    SetProgramFolder(dir.filePath(QStringLiteral("veltrano")));
    ASSERT_TRUE(WriteTextFile(Path("template.show"), TemplateShow()));
  }
  void TearDown() override {
    main.reset();
    wpBaseDir.clear();
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
  }
  QString Path(const char *name) const { return dir.filePath(QLatin1String(name)); }

  // Starts the main window without connecting any interface and without the output timer.
  TfrmMain &Start(const QString &config) {
    EXPECT_TRUE(WriteTextFile(Path("config_show.xml"), config));
    TfrmMainOptions options;
    options.Arguments.emplace();
    options.UDPFactory = &pool;
    options.ConnectInterfaces = false;
    options.StartOutputTimer = false;
    options.CloseRemotesSettleMs = 0;
    options.UseShowInterfaces = [](TXMLNode) { return false; };
    options.ChooseLanguage = [this] { return nextLanguage; };
    options.RunHardwareSetup = [this](TfrmHardwareSetup &window, TInterfacesInfo &list) {
      if (runHardwareSetup)
        runHardwareSetup(window, list);
    };
    options.Terminate = [] {};
    main = std::make_unique<TfrmMain>(options);
    main->FormCreate();
    return *main;
  }
  QAction *Action(const char *name) const { return main->findChild<QAction *>(QLatin1String(name)); }

  QTemporaryDir dir;
  TFakeUDPFactory pool;
  std::unique_ptr<TfrmMain> main;
  QString nextLanguage = QStringLiteral("en");
  std::function<void(TfrmHardwareSetup &, TInterfacesInfo &)> runHardwareSetup;
};

TEST_F(ToolWindows, SubDimmerMenuShowsTheWindowAndItsFadersSetTheLevels) {
  TfrmMain &m = Start(QuietConfig());
  ASSERT_TRUE(m.frmSubDimmers);
  EXPECT_EQ(m.frmSubDimmers->parentWidget(), &m);
  EXPECT_EQ(m.frmSubDimmers->wMainForm, &m);
  EXPECT_FALSE(m.frmSubDimmers->isVisible());
  // The ten faders are registered with the program's fader registry, beside the LED panel's
  // eight (speeds, master crossfader, dimmer, strobe, red, green, blue), the wizard panel's two
  // master pan/tilt faders, the main window's four (master dimmer, master strobe, DMX input,
  // BPM) and the scene-list window's two (master, crossfader).
  ASSERT_TRUE(m.dimmersUIController);
  EXPECT_EQ(m.dimmersUIController->Count(), SUB_DIMMERS_COUNT + 8 + 2 + 4 + 2);

  Action("mnuSubDimmers")->trigger();
  EXPECT_TRUE(m.frmSubDimmers->isVisible());
  // The window menu ticks the item of a visible window.
  QMenu *windows = m.findChild<QMenu *>(QStringLiteral("mnuWindow"));
  ASSERT_TRUE(windows);
  emit windows->aboutToShow();
  EXPECT_TRUE(Action("mnuSubDimmers")->isChecked());

  // Top of the fader is full level; the engine's sub-dimmer follows at once.
  m.frmSubDimmers->faders[2]->SetPosition(25);
  EXPECT_EQ(m.subDimmers->GetDimmer(2), 75);
  m.frmSubDimmers->faders[2]->SetPosition(100);
  EXPECT_EQ(m.subDimmers->GetDimmer(2), 0);

  Action("mnuSubDimmers")->trigger();
  EXPECT_FALSE(m.frmSubDimmers->isVisible());
  emit windows->aboutToShow();
  EXPECT_FALSE(Action("mnuSubDimmers")->isChecked());
}

TEST_F(ToolWindows, DMXSignalWindowOpensAndFollowsTheLanguage) {
  TfrmMain &m = Start(QuietConfig());
  ASSERT_TRUE(m.frmDMXSignal);
  EXPECT_FALSE(m.frmDMXSignal->isVisible());
  Action("mnuDMXOutputInputWindow")->trigger();
  EXPECT_TRUE(m.frmDMXSignal->isVisible());
  EXPECT_EQ(m.frmDMXSignal->btOutput->text(), "Out");

  nextLanguage = QStringLiteral("br");
  m.mnuLanguageClick();
  EXPECT_EQ(m.frmDMXSignal->btOutput->text(), QString::fromUtf8("Saí"));
  EXPECT_EQ(m.frmDMXSignal->btInput->text(), "Ent");

  nextLanguage = QStringLiteral("en");
  m.mnuLanguageClick();
  EXPECT_EQ(m.frmDMXSignal->btOutput->text(), "Out");

  Action("mnuDMXOutputInputWindow")->trigger();
  EXPECT_FALSE(m.frmDMXSignal->isVisible());
}

TEST_F(ToolWindows, ClosingFreesTheWindowsAfterTheRegistryLetGoOfTheirFaders) {
  TfrmMain &m = Start(QuietConfig());
  // The group list follows the program's device groups.
  EXPECT_EQ(m.TextsLinks.DeviceGroups, m.DeviceGroup.get());
  EXPECT_TRUE(m.DeviceGroup->Changed);
  Action("mnuSubDimmers")->trigger();
  Action("mnuDMXOutputInputWindow")->trigger();
  m.frmSubDimmers->faders[0]->SetPosition(50);
  m.CloseVeltrano(false);
  EXPECT_FALSE(m.frmSubDimmers);
  EXPECT_FALSE(m.frmDMXSignal);
  EXPECT_FALSE(m.dimmersUIController);
  const QStringList &log = m.LifecycleLog;
  const auto at = [&log](const char *entry) {
    const auto i = log.indexOf(QLatin1String(entry));
    EXPECT_GE(i, 0) << entry;
    return i;
  };
  EXPECT_LT(at("create dimmersUIController"), at("create frmDMXSignal"));
  EXPECT_LT(at("create subDimmers"), at("create frmSubDimmers"));
  EXPECT_LT(at("free dimmersUIController"), at("free frmDMXSignal"));
  EXPECT_LT(at("free frmDMXSignal"), at("free frmSubDimmers"));
  EXPECT_LT(at("free frmSubDimmers"), at("free subDimmers"));
  EXPECT_LT(at("free frmSubDimmers"), at("free Devices"));
  // A language switch after the close finds no window to refresh.
  EXPECT_FALSE(m.TextsLinks.ToolWindowTexts[twDMXSignal]);
  EXPECT_FALSE(m.TextsLinks.ToolWindowTexts[twSubDimmers]);
}

// The set-up window edits a copy of the program's list without pausing the interfaces; its OK
// puts the copy in force (connected, on loopback only) and writes it to the configuration; closed
// without OK, the window changes nothing.
TEST_F(ToolWindows, InterfaceSetUpEditsACopyThatOKPutsInForce) {
  TfrmMain &m = Start(QuietConfig({}, LoopbackInterfaces("127.0.0.1", "127.0.0.1")));
  ASSERT_FALSE(m.InterfacesInfo->SimpleMode()) << "only loopback interfaces may be connected in tests";
  ASSERT_EQ(m.InterfacesInfo->Count(), 1);
  const size_t connectsBefore = pool.connects.size();
  bool sawPaused = true;
  runHardwareSetup = [&](TfrmHardwareSetup &window, TInterfacesInfo &list) {
    sawPaused = m.InterfacesPaused();
    EXPECT_NE(&list, m.InterfacesInfo.get());
    EXPECT_EQ(window.InterfacesInfo, &list);
    list.RemoveAll();
    list.AddArtNetServerWithUniverseAndArtNetUniverse(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"), 3,
                                                       3, true, QStringLiteral("edited"));
    EXPECT_EQ(m.InterfacesInfo->Count(), 1);
    EXPECT_EQ((*m.InterfacesInfo)[0].Destination(), QStringLiteral("127.0.0.1")) << "the list in force is untouched";
    window.btOkClick();
  };
  m.findChild<QAbstractButton *>(QStringLiteral("btInterfaces"))->click();
  EXPECT_FALSE(sawPaused);
  EXPECT_FALSE(m.InterfacesPaused());
  ASSERT_EQ(m.InterfacesInfo->Count(), 1);
  EXPECT_EQ((*m.InterfacesInfo)[0].Destination(), QStringLiteral("127.0.0.2"));
  // The edited list is connected, on loopback only.
  EXPECT_GT(pool.connects.size(), connectsBefore);
  for (size_t i = connectsBefore; i < pool.connects.size(); ++i)
    EXPECT_TRUE(pool.connects[i].bindIP.startsWith("127.")) << pool.connects[i].bindIP.toStdString();
  // And written to the configuration.
  EXPECT_TRUE(ReadTextFile(Path("config_show.xml")).contains("127.0.0.2"));

  // The menu item opens the same window; closed without OK its edits go with it.
  bool opened = false;
  runHardwareSetup = [&](TfrmHardwareSetup &, TInterfacesInfo &list) {
    opened = true;
    list.RemoveAll();
  };
  Action("mnuInterfacesSetup")->trigger();
  EXPECT_TRUE(opened);
  ASSERT_EQ(m.InterfacesInfo->Count(), 1);
  EXPECT_EQ((*m.InterfacesInfo)[0].Destination(), QStringLiteral("127.0.0.2"));
}

TEST_F(ToolWindows, InterfaceStatusReconnectsTheFailedInterfacesWithTheOutputHeldOff) {
  TfrmMain &m = Start(QuietConfig({}, LoopbackInterfaces("127.0.0.1", "127.0.0.1")));
  ASSERT_FALSE(m.InterfacesInfo->SimpleMode());
  ASSERT_TRUE(m.InterfacesInfo->Count() == 1 && (*m.InterfacesInfo)[0].GetError()) << "never connected: in error";
  wpCanProcessInterfaces = true;
  // What the output thread would find while the window connects the interface again.
  int connects = 0;
  bool heldEveryTime = true;
  pool.onConnect = [&] {
    ++connects;
    heldEveryTime = heldEveryTime && !wpCanProcessInterfaces.load() && m.OutputCycle->processingInterfaces.load();
  };
  bool reconnectEnabled = false;
  whenShown<TfrmInterfaceStatus>([&](TfrmInterfaceStatus *window) {
    reconnectEnabled = window->btReconnect->isEnabled();
    window->btReconnect->click();
    window->close();
  });
  auto *panel = m.findChild<QAbstractButton *>(QStringLiteral("pnlInterfaceStatus"));
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->text(), "i");
  panel->click();
  pool.onConnect = nullptr;
  EXPECT_TRUE(reconnectEnabled);
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(heldEveryTime) << "the interface was connected while the output could send through it";
  EXPECT_FALSE((*m.InterfacesInfo)[0].GetError());
  // The output feeds the interfaces again.
  EXPECT_TRUE(wpCanProcessInterfaces.load());
  EXPECT_FALSE(m.OutputCycle->processingInterfaces.load());
}

}  // namespace
