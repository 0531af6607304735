// Desk-level cases of the timelines: the real main window offscreen, a show with a timeline
// opened, played from the timelines window and seen on the wire; the show saved again.

#include "common/DeskHarness.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "platform/Clock.h"
#include "common/ModalDialogs.h"
#include "timelines/MP3Player.h"
#include "timelines/TimelineController.h"
#include "timelines/frFileNotFound.h"
#include "timelines/frTimeline.h"
#include "timelines/frTimelineEditor.h"
#include "timelines/frTimelineList.h"
#include "ui/sDialogs.h"
#include "clocks/LocalClock.h"
#include "mainwindow/MainClocks.h"
#include "clocks/classScheduler.h"
#include "ui/frInputDialog.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"
#include "timelines/frTimelineChoose.h"

#include "MP3Files.h"
#include "common/ChildProcesses.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The sample show's scenes (scene 2 of page 0 sets Dim_1..Dim_3 to 200, 100, 255) with a
// timeline that ramps scene 2 from 0 to 100 % over its 50 frames, a second timeline and a list.
QString ShowWithTimelines(const QString &audio) {
  QFile f(QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QString show = QString::fromUtf8(f.readAll());
  QString ramp;
  for (int i = 0; i < 50; ++i)
    ramp += QStringLiteral("%1").arg(i * 100 / 49, 2, 16, QLatin1Char('0')).toUpper();
  const QString a = audio.toHtmlEscaped();
  const QString sections =
      QStringLiteral("\t<timelines>\n"
                     "\t\t<timeline name=\"Ramp\" tag=\"fade\" audiofile=\"%1\" framecount=\"50\" forcemasterbpm=\"false\" "
                     "bpm=\"120\" bpmdiv=\"1\" midiid=\"0\" mididata1=\"0\">\n"
                     "\t\t\t<track pageIndex=\"0\" sceneIndex=\"2\" frames=\"%2\" />\n"
                     "\t\t\t<controlMarks>\n\t\t\t\t<controlTrack inUseData=\"001\" />\n\t\t\t</controlMarks>\n"
                     "\t\t\t<controlScenes>\n\t\t\t\t<controlTrack inUseData=\"01\" scenePageData=\"FF00\" "
                     "sceneIndexData=\"FF01\" />\n\t\t\t</controlScenes>\n"
                     "\t\t</timeline>\n"
                     "\t\t<timeline name=\"Other\" tag=\"\" audiofile=\"%1\" framecount=\"0\" forcemasterbpm=\"false\" "
                     "bpm=\"120\" bpmdiv=\"1\" midiid=\"3\" mididata1=\"1\">\n"
                     "\t\t\t<controlMarks>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlMarks>\n"
                     "\t\t\t<controlScenes>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlScenes>\n"
                     "\t\t</timeline>\n"
                     "\t</timelines>\n"
                     "\t<timelineslists>\n"
                     "\t\t<timelineslist name=\"Friday\">\n\t\t\t<item name=\"Ramp\" />\n\t\t\t<item name=\"Other\" />\n"
                     "\t\t</timelineslist>\n"
                     "\t</timelineslists>\n")
          .arg(a, ramp);
  show.replace(QStringLiteral("</vandrel>"), sections + QStringLiteral("</vandrel>"));
  return show;
}

// The timeline audio keeps time on this clock (there is no sound card).
struct TClockScope {
  TFakeClock clock{1000};
  TClockScope() { TMP3Player::DefaultClock = &clock; }
  ~TClockScope() { TMP3Player::DefaultClock = nullptr; }
};

// Answers every missing-file question with "discard" and keeps the names it was asked for.
struct TMissingFileAnswers {
  QTimer timer;
  QStringList asked;
  TMissingFileAnswers() {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      auto *d = qobject_cast<TfrmFileNotFound *>(QApplication::activeModalWidget());
      if (d && d->isVisible()) {
        asked << d->lbFilename->text();
        d->btCancel->click();
      }
    });
    timer.start();
  }
};

