// Desk-level cases of the pads: the real main window offscreen (tests/common/DeskHarness.h),
// shows opened and saved, ticks run, ArtDmx checked.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "engine/OutputCycle.h"
#include "mainwindow/MainPads.h"
#include "mainwindow/frMain.h"
#include "pads/classPadConfig.h"
#include "pads/classPads.h"

namespace {
QString Dimmer(int channel, const QString &name = QStringLiteral("Dim_1")) {
  return QStringLiteral("<devices><device name=\"%2\" StartChannel=\"%1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                        "DimmerChannel=\"1\"/></devices>")
      .arg(channel)
      .arg(name);
}
}  // namespace

// A scene without pads configuration enables the effect pads; a channel given to effect pad 1
// carries the default sine, one step every ten ticks.
TEST(PadsDesk, EffectPadOneCarriesTheSineOnTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(Dimmer(3));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.Pads);
  ASSERT_EQ(main.Pads->Count(), 10);
  main.LoadPadsConfig(TPadsConfig());
  main.Pads->AddChannelToEffects(3, 1);
  // Loading the configuration took the forced first step (152) before the channel was added;
  // the ticks go on from there.
  std::vector<int> steps;
  int last = std::max(desk.Channel(0, 3), 0);  // -1: nothing sent yet
  for (int tick = 1; tick <= 40; ++tick) {
    desk.Tick();
    const int now = desk.Channel(0, 3);
    if (now != last) {
      EXPECT_EQ(tick % 10, 0) << "a step at tick " << tick;
      steps.push_back(now);
    }
    last = now;
  }
  EXPECT_EQ(steps, std::vector<int>({176, 199, 218, 234}));
  EXPECT_TRUE(main.PadViewChanged.load() || main.PadViewRepaints > 0);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();

  // Removed from the effect pads, the channel keeps the last value written.
  main.Pads->RemoveChannelFromEffects(3);
  desk.Tick(10);
  EXPECT_EQ(desk.Channel(0, 3), 234);
}

TEST(PadsDesk, ThePadsSectionIsReadAndSavedUnchanged) {
  TDeskHarness desk;
  const QString pads = QStringLiteral(
      "<pads><pad><points><point x1=\"100\" y1=\"200\" /><point x1=\"65535\" y1=\"0\" /></points><points />"
      "</pad><pad><points><point x1=\"5\" y1=\"6\" /></points></pad></pads>");
  desk.OpenShowXml(Dimmer(1) + pads);
  TfrmMain &main = desk.Main();
  EXPECT_EQ(main.Pads->Get(0)->Count(), 2);
  EXPECT_EQ(main.Pads->Get(0)->Set(0)->Count(), 2);
  EXPECT_EQ(main.Pads->Get(1)->GetActivePoints()->Count(), 1);
  ASSERT_TRUE(desk.Save());
  const QByteArray first =
      DeskSection(DeskReadFile(main.ShowFile ? desk.Path(QStringLiteral("shows/desk.show")) : QString()), "pads");
  ASSERT_FALSE(first.isEmpty());
  EXPECT_TRUE(first.contains("<point x1=\"65535\" y1=\"0\" />")) << first.toStdString();
  desk.OpenShow(desk.Path(QStringLiteral("shows/desk.show")));
  ASSERT_TRUE(desk.Save());
  EXPECT_EQ(DeskSection(DeskReadFile(desk.Path(QStringLiteral("shows/desk.show"))), "pads"), first);

  // A new show has ten pads with one empty set each.
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(main.Pads->GetTotalPadsCount(), 10);
}

TEST(PadsDesk, ThePointsMenuSavesAndLoadsTheActivePadsSet) {
  TDeskHarness desk;
  desk.OpenShowXml(Dimmer(1));
  TfrmMain &main = desk.Main();
  const QString file = desk.Path(QStringLiteral("mine"));
  QStringList asked;
  main.Pads->FileDialog = [&](bool save, const QString &folder, const QString &filter) {
    asked << QStringLiteral("%1 %2 %3").arg(save ? "save" : "open", folder, filter);
    return save ? file : file + QStringLiteral(".points");
  };
  main.Pads->NewPosition(0x1234, 0x5678, false);
  main.Pads->ActivePadAddCurrentPoint();
  main.findChild<QAction *>(QStringLiteral("mnuSavePoints"))->trigger();
  ASSERT_TRUE(QFile::exists(file + QStringLiteral(".points")));
  main.findChild<QAction *>(QStringLiteral("mnuLoadPoints"))->trigger();
  EXPECT_EQ(main.Pads->ActivePad()->Count(), 2);
  EXPECT_EQ(main.Pads->GetActivePadX(), 0x1234);
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked[0].endsWith(QStringLiteral("points points|*.points"))) << asked[0].toStdString();
  EXPECT_TRUE(desk.Messages.errors.isEmpty());

  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // Other tools read the file: well-formed for xmllint, the flag for xmlstarlet.
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (!xmllint.isEmpty()) {
    EXPECT_EQ(RunToEnd(xmllint, {QStringLiteral("--noout"), file + QStringLiteral(".points")}), 0);
  }
  const QString xmlstarlet = QStandardPaths::findExecutable(QStringLiteral("xmlstarlet"));
  if (!xmlstarlet.isEmpty()) {
    QProcess p;
    p.start(xmlstarlet, {QStringLiteral("sel"), QStringLiteral("-t"), QStringLiteral("-v"),
                         QStringLiteral("/pointsdef/@autoload"), file + QStringLiteral(".points")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("false"));
  }
}

TEST(PadsDesk, TheFixtureSelectionAndPickUpReachTheActivePad) {
  TDeskHarness desk;
  desk.OpenShowXml(Dimmer(1));
  TfrmMain &main = desk.Main();
  IPadSelection *links = main.TextsLinks.Pads;
  ASSERT_NE(links, nullptr);
  EXPECT_TRUE(links->HasActivePad());
  EXPECT_TRUE(links->ActivePadIsPanTilt());
  links->SetActivePadDevices(QStringLiteral("MH1,\"MH 2\""));
  EXPECT_EQ(*main.Pads->GetActivePadSelectedDevices(), QStringList({QStringLiteral("MH1"), QStringLiteral("MH 2")}));
  links->SetActivePadX(1000);
  links->SetActivePadY(70000);
  EXPECT_EQ(main.Pads->GetActivePadX(), 1000);
  EXPECT_EQ(main.Pads->GetActivePadY(), 70000 & 0xFFFF);
  main.Pads->Editing = true;
  EXPECT_TRUE(links->EditingMode());
  links->SetEditingDevices(QStringLiteral("A,B"));
  EXPECT_EQ(main.Pads->SelectedDevicesEditing.size(), 2);
  // Processing runs again after every guarded change.
  EXPECT_TRUE(main.OutputCycle->FCanProcessDMX.load());
}

// A "pads" section with a value that is not a number is reported; the desk goes on with a new
// show's pads.
TEST(PadsDesk, ABadPadsSectionIsReportedAndLosesNothingElse) {
  TDeskHarness desk;
  desk.OpenShowXml(Dimmer(1) + QStringLiteral("<pads><pad><points><point x1=\"abc\"/></points></pad></pads>"));
  EXPECT_FALSE(desk.Messages.errors.isEmpty());
  TfrmMain &main = desk.Main();
  ASSERT_EQ(main.Pads->Count(), 10);
  EXPECT_EQ(main.Pads->GetTotalPadsCount(), 10);
  desk.Tick(2);
  EXPECT_TRUE(main.OutputCycle->FCanProcessDMX.load());
}
