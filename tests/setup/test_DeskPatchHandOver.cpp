// The show set-up closed again and again while the output runs on its own timer thread: each time
// the patch changed (an LED panel and a dimmer pack come or go, the pan's merge rule flips), an
// LED effect plays, a scene list steps on and the 3D view is open. The window's close hands the
// patch to the output in one pause, so the wire never carries a level the show does not hold: no
// limit cleared back to 0 and 255, no cleared output sent as 0, and the fine pan merges by the
// rule its coarse type had when the window closed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <sstream>

#include "PatchTestUtil.h"
#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "mainwindow/MainPatch.h"
#include "mainwindow/frMain.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "model/ChannelProcessing.h"
#include "model/classProcessOutput.h"
#include "model/classDevices.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "setup/frShowSetUp.h"
#include "vis3d/editor/fr3d.h"

namespace {

// Dim_A on channel 1 is held at full by every step of the list and limited to 20..220, so the wire
// carries 220 on it and nothing else. The head's fine pan (channel 4) gets 100 from the list
// and 50 from the manual levels: 100 while its type merges by the highest level, 50 while the later
// source wins. Panel (universe 1) shows the LED effect.
QString HandOverShow() {
  const QString devices = QStringLiteral(
      "<devices>"
      "<device name=\"Dim_A\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\"/>"
      "<device name=\"Head\" StartChannel=\"3\" ChannelCount=\"2\" PanAvailable=\"True\" PanChannel=\"1\" "
      "FinePanAvailable=\"True\" FinePanChannel=\"2\" FixtureType=\"2\"/>"
      "<device name=\"Panel\" StartChannel=\"513\" ChannelCount=\"9\" FixtureType=\"8\" LedFrameCols=\"3\" "
      "LedFrameRows=\"1\" LedFrameColorMode=\"2\" LedFrameStartChannel=\"1\"/>"
      "</devices>");
  const QString limits = QStringLiteral(
      "<minmaxtable><minDeviceKeyValueList><values>"
      "<item deviceName=\"Dim_A\" paramId=\"-1\" active=\"1\" value=\"20\"/></values></minDeviceKeyValueList>"
      "<maxDeviceKeyValueList><values>"
      "<item deviceName=\"Dim_A\" paramId=\"-1\" active=\"1\" value=\"220\"/></values></maxDeviceKeyValueList>"
      "</minmaxtable>");
  const auto scene = [](int index, const QString &name) {
    return QStringLiteral(R"(<state uicolor="0" image="" name="%1" stageIndex="0" stateIndex="%2" timerDelay="0" )"
                          R"(superfastLEDMode="-1" triggered="False" superfastLEDConfig="">)"
                          R"(<valuesManualDeviceKeyValueList><values>)"
                          R"(<item deviceName="Dim_A" paramId="11" active="1" value="255"/>)"
                          R"(<item deviceName="Head" paramId="2" active="1" value="100"/>)"
                          R"(</values></valuesManualDeviceKeyValueList><wizards/><wizardMaster/><padsConfig/></state>)")
        .arg(name)
        .arg(index);
  };
  const QString states = QStringLiteral("<states>") + scene(0, QStringLiteral("One")) +
                         scene(1, QStringLiteral("Two")) + QStringLiteral("</states>");
  // Each step stands 6 cycles, then the list goes on to the next one over 2 cycles.
  const QString step = QStringLiteral(R"(<scene stopTime="6" fadeIn="2" fadeOut="2" fadeType="1" tc="-1" notes="">)"
                                      R"(<items><item pageIndex="0" sceneIndex="%1"/></items></scene>)");
  const QString lists = QStringLiteral(R"(<scenesLists><list name="Loop" midiid="0" mididata1="0">)") +
                        step.arg(0) + step.arg(1) + step.arg(0) + step.arg(1) + QStringLiteral("</list></scenesLists>");
  return DeskShowXml(devices + limits + states + lists, QStringLiteral("activeState=\"15\""));
}

// A fixture file with one fixture: a dimmer pack or a small LED panel.
QByteArray HandOverFixtureFile(bool panel) {
  return panel ? QByteArrayLiteral("<?xml version=\"1.0\"?>\n<devices><device name=\"Strip\" manufacturer=\"Maker\" "
                                   "model=\"Strip\" StartChannel=\"1\" ChannelCount=\"12\" FixtureType=\"8\" "
                                   "LedFrameCols=\"4\" LedFrameRows=\"1\" LedFrameColorMode=\"2\" "
                                   "LedFrameStartChannel=\"1\"/></devices>\n")
               : PatchTestFixtureFile(8);
}

// Channel ch of every ArtDmx of Port-Address 0 the desk sent since the pool was last cleared.
std::vector<int> SentOnChannel(TDeskHarness &desk, int ch) {
  std::vector<int> levels;
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), 6454)) {
    const auto &b = d.bytes;
    if (b.size() >= size_t(18 + ch) && b[8] == 0x00 && b[9] == 0x50 && b[14] == 0 && b[15] == 0)
      levels.push_back(b[17 + ch]);
  }
  return levels;
}

