// Guards over the whole desk: nothing an operator can reach is enabled and does nothing. The real
// main window of the desk harness, no member replaced: every enabled button is clicked where the
// operator clicks it and must change what the operator sees, open a window or show a message, and
// open at most one window per click; every window the menus open is walked for controls without
// a handler; every command family goes through the UDP command port's text into the window, and
// every window message is posted as a script posts it, each with its effect read back from the
// desk.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <functional>

#include "bindings/MIDIBackendFake.h"
#include "common/ControlHandlers.h"
#include "common/DeskHarness.h"
#include "pads/classPads.h"
#include "common/DeskRemotes.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowFile.h"
#include "bindings/frCues.h"
#include "guards/GuardProbe.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frIntro.h"
#include "mainwindow/frMain.h"
#include "model/classDevice.h"
#include "platform/MainMessages.h"
#include "scenes/classState.h"
#include "remote/RemoteTestUtil.h"
#include "remote/UDPCommandServer.h"
#include "bindings/frPlayback.h"
#include "ui/sTrackBar.h"

using controlhandlers::ActionHasHandler;
using controlhandlers::ButtonHasHandler;

namespace {

// Two dimmers and two scenes on page 1, so that scene, page, selection and output codes have
// something to act on.
QString GuardShow() {
  return DeskShowXml(DeskDimmerScenes({{"Warm", 0, 0, 100}, {"Cool", 0, 1, 40}, {"Second", 1, 0, 70}}));
}

// Built controls whose effect needs what the guards' show does not hold; they are clicked all the
// same (one window at most), but their effect is the case of their own folder.
struct TNeedsContext {
  const char *Name;
  const char *Needs;
};
constexpr TNeedsContext kNeedsContext[] = {
    {"btBeat", "a second tap within the beat window"},
    {"btZ1", "an LED mixer away from zero"},
    {"btZ2", "an LED mixer away from zero"},
    {"btZeroMixer", "an LED mixer away from zero"},
    {"btLEDsOff", "LED effects running"},
    {"btLoadL", "an LED preset chosen in the list"},
    {"btLoad", "an LED preset chosen in the list"},
    {"btLoadR", "an LED preset chosen in the list"},
    {"btFunction", "a wizard in the show"},
    {"btWGroups", "a wizard in the show"},
    {"btAllOff", "a wizard in the show"},
    {"btAllMaster", "a wizard in the show"},
    {"btAllSolo", "a wizard in the show"},
    {"btResyncWizards", "a wizard in the show"},
    {"btAuto", "a wizard in the show"},
    {"btOp1", "a wizard in the show"},
    {"btOp2", "a wizard in the show"},
    {"btOp3", "a wizard in the show"},
    {"mnuReconectarMidi", "a MIDI device"},
    {"mnuRefresh3D", "the 3D window open"},
    {"mnuReconectInterfaces", "an interface that lost its connection"},
    {"btZoomIn", "a fixture map larger than its panel"},
    {"btZoomOut", "a fixture map larger than its panel"},
    {"btZoomFit", "fixtures selected on a zoomed map"},
    {"btWSeq", "a device-sequence editor open"},
    {"btRelease", "a playback, extra function, free-form panel or scene list running"},
};

bool NeedsContext(const QString &name) {
  for (const TNeedsContext &c : kNeedsContext)
    if (name == QLatin1String(c.Name))
      return true;
  return false;
}

// "1" while the main window's button is down.
QString Down(TfrmMain &m, const char *name) {
  const auto *b = m.findChild<QAbstractButton *>(QLatin1String(name));
  return QString::number(b && b->isChecked());
}

QString Name(const QObject *o) {
  return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// Lets posted events and the probe's closing run.
void Settle(TDeskHarness &desk) {
  for (int i = 0; i < 4; ++i)
    desk.ProcessEvents(5);
}

// The static half of the guard, over one window: every enabled action and button has a handler.
void WalkHandlers(const QWidget *window, QStringList &idle) {
  const QString where = Name(window) + u'/';
  for (const QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
    if (b->window() != window || b->testAttribute(Qt::WA_TransparentForMouseEvents))
      continue;
    // A two-state button without a handler is a mode its window reads where it is used.
    if (b->isEnabled() && !b->isCheckable() && !ButtonHasHandler(b) && !qobject_cast<const QDialog *>(window))
      idle << where + Name(b);
  }
  for (const QAction *a : window->findChildren<QAction *>()) {
    if (a->isSeparator() || a->objectName().isEmpty())
      continue;
    if (a->isEnabled() && a->isVisible() && !a->associatedObjects().isEmpty() && !ActionHasHandler(a))
      idle << where + a->objectName();
  }
}

QString DeskState(TDeskHarness &desk) {
  QString s = GuardWindows().join(u',');
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMenu *>(w))
      continue;
    // Where the windows stand (the window commands place them, shown or not).
    const QRect g = w->geometry();
    s += QStringLiteral("@%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    if (w->isVisible())
      GuardFingerprint(w, s);
  }
  s += QStringLiteral("#%1/%2/%3").arg(desk.Messages.errors.size()).arg(desk.Messages.messages.size())
           .arg(desk.Messages.questions.size());
  const TfrmMain &m = desk.Main();
  s += QStringLiteral("#scene %1/%2 page %3 changed %4")
           .arg(m.SelectedScenePage)
           .arg(m.SelectedSceneIndex)
           .arg(m.wScenePageNew)
           .arg(m.ShowFile && m.ShowFile->Modified);
  desk.Tick();
  for (int c : desk.Channels(0, 4))
    s += QStringLiteral(",%1").arg(c);
  return s;
}

// Hides the windows that were not shown before, so that the next click starts from the same desk.
void HideNewWindows(const QStringList &before, TfrmMain &main, QStringList &idle) {
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || qobject_cast<QMenu *>(w) || before.contains(Name(w)))
      continue;
    WalkHandlers(w, idle);
    if (w != &main)
      w->hide();
  }
}

}  // namespace

