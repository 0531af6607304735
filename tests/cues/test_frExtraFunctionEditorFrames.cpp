// The editor frames of the manual-values, execute-scene, apply-parameters and fog kinds: what a
// frame shows, what each edit writes into the function and what merely showing it must not write.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "cues/CuesTestUtil.h"
#include "model/classProcessOutput.h"
#include "extrafunctions/FixtureKindsTestUtil.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/frExtraFunctionEditorApplyParameters.h"
#include "extrafunctions/frExtraFunctionEditorChooseScene.h"
#include "extrafunctions/frExtraFunctionEditorFog.h"
#include "extrafunctions/frExtraFunctionEditorManualValues.h"
#include "platform/MessageHooks.h"
#include "scenes/classState.h"

namespace {

// A frame of the kind over one function of a small patch, refreshed as the editor does.
class FramesTest : public ::testing::Test, public TCuesFixtureBase {
protected:
  // Declared before f and therefore destroyed after it, because f is built on this object's
  // context.
  TKindShow show;
  TStates scenes;
  TProcessOutput editBuffer;
  std::unique_ptr<TExtraFunction> f;

  void SetUp() override {
    // Leaves the channels unset, which reads as -1, so a test sets only the levels it cares about.
    editBuffer.ResetChannels();
    f = std::make_unique<TExtraFunction>(show.Context());
  }
  // The kind is set before the frame exists, then the function is attached, and RefreshFrame comes
  // last because it fills the widgets from that function. The frame works on f itself, so f must
  // not be replaced while a frame is still in use.
  template <class TFrame, class... TArgs>
  std::unique_ptr<TFrame> frame(TExtraFunctionType kind, TArgs... args) {
    f->SetFunctionType(kind);
    auto fr = std::make_unique<TFrame>(nullptr, args...);
    fr->SetExtraFunction(f.get());
    fr->RefreshFrame(0);
    return fr;
  }
  std::unique_ptr<TfrmExtraFunctionEditorManualValues> manual() {
    // The levels as the main window hands them: one per channel asked for, in order.
    TExtraFunctionEditLevels levels = [this](const std::vector<int32_t> &channels) {
      std::vector<int32_t> read;
      for (const int32_t c : channels)
        read.push_back(editBuffer.channels[static_cast<size_t>(c)]);
      return read;
    };
    return frame<TfrmExtraFunctionEditorManualValues>(tefManualValues, &show.devices, levels);
  }
  // Lists the pairs in the order they are stored, which is the order of adding and not the sorted
  // order of the rows.
  std::vector<std::pair<int, int>> entries() const {
    std::vector<std::pair<int, int>> list;
    for (const auto &item : f->FExtraFunctionManualValues.FChannelValues.MacroItems)
      list.emplace_back(item->Channel, item->Value);
    return list;
  }
  // Reads one column from top to bottom, so the result also checks the row order.
  static QStringList column(const QTreeWidget *list, int col) {
    QStringList texts;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
      texts << list->topLevelItem(r)->text(col);
    return texts;
  }
};

TEST_F(FramesTest, ManualValuesAddKeysRowsByChannelAndRefusesAChannelTwiceWithOneMessage) {
  show.Add(KindFixture(QStringLiteral("Dim"), 1, 1));
  auto fr = manual();
  TScopedMessageCapture messages;
  struct TCase {
    int universe, channel, value;
    QString key, universeText, channelText;
  };
  // The key is universe * 512 + channel, padded to four digits: 47 * 512 + 512 = 24576, and 1 *
  // 512 + 1 = 513 gives "0513". Universes count from 0 and channels from 1.
  for (const TCase &c : {TCase{0, 1, 10, "0001", "0", "1"}, TCase{47, 512, 20, "24576", "47", "512"},
                         TCase{1, 1, 30, "0513", "1", "1"}}) {
    fr->edUniverse->setValue(c.universe);
    fr->edChannel->setValue(c.channel);
    fr->edValue->setValue(c.value);
    QTest::mouseClick(fr->btAdd, Qt::LeftButton);
    // Rows are sorted by channel, so a new row is looked up by its key and not expected at the
    // end.
    const QList<QTreeWidgetItem *> rows = fr->lstMacro->findItems(c.key, Qt::MatchExactly, 0);
    ASSERT_EQ(rows.size(), 1) << c.key.toStdString();
    EXPECT_EQ(rows[0]->text(1), c.universeText);
    EXPECT_EQ(rows[0]->text(2), c.channelText);
    EXPECT_EQ(rows[0]->text(3), QString::number(c.value));
  }
  EXPECT_EQ(fr->lstMacro->findItems(QStringLiteral("0001"), Qt::MatchExactly, 0)[0]->text(4),
            show.devices.GetFullChannelDescription(1));
  EXPECT_TRUE(messages.errors.isEmpty());
  // Universe 1 channel 1 again: refused once, the stored level unchanged.
  fr->edUniverse->setValue(1);
  fr->edChannel->setValue(1);
  fr->edValue->setValue(99);
  QTest::mouseClick(fr->btAdd, Qt::LeftButton);
  EXPECT_EQ(messages.errors, QStringList{lErrExtraFunction});
  // Storage keeps the order of adding: 513 stays behind 24576 although its row is shown before it.
  EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{1, 10}, {24576, 20}, {513, 30}}));
}

