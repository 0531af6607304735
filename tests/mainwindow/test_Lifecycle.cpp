// Start-up and shutdown of the main window in a temporary program folder: version file, command
// line, configuration, default interface, start show, closing. Nothing here reaches a network:
// the interfaces speak to a recording socket pool, and the default set-up (which would search
// and broadcast) is never connected.
#include <gtest/gtest.h>

#include <QLocale>

#include <QCoreApplication>
#include <QTest>
#include <atomic>
#include <memory>
#include <stdexcept>

#include "model/ChannelProcessing.h"
#include "engine/ConfigFile.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/InterfacesInfo.h"
#include "interfaces/NetTestUtil.h"
#include "common/LifecycleTestUtil.h"
#include "mainwindow/ProgramStart.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "model/classDevices.h"
#include "remote/UDPCommandServer.h"
#include "remote/classOS2L.h"
#include "remote/classTonwell.h"
#include "remote/frWebServer.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"
#include "common/WaitUntil.h"
#include "common/LanguageScope.h"

namespace {

class TCountingPowerOff : public IPowerOffBackend {
public:
  explicit TCountingPowerOff(std::atomic<int> &calls) : FCalls(calls) {}
  void PowerOff() override { ++FCalls; }

private:
  std::atomic<int> &FCalls;
};

class LifecycleTest : public ::testing::Test {
protected:
  // A first start without a configuration takes a language: the cases after it find theirs.
  const TLanguageKept language;
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    SetProgramFolder(dir.filePath(QStringLiteral("veltrano")));
    wpVersion = QStringLiteral("2026.1");
    ASSERT_TRUE(WriteTextFile(Path("template.show"), TemplateShow()));
    previousPowerOff = SetPowerOffBackend(std::make_unique<TCountingPowerOff>(powerOffs));
  }
  void TearDown() override {
    main.reset();
    SetPowerOffBackend(std::move(previousPowerOff));
    wpBaseDir.clear();
  }
  QString Path(const char *name) const { return dir.filePath(QLatin1String(name)); }

  // Creates the main window with the recording socket pool. Only a configuration of loopback
  // interfaces may be connected: the default set-up (simple mode) would search for a node by
  // broadcasting on every adapter with a socket of its own.
  TfrmMain &Start(const QStringList &arguments, bool connectLoopbackInterfaces = false) {
    TfrmMainOptions options;
    options.Arguments = arguments;
    options.UDPFactory = &pool;
    options.ConnectInterfaces = connectLoopbackInterfaces;
    options.CloseRemotesSettleMs = 0;
    options.UseShowInterfaces = [](TXMLNode) { return false; };
    options.Terminate = [this] { ++terminated; };
    main = std::make_unique<TfrmMain>(options);
    main->FormCreate();
    if (connectLoopbackInterfaces) {
      EXPECT_FALSE(main->InterfacesInfo->SimpleMode()) << "only loopback interfaces may be connected in tests";
    }
    EXPECT_TRUE(main->InterfacesInfo->InterfaceSimple().BoundAdapter().isEmpty());
    return *main;
  }

  QTemporaryDir dir;
  TFakeUDPFactory pool;
  std::unique_ptr<TfrmMain> main;
  std::atomic<int> powerOffs{0};
  std::unique_ptr<IPowerOffBackend> previousPowerOff;
  int terminated = 0;
};

TEST(ProgramStart, ProgramFolderEndsWithOneSlash) {
  SetProgramFolder(QStringLiteral("/opt/veltrano/bin/veltrano"));
  EXPECT_EQ(wpBaseDir, "/opt/veltrano/bin/");
  SetProgramFolder(QStringLiteral("/veltrano"));
  EXPECT_EQ(wpBaseDir, "/");
  wpBaseDir.clear();
}