// Each enabled button of the main window, clicked where the operator clicks, shows its effect and
// opens at most one window; each item of the bar's menus likewise; every window they open is walked
// for controls without a handler.
TEST(Guards, EveryEnabledControlDoesSomethingOnce) {
  TDeskHarness desk;
  desk.OpenShowXml(GuardShow());
  TfrmMain &m = desk.Main();
  m.resize(1400, 900);
  m.show();
  Settle(desk);
  QStringList idle, twice, walked;
  TGuardProbe probe;
  probe.OnModal = [&](QWidget *w) {
    walked << Name(w);
    WalkHandlers(w, idle);
  };
  WalkHandlers(&m, idle);

  const auto judge = [&](const QString &where, const QString &name, const QString &before) {
    Settle(desk);
    if (probe.Modals > 1)
      twice << where + name + QStringLiteral(" (") + probe.ModalNames.join(u',') + u')';
    if (probe.Modals == 0 && probe.Popups == 0 && !NeedsContext(name) && DeskState(desk) == before)
      idle << where + name;
  };
  // The guards' show, its second page browsed so that both page buttons have somewhere to go;
  // opened again after a click that replaced it (New).
  const auto ready = [&] {
    const TState *warm = m.wStates ? m.wStates->Locate(0, 0) : nullptr;
    if (!warm || warm->FEmpty)
      desk.OpenShowXml(GuardShow());
    m.wScenePageNew = 1;
    m.RefreshStage();
    m.ShowFile->Modified = false;
  };
  ready();

  QList<QPointer<QAbstractButton>> buttons;
  for (QAbstractButton *b : m.findChildren<QAbstractButton *>())
    if (b->window() == &m && !b->testAttribute(Qt::WA_TransparentForMouseEvents))
      buttons << b;
  int clicked = 0;
  for (const QPointer<QAbstractButton> &b : buttons) {
    if (!b || !b->isVisible() || !b->isEnabled() || b->objectName().isEmpty())
      continue;
    ready();
    const QStringList windows = GuardWindows();
    const QString before = DeskState(desk);
    probe.Reset();
    QTest::mouseClick(b.data(), Qt::LeftButton, Qt::NoModifier, b->rect().center());
    ++clicked;
    judge(QString(), b ? b->objectName() : QStringLiteral("(freed)"), before);
    HideNewWindows(windows, m, idle);
    QApplication::setActiveWindow(&m);
  }
  EXPECT_GT(clicked, 40);

  // The bar's menus: each item that opens a window or changes a setting (the window away from
  // where resetting the windows puts it).
  m.move(50, 40);
  int triggered = 0;
  for (const char *menuName : {"mnuOptions", "mnuWindow", "mnuAction", "mnu3D", "mnuInterfaces"}) {
    auto *menu = m.findChild<QMenu *>(QLatin1String(menuName));
    ASSERT_NE(menu, nullptr) << menuName;
    emit menu->aboutToShow();
    for (QAction *a : menu->actions()) {
      if (a->isSeparator() || a->menu() || !a->isVisible() || !a->isEnabled())
        continue;
      const QStringList windows = GuardWindows();
      const QString before = DeskState(desk);
      probe.Reset();
      a->trigger();
      ++triggered;
      judge(QLatin1String(menuName) + u'/', a->objectName(), before);
      HideNewWindows(windows, m, idle);
      QApplication::setActiveWindow(&m);
    }
    emit menu->aboutToHide();
  }
  EXPECT_GT(triggered, 10);
  EXPECT_TRUE(idle.isEmpty()) << "enabled and doing nothing: " << idle.join(u' ').toStdString();
  EXPECT_TRUE(twice.isEmpty()) << "one click opened more than one window: " << twice.join(u' ').toStdString();
  EXPECT_FALSE(walked.isEmpty());
}