TEST_F(FramesTest, ManualValuesRowsFollowChannelOrderAlsoFromTenThousandUp) {
  MakeManualValues(*f, {{10001, 1}, {2000, 2}, {7, 3}, {24576, 4}});
  auto fr = manual();
  // Compared as text, "10001" would come before "2000"; the rows have to be ordered by number.
  EXPECT_EQ(column(fr->lstMacro, 0), (QStringList{"0007", "2000", "10001", "24576"}));
}

TEST_F(FramesTest, ManualValuesSelectedRowTakesTheValueBoxAndRemoveKeepsThePosition) {
  MakeManualValues(*f, {{5, 50}, {513, 60}, {600, 70}});
  auto fr = manual();
  fr->lstMacro->setCurrentItem(fr->lstMacro->topLevelItem(1));
  // Selecting a row splits its channel over the boxes: 513 is universe 1, channel 1.
  EXPECT_EQ(fr->edUniverse->value(), 1);
  EXPECT_EQ(fr->edChannel->value(), 1);
  EXPECT_EQ(fr->edValue->value(), 60);
  fr->edValue->setValue(61);
  EXPECT_EQ(fr->lstMacro->topLevelItem(1)->text(3), QStringLiteral("61"));
  // The boxes name another channel: the value box alone never adds or changes one.
  fr->edChannel->setValue(2);
  // The boxes now name 1 * 512 + 2 = 514, which is not in the list, so the 9 goes nowhere,
  // although the row of 513 is still selected.
  fr->edValue->setValue(9);
  EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{5, 50}, {513, 61}, {600, 70}}));
  // Remove goes by the selected row and not by the boxes: 513 is dropped while the boxes name 514.
  // The entry that moves up into its position, 600, becomes the current one.
  QTest::mouseClick(fr->btRemove, Qt::LeftButton);
  EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{5, 50}, {600, 70}}));
  EXPECT_EQ(fr->lstMacro->currentItem()->text(0), QStringLiteral("0600"));
  QTest::mouseClick(fr->btRemoveAll, Qt::LeftButton);
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(fr->lstMacro->topLevelItemCount(), 0);
}

TEST_F(FramesTest, ManualValuesOutOfRangeChannelsAreShownAndNeverWritten) {
  MakeManualValues(*f, {{0, 5}, {30000, 6}, {3, 7}});
  const QString before = WriteXml(*f);
  auto fr = manual();
  EXPECT_EQ(column(fr->lstMacro, 0), (QStringList{"0000", "0003", "30000"}));
  for (int r = 0; r < 3; ++r) {
    // Selecting 0 or 30000 cannot bring that channel into the boxes, whose highest channel is
    // 24576. The value typed next must not reach these entries, nor any other channel the boxes
    // happen to name.
    fr->lstMacro->setCurrentItem(fr->lstMacro->topLevelItem(r));
    fr->edValue->setValue(200);
  }
  // Only channel 3's row names a channel the boxes can hold.
  EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{0, 5}, {30000, 6}, {3, 200}}));
  // Puts back the level of channel 3 that the loop changed, so the comparison shows only whether
  // RefreshFrame writes anything.
  MakeManualValues(*f, {{0, 5}, {30000, 6}, {3, 7}});
  fr->RefreshFrame(0);
  EXPECT_EQ(WriteXml(*f).toStdString(), before.toStdString());
}