// Advances the audio by 200 ms, runs the player and one tick, `steps` times; channel 3 as sent
// after each step.
std::vector<int> StepThePlayer(TDeskHarness &desk, TClockScope &time, int steps) {
  std::vector<int> seen;
  for (int step = 0; step < steps; ++step) {
    time.clock.Advance(200);
    desk.Main().frmTimeline->Controller().OnTimerPlayerTimer();
    desk.Tick(1);
    seen.push_back(desk.Channel(0, 3));
  }
  return seen;
}

// Plays the first timeline ("Ramp") for a second of its audio; channel 3 as sent then.
int PlayRampForASecond(TDeskHarness &desk, TClockScope &time) {
  desk.Main().ClickStateId(0);
  desk.Main().PlayTimelineById(0);
  return StepThePlayer(desk, time, 5).back();
}

// Two timelines without scene changes on the sample show's scenes: "Ramp" holds scene 2 (which
// sets channel 3 to 255) and "Warm" scene 1 (channel 4 to 40), both at full over their 50 frames; the list
// "Friday" plays Ramp, then Warm. `extra` goes after the lists (a scheduler section).
QString ShowWithAPlayList(const QString &audio, const QString &extra = {}) {
  QFile f(QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QString show = QString::fromUtf8(f.readAll());
  const QString full = QStringLiteral("64").repeated(50);
  QString timelines = QStringLiteral("\t<timelines>\n");
  for (const auto &[name, scene] : {std::pair{"Ramp", 2}, std::pair{"Warm", 1}})
    timelines += QStringLiteral("\t\t<timeline name=\"%1\" tag=\"\" audiofile=\"%2\" framecount=\"50\" forcemasterbpm=\"false\" "
                                "bpm=\"120\" bpmdiv=\"1\" midiid=\"0\" mididata1=\"0\">\n"
                                "\t\t\t<track pageIndex=\"0\" sceneIndex=\"%3\" frames=\"%4\" />\n"
                                "\t\t\t<controlMarks>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlMarks>\n"
                                "\t\t\t<controlScenes>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlScenes>\n"
                                "\t\t</timeline>\n")
                     .arg(QLatin1String(name), audio.toHtmlEscaped())
                     .arg(scene)
                     .arg(full);
  timelines += QStringLiteral("\t</timelines>\n"
                              "\t<timelineslists>\n"
                              "\t\t<timelineslist name=\"Friday\">\n\t\t\t<item name=\"Ramp\" />\n\t\t\t<item name=\"Warm\" />\n"
                              "\t\t</timelineslist>\n"
                              "\t</timelineslists>\n");
  show.replace(QStringLiteral("</vandrel>"), timelines + extra + QStringLiteral("</vandrel>"));
  return show;
}

// Advances the audio by 200 ms and runs the player and a tick until the list has moved on to
// `timeline` (null: stopped), at most `steps` times; channels 3 and 4 as sent after each step.
std::vector<std::pair<int, int>> PlayListUntil(TDeskHarness &desk, TClockScope &time, const char *timeline, int steps) {
  std::vector<std::pair<int, int>> seen;
  TTimelineController &player = desk.Main().frmTimeline->Controller();
  const auto reached = [&] {
    return timeline ? player.CurrentTimeline() && player.CurrentTimeline()->Name() == QLatin1String(timeline)
                    : player.CurrentTimeline() == nullptr;
  };
  for (int step = 0; step < steps && !reached(); ++step) {
    time.clock.Advance(200);
    player.OnTimerPlayerTimer();
    desk.Tick(2);
    seen.emplace_back(desk.Channel(0, 3), desk.Channel(0, 4));
  }
  desk.Tick(2);
  return seen;
}

void ExpectXmllintAccepts(const QString &path) {
  QProcess p;
  p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
  ASSERT_TRUE(p.waitForFinished(20000)) << "xmllint is missing";
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST(TimelinesDesk, PlayInTheWindowRampsTheSceneOnTheWireAndReleasesItAtTheEnd) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make("ramp.mp3", 2.0);
  ASSERT_FALSE(audio.isEmpty());
  TClockScope time;
  TDeskHarness desk;
  desk.OpenShowXml(ShowWithTimelines(audio));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.frmTimeline);
  TfrmTimeline &window = *main.frmTimeline;
  main.findChild<QAction *>(QStringLiteral("mnuTimeline"))->trigger();
  ASSERT_TRUE(window.isVisible());
  ASSERT_EQ(window.lstTimelines->topLevelItemCount(), 2);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 3), 0);

  // Outside scene changes need a scene recalled first.
  main.ClickStateId(0);
  window.lstTimelines->setCurrentItem(window.lstTimelines->findItems("Ramp", Qt::MatchExactly).first());
  ASSERT_TRUE(window.btPlay->isEnabled());
  window.btPlay->click();
  EXPECT_EQ(window.lbTimelineName->text(), "Ramp");
  const std::vector<int> seen = StepThePlayer(desk, time, 9);
  for (size_t i = 1; i < seen.size(); ++i)
    EXPECT_GT(seen[i], seen[i - 1]) << i;
  EXPECT_GT(seen.back(), 200);
  // The control track asked once for scene 1 of page 0.
  EXPECT_EQ(main.SelectedScenePage, 0);
  EXPECT_EQ(main.SelectedSceneIndex, 1);

  time.clock.Advance(400);  // the audio has ended
  window.Controller().OnTimerPlayerTimer();
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 3), 0);
  EXPECT_EQ(window.pnlPlayerTime->text(), "STOPPED");
  EXPECT_EQ(window.Controller().Pool().InUseCount(), 0);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(TimelinesDesk, MessagesAndActionsStartAndStopTimelines) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make("ramp.mp3", 2.0);
  TClockScope time;
  TDeskHarness desk;
  desk.OpenShowXml(ShowWithTimelines(audio));
  TfrmMain &main = desk.Main();
  TTimelineController &player = main.frmTimeline->Controller();
  main.PlayTimelineById(2);  // beyond the list: nothing
  EXPECT_EQ(player.CurrentTimeline(), nullptr);
  main.PlayTimelineById(0);
  ASSERT_NE(player.CurrentTimeline(), nullptr);
  EXPECT_EQ(player.CurrentTimeline()->Name(), "Ramp");
  main.OnActionTimelineOff();
  EXPECT_EQ(player.CurrentTimeline(), nullptr);

  main.OnActionTimeline("Ramp");
  EXPECT_TRUE(main.TimelinesVisible());
  QStringList status;
  main.TimelineGetStatus(status);
  EXPECT_EQ(status, QStringList{"{\"status\": \"playing\", \"name\": \"Ramp\", \"position\": \"00:00:00:000\"}"});
  main.OnActionTimelineList("friday");
  EXPECT_TRUE(player.IsPlayingList());
  EXPECT_EQ(main.frmTimeline->lbTimelineName->text(), "Ramp [Friday]");

  // A new show stops the player and empties both lists.
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(player.CurrentTimeline(), nullptr);
  EXPECT_EQ(player.Timelines().Count(), 0);
  EXPECT_EQ(player.TimelineLists().Count(), 0);
  EXPECT_EQ(main.frmTimeline->lstTimelines->topLevelItemCount(), 0);
}