// The About window has no button: the operator closes it with a click (or its frame).
TEST(Guards, TheAboutWindowClosesOnAClick) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  QAction *about = m.findChild<QAction *>(QStringLiteral("mnuAbout"));
  ASSERT_TRUE(about && about->isEnabled());
  bool closedByClick = false;
  whenShown<TfrmIntro>([&](TfrmIntro *w) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    closedByClick = !w->isVisible();
    if (!closedByClick)
      w->reject();
  });
  about->trigger();
  EXPECT_TRUE(closedByClick);
}

// Every family of the command table, as a remote program sends it to the UDP command port, with the
// window it needs opened through its menu item first; each row reads its effect from the desk.
TEST(Guards, EveryCommandFamilyReachesItsControl) {
  TDeskHarness desk;
  desk.OpenShowXml(GuardShow());
  TfrmMain &m = desk.Main();
  m.show();
  ASSERT_TRUE(m.frmPlayback && m.frmCues && m.DeviceSelector);
  m.frmPlayback->hide();
  m.frmCues->hide();
  TDeskRemotesOpen ports(m, TestLoopback(2), TDeskRemotesOpen::UDPCommands);
  ASSERT_TRUE(m.udpRemoteServer && m.udpRemoteServer->Active());
  const uint16_t port = m.udpRemoteServer->BoundPort();
  TUDPServer remote;
  remote.BindIP = ports.ip;
  ASSERT_TRUE(remote.Open());
  const auto button = [&m](const char *name) { return Down(m, name); };
  const auto fader = [&m](const char *name) {
    const auto *f = m.findChild<TsTrackBar *>(QLatin1String(name));
    return f ? QString::number(f->Position()) : QStringLiteral("none");
  };
  using TProbe = std::function<QString()>;
  struct TRow {
    const char *datagram;
    const char *open;  // the menu item of the window the family needs, or null
    TProbe effect;
  };
  const TRow rows[] = {
      {"mDMX:SCEN:1", nullptr, [&] { return QString::number(m.SelectedSceneIndex); }},
      {"mDMX:PAGE:3", nullptr, [&] { return QString::number(m.wScenePageNew); }},
      {"mDMX:MB99:255", nullptr, [&] { return QString::number(m.wScenePageNew); }},
      {"mDMX:MODE:100", nullptr, [&] { return QString::number(m.frmCues->isVisible()); }},
      {"mDMX:MODE:200", nullptr, [&] { return QString::number(m.frmPlayback->isVisible()); }},
      {"mDMX:DB02:255", nullptr, [&] { return button("btBlackout"); }},
      {"mDMX:DB04:255", nullptr, [&] { return button("btFreeze"); }},
      {"mDMX:DB07:0", nullptr, [&] { return button("btPreview"); }},
      {"mDMX:MS13:255", nullptr,
       [&] {
         const TDevice *d = m.DeviceSelector->Model().MarkedDevice();
         return d ? d->DeviceName : QStringLiteral("-");
       }},
      {"mDMX:AF13:200", nullptr, [&] { return fader("fadeMasterStrobe"); }},
      {"mDMX:FF99:100", "mnuPlaybackVisible",
       [&] { return QString::number(m.frmPlayback->MasterFader().Position()); }},
      {"mDMX:FF17:100", nullptr, [&] { return QString::number(m.OutputPipeline->Controls.dmxInputLevel.load()); }},
      {"mDMX:IF02:0", nullptr, [&] { return fader("fadeSceneListMaster"); }},
      // The pad points and axes and the pad column.
      {"mDMX:PM01:255", nullptr, [&] { return QString::number(m.Pads->GetActivePadX()); }},
      {"mDMX:PF01:128", nullptr, [&] { return QString::number(m.Pads->GetActivePadX() >> 8); }},
      {"mDMX:PF09:30;200", nullptr,
       [&] { return QStringLiteral("%1 %2").arg(m.Pads->GetActivePadX() >> 8).arg(m.Pads->GetActivePadY() >> 8); }},
      {"mDMX:PB04:10", nullptr, [&] { return QString::number(m.PADGetActive()); }},
      // The LED panel: the master crossfader moves off the centre, then "LEDs off" takes it back.
      {"mDMX:LF01:128", nullptr, [&] { return fader("faderLEDMaster"); }},
      {"mDMX:LB01:255", nullptr, [&] { return fader("faderLEDMaster"); }},
      // The navigation codes act on a dialog in front only (tests/mainwindow's navigation cases).
  };
  for (const TRow &row : rows) {
    SCOPED_TRACE(row.datagram);
    if (row.open) {
      QAction *item = m.findChild<QAction *>(QLatin1String(row.open));
      ASSERT_TRUE(item && item->isEnabled());
      item->trigger();
    }
    QApplication::setActiveWindow(&m);
    ASSERT_TRUE(m.RemoteCommandWindowActive());
    const QString before = row.effect();
    const qsizetype logged = m.ExternalCommandLog.size();
    const QByteArray datagram(row.datagram);
    ASSERT_TRUE(remote.SendTo(ports.ip, port, reinterpret_cast<const uint8_t *>(datagram.constData()),
                              size_t(datagram.size())));
    ASSERT_TRUE(ProcessUntil([&] { return m.ExternalCommandLog.size() > logged; }));
    Settle(desk);
    EXPECT_NE(row.effect(), before) << "the code changed nothing";
  }
  // "PF09" carried pan 30 and tilt 200 to the active pad's point (P1, which PB04 chose).
  EXPECT_EQ(m.PADGetActive(), 0);
  EXPECT_EQ(m.Pads->GetActivePadX() >> 8, 30);
  EXPECT_EQ(m.Pads->GetActivePadY() >> 8, 200);
}