TEST_F(FramesTest, ManualValuesCopyAFixtureFromTheEditBufferAcrossAUniverseOnce) {
  // Four channels from 510 on cover 510 to 513 and so cross the end of universe 0 at 512.
  show.Add(KindFixture(QStringLiteral("R&B Spot"), 510, 4));
  editBuffer.channels[510] = 11;
  editBuffer.channels[512] = 12;
  editBuffer.channels[513] = 13;  // 511 stays unset (-1)
  auto fr = manual();
  TScopedMessageCapture messages;
  fr->FillCopyMenu();
  ASSERT_EQ(fr->mnuFixtures->actions().size(), 1);
  fr->mnuFixtures->actions()[0]->trigger();
  // The unset 511 is stored as level 0 and not as -1.
  EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{510, 11}, {511, 0}, {512, 12}, {513, 13}}));
  // Channel 513 is the first of the next universe and shows as universe 1, channel 1.
  EXPECT_EQ(column(fr->lstMacro, 1), (QStringList{"0", "0", "0", "1"}));
  EXPECT_EQ(column(fr->lstMacro, 2), (QStringList{"510", "511", "512", "1"}));
  EXPECT_TRUE(messages.errors.isEmpty());
  // All four channels are in the list already; the whole copy gives one message, not one for each
  // channel.
  fr->CopyFixture(QStringLiteral("R&B Spot"));
  EXPECT_EQ(entries().size(), 4u);
  EXPECT_EQ(messages.errors, QStringList{lErrExtraFunction});
}

TEST_F(FramesTest, ManualValuesCopyAChannelGroupTakesItsChannelsOfEveryFixture) {
  for (int k = 0; k < 2; ++k) {
    auto par = KindFixture(QStringLiteral("Par %1").arg(k + 1), 20 + 10 * k, 3);
    par->ChannelDesc = QStringList{QStringLiteral("Red & Amber"), QStringLiteral("Green"), QStringLiteral("Blue")};
    show.Add(std::move(par));
  }
  // Called once both fixtures have their channel texts, because the menu entry is looked up by
  // such a text below.
  show.devices.RefreshChannelNames();
  editBuffer.channels[30] = 44;
  MakeManualValues(*f, {{20, 9}});
  auto fr = manual();
  TScopedMessageCapture messages;
  fr->FillCopyMenu();
  QAction *red = nullptr;
  // Qt takes a single ampersand in a menu text as a shortcut mark, so the channel name "Red &
  // Amber" has to appear with it doubled.
  for (QAction *a : fr->mnuGroups->actions())
    if (a->text() == QStringLiteral("Red && Amber"))
      red = a;
  ASSERT_TRUE(red);
  red->trigger();
  // Channel 20 was in the list already: kept at its level, one message.
  EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{20, 9}, {30, 44}}));
  EXPECT_EQ(messages.errors, QStringList{lErrExtraFunction});
}

TEST_F(FramesTest, ManualValuesCopyMenuHoldsTwentyFiveFixturesALevel) {
  auto pixmix = KindFixture(QStringLiteral("PIXMIX"), 0, 0);
  // This fixture comes first in the patch, so a menu starting with F1 shows that it was left out.
  // The one marked OnlyFor3D comes last and would follow F60.
  pixmix->IsForSuperColor = true;
  show.Add(std::move(pixmix));
  for (int k = 0; k < 60; ++k)
    show.Add(KindFixture(QStringLiteral("F%1").arg(k + 1), 1 + k, 1));
  auto only3D = KindFixture(QStringLiteral("Truss"), 0, 0);
  only3D->OnlyFor3D = true;
  show.Add(std::move(only3D));
  auto fr = manual();
  fr->FillCopyMenu();
  const auto level = [](QMenu *menu) {
    QStringList texts;
    for (QAction *a : menu->actions())
      texts << a->text();
    return texts;
  };
  const QStringList first = level(fr->mnuFixtures);
  // 25 fixtures and the entry that opens the next level. The 60 fixtures split into F1 to F25, F26
  // to F50 and F51 to F60, and the last level has no further entry.
  ASSERT_EQ(first.size(), 26);
  EXPECT_EQ(first.front(), QStringLiteral("F1"));
  EXPECT_EQ(first.back(), QStringLiteral(">>>>"));
  QMenu *second = fr->mnuFixtures->actions().back()->menu();
  ASSERT_TRUE(second);
  EXPECT_EQ(level(second).size(), 26);
  EXPECT_EQ(level(second).front(), QStringLiteral("F26"));
  QMenu *third = second->actions().back()->menu();
  ASSERT_TRUE(third);
  EXPECT_EQ(level(third), (QStringList{"F51", "F52", "F53", "F54", "F55", "F56", "F57", "F58", "F59", "F60"}));
  // A second opening refills rather than adds.
  fr->FillCopyMenu();
  EXPECT_EQ(level(fr->mnuFixtures).size(), 26);
}

