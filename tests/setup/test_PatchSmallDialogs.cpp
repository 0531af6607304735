// The patch window's smaller dialogs: the wizard group names and zooms, the category colours,
// the image area size and the arrangement of fixtures over the LED matrix.
#include "PatchTestUtil.h"
#include "common/ModalDialogs.h"

#include "model/classProcessOutput.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/ChannelDefinition.h"
#include "fixtures/PatchEditor.h"
#include "setup/frLedEffectsSize.h"
#include "setup/frShowSetUpArrangeMatrix.h"
#include "setup/frShowSetUpGroupNames.h"
#include "setup/frShowSetUpParameterColors.h"
#include "ui/frColorDialog.h"
#include "ui/language.h"
#include "ui/sCheckListBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sPageControl.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

} // namespace

// Names are held to 20 characters, zooms to 10..200; OK applies, Cancel does not, and the
// fixtures take their groups' zooms either way.
TEST(PatchSmallDialogs, WizardGroupNamesAndZooms) {
  // The editors are indexed by group number, so edZoomX[2] belongs to GetWizard(2), the group the
  // moving head is in.
  pConfigLanguage();
  auto devices = PatchTestDevices();
  TDevice *head = AddPatchTestFixture(*devices, QStringLiteral("Head"), 1, 4, ftMovingHead);
  head->WizardGroup = 2;
  TProcessOutput buffer;
  TWizardRefs refs;
  refs.ProcessOutput = &buffer;
  refs.Devices = devices.get();
  TWizardController wizards(refs);
  wizards.SetDisplayName(0, QStringLiteral("A name far longer than twenty"));
  wizards.GetWizard(2)->SetZoomX(150);
  // Cancel runs first, while the zoom is still 150; after OK it would be 10 and a lost Cancel
  // could not be told apart.
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    // Zero is neither expected result, so a later 150 or 10 proves that the dialog passed the
    // group's zoom on to the fixture.
    head->SetWizardZoomX(0);
    QString loaded;
    // Has to be set up before ChangeNames, which does not return until the dialog is closed; the
    // steps given here run while it is open.
    whenShown<TfrmShowSetUpGroupNames>([&](TfrmShowSetUpGroupNames *dialog) {
      loaded = dialog->edNames[0]->text();
      dialog->edNames[1]->setFocus();
      dialog->edNames[1]->selectAll();
      QTest::keyClicks(dialog->edNames[1], QStringLiteral("Front movers on the truss"));
      dialog->edZoomY[2]->setFocus();
      dialog->edZoomY[2]->selectAll();
      QTest::keyClicks(dialog->edZoomY[2], QStringLiteral("500"));
      // Below the minimum, so the editor holds 10 instead of 5. The typed 500 above is checked
      // only as at most 200, because the result depends on which keystrokes the editor accepts.
      dialog->edZoomX[2]->setValue(5);
      ClickPatchButton(confirm ? dialog->btOk : dialog->btCancel);
    });
    TfrmShowSetUpGroupNames dialog;
    EXPECT_EQ(dialog.ChangeNames(&wizards), confirm);
    EXPECT_EQ(loaded.size(), GROUP_NAME_MAX_LENGTH);
    // The cut falls after 20 characters, which here leaves the space behind "the" in place: the
    // name is not trimmed.
    EXPECT_EQ(wizards.GetWizard(1)->DisplayName(), confirm ? QStringLiteral("Front movers on the ") : QString());
    EXPECT_EQ(wizards.GetWizard(2)->ZoomX(), confirm ? 10 : 150);
    EXPECT_LE(wizards.GetWizard(2)->ZoomY(), 200);
    EXPECT_EQ(head->GetWizardZoomX(), confirm ? 10 : 150);
  }
}

// A swatch's release opens the colour dialog; pure magenta is stored as $FF01FF, another colour
// as chosen, Cancel keeps the colour; "Reset all" restores the built-in colours.
TEST(PatchSmallDialogs, ParameterColoursStoreMagentaAsFF01FF) {
  pConfigLanguage();
  // The colours are global, so the test starts from the built-in ones and puts them back at the
  // end; otherwise the result would depend on tests run before it.
  ResetChannelCatColors();
  const auto defaults = GlobalChannelCatColors;
  TfrmShowSetUpParameterColors dialog;
  dialog.show();
  EXPECT_EQ(dialog.lbNames[ccPT]->text(), "P/T");
  struct TCase {
    QColor pick;
    bool confirm;
    // TColor keeps red in the lowest byte and blue in the highest, so pure blue is 0xFF0000. The
    // third row depends on the second: the cancelled green must leave that blue in place.
    TColor stored;
  } cases[] = {
      {QColor(255, 0, 255), true, 0xFF01FF},
      {QColor(0, 0, 255), true, 0xFF0000},
      {QColor(0, 255, 0), false, 0xFF0000},
  };
  for (const TCase &c : cases) {
    whenShown<TfrmColorDialog>([&](TfrmColorDialog *picker) {
      picker->FHexa->SetSelectedColor(c.pick);
      ClickPatchButton(c.confirm ? picker->btOk : picker->btCancel);
    });
    QFrame *swatch = dialog.shpColors[ccColor];
    QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center());
    EXPECT_EQ(GlobalChannelCatColors[ccColor], c.stored) << std::hex << GlobalChannelCatColors[ccColor];
    // The swatch shows the stored colour, so after picking magenta it has the green part of 1 as
    // well.
    EXPECT_EQ(swatch->palette().color(QPalette::Window), ColorToQColor(c.stored));
  }
  ClickPatchButton(dialog.btReset);
  EXPECT_EQ(GlobalChannelCatColors, defaults);
}

