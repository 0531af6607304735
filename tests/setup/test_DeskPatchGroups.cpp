// Desk-level cases of the patch window's wizard groups and pairs, fixture test and "Clear SHOW":
// the real program opens the window from "SHow", the operator clicks its controls, and the
// result is in the wizard panel, the group list, on the wire and in the saved show.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>

#include "DeskArtNetReplay.h"
#include "PatchTestUtil.h"
#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/DeskWizardPresets.h"
#include "common/ModalDialogs.h"
#include "model/ChannelProcessing.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowFile.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/NamespaceTestUtil.h"
#include "interfaces/NetTestUtil.h"
#include "ledfx/engine/classLedFrame.h"
#include "mainwindow/MainPatch.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/frMain.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "platform/classUDPFactory.h"
#include "setup/frShowSetUp.h"
#include "ui/frMessageDialog.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardMain.h"

namespace {

// Two moving heads (dimmer, pan, tilt) and two dimmers, none grouped.
const char *const GROUPS_SHOW =
    "<devices>"
    "<device name=\"Spot1\" StartChannel=\"1\" ChannelCount=\"3\" FixtureType=\"3\" DimmerAvailable=\"True\" "
    "DimmerChannel=\"1\" PanAvailable=\"True\" PanChannel=\"2\" TiltAvailable=\"True\" TiltChannel=\"3\"/>"
    "<device name=\"Spot2\" StartChannel=\"11\" ChannelCount=\"3\" FixtureType=\"3\" DimmerAvailable=\"True\" "
    "DimmerChannel=\"1\" PanAvailable=\"True\" PanChannel=\"2\" TiltAvailable=\"True\" TiltChannel=\"3\"/>"
    "<device name=\"Wash_1\" StartChannel=\"21\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\"/>"
    "<device name=\"Wash_2\" StartChannel=\"22\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\"/>"
    "</devices>";

void pressGroupsShow(TDeskHarness &desk) {
  auto *button = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"));
  ASSERT_NE(button, nullptr);
  button->click();
}

QString groupsAndPairs(const TDevices &devices) {
  QStringList list;
  for (int i = 1; i < devices.Count(); ++i) {
    const TDevice &d = *devices.Get(i);
    list << QStringLiteral("%1:%2>%3").arg(d.DeviceName).arg(d.WizardGroup).arg(d.PairName);
  }
  return list.join(u' ');
}

} // namespace

// A show patched without groups: the wizard panel has only MASTER. "Auto" for groups and for
// pairs in the patch window gives the wizard panel and the group list the new groups; a preset run
// on one of them reaches the wire, and groups, names and pairs survive save and reopen.
TEST(DeskPatchGroups, AutoGroupsReachTheWizardsTheGroupListAndTheShowFile) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(GROUPS_SHOW) + DeskDimmerPresets()));
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.WizardArea, nullptr);
  TfrmWizardMain *panel = main.WizardArea->Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->lstGroups->count(), 1);
  // The pad column's "Wizard" button stands there only while the show has a wizard group.
  auto *wizardButton = main.findChild<QAbstractButton *>(QStringLiteral("btWizard"));
  ASSERT_NE(wizardButton, nullptr);
  EXPECT_TRUE(wizardButton->isHidden());

  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
    shown = true;
    QTest::mouseClick(window->btGroupAuto, Qt::LeftButton);
    QTest::mouseClick(window->btPairAuto, Qt::LeftButton);
    QTest::mouseClick(window->btOk, Qt::LeftButton);
  });
  pressGroupsShow(desk);
  ASSERT_TRUE(shown);
  EXPECT_EQ(groupsAndPairs(*main.Devices), "Spot1:0>Spot2 Spot2:0>Spot1 Wash_1:1> Wash_2:1>");
  EXPECT_TRUE(main.ShowFile->Modified);
  EXPECT_FALSE(wizardButton->isHidden()) << "the set-up that made the first groups closed without the Wizard button";
  EXPECT_GT(wizardButton->height(), 0);

  // The wizard panel lists both groups, the group list has them as system groups.
  ASSERT_EQ(panel->lstGroups->count(), 3);
  EXPECT_EQ(panel->RowWizard(1), main.WizardController->GetWizard(0));
  EXPECT_EQ(panel->RowWizard(2), main.WizardController->GetWizard(1));
  EXPECT_TRUE(panel->lstGroups->item(1)->text().contains(QStringLiteral("Spot")))
      << panel->lstGroups->item(1)->text().toStdString();
  EXPECT_GE(main.DeviceGroup->IndexOf(QStringLiteral("*1 - Spot")), 0);
  EXPECT_GE(main.DeviceGroup->IndexOf(QStringLiteral("*2 - Wash")), 0);

  // A preset on the Wash group puts its level on both dimmers.
  main.OnExternalCommand(QStringLiteral("WG02"), 255, 0, 0, 0);
  ASSERT_EQ(panel->GetSelectedWizardId(), 1);
  TWizardParameterChannel &wash = *main.WizardController->GetWizard(1)->WizardParameterDimmer;
  wash.SetSolo(true);
  main.OnExternalCommand(QStringLiteral("SF11"), 200, 0, 0, 0);
  EXPECT_EQ(wash.SelectedName(), QStringLiteral("Half"));
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 21), 128);
  EXPECT_EQ(desk.Channel(0, 22), 128);

  const QString file = desk.Path(QStringLiteral("shows/groups.show"));
  ASSERT_TRUE(desk.SaveAs(file));
  ASSERT_TRUE(desk.NewShow());
  ASSERT_TRUE(desk.OpenShow(file));
  EXPECT_EQ(groupsAndPairs(*main.Devices), "Spot1:0>Spot2 Spot2:0>Spot1 Wash_1:1> Wash_2:1>");
  EXPECT_EQ(main.WizardController->GetDisplayName(0), QStringLiteral("1 - Spot"));
  EXPECT_EQ(main.WizardController->GetDisplayName(1), QStringLiteral("2 - Wash"));
  EXPECT_EQ(panel->lstGroups->count(), 3);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// "Test DMX fixtures" lights the selected moving head on the wire (pan and tilt centred, dimmer
