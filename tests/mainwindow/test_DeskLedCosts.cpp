// What a show's LED geometry costs the desk: the pixels of its panels join the channels its
// fixtures claim, so a show of a few kilobytes that names huge panels is refused before any
// fixture is made, and what opens keeps its memory within the bound of the pixels it holds: the
// LED area is at most 1500 x 1500 pixels (the LED engine keeps 12 canvases of 4 bytes a pixel
// and two sets of work canvases, at the largest area 144 MB, and each effect in use three more
// and its own state, within the LED effect budget of test_DeskLedBudget), and the GIF frames all
// files keep together take at most 64 MiB.
//
// Each show of the table is opened by a fresh desk in a child process (this executable again, for
// the one case), so that its peak memory (getrusage) is its own and not what the cases before it
// left. The child also prints the open's time and the output cycle's median, which nothing asserts.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "mainwindow/ChildDeskSteps.h"
#include "common/ProcessPeak.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "ledfx/GifTestWriter.h"
#include "ledfx/engine/classGIFlibrary.h"
#include "ledfx/engine/classLedFrame.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "platform/GraphicsDrivers.h"
#include "scenes/SceneListsShowSection.h"
#include "ui/language.h"

namespace {
using namespace child_desk;

// Panels side by side on the extended output, `count` of cols x rows pixels in colour mode `mode`.
QString Panels(int count, const QString &cols, const QString &rows, int mode = 2, int channelCount = 3) {
  QString xml = QStringLiteral("<devices>");
  for (int i = 0; i < count; ++i)
    xml += QStringLiteral("<device name=\"P%1\" StartChannel=\"%2\" ChannelCount=\"%3\" FixtureType=\"8\" "
                          "LedFrameColorMode=\"%4\" LedFrameCols=\"%5\" LedFrameRows=\"%6\"/>")
               .arg(i)
               .arg(1 + i * 18000)
               .arg(channelCount)
               .arg(mode)
               .arg(cols, rows);
  return xml + QStringLiteral("</devices>");
}

QString Area(int width, int height) {
  return QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%2\"").arg(width).arg(height);
}

// Scene A of page 0 with an LED configuration (the decks' slots and mixers, as a scene stores it).
QString SceneA(const QString &ledConfig) {
  return QStringLiteral("<states><state name=\"A\" stageIndex=\"0\" stateIndex=\"0\" superfastLEDMode=\"0\" "
                        "superfastLEDConfig=\"%1\"/></states>")
      .arg(QString(ledConfig).replace(u'"', QLatin1String("&quot;")));
}

// Plasma and fire in both decks, every mixer adding.
const char *const kFourEffects = "\"MLMixerMixMode=1\",\"MRMixerMixMode=1\",\"MMMixerMixMode=1\",\"MLLEffectId=3\","
                                 "\"MLREffectId=4\",\"MRLEffectId=3\",\"MRREffectId=4\",";
// The GIF the case writes beside the show, in the left deck's first slot.
const char *const kGifSlot = "\"MLLEffectId=14\",\"MLLGIF=%GIF%\",";

struct TCostCase {
  const char *what;
  QString show;
  bool refused;
  // Bound of the peak memory the open (and the scene, when it plays one) adds, in megabytes.
  int boundMB;
  // Scene A is played after the open; a GIF of this many one-pixel frames on a 199 x 199 picture
  // (small and quick to decode) is written for it first.
  bool playScene = false;
  int gifFrames = 0;
  // What the desk holds afterwards: the LED area, and the kilobytes of GIF frames kept.
  const char *area = nullptr;
  int gifKeptKB = 0;
};

std::vector<TCostCase> CostCases() {
  const QString largest = Area(2048, 2048), area256 = Area(256, 256);
  return {
      {"16 panels of 2048 x 2048 on a 2048 x 2048 area", DeskShowXml(Panels(16, "2048", "2048", 0), largest), true, 40},
      {"eight panels of 100 x 60", DeskShowXml(Panels(8, "100", "60", 2, 18000), Area(100, 60)), false, 60},
      {"one panel of 256 x 256 on a 256 x 256 area", DeskShowXml(Panels(1, "256", "256"), area256), false, 60},
      {"the 2048 x 2048 area alone (read as 1500 x 1500)", DeskShowXml(QString(), largest), false, 200, false, 0,
       "1500x1500"},
      {"four effects in the decks on the largest area", DeskShowXml(SceneA(kFourEffects), largest), false, 400, true, 0,
       "1500x1500"},
      // The GIF's frames kept whole at the size it holds (smaller than the area): 200 frames
      // of 199 x 199 x 4 bytes, 31 MB.
      {"a GIF of 200 frames on a 256 x 256 area", DeskShowXml(Panels(1, "256", "256") + SceneA(kGifSlot), area256),
       false, 100, true, 200, "256x256", 200 * 199 * 199 * 4 / 1024},
      {"a GIF of 1,000 frames on a 256 x 256 area (more than the GIF frames may keep)",
       DeskShowXml(Panels(1, "256", "256") + SceneA(kGifSlot), area256), false, 60, true, 1000, "256x256", 0},
  };
}

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
         usage.ru_stime.tv_usec / 1e3;
}

