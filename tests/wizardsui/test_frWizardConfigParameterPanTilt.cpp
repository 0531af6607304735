// The pan/tilt parameter editor and its pattern dialogs: the controls each effect shows, times in
// output cycles, shapes against custom patterns, the colour chooser of the spin, kept tempo
// dividers and base positions; the pattern dialog's steps, positions and shapes, and the stage
// held at the shown step while it is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "WizardsUiTestUtil.h"
#include "common/QStringPrinter.h"
#include "common/ModalDialogs.h"
#include "model/DMXPublic.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterPanTiltPatternPresets.h"
#include "wizards/ui/componentPanTiltEdit.h"
#include "wizards/ui/frChooseWizardColor.h"
#include "wizards/ui/frWizardConfigParameterPanTilt.h"
#include "wizards/ui/frWizardConfigParameterPanTiltPattern.h"
#include "wizards/ui/frWizardConfigParameterPanTiltPatternEdit.h"

namespace {

// Three heads with pan and tilt, two in group 0 and one in group 1, and two stored positions.
// Edit() returns the form rather than the parameter, which the tests reach through Master() or the
// show; a second call replaces the form and reads the parameter afresh.
struct TPanTiltEditorCase : ::testing::Test {
  TWizardsUiShow show;
  std::unique_ptr<TfrmWizardConfigParameterPanTilt> form;

  void SetUp() override {
    CLOCK_TIME = 40;
    for (int group : {0, 0, 1})
      show.devices.AddDevice(WizFixture(QStringLiteral("Head %1").arg(show.devices.Count() + 1),
                                        10 * show.devices.Count() + 1, group, {CHANNEL_PAN, CHANNEL_TILT}));
    // The order counts: the base position combo lists these after two entries of its own, hence
    // index 2 for "Low spot" in a later test.
    show.positions.Add(QStringLiteral("Low spot"));
    show.positions.Add(QStringLiteral("High spot"));
    show.wizards->ReloadParameters();
  }
  TWizardParameterPanTilt &Master() { return *show.Master().WizardParameterPanTilt; }
  TfrmWizardConfigParameterPanTilt &Edit(TWizardParameterPanTilt &p) {
    form = std::make_unique<TfrmWizardConfigParameterPanTilt>();
    form->Bind({}, &p, &show.presets, &show.presets.WizarParameterListPanTilt, show.wizards);
    return *form;
  }
  QStringList Visible() const {
    QStringList shown;
    for (const QString &name : TfrmWizardConfigParameterPanTilt::EffectControlNames())
      if (auto *w = form->findChild<QWidget *>(name); w && !w->isHidden())
        shown << name;
    shown.sort();
    return shown;
  }
};

QStringList sortedPanTiltNames(QStringList l) {
  l.sort();
  return l;
}

}  // namespace

