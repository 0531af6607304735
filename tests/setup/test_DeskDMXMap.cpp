// Desk-level cases of the DMX channel map: opened from the patch window and from the fixture
// menu of the real program, on the show's own patch.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QTest>

#include "PatchTestUtil.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "mainwindow/MainPatch.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/frMain.h"
#include "model/classDevices.h"
#include "setup/DipSwitch.h"
#include "setup/frDMXMap.h"
#include "setup/frShowSetUp.h"
#include "ui/sComboBox.h"
#include "ui/sListBox.h"
#include "ui/sSpinEdit.h"

// Two 16-channel fixtures imported at universe 47 channel 497: the second has no room left in
// the ordinary channels and is pulled back over the first. The patch window's channel map lists
// both as a conflict and shows their shared channels in red; the DIP switches follow the current
// fixture.
TEST(DeskDMXMap, ImportedOverlapIsListedInTheMap) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices/>"));
  const QString fixture = desk.Path(QStringLiteral("pack16.fixture"));
  WritePatchTestFile(fixture, PatchTestFixtureFile(16));
  TFixtureImportChoice choice;
  choice.FileName = fixture;
  choice.Qtd = 2;
  choice.Channel = 47 * 512 + 497;
  desk.Main().PatchSeams().ImportDialog = [choice](QWidget *) { return std::make_unique<TPatchTestImportDialog>(choice); };
  QStringList conflicts;
  bool red = false;
  int dipValue = -1;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    ClickPatchButton(w->btImportFixture);
    SelectPatchRows(*w, {QStringLiteral("NONAME2")});
    dipValue = w->dip->Value();
    whenShown<TfrmDMXMap>([&](TfrmDMXMap *map) {
      for (int i = 0; i < map->lstConflict->count(); ++i)
        conflicts << map->lstConflict->item(i)->text();
      EXPECT_EQ(map->cbSelected->currentText(), "NONAME2");
      EXPECT_EQ(map->edUniverse->value(), 47);
      red = map->FDMXCellInfoArray[511].Conflict;
      ClickPatchButton(map->btOk);
    });
    ClickPatchButton(w->btChannelMap);
    ClickPatchButton(w->btOk);
  });
  QTest::mouseClick(desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow")), Qt::LeftButton);
  const TDevice *first = desk.Main().Devices->GetDevice(QStringLiteral("NONAME1"));
  const TDevice *second = desk.Main().Devices->GetDevice(QStringLiteral("NONAME2"));
  ASSERT_TRUE(first && second);
  ASSERT_LT(second->StartChannel, first->StartChannel + 16);
  EXPECT_EQ(conflicts, (QStringList{"NONAME1", "NONAME2"}));
  EXPECT_TRUE(red);
  EXPECT_EQ(dipValue, (second->StartChannel - 1) % 512 + 1);
}

// "Locate in DMX channel map" of the fixture menu opens the map on the fixture the menu was
// opened on, in its universe and in blue.
TEST(DeskDMXMap, FixtureMenuLocatesTheFixture) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\"/>"
                                  "<device name=\"Far\" StartChannel=\"1030\" ChannelCount=\"4\"/></devices>"));
  TfrmMain &main = desk.Main();
  main.DeviceSelector->ClearSelection();
  ASSERT_TRUE(main.DeviceSelector->Select(QStringLiteral("Far")));
  QAction *item = main.findChild<QAction *>(QStringLiteral("mnuLocateDeviceMap"));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  bool shown = false;
  whenShown<TfrmDMXMap>([&](TfrmDMXMap *map) {
    shown = true;
    EXPECT_EQ(map->cbSelected->currentText(), "Far");
    EXPECT_EQ(map->edUniverse->value(), 2);
    EXPECT_TRUE(map->FDMXCellInfoArray[5].Selected);
    EXPECT_TRUE(map->FDMXCellInfoArray[5].Starting);
    ClickPatchButton(map->btOk);
  });
  item->trigger();
  EXPECT_TRUE(shown);
}
