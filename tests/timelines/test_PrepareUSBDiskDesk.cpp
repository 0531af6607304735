// Desk-level cases of the USB-drive exports: the real main window offscreen, the sample show
// opened with its export sections, Interfaces > the export clicked, a fake drive tree whose USB
// stick is a temporary folder, the files checked, and the desk afterwards as it was.

#include "common/DeskHarness.h"
#include "common/DeskRemotes.h"
#include "common/ModalDialogs.h"
#include "mainwindow/MainClocks.h"
#include "clocks/classScheduler.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "interfaces/NetTestUtil.h"
#include "mainwindow/frMain.h"
#include "platform/MessageHooks.h"
#include "remote/RemoteTestUtil.h"
#include "remote/UDPCommandServer.h"
#include "timelines/PrepareUSBDisk.h"
#include "timelines/frPrepareUSBDisk.h"
#include "timelines/frPrepareUSBDiskTimeline.h"
#include "timelines/Timeline.h"
#include "ui/FormExternalNavigation.h"
#include "ui/frProgress.h"
#include "ui/sComboBox.h"
#include "ui/sSpinEdit.h"
#include "ui/touchOptions.h"
#include "timelines/TimelineController.h"
#include "timelines/frTimeline.h"
#include "model/ChannelProcessing.h"
#include "model/classProcessOutputExt.h"
#include "interfaces/InterfacesInfo.h"
#include "ui/language1.h"
#include "ui/language.h"