TEST(ProgramStart, VersionFile) {
  QTemporaryDir dir;
  SetProgramFolder(dir.filePath(QStringLiteral("veltrano")));
  const QString file = dir.filePath(QStringLiteral("ver.dat"));
  struct {
    const char *content;  // nullptr: no file
    const char *version, *date;
  } cases[] = {
      {nullptr, "2021", ""},
      {"7.2\n", "7.2", ""},
      {"7.2", "7.2", ""},
      {"7.2\n2026-12-13\n", "7.2", "2026-12-13"},
  };
  for (const auto &c : cases) {
    QFile::remove(file);
    if (c.content) {
      ASSERT_TRUE(WriteTextFile(file, QString::fromUtf8(c.content)));
    }
    wpVersion = QStringLiteral("stale");
    wpVersionDate.clear();
    ReadVersionFile();
    EXPECT_EQ(wpVersion, c.version) << (c.content ? c.content : "(missing)");
    EXPECT_EQ(wpVersionDate, c.date) << (c.content ? c.content : "(missing)");
  }
  // A file that exists but cannot be read ends the start with an error.
  QFile::remove(file);
  ASSERT_TRUE(QDir().mkpath(file));
  EXPECT_THROW(ReadVersionFile(), std::runtime_error);
  wpBaseDir.clear();
}

TEST(ProgramStart, CommandLine) {
  struct {
    QStringList arguments;
    bool allow3D;
    const char *file;
  } cases[] = {
      {{}, true, ""},
      {{"club.show"}, true, "club.show"},
      {{"-no3d", "club.show"}, false, "club.show"},
      {{"-no3d"}, false, ""},
      {{"-NO3D", "club.show"}, true, "-NO3D"},  // the switch is case-sensitive
      {{"-No3d"}, true, "-No3d"},
  };
  for (const auto &c : cases) {
    const TCommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.Allow3D, c.allow3D) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(line.FileName, c.file) << c.arguments.join(' ').toStdString();
  }
}

TEST_F(LifecycleTest, No3DOpensTheNamedShowFromTheShowsFolder) {
  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"), QuietConfig()));
  ASSERT_TRUE(WriteTextFile(Path("shows/show.show"), DimmerShow(200)));
  TfrmMain &w = Start({"-no3d", "show.show"});
  EXPECT_FALSE(w.FAllow3D);
  EXPECT_FALSE(w.wCanRefresh3d);
  EXPECT_FALSE(w.LifecycleLog.contains("create frm3dview"));
  EXPECT_TRUE(w.LifecycleLog.contains("create window3d"));
  EXPECT_EQ(QFileInfo(w.ShowFile->FileName).canonicalFilePath(), QFileInfo(Path("shows/show.show")).canonicalFilePath());
  EXPECT_EQ(w.ShowFile->Values.ActiveLocation, "FromShow");
  ASSERT_EQ(w.Devices->Count(), 2);  // the LED generator's pseudo-fixture first
  EXPECT_EQ(w.Devices->Get(1)->DeviceName, "Dim_1");
  EXPECT_EQ(PODefaultChannelValues.channels[1], 200);
  EXPECT_TRUE(w.OutputCycle->FCanProcessDMX.load());
}

TEST_F(LifecycleTest, ANamedShowIsOpenedByItsPathWithThe3DView) {
  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"), QuietConfig()));
  ASSERT_TRUE(WriteTextFile(Path("elsewhere/club.show"), DimmerShow(10, "Club")));
  TfrmMain &w = Start({Path("elsewhere/club.show")});
  EXPECT_TRUE(w.FAllow3D);
  EXPECT_TRUE(w.LifecycleLog.contains("create frm3dview"));
  EXPECT_EQ(w.ShowFile->Values.ActiveLocation, "Club");
}

TEST_F(LifecycleTest, AnUpperCaseSwitchIsAFileNameThatOpensNothing) {
  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"), QuietConfig()));
  ASSERT_TRUE(WriteTextFile(Path("shows/show.show"), DimmerShow(200)));
  TfrmMain &w = Start({"-NO3D", "show.show"});
  EXPECT_TRUE(w.FAllow3D);
  // Neither the named show nor a new one from the template.
  EXPECT_TRUE(w.ShowFile->FileName.isEmpty());
  EXPECT_TRUE(w.ShowFile->Values.ActiveLocation.isEmpty());
  EXPECT_EQ(w.Devices->Count(), 0);  // not even the pseudo-fixture of a new show
}