TEST(TimelinesDesk, AShowWithTimelinesSavesAgainByteIdentical) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make("a&b.mp3", 2.0);
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(ShowWithTimelines(audio));
  ASSERT_EQ(desk.Main().frmTimeline->Controller().Timelines().Count(), 2);
  ASSERT_TRUE(desk.Save());
  ExpectXmllintAccepts(path);
  QFile first(path);
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  const QByteArray saved = first.readAll();
  EXPECT_TRUE(saved.contains("<timeline name=\"Ramp\"")) << saved.constData();
  ASSERT_TRUE(desk.OpenShow(path));
  ASSERT_TRUE(desk.SaveAs(desk.Path("shows/again.show")));
  QFile second(desk.Path("shows/again.show"));
  ASSERT_TRUE(second.open(QIODevice::ReadOnly));
  EXPECT_EQ(second.readAll(), saved);
}

TEST(TimelinesDesk, TimelineCodesStartAndStopTimelinesOnTheWire) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make("ramp.mp3", 2.0);
  TClockScope time;
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  TTimelineController &player = main.frmTimeline->Controller();
  // A show without timelines: the codes find nothing to start.
  main.OnExternalCommand(QStringLiteral("EB02"), 0, 0, 3, 0);
  main.OnExternalCommand(QStringLiteral("EB03"), 0, 0, 3, 0);
  EXPECT_EQ(player.CurrentTimeline(), nullptr);
  EXPECT_FALSE(player.IsPlayingList());
  desk.OpenShowXml(ShowWithTimelines(audio));
  main.frmTimeline->hide();
  main.ClickStateId(0);
  const auto playFor = [&](int ms) {
    time.clock.Advance(ms);
    player.OnTimerPlayerTimer();
    desk.Tick(2);
    return desk.Channel(0, 3);
  };
  // "EB02" n starts timeline n (as a remote sends it, message class 0), showing the window.
  main.OnExternalCommand(QStringLiteral("EB02"), 0, 0, 0, 0);
  ASSERT_NE(player.CurrentTimeline(), nullptr);
  EXPECT_EQ(player.CurrentTimeline()->Name(), "Ramp");
  EXPECT_TRUE(main.TimelinesVisible());
  EXPECT_GT(playFor(1000), 0);
  // "EB01" stops it, whatever the value.
  main.OnExternalCommand(QStringLiteral("EB01"), 0, 0, 0, 0);
  EXPECT_EQ(player.CurrentTimeline(), nullptr);
  EXPECT_EQ(playFor(200), 0);
  // A number beyond the timelines starts the last one; beyond the lists, the last list.
  main.OnExternalCommand(QStringLiteral("EB02"), 200, 0, 3, 0);
  ASSERT_NE(player.CurrentTimeline(), nullptr);
  EXPECT_EQ(player.CurrentTimeline()->Name(), "Other");
  main.OnExternalCommand(QStringLiteral("EB03"), 9, 0, 3, 0);
  EXPECT_TRUE(player.IsPlayingList());
  EXPECT_EQ(player.CurrentList()->TimelineListName(), "Friday");
  EXPECT_EQ(player.CurrentTimeline()->Name(), "Ramp");
  EXPECT_GT(playFor(1000), 0);
  main.OnExternalCommand(QStringLiteral("EB01"), 255, 0, 3, 0);
  EXPECT_EQ(playFor(200), 0);
}


