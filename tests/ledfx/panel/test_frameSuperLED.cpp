// The main window's LED panel and its preset windows, offscreen: faders and menus, loads,
// saves, the preset-list window's times and playback, the organisers and the import.
#include "common/WaitUntil.h"
#include "engine/classSubDimmers.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "ledfx/panel/frListOrganizePIXMIXPresets.h"
#include "ledfx/panel/frListOrganizePIXMIXPresetsList.h"
#include "ledfx/panel/frSuperFastPresetList.h"
#include "ledfx/panel/frameSuperLED.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "platform/Random.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "ui/sSpeedButton.h"
#include "ui/sSpinEdit.h"
#include "ui/sTrackBar.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

struct PanelFixture {
  PanelFixture() {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    TfrmSuperLED::TSettings s;
    s.Model = &model;
    s.ColorChanger = &colours;
    s.DimmersUIController = &roles;
    panel = std::make_unique<TfrmSuperLED>(nullptr, std::move(s));
    panel->resize(900, 200);
    // Names typed in dialogs come from this queue; an empty queue cancels.
    panel->Ask.Text = [this](const QString &, const QString &, QString &value) {
      if (answers.isEmpty())
        return false;
      value = answers.takeFirst();
      return true;
    };
  }
  ~PanelFixture() { CLOCK_TIME = 40; }
  // Presets whose left deck crossfader names them (index + 1).
  void Presets(const QStringList &names) {
    for (int i = 0; i < names.size(); ++i) {
      c.MixerL().SetCrossfaderPosition(i + 1);
      c.SavePreset(names[i], true);
    }
    c.MixerL().SetCrossfaderPosition(0);
    panel->RefreshPresetList();
  }
  TSuperFastColorChanger colours;
  TRandomGenerator random{3};
  TSuperFastEffectController c{8, 4, &colours, nullptr, &random};
  TSuperLEDPanelModel model{c};
  TDimmersUIController roles;
  std::unique_ptr<TfrmSuperLED> panel;
  QStringList answers;
  TScopedMessageCapture messages;
};

TEST(frameSuperLED, FadersWriteTheEngineAndLabelsShowTheirValues) {
  PanelFixture f;
  TfrmSuperLED &p = *f.panel;
  EXPECT_EQ(p.lbFadeLEDStrobe->text(), QStringLiteral("Off"));
  const std::pair<int, QString> strobes[] = {{12, "Off"}, {11, "1"}, {0, "12"}, {12, "Off"}};
  for (const auto &[position, label] : strobes) {
    p.fadeLEDStrobe->SetPosition(position);
    EXPECT_EQ(p.lbFadeLEDStrobe->text(), label);
    EXPECT_EQ(f.c.GetStrobe(), 12 - position);
  }
  p.fadeLEDDimmer->SetPosition(30);
  EXPECT_EQ(f.c.GetMasterDimming(), 70);
  EXPECT_EQ(p.lbFadeLEDDimmer->text(), QStringLiteral("70%"));
  p.faderS1->SetPosition(-25);
  EXPECT_EQ(f.c.MixerL().MixerSpeed(), 25);
  p.faderLED2->SetPosition(60);
  EXPECT_EQ(f.c.MixerR().CrossfaderPosition(), 60);
  p.btZ2->click();
  EXPECT_EQ(f.c.MixerR().CrossfaderPosition(), 0);
  p.SetCrossfadeDuration(1500);
  EXPECT_EQ(p.fadeLFTime->Position(), 8500);
  EXPECT_EQ(f.model.GetCrossfadeDuration(), 1500);
  EXPECT_EQ(p.lbFadeLFTime->text(), QStringLiteral("1s 500 ms"));
  // Scene SYNC up: scenes change nothing.
  p.btSceneSync->click();
  f.model.SetConfigFromScene(QStringLiteral("\"CrossfadeDuration=900\","));
  EXPECT_EQ(f.model.GetCrossfadeDuration(), 1500);
}