TEST_F(LifecycleTest, WithoutConfigurationOneDefaultArtNetOutputInSimpleMode) {
  // No configuration: the language dialog chooses Portuguese by itself when left unanswered,
  // whatever the system's language (a German system here).
  const QLocale locale;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TfrmMainOptions options;
  options.Arguments.emplace();
  options.UDPFactory = &pool;
  options.ConnectInterfaces = false;  // the default set-up searches by broadcast
  options.OpenRemotes = false;        // the defaults listen on every adapter
  options.StartOutputTimer = false;
  options.LanguageCountdown = 0;
  int hintWarnings = 0;
  options.HintWarning = [&hintWarnings] { ++hintWarnings; };
  options.CloseRemotesSettleMs = 0;
  options.Terminate = [this] { ++terminated; };
  main = std::make_unique<TfrmMain>(options);
  main->FormCreate();
  QLocale::setDefault(locale);
  TfrmMain &w = *main;

  EXPECT_EQ(wpLanguage, "br");
  EXPECT_EQ(hintWarnings, 1);  // hints are on and the warning was never turned off
  EXPECT_EQ(getAttributeString(wpConfigNode, "language", QString()), "br");
  TInterfacesInfo &list = *w.InterfacesInfo;
  EXPECT_TRUE(list.SimpleMode());
  EXPECT_EQ(list.SimpleIP(), "0.0.0.0");
  ASSERT_EQ(list.Count(), 1);
  const TInterfaceInfo &i = list[0];
  EXPECT_EQ(i.InterfaceType(), INTERFACE_TYPE_ART_NET_SERVER);
  EXPECT_EQ(i.Port(), "0.0.0.0");
  EXPECT_EQ(i.Destination(), "255.255.255.255");
  EXPECT_EQ(i.Universe(), 0);
  EXPECT_EQ(i.UniverseArtNet(), 0);
  EXPECT_TRUE(i.HalfSpeed());
  EXPECT_EQ(i.Notes(), "Default");
  EXPECT_TRUE(pool.connects.empty());
  // No file named and nothing to reload: a new show from the template.
  EXPECT_EQ(w.ShowFile->Values.ActiveLocation, "FromTemplate");

  w.CloseVeltrano(false);
  // The saved configuration holds the language and the single default output.
  const QString saved = ReadTextFile(Path("config_show.xml"));
  EXPECT_TRUE(saved.contains("language=\"br\"")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("notes=\"Default\"")) << saved.toStdString();
  EXPECT_EQ(saved.count("<interface "), 1);
}

TEST_F(LifecycleTest, TheCreationPlacesTheWindowAndTheTimerMinimisesOnItsSecondTick) {
  // Normal start: the creation shows the window at the stored position (its frame inside the
  // offscreen screen of 800 x 600), before the start show and any start question; the timer then
  // stops at its first tick and leaves the window where it stands.
  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"),
                            QuietConfig({}, "<Form_frmMain top=\"40\" left=\"30\" width=\"700\" height=\"500\"/>")));
  TfrmMain &w = Start({});
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.pos(), QPoint(30, 40));
  EXPECT_EQ(w.size(), QSize(700, 500));
  w.move(50, 60);  // moved by the operator before the timer ran
  w.tmrInitForm->start();
  w.tmrInitFormTimer();
  EXPECT_FALSE(w.tmrInitForm->isActive());
  EXPECT_EQ(w.tmrInitFormTag, 1);
  EXPECT_EQ(w.pos(), QPoint(50, 60));
  EXPECT_FALSE(w.windowState() & Qt::WindowMinimized);
  main.reset();

  // Start minimised: placed in the work area by the creation, minimised on the second tick.
  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"), QuietConfig("startMinimized=\"true\"")));
  TfrmMain &m = Start({});
  EXPECT_TRUE(m.isVisible());
  EXPECT_TRUE(IsOnSomeScreen(m.geometry()));
  m.tmrInitForm->start();
  m.tmrInitFormTimer();
  EXPECT_TRUE(m.tmrInitForm->isActive());
  EXPECT_FALSE(m.windowState() & Qt::WindowMinimized);
  m.tmrInitFormTimer();
  EXPECT_FALSE(m.tmrInitForm->isActive());
  EXPECT_EQ(m.tmrInitFormTag, 2);
  EXPECT_TRUE(m.windowState() & Qt::WindowMinimized);
}