TEST_F(TPanTiltEditorCase, EachEffectShowsItsControls) {
  TWizardParameterPanTilt &p = Master();
  TfrmWizardConfigParameterPanTilt &f = Edit(p);
  ASSERT_TRUE(f.ckTempoMs->isChecked());
  const QStringList tempo{"ckTempoMs", "ckTempoBPM", "edSpeed", "lbSpeed"};
  const QStringList sequence{"lbSequence", "cbSequence"};
  QStringList styles;
  for (int i = 0; i < TfrmWizardConfigParameterPanTilt::STYLE_COUNT; ++i)
    styles << QStringLiteral("btSpinAroundStyle%1").arg(i);
  // Indexed by effect number. The last entry stands apart: the matrix has its own edSpeedMatrix
  // and none of the tempo or sequence controls that the other four share.
  const QStringList expected[] = {
      tempo + sequence +
          QStringList{"ckStop", "lbZoom", "edZoom", "btPatternEditor", "btPatternRandom", "lbPattern", "cbPattern",
                      "ckSmooth", "ckPair", "lbSpinAroundWhat", "cbSpinAroundWhat", "lbStayStartPosition",
                      "edStayStartPosition", "lbStayStartPositionMs"},
      tempo + sequence +
          QStringList{"lstParam1", "lstParam2", "btAdd", "btRemove", "btParamUp", "btParamDown", "ckStop", "ckSmooth",
                      "lbAlternate", "edAlternate", "ckStepByStep"},
      // A master parameter: no lens.
      tempo + sequence + styles +
          QStringList{"lbZoom", "edZoom", "ckPair", "ckInvert", "ckSpinLockPan", "ckSpinLockTilt", "edSpinLockPan",
                      "edSpinLockTilt", "lbSpinPoints", "edSpinPoints", "lbSpinIncrease", "edSpinIncrease",
                      "lbAlternate", "edAlternate", "lbSpinAroundWhat", "cbSpinAroundWhat", "lbStyle",
                      "lbDimmerEffect", "cbDimmerEffect", "lbColorEffect", "cbColorEffect", "lbStayStartPosition",
                      "edStayStartPosition", "lbStayStartPositionMs"},
      tempo + sequence + QStringList{"lbZoom", "edZoom", "ckSmooth", "ckPair"},
      {"lbSpeed", "edSpeedMatrix", "lbPosMatrix1", "lbPosMatrix2", "cbPosMatrix1", "cbPosMatrix2", "pnlMatrix",
       "btMatrix"},
  };
  for (int effect = 0; effect < TfrmWizardConfigParameterPanTilt::EFFECT_COUNT; ++effect) {
    f.cbEffect->setCurrentIndex(effect);
    EXPECT_EQ(p.EffectId(), effect);
    EXPECT_EQ(Visible(), sortedPanTiltNames(expected[effect])) << "effect " << effect;
  }
  // The stay time's caption and range follow the effect.
  f.cbEffect->setCurrentIndex(PANTILT_EFFECT_SPIN);
  // The spin's limit of 2000 must give way to 10000 when the pattern effect is chosen again; a
  // limit left over would clamp longer times.
  EXPECT_EQ(f.edStayStartPosition->maximum(), 2000);
  EXPECT_EQ(f.lbStayStartPosition->text(), QStringLiteral("Effect and movement syncronize adjust"));
  f.cbEffect->setCurrentIndex(PANTILT_EFFECT_PATTERN);
  EXPECT_EQ(f.edStayStartPosition->maximum(), 10000);
  // A group's spin shows the lens.
  Edit(*show.Group(0).WizardParameterPanTilt);
  form->cbEffect->setCurrentIndex(PANTILT_EFFECT_SPIN);
  EXPECT_TRUE(Visible().contains(QStringLiteral("edSpinLens")));
}

TEST_F(TPanTiltEditorCase, TimesAreStoredInWholeCyclesAndShownAsStored) {
  TWizardParameterPanTilt &p = Master();
  struct Case {
    int ms, cycles, shown;
  };
  // 430 ms is 10 cycles of 40 with 30 left over, so 10 is stored and the field reads 400 when the
  // form is opened again. 40 is a single cycle.
  for (const Case c : {Case{400, 10, 400}, Case{430, 10, 400}, Case{40, 1, 40}}) {
    Edit(p).edSpeed->setValue(c.ms);
    EXPECT_EQ(p.Speed(), c.cycles) << c.ms;
    form->edStayStartPosition->setValue(c.ms);
    EXPECT_EQ(p.StayStartPostion(), c.cycles) << c.ms;
    // A second form is bound so that the shown value comes from the stored cycles and not from
    // what was typed into the first.
    Edit(p);
    EXPECT_EQ(form->edSpeed->value(), c.shown) << c.ms;
    EXPECT_EQ(form->edStayStartPosition->value(), c.shown) << c.ms;
  }
}

