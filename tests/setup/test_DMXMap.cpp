// The DMX channel map: the cells of a universe, the conflict list, the picker and the DIP
// switches, checked on the cell array and on an offscreen rendering of the grid.
#include "setup/frDMXMap.h"

#include "PatchTestUtil.h"

#include "model/classDevices.h"
#include "setup/DMXMap.h"
#include "setup/DipSwitch.h"
#include "ui/language.h"
#include "ui/sComboBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sSpinEdit.h"

#include <QImage>
#include <QLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A fixture for the map: name, first channel, channel count, descriptions of its channels.
struct TMapFixture {
  const char *name;
  // Absolute channel, counted from 1 through all universes of 512: 512 is the last channel of
  // universe 0 and 513 the first of universe 1.
  int32_t start;
  int32_t count;
  // May hold fewer entries than the fixture has channels; the channels left over keep the
  // description they were created with.
  QStringList descs = {};
  bool only3d = false;
};

// Builds the patch in the order given, and that order matters: the conflict list and the choice of
// the fixture drawn on a shared channel both follow the device list.
std::unique_ptr<TDevices> mapDevices(std::initializer_list<TMapFixture> fixtures) {
  auto devices = PatchTestDevices();
  for (const TMapFixture &f : fixtures) {
    TDevice *d = AddPatchTestFixture(*devices, QString::fromLatin1(f.name), f.start, f.count);
    // Bounded by both lists, so surplus descriptions are dropped instead of being written past the
    // end of ChannelDesc.
    for (int i = 0; i < f.descs.size() && i < d->ChannelDesc.size(); ++i)
      d->ChannelDesc[i] = f.descs[i];
    d->OnlyFor3D = f.only3d;
  }
  devices->RefreshChannelNames();
  return devices;
}

// The grid painted offscreen at a fixed size, and a cell's fill colour where no text runs: at its
// right edge (inside the seam) between the channel number and the fixture's name.
QImage renderMap(TfrmDMXMap &map) {
  // The window's layout places the grid; it settles before the picture is taken.
  map.resize(1700, 760);
  // The window is not shown in these tests, so the layout is applied by hand; without it the
  // grid's size on the next line, and later its cell rectangles, would be those from before the
  // resize.
  map.layout()->activate();
  QImage image(map.gridDMX->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  map.gridDMX->render(&image);
  return image;
}

// Takes a channel from 1 to 512 within the shown universe, 32 to a row: channel 33 gives column 0,
// row 1. The image must come from renderMap on the same window, because CellRect reads the grid's
// present geometry.
QColor cellFill(TfrmDMXMap &map, const QImage &image, int channel) {
  const int column = (channel - 1) % 32, row = (channel - 1) / 32;
  const QRect r = map.gridDMX->CellRect(column, row);
  return image.pixelColor(r.right() - 2, r.top() + r.height() / 3 - 1);
}

} // namespace