// The resident size now, in kilobytes.
long ResidentKB() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return PeakResidentKB();
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : PeakResidentKB();
}

constexpr const char *kCaseVariable = "VELTRANO_LED_COST_CASE";

// The child: one show of the table in a fresh desk; its figures on one line of the output.
TEST(DeskLedCosts, DISABLED_OneShowInAFreshDesk) {
  const int index = qEnvironmentVariableIntValue(kCaseVariable);
  const std::vector<TCostCase> cases = CostCases();
  ASSERT_LT(index, int(cases.size()));
  const TCostCase &c = cases[size_t(index)];
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  const QString gif = desk.Path(QStringLiteral("scene.gif"));
  if (c.gifFrames > 0) {
    QFile f(gif);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(giftest::BombGif(199, 199, 1, 1, c.gifFrames));
  }
  desk.Tick(5);
  const long residentBefore = ResidentKB();
  const double cpuBefore = CpuMs();
  QElapsedTimer wall;
  wall.start();
  const QString file = desk.OpenShowXml(QString(c.show).replace(QLatin1String("%GIF%"), gif), QStringLiteral("costs.show"));
  const qint64 openMs = wall.elapsed();
  const double openCpuMs = CpuMs() - cpuBefore;
  if (c.playScene) {
    // The scene's LED configuration is taken by the next tick; a GIF it names is decoded on the
    // library's worker and put in place by the user-interface thread.
    main.PendingSceneLedChange->Set(0, 0, -1);
    desk.Tick(2);
    GetGIFLibInstance()->WaitIdle();
    desk.ProcessEvents();
  }
  // The cycle as the output thread runs it, once the show is in place.
  std::vector<qint64> ticks;
  const size_t sentBefore = desk.Pool().Count();
  for (int i = 0; i < 25; ++i) {
    QElapsedTimer t;
    t.start();
    desk.TickOutput(1);
    ticks.push_back(t.nsecsElapsed() / 1000);
  }
  desk.ProcessEvents();
  std::nth_element(ticks.begin(), ticks.begin() + 12, ticks.end());
  const long grownKB = PeakResidentKB() - residentBefore;
  const bool sent = desk.Pool().Count() > sentBefore;
  const bool openedFile = main.ShowFile->FileName == file;
  const bool noFileName = main.ShowFile->FileName.isEmpty();
  bool sameBytes = true;
  if (!c.refused && desk.Messages.errors.isEmpty()) {
    // What opens saves to the same bytes a second time.
    const QString first = desk.Path(QStringLiteral("shows/first.show"));
    const QString second = desk.Path(QStringLiteral("shows/second.show"));
    sameBytes = desk.SaveAs(first) && desk.OpenShow(first) && desk.SaveAs(second) &&
                DeskReadFile(first) == DeskReadFile(second);
  }
  std::printf("LEDCOST grownKB=%ld openMs=%lld openCpuMs=%.0f tickUs=%lld errors=%d devices=%d sent=%d "
              "openedFile=%d noFileName=%d sameBytes=%d area=%dx%d gifKeptKB=%lld\n",
              grownKB, static_cast<long long>(openMs), openCpuMs, static_cast<long long>(ticks[12]),
              int(desk.Messages.errors.size()), main.Devices->Count(), int(sent), int(openedFile),
              int(noFileName), int(sameBytes), LEDMaxWidth, LEDMaxHeight,
              static_cast<long long>(GetGIFLibInstance()->KeptBytes() / 1024));
  for (const QString &e : desk.Messages.errors)
    std::printf("LEDCOST-ERROR %s\n", qPrintable(QString(e).replace(u'\r', u' ')));
  std::fflush(stdout);
}