TEST_F(TPanTiltEditorCase, AChosenShapeIsReloadedByAnyChangeWhileCustomKeepsTheEditedPattern) {
  TWizardParameterPanTilt &p = Master();
  TfrmWizardConfigParameterPanTilt &f = Edit(p);
  // One row more than there are shapes: "Custom" stands last and goes with an empty PatternName().
  ASSERT_EQ(f.cbPattern->count(), WizardParameterPanTiltPatternPresets.Count() + 1);
  EXPECT_EQ(f.cbPattern->itemText(f.cbPattern->count() - 1), QStringLiteral("Custom"));
  const int circle = WizardParameterPanTiltPatternPresets.IndexOfName(QStringLiteral("Circle"));
  ASSERT_GE(circle, 0);
  f.cbPattern->setCurrentIndex(circle);
  EXPECT_EQ(p.PatternName(), QStringLiteral("Circle"));
  const QStringList circleSteps = p.GetPatterns();
  ASSERT_FALSE(circleSteps.isEmpty());
  // A foreign step is put into the parameter behind the form's back. With a named shape chosen,
  // the next write-back loads the shape's steps over it.
  p.SetPatterns({QStringLiteral("1000@0@")});
  f.edZoom->setValue(120);
  EXPECT_EQ(p.GetPatterns(), circleSteps) << "the shape is loaded again";
  // "Random position" chooses Custom; the random step then survives other changes.
  QTest::mouseClick(f.btPatternRandom, Qt::LeftButton);
  EXPECT_EQ(f.cbPattern->currentText(), QStringLiteral("Custom"));
  EXPECT_TRUE(p.PatternName().isEmpty());
  const QStringList random = p.GetPatterns();
  // From here the pattern is Custom: the write-back of the zoom must leave the steps, since there
  // is no shape to load them from.
  ASSERT_EQ(random.size(), 1);
  f.edZoom->setValue(130);
  EXPECT_EQ(p.GetPatterns(), random);
}

TEST_F(TPanTiltEditorCase, TheColourChooserShowsForASpinWithAColourEffectAndWritesItsColour) {
  TWizardParameterPanTilt &p = Master();
  TfrmWizardConfigParameterPanTilt &f = Edit(p);
  // The colour effect is set while the pattern effect is on, which shows that the panel needs both
  // conditions: a spin, and a colour effect other than 0.
  f.cbColorEffect->setCurrentIndex(2);
  EXPECT_TRUE(f.pnlColor->isHidden()) << "not for the pattern effect";
  f.cbEffect->setCurrentIndex(PANTILT_EFFECT_SPIN);
  EXPECT_FALSE(f.pnlColor->isHidden());
  EXPECT_EQ(p.ColorEffect(), 2);
  f.frameWizardColor->SetSelectedColor(5);
  f.frameWizardColorChange();
  EXPECT_EQ(p.ColorIndex(), 5);
  f.cbColorEffect->setCurrentIndex(0);
  EXPECT_TRUE(f.pnlColor->isHidden());
  // The style buttons: one down, its number stored.
  QTest::mouseClick(f.btSpinAroundStyle[7], Qt::LeftButton);
  EXPECT_EQ(p.SpinStyle(), 7);
  EXPECT_EQ(f.SelectedSpinStyle(), 7);
  EXPECT_FALSE(f.btSpinAroundStyle[0]->isChecked());
  EXPECT_FALSE(TfrmWizardConfigParameterPanTilt::SpinStyleGlyph(7).isNull());
}

TEST_F(TPanTiltEditorCase, TempoDividersAndAnUnknownBasePositionAreKeptThroughWriteBacks) {
  TWizardParameterPanTilt &p = Master();
  // 0 is among the dividers to show that it is kept as it is and not replaced by a default.
  for (int div : {8, 2, 0}) {
    // The pan/tilt text holds no tempo: the divider lives on the running parameter.
    p.SetUseBpm(true);
    p.SetTempoDiv(div);
    TfrmWizardConfigParameterPanTilt &f = Edit(p);
    EXPECT_EQ(f.edBPMDiv->value(), div);
    f.edZoom->setValue(90);
    EXPECT_EQ(p.TempoDiv(), div);
    EXPECT_TRUE(p.UseBpm());
  }
  p.SetBasePositionName(QStringLiteral("Gone"));
  TfrmWizardConfigParameterPanTilt &f = Edit(p);
  // A name that no position has is still offered as the current row; otherwise the combo would
  // fall to another row and the next write would replace the stored name.
  EXPECT_EQ(f.cbSpinAroundWhat->currentText(), QStringLiteral("Gone"));
  EXPECT_EQ(f.cbSpinAroundWhat->findText(QStringLiteral("Low spot")), 2);
  f.edZoom->setValue(110);
  EXPECT_EQ(p.BasePositionName(), QStringLiteral("Gone"));
  f.cbSpinAroundWhat->setCurrentIndex(f.cbSpinAroundWhat->findText(QStringLiteral("High spot")));
  EXPECT_EQ(p.BasePositionName(), QStringLiteral("High spot"));
}

