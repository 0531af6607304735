// Desk-level cases of the web remote and OS2L: the real main window offscreen with the sample
// show, its endpoints opened on loopback through ReconnectRemotes, requests and OS2L objects from
// real peers (sockets, socat, curl, headless chromium) and the scene's levels seen in ArtDmx.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/DeskRemotes.h"
#include "engine/BPM.h"
#include "engine/ConfigFile.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "platform/MainMessages.h"
#include "remote/IRemoteFacade.h"
#include "remote/RemoteTestUtil.h"
#include "remote/classOS2L.h"
#include "remote/frWebServer.h"
#include "scenes/classState.h"
#include "ui/FormExternalNavigation.h"
#include "ui/frMessageDialog.h"
#include "ui/sTrackBar.h"

namespace {

const QString SCENE_NAME = QStringLiteral("Warm \"front\" <script>x</script>");

// The sample show (scene 2 of page 0 sets Dim_1..Dim_3 to 200, 100, 255), scene 1 renamed to a
// name holding quotes and markup.
QString SampleShow() {
  QFile f(QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QString show = QString::fromUtf8(f.readAll());
  show.replace(QStringLiteral("name=\"Warm\""), QStringLiteral("name=\"") + SCENE_NAME.toHtmlEscaped() + u'"');
  return show;
}

// The web remote's address as a browser types it.
QString WebBase(const TDeskRemotesOpen &remotes) {
  return QStringLiteral("http://%1:%2").arg(remotes.ip).arg(remotes.main.webServer->ServerPort());
}

bool Down(TfrmMain &main, const char *name) {
  const auto *b = main.findChild<QAbstractButton *>(QLatin1String(name));
  return b && b->isChecked();
}

TEST(RemoteDesk, WebServicesReadTheShowAndRecallAScene) {
  TDeskHarness desk;
  desk.OpenShowXml(SampleShow());
  TfrmMain &main = desk.Main();
  TDeskRemotesOpen remotes(main, TestLoopback(8), TDeskRemotesOpen::Web | TDeskRemotesOpen::OS2L);
  ASSERT_TRUE(main.webServer && main.webServer->GetActive());
  ASSERT_NE(main.webServer->GetKorvaneBindings(), nullptr);
  const QByteArray key = main.webServer->AccessKey();
  const uint16_t port = main.webServer->ServerPort();
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 0);

  // The scene names come back as data.
  const QJsonArray scenes =
      QJsonDocument::fromJson(DeskWebRemoteGet(remotes.ip, port, "/services/edmx_get_scenes_status/0", key))["data"]
          .toArray();
  ASSERT_EQ(scenes.size(), 16);
  EXPECT_EQ(scenes[1]["name"].toString(), SCENE_NAME);
  EXPECT_EQ(scenes[1]["color"]["g"].toString(), "255");
  EXPECT_EQ(scenes[2]["name"].toString(), "Scene 2");
  EXPECT_EQ(scenes[3]["name"].toString(), "");

  // A recall through the service reaches the wire.
  EXPECT_EQ(DeskWebRemoteGet(remotes.ip, port, "/services/edmx_change_scene/0/2", key), R"({"data":["OK"]})");
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  EXPECT_EQ(desk.Channel(0, 3), 255);
  EXPECT_EQ(DeskWebRemoteGet(remotes.ip, port, "/services/edmx_get_active_scene", key),
            R"({"data":[{"activePage": "0", "activeScene": "2"}]})");

  // Blackout on and off, read back from the window's button.
  EXPECT_EQ(DeskWebRemoteGet(remotes.ip, port, "/services/main_set_blackout_on", key), R"({"data":["OK"]})");
  desk.ProcessEvents();
  EXPECT_TRUE(Down(main, "btBlackout"));
  EXPECT_EQ(DeskWebRemoteGet(remotes.ip, port, "/services/main_is_blackout_on", key),
            R"({"data":[{"blackout": "true"}]})");
  DeskWebRemoteGet(remotes.ip, port, "/services/main_set_blackout_off", key);
  desk.ProcessEvents();
  EXPECT_FALSE(Down(main, "btBlackout"));

  // Every getter's body parses; a wrong key changes nothing.
  for (const QByteArray &path :
       {QByteArray("/services/main_get_ef_status"), QByteArray("/services/playback_get_levels/0"),
        QByteArray("/services/cues_get_page_names"), QByteArray("/services/cues_get_page_status/0"),
        QByteArray("/services/timeline_get_status"), QByteArray("/services/timeline_is_active")})
    EXPECT_FALSE(QJsonDocument::fromJson(DeskWebRemoteGet(remotes.ip, port, path, key)).isNull()) << path.toStdString();
  EXPECT_EQ(DeskWebRemoteGet(remotes.ip, port, "/services/edmx_change_scene/0/0", "wrong"), WEB_REMOTE_ERROR_BODY);
  const int recalls = main.ChangeStateCount;
  desk.ProcessEvents();
  EXPECT_EQ(main.ChangeStateCount, recalls);

  // The program folder's pages carry the key.
  main.webServer->WebFolder = QStringLiteral(VELTRANO_BIN_DIR "/web");
  const QByteArray page = DeskWebRemoteGet(remotes.ip, port, "/", {});
  EXPECT_TRUE(page.contains("content=\"" + key + "\"")) << page.left(300).toStdString();
}

// Sends OS2L objects as a DJ program does, on one connection.
struct TDJ {
  QTcpSocket socket;
  TDJ(const QString &ip, uint16_t port) {
    socket.connectToHost(ip, port);
    ProcessUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
  }
  void Send(const QByteArray &bytes, TDeskHarness &desk) {
    socket.write(bytes);
    socket.flush();
    ProcessFor(80);
    desk.ProcessEvents();
  }
};

TEST(RemoteDesk, OS2LDrivesBlackoutScenesTempoAndActionCodes) {
  TDeskHarness desk;
  desk.OpenShowXml(SampleShow());
  TfrmMain &main = desk.Main();
  TDeskRemotesOpen remotes(main, TestLoopback(9), TDeskRemotesOpen::Web | TDeskRemotesOpen::OS2L);
  ASSERT_TRUE(main.OS2LServer->Active());
  TDJ dj(remotes.ip, main.OS2LServer->ServerPort());
  ASSERT_EQ(dj.socket.state(), QAbstractSocket::ConnectedState);

  // A scene code after a leading line end, split over two segments.
  dj.Send("\n{\"evt\":\"btn\",\"name\":\"1", desk);
  dj.Send("D\",\"state\":\"on\"}", desk);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  ASSERT_TRUE(main.wSelectedState);
  EXPECT_EQ(main.wSelectedState->stateIndex, 2);

  // Blackout on and off; tempo; an action code pressed and released.
  dj.Send(R"({"evt":"btn","name":"blackout","state":"on"})", desk);
  EXPECT_TRUE(Down(main, "btBlackout"));
  dj.Send(R"({"evt":"btn","name":"blackout","state":"off"}{"evt":"beat","bpm":128.0})", desk);
  EXPECT_FALSE(Down(main, "btBlackout"));
  EXPECT_DOUBLE_EQ(LastBPM.load(), 128.0);
  dj.Send(R"({"evt":"beat"})", desk);
  EXPECT_DOUBLE_EQ(LastBPM.load(), 120.0);
  dj.Send(R"({"evt":"btn","name":"AC:DB02:5","state":"off"})", desk);
  EXPECT_FALSE(main.ExternalCommandLog.join(u' ').contains(QLatin1String("DB02")));
  dj.Send(R"({"evt":"btn","name":"AC:DB02:255","state":"on"})", desk);
  EXPECT_TRUE(main.ExternalCommandLog.last().startsWith(QLatin1String("DB02:255:0:0")));
  EXPECT_TRUE(Down(main, "btBlackout"));

  // Garbage is dropped without a message to the operator; the connection stays.
  desk.Messages.errors.clear();
  desk.Messages.messages.clear();
  dj.Send(R"({"evt":"btn",,}{"evt":"btn","name":"x}"})", desk);
  EXPECT_TRUE(desk.Messages.errors.isEmpty());
  EXPECT_TRUE(desk.Messages.messages.isEmpty());
  EXPECT_EQ(dj.socket.state(), QAbstractSocket::ConnectedState);