// open, every other fixture at its default), and the show's own levels come back when the window
// closes.
TEST(DeskPatchGroups, FixtureTestOnTheWireAndBackAfterClose) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(GROUPS_SHOW) + DeskDimmerPresets()));
  TfrmMain &main = desk.Main();
  for (auto [channel, level] : {std::pair{1, 30}, {2, 10}, {3, 20}, {21, 99}})
    desk.SetLevel(channel, level);
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(0, 2), 10);

  desk.Main().PatchSeams().RunSetUp = [&](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
    window.Load(options);
    window.show();
    QTest::mouseClick(window.ckTestFixtures, Qt::LeftButton, {}, QPoint(8, window.ckTestFixtures->height() / 2));
    EXPECT_TRUE(window.ckTestFixtures->isChecked());
    SelectPatchRows(window, {QStringLiteral("Spot1")});
    desk.Tick(2);
    EXPECT_EQ(desk.Channel(0, 1), 255);
    EXPECT_EQ(desk.Channel(0, 2), 127);
    EXPECT_EQ(desk.Channel(0, 3), 127);
    EXPECT_EQ(desk.Channel(0, 21), 0); // not tested: at its default
    QTest::mouseClick(window.btOk, Qt::LeftButton);
    return false;
  };
  pressGroupsShow(desk);
  EXPECT_FALSE(main.OutputPipeline->Controls.wpTestFixtures.load());
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 30);
  EXPECT_EQ(desk.Channel(0, 2), 10);
  EXPECT_EQ(desk.Channel(0, 21), 99);
  for (int channel : {1, 2, 3, 21})
    POEditDMXManual.channels[static_cast<size_t>(channel)] = -1;
}