// "Timeline List" in the timelines window opens the lists window; the list started there plays
// its two timelines in order on the wire while the status line names what plays and what comes
// next, then shows "STOPPED".
TEST(TimelinesDesk, AListStartedInTheListsWindowPlaysBothTimelinesInOrderOnTheWire) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make("two.mp3", 2.0);
  ASSERT_FALSE(audio.isEmpty());
  TClockScope time;
  TDeskHarness desk;
  desk.OpenShowXml(ShowWithAPlayList(audio));
  TfrmMain &main = desk.Main();
  main.findChild<QAction *>(QStringLiteral("mnuTimeline"))->trigger();
  TfrmTimeline &timelines = *main.frmTimeline;
  ASSERT_TRUE(timelines.isVisible());
  ASSERT_TRUE(timelines.btTimelineList->isEnabled());
  QTest::mouseClick(timelines.btTimelineList, Qt::LeftButton);
  TfrmTimelineList *window = timelines.TimelineListWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  ASSERT_EQ(window->lstTimeLineLists->topLevelItemCount(), 1);
  EXPECT_EQ(window->pnlPlayerStatus->text(), "STOPPED");
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 3), 0);
  EXPECT_EQ(desk.Channel(0, 4), 0);

  QTreeWidgetItem *friday = window->lstTimeLineLists->topLevelItem(0);
  QTest::mouseClick(window->lstTimeLineLists->viewport(), Qt::LeftButton, {},
                    window->lstTimeLineLists->visualItemRect(friday).center());
  ASSERT_TRUE(window->btPlay->isEnabled());
  QTest::mouseClick(window->btPlay, Qt::LeftButton);
  EXPECT_EQ(window->lbCurrent->text(), "Playing: Ramp [Friday]");
  EXPECT_EQ(window->lbNext->text(), "Next: Warm");
  EXPECT_EQ(window->pnlPlayerStatus->text(), QString());
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 3), 255);
  EXPECT_EQ(desk.Channel(0, 4), 0);

  const auto ramp = PlayListUntil(desk, time, "Warm", 30);
  ASSERT_FALSE(ramp.empty());
  EXPECT_EQ(ramp.front(), std::pair(255, 0));
  EXPECT_EQ(window->lbCurrent->text(), "Playing: Warm [Friday]");
  EXPECT_EQ(window->lbNext->text(), "Next: End of the list.");
  EXPECT_EQ(desk.Channel(0, 3), 0);
  EXPECT_EQ(desk.Channel(0, 4), 40);

  PlayListUntil(desk, time, nullptr, 30);
  EXPECT_EQ(desk.Channel(0, 3), 0);
  EXPECT_EQ(desk.Channel(0, 4), 0);
  EXPECT_EQ(window->pnlPlayerStatus->text(), "STOPPED");
  EXPECT_TRUE(window->lbCurrent->isHidden());
  EXPECT_EQ(timelines.pnlPlayerTime->text(), "STOPPED");
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// A scheduler rule of kind timeline list opens the timelines and lists windows and plays the list;
// the show saves the list byte for byte.
TEST(TimelinesDesk, ASchedulerListRuleOpensTheListsWindowAndPlaysAndTheListSavesAgain) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make("rule.mp3", 2.0);
  TClockScope time;
  TFakeLocalClock clock(QDateTime(QDate(2026, 1, 5), QTime(11, 59, 30)));
  TDeskOptions options;
  options.LocalClock = &clock;
  TDeskHarness desk(options);
  const QString rule = QStringLiteral(
      "\t<scheduler>\n\t\t<rule ScenePage=\"0\" SceneIndex=\"0\" CuePage=\"0\" CueIndex=\"0\" CloudRemoteIndex=\"0\" "
      "Day=\"-1\" Hour=\"12\" Minute=\"0\" Month=\"-1\" WeekDay=\"-1\" RuleType=\"2\" RuleParameter=\"friday\" />\n"
      "\t</scheduler>\n");
  const QString path = desk.OpenShowXml(ShowWithAPlayList(audio, rule));
  TfrmMain &main = desk.Main();
  ASSERT_EQ(main.Clocks->Scheduler->Count(), 1);
  EXPECT_EQ(main.frmTimeline->TimelineListWindow(), nullptr);
  clock.AdvanceSeconds(60);
  main.Clocks->Scheduler->OnTimerTimer();
  desk.Tick(2);
  ASSERT_TRUE(main.TimelinesVisible());
  TfrmTimelineList *window = main.frmTimeline->TimelineListWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  TTimelineController &player = main.frmTimeline->Controller();
  ASSERT_TRUE(player.IsPlayingList());
  EXPECT_EQ(player.CurrentTimeline()->Name(), "Ramp");
  EXPECT_EQ(window->lbCurrent->text(), "Playing: Ramp [Friday]");
  EXPECT_EQ(desk.Channel(0, 3), 255);
  PlayListUntil(desk, time, "Warm", 30);
  EXPECT_EQ(desk.Channel(0, 4), 40);

  main.OnActionTimelineOff();
  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskReadFile(path);
  EXPECT_EQ(QString::fromUtf8(DeskSection(saved, "timelineslists")).replace(QRegularExpression(">\\s+<"), QStringLiteral("><")),
            "<timelineslists><timelineslist name=\"Friday\"><item name=\"Ramp\" /><item name=\"Warm\" />"
            "</timelineslist></timelineslists>");
  ASSERT_TRUE(desk.OpenShow(path));
  ASSERT_TRUE(desk.SaveAs(desk.Path("shows/again.show")));
  EXPECT_EQ(DeskReadFile(desk.Path("shows/again.show")), saved);
}