// ---- execute scene

class ChooseSceneTest : public FramesTest {
protected:
  void SetUp() override {
    FramesTest::SetUp();
    // Times are stored in cycles of this many milliseconds, so the numbers in these tests hold
    // only for 40.
    CLOCK_TIME = 40;
    for (int i = 0; i < 3; ++i) {
      TState *s = scenes.LocateCreate(0, i);
      s->StateName = QStringLiteral("S%1").arg(i);
    }
    scenes.LocateCreate(0, 1)->SetUIColor(0x00FFFF);  // yellow: black text
  }
  // The picker is global and a test's lambda may refer to that test's local variables, so it must
  // not outlive the test. While it is empty, Add stays disabled.
  void TearDown() override { ExtraFunctionEditorChooseScene = nullptr; }
  // Appends scenes 0 to entries - 1 of the first page, each with the default time. It adds to what
  // f already holds, so a second sequence in one test needs a new f.
  std::unique_ptr<TfrmExtraFunctionEditorChooseScene> chooser(int entries, bool loop) {
    TExtraFunctionExecuteScene &kind = f->FExtraFunctionExecuteScene;
    for (int i = 0; i < entries; ++i)
      kind.AddToSceneList(0, i);
    kind.SetLoop(loop);
    return frame<TfrmExtraFunctionEditorChooseScene>(tefExecuteScene, &scenes);
  }
};

TEST_F(ChooseSceneTest, OnlyTimedEntriesShowATimeAndEnableTheTimeBox) {
  {
    auto fr = chooser(1, false);
    // A single scene that does not loop has nothing to move on to, so it has no time.
    EXPECT_EQ(column(fr->lstScenes, 1), QStringList{"-"});
    fr->lstScenes->setCurrentItem(fr->lstScenes->topLevelItem(0));
    EXPECT_FALSE(fr->edSceneTime->isEnabled());
  }
  // The first frame ended with the block above; only then may the function it worked on be
  // replaced.
  f = std::make_unique<TExtraFunction>(show.Context());
  auto fr = chooser(3, false);
  EXPECT_EQ(column(fr->lstScenes, 0), (QStringList{"[1 A] - S0", "[1 S] - S1", "[1 D] - S2"}));
  // The default of 750 cycles is 750 * 40 = 30000 ms, shown as "30s 0". The last scene has a time
  // only when the sequence loops back from it.
  EXPECT_EQ(column(fr->lstScenes, 1), (QStringList{"30s 0", "30s 0", "-"}));
  EXPECT_EQ(fr->lstScenes->topLevelItem(1)->foreground(0).color(), QColor(Qt::black));
  fr->lstScenes->setCurrentItem(fr->lstScenes->topLevelItem(2));
  EXPECT_FALSE(fr->edSceneTime->isEnabled());
  // Clicks near the left edge, where the tick box is, because the widget may be wider than its
  // text and a click in the middle could miss.
  QTest::mouseClick(fr->ckLoop, Qt::LeftButton, {}, QPoint(6, fr->ckLoop->height() / 2));
  EXPECT_TRUE(f->FExtraFunctionExecuteScene.FLoop);
  EXPECT_EQ(fr->lstScenes->topLevelItem(2)->text(1), QStringLiteral("30s 0"));
  // Making the current row current again sends no signal, so another row is selected first to have
  // the time box set up anew.
  fr->lstScenes->setCurrentItem(fr->lstScenes->topLevelItem(0));
  fr->lstScenes->setCurrentItem(fr->lstScenes->topLevelItem(2));
  EXPECT_TRUE(fr->edSceneTime->isEnabled());
}

TEST_F(ChooseSceneTest, TimesAreTypedInMillisecondsAndStoredInCycles) {
  auto fr = chooser(2, true);
  fr->lstScenes->setCurrentItem(fr->lstScenes->topLevelItem(0));
  ASSERT_TRUE(fr->edSceneTime->isEnabled());
  // 1000 / 40 = 25 cycles. The row shows the time worked back from the cycles, 25 * 40 = 1000.
  fr->edSceneTime->setValue(1000);
  EXPECT_EQ(f->FExtraFunctionExecuteScene.GetSceneTime(0), 25);
  EXPECT_EQ(fr->lstScenes->topLevelItem(0)->text(1), QStringLiteral("1000"));
  fr->edSceneTime->setValue(1010);  // the remainder is dropped
  EXPECT_EQ(f->FExtraFunctionExecuteScene.GetSceneTime(0), 25);
  fr->edFadeTime->setValue(400);
  EXPECT_EQ(f->FExtraFunctionExecuteScene.FSceneFadeTime, 10);
  fr->edMasterDimmer->setValue(60);
  EXPECT_EQ(f->FExtraFunctionExecuteScene.FDimmer, 60);
}