TEST(frameSuperLED, OnlyTheMasterMixMenuShowsChannelMergeAndInvertItems) {
  PanelFixture f;
  TfrmSuperLED &p = *f.panel;
  f.c.MixerR().SetMixModeIndex(3);
  for (TsSpeedButton *b : {p.btM1, p.btM2, p.btMIXER}) {
    p.PrepareMixerMenu(b);
    for (QAction *item : {p.miRChannel, p.miWChannel, p.miMergeFrames, p.miInvertVertical, p.miInvertHorizontal})
      EXPECT_EQ(item->isVisible(), b == p.btMIXER) << b->objectName().toStdString();
  }
  // A mode item acts on the mixer whose menu opened last and re-captions its button.
  p.PrepareMixerMenu(p.btM2);
  EXPECT_TRUE(p.popUpMixer->actions()[3]->isChecked());
  p.popUpMixer->actions()[1]->trigger();
  EXPECT_EQ(f.c.MixerR().MixModeIndex(), 1);
  EXPECT_EQ(p.btM2->text(), QStringLiteral("MR: Addictive"));
  p.PrepareMixerMenu(p.btMIXER);
  p.miRChannel->trigger();
  EXPECT_FALSE(f.c.Mixer().RChannel());
  EXPECT_EQ(p.miMergeFrames->text(), QStringLiteral("Merge frames"));
}

TEST(frameSuperLED, LoadButtonsChooseTheDeckAndTheMasterFollowsTheTick) {
  PanelFixture f;
  TfrmSuperLED &p = *f.panel;
  f.Presets({"One", "Two"});
  TsTrackBar other;
  other.SetMin(-127);
  other.SetMax(127);
  f.roles.AddControl(&other, ssPIXMIXMasterCrossfader, false);
  p.faderLEDMaster->SetPosition(40);
  p.lstLEDList->setCurrentRow(1);
  p.btLoad->click();
  EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), 2);
  EXPECT_EQ(p.faderLED1->Position(), 2);
  // The tick moves the master; the fader and the other control of its role follow.
  for (int i = 0; i < 30; ++i)
    f.model.Render(false, false);
  p.FollowModel();
  EXPECT_EQ(p.faderLEDMaster->Position(), -127);
  EXPECT_EQ(other.Position(), -127);
  // btLoadL at +127 leaves the master.
  p.faderLEDMaster->SetPosition(127);
  p.lstLEDList->setCurrentRow(0);
  p.btLoadL->click();
  f.model.Render(false, false);
  EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), 1);
  EXPECT_EQ(f.model.MasterCrossfader(), 127);
  // Pressing the master fader during a crossfade stops it.
  p.btLoad->click();
  EXPECT_TRUE(f.model.CrossfaderAuto());
  QTest::mousePress(p.faderLEDMaster, Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseRelease(p.faderLEDMaster, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_FALSE(f.model.CrossfaderAuto());
  f.roles.RemoveControl(&other);
}

TEST(frameSuperLED, SavingFiltersNamesAndAsksAgainForATakenOne) {
  PanelFixture f;
  TfrmSuperLED &p = *f.panel;
  f.answers = {"a/b", "A_B", "x,y"};
  p.btS1->click(); // "a/b" saved as "a_b"
  p.btS2->click(); // "A_B" exists (any case): asked again, "x,y" saved
  EXPECT_EQ(f.c.LEDPresetsNames(), (QStringList{"a_b", "x_y"}));
  EXPECT_EQ(p.lstLEDList->count(), 2);
  EXPECT_TRUE(p.btExecPresetList->isEnabled());
  p.btS1->click(); // cancelled
  EXPECT_EQ(f.c.LEDPresetsNames().size(), 2);
  EXPECT_EQ(f.model.PresetNamesSnapshot(), f.c.LEDPresetsNames());
  p.lstLEDList->setCurrentRow(0);
  p.RemoveSelectedPreset();
  EXPECT_EQ(f.c.LEDPresetsNames(), QStringList{"x_y"});
  f.c.PresetLists().AddPresetList(QStringLiteral("L"));
  p.RemoveAllPresets();
  EXPECT_EQ(f.c.PresetLists().Count(), 0);
  EXPECT_FALSE(p.btExecPresetList->isEnabled());
}

TEST(frameSuperLED, APlayingListsPresetIsLoadedOnTheInterfaceThread) {
  PanelFixture f;
  TfrmSuperLED &p = *f.panel;
  f.Presets({"Intro", "Drop"});
  f.c.PresetLists().AddPresetList(QStringLiteral("Set")).AddSuperFastPreset(QStringLiteral("drop"), 50);
  f.c.SetExecutePresetList(true);
  f.c.SetExecutePresetListName(QStringLiteral("Set"));
  f.model.Render(false, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.c.MixerR().CrossfaderPosition() == 2; }, 3000));
  EXPECT_TRUE(f.model.CrossfaderAuto());
  EXPECT_EQ(p.lstLEDList->currentItem()->text(), QStringLiteral("Drop"));
  EXPECT_TRUE(p.btExecPresetList->isChecked());
}

