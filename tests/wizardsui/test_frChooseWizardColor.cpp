// The wizard colour chooser and the fixtures' wizard colour correction: which square is chosen
// and when the change event fires; which levels each fixture keeps for the chosen colour.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/DMXColors.h"
#include "ui/ScreenDPI.h"
#include "ui/sButton.h"
#include "wizards/WizardTestUtil.h"
#include "wizards/ui/frChooseWizardColor.h"
#include "wizards/ui/frFixtureWizardColorCorrection.h"

namespace {

// Sums over the squares instead of asking for the selected index, because GetSelectedColor chooses
// the first square when none is chosen and would change what is being counted. A result of 2 or
// more would show that an old choice was not cleared.
int chosenCount(const TfrmChooseWizardColor &f) {
  int n = 0;
  for (int i = 0; i < TfrmChooseWizardColor::COLOR_COUNT; ++i)
    n += f.IsChosen(i);
  return n;
}

}  // namespace

TEST(ChooseWizardColor, ChoosingByCodeAndByPressFollowsTheSquaresAndFiresOnlyOnAPress) {
  TfrmChooseWizardColor frame;
  int fired = 0;
  frame.SetOnChangeColor([&](TfrmChooseWizardColor *sender) {
    EXPECT_EQ(sender, &frame);
    ++fired;
  });
  // Nothing chosen at first: asking chooses "White".
  EXPECT_EQ(chosenCount(frame), 0);
  // The count has to be read before this call, since the getter itself changes the choice. That
  // change is silent: fired is still 0 below.
  EXPECT_EQ(frame.GetSelectedColor(), 0);
  EXPECT_TRUE(frame.IsChosen(0));
  EXPECT_EQ(fired, 0);

  // The steps share one frame and run in order. firedAfter is a running total, not the number of
  // events of that step, so a press inserted in the middle raises the figure of each step after
  // it.
  struct TChooserStep {
    const char *what;
    std::function<void()> act;
    int chosen;  // -1: none
    int firedAfter;
  };
  // In both digit steps the square is 24 plus the digit's index: digits[2] gives 26 and digits[7]
  // gives 31. Indexes 31 and 32 sit on either side of the upper limit.
  const TChooserStep steps[] = {
      {"SetSelectedColor(31) chooses Live 4, silently", [&] { frame.SetSelectedColor(31); }, 31, 0},
      {"SetSelectedColor(-1) leaves none chosen", [&] { frame.SetSelectedColor(-1); }, -1, 0},
      {"SetSelectedColor(32) leaves none chosen", [&] { frame.SetSelectedColor(32); }, -1, 0},
      {"a press on the digit 3 of the Custom block chooses Custom 3",
       [&] { QTest::mouseClick(frame.digits[2], Qt::LeftButton); }, 26, 1},
      {"a right press on the sixth square chooses Red L",
       [&] { QTest::mouseClick(frame.colors[5], Qt::RightButton); }, 5, 2},
      {"a press on the digit 4 of the Live block chooses Live 4",
       [&] { QTest::mouseClick(frame.digits[7], Qt::LeftButton); }, 31, 3},
  };
  for (const TChooserStep &s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(chosenCount(frame), s.chosen < 0 ? 0 : 1);
    // With none chosen there is no index to ask about; the count of 0 above is the whole check.
    if (s.chosen >= 0) {
      EXPECT_TRUE(frame.IsChosen(s.chosen));
    }
    EXPECT_EQ(fired, s.firedAfter);
  }
  // Ties the bare indexes used in the steps to the names in the colour table, so that reordering
  // the table is noticed here.
  EXPECT_EQ(QString(a24[26].name), QStringLiteral("Custom 3"));
  EXPECT_EQ(QString(a24[31].name), QStringLiteral("Live 4"));
  EXPECT_EQ(frame.digits[2]->text(), QStringLiteral("3"));
  // The digit covers the same rectangle as its square, so a press there meets the digit first.
  // That is why the steps above press digits and expect the square to be chosen.
  EXPECT_EQ(frame.digits[2]->geometry(), frame.colors[26]->geometry());
}