// Clicks the row of the named fixture in the patch list where the operator clicks it (with Ctrl:
// added to the selection).
void ClickPatchRow(TfrmShowSetUp &window, const QString &name, Qt::KeyboardModifiers modifiers = {}) {
  QTreeWidgetItem *row = PatchRow(window, name);
  ASSERT_NE(row, nullptr) << name.toStdString();
  window.lst->scrollToItem(row);
  QTest::mouseClick(window.lst->viewport(), Qt::LeftButton, modifiers, window.lst->visualItemRect(row).center());
  window.UpdateSelectionState();
}

// Clicks the merge-rule cell of the pan's row in the Extras tab's channel-type grid.
void ClickPanPriority(TfrmShowSetUp &window) {
  ClickPatchTab(window, window.tsChannelDef);
  TsListView &grid = *window.lvChannels;
  QTreeWidgetItem *pan = nullptr;
  for (int i = 0; i < grid.topLevelItemCount() && !pan; ++i)
    if (grid.topLevelItem(i)->data(0, Qt::UserRole).toInt() == CHANNEL_PAN)
      pan = grid.topLevelItem(i);
  ASSERT_NE(pan, nullptr);
  constexpr int priorityColumn = 2;
  grid.scrollTo(grid.model()->index(grid.indexOfTopLevelItem(pan), priorityColumn));
  const int x = grid.header()->sectionViewportPosition(priorityColumn) + grid.columnWidth(priorityColumn) / 2;
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(x, grid.visualItemRect(pan).center().y()));
  ClickPatchTab(window, window.tsFixtures);
}

// A show of moving heads with limits, automatic default levels and pan/tilt corrections on: every
// step of the close that follows the patch has work per fixture.
QString HeadsShow(int heads) {
  QString devices, limits;
  for (int f = 0; f < heads; ++f) {
    const QString name = QStringLiteral("Spot_%1").arg(f + 1);
    devices += QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"8\" FixtureType=\"2\" "
                              "PanAvailable=\"True\" PanChannel=\"1\" TiltAvailable=\"True\" TiltChannel=\"3\" "
                              "DimmerAvailable=\"True\" DimmerChannel=\"5\"/>")
                   .arg(name)
                   .arg(1 + f * 8);
    limits += QStringLiteral("<item deviceName=\"%1\" paramId=\"11\" active=\"1\" value=\"200\"/>").arg(name);
  }
  return DeskShowXml(QStringLiteral("<devices>") + devices +
                         QStringLiteral("</devices><minmaxtable><minDeviceKeyValueList><values/></minDeviceKeyValueList>"
                                        "<maxDeviceKeyValueList><values>") +
                         limits + QStringLiteral("</values></maxDeviceKeyValueList></minmaxtable>"),
                     QStringLiteral("autodefaultchannelvalues=\"true\" pantiltcorrection=\"true\""));
}

std::atomic<int> gPausesTaken{0};

} // namespace

// The close hands the patch over in one pause whatever the show's size: no step of it (nor of the
// main window's work after it) holds the output once per fixture or per wizard parameter.
TEST(DeskPatchHandOver, ACloseHoldsTheOutputInOnePauseWhateverTheShowsSize) {
  std::vector<int> pausesPerClose;
  for (int heads : {2, 150}) {
    SCOPED_TRACE(heads);
    TDeskHarness desk;
    desk.OpenShowXml(HeadsShow(heads));
    TfrmMain &main = desk.Main();
    ASSERT_EQ(main.Devices->Count(), heads + 1) << "the heads and the LED generator";
    main.PatchSeams().RunSetUp = [](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
      window.Load(options);
      window.Finish();
      return false;
    };
    desk.Tick(2);
    gPausesTaken = 0;
    TEnginePause::SetHeldObserver([](std::chrono::nanoseconds) { ++gPausesTaken; });
    main.btShowConfigClick();
    TEnginePause::SetHeldObserver(nullptr);
    pausesPerClose.push_back(gPausesTaken.load());
    desk.Tick(2);
    EXPECT_TRUE(main.OutputCycle->FCanProcessDMX.load());
  }
  EXPECT_EQ(pausesPerClose[0], 1);
  EXPECT_EQ(pausesPerClose[1], 1);
}