TEST_F(TPanTiltEditorCase, GroupAsFixtureShowsOnlyForTheMaster) {
  Edit(Master());
  EXPECT_FALSE(form->ckGroupAsFixture->isHidden());
  // The click is aimed near the left edge, at the tick box itself, because the middle of a wide
  // check box can lie beyond its text and miss.
  QTest::mouseClick(form->ckGroupAsFixture, Qt::LeftButton, {}, QPoint(6, form->ckGroupAsFixture->height() / 2));
  EXPECT_TRUE(Master().GroupAsFixture());
  Edit(*show.Group(0).WizardParameterPanTilt);
  EXPECT_TRUE(form->ckGroupAsFixture->isHidden());
  // A master parameter that runs inside an extra function.
  TWizardParameterPanTiltOptions options;
  options.Context.IsMaster = true;
  options.Context.RunInsideEF = true;
  options.Context.Devices = &show.devices;
  options.Context.WizardController = show.wizards;
  options.WizardFixturePositionsList = &show.positions;
  TWizardParameterPanTilt insideExtraFunction(options);
  Edit(insideExtraFunction);
  // Unlike the dimmers editor, which shows the tick for a master parameter inside an extra
  // function, this one hides it there.
  EXPECT_TRUE(form->ckGroupAsFixture->isHidden());
}

// ---- The pattern dialog.

namespace {

// Adds the pattern dialog to the pan/tilt show, working on the master's parameter. Tests give it
// steps as text, act on the dialog's fields and read the steps back from the parameter. A step is
// a row of pan and tilt values in turn, one pair per position.
struct TPanTiltPatternCase : TPanTiltEditorCase {
  std::unique_ptr<TfrmWizardConfigParameterPanTiltPattern> dialog;
  // The steps are set before Open(), which shows them. The assignment destroys a former dialog
  // before Open() runs, so its hold on the parameter ends before the new one begins.
  TfrmWizardConfigParameterPanTiltPattern &Open(const QStringList &steps, int zoom = 100) {
    Master().SetPatterns(steps);
    dialog = std::make_unique<TfrmWizardConfigParameterPanTiltPattern>();
    dialog->Open(&Master(), zoom);
    return *dialog;
  }
  QStringList Steps() { return Master().GetPatterns(); }
  int visiblePositions() const {
    int n = 0;
    for (QSpinBox *e : dialog->aEditPan)
      n += !e->isHidden();
    return n;
  }
};

}  // namespace