TEST(ChooseWizardColor, SquaresLieWhereTheOperatorLooksForThemInTheirColours) {
  // Set before the frame is built, because the pixel positions below hold for 96 per inch, and put
  // back to 0 right after so that later tests do not inherit it.
  SetScreenPixelsPerInchOverride(96);
  TfrmChooseWizardColor at96;
  SetScreenPixelsPerInchOverride(0);
  struct TSquareCase {
    int index;
    QPoint at;
  };
  // Corners of each block are enough to pin the grid. In the two long rows the step is 22 pixels,
  // so square 11 lies at 5 + 11 * 22 = 247; the two small blocks step 22 across and 20 down.
  const TSquareCase cases[] = {{0, {5, 4}},     {11, {247, 4}},   {12, {5, 28}},   {23, {247, 28}},
                               {24, {272, 12}}, {25, {294, 12}},  {27, {294, 32}}, {28, {319, 12}},
                               {31, {341, 32}}};
  for (const TSquareCase &c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(at96.colors[static_cast<size_t>(c.index)]->geometry(), QRect(c.at, QSize(20, 20)));
    // Object names count from 1 while the array counts from 0: index 31 is "sh32".
    EXPECT_EQ(at96.colors[static_cast<size_t>(c.index)]->objectName(), QStringLiteral("sh%1").arg(c.index + 1));
  }
  EXPECT_EQ(at96.size(), QSize(369, 54));
  // Every square inside the frame, each in its colour of the table.
  for (int i = 0; i < TfrmChooseWizardColor::COLOR_COUNT; ++i) {
    // The whole square must fit, not just its corner. Square 31 ends at 341 + 20 = 361 across and
    // 32 + 20 = 52 down, within 369 by 54.
    EXPECT_TRUE(QRect(QPoint(0, 0), at96.size()).contains(at96.colors[static_cast<size_t>(i)]->geometry())) << i;
    EXPECT_EQ(at96.colors[static_cast<size_t>(i)]->Brush(), ColorToQColor(a24[static_cast<size_t>(i)].c)) << i;
  }
}

namespace {

// Resetting the output in the constructor gives each channel a known "not set" state, so a test
// has to set only the levels it cares about.
struct TCorrectionShow {
  TDevices devices;
  TProcessOutput po;
  TCorrectionShow() { po.ResetChannelsFull(); }
  // Callers keep the returned reference while adding more fixtures, so the device list must not
  // move its devices when it grows.
  TDevice &Add(const QString &name, int start, std::initializer_list<int> types) {
    devices.AddDevice(WizFixture(name, start, -1, types));
    return *devices.Get(devices.Count() - 1);
  }
  // The type must be one the fixture was added with, as its ChannelType entry is part of the
  // index. For the fixture starting at 11 the index is 10 plus that entry.
  void Level(const TDevice &d, int type, int v) {
    po.channels[static_cast<size_t>(d.StartChannel + d.ChannelType[static_cast<size_t>(type)] - 1)] = v;
  }
};

}  // namespace