// "Clear SHOW" with OK empties scenes and the F-keys (saved without scenes, F1..F12 blank); with
// Cancel nothing changes.
TEST(DeskPatchGroups, ClearShowEmptiesScenesAndFunctionKeysOnlyWithOk) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(
      DeskDimmerScenes({{"First", 0, 0, 40}}) +
      QStringLiteral("<extraFunctionsMainWindow columnCount=\"12\" rowCount=\"1\"><pages>"
                     "<page name=\"Page 1\" onlyOne=\"false\"/></pages>"
                     "<extraFunction functionType=\"0\"/><extraFunction functionType=\"0\"/>"
                     "<extraFunction functionType=\"1\" name=\"Nine\" activeWhilePressed=\"false\">"
                     "<extraFunctionManualValue><macro macroname=\"\"><items><item channel=\"9\" value=\"90\"/>"
                     "</items></macro></extraFunctionManualValue></extraFunction></extraFunctionsMainWindow>")));
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.wButtonContainerExtraFunction, nullptr);
  const auto f3 = [&] { return main.wButtonContainerExtraFunction->GetButtons(2, 0)->FCaption; };
  ASSERT_EQ(f3(), QStringLiteral("Nine"));
  const QString file = desk.Path(QStringLiteral("shows/clear.show"));

  for (const QString &answer : {lCancel, lOk}) {
    bool asked = false;
    whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
      whenShown<TfrmMessageDialog>([&](TfrmMessageDialog *d) {
        asked = true;
        ClickMessageButton(*d, answer);
      });
      QTest::mouseClick(window->btCleanShow, Qt::LeftButton);
      QTest::mouseClick(window->btOk, Qt::LeftButton);
    });
    pressGroupsShow(desk);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(desk.SaveAs(file));
    const QByteArray states = DeskSection(DeskReadFile(file), "states");
    if (answer == lCancel) {
      EXPECT_TRUE(states.contains("First")) << states.toStdString();
      EXPECT_EQ(f3(), QStringLiteral("Nine"));
    } else {
      EXPECT_FALSE(states.contains("<state ")) << states.toStdString();
      for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(main.wButtonContainerExtraFunction->GetButtons(i, 0)->FCaption.isEmpty()) << "F" << i + 1;
    }
  }
  // The patch itself stays.
  EXPECT_EQ(main.Devices->Count(), 2);
}

// An independent decoder reads the test on the wire: in a network namespace of its own (only
// loopback there), the ArtDmx datagrams the desk's Art-Net interface built while the moving head
// was tested, and after the window closed, go to 127.0.0.1 while tshark captures them. Skipped,
// with the reason, where a namespace or a capture cannot be made.
namespace {
constexpr const char *kInside = "VELTRANO_PATCH_TEST_INSIDE";
}

TEST(DeskPatchGroups, TsharkSeesTheTestedHeadAndThenTheShow) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  RunInOwnNetworkNamespace("DeskPatchGroups.TsharkInside", kInside, 240000);
}

TEST(DeskPatchGroups, TsharkInside) {
  SKIP_UNLESS_INSIDE_NAMESPACE(kInside);
  SKIP_UNLESS_LOOPBACK_UP();
  const QString sinkIP = QStringLiteral("127.0.0.1");
  constexpr int PACKETS = 2;
  TArtNetCapture cap(sinkIP, PACKETS);
  if (!cap.Started())
    GTEST_SKIP() << cap.Why();

  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(GROUPS_SHOW) + DeskDimmerPresets()));
  for (auto [channel, level] : {std::pair{1, 30}, {2, 10}, {3, 20}})
    desk.SetLevel(channel, level);
  std::vector<std::vector<uint8_t>> packets;
  const auto last = [&] { return DeskLastArtDmxUniverse0(desk, sinkIP); };
  desk.Main().PatchSeams().RunSetUp = [&](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
    window.Load(options);
    window.show();
    QTest::mouseClick(window.ckTestFixtures, Qt::LeftButton, {}, QPoint(8, window.ckTestFixtures->height() / 2));
    SelectPatchRows(window, {QStringLiteral("Spot1")});
    desk.Tick(2);
    packets.push_back(last());
    QTest::mouseClick(window.btOk, Qt::LeftButton);
    return false;
  };
  pressGroupsShow(desk);
  desk.Tick(2);
  packets.push_back(last());
  for (int channel : {1, 2, 3})
    POEditDMXManual.channels[static_cast<size_t>(channel)] = -1;
  ASSERT_EQ(packets.size(), size_t(PACKETS));
  ASSERT_FALSE(packets[0].empty());

  if (!DeskReplayToCapture(cap, sinkIP, packets))
    GTEST_SKIP() << cap.Why();
  const QStringList lines = cap.Fields({"artnet.header.opcode", "dmx_chan.data_filter"});
  ASSERT_EQ(lines.size(), PACKETS) << cap.Log().toStdString();
  QStringList data;
  for (const QString &line : lines) {
    ASSERT_TRUE(line.startsWith(QStringLiteral("0x5000|"))) << line.toStdString();
    data << line.section(u'|', 1).remove(u':').remove(u',');
  }
  // Dimmer, pan and tilt of the head: tested, then the show's.
  const auto sent = [&](const char *levels) {
    return std::any_of(data.begin(), data.end(), [&](const QString &d) { return d.startsWith(QLatin1String(levels)); });
  };
  EXPECT_TRUE(sent("ff7f7f")) << data.join(u' ').toStdString();
  EXPECT_TRUE(sent("1e0a14")) << data.join(u' ').toStdString();
}