#include "FakeUSBTree.h"
#include "common/ChildProcesses.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QToolButton>
#include <QComboBox>
#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The sample show (scene 2 of page 0 sets Dim_1..Dim_3 to 200, 100, 255) with one stored
// program: scene 2 for 50 cycles, recorded on universes 0..3 for the Juno Quad.
QString ShowWithUSBPrograms() {
  QFile f(QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QString show = QString::fromUtf8(f.readAll());
  const QString sections = QStringLiteral(
      "\t<prepareusbdisk interfaceid=\"0\">\n"
      "\t\t<universes universe0=\"0\" universe1=\"1\" universe2=\"2\" universe3=\"3\" universe4=\"4\" universe5=\"5\" "
      "universe6=\"6\" universe7=\"7\" universe8=\"8\" universe9=\"9\" universe10=\"10\" universe11=\"11\" "
      "universe12=\"12\" universe13=\"13\" universe14=\"14\" universe15=\"15\" />\n"
      "\t\t<programs>\n\t\t\t<scenes>\n\t\t\t\t<scene page=\"0\" scene=\"2\" stoptime=\"50\" />\n\t\t\t</scenes>\n"
      "\t\t</programs>\n\t</prepareusbdisk>\n"
      "\t<prepareusbdisktimeline timelineName=\"Friday\" loop=\"1\" stoppedScenePage=\"0\" stoppedSceneIndex=\"1\" "
      "Q7zUniverse0=\"0\" Q7zUniverse1=\"1\" Q7zUniverse2=\"2\" Q7zUniverse3=\"3\" StoppedSceneLoop=\"1\" />\n");
  show.replace(QStringLiteral("</vandrel>"), sections + QStringLiteral("</vandrel>"));
  return show;
}

// Both export sections of a saved show, as they stand in the file.
QString UsbSectionsOf(const QString &file) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  const QRegularExpression disk(QStringLiteral("<prepareusbdisk .*</prepareusbdisk>"),
                                QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression timeline(QStringLiteral("<prepareusbdisktimeline [^>]*>"));
  return disk.match(text).captured(0) + timeline.match(text).captured(0);
}

TEST(PrepareUSBDiskDesk, SceneExportWritesTheScenesLevelsAndTheDeskComesBack) {
  TFakeUSBTree drive;
  drive.AddUSBStick("/media/op/STICK", "vfat");
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(ShowWithUSBPrograms());
  TfrmMain &main = desk.Main();
  ASSERT_EQ(main.PrepareUSBDisk->Count(), 1);
  TDeskRemotesOpen ports(main, TestLoopback(5), TDeskRemotesOpen::UDPCommands);
  ASSERT_TRUE(main.udpRemoteServer && main.udpRemoteServer->Active());
  ASSERT_TRUE(main.Clocks && main.Clocks->Scheduler);
  const bool schedulerBefore = main.Clocks->Scheduler->Running();
  ASSERT_TRUE(desk.Save());
  const QString sectionsBefore = UsbSectionsOf(file);
  ASSERT_FALSE(sectionsBefore.isEmpty());
  desk.Tick(2);

  TScopedMessageCapture messages(true);
  size_t sentBefore = 0;
  bool remotesWhileOpen = false, remotesDuring = true, schedulerDuring = true, shown = false, exporting = false;
  QString driveShown;
  // The desk between the export's steps (its progress window shows then).
  QTimer duringExport;
  duringExport.setInterval(0);
  QObject::connect(&duringExport, &QTimer::timeout, [&] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (!exporting && qobject_cast<TfrmProgress *>(w) && w->isVisible()) {
        exporting = true;
        remotesDuring = main.udpRemoteServer && main.udpRemoteServer->Active();
        schedulerDuring = main.Clocks->Scheduler->Running();
      }
  });
  duringExport.start();
  whenShown<TfrmPrepareUSBDisk>([&](TfrmPrepareUSBDisk *d) {
    shown = true;
    // The show plays on while the operator works the window.
    remotesWhileOpen = main.udpRemoteServer && main.udpRemoteServer->Active();
    driveShown = d->cbUSB->currentText();
    sentBefore = desk.Pool().Count();
    QTest::mouseClick(d->btPrepare, Qt::LeftButton);
    // Nothing of the export reached the wire.
    EXPECT_EQ(desk.Pool().Count(), sentBefore);
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  QAction *item = main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDisk"));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(driveShown, QStringLiteral("STICK (/media/op/STICK)"));
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
  EXPECT_TRUE(remotesWhileOpen);
  // The export itself runs on a quiet desk.
  ASSERT_TRUE(exporting);
  EXPECT_FALSE(remotesDuring);
  EXPECT_FALSE(schedulerDuring && schedulerBefore);

  QFile program(drive.Folder(QStringLiteral("/media/op/STICK/korvane/0")));
  ASSERT_TRUE(program.open(QIODevice::ReadOnly));
  const QByteArray bytes = program.readAll();
  ASSERT_EQ(bytes.size(), 50 * 4 * 512);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 200);
  EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 100);
  EXPECT_EQ(static_cast<uint8_t>(bytes[2]), 255);
  EXPECT_EQ(static_cast<uint8_t>(bytes[49 * 2048]), 200);  // the last frame too

  // The desk runs again: the endpoint that was open is open, the scheduler as it was, and the
  // ticks reach the wire.
  EXPECT_TRUE(main.udpRemoteServer && main.udpRemoteServer->Active());
  EXPECT_EQ(main.Clocks->Scheduler->Running(), schedulerBefore);
  desk.Tick(2);
  EXPECT_GT(desk.Pool().Count(), sentBefore);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  ASSERT_TRUE(desk.Save());
  EXPECT_EQ(UsbSectionsOf(file), sectionsBefore);
}

TEST(PrepareUSBDiskDesk, AShowWithoutScenesIsRefusedBeforeTheDeskIsQuietened) {
  TFakeUSBTree drive;
  drive.AddUSBStick("/media/op/STICK", "vfat");
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" /></devices>"));
  TfrmMain &main = desk.Main();
  TDeskRemotesOpen ports(main, TestLoopback(6), TDeskRemotesOpen::UDPCommands);
  TScopedMessageCapture messages(true);
  main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDisk"))->trigger();
  EXPECT_EQ(messages.messages, QStringList{lPrepareUSBDiskNoSceneError});
  EXPECT_TRUE(main.udpRemoteServer && main.udpRemoteServer->Active());
}