  // Confirming a window from the network never answers an open question: the code reaches the
  // dispatcher, whose confirmation leaves a question window to the operator.
  TfrmMessageDialog question(&main);
  question.ButtonCount = 2;
  question.setWindowModality(Qt::ApplicationModal);
  question.show();
  QApplication::setActiveWindow(&question);
  desk.ProcessEvents();
  ASSERT_EQ(ExNavTopForm(), &question);
  const qsizetype before = main.ExternalCommandLog.size();
  dj.Send(R"({"evt":"btn","name":"AC:NB10:255","state":"on"})", desk);
  EXPECT_TRUE(question.isVisible());
  EXPECT_EQ(main.ExternalCommandLog.size(), before + 1);
  question.hide();
}

// The DJ's tempo reaches the tempo field, its fader and the audio caption as the output takes it
// (clamped to 30..200), so that a later touch of the field keeps it.
TEST(RemoteDesk, AnOS2LBeatShowsItsTempoInTheField) {
  TDeskHarness desk;
  desk.OpenShowXml(SampleShow());
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.edBPM && main.fadeBPM);
  const struct {
    const char *bpm;
    int shown;
  } cases[] = {{"128.0", 128}, {"0", 30}, {"-12", 30}, {"1000000000", 200}, {"90", 90}};
  for (const auto &c : cases) {
    main.ProcessOS2LCommand(QByteArray(R"({"evt":"beat","bpm":)") + c.bpm + "}");
    EXPECT_EQ(main.edBPM->value(), c.shown) << c.bpm;
    EXPECT_EQ(main.fadeBPM->Position(), c.shown) << c.bpm;
    EXPECT_DOUBLE_EQ(LastBPM.load(), c.shown) << c.bpm;
    // The field touched again keeps the DJ's tempo.
    main.edBPM->setValue(main.edBPM->value());
    EXPECT_DOUBLE_EQ(LastBPM.load(), c.shown) << c.bpm;
  }
}