// The remote endpoints as the configuration sets them: each bound address shows in the title,
// an address this computer does not have gives "ERROR", a reconnection re-creates the command
// port and the web remote, and closing them frees both.
TEST_F(LifecycleTest, RemoteEndpointsFollowTheConfiguration) {
  const QString ip = TestLoopback(3);
  const auto config = [](const QString &address) {
    return QStringLiteral("<config language=\"en\" showhint=\"false\" showhintwarning=\"false\" "
                          "tcpudpserveractive=\"true\" tcpudpserverlocalIP=\"%1\" "
                          "webremoteserveractive=\"true\" webremoteserverlocalIP=\"%1\" "
                          "tonwellserveractive=\"true\" tonwellserverlocalIP=\"%1\" "
                          "os2lserveractive=\"true\" os2lserverlocalIP=\"%1\" cirrovaclientactive=\"false\"/>")
        .arg(address);
  };
  TfrmMainOptions options;
  options.Arguments.emplace();
  options.UDPFactory = &pool;
  options.ConnectInterfaces = false;
  options.StartOutputTimer = false;
  options.UDPCommandPort = 0;  // free ports: parallel test runs never meet
  options.WebRemotePort = 0;
  options.OS2LPort = 0;
  options.CloseRemotesSettleMs = 0;
  options.Terminate = [this] { ++terminated; };

  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"), config(ip)));
  main = std::make_unique<TfrmMain>(options);
  main->FormCreate();
  TfrmMain &w = *main;
  EXPECT_EQ(w.FRealUDPIP, ip);
  EXPECT_EQ(w.FRealWebRemoteIP, ip);
  EXPECT_EQ(w.TonwellServer->GetLocalIP(), ip);
  EXPECT_EQ(w.OS2LServer->GetLocalIP(), ip);
  for (const char *label : {" | UDP: ", " | WebRemote: ", " | Tonwell: ", " | OS2L: "})
    EXPECT_TRUE(w.windowTitle().contains(QLatin1String(label) + ip)) << label << w.windowTitle().toStdString();

  // Twice in a row: each time a new command port and web remote, listening.
  w.ReconnectRemotes();
  w.ReconnectRemotes();
  ASSERT_TRUE(w.udpRemoteServer);
  EXPECT_TRUE(w.udpRemoteServer->Active());
  EXPECT_EQ(w.FRealUDPIP, ip);
  EXPECT_TRUE(w.webServer && w.webServer->GetActive());

  w.CloseRemotes();
  EXPECT_FALSE(w.udpRemoteServer);
  EXPECT_FALSE(w.webServer);
  EXPECT_FALSE(w.TonwellServer->Active());
  EXPECT_FALSE(w.OS2LServer->Active());
  main.reset();

  // An address that is not this computer's: every endpoint says so in the title.
  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"), config(QStringLiteral("192.0.2.77"))));
  main = std::make_unique<TfrmMain>(options);
  main->FormCreate();
  EXPECT_EQ(main->FRealUDPIP, "ERROR");
  EXPECT_EQ(main->FRealWebRemoteIP, "ERROR");
  EXPECT_EQ(main->TonwellServer->GetLocalIP(), "ERROR");
  EXPECT_EQ(main->OS2LServer->GetLocalIP(), "ERROR");
  EXPECT_TRUE(main->windowTitle().contains(" | UDP: ERROR")) << main->windowTitle().toStdString();
  EXPECT_TRUE(main->udpRemoteServer);  // stays, inactive
  main->CloseVeltrano(false);
  EXPECT_TRUE(main->Closed());
}

