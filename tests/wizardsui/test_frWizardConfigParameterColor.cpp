// The colour parameter editor: the controls each effect shows, the strobe marks, the emitter
// ticks kept in step, the Table grid over the parameter's table, and stored values (a beat
// division, a fade longer than one step, unknown colour names) that edits of other fields keep.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "WizardsUiTestUtil.h"
#include "model/DMXPublic.h"
#include "ui/ColorItemDelegate.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/ui/frWizardConfigParameterColor.h"

namespace {

// A show with one RGB fixture and three colour presets, and an editor that Edit() binds to group
// 0's colour parameter. Tests work the form's controls and read the parameter back. The show is
// declared before the form and so outlives it: members are destroyed in reverse order, and the
// form is bound to a parameter of the show.
struct TColorEditorCase : ::testing::Test {
  TWizardsUiShow show;
  std::unique_ptr<TfrmWizardConfigParameterColor> form;

  void SetUp() override {
    // Times are stored in cycles of this length and shown in milliseconds: with 40, a stored
    // Speed=50 reads 2000 in the form.
    CLOCK_TIME = 40;
    show.devices.AddDevice(
        WizFixture(QStringLiteral("RGB 1"), 1, 0, {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE}));
    show.wizards->ReloadParameters();
    // The tests load these by row, 0 to 2 in the order given here, and a preset saved by a test
    // follows at row 3. Moving or adding an entry shifts those rows.
    TWizardsUiShow::AddPresets(
        show.presets.WizarParameterListColor,
        {{"Div four", "EffectId=0,List=Red|Blue,Speed=5,UseBPM=1,UseMasterBPM=0,BPM=9000,BPMDiv=4"},
         {"Long fade", "EffectId=0,List=Red|Blue,Speed=50,DoFadeIn=1,DoFadeTimeIn=125,DoFadeOut=1,DoFadeTimeOut=100"},
         {"Unknown", "EffectId=0,List=Red|Mauve|Blue*"}});
  }
  TWizardParameterColor &Param() { return *show.Group(0).WizardParameterColor; }
  // Makes a fresh form and hands back the parameter it edits. Calling it again replaces the form,
  // and widget pointers taken from the former one are then dead.
  TWizardParameterColor &Edit() {
    form = std::make_unique<TfrmWizardConfigParameterColor>();
    form->Bind({}, &Param(), &show.presets, &show.presets.WizarParameterListColor, show.wizards);
    return Param();
  }
  // Setting the row from code sends no click signal, so the click handler that loads the preset is
  // called by hand after it.
  void LoadPreset(int row) {
    form->lstPresets->setCurrentRow(row);
    form->lstPresetsClick();
  }
  void Choose(const QString &name) {
    form->lstParam1->setCurrentItem(form->lstParam1->findItems(name, Qt::MatchExactly).first());
  }
  QStringList Steps() const {
    QStringList rows;
    for (int i = 0; i < form->lstParam2->count(); ++i)
      rows << form->lstParam2->item(i)->text();
    return rows;
  }
  // isVisibleTo() asks whether the control would be seen once the form is shown, so it works on a
  // form that is not on screen and also counts a hidden parent panel. A name that finds no widget
  // gives false.
  bool Shown(const char *name) const {
    auto *w = form->findChild<QWidget *>(QLatin1String(name));
    return w && w->isVisibleTo(form.get());
  }
};

}  // namespace