TEST(RemoteDesk, SwitchingOffFromOutsideStaysRefusedWhileNotAllowed) {
  // The shutdown rights are off by default: what OS2L or the web remote reach of the program's
  // end goes through the same gate as scripts.
  ASSERT_FALSE(ExternalShutdownRights().SwitchOff);
  ASSERT_FALSE(ExternalShutdownRights().CloseProgram);
  TDeskHarness desk;
  desk.OpenShowXml(SampleShow());
  TfrmMain &main = desk.Main();
  TDeskRemotesOpen remotes(main, TestLoopback(10), TDeskRemotesOpen::Web | TDeskRemotesOpen::OS2L);
  TDJ dj(remotes.ip, main.OS2LServer->ServerPort());
  // No action code, name or service ends the program.
  for (const QByteArray &name : {QByteArray("AC:QU01:255"), QByteArray("AC:XX99:255"), QByteArray("QUIT")})
    dj.Send(R"({"evt":"btn","name":")" + name + R"(","state":"on"})", desk);
  EXPECT_EQ(DeskWebRemoteGet(remotes.ip, main.webServer->ServerPort(), "/services/close", main.webServer->AccessKey()),
            WEB_REMOTE_ERROR_BODY);
  desk.ProcessEvents(100);
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(main.OS2LServer->Active());
}

