// Desk-level cases of the DMX channel map: opened from the patch window and from the fixture
// menu of the real program, on the show's own patch.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QTest>
#include <QTreeWidget>
#include <array>

#include "PatchTestUtil.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "mainwindow/MainPatch.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/frMain.h"
#include "mainwindow/frSkin.h"
#include "model/classDevices.h"
#include "setup/DipSwitch.h"
#include "setup/frDMXMap.h"
#include "setup/frShowSetUp.h"
#include "ui/UIGlobalColors.h"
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

namespace {

// What a rendered DIP-switch display shows, read the way an operator reads it: for each switch
// whether its knob is up (the upper half in the drawing colour, the lower half in the back
// colour) or down, and whether every knob is drawn in one colour.
struct TDipReading {
  std::array<bool, 9> up{};
  bool readable = true;  // every knob's two halves are the drawing and the back colour
  QColor back, knob;
};

TDipReading readDip(TDipSwitch &dip) {
  QImage image(dip.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  dip.render(&image);
  TDipReading r;
  r.back = image.pixelColor(2, 34);
  for (int n = 1; n <= 9; ++n) {
    const int x = (n - 1) * 17 + 24;
    const QColor upper = image.pixelColor(x, 10), lower = image.pixelColor(x, 18);
    const bool up = lower == r.back;
    const QColor knob = up ? upper : lower;
    r.readable = r.readable && (up ? upper != r.back : upper == r.back && lower != r.back);
    if (n == 1)
      r.knob = knob;
    r.readable = r.readable && knob == r.knob;
    r.up[static_cast<size_t>(n - 1)] = up;
  }
  return r;
}

// Knob positions of switches 1..9 for a start address, as nine switches set it.
std::array<bool, 9> dipKnobs(std::initializer_list<int> upSwitches) {
  std::array<bool, 9> up{};
  for (int n : upSwitches)
    up[static_cast<size_t>(n - 1)] = true;
  return up;
}

struct TDipCase {
  int32_t channel;  // within the universe: the patch window shows the address modulo 512
  std::array<bool, 9> up;
  bool red;
};

const TDipCase kDipCases[] = {
    {11, dipKnobs({1, 2, 4}), false},
    {511, dipKnobs({1, 2, 3, 4, 5, 6, 7, 8, 9}), false},
    {512, dipKnobs({}), true},
    {513, dipKnobs({1}), false},
};

void expectDipShows(TDipSwitch &dip, const TDipCase &c, const QWidget &window) {
  SCOPED_TRACE(c.channel);
  const TDipReading r = readDip(dip);
  EXPECT_TRUE(r.readable);
  EXPECT_EQ(r.up, c.up);
  // The box is the skin's: its back is the window's own face, its drawing the skin's text colour
  // (red only for an address the switches cannot set).
  EXPECT_EQ(r.back, window.palette().color(QPalette::Window));
  EXPECT_EQ(r.back, ResolveColor(UIBackColor));
  EXPECT_EQ(r.knob, c.red ? QColor(Qt::red) : ResolveColor(UITextColor));
  EXPECT_EQ(r.knob, c.red ? QColor(Qt::red) : window.palette().color(QPalette::WindowText));
}

} // namespace

// After a normal start in the default skin, the patch window's switches show the selected
// fixture's address, and the channel map's those of the clicked cell, in the skin's colours.
TEST(DeskDMXMap, DipSwitchesShowTheAddressInTheSkinsColours) {
  TDeskHarness desk;
  ASSERT_EQ(wpSkinName, QStringLiteral("dark"));
  QString devices = QStringLiteral("<devices>");
  for (const TDipCase &c : kDipCases)
    devices += QStringLiteral("<device name=\"At%1\" StartChannel=\"%1\" ChannelCount=\"1\"/>").arg(c.channel);
  desk.OpenShowXml(devices + QStringLiteral("</devices>"));
  TfrmMain &main = desk.Main();
  main.show();
  int cases = 0;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    for (const TDipCase &c : kDipCases) {
      QTreeWidgetItem *row = PatchRow(*w, QStringLiteral("At%1").arg(c.channel));
      ASSERT_NE(row, nullptr);
      w->lst->scrollToItem(row);
      QTest::mouseClick(w->lst->viewport(), Qt::LeftButton, {}, w->lst->visualItemRect(row).center());
      w->UpdateSelectionState();
      ASSERT_TRUE(w->dip->isVisible());
      expectDipShows(*w->dip, c, *w);
      ++cases;
    }
    whenShown<TfrmDMXMap>([&](TfrmDMXMap *map) {
      struct {
        int column, row;
        TDipCase shows;
      } cells[] = {{10, 0, kDipCases[0]}, {0, 1, {33, dipKnobs({1, 6}), false}}};
      for (const auto &cell : cells) {
        QTest::mouseClick(map->gridDMX, Qt::LeftButton, {}, map->gridDMX->CellRect(cell.column, cell.row).center());
        ASSERT_EQ(map->dip->Value(), cell.shows.channel);
        expectDipShows(*map->dip, cell.shows, *map);
        ++cases;
      }
      ClickPatchButton(map->btOk);
    });
    ClickPatchButton(w->btChannelMap);
    ClickPatchButton(w->btOk);
  });
  QTest::mouseClick(main.findChild<QAbstractButton *>(QStringLiteral("btShow")), Qt::LeftButton);
  EXPECT_EQ(cases, 6);

  // Without a skin the colours are the platform's own (symbolic system colours): the switches
  // stay readable on the window's face.
  QAction *skin = main.findChild<QAction *>(QStringLiteral("mnuSkin"));
  ASSERT_TRUE(skin && skin->isEnabled());
  whenShown<TfrmSkin>([](TfrmSkin *w) {
    QTest::mouseClick(w->btOff, Qt::LeftButton, {}, w->btOff->rect().center());
    QTest::mouseClick(w->btOk, Qt::LeftButton, {}, w->btOk->rect().center());
  });
  skin->trigger();
  ASSERT_EQ(TfrmSkin::KnownSkin(wpSkinName), QString());
  ASSERT_EQ(UIBackColor, clBtnFace);
  cases = 0;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    for (const TDipCase &c : {kDipCases[0], kDipCases[2]}) {
      QTreeWidgetItem *row = PatchRow(*w, QStringLiteral("At%1").arg(c.channel));
      ASSERT_NE(row, nullptr);
      QTest::mouseClick(w->lst->viewport(), Qt::LeftButton, {}, w->lst->visualItemRect(row).center());
      w->UpdateSelectionState();
      expectDipShows(*w->dip, c, *w);
      ++cases;
    }
    ClickPatchButton(w->btOk);
  });
  QTest::mouseClick(main.findChild<QAbstractButton *>(QStringLiteral("btShow")), Qt::LeftButton);
  EXPECT_EQ(cases, 2);

  // The default skin again, for the cases that follow in this process.
  whenShown<TfrmSkin>([](TfrmSkin *w) {
    QTest::mouseClick(w->btWindowsDark, Qt::LeftButton, {}, w->btWindowsDark->rect().center());
    QTest::mouseClick(w->btOk, Qt::LeftButton, {}, w->btOk->rect().center());
  });
  skin->trigger();
  EXPECT_EQ(wpSkinName, QStringLiteral("dark"));
}