TEST_F(TColorEditorCase, EachEffectShowsWhatItUses) {
  Edit();
  ASSERT_EQ(form->lstParam1->count(), 36);
  // One row of expected visibility per effect. speedLabel stands apart from tempo because the two
  // differ: effect 4 hides the tempo controls but keeps lbSpeed, while effect 5 hides both.
  struct TColorEffectCase {
    int effect;
    bool steps, strobe, tempo, fadeIn, fadeOut, grid, matrix, speedLabel;
    const char *fadeCaption;
  };
  const TColorEffectCase cases[] = {
      {0, true, true, true, true, true, false, false, true, "Do fade in"},
      {1, true, true, true, true, false, false, false, true, "Color fade"},
      {2, true, true, true, true, false, false, false, true, "Color fade"},
      {3, true, true, true, false, false, false, false, true, "Color fade"},
      {4, false, false, false, false, false, false, true, true, "Color fade"},
      {5, true, false, false, false, false, false, false, false, "Color fade"},
      {6, false, false, true, true, true, true, false, true, "Do fade in"},
  };
  for (const TColorEffectCase &c : cases) {
    SCOPED_TRACE(c.effect);
    // The same form walks through the effects in turn, so a control left over from the effect
    // before would be caught.
    form->cbEffect->setCurrentIndex(c.effect);
    EXPECT_EQ(Param().EffectId(), c.effect);
    EXPECT_EQ(Shown("lstParam2"), c.steps);
    EXPECT_EQ(Shown("btAdd"), c.steps);
    EXPECT_EQ(Shown("btStrobe"), c.strobe);
    EXPECT_EQ(Shown("ckMirrorEffect"), c.strobe);
    for (const char *name : {"ckTempoMs", "ckTempoBPM", "edSpeed", "cbSequence", "lbSequence"})
      EXPECT_EQ(Shown(name), c.tempo) << name;
    EXPECT_EQ(Shown("edFadeIn"), c.fadeIn);
    EXPECT_EQ(Shown("edFadeOut"), c.fadeOut);
    EXPECT_EQ(Shown("gridTable"), c.grid);
    EXPECT_EQ(Shown("ckTableDivideFixtures"), c.grid);
    EXPECT_EQ(Shown("pnlMatrix"), c.matrix);
    EXPECT_EQ(Shown("ckUseWhite1"), c.matrix);
    EXPECT_EQ(Shown("lstParam1"), !c.matrix);
    EXPECT_EQ(Shown("ckUseWhite"), !c.matrix);
    EXPECT_EQ(Shown("lbSpeed"), c.speedLabel);
    EXPECT_EQ(Shown("ckMaxSpeedOnAudio"), c.effect != 5);
    EXPECT_EQ(form->ckFadeIn->text(), QLatin1String(c.fadeCaption));
    EXPECT_EQ(Shown("ckWizardStopOnListEnd"), c.effect == 0 || c.effect == 6);
    EXPECT_EQ(Shown("edAlternate"), c.effect == 0 || c.effect == 3);
  }
  form->cbEffect->setCurrentIndex(3);
  EXPECT_EQ(form->lbWizardConfigColorAlternate->text(), QStringLiteral("Count"));

  // "Distribute colors across fixtures" hides "Use pixels".
  form->cbEffect->setCurrentIndex(TfrmWizardConfigParameterColor::EFFECT_TABLE);
  // The tick may start in either state; it is brought to off first so that the next click is sure
  // to turn it on.
  if (form->ckTableDivideFixtures->isChecked())
    form->ckTableDivideFixtures->click();
  EXPECT_TRUE(Shown("ckUsePixels"));
  form->ckTableDivideFixtures->click();
  EXPECT_TRUE(Param().TableGridDivideFixtures());
  EXPECT_FALSE(Shown("ckUsePixels"));
}