TEST(PrepareUSBDiskDesk, OpeningAShowClearsTheProgramsAndKeepsTheRecordingChoices) {
  TDeskHarness desk;
  desk.OpenShowXml(ShowWithUSBPrograms());
  TfrmMain &main = desk.Main();
  main.PrepareUSBDisk->Universes[5] = 33;
  main.PrepareUSBDisk->InterfaceId = 3;
  main.PrepareUSBDiskTimeline->StoppedSceneIndex = 7;
  // A show without the sections: no programs; universes, model and stopped scene stay.
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" /></devices>"),
                   QStringLiteral("plain.show"));
  EXPECT_EQ(main.PrepareUSBDisk->Count(), 0);
  EXPECT_EQ(main.PrepareUSBDisk->Universes[5], 33);
  EXPECT_EQ(main.PrepareUSBDisk->InterfaceId, 3);
  EXPECT_EQ(main.PrepareUSBDiskTimeline->StoppedSceneIndex, 7);
  EXPECT_TRUE(main.PrepareUSBDiskTimeline->TimelineName.isEmpty());
  // A moved scene takes its programs along.
  desk.OpenShowXml(ShowWithUSBPrograms());
  main.OnChangeScenePageIndex(0, 2, 3, 5);
  EXPECT_EQ(main.PrepareUSBDisk->Items(0)->Items(0)->PageIndex, 3);
  EXPECT_EQ(main.PrepareUSBDisk->Items(0)->Items(0)->SceneIndex, 5);
  // A new show empties the programs too.
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(main.PrepareUSBDisk->Count(), 0);
}

// The sample show with a timeline "Ramp" that fades scene 2 in over its 50 frames, an empty
// timeline "Other" and the list "Friday" naming Ramp, a deleted timeline and Other.
QString ShowWithExportTimelines() {
  QString show = ShowWithUSBPrograms();
  QString ramp;
  for (int i = 0; i < 50; ++i)
    ramp += QStringLiteral("%1").arg(i * 100 / 49, 2, 16, QLatin1Char('0')).toUpper();
  const QString sections =
      QStringLiteral("\t<timelines>\n"
                     "\t\t<timeline name=\"Ramp\" tag=\"\" audiofile=\"\" framecount=\"50\" forcemasterbpm=\"false\" "
                     "bpm=\"120\" bpmdiv=\"1\" midiid=\"0\" mididata1=\"0\">\n"
                     "\t\t\t<track pageIndex=\"0\" sceneIndex=\"2\" frames=\"%1\" />\n"
                     "\t\t\t<controlMarks>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlMarks>\n"
                     "\t\t\t<controlScenes>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlScenes>\n"
                     "\t\t</timeline>\n"
                     "\t\t<timeline name=\"Other\" tag=\"\" audiofile=\"\" framecount=\"0\" forcemasterbpm=\"false\" "
                     "bpm=\"120\" bpmdiv=\"1\" midiid=\"3\" mididata1=\"1\">\n"
                     "\t\t\t<controlMarks>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlMarks>\n"
                     "\t\t\t<controlScenes>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlScenes>\n"
                     "\t\t</timeline>\n"
                     "\t</timelines>\n"
                     "\t<timelineslists>\n"
                     "\t\t<timelineslist name=\"Friday\">\n\t\t\t<item name=\"Ramp\" />\n\t\t\t<item name=\"Gone\" />\n"
                     "\t\t\t<item name=\"Other\" />\n\t\t</timelineslist>\n"
                     "\t</timelineslists>\n")
          .arg(ramp);
  show.replace(QStringLiteral("</vandrel>"), sections + QStringLiteral("</vandrel>"));
  return show;
}

