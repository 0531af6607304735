// Opening a show costs in proportion to its file: fixtures that claim more channels than a rig
// can patch make the show refused quickly, and large rigs that a desk really drives open and save
// as they were.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QFile>

#include "common/DeskHarness.h"
#include "common/ProcessPeak.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "ui/language.h"

namespace {

QString Fixtures(int count, int channelsEach, const QString &extra = {}) {
  // Side by side where they fit into the extended space, else all at channel 1.
  const bool fit = qint64(channelsEach) * count <= CHANNEL_COUNT_EXT_CONST;
  QString xml = QStringLiteral("<devices>");
  for (int i = 0; i < count; ++i)
    xml += QStringLiteral("<device name=\"H%1\" StartChannel=\"%2\" ChannelCount=\"%3\" %4/>")
               .arg(i)
               .arg(fit ? 1 + qint64(i) * channelsEach : 1)
               .arg(channelsEach)
               .arg(extra);
  return xml + QStringLiteral("</devices>");
}

struct TClaimCase {
  const char *what;
  QString show;
  bool refused;
};

// A show is refused with the invalid-file message and a new show from the template is in place (the
// output runs again), or it opens whole; the desk's peak memory grows by less than 100 MB either way.
TEST(DeskShowClaims, AShowIsRefusedOnlyWhenItsFixturesClaimMoreThanARigCanPatch) {
  const TClaimCase cases[] = {
      {"100 fixtures of 262,144 channels", DeskShowXml(Fixtures(100, CHANNEL_COUNT_EXT_CONST)), true},
      {"one fixture of 262,145 channels", DeskShowXml(Fixtures(1, CHANNEL_COUNT_EXT_CONST + 1)), true},
      {"a fixture of 2^31-1 channels", DeskShowXml(Fixtures(1, 2147483647)), true},
      {"three fixtures of 262,144 channels", DeskShowXml(Fixtures(3, CHANNEL_COUNT_EXT_CONST)), true},
      {"two fixtures of 262,144 channels", DeskShowXml(Fixtures(2, CHANNEL_COUNT_EXT_CONST)), false},
      {"eight LED panels of 6,000 pixels",
       DeskShowXml(Fixtures(8, 18000, QStringLiteral("FixtureType=\"8\" LedFrameCols=\"100\" LedFrameRows=\"60\"")),
                   QStringLiteral("ledgeneratorwidth=\"100\" ledgeneratorheight=\"60\"")),
       false},
  };
  TDeskHarness desk;
  TOutputCycle &cycle = *desk.Main().OutputCycle;
  for (const TClaimCase &c : cases) {
    SCOPED_TRACE(c.what);
    desk.Messages.errors.clear();
    const long peakBefore = PeakResidentKB();
    desk.OpenShowXml(c.show, QStringLiteral("claims.show"));
    const long grownKB = PeakResidentKB() - peakBefore;
    EXPECT_LT(grownKB, 100 * 1024);
    const TDevices &devices = *desk.Main().Devices;
    if (c.refused) {
      ASSERT_EQ(desk.Messages.errors.size(), 1u);
      EXPECT_TRUE(desk.Messages.errors[0].startsWith(lErrInvalidFileVeltrano + u'\r'));
      EXPECT_TRUE(desk.Messages.errors[0].contains(QStringLiteral("ChannelCount")) ||
                  desk.Messages.errors[0].contains(QString::number(CHANNEL_CLAIM_LIMIT)))
          << desk.Messages.errors[0].toStdString();
      // The new show from the template: no fixture of the file, and no file name that a Save
      // would write over.
      EXPECT_EQ(devices.Count(), 1);
      EXPECT_TRUE(desk.Main().ShowFile->FileName.isEmpty());
    } else {
      EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
      EXPECT_EQ(devices.Count(), 1 + (c.show.count(QStringLiteral("<device ")))) << "PIXMIX and the fixtures";
    }
    // The output runs again: every tick sends.
    const uint64_t accepted = cycle.TicksAccepted.load();
    const size_t before = desk.Pool().Count();
    desk.Tick(3);
    EXPECT_EQ(cycle.TicksAccepted.load() - accepted, 3u);
    EXPECT_GT(desk.Pool().Count(), before);
  }
}

// The largest rig of the table opens, is saved, and its saved file opens and saves again to the
// same bytes: nothing of its 144,000 channels is lost or added.
TEST(DeskShowClaims, EightLEDPanelsSaveByteIdenticalASecondTime) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(Fixtures(8, 18000, QStringLiteral("FixtureType=\"8\" LedFrameCols=\"100\" "
                                                                  "LedFrameRows=\"60\" LedFrameColorMode=\"2\"")),
                               QStringLiteral("ledgeneratorwidth=\"100\" ledgeneratorheight=\"60\"")),
                   QStringLiteral("panels.show"));
  ASSERT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
  const TDevices &devices = *desk.Main().Devices;
  ASSERT_EQ(devices.Count(), 9);
  EXPECT_EQ(devices.Get(8)->ChannelCount, 18000);
  EXPECT_EQ(devices.Get(8)->ChannelDesc.size(), 18000);

  const QString first = desk.Path(QStringLiteral("shows/first.show"));
  const QString second = desk.Path(QStringLiteral("shows/second.show"));
  ASSERT_TRUE(desk.SaveAs(first));
  ASSERT_TRUE(desk.OpenShow(first));
  ASSERT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
  ASSERT_TRUE(desk.SaveAs(second));
  const QByteArray a = DeskReadFile(first);
  EXPECT_GT(a.count("<desc"), 8 * 18000 - 1);
  EXPECT_EQ(a, DeskReadFile(second));
}

} // namespace