// A list made in the window, with a timeline dragged in from the timelines window's payload and
// one added through the picker, is saved and opened again.
TEST(TimelinesDesk, AListBuiltInTheWindowIsSavedAndOpenedAgain) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make("built.mp3", 2.0);
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(ShowWithAPlayList(audio));
  TfrmMain &main = desk.Main();
  ASSERT_FALSE(main.ShowFile->Modified);
  main.findChild<QAction *>(QStringLiteral("mnuTimeline"))->trigger();
  QTest::mouseClick(main.frmTimeline->btTimelineList, Qt::LeftButton);
  TfrmTimelineList *window = main.frmTimeline->TimelineListWindow();
  ASSERT_NE(window, nullptr);
  whenShown<TfrmInputDialog>([](TfrmInputDialog *d) {
    d->edValueText->setText(QStringLiteral("Late & loud"));
    d->btOk->click();
  });
  whenShown<TfrmTimelineChoose>([](TfrmTimelineChoose *d) {
    d->lstTimelines->setCurrentRow(1);
    d->btOk->click();
  });
  QTest::mouseClick(window->btTimelineAdd, Qt::LeftButton);
  ASSERT_NE(window->SelectedList(), nullptr);
  EXPECT_EQ(window->SelectedList()->TimelineListName(), "Late _ loud");
  ASSERT_TRUE(window->DropTimeline(TimelineDragMimeData(QStringLiteral("Ramp")).get()));
  EXPECT_EQ(window->SelectedList()->Items, (QStringList{"Warm", "Ramp"}));
  EXPECT_TRUE(main.ShowFile->Modified) << "the new list is something to save";
  ASSERT_TRUE(desk.Save());
  EXPECT_TRUE(QString::fromUtf8(DeskSection(DeskReadFile(path), "timelineslists"))
                  .replace(QRegularExpression(">\\s+<"), QStringLiteral("><"))
                  .contains("<timelineslist name=\"Late _ loud\"><item name=\"Warm\" /><item name=\"Ramp\" />"));
  ASSERT_TRUE(desk.OpenShow(path));
  TTimelineList *again = main.frmTimeline->Controller().TimelineLists().GetByName("late _ LOUD");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Items, (QStringList{"Warm", "Ramp"}));
}

}  // namespace