TEST_F(LifecycleTest, StartShowChoice) {
  ASSERT_TRUE(WriteTextFile(Path("shows/last.show"), DimmerShow(5, "Last")));
  const QString last = Path("shows/last.show");
  struct {
    QString attributes;
    const char *location;
  } cases[] = {
      {QString(), "FromTemplate"},                                                   // no reloadshow
      {QStringLiteral("reloadshow=\"false\" lastshowfile=\"%1\"").arg(last), "FromTemplate"},
      {QStringLiteral("reloadshow=\"true\" lastshowfile=\"\""), "FromTemplate"},
      {QStringLiteral("reloadshow=\"true\" lastshowfile=\"%1\"").arg(last), "Last"},
      {QStringLiteral("reloadshow=\"true\" lastshowfile=\"%1\"").arg(Path("gone.show")), "FromTemplate"},
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(WriteTextFile(Path("config_show.xml"), QuietConfig(c.attributes)));
    TfrmMain &w = Start({});
    EXPECT_EQ(w.ShowFile->Values.ActiveLocation, c.location) << c.attributes.toStdString();
    main.reset();
  }
}

TEST_F(LifecycleTest, ClosingSavesTheConfigurationAndFreesEverythingInOrder) {
  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"),
                            QuietConfig({}, LoopbackInterfaces("127.0.0.1", "127.0.0.1"))));
  ASSERT_TRUE(WriteTextFile(Path("shows/show.show"), DimmerShow(200)));
  TfrmMain &w = Start({"show.show"}, true);
  ASSERT_TRUE(w.OutputCycle->TimerRunning());
  EXPECT_FALSE(w.InterfacesInfo->SimpleMode());
  // Let the output run a few ticks.
  QTest::qWait(200);
  w.tmrInitFormTimer();

  w.CloseVeltrano(false);
  EXPECT_TRUE(w.Closed());
  EXPECT_EQ(terminated, 1);
  EXPECT_EQ(powerOffs.load(), 0);
  EXPECT_FALSE(w.OutputCycle->TimerRunning());
  EXPECT_TRUE(w.OutputCycle->programEnded.load());
  EXPECT_FALSE(w.isVisible());

  // Every packet is an ArtDmx of universe 0; from the moment the show was open on, each one
  // carries the show's dimmer level (the ticks before it send the empty output).
  ASSERT_FALSE(pool.sent.empty());
  int withLevel = 0;
  for (const TSentDatagram &d : pool.sent) {
    ASSERT_EQ(d.bytes.size(), size_t(ART_DMX_HEADER_SIZE + 512));
    EXPECT_EQ(d.destination, "127.0.0.1");
    if (withLevel > 0) {
      EXPECT_EQ(d.bytes[ART_DMX_HEADER_SIZE], 200);
    }
    if (d.bytes[ART_DMX_HEADER_SIZE] == 200)
      ++withLevel;
  }
  EXPECT_GE(withLevel, 2);

  // Every object created was freed, once, by the close; the interfaces only after the output
  // stopped, the show objects only after the configuration was saved, the engine and the show
  // file before the fixtures they read.
  const QStringList &log = w.LifecycleLog;
  const auto at = [&](const char *entry) { return log.indexOf(QLatin1String(entry)); };
  for (const QString &entry : log) {
    if (!entry.startsWith("create "))
      continue;
    const QString object = entry.mid(7);
    EXPECT_EQ(log.count("free " + object), 1) << object.toStdString();
    EXPECT_GT(log.indexOf("free " + object), at("close")) << object.toStdString();
  }
  EXPECT_LT(at("save configuration"), at("free InterfacesInfo"));
  EXPECT_LT(at("save configuration"), at("free Devices"));
  EXPECT_LT(at("stop output timer"), at("free InterfacesInfo"));
  EXPECT_LT(at("free InterfacesInfo"), at("free UDPFactory"));
  EXPECT_LT(at("free freeForm7"), at("free FreeFormManager"));
  EXPECT_LT(at("free OutputPipeline"), at("free Devices"));
  EXPECT_LT(at("free ShowFile"), at("free Devices"));
  EXPECT_LT(at("free Devices"), at("free subDimmers"));
  EXPECT_LT(at("free subDimmers"), at("free xml_config"));
  EXPECT_LT(at("free xml_config"), at("free FMacros"));
  EXPECT_EQ(wpConfigNode, TXMLNode());

  // The configuration file was written with the interface list and the main window's place.
  const QString saved = ReadTextFile(Path("config_show.xml"));
  EXPECT_TRUE(saved.contains("notes=\"test\"")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("<Form_frmMain")) << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("lastshowfile="))) << saved.toStdString();

  // A second close does nothing.
  w.CloseVeltrano(true);
  EXPECT_EQ(terminated, 1);
  EXPECT_EQ(powerOffs.load(), 0);
}