TEST(DMXMap, CellsConflictsAndPicker) {
  pSetEnglish();
  struct TMapCase {
    const char *what;
    std::unique_ptr<TDevices> devices;
    int universe;
    std::function<void(TfrmDMXMap &)> check;
  };
  // Filled by push_back because an initializer list copies its elements, and the unique_ptr in
  // each case can only be moved.
  std::vector<TMapCase> cases;
  cases.push_back({"a shared channel: red, both names once in device-list order, the later one drawn",
                   mapDevices({{"B", 10, 4}, {"A", 13, 2}, {"C", 100, 2}}), 0, [](TfrmDMXMap &m) {
                     // Cells are indexed from 0, so channel 13 is cell 12. B covers 10 to 13 and A
                     // covers 13 to 14, which leaves 13 as their single shared channel.
                     const TDMXCellInfo &shared = m.FDMXCellInfoArray[12];
                     EXPECT_TRUE(shared.Conflict);
                     EXPECT_EQ(shared.FixName, "A");
                     // FixChCount is the channel's position inside its fixture, counted from 1;
                     // channel 13 is A's first, though it is B's fourth.
                     EXPECT_EQ(shared.FixChCount, 1);
                     EXPECT_FALSE(m.FDMXCellInfoArray[11].Conflict);
                     // C at 100 overlaps nothing and must stay out of the list.
                     EXPECT_EQ(m.lstConflict->count(), 2);
                     EXPECT_EQ(m.lstConflict->item(0)->text(), "B");
                     EXPECT_EQ(m.lstConflict->item(1)->text(), "A");
                     EXPECT_FALSE(m.lstConflict->isHidden());
                     const QImage image = renderMap(m);
                     EXPECT_EQ(cellFill(m, image, 13), QColor(Qt::red));
                     EXPECT_EQ(cellFill(m, image, 12), QColor(0, 128, 0));
                     // Shared channels count once: 4 + 1 + 2 channels in use.
                     EXPECT_EQ(m.lbStat->text(), QString::number(7 * 100 / 512) + lChannelMapStat);
                   }});
  cases.push_back({"no overlap: the conflict list and its caption are hidden", mapDevices({{"A", 1, 4}, {"B", 5, 4}}),
                   0, [](TfrmDMXMap &m) {
                     EXPECT_EQ(m.lstConflict->count(), 0);
                     EXPECT_TRUE(m.lstConflict->isHidden());
                     EXPECT_TRUE(m.lbConflict->isHidden());
                   }});
  cases.push_back({"a first channel of 512 shows universe 0 with its first cell last",
                   mapDevices({{"Edge", 512, 3}, {"Other", 2000, 1}}), 0, [](TfrmDMXMap &m) {
                     // Moves the map to another universe first, (2000 - 1) / 512 = 3, so that the
                     // 0 expected for Edge has to come from selecting it.
                     m.SelectDevice(QStringLiteral("Other"));
                     EXPECT_EQ(m.edUniverse->value(), 3);
                     m.SelectDevice(QStringLiteral("Edge"));
                     EXPECT_EQ(m.edUniverse->value(), 0);
                     EXPECT_TRUE(m.FDMXCellInfoArray[511].Selected);
                     EXPECT_TRUE(m.FDMXCellInfoArray[511].Starting);
                     EXPECT_EQ(cellFill(m, renderMap(m), 512), QColor(Qt::blue));
                     // Edge covers 512 to 514, so universe 1 opens with its second channel in cell
                     // 0 and ends it in cell 1.
                     m.edUniverse->setValue(1);
                     EXPECT_EQ(m.FDMXCellInfoArray[0].FixChCount, 2);
                     EXPECT_TRUE(m.FDMXCellInfoArray[1].Ending);
                   }});
  // Half covers 1 to 200 and Rest 150 to 256, together 256 different channels: 256 * 100 / 512 =
  // 50. Adding the two counts would give 307 and read 59.
  cases.push_back({"256 channels in use read 50", mapDevices({{"Half", 1, 200}, {"Rest", 150, 107}}), 0,
                   [](TfrmDMXMap &m) { EXPECT_EQ(m.lbStat->text(), "50" + lChannelMapStat); }});
  cases.push_back({"a 3-channel fixture at 5: positions, descriptions and seams",
                   mapDevices({{"Par", 5, 3, {"Red", "Green", "Blue"}}}), 0, [](TfrmDMXMap &m) {
                     // The cells hold the first three characters of each description.
                     const char *descs[] = {"Red", "Gre", "Blu"};
                     for (int k = 0; k < 3; ++k) {
                       const TDMXCellInfo &c = m.FDMXCellInfoArray[static_cast<size_t>(4 + k)];
                       EXPECT_EQ(c.FixChCount, k + 1);
                       EXPECT_EQ(c.ChannelDesc, descs[k]);
                       EXPECT_EQ(c.Starting, k == 0);
                       EXPECT_EQ(c.Ending, k == 2);
                     }
                     const QImage image = renderMap(m);
                     const QRect first = m.gridDMX->CellRect(4, 0), last = m.gridDMX->CellRect(6, 0);
                     const int y = first.top() + first.height() / 2 + 3;
                     EXPECT_NE(image.pixelColor(first.left(), y), QColor(0, 128, 0));   // seam left of 5
                     EXPECT_EQ(image.pixelColor(first.right(), y), QColor(0, 128, 0));  // none right of 5
                     EXPECT_NE(image.pixelColor(last.right(), y), QColor(0, 128, 0));   // seam right of 7
                   }});
  // Channels 31 to 35: two fit at the end of the first row, and cell 32, the start of the second,
  // carries the fixture's third channel.
  cases.push_back({"a name running from column 30 onto the next row", mapDevices({{"Long", 31, 5}}), 0,
                   [](TfrmDMXMap &m) {
                     EXPECT_EQ(m.FDMXCellInfoArray[30].FixChCount, 1);
                     EXPECT_EQ(m.FDMXCellInfoArray[32].FixChCount, 3);
                     EXPECT_EQ(m.FDMXCellInfoArray[32].FixName, "Long");
                   }});
  // Ghost would cover 3 to 6. Cell 2 would then be shared with Real and cell 5 would be Ghost's
  // alone, so the two checks cover both ways it could show up.
  cases.push_back({"3D-only fixtures are not drawn, offered or searched",
                   mapDevices({{"Real", 1, 4}, {"Ghost", 3, 4, {}, true}}), 0, [](TfrmDMXMap &m) {
                     EXPECT_FALSE(m.FDMXCellInfoArray[2].Conflict);
                     EXPECT_FALSE(m.FDMXCellInfoArray[5].InUse);
                     EXPECT_EQ(m.cbSelected->findText(QStringLiteral("Ghost")), -1);
                     EXPECT_EQ(m.lstConflict->count(), 0);
                   }});
  // The space ends at 512 * 512 = 262144. Far would need 262143 to 262146 and is left out
  // entirely, not just cut at the end; otherwise it would clash with Near, which fits exactly.
  // Universe 511 starts at 261633, so channel 262143 is cell 510.
  cases.push_back({"a fixture past 262,144 occupies nothing", mapDevices({{"Far", 262143, 4}, {"Near", 262143, 2}}),
                   511, [](TfrmDMXMap &m) {
                     EXPECT_EQ(m.lstConflict->count(), 0);
                     EXPECT_EQ(m.FDMXCellInfoArray[510].FixName, "Near");
                     EXPECT_FALSE(m.FDMXCellInfoArray[510].Conflict);
                   }});
  for (TMapCase &c : cases) {
    SCOPED_TRACE(c.what);
    TfrmDMXMap map(nullptr, c.devices.get());
    map.edUniverse->setValue(c.universe);
    c.check(map);
  }
}

