// Desk-level cases of the reelrunner export and the player files it copies: the player is not
// part of the program, so the dialog says before "Make" which of its files the program folder's
// "reelrunner" folder lacks, and the export names each one it cannot copy and writes the rest.

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"
#include "timelines/PrepareUSBDiskExport.h"
#include "timelines/frPrepareUSBDiskTimeline.h"
#include "ui/language.h"

#include "FakeUSBTree.h"
#include "MP3Files.h"
#include "common/ChildProcesses.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The sample show with two timelines over audio files (10 and 5 frames of scene 2) in the list
// "Friday", exported for the reelrunner player with track loop and a one-minute stopped scene.
QString ReelrunnerDeskShow(const QString &audio1, const QString &audio2) {
  QFile f(QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QString show = QString::fromUtf8(f.readAll());
  const auto timeline = [](const QString &name, const QString &audio, int frames) {
    return QStringLiteral("\t\t<timeline name=\"%1\" tag=\"\" audiofile=\"%2\" framecount=\"%3\" forcemasterbpm=\"false\" "
                          "bpm=\"120\" bpmdiv=\"1\" midiid=\"0\" mididata1=\"0\">\n"
                          "\t\t\t<track pageIndex=\"0\" sceneIndex=\"2\" frames=\"%4\" />\n"
                          "\t\t\t<controlMarks>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlMarks>\n"
                          "\t\t\t<controlScenes>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlScenes>\n"
                          "\t\t</timeline>\n")
        .arg(name, audio.toHtmlEscaped())
        .arg(frames)
        .arg(QStringLiteral("64").repeated(frames));
  };
  const QString sections =
      QStringLiteral("\t<prepareusbdisktimeline timelineName=\"Friday\" loop=\"1\" stoppedScenePage=\"0\" "
                     "stoppedSceneIndex=\"1\" Q7zUniverse0=\"0\" Q7zUniverse1=\"1\" Q7zUniverse2=\"2\" "
                     "Q7zUniverse3=\"3\" StoppedSceneLoop=\"1\" />\n\t<timelines>\n") +
      timeline(QStringLiteral("Intro"), audio1, 10) + timeline(QStringLiteral("Outro"), audio2, 5) +
      QStringLiteral("\t</timelines>\n\t<timelineslists>\n\t\t<timelineslist name=\"Friday\">\n"
                     "\t\t\t<item name=\"Intro\" />\n\t\t\t<item name=\"Outro\" />\n"
                     "\t\t</timelineslist>\n\t</timelineslists>\n");
  show.replace(QStringLiteral("</vandrel>"), sections + QStringLiteral("</vandrel>"));
  return show;
}

enum class TReelrunnerFile { Player, Empty, DanglingLink, Absent };

struct TReelrunnerCase {
  const char *name;
  TReelrunnerFile start, jar, noAudio;
  QStringList missing;  // what the dialog's line and the export name
};

TEST(ReelrunnerExportDesk, ThePlayerFilesArePlacedByTheOperatorAndEachMissingOneIsNamed) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio1 = files.Make(QStringLiteral("intro.mp3"), 0.4);
  const QString audio2 = files.Make(QStringLiteral("outro.mp3"), 0.2);
  ASSERT_FALSE(audio1.isEmpty());
  ASSERT_FALSE(audio2.isEmpty());
  using F = TReelrunnerFile;
  const TReelrunnerCase cases[] = {
      {"the three player files placed", F::Player, F::Player, F::Player, {}},
      {"no player files", F::Absent, F::Absent, F::Absent,
       {QStringLiteral("start.sh"), QStringLiteral("reelrunner.jar"), QStringLiteral("reelrunner-no-audio.jar")}},
      {"an empty script and a link to nothing", F::Empty, F::DanglingLink, F::Player,
       {QStringLiteral("start.sh"), QStringLiteral("reelrunner.jar")}},
  };
  for (const TReelrunnerCase &c : cases) {
    SCOPED_TRACE(c.name);
    TFakeUSBTree drive;
    drive.AddUSBStick("/media/op/STICK", "vfat");
    TDeskHarness desk;
    const QString folder = desk.Path(QStringLiteral("reelrunner"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto place = [&](const QString &name, TReelrunnerFile kind) {
      const QString path = folder + u'/' + name;
      QFile::remove(path);
      if (kind == F::DanglingLink) {
        ASSERT_TRUE(QFile::link(folder + QStringLiteral("/gone.jar"), path));
      } else if (kind != F::Absent) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (kind == F::Player)
          file.write("player file " + name.toUtf8());
      }
    };
    place(QStringLiteral("start.sh"), c.start);
    place(QStringLiteral("reelrunner.jar"), c.jar);
    place(QStringLiteral("reelrunner-no-audio.jar"), c.noAudio);
    desk.OpenShowXml(ReelrunnerDeskShow(audio1, audio2));
    TfrmMain &main = desk.Main();
    desk.Messages.answer = true;

    bool shown = false, lineShown = false;
    QString line;
    int timelines = 0;
    whenShown<TfrmPrepareUSBDiskTimeline>([&](TfrmPrepareUSBDiskTimeline *d) {
      shown = true;
      timelines = d->lstTimelines->count();
      lineShown = !d->lbPlayerFiles->isHidden();
      line = d->lbPlayerFiles->text();
      QTest::mouseClick(d->btPrepare, Qt::LeftButton);
      QTest::mouseClick(d->btCancel, Qt::LeftButton);
    });
    main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDiskTimeline"))->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(timelines, 2);
    // Before "Make": the line under the player options names what is missing, and only then.
    EXPECT_EQ(lineShown, !c.missing.isEmpty());
    for (const QString &name : ReelrunnerPlayerFiles())
      EXPECT_EQ(line.contains(u'"' + name + u'"'), c.missing.contains(name)) << name.toStdString();

    // The export names each player file it cannot copy (the loop mode needs the script and the
    // player with audio) and writes the rest; with the files placed it says nothing.
    QStringList named;
    for (const QString &name : {QStringLiteral("start.sh"), QStringLiteral("reelrunner.jar")})
      if (c.missing.contains(name))
        named << FillPlaceholders(lRunError, folder + u'/' + name);
    EXPECT_EQ(desk.Messages.errors, named);
    EXPECT_EQ(desk.Messages.messages.size(), named.isEmpty() ? 0 : 1) << desk.Messages.messages.join(u'\n').toStdString();
    const QString dest = drive.Folder(QStringLiteral("/media/op/STICK/kvtimeline"));
    for (const char *file : {"config", "1.dat", "2.dat", "0.dat", "1.mp3", "2.mp3"})
      EXPECT_TRUE(QFileInfo::exists(dest + u'/' + QLatin1String(file))) << file;
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("/1.dat")).size(), 10 * 4 * 512);
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("/2.dat")).size(), 5 * 4 * 512);
    EXPECT_EQ(QFileInfo::exists(dest + QStringLiteral("/start.sh")), !c.missing.contains(QStringLiteral("start.sh")));
    EXPECT_EQ(QFileInfo::exists(dest + QStringLiteral("/reelrunner.jar")),
              !c.missing.contains(QStringLiteral("reelrunner.jar")));
    if (c.jar == F::Player) {
      QFile jar(dest + QStringLiteral("/reelrunner.jar"));
      ASSERT_TRUE(jar.open(QIODevice::ReadOnly));
      EXPECT_EQ(jar.readAll(), QByteArray("player file reelrunner.jar"));
    }
  }
}

}  // namespace