namespace {

QString NoteBinding(int note, const char *code) {
  return QStringLiteral("<actions channel=\"0\" data1=\"%1\" data2=\"0\" midimessage=\"144\" shift=\"false\" "
                        "usedata2=\"false\"><action destinationChannel=\"0\" action=\"%2\" inverse=\"false\" "
                        "useFixedValue=\"true\" fixedValue=\"255\" useMaxValue=\"false\" noFeedback=\"false\"/>"
                        "</actions>")
      .arg(note)
      .arg(QLatin1String(code));
}

}  // namespace

// The same dispatcher reached through a MIDI binding of the show: a note bound to a built family
// moves its control, a navigation note with no dialog in front does nothing; and a script's MIDI
// message reaches the controller.
TEST(Guards, ACommandFamilyThroughAMIDIBinding) {
  TFakeMIDIBackend fake;
  fake.SetInputNames({QStringLiteral("Controller")});
  fake.SetOutputNames({QStringLiteral("Controller")});
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\" MIDIOutput=\"1\""));
  options.MIDIBackend = [&fake] { return std::unique_ptr<IMIDIBackend>(std::make_unique<TFakeMIDIBackendLink>(fake)); };
  TDeskHarness desk(options);
  TfrmMain &m = desk.Main();
  desk.OpenShowXml(DeskShowXml(DeskDimmerScenes({{"Warm", 0, 0, 100}}) + QStringLiteral("<midiinputactions name=\"guards\">") +
                               NoteBinding(60, "DB02") + NoteBinding(61, "NB01") + QStringLiteral("</midiinputactions>")));
  const auto *blackout = m.findChild<QAbstractButton *>(QStringLiteral("btBlackout"));
  ASSERT_TRUE(blackout);
  ASSERT_FALSE(blackout->isChecked());
  const auto play = [&](int note, const QString &logged) {
    ASSERT_TRUE(fake.Inject(0, {{0x90, uint8_t(note), 127}}));
    desk.TickUntil([&] { return m.ExternalCommandLog.contains(logged); }, "the note's command");
    ASSERT_TRUE(m.ExternalCommandLog.contains(logged)) << m.ExternalCommandLog.join(u' ').toStdString();
  };
  play(60, QStringLiteral("DB02:255:0:1"));
  EXPECT_TRUE(blackout->isChecked());
  // With only the main window in front a navigation code does nothing.
  QWidget *focused = QApplication::focusWidget();
  play(61, QStringLiteral("NB01:255:0:1"));
  EXPECT_EQ(QApplication::focusWidget(), focused);
  EXPECT_TRUE(blackout->isChecked());
  // A script's MIDI message (1124) leaves on the output it names: status and output number in
  // the high half, the two data bytes in the low half.
  fake.ClearSent();
  PostMainMessage(1124, 0, (int64_t(0x0090) << 16) | (60 << 8) | 100);
  desk.ProcessEvents(5);
  EXPECT_EQ(fake.SentShort(0), (std::vector<uint32_t>{0x90u | 60u << 8 | 100u << 16}));
}