// The colour follows the product of both sides and changes at 400 and 2500, each included: 19 * 21
// = 399 is normal, 20 * 20 = 400 yellow, 49 * 51 = 2499 still yellow and 50 * 50 = 2500 red. In
// the last row the width is held to 1500, so the total is 1500 * 2 = 3000.
TEST(PatchSmallDialogs, ImageAreaSizeColours) {
  TfrmLedEffectsSize dialog;
  dialog.show();
  const QColor normal = dialog.palette().color(QPalette::WindowText);
  struct TCase {
    int width, height;
    QString text;
    QColor colour;
  } cases[] = {
      {19, 21, "399", normal},
      {20, 20, "400", Qt::yellow},
      {32, 32, "1024", Qt::yellow},
      {49, 51, "2499", Qt::yellow},
      {50, 50, "2500", Qt::red},
      {2000, 2, "3000", Qt::red},  // the editors stop at 1,500
  };
  for (const TCase &c : cases) {
    dialog.edledWidth->setValue(c.width);
    dialog.edLedHeight->setValue(c.height);
    EXPECT_EQ(dialog.lbLEDTotalSizePixels->text(), c.text);
    EXPECT_EQ(dialog.lbLEDTotalSizePixels->palette().color(QPalette::WindowText), c.colour) << c.text.toStdString();
  }
}

// Cells are stretched so that the outermost ones reach the matrix edges: (33 - 1) / (6 - 2) = 8
// per cell across. With a single row there is no extent to divide by, and y becomes 0. Truncation
// comes after the multiplication: in the second call x = 3 reaches 19, where 3 times a truncated 6
// would give 18.
TEST(PatchSmallDialogs, ArrangeOverTheMatrix) {
  using P = TGridPoint;
  // Cells x 2..6 on one row over 33 x 16: the scale is 8 across and nothing down.
  EXPECT_EQ(ArrangeOverMatrix({P{2, 3}, P{3, 3}, P{4, 3}, P{5, 3}, P{6, 3}}, 33, 16),
            (std::vector<P>{P{0, 0}, P{8, 0}, P{16, 0}, P{24, 0}, P{32, 0}}));
  // Truncated: 19 / 3 = 6.33...
  EXPECT_EQ(ArrangeOverMatrix({P{0, 0}, P{1, 1}, P{3, 2}}, 20, 20), (std::vector<P>{P{0, 0}, P{6, 9}, P{19, 19}}));

  pConfigLanguage();
  auto devices = PatchTestDevices();
  const auto add = [&](const QString &name, TFixtureType type, int gridx, int group) {
    TDevice *d = AddPatchTestFixture(*devices, name, 1, 3, type);
    d->gridx = gridx;
    d->gridy = 3;
    d->WizardGroup = group;
    d->SetDimmerAvailable(true);  // a frame of its own on the LED matrix
    d->SetDimmerChannel(1);
    return d;
  };
  for (int x = 2; x <= 6; ++x)
    add(QStringLiteral("Par%1").arg(x), ftLEDRGBRound, x, 0);
  // The next four must not be ticked: one has no group, the others are a fog machine, an LED panel
  // and a fixture that exists only for 3D. They stand at x = 9, so including one would stretch the
  // range to 2..9 and put the pars at 0, 4, 9, 13 and 18.
  add(QStringLiteral("NoGroup"), ftLEDRGBRound, 9, -1);
  add(QStringLiteral("Fog"), ftFog, 9, 0);
  add(QStringLiteral("Panel"), ftLEDPanel, 9, 0);
  add(QStringLiteral("Ghost"), ftLEDRGBRound, 9, 0)->OnlyFor3D = true;
  TLedFrames frames(33, 16);
  frames.SyncronizeWithDevices(*devices);
  // The frames are dereferenced without a check further down, so a missing one has to end the test
  // here.
  for (int x = 2; x <= 6; ++x)
    ASSERT_NE(frames.GetFrame(QStringLiteral("Par%1").arg(x)), nullptr);
  QStringList listed;
  whenShown<TfrmShowSetUpArrangeMatrix>([&](TfrmShowSetUpArrangeMatrix *dialog) {
    for (int i = 0; i < dialog->lst->count(); ++i)
      if (dialog->lst->item(i)->checkState() == Qt::Checked)
        listed << dialog->lst->item(i)->text();
    EXPECT_TRUE(dialog->rbSelectionToMatrix->isChecked());
    ClickPatchButton(dialog->btOK);
  });
  TfrmShowSetUpArrangeMatrix dialog;
  ASSERT_TRUE(dialog.Arrange(devices.get(), &frames));
  EXPECT_EQ(listed, (QStringList{"Par2", "Par3", "Par4", "Par5", "Par6"}));
  QList<int> xs;
  for (int x = 2; x <= 6; ++x)
    xs << frames.GetFrame(QStringLiteral("Par%1").arg(x))->PosX;
  EXPECT_EQ(xs, (QList<int>{0, 8, 16, 24, 32}));

  // And back: the map cells from the frames' places.
  frames.GetFrame(QStringLiteral("Par3"))->PosY = 7;
  whenShown<TfrmShowSetUpArrangeMatrix>([&](TfrmShowSetUpArrangeMatrix *d) {
    QTest::mouseClick(d->rbMatrixToSelection, Qt::LeftButton, {}, QPoint(6, d->rbMatrixToSelection->height() / 2));
    ClickPatchButton(d->btOK);
  });
  TfrmShowSetUpArrangeMatrix back;
  ASSERT_TRUE(back.Arrange(devices.get(), &frames));
  const TDevice *par3 = devices->GetDevice(QStringLiteral("Par3"));
  EXPECT_EQ(std::pair(par3->gridx, par3->gridy), std::pair(8, 7));
}