TEST_F(ChooseSceneTest, MovesKeepTheSelectionAndAddTakesThePickedSceneWithTheDefaultTime) {
  auto fr = chooser(3, false);
  fr->lstScenes->setCurrentItem(fr->lstScenes->topLevelItem(1));
  // Scene 1 moves from position 1 to 2 and the selection moves with it. That is the last place, so
  // Down is switched off.
  QTest::mouseClick(fr->btDown, Qt::LeftButton);
  EXPECT_EQ(f->FExtraFunctionExecuteScene.GetSceneListItem(2).sceneIndex, 1);
  EXPECT_EQ(fr->lstScenes->indexOfTopLevelItem(fr->lstScenes->currentItem()), 2);
  EXPECT_FALSE(fr->btDown->isEnabled());
  QTest::mouseClick(fr->btUp, Qt::LeftButton);
  EXPECT_EQ(f->FExtraFunctionExecuteScene.GetSceneListItem(1).sceneIndex, 1);
  EXPECT_EQ(fr->lstScenes->indexOfTopLevelItem(fr->lstScenes->currentItem()), 1);

  // Without a picker Add is disabled; a cancelled pick adds nothing.
  EXPECT_FALSE(fr->btAdd->isEnabled());
  bool pick = false;
  // Fills in a scene even when it reports a cancel, so the count of 3 below shows that the return
  // value decides. Page and index count from 0: page 4 is the fifth page.
  ExtraFunctionEditorChooseScene = [&pick](int32_t &page, int32_t &index) {
    page = 4;
    index = 2;
    return pick;
  };
  // Whether Add is enabled is brought up to date by the refresh, so a picker installed later needs
  // one.
  fr->RefreshFrame(0);
  ASSERT_TRUE(fr->btAdd->isEnabled());
  QTest::mouseClick(fr->btAdd, Qt::LeftButton);
  EXPECT_EQ(f->FExtraFunctionExecuteScene.GetSceneCount(), 3);
  pick = true;
  QTest::mouseClick(fr->btAdd, Qt::LeftButton);
  ASSERT_EQ(f->FExtraFunctionExecuteScene.GetSceneCount(), 4);
  EXPECT_EQ(f->FExtraFunctionExecuteScene.GetSceneListItem(3).pageIndex, 4);
  EXPECT_EQ(f->FExtraFunctionExecuteScene.GetSceneTime(3), 750);
  // Page 5 holds no scene: "None" without a time cell, its time not editable.
  EXPECT_EQ(fr->lstScenes->topLevelItem(3)->text(0), lNone);
  EXPECT_EQ(fr->lstScenes->topLevelItem(3)->text(1), QString());
  fr->lstScenes->setCurrentItem(fr->lstScenes->topLevelItem(3));
  EXPECT_FALSE(fr->edSceneTime->isEnabled());
  QTest::mouseClick(fr->btRemove, Qt::LeftButton);
  EXPECT_EQ(f->FExtraFunctionExecuteScene.GetSceneCount(), 3);
  QTest::mouseClick(fr->btRemoveAll, Qt::LeftButton);
  EXPECT_EQ(f->FExtraFunctionExecuteScene.GetSceneCount(), 0);
}

TEST_F(ChooseSceneTest, ShowingValuesBeyondTheBoxesWritesNothing) {
  TExtraFunctionExecuteScene &kind = f->FExtraFunctionExecuteScene;
  kind.AddToSceneList(0, 0);
  kind.AddToSceneList(9, 9);  // no such scene
  // 100000 cycles are 4000000 ms. This and the values below are picked to exceed their boxes, so
  // any box that wrote its clipped value back would change the XML.
  kind.SetSceneTime(0, 100000);
  kind.SetSceneFadeTime(99999);
  kind.SetDimmer(250);
  kind.FCurrentSceneIndex = 7;  // beyond the sequence
  // Set before the snapshot because frame() sets the kind too, and that change must not show up as
  // a difference.
  f->SetFunctionType(tefExecuteScene);
  const QString before = WriteXml(*f);
  auto fr = frame<TfrmExtraFunctionEditorChooseScene>(tefExecuteScene, &scenes);
  // Selecting a row loads its time into the box, a moment when a clipped value could be written
  // back. The second row names a scene that does not exist.
  fr->lstScenes->setCurrentItem(fr->lstScenes->topLevelItem(0));
  fr->lstScenes->setCurrentItem(fr->lstScenes->topLevelItem(1));
  fr->RefreshFrame(0);
  EXPECT_EQ(WriteXml(*f).toStdString(), before.toStdString());
}