TEST(RemoteDesk, SocatAsTheDJProgram) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
  if (socat.isEmpty())
    GTEST_SKIP() << "socat is not installed";
  TDeskHarness desk;
  desk.OpenShowXml(SampleShow());
  TfrmMain &main = desk.Main();
  TDeskRemotesOpen remotes(main, TestLoopback(11), TDeskRemotesOpen::Web | TDeskRemotesOpen::OS2L);
  QProcess p;
  p.start(socat, {QStringLiteral("-"), QStringLiteral("TCP:%1:%2").arg(remotes.ip).arg(main.OS2LServer->ServerPort())});
  ASSERT_TRUE(p.waitForStarted());
  p.write("{\"evt\":\"btn\",\"name\":\"1D\",\"state\":\"on\"}\n{\"evt\":\"btn\",\"name\":\"blackout\",\"state\":\"on\"}\n");
  EXPECT_TRUE(ProcessUntil([&] { return Down(main, "btBlackout"); }));
  desk.Tick(2);
  ASSERT_TRUE(main.wSelectedState);
  EXPECT_EQ(main.wSelectedState->stateIndex, 2);
  p.closeWriteChannel();
  ProcessUntil([&] { return p.state() == QProcess::NotRunning; }, 5000);
  if (p.state() != QProcess::NotRunning)
    p.kill();
}

// ---- Headless chromium through its WebDriver.

