// The main window's UDP command port, OS2L commands and control facade on the real desk: the
// port opened on a loopback address through ReconnectRemotes, datagrams from a real socket, the
// dispatcher's log and the window's controls as what they reach.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpSocket>
#include <mutex>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/DeskRemotes.h"
#include "engine/BPM.h"
#include "mainwindow/MainControlFacade.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "remote/RemoteTestUtil.h"
#include "remote/UDPCommandServer.h"
#include "remote/classOS2L.h"
#include "scenes/classState.h"
#include "ui/sTrackBar.h"

namespace {

QString SampleShow() { return QString::fromUtf8(DeskReadFile(QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show"))); }

// A button that does not exist reads as not pressed, so it is the EXPECT_TRUE checks on the same
// name that prove the name is right.
bool Down(TfrmMain &main, const char *name) {
  const auto *b = main.findChild<QAbstractButton *>(QLatin1String(name));
  return b && b->isChecked();
}

// A remote program on port 22688 of its address, so that it hears the desk's PONG.
struct TRemoteProgram {
  TUDPServer socket;
  // Guards heard, which the read handler fills while the test counts and reads it.
  std::mutex lock;
  QList<QByteArray> heard;
  // Listens on the desk's own address at the fixed command port, where the answers arrive. The
  // desk's server is therefore addressed through BoundPort() and not through that constant.
  explicit TRemoteProgram(const QString &ip) {
    socket.BindIP = ip;
    socket.DefaultPort = UDP_COMMAND_PORT;
    socket.SetReadHandler([this](std::span<const uint8_t> d, const TUDPPeer &) {
      std::lock_guard guard(lock);
      // The span only views the received bytes, so they are copied before the handler returns.
      heard << QByteArray(reinterpret_cast<const char *>(d.data()), qsizetype(d.size()));
    });
    // An EXPECT because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(socket.Open());
  }
  int Heard() {
    std::lock_guard guard(lock);
    return int(heard.size());
  }
};

// Sends one datagram per row and looks for one of three outcomes: a new entry in the dispatcher's
// log, a PONG at the remote program, or silence. The rows share one desk, so the blackout set by
// one row lasts until a later row clears it.
TEST(RemoteCommandsDesk, UDPCommandPort) {
  TDeskHarness desk;
  desk.OpenShowXml(SampleShow());
  TfrmMain &main = desk.Main();
  TDeskRemotesOpen ports(main, TestLoopback(1), TDeskRemotesOpen::UDPCommands | TDeskRemotesOpen::OS2L);
  ASSERT_TRUE(main.udpRemoteServer && main.udpRemoteServer->Active());
  const uint16_t port = main.udpRemoteServer->BoundPort();
  TRemoteProgram remote(ports.ip);
  // Stands for a dialog in front of the main window; rows with dialog set make it the active
  // window.
  QDialog options(&main);
  options.setObjectName(QStringLiteral("frmConfig"));

  struct Row {
    const char *what;
    QByteArray datagram;
    bool dialog;
    const char *logged;  // the dispatcher's entry ("code:value:channel:class"); null: nothing
    bool pong;
  };
  // The texts are read by position: header, one separator, code, one separator, value. That is why
  // "mDMX-DB02-0" works like its colon form. With two numbers the one before ';' is the channel,
  // so 10;128 is logged as value 128, channel 10. The ping is compared before blanks are trimmed,
  // which makes " mDMX:PING:0" an ordinary command.
  const Row rows[] = {
      {"the exact ping is answered with PONG, even behind a dialog", "mDMX:PING:0", true, nullptr, true},
      {"the exact ping is answered with PONG", "mDMX:PING:0", false, nullptr, true},
      {"a ping after a blank is no ping: it reaches the dispatcher as PING", " mDMX:PING:0", false, "PING:0:0:0",
       false},
      {"DB02 behind a dialog does nothing", "mDMX:DB02:255", true, nullptr, false},
      {"DB02 with the main window in front blacks out", "mDMX:DB02:255", false, "DB02:255:0:0", false},
      {"separators are not tested", "mDMX-DB02-0", false, "DB02:0:0:0", false},
      {"line ends and blanks around the text are trimmed", "\t mDMX:DB01:255\r\n", false, "DB01:255:0:0", false},
      {"GC01 carries channel and value", "mDMX:GC01:10;128", false, "GC01:128:10:0", false},
      {"GC01 without ';' does nothing", "mDMX:GC01:10", false, nullptr, false},
      {"PF09 carries pan and tilt", "mDMX:PF09:30;200", false, "PF09:200:30:0", false},
      {"a value that is no number does nothing", "mDMX:MY01:x", false, nullptr, false},
      {"an empty value does nothing", "mDMX:MY01:", false, nullptr, false},
      {"a wrong header does nothing", "MDMX:DB02:255", false, nullptr, false},
      {"a short text does nothing", "mDMX", false, nullptr, false},
      {"bytes of any value are characters, not an error", "mDMX:\xff\x00\x01\x02:7", false, nullptr, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    if (row.dialog) {
      options.show();
      QApplication::setActiveWindow(&options);
    } else {
      options.hide();
      main.show();
      QApplication::setActiveWindow(&main);
    }
    // Without this a row that expects silence could pass or fail because of the wrong window in
    // front.
    ASSERT_EQ(main.RemoteCommandWindowActive(), !row.dialog);
    // Both counts are taken before sending, so that only what this datagram causes is measured.
    const qsizetype before = main.ExternalCommandLog.size();
    const int pongs = remote.Heard();
    ASSERT_TRUE(remote.socket.SendTo(ports.ip, port, reinterpret_cast<const uint8_t *>(row.datagram.constData()),
                                     size_t(row.datagram.size())));
    if (row.logged) {
      ASSERT_TRUE(ProcessUntil([&] { return main.ExternalCommandLog.size() > before; }));
      EXPECT_EQ(main.ExternalCommandLog.last(), QLatin1String(row.logged));
    } else if (row.pong) {
      ASSERT_TRUE(ProcessUntil([&] { return remote.Heard() > pongs; }));
    } else {
      // Silence has no event to wait for, so a wrong entry gets 150 ms to appear.
      ProcessFor(150);
      EXPECT_EQ(main.ExternalCommandLog.size(), before);
    }
    if (row.pong) {
      EXPECT_EQ(remote.Heard(), pongs + 1);
      // Taken only after Heard() has returned: Heard() locks the same mutex, which is not
      // recursive, and would block if the guard were already held.
      std::lock_guard guard(remote.lock);
      EXPECT_EQ(remote.heard.last(), QByteArray("PONG"));
    } else {
      // Leaves a little time for a PONG that should not come.
      ProcessFor(20);
      EXPECT_EQ(remote.Heard(), pongs);
    }
    // The button checks are tied to the opening words of the row's description; rewording those
    // rows drops the checks without a failure.
    if (QByteArray(row.what).startsWith("DB02 with")) {
      EXPECT_TRUE(Down(main, "btBlackout"));
    }
    if (QByteArray(row.what).startsWith("DB02 behind")) {
      EXPECT_FALSE(Down(main, "btBlackout"));
    }
  }
  EXPECT_FALSE(Down(main, "btBlackout"));  // "mDMX-DB02-0" switched it off again
}

// socat as the remote program, the way a lighting operator's tablet app sends.
TEST(RemoteCommandsDesk, SocatBlacksOutOnlyWhileTheMainWindowIsInFront) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
  if (socat.isEmpty())
    GTEST_SKIP() << "socat is not installed";
  TDeskHarness desk;
  desk.OpenShowXml(SampleShow());
  TfrmMain &main = desk.Main();
  TDeskRemotesOpen ports(main, TestLoopback(2), TDeskRemotesOpen::UDPCommands | TDeskRemotesOpen::OS2L);
  // Sends the text through socat's standard input as a datagram. Closing the write channel gives
  // socat its end of input; without it the program would keep waiting and waitForFinished would
  // time out.
  const auto send = [&](const QByteArray &text) {
    QProcess p;
    p.start(socat, {QStringLiteral("-u"), QStringLiteral("-"),
                    QStringLiteral("UDP-SENDTO:%1:%2").arg(ports.ip).arg(main.udpRemoteServer->BoundPort())});
    EXPECT_TRUE(p.waitForStarted());
    p.write(text);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished());
  };
  QDialog dialog(&main);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  send("mDMX:DB02:255");
  // Also uses up the first datagram while the dialog is still in front. If it were handled after
  // the dialog is hidden, it would black out and hide a failure of the second one.
  ProcessFor(200);
  EXPECT_FALSE(Down(main, "btBlackout"));
  dialog.hide();
  QApplication::setActiveWindow(&main);
  // The same bytes as before, so only the change of window can explain the different result.
  send("mDMX:DB02:255");
  EXPECT_TRUE(ProcessUntil([&] { return Down(main, "btBlackout"); }));
}

// A DJ program's connection to the desk. The constructor waits by processing events, since the
// accepting side lives in this same process, and it reports no failure: the test has to check the
// socket's state itself.
struct TDJ {
  QTcpSocket socket;
  TDJ(const QString &ip, uint16_t port) {
    socket.connectToHost(ip, port);
    ProcessUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
  }
  // Adds no line end to the bytes. The pause lets the desk read one message before the next is
  // written, so that two calls do not run together.
  void Send(const QByteArray &bytes, TDeskHarness &desk) {
    socket.write(bytes);
    socket.flush();
    ProcessFor(60);
    desk.ProcessEvents();
  }
};

// The rows build on each other and must keep their order: "101A" expects the scene index left by
// the row before it, and the AC:DB03 toggle expects blackout to be off when it is pressed.
TEST(RemoteCommandsDesk, OS2LButtonsBeatsAndSceneCodes) {
  TDeskHarness desk;
  desk.OpenShowXml(SampleShow());
  TfrmMain &main = desk.Main();
  TDeskRemotesOpen ports(main, TestLoopback(3), TDeskRemotesOpen::UDPCommands | TDeskRemotesOpen::OS2L);
  ASSERT_TRUE(main.OS2LServer->Active());
  TDJ dj(ports.ip, main.OS2LServer->ServerPort());
  ASSERT_EQ(dj.socket.state(), QAbstractSocket::ConnectedState);
  // Pastes both texts in without escaping, so they must not contain quotes or backslashes.
  const auto btn = [](const char *name, const char *state) {
    return QByteArray(R"({"evt":"btn","name":")") + name + R"(","state":")" + state + R"("})";
  };
  struct Row {
    const char *what;
    QByteArray line;
    std::function<bool()> check;
  };
  // 12C shows that both parts count from one: page 12 becomes index 11, and C, the twelfth slot,
  // index 11. The beat without bpm comes after 128, so reading 120 proves that the tempo was
  // really set again.
  const Row rows[] = {
      {"blackout on", btn("blackout", "on"), [&] { return Down(main, "btBlackout"); }},
      {"blackout off", btn("BlackOut", "off"), [&] { return !Down(main, "btBlackout"); }},
      {"a beat sets the tempo", R"({"evt":"beat","bpm":128})", [&] { return LastBPM.load() == 128.0; }},
      {"a beat without bpm is 120", R"({"evt":"beat"})", [&] { return LastBPM.load() == 120.0; }},
      {"12C is scene 11 of page index 11", btn("12C", "on"),
       [&] { return main.SelectedScenePage == 11 && main.SelectedSceneIndex == 11 && main.wScenePageNew == 11; }},
      {"a scene's name in any case", btn("scene 2", "on"),
       [&] { return main.SelectedScenePage == 0 && main.SelectedSceneIndex == 2; }},
      {"101A is no scene code", btn("101A", "on"), [&] { return main.SelectedSceneIndex == 2; }},
      {"AC:DB03 pressed toggles blackout", btn("AC:DB03:255", "on"), [&] { return Down(main, "btBlackout"); }},
      {"AC:DB03 released does nothing", btn("AC:DB03:255", "off"), [&] { return Down(main, "btBlackout"); }},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    dj.Send(row.line, desk);
    // Rows that expect no change are true from the start and pass at once; the pause inside Send
    // is what gives a wrong effect time to show.
    EXPECT_TRUE(ProcessUntil(row.check, 2000));
  }
  // Malformed JSON: logged and dropped, no message to the operator, the connection stays.
  desk.Messages.errors.clear();
  desk.Messages.messages.clear();
  const QStringList log = main.ExternalCommandLog;
  // Only the trailing comma spoils this text. A forgiving parser would run the command, which
  // would then show in the log compared below.
  dj.Send(R"({"evt":"btn","name":"AC:DB03:255","state":"on",})", desk);
  // Here the array is closed by a brace instead of a bracket.
  dj.Send(R"({"evt":"btn","name":["AC:DB03:255"})", desk);
  EXPECT_TRUE(desk.Messages.errors.isEmpty());
  EXPECT_TRUE(desk.Messages.messages.isEmpty());
  EXPECT_EQ(main.ExternalCommandLog, log);
  EXPECT_EQ(dj.socket.state(), QAbstractSocket::ConnectedState);
}

// Calls the window's control methods directly, without a network. The parts run on one desk and
// rely on what came before: the scene activated last is the one the page text reports and the one
// the blank-scene step moves away from.
TEST(RemoteCommandsDesk, ControlFacade) {
  TDeskHarness desk;
  desk.OpenShowXml(SampleShow());
  TfrmMain &main = desk.Main();
  main.show();
  QApplication::setActiveWindow(&main);

  // ActivateScene: stored scenes, the first of a page, and the slot right after a stored one.
  struct SceneRow {
    int32_t page, index;
    bool changes;
  };
  // A page has 16 slots, so index 16 is the first one past its end. The row for (0, 2) must stay
  // last, because "activeScene": "2" is expected further down.
  const SceneRow scenes[] = {{3, 0, true},    {0, 5, false},  {0, 4, false},  {0, 3, true},
                             {100, 0, false}, {0, 16, false}, {-1, 0, false}, {0, 2, true}};
  for (const SceneRow &row : scenes) {
    SCOPED_TRACE(QStringLiteral("ActivateScene(%1, %2)").arg(row.page).arg(row.index).toStdString());
    const int before = main.ChangeStateCount;
    main.ActivateScene(row.page, row.index, false);
    EXPECT_EQ(main.ChangeStateCount > before, row.changes);
    if (row.changes) {
      // Starts at -1 so that outputs left untouched cannot match a row.
      int32_t page = -1, index = -1;
      main.GetActiveSceneIndex(page, index);
      EXPECT_EQ(page, row.page);
      EXPECT_EQ(index, row.index);
    }
  }

  // The web remote's texts: every one is JSON, blanks as the remote expects; a quote in a name
  // stays a quote.
  main.wStates->Locate(0, 1)->StateName = QStringLiteral("Warm \"front\" \\ x");
  QStringList texts;
  main.GetPageSceneInfo(0, texts);
  ASSERT_EQ(texts.size(), 16);
  EXPECT_EQ(texts[0], QStringLiteral("{\"name\": \"\"}"));
  // The colour parts are strings, not numbers, and the empty slot above has no colour at all; the
  // web remote depends on this exact text.
  EXPECT_EQ(texts[2], QStringLiteral("{\"name\": \"Scene 2\", \"color\": {\"r\":\"255\",\"g\":\"0\",\"b\":\"0\"}}"));
  for (const QString &t : texts) {
    QJsonParseError error{};
    const QJsonDocument d = QJsonDocument::fromJson(t.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << t.toStdString();
  }
  // Reading the name back proves that the quotes and the backslash were escaped, not dropped or
  // replaced.
  EXPECT_EQ(QJsonDocument::fromJson(texts[1].toUtf8()).object().value(QLatin1String("name")).toString(),
            QStringLiteral("Warm \"front\" \\ x"));
  // Emptied before the next call, so that the comparison of the whole list sees only the new
  // answer.
  texts.clear();
  main.GetPageSceneInfo(57, texts);
  // A page without scenes still gives 16 entries, so a position in the list stays the slot's
  // index.
  EXPECT_EQ(texts, QStringList(16, QStringLiteral("{\"name\": \"\"}")));
  texts.clear();
  main.GetActivePage(texts);
  EXPECT_EQ(texts, QStringList{QStringLiteral("{\"activePage\": \"0\", \"activeScene\": \"2\"}")});

  // Masters: levels, clamps and steps, over the live strip's ranges (0..100 %, 0..12 steps).
  for (const auto &[name, max] : {std::pair{"fadeMasterDimmer", 100}, std::pair{"fadeMasterStrobe", 12}}) {
    auto *f = main.findChild<TsTrackBar *>(QLatin1String(name));
    ASSERT_TRUE(f);
    // The range is set before the position, so that the maximum is already allowed when the fader
    // moves there.
    f->SetMin(0);
    f->SetMax(max);
    f->SetPosition(max);
  }
  // 255 ends at the fader's top of 100, and a step of -5 from there gives 95. For the strobe, 3
  // plus a step of 100 stops at 12.
  main.SetMasterDimmer(255);
  EXPECT_EQ(main.GetMasterDimmer(), 100);
  main.SetMasterDimmer_UD(-5);
  EXPECT_EQ(main.GetMasterDimmer(), 95);
  main.SetMasterStrobe(3);
  EXPECT_EQ(main.GetMasterStrobe(), 3);
  main.SetMasterStrobe_UD(100);
  EXPECT_EQ(main.GetMasterStrobe(), 12);

  // Groups: indexes outside the list do nothing.
  const int32_t groups = main.GetFixtureGroupCount();
  const int row = main.lstGroups->currentRow();
  main.SelectFixtureGroupByIndex(-1);
  // The count itself is the first index past the end.
  main.SelectFixtureGroupByIndex(groups);
  EXPECT_EQ(main.lstGroups->currentRow(), row);
  // A show without groups has no valid index to try.
  if (groups > 0) {
    main.SelectFixtureGroupByIndex(groups - 1);
    EXPECT_EQ(main.lstGroups->currentRow(), groups - 1);
  }
  // A channel type the selection lacks reads 0.
  EXPECT_EQ(main.GetParameterFaderLevel(40), 0);
  // Here the answer is -1, not the 0 read above, so a caller can tell the two cases apart.
  EXPECT_EQ(main.GetParamFader(99), -1);

  // The first blank slot: page 0 index 0 is empty in this show.
  main.ExternalControllerGotoBlankScene();
  // Scene (0, 2) was active until now, so finding (0, 0) proves that the desk moved.
  int32_t page = -1, index = -1;
  main.GetActiveSceneIndex(page, index);
  EXPECT_EQ(page, 0);
  EXPECT_EQ(index, 0);
}

// Checks the mode chosen for different windows, then that opening a show holds the controllers off
// for as long as the choice of a file lasts.
TEST(RemoteCommandsDesk, ControllerModeFollowsTheWindowInFront) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  QList<TMIDIControllerMode> modes;
  // Records the reported modes in order, so the test can also see that nothing was reported.
  main.OnControllersMode = [&](QWidget *, TMIDIControllerMode mode) { modes << mode; };
  main.show();
  main.UpdateControllersOnOff(&main);
  EXPECT_EQ(main.ControllersMode, mcMainWindow);

  QDialog withOk;
  (new QPushButton(&withOk))->setObjectName(QStringLiteral("btOk"));
  EXPECT_EQ(ControllerModeForForm(main, &withOk), mcOkForm);
  QDialog touch;
  // The title alone decides here: the plain dialog further down has no btOk either, yet it gets
  // mcOkForm.
  touch.setWindowTitle(QStringLiteral("KorvaneTouchHelper"));
  EXPECT_EQ(ControllerModeForForm(main, &touch), mcOff);
  QDialog other;
  EXPECT_EQ(ControllerModeForForm(main, &other), mcOkForm);
  EXPECT_EQ(ControllerModeForForm(main, nullptr), mcOff);

  // The open dialog holds the controllers off; closing it restores the window in front's mode.
  QApplication::setActiveWindow(&main);
  // Lets pending focus events report their modes first; otherwise they could land in the list
  // after it is cleared.
  desk.ProcessEvents();
  modes.clear();
  // Runs in place of the file dialog, in the middle of btOpenClick, which is the only moment when
  // the held state can be seen.
  main.ChooseShowToOpen = [&](const QString &) {
    EXPECT_EQ(main.ControllersMode, mcOff);
    main.UpdateControllersOnOff(&main);  // a focus change meanwhile changes nothing
    EXPECT_EQ(main.ControllersMode, mcOff);
    return QString();
  };
  main.btOpenClick();
  // Exactly two entries: one when the hold begins and one when it ends. The update made inside the
  // callback must not add a third.
  EXPECT_EQ(modes, (QList<TMIDIControllerMode>{mcOff, mcMainWindow}));
  EXPECT_EQ(main.ControllersMode, mcMainWindow);
}

}  // namespace