TEST_F(TColorEditorCase, StepsTakeStrobeMarksAndNamesAsTheyStand) {
  TWizardParameterColor &p = Edit();
  form->cbEffect->setCurrentIndex(0);
  for (const char *name : {"Yellow L", "Custom 1", "Red"}) {
    Choose(QLatin1String(name));
    form->btAdd->click();
  }
  EXPECT_EQ(p.ColorList, (QStringList{"Yellow L", "Custom 1", "Red"}));
  ASSERT_EQ(p.WizardColorList().size(), 3u);
  EXPECT_EQ(p.WizardColorList()[1].colorIndex, 24);

  // "strobe" marks the chosen step and takes the mark away again.
  form->lstParam2->setCurrentRow(0);
  form->btStrobe->click();
  EXPECT_EQ(p.ColorList.first(), QStringLiteral("Yellow L*"));
  EXPECT_TRUE(p.WizardColorList()[0].hasStrobe);
  EXPECT_EQ(ColorItemCaption(form->lstParam2->item(0)->text()), QStringLiteral("Yellow L - [%1]").arg(TextOr(lStrobe, "strobe")));
  form->btStrobe->click();
  EXPECT_EQ(p.ColorList.first(), QStringLiteral("Yellow L"));
  EXPECT_FALSE(p.WizardColorList()[0].hasStrobe);

  // Names with blanks survive a save and a reload.
  ASSERT_TRUE(form->SaveNewPreset(QStringLiteral("Blanks")));
  EXPECT_TRUE(show.presets.WizarParameterListColor.FindByName(QStringLiteral("Blanks"))->Image.isEmpty());
  // Row 0 holds Red and Blue. Loading it first overwrites the three steps, so the list read after
  // row 3 must come from the saved preset.
  LoadPreset(0);
  LoadPreset(3);
  EXPECT_EQ(Steps(), (QStringList{"Yellow L", "Custom 1", "Red"}));
  EXPECT_EQ(p.ColorList, (QStringList{"Yellow L", "Custom 1", "Red"}));

  // A name the colour table does not know stays as it is when another field is written.
  LoadPreset(2);
  EXPECT_EQ(Steps(), (QStringList{"Red", "Mauve", "Blue*"}));
  // Changing one field writes the whole parameter back, the step list included. A write that went
  // through colour numbers would lose "Mauve", which has none.
  form->edAlternate->setValue(1);
  EXPECT_EQ(p.ColorList, (QStringList{"Red", "Mauve", "Blue*"}));
}

TEST_F(TColorEditorCase, TheEmitterTicksFollowEachOtherAndEachClickWritesOnce) {
  TWizardParameterColor &p = Edit();
  // Pointers to members let one loop serve four pairs of ticks: clicked is pressed, copy is its
  // twin on the other panel, and flag reads the stored setting.
  struct TTickCase {
    const char *what;
    QCheckBox *TfrmWizardConfigParameterColor::*clicked;
    QCheckBox *TfrmWizardConfigParameterColor::*copy;
    bool (TWizardParameterColor::*flag)() const;
  };
  const TTickCase cases[] = {
      {"white beside the steps", &TfrmWizardConfigParameterColor::ckUseWhite,
       &TfrmWizardConfigParameterColor::ckUseWhite1, &TWizardParameterColor::UseWhite},
      {"White on the matrix panel", &TfrmWizardConfigParameterColor::ckUseWhite1,
       &TfrmWizardConfigParameterColor::ckUseWhite, &TWizardParameterColor::UseWhite},
      {"RGB on the matrix panel", &TfrmWizardConfigParameterColor::ckUseRGB1,
       &TfrmWizardConfigParameterColor::ckUseRGB, &TWizardParameterColor::UseRGB},
      {"amber beside the steps", &TfrmWizardConfigParameterColor::ckUseAmbar,
       &TfrmWizardConfigParameterColor::ckUseAmbar1, &TWizardParameterColor::UseAmbar},
  };
  for (const TTickCase &c : cases) {
    SCOPED_TRACE(c.what);
    QCheckBox *clicked = (*form).*c.clicked;
    // Read per case, since the first two cases press the same setting from both sides: the first
    // flips white, the second flips it back.
    const bool before = clicked->isChecked();
    // The matrix panel's ticks are shown with the Matrix effect only.
    form->cbEffect->setCurrentIndex(clicked->parentWidget() == form->pnlMatrixPresets ? 4 : 0);
    // Choosing an effect can itself write, so the count is taken after it and just the click's own
    // writes are measured.
    const int writesAfterEffect = form->Writes();
    clicked->click();
    // One write, though two ticks change: bringing the copy into step must not run the write-back
    // a second time.
    EXPECT_EQ(form->Writes() - writesAfterEffect, 1);
    EXPECT_EQ(((*form).*c.copy)->isChecked(), !before);
    EXPECT_EQ((p.*c.flag)(), !before);
  }
}