// Every window message the main window takes, posted as a script posts it, with its effect read
// from the desk. Closing the program (its two messages) is the lifecycle's own case.
TEST(Guards, EveryWindowMessageActs) {
  TDeskHarness desk;
  desk.OpenShowXml(GuardShow());
  TfrmMain &m = desk.Main();
  m.show();
  const auto button = [&m](const char *name) { return Down(m, name); };
  using TProbe = std::function<QString()>;
  struct TRow {
    int message;
    int64_t wParam, lParam;
    TProbe effect;
  };
  const TProbe scene = [&] { return QStringLiteral("%1/%2").arg(m.SelectedScenePage).arg(m.SelectedSceneIndex); };
  // Two presets for the LED panel's loads.
  ASSERT_TRUE(m.fSuperLED && m.SuperFastEffectController);
  TfrmSuperLED &led = *m.fSuperLED;
  for (const char *name : {"P0", "P1"})
    m.SuperFastEffectController->SavePreset(QLatin1String(name), true);
  led.RefreshPresetList();
  const auto ledFader = [&led](const char *name) {
    const auto *f = led.findChild<TsTrackBar *>(QLatin1String(name));
    return f ? QString::number(f->Position()) : QStringLiteral("none");
  };
  const TRow rows[] = {
      {1025, 0, 1, scene},
      {1026, 0, 0, [&] { return button("btBlackout"); }},
      {1027, 0, 0, [&] { return button("btBlackout"); }},
      {1031, 40, 16, [&] { return QString::number(m.OutputPipeline->Controls.dmxInputLevel.load()); }},
      {1050, 0, 0, scene},
      {WM_USER_FREEZE_SET, 0, 1, [&] { return button("btFreeze"); }},
      {WM_USER_SCHEDULER_TOGGLE, 0, 0, [&] { return button("btScheduler"); }},
      {WM_USER_TIMECODE_TOGGLE, 0, 0, [&] { return button("btTC"); }},
      // The LED panel's messages, on its controls.
      {1038, 0, 10, [&] { return ledFader("fadeLEDStrobe"); }},
      {1039, 0, 1, [&] { return QString::number(led.SelectedPreset()); }},
      {1040, 0, 0, [&] { return QStringLiteral("%1 %2").arg(led.SelectedPreset()).arg(ledFader("faderLEDMaster")); }},
      {1041, 0, 0, [&] { return ledFader("faderLEDMaster"); }},
      {1042, 0, 1, [&] { return QString::number(led.GetColorMode()); }},
      {1043, 0, 40, [&] { return ledFader("fadeLEDDimmer"); }},
      {1044, 0, 100, [&] { return ledFader("faderS1"); }},
      {1045, 0, 10, [&] { return QString::number(led.GetRedLevel()); }},
      {1046, 0, 10, [&] { return QString::number(led.GetGreenLevel()); }},
      {1047, 0, 10, [&] { return QString::number(led.GetBlueLevel()); }},
  };
  for (const TRow &row : rows) {
    SCOPED_TRACE(row.message);
    const QString before = row.effect();
    PostMainMessage(row.message, row.wParam, row.lParam);
    Settle(desk);
    EXPECT_NE(row.effect(), before) << "the message changed nothing";
  }
}