TEST(frSuperFastPresetList, TimesAreStoredInCyclesAndShownAsEntered) {
  PanelFixture f;
  f.Presets({"A", "B"});
  TfrmSuperFastPresetList w(nullptr, f.c);
  w.Ask.Text = f.panel->Ask.Text;
  w.Ask.Preset = [](const QStringList &, QString &chosen) {
    chosen = QStringLiteral("B");
    return true;
  };
  f.answers = {"Main"};
  w.btTimelineAddClick();
  ASSERT_NE(w.CurrentList(), nullptr);
  struct Case {
    int32_t clock, ms, cycles;
    QString shown;
  };
  const Case cases[] = {{40, 1000, 25, "1s 0"}, {40, 40, 1, "40"}, {33, 40, 1, "33"}, {25, 40, 1, "25"}};
  for (const Case &k : cases) {
    CLOCK_TIME = k.clock;
    w.edLength->setValue(k.ms);
    w.btAddPresetClick();
    const TSuperFastPresetListItem &item = w.CurrentList()->Items.back();
    EXPECT_EQ(item.Time, k.cycles) << k.clock << " " << k.ms;
    w.RefreshAll();
    EXPECT_EQ(w.lstPresets->topLevelItem(w.lstPresets->topLevelItemCount() - 1)->text(1), k.shown) << k.clock;
  }
  // Editing a selected row's time writes it back.
  CLOCK_TIME = 40;
  w.lstPresets->setCurrentItem(w.lstPresets->topLevelItem(0));
  w.edLength->setValue(2000);
  EXPECT_EQ(w.CurrentList()->Items[0].Time, 50);
  EXPECT_EQ(w.lstPresets->topLevelItem(0)->text(1), QStringLiteral("2s 0"));
  // Names: empty and taken ones are refused with their messages.
  f.answers = {""};
  w.btTimelineAddClick();
  f.answers = {"MAIN"};
  w.btTimelineAddClick();
  EXPECT_EQ(f.messages.errors, (QStringList{"Inform a valid name", "This name already exists, try again."}));
  EXPECT_EQ(f.c.PresetLists().Count(), 1);
}

TEST(frSuperFastPresetList, SelectingPlayingAndRemovingLists) {
  PanelFixture f;
  f.Presets({"A"});
  for (const char *name : {"One", "Two", "Three"})
    f.c.PresetLists().AddPresetList(QLatin1String(name)).AddSuperFastPreset(QStringLiteral("A"), 2);
  f.c.SetExecutePresetList(true);
  f.c.SetExecutePresetListName(QStringLiteral("Two"));
  f.c.SetExecutePresetListIndex(1);
  // Opening the window selects the playing list and so restarts it.
  TfrmSuperFastPresetList w(nullptr, f.c);
  EXPECT_EQ(w.lstPresetList->currentRow(), 1);
  EXPECT_EQ(f.c.ExecutePresetListIndex(), 0);
  EXPECT_TRUE(w.btStop->isEnabled());
  // Another list: playback switches to it.
  w.lstPresetList->setCurrentRow(2);
  w.lstPresetListClick();
  EXPECT_EQ(f.c.ExecutePresetListName(), QStringLiteral("Three"));
  EXPECT_TRUE(f.c.ExecutePresetList());
  // Removing another list leaves playback; removing the playing one stops it.
  w.lstPresetList->setCurrentRow(0);
  f.c.SetExecutePresetListName(QStringLiteral("Three"));
  w.mnuRemoveClick();
  EXPECT_TRUE(f.c.ExecutePresetList());
  EXPECT_EQ(f.c.PresetLists().Count(), 2);
  w.lstPresetList->setCurrentRow(1);
  w.mnuRemoveClick();
  EXPECT_FALSE(f.c.ExecutePresetList());
  EXPECT_FALSE(w.btStop->isEnabled());
  w.lstPresetList->setCurrentRow(0);
  w.btPlayClick();
  EXPECT_TRUE(f.c.ExecutePresetList());
  EXPECT_EQ(f.c.ExecutePresetListName(), QStringLiteral("Two"));
  w.btStopClick();
  EXPECT_FALSE(f.c.ExecutePresetList());
}

