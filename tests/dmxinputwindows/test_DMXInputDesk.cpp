// The DMX input window in the running desk: opened from the Options menu over the show's DMX
// binding set, saved with the show, and run by Art-Net input arriving at the desk.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <array>

#include "bindings/classAction.h"
#include "bindings/frInputDMX.h"
#include "bindings/frInputScenePlaybackCUEMap.h"
#include "common/DeskDMXInput.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "model/ChannelProcessing.h"
#include "engine/DMXActionQueue.h"
#include "engine/OutputCycle.h"
#include "engine/ShowDefinition.h"
#include "interfaces/ArtNetPublic.h"
#include "mainwindow/frMain.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"
#include "ui/sGroupBox.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

namespace {

QString DimmerAt(int channel, int level) {
  return QStringLiteral("<defaultchannelvalues><values><item deviceName=\"Dim_1\" paramId=\"-1\" active=\"1\" "
                        "value=\"%2\"/></values></defaultchannelvalues>"
                        "<devices><device name=\"Dim_1\" StartChannel=\"%1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                        "DimmerChannel=\"1\"/></devices>")
      .arg(channel)
      .arg(level);
}

// Art-Net input universe 0 as the desk's input receives it (tests/common/DeskDMXInput.h).
void SendInput(TDeskHarness &desk, std::array<uint8_t, 512> &data,
               std::initializer_list<std::pair<int, uint8_t>> channels) {
  DeskSendDMXInput(desk, data, channels);
}

QAction *OptionsItem(TDeskHarness &desk) { return desk.Main().findChild<QAction *>(QStringLiteral("mnuDMX")); }

QAction *ActionsMenuItem(TfrmInputDMX *w, const QString &code) {
  for (QAction *a : w->mnuActions->findChildren<QAction *>())
    if (!a->menu() && ActionGetCode(a->text()) == code)
      return a;
  return nullptr;
}

TEST(DMXInputDesk, TheOptionsItemBindsACopyThatIsSavedAndDrivesTheOutput) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(DimmerAt(1, 0));
  ASSERT_FALSE(desk.Main().wModified());
  ASSERT_NE(OptionsItem(desk), nullptr);
  EXPECT_FALSE(OptionsItem(desk)->text().isEmpty());

  bool shown = false;
  whenShown<TfrmInputDMX>([&shown](TfrmInputDMX *w) {
    shown = true;
    w->lstDMXChannel->setCurrentRow(2);  // input channel 3
    w->edUniverse->setValue(0);
    w->edChannel->setValue(5);
    QTest::mouseClick(w->btAddCopyChannel, Qt::LeftButton);
    if (!w->ckCopyMIDIToScene->isChecked())
      QTest::mouseClick(w->ckCopyMIDIToScene, Qt::LeftButton);
    w->btOk->click();
  });
  OptionsItem(desk)->trigger();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(desk.Main().wModified());
  EXPECT_TRUE(wpGC01CopyToScene);

  ASSERT_TRUE(desk.Save());
  const QByteArray text = DeskReadFile(file);
  const QByteArray section = DeskSection(text, "dmxinputactions");
  EXPECT_TRUE(section.contains("<actions channel=\"3\"")) << section.toStdString();
  EXPECT_TRUE(section.contains("destinationChannel=\"5\" action=\"GC01\"")) << section.toStdString();
  EXPECT_TRUE(text.contains("copyGC01toscene=\"true\"") || text.contains("copyGC01toscene=\"True\""));

  // Opened again from the file, the binding copies input channel 3 to output channel 5.
  ASSERT_TRUE(desk.OpenShow(file));
  ASSERT_NE(desk.Main().wpDMXActionsList->GetActionsByChannel(3), nullptr);
  std::array<uint8_t, 512> input{};
  SendInput(desk, input, {{3, 180}});
  EXPECT_EQ(desk.Channel(0, 5), 180);
  SendInput(desk, input, {{3, 40}});
  EXPECT_EQ(desk.Channel(0, 5), 40);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(DMXInputDesk, AFaderActionFromTheWindowsMenuFollowsTheInput) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(DimmerAt(1, 0), QStringLiteral("showMasterDimmer=\"True\"")));
  // A level the master dims (the show's default levels come after the masters).
  desk.SetLevel(1, 200);
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(0, 1), 200);

  whenShown<TfrmInputDMX>([](TfrmInputDMX *w) {
    w->lstDMXChannel->setCurrentRow(1);  // input channel 2
    QAction *master = ActionsMenuItem(w, QStringLiteral("AF01"));
    ASSERT_NE(master, nullptr);
    master->trigger();
    w->btOk->click();
  });
  OptionsItem(desk)->trigger();
  EXPECT_TRUE(desk.Main().wModified());

  std::array<uint8_t, 512> input{};
  SendInput(desk, input, {{2, 100}});
  SendInput(desk, input, {{2, 0}});
  EXPECT_EQ(desk.Channel(0, 1), 0);
  SendInput(desk, input, {{2, 255}});
  EXPECT_EQ(desk.Channel(0, 1), 200);
  SendInput(desk, input, {{2, 128}});
  EXPECT_EQ(desk.Channel(0, 1), 200 * 128 / 255);
}

// Looking without changing anything leaves the show unmodified.
TEST(DMXInputDesk, OpeningWithoutChangesLeavesTheShowUnmodified) {
  TDeskHarness desk;
  desk.OpenShowXml(DimmerAt(1, 0));
  whenShown<TfrmInputDMX>([](TfrmInputDMX *w) {
    w->lstDMXChannel->setCurrentRow(7);
    w->edChannel->setValue(9);
    w->btOk->click();
  });
  OptionsItem(desk)->trigger();
  EXPECT_FALSE(desk.Main().wModified());
}

// The action menu's "DMX in..." opens the same window; its map button shows the binding map's
// DMX view while the window is open, and nothing of the map's outlives the window.
TEST(DMXInputDesk, TheActionMenuOpensTheWindowWithItsBindingMap) {
  TDeskHarness desk;
  desk.OpenShowXml(DimmerAt(1, 0));
  bool mapShown = false;
  whenShown<TfrmInputDMX>([&mapShown](TfrmInputDMX *w) {
    EXPECT_TRUE(w->btScenesPlaybackCUEsMap->isEnabled());
    whenShown<TfrmInputScenePlaybackCUEMap>([&mapShown](TfrmInputScenePlaybackCUEMap *map) {
      mapShown = true;
      map->reject();
    });
    w->btScenesPlaybackCUEsMap->click();
    w->btOk->click();
  });
  desk.Main().findChild<QAction *>(QStringLiteral("mnuActionDMX"))->trigger();
  EXPECT_TRUE(mapShown);
  EXPECT_FALSE(TfrmInputDMX::ShowScenePlaybackCUEMap);
}

}  // namespace