// A show carried with its audio to another folder: the audio is looked for beside the show being
// opened, not beside the show opened before it, so the first opening asks nothing and plays.
TEST(TimelinesDesk, AShowCarriedToAnotherFolderFindsItsAudioBesideIt) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make("ramp.mp3", 2.0);
  ASSERT_FALSE(audio.isEmpty());
  TClockScope time;
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QStringLiteral("<devices/>")));
  ASSERT_TRUE(QDir().mkpath(desk.Path("shows/moved")));
  ASSERT_TRUE(QFile::copy(audio, desk.Path("shows/moved/ramp.mp3")));
  const QString carried = desk.Path("shows/moved/carried.show");
  {
    QFile f(carried);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ShowWithTimelines(QStringLiteral("/nonexistent/old/ramp.mp3")).toUtf8());
  }
  TMissingFileAnswers answers;
  ASSERT_TRUE(desk.OpenShow(carried));
  EXPECT_EQ(answers.asked, QStringList{});
  TTimelineController &player = desk.Main().frmTimeline->Controller();
  ASSERT_EQ(player.Timelines().Count(), 2);
  EXPECT_EQ(QFileInfo(player.Timelines().Item(0)->AudioFile()).canonicalFilePath(),
            QFileInfo(desk.Path("shows/moved/ramp.mp3")).canonicalFilePath());
  EXPECT_GT(PlayRampForASecond(desk, time), 0);
}