TEST(ListOrganizePIXMIX, RenamesKeepCaseOnlyChangesAndTheListsReferences) {
  PanelFixture f;
  f.Presets({"Intro", "Drop", "Outro"});
  f.c.PresetLists().AddPresetList(QStringLiteral("Set")).AddSuperFastPreset(QStringLiteral("intro"), 3);
  f.c.PresetLists().AddPresetList(QStringLiteral("Other"));
  QStringList renamed;
  TfrmListOrganizePIXMIXPresets presets;
  presets.Ask.Text = f.panel->Ask.Text;
  presets.SetOnReplacePIXMIXPresetsNameEvent(
      [&](const QString &o, const QString &n) { renamed << o + QStringLiteral("->") + n; });
  presets.SetController(f.c);
  presets.lst->setCurrentRow(0);
  // Another preset's name (any case) is refused, an empty answer asks again, a case change is fine.
  f.answers = {"DROP", "", "Opening/1"};
  presets.btEditClick();
  EXPECT_EQ(f.c.LEDPresetsNames(), (QStringList{"Opening_1", "Drop", "Outro"}));
  EXPECT_EQ(f.messages.errors, QStringList{"Invalid name. Try again."});
  EXPECT_EQ(f.c.PresetLists().Item(0).Items[0].Name, QStringLiteral("Opening_1"));
  presets.lst->setCurrentRow(1);
  f.answers = {"drop"};
  presets.btEditClick();
  EXPECT_EQ(f.c.LEDPresetsNames()[1], QStringLiteral("drop"));
  EXPECT_EQ(renamed, (QStringList{"Intro->Opening_1", "Drop->drop"}));
  presets.MoveDown();
  EXPECT_EQ(f.c.LEDPresetsNames(), (QStringList{"Opening_1", "Outro", "drop"}));
  EXPECT_EQ(presets.lst->currentRow(), 2);

  TfrmListOrganizePIXMIXPresetsList lists;
  lists.Ask.Text = f.panel->Ask.Text;
  lists.SetController(f.c);
  lists.lst->setCurrentRow(1);
  f.answers = {"set", "OTHER"};
  lists.btEditClick();
  EXPECT_EQ(f.c.PresetLists().Item(1).FSuperFastPresetListName, QStringLiteral("OTHER"));
  lists.MoveUp();
  EXPECT_EQ(f.c.PresetLists().Item(0).FSuperFastPresetListName, QStringLiteral("OTHER"));
}

