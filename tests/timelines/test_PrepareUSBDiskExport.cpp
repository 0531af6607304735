// The scene-program writer over a fake engine: every cycle raises a counter that the engine
// writes into the output buffer, so each frame tells after how many cycles it was taken.

#include "timelines/PrepareUSBDiskExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Stands in for the real engine. A byte in a written file can be traced back to the cycle and
// universe it came from: after cycle 5, universe 3 shows 8. Checks on these bytes must stay within
// 255, because a file keeps one byte per channel.
struct TCountingEngine {
  std::unique_ptr<TDMXArrayExt> output = std::make_unique<TDMXArrayExt>();
  int cycles = 0;
  std::vector<std::pair<int32_t, int32_t>> selected;
  std::vector<int> cyclesAtSelect;
  // Fills all channels with -1, so the ones no cycle writes stay recognisable as unset. Files must
  // show them as 0, not as 255.
  TCountingEngine() { output->fill(-1); }
  TExportEngine Engine() {
    TExportEngine e;
    e.Output = output.get();
    // The callback captures this, as the one from Select() does, so the fixture must stay in place
    // and outlive every engine or callback taken from it.
    e.ProcessDMX = [this] {
      ++cycles;
      // Universe u's first channel holds the cycle count plus u.
      for (int u = 0; u < 16; ++u)
        (*output)[size_t(u) * 512 + 1] = cycles + u;
    };
    return e;
  }
  std::function<void(int32_t, int32_t)> Select() {
    return [this](int32_t page, int32_t index) {
      selected.emplace_back(page, index);
      // Pairs each selection with the cycles run so far, which proves the order of selecting and
      // cycling and not just the list of scenes.
      cyclesAtSelect.push_back(cycles);
    };
  }
};

// A file that can't be opened reads as empty, so a missing file shows up as size 0 in the checks.
QByteArray readExportFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PrepareUSBDiskExport, FilesHoldTheScenesFramesAfterTwoSettlingCycles) {
  QTemporaryDir drive;
  TPrepareUSBDisk programs;
  TPrepareUSBDiskProgram *p = programs.Add();
  // The last argument is the length in frames: 50 + 0 + 3 gives the 53 frames checked below.
  p->AddScene(0, 2, 50);
  p->AddScene(1, 0, 0);  // selected and settled, but no frame
  p->AddScene(1, 1, 3);
  TCountingEngine engine;
  ASSERT_TRUE(WriteScenePrograms(programs, PrepareUSBModel(0), {0, 1, 2, 3}, drive.path(), engine.Select(),
                                 engine.Engine()));
  const QByteArray file = readExportFile(drive.path() + QStringLiteral("/0"));
  // Each frame is four universes of 512 bytes, 2048 in all. This has to be an ASSERT, because the
  // lines below index into the array and a short file would be read out of range.
  ASSERT_EQ(file.size(), 53 * 4 * 512);
  EXPECT_EQ(static_cast<uint8_t>(file[0]), 2);         // frame 0 follows the two settling cycles
  EXPECT_EQ(static_cast<uint8_t>(file[512]), 3);       // block 1 is universe 1
  EXPECT_EQ(static_cast<uint8_t>(file[1]), 0);         // unset channels read as 0
  EXPECT_EQ(static_cast<uint8_t>(file[2048]), 3);      // frame 1: one cycle later
  // Frame 50 is the first of the third scene: 2 settling cycles and 50 frames of the first, 2 for
  // the empty one, then 2 of its own make 56.
  EXPECT_EQ(static_cast<uint8_t>(file[50 * 2048]), 50 + 2 + 2 + 2);  // the empty scene still ran two cycles
  EXPECT_EQ(engine.selected, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, 0}, {1, 1}}));
  // A scene is selected before its settling cycles. The first uses 2 + 50 cycles, so the second is
  // selected at 52; that one uses only 2, so the third comes at 54.
  EXPECT_EQ(engine.cyclesAtSelect, (std::vector<int>{0, 52, 54}));
}