TEST_F(TPanTiltPatternCase, OpeningShowsTheFirstStepAndRewritesASingleStep) {
  struct Case {
    const char *what;
    QStringList steps;
    QString label;
    int positions;
    QStringList after;
  };
  // Opening rewrites a lone step with "@" and turns what is not a number into 0:
  // "x,5000,200,-300," holds two pairs and becomes "0@5000@200@-300@". With no step the dialog
  // reads 1/1 but stores nothing, and with two the text is left alone.
  const Case cases[] = {
      {"no steps", {}, "1/1", 1, {}},
      {"one comma pair", {"1000,0"}, "1/1", 1, {"1000@0@"}},
      {"non-numbers and a trailing comma", {"x,5000,200,-300,"}, "1/1", 2, {"0@5000@200@-300@"}},
      {"two steps stay as written", {"1,2", "3,4,5,6"}, "1/2", 1, {"1,2", "3,4,5,6"}},
  };
  for (const Case &c : cases) {
    TfrmWizardConfigParameterPanTiltPattern &d = Open(c.steps);
    EXPECT_EQ(d.lbEditing->text(), c.label) << c.what;
    EXPECT_EQ(d.edQtd->value(), c.positions) << c.what;
    EXPECT_EQ(visiblePositions(), c.positions) << c.what;
    EXPECT_EQ(Steps(), c.after) << c.what;
    EXPECT_FALSE(d.btUp->isEnabled()) << c.what;
  }
  // A parameter without steps: the first field change appends step 1.
  TfrmWizardConfigParameterPanTiltPattern &d = Open({});
  EXPECT_EQ(d.aEditPan[0]->value(), 0);
  // Pan alone is set, but the step is written as a whole pair, with 0 for tilt.
  d.aEditPan[0]->setValue(1000);
  EXPECT_EQ(Steps(), QStringList{"1000@0@"});
}

TEST_F(TPanTiltPatternCase, PositionsStepsAndRemoveWriteTheStepTheyShow) {
  TfrmWizardConfigParameterPanTiltPattern &d = Open({"1000,0"});
  QTest::mouseClick(d.btRemove, Qt::LeftButton);
  EXPECT_EQ(Steps(), QStringList{"1000@0@"}) << "Remove with one step does nothing";
  // The third position has no values in the step yet and reads 0. Writing it fills the gap before
  // it: the second position is stored as 0@0@.
  d.edQtd->setValue(3);
  EXPECT_EQ(d.aEditPan[2]->value(), 0);
  d.aEditPan[2]->setValue(500);
  d.aEditTilt[2]->setValue(-500);
  EXPECT_EQ(Steps(), QStringList{"1000@0@0@0@500@-500@"});

  // The new step becomes the shown one. The label counts from 1 and CurrentPatternIndex() from 0,
  // so 2/2 goes with index 1.
  QTest::mouseClick(d.btAdd, Qt::LeftButton);
  EXPECT_EQ(d.lbEditing->text(), QStringLiteral("2/2"));
  EXPECT_EQ(Steps().size(), 2);
  EXPECT_TRUE(Steps()[1].isEmpty()) << "a new step stays empty until a field changes";
  EXPECT_EQ(Master().CurrentPatternIndex(), 1);
  QTest::mouseClick(d.btUp, Qt::LeftButton);
  EXPECT_EQ(d.aEditPan[2]->value(), 500);
  EXPECT_EQ(Master().CurrentPatternIndex(), 0);
  QTest::mouseClick(d.btDown, Qt::LeftButton);
  QTest::mouseClick(d.btRemove, Qt::LeftButton);
  EXPECT_EQ(Steps(), QStringList{"1000@0@0@0@500@-500@"});
  EXPECT_EQ(d.lbEditing->text(), QStringLiteral("1/1"));
  EXPECT_EQ(Master().CurrentPatternIndex(), 0);
}

TEST_F(TPanTiltPatternCase, ValuesBeyondTheFieldsAndExtraPositionsAreShownAndKeptUnlessEdited) {
  // 18 positions, two more than the dialog's 16. Position 16 reads 16 x 100 = 1600.
  QString many;
  for (int k = 1; k <= 18; ++k)
    many += QStringLiteral("%1@%2@").arg(k * 100).arg(-k * 100);
  TfrmWizardConfigParameterPanTiltPattern &d = Open({many, "20000@-20000@"});
  EXPECT_EQ(d.edQtd->value(), 16);
  EXPECT_EQ(d.aEditPan[15]->value(), 1600);
  QTest::mouseClick(d.btDown, Qt::LeftButton);
  // The field ends at 15000 and shows that, while the stored 20000 stays.
  EXPECT_EQ(d.aEditPan[0]->value(), 15000);
  EXPECT_EQ(Steps()[1], QStringLiteral("20000@-20000@")) << "shown, not yet written";
  // Changing the second position rewrites the step, but the first keeps its 20000 from the text
  // and does not take the field's 15000; the missing pan of the second becomes 0.
  d.aEditTilt[1]->setValue(700);
  EXPECT_TRUE(Steps()[1].startsWith(QStringLiteral("20000@-20000@0@700@"))) << Steps()[1].toStdString();
}