class TWebDriver {
public:
  bool Start(const QString &driver, const QString &chromium) {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
      return false;
    FPort = probe.serverPort();
    probe.close();
    FProcess.start(driver, {QStringLiteral("--port=%1").arg(FPort)});
    if (!FProcess.waitForStarted())
      return false;
    if (!ProcessUntil([&] { return Call("GET", QStringLiteral("/status"), {}).value("ready").toBool(); }, 20000))
      return false;
    const QJsonObject options{
        {"binary", chromium},
        {"args", QJsonArray{"--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                            "--user-data-dir=" + FProfile.path()}}};
    const QJsonObject caps{{"capabilities", QJsonObject{{"alwaysMatch", QJsonObject{{"goog:chromeOptions", options}}}}}};
    FSession = Call("POST", QStringLiteral("/session"), caps).value("sessionId").toString();
    return !FSession.isEmpty();
  }
  ~TWebDriver() {
    if (!FSession.isEmpty())
      Call("DELETE", QStringLiteral("/session/") + FSession, {});
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.terminate();
      if (!FProcess.waitForFinished(3000))
        FProcess.kill();
    }
  }
  // One command; the event loop runs while it waits (the desk answers the browser meanwhile).
  QJsonObject Call(const QByteArray &verb, const QString &path, const QJsonObject &body) {
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = FNet.sendCustomRequest(request, verb, verb == "GET" ? QByteArray() : QJsonDocument(body).toJson());
    ProcessUntil([&] { return reply->isFinished(); }, 60000);
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer.value("value").toObject();
  }
  QJsonValue CallValue(const QByteArray &verb, const QString &path, const QJsonObject &body) {
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = FNet.sendCustomRequest(request, verb, QJsonDocument(body).toJson());
    ProcessUntil([&] { return reply->isFinished(); }, 60000);
    const QJsonValue answer = QJsonDocument::fromJson(reply->readAll()).object().value("value");
    reply->deleteLater();
    return answer;
  }
  QString S(const QString &rest) const { return QStringLiteral("/session/") + FSession + rest; }
  void Go(const QString &url) { Call("POST", S("/url"), QJsonObject{{"url", url}}); }
  QString Find(const QString &css) {
    const QJsonObject e = Call("POST", S("/element"), QJsonObject{{"using", "css selector"}, {"value", css}});
    return e.isEmpty() ? QString() : e.begin().value().toString();
  }
  QJsonValue Script(const QString &asyncScript) {
    return CallValue("POST", S("/execute/async"), QJsonObject{{"script", asyncScript}, {"args", QJsonArray{}}});
  }

private:
  QTemporaryDir FProfile;
  QProcess FProcess;
  QNetworkAccessManager FNet;
  quint16 FPort = 0;
  QString FSession;
};

TEST(RemoteDesk, ChromiumClicksASceneOnTheRemoteAndAnotherSiteCannotDriveTheDesk) {
  const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  const QString driver = QStandardPaths::findExecutable(QStringLiteral("chromedriver"));
  if (chromium.isEmpty() || driver.isEmpty())
    GTEST_SKIP() << "chromium or chromedriver is not installed";
  TDeskHarness desk;
  desk.OpenShowXml(SampleShow());
  TfrmMain &main = desk.Main();
  TDeskRemotesOpen remotes(main, TestLoopback(12), TDeskRemotesOpen::Web | TDeskRemotesOpen::OS2L);
  ASSERT_TRUE(main.webServer && main.webServer->GetActive());
  main.webServer->WebFolder = QStringLiteral(VELTRANO_BIN_DIR "/web");
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(0, 1), 0);

  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TWebDriver browser;
  ASSERT_TRUE(browser.Start(driver, chromium)) << "the browser did not start";
  browser.Go(WebBase(remotes) + QStringLiteral("/"));
  QString scene;
  ASSERT_TRUE(ProcessUntil([&] { return !(scene = browser.Find(QStringLiteral("#scene2"))).isEmpty(); }, 20000));
  // The name with quotes and markup is shown as text.
  EXPECT_EQ(browser.Script(QStringLiteral("arguments[0](document.getElementById('scene1').textContent)")).toString(),
            SCENE_NAME);
  EXPECT_EQ(browser.Script(QStringLiteral("arguments[0](document.querySelectorAll('#sceneGrid script').length)")).toInt(-1), 0);
  // The page redraws its buttons every two seconds: find the button again right before a click.
  const int recalls = main.ChangeStateCount;
  ASSERT_TRUE(ProcessUntil(
      [&] {
        scene = browser.Find(QStringLiteral("#scene2"));
        browser.Call("POST", browser.S(QStringLiteral("/element/") + scene + QStringLiteral("/click")), {});
        ProcessFor(300);
        return main.ChangeStateCount > recalls;
      },
      20000));
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  EXPECT_EQ(desk.Channel(0, 2), 100);

  // A page of another origin (another port) can neither read the key nor drive the desk.
  QTemporaryDir evilDir;
  QFile evil(evilDir.path() + QStringLiteral("/evil.html"));
  ASSERT_TRUE(evil.open(QIODevice::WriteOnly));
  evil.write("<html><body>hello</body></html>");
  evil.close();
  TwebServer other;
  other.WebFolder = evilDir.path();
  other.Port = 0;
  other.SetBindIP(remotes.ip);
  other.SetActive(true);
  browser.Go(QStringLiteral("http://%1:%2/evil.html").arg(remotes.ip).arg(other.ServerPort()));
  const QString desk_ = WebBase(remotes);
  const QString read = browser.Script(
      QStringLiteral("const done = arguments[0];"
                     "fetch('%1/index.html').then(r => r.text()).then(t => done('read ' + t), e => done('blocked'));")
          .arg(desk_)).toString();
  EXPECT_EQ(read, "blocked");
  const QString forged = browser.Script(
      QStringLiteral("const done = arguments[0];"
                     "fetch('%1/services/main_set_blackout_on', {headers: {'X-Veltrano-Key': 'guess'}})"
                     ".then(r => done('sent ' + r.status), e => done('blocked'));")
          .arg(desk_)).toString();
  EXPECT_EQ(forged, "blocked");
  browser.Script(QStringLiteral("const done = arguments[0];"
                                "fetch('%1/services/main_set_blackout_on', {mode: 'no-cors'}).then(() => done(1), () => done(0));")
                     .arg(desk_));
  ProcessFor(200);
  desk.ProcessEvents();
  EXPECT_FALSE(Down(main, "btBlackout"));
}

}  // namespace