// The fakes of the test folders live at the harness's seams (socket pool, clocks, MIDI backend,
// file dialogs): no test puts an object of its own into a member of the real main window.
TEST(Guards, NoTestPutsAnObjectIntoTheMainWindow) {
  const QString tests = QStringLiteral(VELTRANO_TEST_DATA "/..");
  // A member of the window given a newly made object, the address of a test's object, or a pointer
  // reset to a new one.
  const QRegularExpression assignment(QStringLiteral(
      R"(\b(?:main|m|Main\(\))\s*(?:\.|->)\s*([A-Z]\w*)\s*(?:=\s*(?:std::make_unique|std::make_shared|new\b|&)|\.reset\s*\(\s*new\b))"));
  // A member of the window handed the address of a test's object through a setter.
  const QRegularExpression setter(QStringLiteral(
      R"(\b(?:main|m|Main\(\))\s*(?:\.|->)\s*([A-Z]\w*)\s*(?:\.|->)\s*Set\w*\s*\([^;]*?(?<!&)&(?!&)\s*[a-z_]\w*\s*[,)])"));
  const QRegularExpression lineComment(QStringLiteral("//[^\n]*"));
  // The pattern itself, on lines a test might hold: each sample is put together from the window's
  // name, a member and the way the object gets there, so that this file holds no such line.
  struct TSample {
    const char *window, *access, *member, *how;
  };
  for (const TSample &s : {TSample{"main", ".", "SceneSteps", " = std::make_unique<TSteps>(main, log);"},
                           TSample{"m", ".", "LEDPanel", " = &led;"},
                           TSample{"desk.Main()", ".", "Pads", ".reset(new TPads);"},
                           TSample{"m", "->", "Recorder", " = new TRecorder;"}}) {
    const QString line = QLatin1String(s.window) + QLatin1String(s.access) + QLatin1String(s.member) + QLatin1String(s.how);
    EXPECT_TRUE(assignment.match(line).hasMatch()) << line.toStdString();
  }
  for (const TSample &s : {TSample{"desk.Main()", ".", "OutputPipeline", "->SetSource(osPlayback, &playback);"},
                           TSample{"m", ".", "Clocks", "->SetTarget(&probe);"},
                           TSample{"main", ".", "Pads", ".SetOwner(1, & recorder, 2);"}}) {
    const QString line = QLatin1String(s.window) + QLatin1String(s.access) + QLatin1String(s.member) + QLatin1String(s.how);
    EXPECT_TRUE(setter.match(line).hasMatch()) << line.toStdString();
  }
  for (const char *line : {"main.Options.OpenRemotes = true;", "const int x = m.Count();", "m.wScenePageNew = 3;",
                           "main.SelectedSceneIndex == 2", "m.OutputPipeline->SetSource(osPlayback, nullptr);",
                           "m.Pads->SetActive(a && b);", "m.Clocks->SetHandler(&TfrmMain::Tick);"}) {
    EXPECT_FALSE(assignment.match(QLatin1String(line)).hasMatch()) << line;
    EXPECT_FALSE(setter.match(QLatin1String(line)).hasMatch()) << line;
  }
  QStringList found;
  QDirIterator it(tests, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains(QLatin1String("/common/")) || path.contains(QLatin1String("/guards/")))
      continue;  // the harness itself sets its seams; the guards hold the pattern's samples
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QString text = QString::fromUtf8(file.readAll());
    text.remove(lineComment);
    for (const QRegularExpression *pattern : {&assignment, &setter})
      for (auto match = pattern->globalMatch(text); match.hasNext();) {
        const QString member = match.next().captured(1);
        if (member.endsWith(QLatin1String("Clock")))
          continue;  // a clock is a seam
        found << QDir(tests).relativeFilePath(path) + u':' + member;
      }
  }
  EXPECT_TRUE(found.isEmpty()) << "objects put into the main window: " << found.join(u' ').toStdString();
}