// ---- fog

class FogTest : public FramesTest {
protected:
  void SetUp() override {
    FramesTest::SetUp();
    // Patched in reverse, Fog 2 at channel 100 and Fog 1 at 110, so that sorting by name differs
    // from patch order.
    for (int k = 0; k < 2; ++k)
      show.Add(KindFixture(QStringLiteral("Fog %1").arg(2 - k), 100 + 10 * k, 2, -1, ftFog));
  }
  // The timer test changes this global, and other tests count on 40.
  void TearDown() override { CLOCK_TIME = 40; }
};

TEST_F(FogTest, TimerSecondsBecomeCyclesAtTheOutputPeriod) {
  struct TCase {
    int clock, on, off;
  };
  // A second counts as the whole cycles that fit into 1000 ms: at 33 ms that is 30, so 10 s are
  // 300 cycles and not the 303 that 10000 / 33 would give. At 40 ms it is 25 and at 25 ms it is
  // 40.
  for (const TCase &c : {TCase{40, 250, 1500}, TCase{33, 300, 1800}, TCase{25, 400, 2400}}) {
    CLOCK_TIME = c.clock;
    auto fr = frame<TfrmExtraFunctionEditorFog>(tefFog, &show.devices);
    QTest::mouseClick(fr->ckTimer, Qt::LeftButton, {}, QPoint(6, fr->ckTimer->height() / 2));
    ASSERT_TRUE(f->FExtraFunctionFog.FTimerActive);
    fr->edTimerOn->setValue(10);
    fr->edTimerOff->setValue(60);
    EXPECT_EQ(f->FExtraFunctionFog.FTimerOn, c.on) << c.clock;
    EXPECT_EQ(f->FExtraFunctionFog.FTimerOff, c.off) << c.clock;
    // Fills the boxes from the stored cycles again. It has to use the same whole cycles per
    // second, 300 / 30 = 10, or the seconds would drift.
    fr->RefreshFrame(0);
    EXPECT_EQ(fr->edTimerOn->value(), 10);
    EXPECT_EQ(fr->edTimerOff->value(), 60);
    // Switched off so that the click in the next round switches it on again instead of off.
    f->FExtraFunctionFog.SetTimerActive(false);
  }
}

TEST_F(FogTest, IntervalsThatAreNoWholeSecondStayStoredUntilEdited) {
  f->FExtraFunctionFog.SetTimerActive(true);
  f->FExtraFunctionFog.SetTimerOn(10);     // 0.4 s
  f->FExtraFunctionFog.SetTimerOff(90000);  // beyond 600 s
  f->SetFunctionType(tefFog);
  // Brings the value list up to date before the snapshot, so that a difference later can only come
  // from showing the frame.
  f->FExtraFunctionFog.RefreshChannelAndValuesList();  // as a function read with the show
  const QString before = WriteXml(*f);
  auto fr = frame<TfrmExtraFunctionEditorFog>(tefFog, &show.devices);
  // 10 cycles are 0.4 s and show as 1; 90000 cycles are 3600 s and show as 600. Neither shown
  // number may be stored, as that would turn the 10 into 25.
  EXPECT_EQ(fr->edTimerOn->value(), 1);
  EXPECT_EQ(fr->edTimerOff->value(), 600);
  EXPECT_EQ(WriteXml(*f).toStdString(), before.toStdString());
}