TEST(DeskPatchHandOver, FiftyClosesWhileTheOutputRunsSendOnlyWhatTheShowHolds) {
  TDeskOptions options;
  options.RealOutputTimer = true;
  TDeskHarness desk(options);
  desk.OpenShowXml(HandOverShow());
  TfrmMain &main = desk.Main();
  const QString packFile = desk.Path(QStringLiteral("pack.fixture"));
  const QString stripFile = desk.Path(QStringLiteral("strip.fixture"));
  WritePatchTestFile(packFile, HandOverFixtureFile(false));
  WritePatchTestFile(stripFile, HandOverFixtureFile(true));

  // The 3D view shows; the LED effect plays; the manual fine pan is set; the list runs.
  auto *view3d = main.findChild<QAction *>(QStringLiteral("mnu3dWindow"));
  ASSERT_NE(view3d, nullptr);
  view3d->trigger();
  ASSERT_TRUE(main.window3d && main.window3d->isVisible());
  ASSERT_TRUE(main.tmr3d && main.tmr3d->isActive()) << "the 3D view follows the output on its timer";
  {
    TEnginePause pause(*main.OutputCycle);
    main.SuperFastEffectController->SetConfigFromScene(
        QStringLiteral("\"MLLEffectId=3\",\"MLMixerCrossfaderPosition=-127\",\"MMMixerCrossfaderPosition=-127\","));
    POEditDMXManual.channels[4] = 50;
  }
  TSceneListController &player = *main.SceneListPlayer;
  player.StopAll();
  player.StartSceneList(*main.SceneLists, QStringLiteral("loop"), 0);
  player.GoForward(false, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk.Channel(0, 1) == 220; }, 5000)) << desk.Channel(0, 1);

  const auto fineExpected = [] { return GlobalChannelFadePriority.Priority[CHANNEL_PAN] == cpLTP ? 50 : 100; };
  // The fine pan follows the pan's rule only when the window closes: both start alike.
  ASSERT_EQ(GlobalChannelFadePriority.Priority[CHANNEL_PANFINE], GlobalChannelFadePriority.Priority[CHANNEL_PAN]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk.Channel(0, 4) == fineExpected(); }, 5000)) << desk.Channel(0, 4);

  std::map<int, int> limitedSent, fineSent;
  std::set<std::vector<int>> panelLooks;
  const auto takeSent = [&] {
    for (int v : SentOnChannel(desk, 1))
      ++limitedSent[v];
    for (int v : SentOnChannel(desk, 4))
      ++fineSent[v];
    panelLooks.insert(desk.Channels(1, 9));
    desk.Pool().Clear();
  };
  desk.Pool().Clear();
  desk.Messages.answer = true;  // "Remove fixture" asks first
  int imports = 0;
  main.PatchSeams().ImportDialog = [&](QWidget *) {
    TFixtureImportChoice choice;
    const bool panel = imports++ % 2 == 1;
    choice.FileName = panel ? stripFile : packFile;
    choice.Prefix = panel ? QStringLiteral("Strip") : QStringLiteral("Pack");
    choice.Channel = panel ? 2 * 512 + 1 : 300;
    return std::make_unique<TPatchTestImportDialog>(choice);
  };
  auto *show = main.findChild<QAbstractButton *>(QStringLiteral("btShow"));
  ASSERT_NE(show, nullptr);
  const int fixtures = main.Devices->Count();
  const uint64_t panelMisses = TProcessOutput::LedPanelSizeMisses();

  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    const bool adding = round % 2 == 0;
    bool shown = false;
    whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
      shown = true;
      if (adding) {
        ClickPatchButton(w->btImportFixture);
        ClickPatchButton(w->btImportFixture);
      } else {
        QStringList joined;
        for (int i = 0; i < main.Devices->Count(); ++i)
          if (const QString name = main.Devices->Get(i)->DeviceName; name.startsWith("Pack") || name.startsWith("Strip"))
            joined << name;
        ASSERT_EQ(joined.size(), 2);
        ClickPatchRow(*w, joined[0]);
        ClickPatchRow(*w, joined[1], Qt::ControlModifier);
        ClickPatchButton(w->btRemoveFixture);
      }
      ClickPanPriority(*w);
      ClickPatchButton(w->btOk);
    });
    QTest::mouseClick(show, Qt::LeftButton, {}, show->rect().center());
    ASSERT_TRUE(shown);
    ASSERT_EQ(main.Devices->Count(), fixtures + (adding ? 2 : 0));
    ASSERT_EQ(GlobalChannelFadePriority.Priority[CHANNEL_PANFINE], GlobalChannelFadePriority.Priority[CHANNEL_PAN]);
    // The cycles after the close merge the fine pan by the rule the window left.
    const size_t sent = SentOnChannel(desk, 4).size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return SentOnChannel(desk, 4).size() >= sent + 2; }, 5000));
    EXPECT_EQ(desk.Channel(0, 4), fineExpected());
    takeSent();
  }

  // Only the levels the show holds went out, and the effect kept moving.
  EXPECT_EQ(limitedSent.size(), 1u) << "Dim_A sent " << ::testing::PrintToString(limitedSent);
  EXPECT_EQ(limitedSent.begin()->first, 220);
  for (const auto &[level, times] : fineSent)
    EXPECT_TRUE(level == 50 || level == 100) << "fine pan sent " << level << " " << times << " times";
  EXPECT_GE(panelLooks.size(), 10u);
  // Every buffer the cycle merged (the list's decks and playbacks, the program's own) had its
  // LED-panel arrays sized in the pauses in which the panels came and went, never in a cycle.
  EXPECT_EQ(TProcessOutput::LedPanelSizeMisses(), panelMisses);
  EXPECT_TRUE(main.tmr3d->isActive());
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// A show whose file gives the fine dimmer another fade setting than the dimmer: reading keeps it,
// and a save brings the show's table into line after writing it as it was read. The save runs
// while the output computes from that table, so the change waits for a pause of its own; the
// next save finds the table in line and changes nothing.
TEST(DeskPatchHandOver, ASaveBringsTheFineTypesIntoLineInAPauseOfTheOutput) {
  ChannelDefinitionDefaults();
  TChannelFadePriority read;
  GlobalChannelFadePriority.AssignTo(read);
  read.Fade[CHANNEL_DIMMERFINE] = !read.Fade[CHANNEL_DIMMER];
  TXMLDocument section = GetNewXMLDocument();
  read.getXML(section->append_child("channelTypeDefinitions").append_child("global"));
  std::ostringstream sectionText;
  section->save(sectionText, "", pugi::format_raw | pugi::format_no_declaration);

  TDeskOptions options;
  options.RealOutputTimer = true;
  TDeskHarness desk(options);
  desk.OpenShowXml(DeskShowXml(QStringLiteral("<devices><device name=\"Dim_A\" StartChannel=\"1\" ChannelCount=\"1\" "
                                              "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices>") +
                               QString::fromStdString(sectionText.str())));
  const bool dimmerFades = GlobalChannelFadePriority.Fade[CHANNEL_DIMMER];
  ASSERT_NE(GlobalChannelFadePriority.Fade[CHANNEL_DIMMERFINE], dimmerFades) << "read as the file has it";

  const auto pausesOfASave = [&desk](const QString &name) {
    gPausesTaken = 0;
    TEnginePause::SetHeldObserver([](std::chrono::nanoseconds) { ++gPausesTaken; });
    EXPECT_TRUE(desk.SaveAs(desk.Path(name)));
    TEnginePause::SetHeldObserver(nullptr);
    return gPausesTaken.load();
  };
  const int first = pausesOfASave(QStringLiteral("first.show"));
  EXPECT_EQ(GlobalChannelFadePriority.Fade[CHANNEL_DIMMERFINE], dimmerFades) << "in line once written";
  const QString fade35 = QStringLiteral("fade35=\"%1\"");
  const auto said = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
  EXPECT_TRUE(ReadTextFile(desk.Path(QStringLiteral("first.show"))).contains(fade35.arg(said(!dimmerFades))))
      << "the first save writes the table as it was read";
  const int second = pausesOfASave(QStringLiteral("second.show"));
  EXPECT_EQ(first, second + 1) << "one pause for the change, none once the table is in line";
  EXPECT_TRUE(ReadTextFile(desk.Path(QStringLiteral("second.show"))).contains(fade35.arg(said(dimmerFades))));
  EXPECT_TRUE(desk.Main().OutputCycle->FCanProcessDMX.load()) << "the output computes again after the saves";
}