// Damaged LED geometry at the desk: what no rig can patch is refused with the invalid-file message,
// the template show in force and the output running; a side of 0 or below, or beyond the area, is
// read as one pixel, and an area beyond the bound as the largest the show set-up makes.
TEST(DeskLedCosts, DamagedLEDGeometryIsRefusedOrReadWithinTheArea) {
  struct TCase {
    const char *what;
    QString show;
    bool refused;
    int areaWidth, areaHeight, cols, rows;  // as read, when it opens
  };
  const TCase cases[] = {
      {"a 65,536 x 65,536 panel", DeskShowXml(Panels(1, "65536", "65536"), Area(64, 32)), true, 0, 0, 0, 0},
      {"16 panels of 2048 x 2048 on the show's default area", DeskShowXml(Panels(16, "2048", "2048", 0)), true, 0, 0, 0, 0},
      {"a 1500 x 1500 panel on the largest area", DeskShowXml(Panels(1, "1500", "1500", 0), Area(2048, 2048)), true, 0, 0, 0, 0},
      {"a panel of 0 x -5", DeskShowXml(Panels(1, "0", "-5"), Area(64, 32)), false, 64, 32, 1, 1},
      {"a 65,536 x 1 panel", DeskShowXml(Panels(1, "65536", "1"), Area(64, 32)), false, 64, 32, 1, 1},
      {"a 64 x 32 panel on an area of 0 x -5", DeskShowXml(Panels(1, "64", "32"), Area(0, -5)), false, 1, 1, 1, 1},
      {"a 64 x 32 panel filling its area", DeskShowXml(Panels(1, "64", "32"), Area(64, 32)), false, 64, 32, 64, 32},
  };
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    desk.Messages.errors.clear();
    desk.OpenShowXml(c.show, QStringLiteral("geometry.show"));
    const TDevices &devices = *main.Devices;
    if (c.refused) {
      ASSERT_EQ(desk.Messages.errors.size(), 1u);
      EXPECT_TRUE(desk.Messages.errors[0].startsWith(lErrInvalidFileVeltrano + u'\r'));
      EXPECT_TRUE(desk.Messages.errors[0].contains(QLatin1String("LED pixels"))) << desk.Messages.errors[0].toStdString();
      EXPECT_EQ(devices.Count(), 1);
      EXPECT_TRUE(main.ShowFile->FileName.isEmpty());
      EXPECT_EQ(LEDMaxWidth, 20);
    } else {
      EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
      ASSERT_EQ(devices.Count(), 2);
      EXPECT_EQ(LEDMaxWidth, c.areaWidth);
      EXPECT_EQ(LEDMaxHeight, c.areaHeight);
      EXPECT_EQ(main.LedFramesGlobal->MaxWidth(), c.areaWidth);
      EXPECT_EQ(devices.Get(1)->GetLedFrameCols(), c.cols);
      EXPECT_EQ(devices.Get(1)->GetLedFrameRows(), c.rows);
    }
    // The output runs: every tick sends.
    const uint64_t accepted = main.OutputCycle->TicksAccepted.load();
    const size_t before = desk.Pool().Count();
    desk.Tick(3);
    EXPECT_EQ(main.OutputCycle->TicksAccepted.load() - accepted, 3u);
    EXPECT_GT(desk.Pool().Count(), before);
  }
}


TEST(DeskLedCosts, EachShowOfTheTableOpensOrIsRefusedWithinItsMemoryBound) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const std::vector<TCostCase> cases = CostCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const TCostCase &c = cases[i];
    SCOPED_TRACE(c.what);
    QString output;
    std::printf("%s: ", c.what);
    ASSERT_NO_FATAL_FAILURE(
        RunInFreshDesk(kCaseVariable, i, "DeskLedCosts.DISABLED_OneShowInAFreshDesk", "LEDCOST ", output));
    if (c.refused) {
      EXPECT_EQ(Figure(output, "errors"), 1) << output.toStdString();
      EXPECT_TRUE(output.contains(QLatin1String("LEDCOST-ERROR ") + QString(lErrInvalidFileVeltrano).replace(u'\r', u' ')))
          << output.toStdString();
      // The new show from the template: no fixture of the file, and no file name a Save would
      // write over.
      EXPECT_EQ(Figure(output, "devices"), 1) << "only the LED generator";
      EXPECT_EQ(Figure(output, "noFileName"), 1);
    } else {
      EXPECT_EQ(Figure(output, "errors"), 0) << output.toStdString();
      EXPECT_EQ(Figure(output, "openedFile"), 1);
      EXPECT_EQ(Figure(output, "sameBytes"), 1);
    }
    EXPECT_EQ(Figure(output, "sent"), 1) << "the output runs with the show in force";
    // A sanitizer build's allocator keeps freed blocks in quarantine and its shadow memory grows
    // with every page touched: its peak says nothing of what the desk keeps.
    if (!kLeakCheckedBuild) {
      EXPECT_LT(Figure(output, "grownKB"), c.boundMB * 1024);
    }
    if (c.area) {
      EXPECT_TRUE(output.contains(QStringLiteral("area=") + QLatin1String(c.area))) << output.toStdString();
    }
    EXPECT_EQ(Figure(output, "gifKeptKB"), c.gifKeptKB);
  }
}

} // namespace