TEST_F(TColorEditorCase, TheTableGridEditsTheParametersTable) {
  TWizardParameterColor &p = Edit();
  form->cbEffect->setCurrentIndex(TfrmWizardConfigParameterColor::EFFECT_TABLE);
  TRowColByteMap &map = p.RowColByteMap();
  ASSERT_GE(map.RowCount(), 1);
  ASSERT_GE(map.ColCount(), 1);
  // The form must really be shown here, as the cell's rectangle and the keyboard focus depend on a
  // laid-out window.
  form->show();
  form->gridTable->setCurrentCell(0, 0);
  Choose(QStringLiteral("Custom 2"));
  // A double-click on a cell paints the chosen colour: a custom colour shows its code.
  const QRect cell = form->gridTable->visualItemRect(form->gridTable->item(0, 0));
  QTest::mouseDClick(form->gridTable->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(map.GetData(0, 0), 25);
  EXPECT_EQ(form->gridTable->item(0, 0)->text(), QStringLiteral("C2"));
  // So does Space on the current cell.
  Choose(QStringLiteral("Live 3"));
  form->gridTable->setFocus();
  QTest::keyClick(form->gridTable, Qt::Key_Space);
  EXPECT_EQ(form->gridTable->item(0, 0)->text(), QStringLiteral("L3"));
  // Delete gives "Off", drawn as a patch.
  QTest::keyClick(form->gridTable, Qt::Key_Delete);
  EXPECT_EQ(map.GetData(0, 0), 23);
  EXPECT_EQ(form->gridTable->item(0, 0)->text(), QStringLiteral("23"));

  struct TCellTextCase {
    int v;
    const char *text;
  };
  // The values sit on the borders of three ranges: 23 is the last plain number, 24 to 27 are the
  // custom colours C1 to C4, and 28 to 35 are the live ones L1 to L8.
  for (const TCellTextCase &c : {TCellTextCase{0, "0"}, {23, "23"}, {24, "C1"}, {27, "C4"}, {28, "L1"}, {35, "L8"}})
    EXPECT_EQ(TfrmWizardConfigParameterColor::CellText(c.v), QLatin1String(c.text)) << c.v;

  // One line: "Remove line" off; lines and columns added after the current one.
  while (map.RowCount() > 1)
    form->btRemoveLine->click();
  EXPECT_FALSE(form->btRemoveLine->isEnabled());
  form->btAddLine->click();
  EXPECT_EQ(map.RowCount(), 2);
  EXPECT_EQ(form->gridTable->rowCount(), 2);
  EXPECT_TRUE(form->btRemoveLine->isEnabled());
  QTest::keyClick(form->gridTable, Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier);
  const int columns = map.ColCount();
  EXPECT_GE(columns, 2);
  while (map.ColCount() < TfrmWizardConfigParameterColor::TABLE_LIMIT)
    form->btAddColumn->click();
  EXPECT_FALSE(form->btAddColumn->isEnabled());
  EXPECT_EQ(form->gridTable->columnCount(), TfrmWizardConfigParameterColor::TABLE_LIMIT);
  // "Fill all" with the chosen colour, "Clear" to "Off".
  Choose(QStringLiteral("Blue"));
  form->mnuGridTableAllSelected->trigger();
  // The first argument is the column and the second the line: this is the last cell of a table 128
  // wide and 2 high. 14 is the number of "Blue".
  EXPECT_EQ(map.GetData(127, 1), 14);
  form->mnuGridTableClear->trigger();
  EXPECT_EQ(map.GetData(127, 1), 23);
  EXPECT_EQ(p.SelectedName(), QString()) << "table edits keep the selected preset name";
}

TEST_F(TColorEditorCase, TablesOutsideTheGridsLimitsAreShownWithinThemAndKeptUntilEdited) {
  TWizardParameterColor &p = Edit();
  struct TOddTableCase {
    const char *what;
    int rows, cols;
    int shownRows, shownCols;
  };
  // An empty table is shown as one cell, and one of 200 columns is cut to 128 on screen, while the
  // stored table keeps its size until a cell is edited.
  const TOddTableCase cases[] = {{"empty", 0, 0, 1, 1}, {"wider than the grid", 2, 200, 2, 128}};
  for (const TOddTableCase &c : cases) {
    SCOPED_TRACE(c.what);
    TRowColByteMap &map = p.RowColByteMap();
    map.Clear();
    for (int r = 0; r < c.rows; ++r)
      map.AddRow(r);
    for (int col = 0; col < c.cols; ++col)
      map.AddCol(col);
    const QString stored = map.GetAsText();
    form->cbEffect->setCurrentIndex(TfrmWizardConfigParameterColor::EFFECT_TABLE);
    // In the second round the effect is already Table, and setting the same index sends no change
    // signal, so the refill is asked for by hand.
    form->UpdateGridTable();
    EXPECT_EQ(form->gridTable->rowCount(), c.shownRows);
    EXPECT_EQ(form->gridTable->columnCount(), c.shownCols);
    // Adding one makes the value change; a spin box sends nothing for an equal value, and no
    // write-back would run.
    form->edStrobe->setValue(form->edStrobe->value() + 1);
    EXPECT_EQ(map.GetAsText(), stored) << "another field's edit leaves the table";
    form->gridTable->setCurrentCell(0, 0);
    // For the empty table this has to create the cell first: afterwards 23, the number of "Off",
    // is stored and there is at least one row.
    form->gridTableDelete();
    EXPECT_EQ(map.GetData(0, 0), 23);
    EXPECT_GE(map.RowCount(), 1);
  }
}

TEST_F(TColorEditorCase, StoredTempoAndFadesSurviveEditsOfOtherFields) {
  TWizardParameterColor &p = Edit();
  // A beat division of 4.
  LoadPreset(0);
  EXPECT_EQ(form->edBPMDiv->value(), 4);
  form->ckReverse->click();
  form->edStrobe->setValue(100);
  EXPECT_EQ(p.TempoDiv(), 4);
  EXPECT_TRUE(p.Reverse());

  // A 5 s fade stored with a 2 s speed: shown whole, and kept when another field changes.
  LoadPreset(1);
  // 50 cycles of 40 ms. The fades likewise: 125 x 40 = 5000 and 100 x 40 = 4000, both longer than
  // the 2000 ms step. The fields' ranges must reach that far, or the spin boxes would clamp the
  // values and the next write would shorten the stored fades.
  EXPECT_EQ(form->edSpeed->value(), 2000);
  EXPECT_EQ(form->edFadeIn->value(), 5000);
  EXPECT_EQ(form->edFadeOut->value(), 4000);
  form->ckMirrorEffect->click();
  form->edAlternate->setValue(2);
  EXPECT_EQ(p.DoFadeTimeIn(), 125);
  EXPECT_EQ(p.DoFadeTimeOut(), 100);
  // A new speed still limits a fade to one step when that is longer than the stored one.
  form->edSpeed->setValue(6000);
  EXPECT_EQ(form->edFadeIn->maximum(), 6000);
  // The range now ends at 6000, so 7000 is clamped, and 6000 / 40 = 150 cycles are stored.
  form->edFadeIn->setValue(7000);
  EXPECT_EQ(form->edFadeIn->value(), 6000);
  EXPECT_EQ(p.DoFadeTimeIn(), 150);
}

TEST(ColorItemRows, EachRowShowsItsColourAndAStrobeMarkInWords) {
  struct TColorRowCase {
    const char *entry;
    QColor swatch;
    const char *caption;  // with %1 for the strobe text
  };
  const TColorRowCase cases[] = {
      {"Red", QColor(255, 0, 0), "Red"},
      {"Blue L*", QColor(0, 128, 255), "Blue L - [%1]"},
      {"Mauve", QColor(0, 0, 0), "Mauve"},  // unknown: key "X", never passed off as white
      {"Off", QColor(0, 0, 0), "Off"},
  };
  for (const TColorRowCase &c : cases) {
    SCOPED_TRACE(c.entry);
    QImage row(200, 20, QImage::Format_ARGB32);
    row.fill(Qt::white);
    {
      // The painter lives in its own block so that it has finished before the pixels are read.
      QPainter painter(&row);
      DrawColorItem(painter, row.rect(), QString::fromUtf8(c.entry), Qt::black);
    }
    EXPECT_EQ(row.pixelColor(10, 10), c.swatch);
    // replace() leaves a caption without %1 as it is, whereas arg() would warn about a missing
    // place marker.
    EXPECT_EQ(ColorItemCaption(QString::fromUtf8(c.entry)),
              QString::fromUtf8(c.caption).replace(QStringLiteral("%1"), TextOr(lStrobe, "strobe")));
  }
}