TEST(PrepareUSBDiskDesk, TimelineExportWritesTheFramesTheTimelinePlays) {
  TFakeUSBTree drive;
  drive.AddUSBStick("/media/op/STICK", "vfat");
  TDeskHarness desk;
  desk.OpenShowXml(ShowWithExportTimelines());
  TfrmMain &main = desk.Main();
  // What the player puts out for some frames of Ramp, from the desk as it is before the export.
  TTimelineController &player = main.frmTimeline->Controller();
  TTimeline *ramp = player.Timelines().FindByName(QStringLiteral("Ramp"));
  ASSERT_NE(ramp, nullptr);
  std::vector<std::pair<int, int>> played;
  for (int frame : {0, 24, 49}) {
    player.Process(ramp, frame);
    main.ProcessExportCycle();
    played.emplace_back(frame, std::max(0, POMasterOutput.channels[1]) & 0xFF);
  }
  player.StopTimeline();
  main.ProcessExportCycle();
  TScopedMessageCapture messages(true);
  const size_t sentBefore = desk.Pool().Count();
  bool shown = false;
  int interfaces = 0, timelines = 0;
  whenShown<TfrmPrepareUSBDiskTimeline>([&](TfrmPrepareUSBDiskTimeline *d) {
    shown = true;
    interfaces = d->lstInterfaces->topLevelItemCount();
    timelines = d->lstTimelines->count();
    // A radio button takes clicks on its circle and caption.
    QTest::mouseClick(d->LoopButtons[2], Qt::LeftButton, {}, QPoint(8, d->LoopButtons[2]->height() / 2));
    QTest::mouseClick(d->btPrepare, Qt::LeftButton);
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDiskTimeline"))->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(interfaces, 4);
  EXPECT_EQ(timelines, 2);  // the deleted timeline is left out
  EXPECT_EQ(desk.Pool().Count(), sentBefore);
  // The player files are not shipped: each is named, and the drive is said to be incomplete.
  EXPECT_EQ(messages.errors.size(), 2) << messages.errors.join(u'\n').toStdString();
  EXPECT_EQ(messages.messages.size(), 1);
  EXPECT_EQ(main.PrepareUSBDiskTimeline->Loop, 2);
  EXPECT_EQ(main.PrepareUSBDiskTimeline->TimelineName, QStringLiteral("Friday"));

  const QString dest = drive.Folder(QStringLiteral("/media/op/STICK/kvtimeline"));
  QFile config(dest + QStringLiteral("/config"));
  ASSERT_TRUE(config.open(QIODevice::ReadOnly));
  EXPECT_EQ(config.readAll(), QByteArray("interface1=0,127.0.0.1\r\ninterface2=1,127.0.0.1\r\n"
                                         "interface3=2,127.0.0.1\r\ninterface4=3,127.0.0.1\r\nloopmode=2\r\n"));
  QFile first(dest + QStringLiteral("/1.dat"));
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  const QByteArray frames = first.readAll();
  ASSERT_EQ(frames.size(), 50 * 4 * 512);
  EXPECT_EQ(QFileInfo(dest + QStringLiteral("/2.dat")).size(), 0);
  EXPECT_FALSE(QFile::exists(dest + QStringLiteral("/3.dat")));
  EXPECT_EQ(QFileInfo(dest + QStringLiteral("/0.dat")).size(), 1501 * 4 * 512);
  // Frame by frame, the file holds what the player puts out for that frame.
  for (const auto &[frame, level] : played)
    EXPECT_EQ(static_cast<uint8_t>(frames[frame * 2048]), level) << "frame " << frame;
  EXPECT_EQ(static_cast<uint8_t>(frames[49 * 2048]), 200);
  EXPECT_LT(static_cast<uint8_t>(frames[24 * 2048]), 200);
  // The stopped scene (Warm, Dim_1 at 30) fills the stopped-scene recording.
  QFile stopped(dest + QStringLiteral("/0.dat"));
  ASSERT_TRUE(stopped.open(QIODevice::ReadOnly));
  EXPECT_EQ(static_cast<uint8_t>(stopped.readAll()[1500 * 2048]), 30);
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // "file" reads the configuration as CR LF text.
  QProcess fileTool;
  fileTool.start(QStringLiteral("file"), {dest + QStringLiteral("/config")});
  if (fileTool.waitForFinished(20000) && fileTool.exitCode() == 0) {
    EXPECT_TRUE(fileTool.readAllStandardOutput().contains("CRLF line terminators"));
  }
  desk.Tick(2);
  EXPECT_GT(desk.Pool().Count(), sentBefore);

  // Again, answering "No" to the overwrite question: the drive and the "Program" button stay.
  auto *program = main.findChild<QAbstractButton *>(QStringLiteral("btPreview"));
  ASSERT_NE(program, nullptr);
  const bool programDown = program->isChecked();
  const QDateTime written = QFileInfo(dest + QStringLiteral("/1.dat")).lastModified();
  messages.answer = false;
  messages.questions.clear();
  whenShown<TfrmPrepareUSBDiskTimeline>([&](TfrmPrepareUSBDiskTimeline *d) {
    d->ckPreview->setChecked(!programDown);
    QTest::mouseClick(d->btPrepare, Qt::LeftButton);
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDiskTimeline"))->trigger();
  EXPECT_EQ(messages.questions, QStringList{FillPlaceholders(lPrepareUSBDiskOverwrite, dest)});
  EXPECT_EQ(program->isChecked(), programDown);
  EXPECT_EQ(QFileInfo(dest + QStringLiteral("/1.dat")).lastModified(), written);
  EXPECT_EQ(QFileInfo(dest + QStringLiteral("/1.dat")).size(), 50 * 4 * 512);
}

// A stick the players cannot read (NTFS) is questioned first; "No" writes nothing.
TEST(PrepareUSBDiskDesk, ANonFATDriveIsQuestionedAndNoWritesNothing) {
  TFakeUSBTree drive;
  drive.AddUSBStick("/media/op/BIG", "ntfs3");
  TDeskHarness desk;
  desk.OpenShowXml(ShowWithUSBPrograms());
  TScopedMessageCapture messages(false);
  whenShown<TfrmPrepareUSBDisk>([&](TfrmPrepareUSBDisk *d) {
    QTest::mouseClick(d->btPrepare, Qt::LeftButton);
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  desk.Main().findChild<QAction *>(QStringLiteral("mnuPrepareUSBDisk"))->trigger();
  EXPECT_EQ(messages.questions, QStringList{lFATWarning});
  EXPECT_TRUE(
      QDir(drive.Folder(QStringLiteral("/media/op/BIG"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(PrepareUSBDiskDesk, TimelineExportsAreRefusedWithTheirReasons) {
  TDeskHarness desk;
  desk.OpenShowXml(ShowWithUSBPrograms());
  TfrmMain &main = desk.Main();
  TScopedMessageCapture messages(true);
  main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDiskTimelineQ7z"))->trigger();
  main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDiskTimeline"))->trigger();
  main.InterfacesInfo->SetSimpleMode(true);
  main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDiskTimeline"))->trigger();
  main.InterfacesInfo->SetSimpleMode(false);
  EXPECT_EQ(messages.messages, (QStringList{lPrepareUSBDiskTimelineNoTimelineError, lPrepareUSBDiskTimelineNoTimelineError,
                                            lPrepareUSBDiskTimelineSimpleModeError}));
}

// Scenes whose one extra function executes scenes A and B for 3 and 4 cycles: 21 of them, one
// more than the Juno Quad holds.
QString ShowWithExecuteScenes(int count) {
  QString states;
  for (int i = 0; i < count; ++i)
    states += QStringLiteral(
                  R"(<state name="Run %1" stageIndex="%2" stateIndex="%3"><valuesManualDeviceKeyValueList><values>)"
                  R"(<item deviceName="Dim_1" paramId="11" active="1" value="10"/></values>)"
                  R"(</valuesManualDeviceKeyValueList><extraFunctions columnCount="1" rowCount="1"><pages>)"
                  R"(<page name="Page 1" onlyOne="false"/></pages><extraFunction functionType="2" name="Run">)"
                  R"(<extraFunctionExecuteScene dimmer="100" fadeTime="0" loop="false"><sceneList>)"
                  R"(<sceneListItem pageIndex="9" sceneIndex="0" time="3"/><sceneListItem pageIndex="9" )"
                  R"(sceneIndex="1" time="4"/></sceneList></extraFunctionExecuteScene></extraFunction>)"
                  R"(</extraFunctions></state>)")
                  .arg(i)
                  .arg(i / 16)
                  .arg(i % 16);
  return QStringLiteral(R"(<devices><device name="Dim_1" StartChannel="1" ChannelCount="1" DimmerAvailable="True" )"
                        R"(DimmerChannel="1"/></devices><states>)") +
         states + QStringLiteral("</states>");
}

TEST(PrepareUSBDiskDesk, ExecuteSceneScenesFillTheProgramsWithTheirOwnTimesUpToThePlayersCapacity) {
  TFakeUSBTree drive;
  drive.AddUSBStick("/media/op/STICK", "vfat");
  TDeskHarness desk;
  desk.OpenShowXml(ShowWithExecuteScenes(21));
  TfrmMain &main = desk.Main();
  main.ShowFile->Modified = false;
  TScopedMessageCapture messages(true);
  int listed = 0, rows = 0;
  bool onlyExec = false;
  int32_t added = -1;
  whenShown<TfrmPrepareUSBDisk>([&](TfrmPrepareUSBDisk *d) {
    listed = d->lst->count();
    onlyExec = d->rbShowOnlyExecScene->isChecked();
    rows = d->gScenes->rowCount();
    // Another scene added into the first program's next cell takes its own time too.
    d->gScenes->setCurrentCell(0, 2);
    d->lst->setCurrentRow(1);
    QTest::mouseClick(d->btAdd, Qt::LeftButton);
    added = main.PrepareUSBDisk->Items(0)->Count() > 1 ? main.PrepareUSBDisk->Items(0)->Items(1)->StopTime : -1;
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDisk"))->trigger();
  EXPECT_EQ(listed, 21);
  EXPECT_TRUE(onlyExec);
  // Add all stopped at the Juno Quad's 20 programs and said so.
  ASSERT_EQ(main.PrepareUSBDisk->Count(), 20);
  EXPECT_EQ(rows, 20);
  EXPECT_EQ(main.PrepareUSBDisk->Items(0)->Items(0)->StopTime, 7);
  EXPECT_EQ(added, 7);
  EXPECT_EQ(messages.messages, QStringList{QStringLiteral("Juno Quad supports up to 20 scenes")});
  // The programs are part of the show: closing the desk now asks before they are lost.
  EXPECT_TRUE(main.ShowFile->Modified);
}

// A file the drive refuses (here a folder stands where the Juno Solo's first program goes) stops
// the export with the write-error message; the desk comes back all the same.
TEST(PrepareUSBDiskDesk, AFailedWriteStopsTheExportWithTheMessageAndTheDeskComesBack) {
  TFakeUSBTree drive;
  drive.AddUSBStick("/media/op/CARD", "vfat");
  ASSERT_TRUE(QDir().mkpath(drive.Folder(QStringLiteral("/media/op/CARD/00"))));
  TDeskHarness desk;
  desk.OpenShowXml(ShowWithUSBPrograms());
  TfrmMain &main = desk.Main();
  TDeskRemotesOpen ports(main, TestLoopback(7), TDeskRemotesOpen::UDPCommands);
  TScopedMessageCapture messages(true);
  bool makeEnabledAfter = false;
  whenShown<TfrmPrepareUSBDisk>([&](TfrmPrepareUSBDisk *d) {
    QRadioButton *solo = d->Models[5];
    QTest::mouseClick(solo, Qt::LeftButton, {}, QPoint(8, solo->height() / 2));
    QTest::mouseClick(d->btPrepare, Qt::LeftButton);
    makeEnabledAfter = d->btPrepare->isEnabled();
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDisk"))->trigger();
  EXPECT_EQ(messages.errors, QStringList{lPrepareUSBDiskError});
  EXPECT_TRUE(makeEnabledAfter);
  EXPECT_EQ(main.PrepareUSBDisk->InterfaceId, 5);
  EXPECT_TRUE(main.udpRemoteServer && main.udpRemoteServer->Active());
  const size_t sent = desk.Pool().Count();
  desk.Tick(1);
  EXPECT_GT(desk.Pool().Count(), sent);
}

} // namespace

// The scene export is worked from a controller: in front it is the navigation's window, NB02
// highlights its first control and goes on to the drive picker, NB04/NB03 step the drives, and a
// confirm that comes from the UDP command port leaves it open without writing anything (its
// default button exports, which only the operator may start).
TEST(PrepareUSBDiskDesk, TheSceneExportIsWorkedFromAControllerAndTheNetworkCannotStartIt) {
  TFakeUSBTree drive;
  drive.AddUSBStick("/media/op/STICK", "vfat");
  drive.AddDisk("sdc", "devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/host7/target7:0:0/7:0:0:0/block/sdc", "1",
                "sdc1");
  drive.Mount("/dev/sdc1", "/media/op/SPARE", "vfat");
  TDeskHarness desk;
  desk.OpenShowXml(ShowWithUSBPrograms());
  TfrmMain &main = desk.Main();
  const auto code = [&main](const char *name, TExNavOrigin origin) {
    const qsizetype before = main.ExternalCommandLog.size();
    if (origin == exoBinding) {
      main.OnActionEvent(QLatin1String(name), 255); // through the action queue, as a binding does
      EXPECT_TRUE(ProcessUntil([&] { return main.ExternalCommandLog.size() > before; })) << name;
    } else {
      const TCommandOriginScope from(origin);
      main.OnExternalCommand(QLatin1String(name), 255, 0, 0, 0);
      EXPECT_GT(main.ExternalCommandLog.size(), before) << name;
    }
    ProcessFor(20);
  };
  bool shown = false;
  whenShown<TfrmPrepareUSBDisk>([&](TfrmPrepareUSBDisk *d) {
    shown = true;
    ProcessUntil([&] { return ExNavTopForm() == d; }, 3000);
    ASSERT_EQ(ExNavTopForm(), d);
    EXPECT_EQ(ExNavTopControl(), nullptr);
    code("NB02", exoBinding);
    // The first control of the window: the first player model.
    EXPECT_EQ(ExNavTopControl(), d->Models[0]);
    EXPECT_TRUE(d->Models[0]->hasFocus());
    ASSERT_EQ(d->cbUSB->count(), 2);
    EXPECT_EQ(d->cbUSB->metaObject(), &TsComboBox::staticMetaObject);
    for (int i = 0; i < 60 && ExNavTopControl() != d->cbUSB; ++i)
      code("NB02", exoBinding);
    ASSERT_EQ(ExNavTopControl(), d->cbUSB);
    const int first = d->cbUSB->currentIndex();
    code("NB04", exoBinding);
    EXPECT_EQ(d->cbUSB->currentIndex(), 1 - first);
    code("NB03", exoBinding);
    EXPECT_EQ(d->cbUSB->currentIndex(), first);
    code("NB04", exoBinding);
    code("NB10", exoUDPPort);
    ProcessFor(100);
    EXPECT_TRUE(d->isVisible()) << "a confirm from the network closed the export";
    EXPECT_EQ(ExNavTopForm(), d);
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDisk"))->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(ExNavTopForm(), nullptr);
  for (const char *stick : {"/media/op/STICK", "/media/op/SPARE"})
    EXPECT_TRUE(QDir(drive.Folder(QString::fromLatin1(stick))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
        << stick;
}

// In touch mode a universe of the scene export is set by taps on the pop-up's number pad; the
// universes after it number on, and the export keeps them.
TEST(PrepareUSBDiskDesk, InTouchModeAUniverseIsTypedOnThePopUpsPad) {
  TFakeUSBTree drive;
  drive.AddUSBStick("/media/op/STICK", "vfat");
  TDeskHarness desk;
  desk.OpenShowXml(ShowWithUSBPrograms());
  TfrmMain &main = desk.Main();
  const bool touchWas = touchLevel1Active;
  touchLevel1Active = true;
  bool shown = false;
  whenShown<TfrmPrepareUSBDisk>([&](TfrmPrepareUSBDisk *d) {
    shown = true;
    struct TClose {
      TfrmPrepareUSBDisk *d;
      ~TClose() {
        if (d->isVisible())
          d->reject();
      }
    } close{d};
    d->activateWindow();
    QApplication::setActiveWindow(d);
    EXPECT_TRUE(QTest::qWaitFor([d] { return d->isActiveWindow(); }, 3000));
    auto *first = qobject_cast<TsSpinEdit *>(d->universes[0]);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->metaObject(), &TsSpinEdit::staticMetaObject);
    d->btCancel->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(first->OptForm(), nullptr);
    first->setFocus(Qt::TabFocusReason);
    ASSERT_NE(first->OptForm(), nullptr) << "no touch pop-up for the universe";
    QWidget *popup = first->OptForm();
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("KorvaneTouchHelper"));
    QScrollArea *ready = first->ValuesColumn();
    // A key of the pad, not a ready value of the column beside it.
    const auto key = [&](const QString &text) -> QToolButton * {
      for (QToolButton *b : popup->findChildren<QToolButton *>())
        if (b->text() == text && !(ready && ready->isAncestorOf(b)))
          return b;
      return nullptr;
    };
    for (const char *digit : {"1", "2"}) {
      QToolButton *b = key(QLatin1String(digit));
      ASSERT_NE(b, nullptr) << digit;
      QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    EXPECT_EQ(first->value(), 12);
    EXPECT_EQ(d->universes[1]->value(), 13);
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDisk"))->trigger();
  touchLevel1Active = touchWas;
  ASSERT_TRUE(shown);
  EXPECT_EQ(main.PrepareUSBDisk->Universes[0], 12);
  EXPECT_EQ(main.PrepareUSBDisk->Universes[1], 13);
}