// Direct-mapped panels occupy their pixels' channels; pixel channels off the extended space are
// ignored by the grid and the conflict search.
TEST(DMXMap, DirectMappedPixelsOccupyTheirChannels) {
  auto devices = mapDevices({{"Dim", 7, 1}});
  // The start channel of 1 plays no part once the pixels are mapped directly: the count of 3 below
  // covers channels 5 to 7 only.
  TDevice *panel = AddPatchTestFixture(*devices, QStringLiteral("Pixels"), 1, 3, ftLEDPanel);
  panel->LedFrameColorMode = 2;
  panel->SetLedFrameFillMode(5);
  // A pixel takes three channels here, 5 to 7, and the last one meets Dim on 7.
  panel->LedFrameXYChannelList->AddXYChannel(0, 0, 5);
  // Runs past the end of the space: 262143 and 262144 are counted in universe 511, the third
  // channel is dropped.
  panel->LedFrameXYChannelList->AddXYChannel(1, 0, 262143);
  panel->LedFrameXYChannelList->AddXYChannel(2, 0, -4);
  QStringList conflicts;
  FindConflicts(*devices, conflicts);
  EXPECT_EQ(conflicts, (QStringList{"Dim", "Pixels"}));
  TDMXCellInfoArray cells;
  // Returns the number of channels in use in that universe; channel 7 counts once although two
  // fixtures hold it.
  EXPECT_EQ(RefreshDMXCellInfoArray(*devices, 0, QString(), cells), 3);
  EXPECT_TRUE(cells[4].Starting);
  EXPECT_TRUE(cells[6].Ending);
  EXPECT_EQ(cells[5].FixChCount, 2);
  EXPECT_TRUE(cells[6].Conflict);
  EXPECT_TRUE(cells[4].ChannelDesc.isEmpty());
  EXPECT_EQ(RefreshDMXCellInfoArray(*devices, 511, QString(), cells), 2);
  // The first channel is the lowest mapped one, even when it lies outside the space the grid
  // draws.
  EXPECT_EQ(DMXMapFirstChannel(*panel), -4);
}

TEST(DMXMap, DipSwitches) {
  struct TDipCase {
    int32_t value;
    // Entry 0 is switch 1. Switch n stands for 2^(n-1), so 256 raises only switch 9 and 511 raises
    // all nine.
    std::array<bool, 9> knobs;
    // Set for 512, whose low nine bits are all 0, so the knobs alone would show nothing. 513 is
    // not red and reads like 1.
    bool red;
  } cases[] = {
      {1, {true, false, false, false, false, false, false, false, false}, false},
      {511, {true, true, true, true, true, true, true, true, true}, false},
      {512, {}, true},
      {513, {true, false, false, false, false, false, false, false, false}, false},
      {256, {false, false, false, false, false, false, false, false, true}, false},
  };
  for (const TDipCase &c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DipSwitchKnobs(c.value), c.knobs);
    EXPECT_EQ(DipSwitchUnreachable(c.value), c.red);
  }
  // The result is not the plain complement, which would be (255, 127, 255) here and blue for
  // yellow below; the two inputs give pure white and pure black.
  EXPECT_EQ(InvertColor(RGBColor(0, 128, 0)), 0xFFFFFF);
  EXPECT_EQ(InvertColor(RGBColor(255, 255, 0)), 0);

  // Clicking the cell in column 0 of row 1 shows 33; the switch paints in red for 512.
  auto devices = mapDevices({});
  TfrmDMXMap map(nullptr, devices.get());
  // Called for its side effect of laying out the grid, so that CellRect gives the click a valid
  // position; the picture is not used.
  renderMap(map);
  QTest::mouseClick(map.gridDMX, Qt::LeftButton, {}, map.gridDMX->CellRect(0, 1).center());
  EXPECT_EQ(map.dip->Value(), 33);
  TDipSwitch dip;
  // Fixed colours make the pixel checks independent of the palette in force.
  dip.SetColor(RGBColor(255, 255, 255));
  dip.SetForeColor(RGBColor(0, 0, 0));
  for (auto [value, knobColour] : {std::pair{1, QColor(Qt::black)}, std::pair{512, QColor(Qt::red)}}) {
    dip.SetValue(value);
    QImage image(dip.size(), QImage::Format_ARGB32);
    dip.render(&image);
    // Switch 1's knob: up (y 7..14) for 1, down (y 15..21) for 512.
    EXPECT_EQ(image.pixelColor(24, value == 1 ? 10 : 18), knobColour) << value;
    // The other half must show the back colour, which proves that the knob moved and does not fill
    // both halves.
    EXPECT_EQ(image.pixelColor(24, value == 1 ? 18 : 10), QColor(Qt::white)) << value;
  }
}