TEST(frameSuperLED, ImportAsksFirstAndRefusesBadFiles) {
  PanelFixture f;
  TfrmSuperLED &p = *f.panel;
  f.Presets({"Mine"});
  const QString programVersion = wpVersion;
  wpVersion = QStringLiteral("60");
  QTemporaryDir dir;
  const auto file = [&](const char *name, const QByteArray &content) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    return path;
  };
  const QByteArray section =
      "<superFastEffectController><preset name=\"Imported\" value=\"\"/>"
      "<presetLists><presetList name=\"L\"/></presetLists></superFastEffectController>";
  // Not XML, another root: the version error, nothing changed.
  for (const QString &path : {file("bad.show", "not xml <"), file("other.show", "<devices/>")})
    p.ImportFile(path);
  EXPECT_EQ(f.messages.errors, QStringList(2, lErrInvalidVersion));
  // A newer file: the version check asks, and its default No refuses it.
  p.ImportFile(file("newer.show", "<vandrel version=\"9999\">" + section + "</vandrel>"));
  EXPECT_EQ(f.c.LEDPresetsNames(), QStringList{"Mine"});
  const QString good = file("good.show", "<vandrel version=\"" + wpVersion.toUtf8() + "\">" + section +
                                             "<genscripts><script scriptName=\"Glow\"/></genscripts></vandrel>");
  bool asked = false;
  p.Ask.YesNo = [&](const QString &q) {
    asked = true;
    EXPECT_TRUE(q.contains(QLatin1String("1 presets and 0 preset lists"))) << q.toStdString();
    EXPECT_TRUE(q.contains(QLatin1String("Glow"))) << q.toStdString();
    return false;
  };
  p.ImportFile(good);
  EXPECT_TRUE(asked);
  EXPECT_EQ(f.c.LEDPresetsNames(), QStringList{"Mine"});
  p.Ask.YesNo = [](const QString &) { return true; };
  p.ImportFile(good);
  EXPECT_EQ(f.c.LEDPresetsNames(), QStringList{"Imported"});
  EXPECT_EQ(p.lstLEDList->item(0)->text(), QStringLiteral("Imported"));
  EXPECT_EQ(f.c.PresetLists().Count(), 1);
  p.ImportFile(QStringLiteral("no such file.show")); // nothing
  EXPECT_EQ(f.messages.errors.size(), 2);
  wpVersion = programVersion;
}

TEST(frameSuperLED, ATickThreadDrivesTheModelWhileTheWindowRuns) {
  // The engine pause as the desk gives it to the controller: what the window changes in the
  // engine waits for the tick in progress, and no tick runs while it changes.
  std::mutex engine;
  PanelFixture f;
  f.c.SetRunPaused([&engine](const std::function<void()> &change) {
    std::lock_guard pause(engine);
    change();
  });
  TfrmSuperLED &p = *f.panel;
  p.show();
  f.Presets({"A", "B"});
  f.c.PresetLists().AddPresetList(QStringLiteral("S")).AddSuperFastPreset(QStringLiteral("B"), 1);
  std::atomic<bool> offThreadWidgetUse{false};
  static std::atomic<bool> *flag = nullptr;
  flag = &offThreadWidgetUse;
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
    if (m.contains(QLatin1String("thread")))
      flag->store(true);
  });
  std::atomic<bool> done{false};
  std::thread tick([&] {
    for (int i = 0; i < 300; ++i) {
      {
        std::lock_guard cycle(engine);
        f.model.Render(false, false);
        if (i % 50 == 0)
          f.model.SetConfigFromScenePresetList(QStringLiteral("\"CrossfadeDuration=0\",\"PresetList=S\""));
        if (i % 70 == 0)
          f.model.SetConfigFromSceneLeftRight(QStringLiteral("\"MixerCrossfaderPosition=5\""));
        if (i % 90 == 0)
          f.model.LoadNextPresetInTick(true);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done = true;
  });
  WaitUntil([&] { return done.load(); }, std::chrono::seconds(30), "the ticks' end", TWaitBy::RunningEvents);
  tick.join();
  // The fader follows on the panel's own timer, which a busy machine may hold up.
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.faderLEDMaster->Position() == f.model.MasterCrossfader(); }, 3000))
      << p.faderLEDMaster->Position() << " against " << f.model.MasterCrossfader();
  qInstallMessageHandler(previous);
  EXPECT_FALSE(offThreadWidgetUse.load());
  f.c.SetRunPaused(nullptr);
}

} // namespace