TEST_F(FogTest, RowsSortByFixtureAndSetValueToAllReachesEveryRow) {
  auto fr = frame<TfrmExtraFunctionEditorFog>(tefFog, &show.devices);
  EXPECT_EQ(column(fr->lstChannels, 0), (QStringList{"Fog 1", "Fog 1", "Fog 2", "Fog 2"}));
  EXPECT_EQ(column(fr->lstChannels, 1), (QStringList{"1", "2", "1", "2"}));
  // The frame itself is not shown, so isVisible would be false in any case; isVisibleTo tells
  // whether the list has been hidden within the frame.
  EXPECT_FALSE(fr->lstChannels->isVisibleTo(fr.get()));
  QTest::mouseClick(fr->ckAdvanced, Qt::LeftButton, {}, QPoint(6, fr->ckAdvanced->height() / 2));
  EXPECT_TRUE(f->FExtraFunctionFog.FAdvancedMode);
  EXPECT_TRUE(fr->lstChannels->isVisibleTo(fr.get()));
  fr->lstChannels->setCurrentItem(fr->lstChannels->topLevelItem(1));
  fr->edValue->setValue(90);
  EXPECT_EQ(f->FExtraFunctionFog.FValues.GetValue(f->FExtraFunctionFog.FValues.Find(QStringLiteral("Fog 1"), 2)), 90);
  // Copies the 90 to all four rows, across both fixtures and whether they are ticked or not.
  QTest::mouseClick(fr->btSetValueAll, Qt::LeftButton);
  EXPECT_EQ(column(fr->lstChannels, 3), (QStringList{"90", "90", "90", "90"}));
  fr->lstChannels->topLevelItem(0)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(f->FExtraFunctionFog.FValues.GetActive(f->FExtraFunctionFog.FValues.Find(QStringLiteral("Fog 1"), 1)));
  // Fog 1 (start 110), channel 1 ticked at 90: the only channel of the published list.
  const TResolvedChannelValues *resolved = f->FExtraFunctionFog.Resolved();
  ASSERT_TRUE(resolved);
  // All four rows hold 90, but only a ticked row is published.
  ASSERT_EQ(resolved->Count(), 1);
}

// ---- apply parameters

class ApplyParametersTest : public FramesTest {
protected:
  void SetUp() override {
    FramesTest::SetUp();
    // Five fixtures with pan and gobo: three of model A, two of model B.
    for (int k = 0; k < 5; ++k) {
      // The fixtures start at 1, 21, 41, 61 and 81 with 16 channels each, so they do not overlap.
      TDevice &d = show.Add(KindFixture(QStringLiteral("Head %1").arg(k + 1), 1 + 20 * k, 16));
      d.Manufacturer = QStringLiteral("Maker");
      d.Model = k < 3 ? QStringLiteral("A") : QStringLiteral("B");
      GiveType(d, CHANNEL_PAN, 1);
      GiveType(d, CHANNEL_PANFINE, 2);
      GiveType(d, CHANNEL_GOBO1, 5);
    }
  }
  std::unique_ptr<TfrmExtraFunctionEditorApplyParameters> applier() {
    return frame<TfrmExtraFunctionEditorApplyParameters>(tefApplyParameters, &show.devices);
  }
  void pick(TfrmExtraFunctionEditorApplyParameters &fr, int type) {
    const int entry = fr.cbParameter->findData(type);
    ASSERT_GE(entry, 0);
    fr.cbParameter->setCurrentIndex(entry);
    // Setting the index from code does not send activated, which Qt keeps for a choice made by the
    // user, so it is sent by hand.
    emit fr.cbParameter->activated(entry);
  }
  // Item 0 has to exist. Tests that use it before a frame is built call VerifyItems first.
  TExtraFunctionApplyParametersItem &item() { return *f->FExtraFunctionApplyParameters.GetItem(0); }
};

TEST_F(ApplyParametersTest, TwoItemsShowTwoTabsAndRemoveUntilOneIsLeft) {
  f->FExtraFunctionApplyParameters.VerifyItems();
  item().SetApplyParametersChannelType(CHANNEL_PAN);
  f->FExtraFunctionApplyParameters.InsertEditingItem();
  f->FExtraFunctionApplyParameters.GetItem(1)->SetApplyParametersChannelType(CHANNEL_GOBO1);
  auto fr = applier();
  ASSERT_EQ(fr->tabs->count(), 2);
  EXPECT_EQ(fr->tabs->tabText(0), ExtraFunctionChannelTypeName(CHANNEL_PAN));
  EXPECT_EQ(fr->tabs->tabText(1), ExtraFunctionChannelTypeName(CHANNEL_GOBO1));
  EXPECT_TRUE(fr->btRemove->isVisibleTo(fr.get()));
  // Changing the tab also changes the item being edited, and Remove then takes that one away.
  fr->tabs->setCurrentIndex(1);
  EXPECT_EQ(f->FExtraFunctionApplyParameters.EditingIndex(), 1);
  QTest::mouseClick(fr->btRemove, Qt::LeftButton);
  EXPECT_EQ(fr->tabs->count(), 1);
  EXPECT_EQ(f->FExtraFunctionApplyParameters.Count(), 1);
  // With one item left Remove is hidden, so the list cannot be emptied from the frame. An added
  // item gets the last tab and becomes the current one.
  EXPECT_FALSE(fr->btRemove->isVisibleTo(fr.get()));
  QTest::mouseClick(fr->btAdd, Qt::LeftButton);
  EXPECT_EQ(fr->tabs->count(), 2);
  EXPECT_EQ(fr->tabs->currentIndex(), 1);
}