TEST(FixtureWizardColorCorrection, EachListedFixtureKeepsItsCurrentLevelsForTheChosenColour) {
  TCorrectionShow show;
  TDevice &rgb = show.Add(QStringLiteral("RGB 1"), 1, {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE});
  TDevice &wheel = show.Add(QStringLiteral("Spot 1"), 11,
                            {CHANNEL_COLOR1, CHANNEL_COLOR1FINE, CHANNEL_WHITE, CHANNEL_AMBAR, CHANNEL_UV});
  TDevice &unset = show.Add(QStringLiteral("RGB 2"), 21, {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE});
  TDevice &pixel = show.Add(QStringLiteral("PIXMIX"), 31, {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE});
  // This flag is what keeps the fixture out: its name is missing from the label below and its
  // slots stay unchanged after Apply.
  pixel.IsForSuperColor = true;
  show.Level(rgb, CHANNEL_CYANRED, 250);
  show.Level(rgb, CHANNEL_MAGENTAGREEN, 0x120);  // a level above a byte keeps its low byte
  show.Level(rgb, CHANNEL_YELLOWBLUE, 7);
  show.Level(wheel, CHANNEL_COLOR1, 40);
  show.Level(wheel, CHANNEL_COLOR1FINE, 3);
  show.Level(wheel, CHANNEL_WHITE, 200);
  show.Level(wheel, CHANNEL_AMBAR, 100);
  show.Level(wheel, CHANNEL_UV, 50);
  show.Level(unset, CHANNEL_CYANRED, 90);  // green and blue: no source set them (-1)
  show.Level(pixel, CHANNEL_CYANRED, 255);
  // An earlier slot of the RGB fixture stays as it was.
  rgb.WizardColors[2] = TDeviceWizardColor{true, 0, 0, 1, 2, 3, 4, 5, 6};
  // Taken after slot 2 is filled and before Apply, so the loops at the end compare against a state
  // that holds one used slot.
  const auto before = rgb.WizardColors;
  const auto pixelBefore = pixel.WizardColors;

  TfrmFixtureWizardColorCorrection form;
  // The null entry must be passed over without a gap in the label, and the other names keep the
  // order in which they were given.
  form.Prepare({&rgb, nullptr, &wheel, &unset, &pixel});
  EXPECT_EQ(form.lbFixtures->text(), QStringLiteral("Selected fixtures: RGB 1, Spot 1, RGB 2"));
  // Stops the test on a wrong count, because item() returns null past the end and the next lines
  // use its result.
  ASSERT_EQ(form.lstColor->count(), TfrmFixtureWizardColorCorrection::CORRECTION_COLOR_COUNT);
  EXPECT_EQ(form.lstColor->item(5)->text(), QStringLiteral("Red L"));
  EXPECT_EQ(form.lstColor->item(27)->text(), QStringLiteral("Custom 4"));
  EXPECT_FALSE(form.btOk->isEnabled());
  form.show();
  // The list taking the focus makes a row current, but no colour is chosen yet.
  form.lstColor->setFocus();
  EXPECT_FALSE(form.btOk->isEnabled());
  // Item views take mouse input through their viewport, and visualItemRect is in viewport
  // coordinates, so the click has to go there.
  QTest::mouseClick(form.lstColor->viewport(), Qt::LeftButton, {},
                    form.lstColor->visualItemRect(form.lstColor->item(5)).center());
  EXPECT_EQ(form.ChosenRow(), 5);
  EXPECT_TRUE(form.btOk->isEnabled());
  ASSERT_TRUE(form.Apply(form.ChosenRow(), show.po));

  struct TSlotCase {
    const char *what;
    const TDevice *device;
    TDeviceWizardColor slot;
  };
  // Slot values run wheel, wheel fine, red, green, blue, amber, white, UV. Amber comes before
  // white here, though the wheel fixture lists white first. The green level 0x120 (288) is
  // expected as 0x20 (32).
  const TSlotCase cases[] = {
      {"RGB without amber, white, UV or wheel", &rgb, {true, 0, 0, 250, 0x20, 7, 0, 0, 0}},
      {"wheel with fine, white, amber and UV", &wheel, {true, 40, 3, 0, 0, 0, 100, 200, 50}},
      {"channels no source set are kept as 0", &unset, {true, 0, 0, 90, 0, 0, 0, 0, 0}},
  };
  for (const TSlotCase &c : cases) {
    SCOPED_TRACE(c.what);
    const TDeviceWizardColor &s = c.device->WizardColors[5];
    EXPECT_EQ(s.active, c.slot.active);
    // Comparing all eight levels as one list of ints makes a failure print both slots in full.
    EXPECT_EQ(std::vector<int>({s.colorI, s.colorIFine, s.r, s.g, s.b, s.a, s.w, s.u}),
              std::vector<int>({c.slot.colorI, c.slot.colorIFine, c.slot.r, c.slot.g, c.slot.b, c.slot.a, c.slot.w,
                                c.slot.u}));
  }
  // Only slot 5 changed; the pixel fixture not at all.
  for (int i = 0; i < WIZARD_COLOR_COUNT; ++i) {
    // Slot 5 is the row that was applied. Slot 2 goes through the comparison, which proves that an
    // earlier correction survives.
    if (i == 5)
      continue;
    EXPECT_EQ(rgb.WizardColors[static_cast<size_t>(i)].active, before[static_cast<size_t>(i)].active) << i;
    EXPECT_EQ(rgb.WizardColors[static_cast<size_t>(i)].r, before[static_cast<size_t>(i)].r) << i;
  }
  // No slot is skipped here, so slot 5 of the pixel fixture is checked too.
  for (int i = 0; i < WIZARD_COLOR_COUNT; ++i) {
    EXPECT_EQ(pixel.WizardColors[static_cast<size_t>(i)].active, pixelBefore[static_cast<size_t>(i)].active) << i;
    EXPECT_EQ(pixel.WizardColors[static_cast<size_t>(i)].r, pixelBefore[static_cast<size_t>(i)].r) << i;
  }
  // No colour chosen, or a cancelled dialog, stores nothing.
  EXPECT_FALSE(form.Apply(-1, show.po));
}
