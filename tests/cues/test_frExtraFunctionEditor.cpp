// The extra-function editor: the kinds each caller is offered, what it writes (and what merely
// opening it must not write), the channel table, names given on closing, Clear and Escape.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "cues/CuesTestUtil.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "model/ChannelFadePriority.h"

namespace {

// The kind list built from this set has Masters and subs (13) but no kinds 5 to 11 and no Timeline
// (14), so tests of kind 13 must open the editor with it.
constexpr TEFEditorOptions FADER_OPTIONS = EFEditorOption(efeoColor) | EFEditorOption(efeoShowBlackout) |
                                           EFEditorOption(efeoShowSolo) | EFEditorOption(efeoShowFade) |
                                           EFEditorOption(efeoShowMastersSubs);

// The editor works directly on functions of the controller's grid, so the tests drive its widgets
// and then read the result from cell() instead of from the editor.
class EditorTest : public ::testing::Test, public TCuesFixtureBase {
protected:
  // Hands out the grid's own function, so edits are seen here at once and the pointer can be
  // compared with what ExtraFunction() returns.
  TExtraFunction *cell(int i = 0) { return controller->GetExtraFunction(0, i); }
  // Prepare binds the function and fills the widgets, so it has to run before any widget is
  // touched. The window is not shown, and closing is played by calling VerifyExtraFunction by
  // hand; letting the pointer go does not stand in for that call in these tests.
  std::unique_ptr<TfrmExtraFunctionEditor> open(TExtraFunction *f, TEFEditorOptions options) {
    auto editor = std::make_unique<TfrmExtraFunctionEditor>(nullptr, TExtraFunctionEditorRefs{});
    editor->Prepare(f, controller.get(), options);
    return editor;
  }
  // Pairs each text with KindAt of the same position, because position and kind number differ as
  // soon as a kind in the middle is left out.
  static QStringList entries(const TfrmExtraFunctionEditor &e) {
    QStringList list;
    for (int i = 0; i < e.cbFunction->count(); ++i)
      list << QStringLiteral("%1=%2").arg(e.cbFunction->itemText(i)).arg(e.KindAt(i));
    return list;
  }
  // Looks for the channel type kept as user data in column 0, so the result does not depend on row
  // order. A type without a row gives nullptr.
  QTreeWidgetItem *row(TfrmExtraFunctionEditor &e, int type) {
    for (int r = 0; r < e.lvChannels->topLevelItemCount(); ++r)
      if (e.lvChannels->topLevelItem(r)->data(0, Qt::UserRole).toInt() == type)
        return e.lvChannels->topLevelItem(r);
    return nullptr;
  }
  // A click in a column of a row of the channel table.
  void clickCell(TfrmExtraFunctionEditor &e, int type, int column) {
    // The window needs a size, must be shown and must have the table's page in front before the
    // item rectangles below mean anything.
    e.resize(800, 900);
    e.show();
    e.pg->setCurrentIndex(1);
    QTreeWidgetItem *item = row(e, type);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_NE(item, nullptr);
    e.lvChannels->scrollToItem(item);
    const QRect rect = e.lvChannels->visualItemRect(item);
    // The item's rectangle gives the height of the click only. The column comes from the header,
    // whose viewport position already allows for horizontal scrolling, and half the width puts the
    // click in the middle of the cell.
    const int x = e.lvChannels->header()->sectionViewportPosition(column) + e.lvChannels->columnWidth(column) / 2;
    QTest::mouseClick(e.lvChannels->viewport(), Qt::LeftButton, {}, QPoint(x, rect.center().y()));
  }
};

TEST_F(EditorTest, EachCallerIsOfferedItsKindsAndEveryEntryKeepsItsKindNumber) {
  struct Case {
    TEFEditorOptions options;
    QStringList expected;
  };
  const Case cases[] = {
      {EF_EDITOR_SCENE,
       {"Off=0", "Manual values=1", "Execute scene=2", "Apply parameters=3", "Wizard=4", "Script=12"}},
      {FADER_OPTIONS,
       {"Off=0", "Manual values=1", "Execute scene=2", "Apply parameters=3", "Wizard=4", "Script=12",
        "Masters and subs=13"}},
      {EF_EDITOR_ALL_BUT_MASTERS_SUBS,
       {"Off=0", "Manual values=1", "Execute scene=2", "Apply parameters=3", "Wizard=4", "Action=5", "Fog=6",
        "LED generator=7", "Main windows buttons (B.O., freeze)=8", "Live=9", "Change scene on main window=10",
        "Scene list=11", "Script=12", "Timeline=14"}},
  };
  for (const Case &c : cases) {
    auto e = open(cell(), c.options);
    EXPECT_EQ(entries(*e), c.expected) << c.options;
  }
  // Timeline at position 13 sets kind 14.
  auto e = open(cell(), EF_EDITOR_ALL_BUT_MASTERS_SUBS);
  // Kind 13 is left out of this list, so positions 0 to 12 equal their kinds and position 13 holds
  // kind 14. Storing the bare position would give Masters and subs.
  e->cbFunction->setCurrentIndex(13);
  EXPECT_EQ(cell()->FFunctionType, tefTimeline);
}

TEST_F(EditorTest, WithoutOptionsNoCommonControlIsShownAndAStoredTimelineBecomesOff) {
  cell()->SetFunctionType(tefTimeline);
  cell()->SetName(QStringLiteral("TL"));
  auto e = open(cell(), EF_EDITOR_SCENE);
  // Children of a window that is not shown are never visible, so without this call the loop below
  // would pass whatever the options do.
  e->show();
  for (QWidget *w : std::initializer_list<QWidget *>{e->btPrior, e->btNext, e->shColor, e->btChangeColor, e->img,
                                                     e->imgOff, e->edFadeIn, e->ckBlackout, e->ckSolo,
                                                     e->ckActiveWhilePressed, e->ckAutoOff, e->edAutoOff})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  // Timeline is not among the kinds offered here, so the list falls back to Off. Closing then
  // stores that Off, while the name survives.
  EXPECT_EQ(e->cbFunction->currentText(), QStringLiteral("Off"));
  e->VerifyExtraFunction();
  EXPECT_EQ(cell()->FFunctionType, tefOff);
  EXPECT_EQ(cell()->FName, QStringLiteral("TL"));
}

TEST_F(EditorTest, TimesAreStoredInWholeCyclesOnlyWhenTheOperatorEdits) {
  MakeManualValues(*cell(), {{1, 255}});
  {
    auto e = open(cell(), EF_EDITOR_ALL_BUT_MASTERS_SUBS);
    // One cycle is 40 ms here: 1000 / 40 = 25, and 1010 / 40 = 25.25 also stores 25.
    e->edFadeIn->setValue(1000);
    EXPECT_EQ(cell()->FFadeIn, 25);
    e->edFadeIn->setValue(1010);
    EXPECT_EQ(cell()->FFadeIn, 25);
    e->edAutoOff->setValue(200);
    EXPECT_EQ(cell()->FAutoOffValue, 5);
    e->VerifyExtraFunction();
  }
  // The box is filled from the stored cycles, 25 * 40 = 1000, so the 1010 typed last does not come
  // back.
  auto again = open(cell(), EF_EDITOR_ALL_BUT_MASTERS_SUBS);
  EXPECT_EQ(again->edFadeIn->value(), 1000);

  // Times beyond the boxes' range are shown clipped but stay as stored.
  cell()->SetFadeOut(2000);  // 80 s
  // 1601 cycles are 64040 ms.
  cell()->SetAutoOffValue(1601);
  auto clipped = open(cell(), EF_EDITOR_ALL_BUT_MASTERS_SUBS);
  // Writing the clipped 60000 back would store 1500 cycles; the 2000 found after closing shows
  // that filling the box is not taken for an edit.
  EXPECT_EQ(clipped->edFadeOut->value(), 60000);
  clipped->VerifyExtraFunction();
  EXPECT_EQ(cell()->FFadeOut, 2000);
  EXPECT_EQ(cell()->FAutoOffValue, 1601);
}

TEST_F(EditorTest, OpeningAndClosingWithoutEditsLeavesTheFunctionByteIdentical) {
  for (int kind = 0; kind < EXTRA_FUNCTION_TYPE_COUNT; ++kind) {
    TExtraFunction *f = cell(kind);
    f->SetFunctionType(static_cast<TExtraFunctionType>(kind));
    // Closing names an unnamed function after its kind, which would change the XML, so each kind
    // but Off gets a name first. Off may stay empty.
    f->SetName(kind == tefOff ? QString() : QStringLiteral("Cue %1").arg(kind));
    f->SetUIColor(0x123456);
    f->SetImage(QString(1024, QLatin1Char('R')));
    f->SetFadeIn(3);
    f->SetFadeOut(1700);  // beyond the box's 60 s
    f->SetAutoOffValue(7);
    f->SetSolo(true);
    f->FChannelFadePriority.Priority[CHANNEL_PAN] = cpLTP;
    f->SetChangeFadePriority(true);
    // Only the coarse pan was set above, so the first write may still change the fine one. The
    // snapshot has to come from a second write, or that change would be blamed on the editor.
    f->getXMLAsString();  // writing brings the fine types into line with their coarse types
    const QString before = f->getXMLAsString();
    // The options have to offer the kind under test, since closing turns a kind that is not
    // offered into Off.
    auto e = open(f, TEFEditorOptions(0x3FF));
    e->VerifyExtraFunction();
    EXPECT_EQ(f->getXMLAsString(), before) << "kind " << kind;
  }
}

TEST_F(EditorTest, APrecedenceClickTogglesThePanRowAndTheFinePanFollowsOnClosing) {
  MakeManualValues(*cell(), {{1, 255}});
  auto e = open(cell(), EF_EDITOR_ALL_BUT_MASTERS_SUBS);
  // Read after opening, so the comparison covers the click alone and holds whichever precedence
  // pan starts with.
  const TChannelPriority was = cell()->FChannelFadePriority.Priority[CHANNEL_PAN];
  clickCell(*e, CHANNEL_PAN, 2);
  const TChannelPriority now = cell()->FChannelFadePriority.Priority[CHANNEL_PAN];
  EXPECT_NE(now, was);
  EXPECT_EQ(row(*e, CHANNEL_PAN)->text(2), now == cpLTP ? QStringLiteral("LTP") : QStringLiteral("HTP"));
  EXPECT_TRUE(e->ckChangeFadePriority->isChecked());
  EXPECT_TRUE(cell()->FChangeFadePriority);
  clickCell(*e, CHANNEL_PAN, 0);  // the name column changes nothing
  EXPECT_EQ(cell()->FChannelFadePriority.Priority[CHANNEL_PAN], now);
  e->VerifyExtraFunction();
  EXPECT_EQ(cell()->FChannelFadePriority.Priority[CHANNEL_PANFINE], now);
  // Fine types have no row of their own.
  EXPECT_EQ(row(*e, CHANNEL_PANFINE), nullptr);
}

TEST_F(EditorTest, CopyShowTableAfterAllLTPRestoresTheShowTable) {
  MakeManualValues(*cell(), {{1, 255}});
  auto e = open(cell(), EF_EDITOR_ALL_BUT_MASTERS_SUBS);
  e->btAllLTP->click();
  EXPECT_TRUE(e->ckChangeFadePriority->isChecked());
  // Runs over all channel types, including the fine ones that have no row in the table.
  for (int t = 0; t < CHANNEL_TYPE_COUNT; ++t)
    EXPECT_EQ(cell()->FChannelFadePriority.Priority[t], cpLTP);
  e->btCopyGlobalTable->click();
  EXPECT_FALSE(e->ckChangeFadePriority->isChecked());
  EXPECT_FALSE(cell()->FChangeFadePriority);
  EXPECT_EQ(cell()->FChannelFadePriority.Priority, GlobalChannelFadePriority.Priority);
  EXPECT_EQ(cell()->FChannelFadePriority.Fade, GlobalChannelFadePriority.Fade);
}

TEST_F(EditorTest, UnnamedFunctionsGetTheKindsNameOnClosing) {
  cell(0)->SetFunctionType(tefFog);
  open(cell(0), EF_EDITOR_ALL_BUT_MASTERS_SUBS)->VerifyExtraFunction();
  EXPECT_EQ(cell(0)->FName, QStringLiteral("Fog"));
  cell(1)->SetFunctionType(tefMastersSubs);
  cell(1)->FExtraFunctionMastersSubs.SetMastersSubs(20);
  // For this kind the name comes from the entry that was set, not from the kind's own text
  // "Masters and subs".
  open(cell(1), FADER_OPTIONS)->VerifyExtraFunction();
  EXPECT_EQ(cell(1)->FName, QStringLiteral("LED generator Dimmer"));
  // Off keeps an empty name.
  open(cell(2), FADER_OPTIONS)->VerifyExtraFunction();
  EXPECT_TRUE(cell(2)->FName.isEmpty());
}

TEST_F(EditorTest, ClearEmptiesBothIconsAndColoursFollowTheButtons) {
  MakeManualValues(*cell(), {{1, 255}});
  cell()->SetImage(QString(1024, QLatin1Char('R')));
  cell()->SetImageOff(QString(1024, QLatin1Char('G')));
  cell()->SetUIColor(0x0000FF);
  auto e = open(cell(), EF_EDITOR_ALL_BUT_MASTERS_SUBS);
  // Opening marks the button whose colour equals the stored one.
  EXPECT_EQ(e->MarkedColorButton(), 1);
  e->c[3]->pressed();
  EXPECT_EQ(e->MarkedColorButton(), 3);
  EXPECT_EQ(e->SwatchColor(), 0xFF0000u);
  e->btReset->click();
  // Clear acts on the editor's own copies of the icons; the function's icons are checked only
  // after VerifyExtraFunction.
  EXPECT_TRUE(e->ImageCopy().isEmpty());
  EXPECT_TRUE(e->ImageOffCopy().isEmpty());
  EXPECT_EQ(e->MarkedColorButton(), 0);
  e->VerifyExtraFunction();
  EXPECT_TRUE(cell()->FImage.isEmpty());
  EXPECT_TRUE(cell()->FImageOff.isEmpty());
  EXPECT_EQ(cell()->FFunctionType, tefOff);
}

TEST_F(EditorTest, KindsWithoutCommonSettingsHideThemAndThePage) {
  // The options are the widest list used here, so what is hidden below is hidden because of the
  // kind and not because of the caller.
  for (TExtraFunctionType kind : {tefEditDMXChangeScene, tefAction}) {
    cell()->SetFunctionType(kind);
    auto e = open(cell(), EF_EDITOR_ALL_BUT_MASTERS_SUBS);
    e->show();
    EXPECT_FALSE(e->pg->isTabVisible(1));
    for (QWidget *w : std::initializer_list<QWidget *>{e->edFadeIn, e->edFadeOut, e->ckBlackout, e->ckSolo,
                                                       e->ckActiveWhilePressed, e->ckAutoOff})
      EXPECT_FALSE(w->isVisible());
  }
}

TEST_F(EditorTest, EscapeClosesTheModalEditorAndKeepsEveryEdit) {
  MakeManualValues(*cell(), {{1, 255}});
  // EditExtraFunction blocks until the editor closes, so the edits and the Escape key have to be
  // registered before it is called.
  whenShown<TfrmExtraFunctionEditor>([](TfrmExtraFunctionEditor *e) {
    e->edQuickMacroName->setText(QStringLiteral("Front wash"));
    e->ckSolo->setChecked(true);
    QTest::keyClick(e, Qt::Key_Escape);
  });
  EditExtraFunction(nullptr, cell(), controller.get(), EF_EDITOR_ALL_BUT_MASTERS_SUBS);
  EXPECT_EQ(cell()->FName, QStringLiteral("Front wash"));
  EXPECT_TRUE(cell()->FSolo);
}

TEST_F(EditorTest, PreviousAndNextStoreTheNameAndWrapAroundTheGrid) {
  MakeManualValues(*cell(0), {{1, 255}});
  auto e = open(cell(0), EF_EDITOR_ALL_BUT_MASTERS_SUBS);
  e->edQuickMacroName->setText(QStringLiteral("First"));
  // The name is stored before the editor moves on. Going back from cell 0 wraps to cell 15, and
  // Next from there returns to 0.
  e->btPrior->click();
  EXPECT_EQ(cell(0)->FName, QStringLiteral("First"));
  EXPECT_EQ(e->ExtraFunction(), cell(15));
  e->btNext->click();
  EXPECT_EQ(e->ExtraFunction(), cell(0));
  // Test switches the function on and off in its grid.
  e->btTest->click();
  EXPECT_TRUE(controller->InExecutionList(cell(0)));
}

}  // namespace