// Each case gives a model, the number of programs, the file names expected and the universes per
// frame. With 22 programs model 4 still writes only its 20 names, and the surplus is dropped
// without failing the export.
TEST(PrepareUSBDiskExport, ModelsNameTheirFilesFromTheirTablesAndNeverPastThem) {
  const struct {
    int model;
    int programs;
    std::vector<const char *> names;
    int universes;
  } cases[] = {
      {0, 1, {"0"}, 4},
      {5, 2, {"00", "01"}, 1},
      {1, 12, {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11"}, 8},
      {4, 12, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B"}, 2},
      {4, 22, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, 2},
  };
  for (const auto &c : cases) {
    QTemporaryDir drive;
    TPrepareUSBDisk programs;
    for (int i = 0; i < c.programs; ++i)
      programs.Add()->AddScene(0, i % 16, 2);
    TCountingEngine engine;
    // All 16 universes are offered to each model, so the file size shows that a model takes only
    // as many as its own count.
    std::vector<int32_t> universes(16);
    for (int u = 0; u < 16; ++u)
      universes[size_t(u)] = u;
    ASSERT_TRUE(WriteScenePrograms(programs, PrepareUSBModel(c.model), universes, drive.path(), engine.Select(),
                                   engine.Engine()));
    QStringList expected;
    for (const char *n : c.names)
      expected << QLatin1String(n);
    QStringList written = QDir(drive.path()).entryList(QDir::Files, QDir::Name);
    expected.sort();
    EXPECT_EQ(written, expected) << "model " << c.model;
    // Each program holds one scene of 2 frames, hence 2 * universes * 512 bytes; for model 1 that
    // is 2 * 8 * 512 = 8192.
    EXPECT_EQ(readExportFile(drive.path() + QLatin1Char('/') + expected.first()).size(), 2 * c.universes * 512)
        << "model " << c.model;
  }
  EXPECT_EQ(QString::fromLatin1(PrepareUSBModel(0).Path), QStringLiteral("korvane"));
  EXPECT_EQ(QString::fromLatin1(PrepareUSBModel(1).Path), QStringLiteral("korvane8"));
  EXPECT_EQ(QString::fromLatin1(PrepareUSBModel(5).Path), QString());
  // Comparing addresses shows that an unknown model number falls back to the very entry of model
  // 0, not to a copy.
  EXPECT_EQ(&PrepareUSBModel(9), &PrepareUSBModel(0));
}

// Units 0 to 3 are milliseconds, seconds, minutes and hours, and the period is in milliseconds. 3
// s at 40 ms is 3000 / 40 = 75 cycles; 50 ms is 1.25 and rounds down to 1. A period of 0 or an
// unknown unit gives 0, so there is no division by zero.
TEST(PrepareUSBDiskExport, LengthsBecomeCyclesOfTheOutputPeriod) {
  const struct {
    int32_t value;
    int unit;
    int32_t period;
    int32_t cycles;
  } cases[] = {{3, 1, 40, 75}, {50, 0, 40, 1}, {40, 0, 40, 1}, {1, 2, 40, 1500}, {4, 3, 40, 360000},
               {3, 1, 25, 120}, {3, 1, 0, 0},   {3, 7, 40, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(PrepareUSBLengthCycles(c.value, c.unit, c.period), c.cycles) << c.value << " unit " << c.unit;
}

TEST(PrepareUSBDiskExport, AFileThatCannotBeWrittenStopsTheExport) {
  QTemporaryDir drive;
  TPrepareUSBDisk programs;
  programs.Add()->AddScene(0, 0, 2);
  TCountingEngine engine;
  QString failed;
  // A folder in place of the file.
  ASSERT_TRUE(QDir(drive.path()).mkdir(QStringLiteral("0")));
  EXPECT_FALSE(WriteScenePrograms(programs, PrepareUSBModel(0), {0, 1, 2, 3}, drive.path(), engine.Select(),
                                  engine.Engine(), &failed));
  // The caller gets the full path of the file that failed, not just its name.
  EXPECT_EQ(failed, drive.path() + QStringLiteral("/0"));
  // A full drive: writes fail at the first flush.
  if (QFile::exists(QStringLiteral("/dev/full"))) {
    // Opening this device succeeds and only writing fails, so the error has to be carried through
    // to Close().
    TExportFrameFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.Open());
    uint8_t block[512] = {};
    // 200 blocks are 102400 bytes. The result of each write is ignored here on purpose: Close()
    // alone must report the loss.
    for (int i = 0; i < 200; ++i)
      full.WriteBlock(block);
    EXPECT_FALSE(full.Close());
  }
}

TEST(PrepareUSBDiskExport, RemovingAnExportFolderStaysInsideItAndFollowsNoLink) {
  QTemporaryDir drive, outside;
  const QString mount = drive.path();
  ASSERT_TRUE(QDir(mount).mkpath(QStringLiteral("korvane/sub")));
  // The sentinel outside the drive. Both links below lead to its folder, so it would vanish if the
  // removal followed either of them.
  QFile keep(outside.path() + QStringLiteral("/keep"));
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.close();
  ASSERT_TRUE(QFile::link(outside.path(), mount + QStringLiteral("/korvane/sub/link")));
  ASSERT_TRUE(QFile::link(outside.path(), mount + QStringLiteral("/krvnvrnd")));
  EXPECT_TRUE(RemoveExportFolder(mount, QStringLiteral("korvane")));
  EXPECT_FALSE(QFileInfo::exists(mount + QStringLiteral("/korvane")));
  EXPECT_TRUE(RemoveExportFolder(mount, QStringLiteral("krvnvrnd")));  // the link goes, not its target
  // Asks about the link itself, since an existence check would follow it to the target.
  EXPECT_FALSE(QFileInfo(mount + QStringLiteral("/krvnvrnd")).isSymLink());
  EXPECT_TRUE(QFile::exists(outside.path() + QStringLiteral("/keep")));
  // An empty name or "." would mean the mount itself, ".." its parent, and a slash would reach
  // beyond a single folder name. All must be refused.
  for (const char *bad : {"", "..", ".", "a/b", "../x"})
    EXPECT_FALSE(RemoveExportFolder(mount, QLatin1String(bad))) << bad;
  EXPECT_TRUE(QDir(mount).exists());
  // A folder that isn't there counts as removed, so the call can be made without checking first.
  EXPECT_TRUE(RemoveExportFolder(mount, QStringLiteral("never-made")));
}

// A reelrunner folder beside the program with both players and a start script.
struct TReelrunnerFolder {
  QTemporaryDir dir;
  // Returns the full path so that it can serve as a timeline's audio file. The check is an EXPECT
  // because gtest's ASSERT macros can't be used in a function that returns a value.
  QString Write(const char *name, const QByteArray &content) {
    QFile f(dir.path() + QLatin1Char('/') + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return f.fileName();
  }
};

// Builds two timelines of 100 and 50 frames that share one audio file. Their callbacks keep the
// raw pointer applied, so that vector must outlive the job.
TTimelineExportJob reelrunnerJob(const QString &destination, const QString &player, const QString &audio,
                                 std::vector<int> *applied) {
  TTimelineExportJob job;
  job.Destination = destination;
  job.PlayerFolder = player;
  // Each entry is the DMX universe to read, the Art-Net universe to name in the config, and the
  // address.
  job.Interfaces = {{2, 7, QStringLiteral("127.0.0.1")}, {0, 1, QStringLiteral("127.0.0.2")}};
  job.Loop = 1;
  for (int frames : {100, 50}) {
    TTimelineExportItem t;
    t.FrameCount = frames;
    t.AudioFile = audio;
    t.ApplyFrame = [applied](int32_t frame) { applied->push_back(frame); };
    job.Timelines.push_back(t);
  }
  return job;
}

// Sizes follow from two interfaces, 1024 bytes a frame: 100 frames make 102400 bytes and 50 make
// 51200. The stopped scene in 0.dat has 1501 frames, or 1537024 bytes.
TEST(PrepareUSBDiskTimelineExport, TheReelrunnerSetHoldsPlayerConfigAudioAndFrames) {
  QTemporaryDir drive;
  TReelrunnerFolder player;
  player.Write("start.sh", "#!/bin/sh\n");
  player.Write("reelrunner.jar", "with audio");
  player.Write("reelrunner-no-audio.jar", "without audio");
  const QString audio = player.Write("song.mp3", "ID3 sound");
  std::vector<int> applied;
  TCountingEngine engine;
  (*engine.output)[1025] = 300;  // universe 2, before any cycle
  const QString dest = drive.path() + QStringLiteral("/kvtimeline");
  TTimelineExportJob job = reelrunnerJob(dest, player.dir.path(), audio, &applied);
  int selected = 0;
  std::vector<bool> preview;
  job.SelectStoppedScene = [&] { ++selected; };
  job.SetPreview = [&](bool down) { preview.push_back(down); };
  const TTimelineExportResult r = WriteTimelineExport(job, engine.Engine());
  EXPECT_TRUE(r.Ok);
  EXPECT_TRUE(r.MissingPlayerFiles.isEmpty());
  EXPECT_EQ(r.AudioNotCopied, 0);
  const struct {
    const char *file;
    qint64 size;
  } files[] = {{"1.dat", 102400}, {"2.dat", 51200}, {"0.dat", 1537024}, {"1.mp3", 9}, {"2.mp3", 9}, {"start.sh", 10}};
  for (const auto &f : files)
    EXPECT_EQ(QFileInfo(dest + QLatin1Char('/') + QLatin1String(f.file)).size(), f.size) << f.file;
  EXPECT_EQ(readExportFile(dest + QStringLiteral("/reelrunner.jar")), QByteArray("with audio"));
  EXPECT_EQ(readExportFile(dest + QStringLiteral("/config")),
            QByteArray("interface1=7,127.0.0.1\r\ninterface2=1,127.0.0.2\r\nloopmode=1\r\n"));
  // Block 0 is the first interface's DMX universe 2 (the Art-Net universe 7 is only named).
  const QByteArray first = readExportFile(dest + QStringLiteral("/1.dat"));
  // Unlike a scene program there are no settling cycles here: the frame is applied, one cycle
  // runs, and the output is taken. The count of 1 also shows that no cycle ran before this
  // timeline.
  EXPECT_EQ(static_cast<uint8_t>(first[0]), 1 + 2);  // one cycle after the first frame was applied
  EXPECT_EQ(static_cast<uint8_t>(first[512]), 1);    // universe 0
  // 100 + 50 calls, so writing the stopped scene applies no timeline frame. Entry 100 is the
  // second timeline starting again at 0.
  EXPECT_EQ(applied.size(), 150u);
  EXPECT_EQ(applied[100], 0);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(preview, std::vector<bool>{true});
}

TEST(PrepareUSBDiskTimelineExport, LoopModeThreeTakesThePlayerWithoutAudioAndCopiesNoSound) {
  QTemporaryDir drive;
  TReelrunnerFolder player;
  player.Write("reelrunner-no-audio.jar", "without audio");
  const QString audio = player.Write("song.mp3", "ID3");
  std::vector<int> applied;
  TCountingEngine engine;
  const QString dest = drive.path() + QStringLiteral("/kvtimeline");
  TTimelineExportJob job = reelrunnerJob(dest, player.dir.path(), audio, &applied);
  job.Loop = 3;
  job.StoppedSceneLoop = 0;  // below the range: one minute
  const TTimelineExportResult r = WriteTimelineExport(job, engine.Engine());
  EXPECT_TRUE(r.Ok);
  // A missing player file is reported by its source path but doesn't fail the export, so callers
  // have to look at this list as well as at Ok.
  EXPECT_EQ(r.MissingPlayerFiles, QStringList{player.dir.path() + QStringLiteral("/start.sh")});
  // Whichever player is chosen, it lands under the same name.
  EXPECT_EQ(readExportFile(dest + QStringLiteral("/reelrunner.jar")), QByteArray("without audio"));
  EXPECT_FALSE(QFile::exists(dest + QStringLiteral("/1.mp3")));
  EXPECT_TRUE(readExportFile(dest + QStringLiteral("/config")).endsWith("loopmode=3\r\n"));
  // One minute at 40 ms is 1500 cycles, and the file holds one frame more, each with two
  // interfaces of 512 bytes.
  EXPECT_EQ(QFileInfo(dest + QStringLiteral("/0.dat")).size(), 1501 * 2 * 512);
}

TEST(PrepareUSBDiskTimelineExport, AudioThatIsNotARegularFileIsNotCopied) {
  QTemporaryDir drive, folder;
  TReelrunnerFolder player;
  std::vector<int> applied;
  TCountingEngine engine;
  const QString dest = drive.path() + QStringLiteral("/kvtimeline");
  // The first timeline's audio is a folder and the second's a path that doesn't exist. Both are
  // counted as not copied, and the export still succeeds.
  TTimelineExportJob job = reelrunnerJob(dest, player.dir.path(), folder.path(), &applied);
  job.Timelines[1].AudioFile = drive.path() + QStringLiteral("/missing.mp3");
  const TTimelineExportResult r = WriteTimelineExport(job, engine.Engine());
  EXPECT_TRUE(r.Ok);
  EXPECT_EQ(r.AudioNotCopied, 2);
  EXPECT_FALSE(QFile::exists(dest + QStringLiteral("/1.mp3")));
  // The player folder is empty, so the start script and the player are both missing.
  EXPECT_EQ(r.MissingPlayerFiles.size(), 2);
}

TEST(PrepareUSBDiskTimelineExport, TheQ7zGetsFourUniverseFramesOfAtMostTwentyTimelines) {
  QTemporaryDir drive;
  TCountingEngine engine;
  TTimelineExportJob job;
  job.Target = ptQ7z;
  job.Destination = drive.path() + QStringLiteral("/KORVANE");
  job.Q7zUniverses = {3, 0, 1, 2};
  // Two timelines more than the 20 names 0 to 9 and A to J. ApplyFrame stays unset, which the
  // export must tolerate.
  for (int i = 0; i < 22; ++i) {
    TTimelineExportItem t;
    t.FrameCount = i < 3 ? 10 : 1;
    job.Timelines.push_back(t);
  }
  const TTimelineExportResult r = WriteTimelineExport(job, engine.Engine());
  EXPECT_TRUE(r.Ok);
  QStringList written = QDir(job.Destination).entryList(QDir::Files);
  EXPECT_EQ(written.size(), 20);
  EXPECT_TRUE(written.contains(QStringLiteral("J")));
  EXPECT_FALSE(written.contains(QStringLiteral("config")));
  EXPECT_FALSE(written.contains(QStringLiteral("0.dat")));
  const QByteArray zero = readExportFile(job.Destination + QStringLiteral("/0"));
  ASSERT_EQ(zero.size(), 10 * 2048);
  EXPECT_EQ(static_cast<uint8_t>(zero[0]), 1 + 3);  // block 0 is universe 3
  EXPECT_EQ(static_cast<uint8_t>(zero[512]), 1);    // block 1 is universe 0
}

// The umlaut must be the single byte FC, where UTF-8 would write two. The first number of an
// entry, the DMX universe, doesn't appear in the config.
TEST(PrepareUSBDiskTimelineExport, TheConfigIsWindows1252WithCRLF) {
  const QByteArray config =
      TimelineExportConfig({{0, 0, QStringLiteral("Bühne")}, {1, 15, QStringLiteral("10.0.0.2")}}, 2);
  EXPECT_EQ(config, QByteArray("interface1=0,B\xfchne\r\ninterface2=15,10.0.0.2\r\nloopmode=2\r\n"));
}

} // namespace