TEST_F(TPanTiltPatternCase, ThousandsOfStepsAreWalkedAndDrawnWithoutRewritingThem) {
  QStringList steps;
  // The steps use commas, so a rewrite would show up as "@" in the comparison. The second step has
  // i = 1 and pan 1 x 100 - 10000 = -9900.
  for (int i = 0; i < 3000; ++i)
    steps << QStringLiteral("%1,%2").arg(i % 200 * 100 - 10000).arg(-(i % 300) * 50);
  TfrmWizardConfigParameterPanTiltPattern &d = Open(steps);
  EXPECT_EQ(d.lbEditing->text(), QStringLiteral("1/3000"));
  QTest::mouseClick(d.btDown, Qt::LeftButton);
  EXPECT_EQ(d.aEditPan[0]->value(), -9900);
  EXPECT_EQ(Steps(), steps) << "walking writes nothing";
  // The click that opens the editor does not return until the editor is closed, so the work to be
  // done inside it is handed over before the click.
  whenShown<TfrmWizardConfigParameterPanTiltPatternEdit>([&](TfrmWizardConfigParameterPanTiltPatternEdit *editor) {
    // The list holds two entries per step, pan and tilt, so 3000 steps give 6000.
    EXPECT_EQ(editor->GetPanTiltList().Count(), 6000);
    // grab() makes the widget paint itself into a picture, so the drawing of the long path is
    // really run.
    editor->PanTiltEdit()->grab();
    QTest::mouseClick(editor->btOK, Qt::LeftButton);
  });
  QTest::mouseClick(d.aButton[0], Qt::LeftButton);
  EXPECT_EQ(Steps(), steps);
}

TEST_F(TPanTiltPatternCase, EditingModeHoldsTheShownStepUntilTheDialogEndsHoweverItEnds) {
  TfrmWizardConfigParameterPanTiltPattern &d = Open({"1,1", "2,2"}, 80);
  EXPECT_EQ(Master().CurrentPatternIndex(), 0);
  d.edZoom->setValue(150);
  EXPECT_EQ(d.Finish(), 150);
  // Destroyed without Finish: the scope still switches editing off.
  auto other = std::make_unique<TfrmWizardConfigParameterPanTiltPattern>();
  other->Open(&Master(), 100);
  other.reset();
  // A modal run ended by "&OK" returns the zoom.
  TfrmWizardConfigParameterPanTiltPattern modal;
  whenShown<TfrmWizardConfigParameterPanTiltPattern>([](TfrmWizardConfigParameterPanTiltPattern *dlg) {
    dlg->edZoom->setValue(200);
    QTest::mouseClick(dlg->btOK, Qt::LeftButton);
  });
  // The zoom goes in and out through the same variable: 90 on entry, 200 after the field was
  // changed and the dialog closed by its OK button.
  int zoom = 90;
  modal.SetUp(&Master(), zoom);
  EXPECT_EQ(zoom, 200);
}