// The remote operations' own edge cases: the byte spread over the preset list, the strobe's
// plain and MIDI values, the master crossfader's ends, the colour steps and the message 1040's
// decks.
TEST(frameSuperLED, RemoteOperationsSelectPresetsAndMoveTheFadersAtTheirEnds) {
  PanelFixture f;
  TfrmSuperLED &p = *f.panel;
  QStringList ten;
  for (int i = 0; i < 10; ++i)
    ten << QStringLiteral("P%1").arg(i);
  f.Presets(ten);
  ASSERT_EQ(p.PresetCount(), 10);
  const std::pair<int, int> selections[] = {{253, 9}, {254, 9}, {255, 9}, {0, 0}, {-5, 0}, {128, 5}, {1000, 5}};
  for (auto [value, row] : selections) {
    p.SelectPreset(value); // 1000 counts as 255: past the list, the selection stays
    EXPECT_EQ(p.SelectedPreset(), row) << value;
  }
  // Next and prior stop at the ends; past the list nothing changes.
  p.lstLEDList->setCurrentRow(9);
  p.SelectNextPreset();
  EXPECT_EQ(p.SelectedPreset(), 9);
  p.lstLEDList->setCurrentRow(-1);
  p.SelectPriorPreset();
  EXPECT_EQ(p.SelectedPreset(), 0);
  p.SelectPriorPreset();
  EXPECT_EQ(p.SelectedPreset(), 0);
  p.LoadPresetById(10);
  p.ActivatePreset(12);
  EXPECT_EQ(p.SelectedPreset(), 0);

  // Strobe: a plain value above 12 does nothing, 0 turns the strobe off.
  p.StrobeLevel(5, false);
  EXPECT_EQ(f.c.GetStrobe(), 5);
  p.StrobeLevel(13, false);
  EXPECT_EQ(f.c.GetStrobe(), 5);
  p.StrobeLevel(0, false);
  EXPECT_EQ(f.c.GetStrobe(), 0);
  p.StrobeLevel(200, true); // a MIDI value above 127 counts as 127
  EXPECT_EQ(p.fadeLEDStrobe->Position(), 12);
  // The master crossfader from a byte; the low byte reads back.
  const std::pair<int, int> masters[] = {{0, -127}, {255, 127}, {127, 0}, {-40, -127}, {900, 127}};
  for (auto [value, position] : masters) {
    p.MixerMaster(value);
    EXPECT_EQ(f.c.Mixer().CrossfaderPosition(), position) << value;
    EXPECT_EQ(p.GetMixerMaster(), position & 0xFF) << value;
  }
  // Colour steps clamp to a byte.
  const std::tuple<int, int, int> reds[] = {{4, -10, 0}, {250, 10, 255}, {100, 5, 105}};
  for (auto [start, step, result] : reds) {
    p.RedLevel(start);
    p.RedLevel_UD(step);
    EXPECT_EQ(p.GetRedLevel(), result) << start << step;
    EXPECT_EQ(p.fadeRed->Position(), 255 - result);
  }
  // The dimmer in per cent, clamped; read back as a byte.
  const std::pair<int, int> dimmers[] = {{30, 30}, {-5, 0}, {150, 100}, {100, 100}};
  for (auto [percent, level] : dimmers) {
    p.SetMasterDimmer(percent);
    EXPECT_EQ(f.c.GetMasterDimming(), level) << percent;
  }
  EXPECT_EQ(p.GetMasterLevel(), 255);
}

// The deck loads of message 1040 (side 1: right, 2: left, both without a fade).
TEST(frameSuperLED, LoadsIntoADeckWithoutFadePutTheMasterWhereTheDeckShows) {
  PanelFixture f;
  TfrmSuperLED &p = *f.panel;
  f.Presets({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
  p.show();
  struct {
    int Side;
    int Master, Left, Right; // the deck crossfader shows the preset loaded (its index + 1)
  } const cases[] = {{1, 127, 0, 4}, {2, 0, 4, 4}};
  for (const auto &c : cases) {
    p.LoadPresetByIdLR(3, c.Side);
    EXPECT_EQ(p.SelectedPreset(), 3);
    EXPECT_EQ(f.c.Mixer().CrossfaderPosition(), c.Master) << c.Side;
    EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), c.Left) << c.Side;
    EXPECT_EQ(f.c.MixerR().CrossfaderPosition(), c.Right) << c.Side;
  }
  // Garbage leaves the panel as it was: a preset index past the list.
  p.LoadPresetByIdLR(4, 4);
  p.LoadPresetByIdLR(-1, 2);
  p.LoadPresetById(0xFFFF);
  EXPECT_EQ(p.SelectedPreset(), 3);
  EXPECT_EQ(f.c.Mixer().CrossfaderPosition(), 0);
}