// "Timeline+" makes a timeline without an audio file: saved and opened again it is still there,
// and nothing asks for a file with an empty name.
TEST(TimelinesDesk, ATimelineMadeInTheDeskSurvivesSaveAndReopenWithoutAQuestion) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(DeskShowXml(QStringLiteral("<devices/>")));
  TfrmMain &main = desk.Main();
  main.findChild<QAction *>(QStringLiteral("mnuTimeline"))->trigger();
  TfrmTimeline &window = *main.frmTimeline;
  ASSERT_TRUE(window.isVisible());
  whenShown<TfrmInputDialog>([](TfrmInputDialog *d) {
    d->edValueText->setText(QStringLiteral("Intro"));
    d->btOk->click();
  });
  // The new timeline opens in the editor, which asks for its audio at once: none is chosen.
  whenShown<TsOpenDialog>([](TsOpenDialog *d) { d->reject(); });
  QTest::mouseClick(window.btTimelineAdd, Qt::LeftButton);
  ASSERT_NE(window.TimelineEditor(), nullptr);
  EXPECT_TRUE(window.TimelineEditor()->isVisible());
  ASSERT_EQ(window.Controller().Timelines().Count(), 1);
  EXPECT_EQ(window.Controller().Timelines().Item(0)->AudioFile(), QString());
  main.ShowFile->Modified = true;
  ASSERT_TRUE(desk.Save());
  EXPECT_TRUE(DeskReadFile(path).contains("<timeline name=\"Intro\""));

  TMissingFileAnswers answers;
  ASSERT_TRUE(desk.OpenShow(path));
  EXPECT_EQ(answers.asked, QStringList{});
  ASSERT_EQ(window.Controller().Timelines().Count(), 1);
  EXPECT_EQ(window.Controller().Timelines().Item(0)->Name(), QStringLiteral("Intro"));
}

// A few kilobytes of show file naming a ten-hour timeline with hundreds of tracks would take
// hundreds of megabytes: it is refused, named in one message, and the rest of the show plays.
TEST(TimelinesDesk, AnOversizedTimelineIsRefusedAndTheRestOfTheShowPlays) {
  const auto residentBytes = []() -> int64_t {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
      return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
  };
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make("ramp.mp3", 2.0);
  ASSERT_FALSE(audio.isEmpty());
  TClockScope time;
  TDeskHarness desk;
  QString huge = QStringLiteral("<timeline name=\"Huge\" tag=\"\" audiofile=\"%1\" framecount=\"900000\" "
                                "forcemasterbpm=\"false\" bpm=\"120\" bpmdiv=\"1\" midiid=\"0\" mididata1=\"0\">")
                     .arg(audio.toHtmlEscaped());
  for (int i = 0; i < 300; ++i)
    huge += QStringLiteral("<track pageIndex=\"0\" sceneIndex=\"0\" frames=\"\"/>");
  huge += QStringLiteral("</timeline>");
  QString show = ShowWithTimelines(audio);
  show.replace(QStringLiteral("\t</timelines>"), huge + QStringLiteral("\t</timelines>"));
  const int64_t before = residentBytes();
  desk.OpenShowXml(show);
  const int64_t grown = residentBytes() - before;
  EXPECT_LT(grown, int64_t(50) << 20);
  ASSERT_EQ(desk.Messages.errors.size(), 1) << desk.Messages.errors.join('\n').toStdString();
  EXPECT_TRUE(desk.Messages.errors.front().contains(QStringLiteral("Huge"))) << desk.Messages.errors.front().toStdString();
  TTimelineController &player = desk.Main().frmTimeline->Controller();
  ASSERT_EQ(player.Timelines().Count(), 2);
  EXPECT_EQ(player.Timelines().FindByName(QStringLiteral("Huge")), nullptr);
  EXPECT_GT(PlayRampForASecond(desk, time), 0);
}