TEST_F(TPanTiltPatternCase, AShapeOnAPositionGivesItsStepsAndKeepsTheOtherPositionsOfEachStep) {
  TfrmWizardConfigParameterPanTiltPattern &d = Open({"1@2@300@400@", "5@6@700@800@"});
  d.edQtd->setValue(2);
  const int diamond = WizardParameterPanTiltPatternPresets.IndexOfName(QStringLiteral("Diamond"));
  ASSERT_GE(diamond, 0);
  const auto &points = WizardParameterPanTiltPatternPresets.Points(diamond);
  bool copied = false;
  whenShown<TfrmWizardConfigParameterPanTiltPatternEdit>([&](TfrmWizardConfigParameterPanTiltPatternEdit *editor) {
    EXPECT_EQ(editor->GetPanTiltList().Count(), 4) << "position 1's path: one point per step";
    editor->LoadPreset(diamond);
    // Ctrl+C: the 720-slot table on the clipboard.
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    // The copied table is measured by counting "(X:", which stands once in a slot.
    copied = QApplication::clipboard()->text().count(QStringLiteral("(X:")) == 720;
    QTest::mouseClick(editor->btOK, Qt::LeftButton);
  });
  QTest::mouseClick(d.aButton[0], Qt::LeftButton);
  EXPECT_TRUE(copied);
  EXPECT_EQ(d.OpenEditor(), nullptr);
  const QStringList steps = Steps();
  // The shape decides the number of steps, so the two there were are brought to its number of
  // points.
  ASSERT_EQ(steps.size(), static_cast<int>(points.size()));
  for (int i = 0; i < steps.size(); ++i) {
    const auto v = TfrmWizardConfigParameterPanTiltPattern::StepValues(steps[i]);
    ASSERT_EQ(v.size(), 4u) << i;
    EXPECT_EQ(v[0], points[static_cast<size_t>(i)].x) << i;
    EXPECT_EQ(v[1], points[static_cast<size_t>(i)].y) << i;
    // Values 2 and 3 are the second position: the first two steps keep theirs, 300,400 and
    // 700,800, and a step added for the shape starts with 0,0.
    const std::vector<int> other = i == 0 ? std::vector<int>{300, 400} : i == 1 ? std::vector<int>{700, 800}
                                                                               : std::vector<int>{0, 0};
    EXPECT_EQ(v[2], other[0]) << i;
    EXPECT_EQ(v[3], other[1]) << i;
  }
  EXPECT_EQ(d.lbEditing->text(), QStringLiteral("1/%1").arg(points.size()));
}

TEST_F(TPanTiltPatternCase, DraggingAPointChangesOnlyItsStepAndShowsThatStep) {
  // Position 1 is 0 throughout and position 2 differs from step to step, so the point at 5000,5000
  // belongs to the second step alone.
  TfrmWizardConfigParameterPanTiltPattern &d = Open({"0@0@0@0@", "0@0@5000@5000@", "0@0@-5000@0@"});
  d.edQtd->setValue(2);
  QStringList seen;
  whenShown<TfrmWizardConfigParameterPanTiltPatternEdit>([&](TfrmWizardConfigParameterPanTiltPatternEdit *editor) {
    TPanTiltEdit *edit = editor->PanTiltEdit();
    const QPoint from = edit->PatternToPixel(5000, 5000) + QPoint(1, 1);
    QTest::mousePress(edit, Qt::LeftButton, {}, from);
    EXPECT_EQ(d.CurrentStep(), 1);
    EXPECT_EQ(Master().CurrentPatternIndex(), 1);
    const QPoint to = edit->PatternToPixel(10000, 0);
    // Built by hand so that it reports the left button as held down, without a button of its own,
    // as Qt does for a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), edit->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &move);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, to);
    // Taken before OK is pressed, so the drag itself must have written the step.
    seen = Steps();
    QTest::mouseClick(editor->btOK, Qt::LeftButton);
  });
  QTest::mouseClick(d.aButton[1], Qt::LeftButton);
  ASSERT_EQ(seen.size(), 3);
  EXPECT_EQ(seen[0], QStringLiteral("0@0@0@0@"));
  const auto moved = TfrmWizardConfigParameterPanTiltPattern::StepValues(seen[1]);
  ASSERT_EQ(moved.size(), 4u);
  EXPECT_EQ(moved[0], 0);
  // The way through whole pixels costs some precision, so the dropped point may be up to 100 units
  // off its target.
  EXPECT_NEAR(moved[2], 10000, 100);
  EXPECT_NEAR(moved[3], 0, 100);
  EXPECT_EQ(seen[2], QStringLiteral("0@0@-5000@0@"));
}