namespace {

// Three moving heads (dimmer, pan, fine pan, tilt, fine tilt) whose groups and pairs a file
// brings out of range: a group past the twenty, a negative one, one at the integer's end; a
// head paired with itself and one with a name no fixture bears.
const char *const BAD_GROUPS_SHOW =
    "<devices>"
    "<device name=\"Head1\" StartChannel=\"1\" ChannelCount=\"5\" FixtureType=\"3\" WizardGroup=\"25\" "
    "PairName=\"Head1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" PanAvailable=\"True\" PanChannel=\"2\" "
    "FinePanAvailable=\"True\" FinePanChannel=\"3\" TiltAvailable=\"True\" TiltChannel=\"4\" "
    "FineTiltAvailable=\"True\" FineTiltChannel=\"5\"/>"
    "<device name=\"Head2\" StartChannel=\"11\" ChannelCount=\"5\" FixtureType=\"3\" WizardGroup=\"-7\" "
    "PairName=\"Nobody\" DimmerAvailable=\"True\" DimmerChannel=\"1\" PanAvailable=\"True\" PanChannel=\"2\" "
    "FinePanAvailable=\"True\" FinePanChannel=\"3\" TiltAvailable=\"True\" TiltChannel=\"4\" "
    "FineTiltAvailable=\"True\" FineTiltChannel=\"5\"/>"
    "<device name=\"Head3\" StartChannel=\"21\" ChannelCount=\"5\" FixtureType=\"3\" WizardGroup=\"2147483647\" "
    "DimmerAvailable=\"True\" DimmerChannel=\"1\" PanAvailable=\"True\" PanChannel=\"2\" "
    "FinePanAvailable=\"True\" FinePanChannel=\"3\" TiltAvailable=\"True\" TiltChannel=\"4\" "
    "FineTiltAvailable=\"True\" FineTiltChannel=\"5\"/>"
    "</devices>";

int headWord(const TDeskHarness &desk, int start, int coarse) {
  return desk.Channel(0, start + coarse - 1) * 256 + desk.Channel(0, start + coarse);
}

} // namespace

// Groups and pairs out of range in a show file are read as none, so the list, the group and pair
// boxes, Auto and the wizards agree: Auto then groups and pairs the heads, a pattern that uses
// pairs moves the paired heads mirrored, and the saved show reads back the same.
TEST(DeskPatchGroups, GroupsAndPairsAFileBringsOutOfRangeReadAsNone) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(BAD_GROUPS_SHOW)));
  TfrmMain &main = desk.Main();
  EXPECT_EQ(groupsAndPairs(*main.Devices), "Head1:-1> Head2:-1> Head3:-1>");
  // No wizard drives them: the heads stand at their default levels.
  desk.Tick(2);
  EXPECT_EQ(headWord(desk, 1, 2), headWord(desk, 21, 2));

  QStringList cells;
  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
    shown = true;
    for (const char *name : {"Head1", "Head2", "Head3"}) {
      const QTreeWidgetItem *row = PatchRow(*window, QLatin1String(name));
      ASSERT_NE(row, nullptr);
      cells << row->text(5) + u'|' + row->text(6);
      SelectPatchRows(*window, {QLatin1String(name)});
      EXPECT_EQ(window->cbGroup->currentIndex(), -1) << name;
      EXPECT_EQ(window->cbPair->currentText(), lWizardNoPair) << name;
    }
    ClickPatchButton(window->btGroupAuto);
    ClickPatchButton(window->btPairAuto);
    ClickPatchButton(window->btOk);
  });
  pressGroupsShow(desk);
  ASSERT_TRUE(shown);
  const QString noGroup = main.WizardController->GetDisplayName(-1) + u'|';
  EXPECT_EQ(cells, (QStringList{noGroup, noGroup, noGroup}));
  EXPECT_EQ(groupsAndPairs(*main.Devices), "Head1:0>Head3 Head2:0> Head3:0>Head1");

  // The group's pattern with pairs: Head1 and Head3 mirrored, Head2 on the pattern itself.
  TWizardConfigs scene;
  scene.Get(0).WizardParameterPanTilt =
      QStringLiteral("Solo=1,Off=0,EffectId=0,Speed=3,Smooth=0,UsePair=1,Zoom=100,PatternName=Circle");
  main.WizardController->LoadConfigurations(scene, TWizardConfig());
  constexpr int centre = 32639;
  bool moved = false;
  for (int i = 0; i < 12; ++i) {
    desk.Tick();
    const int pan1 = headWord(desk, 1, 2), pan2 = headWord(desk, 11, 2), pan3 = headWord(desk, 21, 2);
    EXPECT_LE(std::abs((pan1 - centre) + (pan3 - centre)), 1) << i;
    EXPECT_EQ(headWord(desk, 1, 4), headWord(desk, 21, 4)) << i;
    EXPECT_EQ(pan1, pan2) << i;
    moved = moved || std::abs(pan1 - centre) > 100;
  }
  EXPECT_TRUE(moved);

  const QString file = desk.Path(QStringLiteral("shows/badgroups.show"));
  ASSERT_TRUE(desk.SaveAs(file));
  ASSERT_TRUE(desk.NewShow());
  ASSERT_TRUE(desk.OpenShow(file));
  EXPECT_EQ(groupsAndPairs(*main.Devices), "Head1:0>Head3 Head2:0> Head3:0>Head1");
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