// Every wait of the suite has a deadline (tests/common/README.md): no test file spins or sleeps
// in a loop of its own on a condition, starts a program it waits for without end, or waits on a
// condition variable without a time limit. A loop whose condition carries its own bound (a
// deadline, a loop counter of its own) or only retries an atomic exchange is not a wait. Nor is
// a wait bounded by a count of rounds of the event loop or of sleeps (a loaded machine runs
// them all before the thing comes): a loop that counts rounds and begins each with running
// events or a sleep waits through WaitUntil or the harness's TickUntil instead. A loop bounded
// by the desk's own count of ticks (DeskTickUntil) is accounting, not a wait.
TEST(Guards, NoTestWaitsWithoutADeadline) {
  const QString tests = QStringLiteral(VELTRANO_TEST_DATA "/..");
  const QRegularExpression spin(QStringLiteral(
      R"re(while\s*\(([^;{}]*)\)\s*(?:\{\s*)?(?:std::this_thread::(?:yield|sleep_for)\s*\([^;]*\)\s*;|QTest::qWait\s*\([^;]*\)\s*;|\}))re"));
  const QRegularExpression bounded(QStringLiteral(R"re(deadline|until|elapsed|expired|giveUp|now\(\)|compare_exchange|\btries\b|\b[ijkn]\s*<)re"));
  const QRegularExpression endless(QStringLiteral(
      R"re(QProcess::execute\s*\(|waitForFinished\s*\(\s*-1\s*\)|\.wait\s*\(\s*(?:lock|guard|l)\s*[,)])re"));
  const QRegularExpression counted(QStringLiteral(
      R"re(for\s*\(\s*int\s+(\w+)\s*=\s*0\s*;\s*\1\s*<\s*[\w']+\s*&&[^;]*;\s*\+\+\1\s*\)\s*\{?\s*)re"
      R"re((?:QTest::qWait|QCoreApplication::processEvents|QThread::msleep|std::this_thread::sleep_for|)re"
      R"re((?:\w+(?:\.|->))?ProcessEvents)\s*\()re"));
  const QRegularExpression lineComment(QStringLiteral("//[^\n]*"));
  // The patterns on lines a test might hold, put together so that this file holds none.
  const QString countedLoop = QStringLiteral("for (int i = 0; i ") + QStringLiteral("< 400 && !done(); ++i)");
  for (const QString &line : {countedLoop + QStringLiteral("\n    QTest::qWait(5);"),
                              countedLoop + QStringLiteral(" {\n    desk.ProcessEvents(5);\n    desk.Tick();\n  }"),
                              countedLoop + QStringLiteral(" {\n    QCoreApplication::processEvents();\n  }"),
                              countedLoop + QStringLiteral("\n    QThread::msleep(10);")})
    EXPECT_TRUE(counted.match(line).hasMatch()) << line.toStdString();
  for (const QString &line : {countedLoop + QStringLiteral("\n    code(main, \"NB02\");"),
                              countedLoop + QStringLiteral(" {\n    desk.Tick();\n    desk.ProcessEvents(5);\n  }"),
                              countedLoop + QStringLiteral(" {\n    effect.RenderEffectFrame();\n  }"),
                              QStringLiteral("for (int i = 0; i ") + QStringLiteral("< 5; ++i)\n    QCoreApplication::processEvents();")})
    EXPECT_FALSE(counted.match(line).hasMatch()) << line.toStdString();
  const QString loop = QStringLiteral("while (!flag.load())");
  for (const QString &line : {loop + QStringLiteral("\n    std::this_thread::yield();"),
                              loop + QStringLiteral(" {\n    std::this_thread::sleep_for(1ms);\n  }"),
                              QStringLiteral("while (ticks.load() ") + QStringLiteral("< 20) {\n  }"),
                              loop + QStringLiteral(" QTest::qWait(5);")}) {
    const QRegularExpressionMatch m = spin.match(line);
    EXPECT_TRUE(m.hasMatch() && !bounded.match(m.captured(1)).hasMatch()) << line.toStdString();
  }
  for (const QString &line : {QStringLiteral("QProcess::") + QStringLiteral("execute(lint, {file});"),
                              QStringLiteral("p.waitForFinished(") + QStringLiteral("-1);"),
                              QStringLiteral("cv.wait(") + QStringLiteral("lock, [&] { return open; });")})
    EXPECT_TRUE(endless.match(line).hasMatch()) << line.toStdString();
  for (const char *line : {"while (!done() && std::chrono::steady_clock::now() < until)\n  std::this_thread::yield();",
                           "while (held > seen && !longest.compare_exchange_weak(seen, held)) {\n  }",
                           "for (int tries = 0; tries < 50 && !placed(); ++tries)\n  QTest::qWait(100);",
                           "while (i < 200 && !done())\n  QTest::qWait(5);",
                           "p.waitForFinished(10000);", "cv.wait_for(lock, 1s, [&] { return open; });"}) {
    const QRegularExpressionMatch m = spin.match(QLatin1String(line));
    EXPECT_FALSE(m.hasMatch() && !bounded.match(m.captured(1)).hasMatch()) << line;
    EXPECT_FALSE(endless.match(QLatin1String(line)).hasMatch()) << line;
  }
  QStringList found;
  QDirIterator it(tests, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains(QLatin1String("/guards/")))
      continue;  // the guards hold the patterns' samples
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QString text = QString::fromUtf8(file.readAll());
    text.remove(lineComment);
    const auto where = [&](qsizetype at) {
      return QDir(tests).relativeFilePath(path) + u':' + QString::number(text.left(at).count(u'\n') + 1);
    };
    for (auto m = spin.globalMatch(text); m.hasNext();) {
      const QRegularExpressionMatch match = m.next();
      if (!bounded.match(match.captured(1)).hasMatch())
        found << where(match.capturedStart());
    }
    for (auto m = endless.globalMatch(text); m.hasNext();)
      found << where(m.next().capturedStart());
    for (auto m = counted.globalMatch(text); m.hasNext();)
      found << where(m.next().capturedStart());
  }
  EXPECT_TRUE(found.isEmpty()) << "waits without a deadline (use WaitUntil of tests/common/WaitUntil.h): "
                               << found.join(u' ').toStdString();
}