TEST_F(ApplyParametersTest, ATypeWithAFineTypeShowsTheFineBoxesAndColumn) {
  auto fr = applier();
  QTest::mouseClick(fr->ckAdvanced, Qt::LeftButton, {}, QPoint(6, fr->ckAdvanced->height() / 2));
  pick(*fr, CHANNEL_PAN);
  EXPECT_EQ(item().FApplyParametersChannelType, static_cast<uint32_t>(CHANNEL_PAN));
  EXPECT_TRUE(fr->ShowFine());
  EXPECT_TRUE(fr->edValueFine->isVisibleTo(fr.get()));
  EXPECT_EQ(fr->lstChannels->headerItem()->text(3), lValueFine);
  EXPECT_EQ(fr->lstChannels->columnWidth(3), 50);
  EXPECT_EQ(fr->lstChannels->topLevelItemCount(), 5);
  EXPECT_EQ(fr->tabs->tabText(0), ExtraFunctionChannelTypeName(CHANNEL_PAN));
  pick(*fr, CHANNEL_GOBO1);
  EXPECT_FALSE(fr->ShowFine());
  EXPECT_FALSE(fr->edValueFine->isVisibleTo(fr.get()));
  EXPECT_EQ(fr->lstChannels->headerItem()->text(3), QString());
  // Without a fine type the column is kept, only narrowed and left without a title, so the column
  // numbers stay the same.
  EXPECT_EQ(fr->lstChannels->columnWidth(3), 1);
}

TEST_F(ApplyParametersTest, SimpleValueShowsAndTypeOutsideTheListIsKeptUntilPicked) {
  f->FExtraFunctionApplyParameters.VerifyItems();
  item().SetSimpleValue(200);
  item().SetApplyParametersChannelType(CHANNEL_PANFINE);  // a fine type: not offered
  f->SetFunctionType(tefApplyParameters);
  f->FExtraFunctionApplyParameters.RefreshChannelAndValuesList();  // as a function read with the show
  const QString before = WriteXml(*f);
  auto fr = applier();
  EXPECT_EQ(fr->edSimpleValue->value(), 200);
  // The list cannot show the stored type and stands on its first entry. That position is display
  // only; the stored type changes once the user picks an entry.
  EXPECT_EQ(fr->cbParameter->currentIndex(), 0);
  EXPECT_EQ(WriteXml(*f).toStdString(), before.toStdString());
}

TEST_F(ApplyParametersTest, SetValueToAllByModelAndSelectDeselectAll) {
  auto fr = applier();
  QTest::mouseClick(fr->ckAdvanced, Qt::LeftButton, {}, QPoint(6, fr->ckAdvanced->height() / 2));
  pick(*fr, CHANNEL_GOBO1);
  fr->lstChannels->setCurrentItem(fr->lstChannels->topLevelItem(1));
  fr->edValue->setValue(77);
  // The selected row is Head 2 of model A, so the 77 goes to Head 1 to 3, and the two heads of
  // model B keep 0.
  QTest::mouseClick(fr->btSetValueAll, Qt::LeftButton);
  EXPECT_EQ(column(fr->lstChannels, 2), (QStringList{"77", "77", "77", "0", "0"}));
  // Two of five active: all off, then all on.
  fr->lstChannels->topLevelItem(0)->setCheckState(0, Qt::Checked);
  fr->lstChannels->topLevelItem(3)->setCheckState(0, Qt::Checked);
  const auto active = [this] {
    int n = 0;
    for (int i = 0; i < item().FValues.GetCount(); ++i)
      n += item().FValues.GetActive(i) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(active(), 2);
  // The button does not invert the ticks, which would leave three of five active. With some active
  // it clears them all, and with none active it ticks them all.
  QTest::mouseClick(fr->btToggle, Qt::LeftButton);
  EXPECT_EQ(active(), 0);
  QTest::mouseClick(fr->btToggle, Qt::LeftButton);
  EXPECT_EQ(active(), 5);
  // Every ticked fixture's gobo channel is in the published list.
  ASSERT_TRUE(f->FExtraFunctionApplyParameters.Resolved());
  // Each of the five ticked fixtures adds one channel, since gobo has no fine channel here.
  EXPECT_EQ(f->FExtraFunctionApplyParameters.Resolved()->Count(), 5);
}

}  // namespace