TEST_F(LifecycleTest, CloseAndSwitchOffMessageSwitchesOffAfterSaving) {
  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"), QuietConfig()));
  TfrmMain &w = Start({});
  w.ShowFile->Modified = true;  // no question about it with this message
  QCoreApplication::postEvent(&w, new QEvent(QEvent::Type(QEvent::User + WM_USER_CLOSE_PROGRAM_SWITCH_OFF)));
  QCoreApplication::sendPostedEvents(&w);
  EXPECT_TRUE(w.Closed());
  EXPECT_EQ(powerOffs.load(), 1);
  EXPECT_EQ(terminated, 1);
  EXPECT_TRUE(ReadTextFile(Path("config_show.xml")).contains("<interfaces"));
}

TEST_F(LifecycleTest, ClosingTheWindowWithUnsavedChangesAndNoAnswerKeepsRunning) {
  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"), QuietConfig()));
  TfrmMain &w = Start({});
  w.ShowFile->Modified = true;  // without a window layer the question takes Cancel
  EXPECT_FALSE(w.close());
  EXPECT_FALSE(w.Closed());
  EXPECT_TRUE(w.OutputCycle->TimerRunning());
  w.ShowFile->Modified = false;
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(w.Closed());
}

TEST_F(LifecycleTest, ClosingNeverHangsOnATickThatDoesNotFinishSending) {
  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"), QuietConfig()));
  TfrmMainOptions options;
  options.Arguments.emplace();
  options.UDPFactory = &pool;
  options.ConnectInterfaces = false;  // the default set-up
  options.CloseWaitForSendingMs = 100;
  options.CloseRemotesSettleMs = 0;
  options.Terminate = [this] { ++terminated; };
  main = std::make_unique<TfrmMain>(options);
  main->FormCreate();
  // As if a tick were inside the interfaces and never came back.
  main->OutputCycle->processingInterfaces = true;
  QElapsedTimer t;
  t.start();
  main->CloseVeltrano(false);
  EXPECT_TRUE(main->Closed());
  EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(LifecycleTest, ClosingWhileTheInterfacesArePausedDoesNotWait) {
  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"),
                            QuietConfig({}, LoopbackInterfaces("127.0.0.1", "127.0.0.1"))));
  TfrmMainOptions options;
  options.Arguments.emplace();
  options.UDPFactory = &pool;
  options.CloseWaitForSendingMs = 60000;  // would be noticed
  options.CloseRemotesSettleMs = 0;
  options.Terminate = [this] { ++terminated; };
  main = std::make_unique<TfrmMain>(options);
  main->FormCreate();
  main->PauseInterfaces();
  EXPECT_TRUE(main->InterfacesPaused());
  QElapsedTimer t;
  t.start();
  main->CloseVeltrano(false);
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_TRUE(main->Closed());
}

TEST_F(LifecycleTest, DestroyingAStartedWindowWithoutClosingStopsTheOutputFirst) {
  ASSERT_TRUE(WriteTextFile(Path("config_show.xml"),
                            QuietConfig({}, LoopbackInterfaces("127.0.0.1", "127.0.0.1"))));
  Start({}, true);
  // The output runs: wait for its first datagrams (the ticks send from the timer thread, so the
  // recording is read only once the window, and with it the timer, is gone).
  WaitUntil([&] { return main->OutputCycle->TicksAccepted.load() >= 3; }, std::chrono::seconds(60),
            "the output timer's first ticks", TWaitBy::RunningEvents);
  ASSERT_GE(main->OutputCycle->TicksAccepted.load(), 3u);
  main.reset();  // under the sanitizer build also: no tick over freed objects, nothing leaked
  const size_t sentWhileRunning = pool.sent.size();
  EXPECT_GT(sentWhileRunning, 0u) << "the started window never sent";
  QTest::qWait(200);
  EXPECT_EQ(pool.sent.size(), sentWhileRunning) << "a tick ran after the window was destroyed";
}

}  // namespace