namespace {

void clickPatchRow(TfrmShowSetUp &window, const QString &name) {
  QTreeWidgetItem *row = PatchRow(window, name);
  ASSERT_NE(row, nullptr) << name.toStdString();
  window.lst->scrollToItem(row);
  QTest::mouseClick(window.lst->viewport(), Qt::LeftButton, {}, window.lst->visualItemRect(row).center());
  window.UpdateSelectionState();
}

} // namespace

// With "Test DMX fixtures" on, an LED panel once selected stays lit on the wire together with the
// ordinary fixture selected alone after it, until testing ends: another tab or the window's close
// hands both back to the show.
TEST(DeskPatchGroups, ATestedLEDPanelStaysLitUntilTestingEnds) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QStringLiteral(
      "<devices><device name=\"Panel\" StartChannel=\"10\" ChannelCount=\"6\" FixtureType=\"8\" LedFrameCols=\"2\" "
      "LedFrameRows=\"1\" LedFrameColorMode=\"2\"/><device name=\"Pack\" StartChannel=\"30\" ChannelCount=\"2\"/>"
      "</devices>")));
  TfrmMain &main = desk.Main();
  const auto lit = [&desk](int from, int to) {
    QList<int> levels;
    for (int c = from; c <= to; ++c)
      levels << desk.Channel(0, c);
    return levels;
  };
  const QList<int> panelLit(6, 255), panelDark(6, 0), packLit(2, 128), packDark(2, 0);
  desk.Tick(2);
  ASSERT_EQ(lit(10, 15), panelDark);
  const TLedFrame *frame = main.LedFramesGlobal->GetFrame(QStringLiteral("Panel"));
  ASSERT_NE(frame, nullptr);

  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
    shown = true;
    ClickPatchButton(window->ckTestFixtures);
    clickPatchRow(*window, QStringLiteral("Panel"));
    desk.Tick(2);
    EXPECT_EQ(lit(10, 15), panelLit);
    clickPatchRow(*window, QStringLiteral("Pack"));
    ASSERT_EQ(window->lst->selectedItems().size(), 1);
    desk.Tick(2);
    EXPECT_EQ(wpTestFixturesLEDFrame.load(), frame);
    EXPECT_EQ(lit(10, 15), panelLit) << "the panel stays lit with the fixture selected after it";
    EXPECT_EQ(lit(30, 31), packLit);

    // Another tab ends the test: both go back to the show.
    ClickPatchTab(*window, window->tsChannelDef);
    desk.Tick(2);
    EXPECT_EQ(wpTestFixturesLEDFrame.load(), nullptr);
    EXPECT_EQ(lit(10, 15), panelDark);
    EXPECT_EQ(lit(30, 31), packDark);

    // Back on the fixtures, the panel lit again; closing the window ends the test as well.
    ClickPatchTab(*window, window->tsFixtures);
    clickPatchRow(*window, QStringLiteral("Panel"));
    clickPatchRow(*window, QStringLiteral("Pack"));
    desk.Tick(2);
    EXPECT_EQ(lit(10, 15), panelLit);
    ClickPatchButton(window->btOk);
  });
  pressGroupsShow(desk);
  ASSERT_TRUE(shown);
  desk.Tick(2);
  EXPECT_EQ(wpTestFixturesLEDFrame.load(), nullptr);
  EXPECT_EQ(lit(10, 15), panelDark);
  EXPECT_EQ(lit(30, 31), packDark);
}
