// The simple-mode wizard panel: rows bound by kind (the dimmers row to the dimmer presets),
// stacked in the wizard order, filtered by channel category and paged for controllers, which
// address the rows shown by their place; stepping through presets and switching rows off.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>

#include "WizardsUiTestUtil.h"
#include "ui/classButtonContainer.h"
#include "model/DMXPublic.h"
#include "wizards/ui/frameWizardSimpleMain.h"
#include "wizards/ui/frameWizardSimpleParameter.h"

namespace {

struct TSimplePanelCase : ::testing::Test {
  TWizardsUiShow show;
  QWidget parent;
  TfrmWizardSimpleMain *panel = nullptr;
  void SetUp() override {
    CLOCK_TIME = 40;
    show.AddDimmer(0);
    TWizardsUiShow::AddPresets(show.presets.WizarParameterListDimmer, {{"One", "EffectId=1,Speed=11"},
                                                                       {"Two", "EffectId=2,Speed=12"},
                                                                       {"Three", "EffectId=3,Speed=13"}});
    show.wizards->ReloadParameters();
    parent.resize(400, 300);
    panel = new TfrmWizardSimpleMain(&parent);
    panel->resize(400, 300);
    panel->CreateWizardPanels(nullptr, &show.Group(0), &show.presets, show.wizards, TUpdateWizardParameterItemEvent{});
    panel->RefreshUI();
    parent.show();
  }
  void TearDown() override { SetDefaultWizardOrder(); }
  TfrmWizardSimpleParameter &Row(TFixtureResourceFilter kind) { return *panel->GetFrameByFixtureResourceFilter(kind); }
  // The names of the rows shown, in the wizard order.
  QStringList Shown() const {
    QStringList names;
    for (const TfrmWizardSimpleParameter *row : panel->ShownRows())
      names << row->objectName().mid(int(qstrlen("frameWizardSimpleParameter")));
    return names;
  }
};

// Stepping through the presets from off and past either end, as a controller's encoder does.
TEST_F(TSimplePanelCase, ChoosePresetWrapsAtBothEndsAndStartsFromOff) {
  TfrmWizardSimpleParameter &dimmer = Row(frfDimmer);
  struct {
    int startPreset;  // -1: the row off
    int delta;
    const char *expected;
  } cases[] = {{-1, 1, "One"}, {-1, -1, "Three"}, {2, 1, "One"}, {0, -1, "Three"}, {0, 1, "Two"}};
  for (const auto &c : cases) {
    dimmer.LoadPreset(c.startPreset);
    dimmer.ChoosePreset(c.delta);
    SCOPED_TRACE(testing::Message() << c.startPreset << " " << c.delta);
    EXPECT_FALSE(dimmer.WizardParameter()->Off());
    EXPECT_EQ(dimmer.WizardParameter()->SelectedName(), QLatin1String(c.expected));
    EXPECT_TRUE(dimmer.btParameters->isChecked());
  }
  // A row without presets does nothing.
  TfrmWizardSimpleParameter &gobo = Row(frfGobo);
  gobo.ChoosePreset(1);
  EXPECT_TRUE(gobo.WizardParameter()->Off());
}

TEST_F(TSimplePanelCase, TurnOffScrollsBackToTheFirstPresetAndSwitchesTheRowOff) {
  TfrmWizardSimpleParameter &dimmer = Row(frfDimmer);
  dimmer.ChoosePreset(-1);
  const int scrolled = dimmer.wButtonContainer->HorizontalPosition();
  dimmer.TurnOff();
  EXPECT_TRUE(dimmer.WizardParameter()->Off());
  EXPECT_TRUE(dimmer.WizardParameter()->SelectedName().isEmpty());
  EXPECT_EQ(dimmer.WizardParameter()->GetActivePresetIndex(), -1);
  EXPECT_NE(scrolled, dimmer.wButtonContainer->HorizontalPosition());
  EXPECT_EQ(dimmer.wButtonContainer->HorizontalPosition(), 0);
}

// The dimmers row runs the dimmer presets, like the dimmers rows of the other views.
TEST_F(TSimplePanelCase, TheDimmersRowShowsTheDimmerPresets) {
  EXPECT_EQ(Row(frfDimmers).PresetList(), &show.presets.WizarParameterListDimmer);
  EXPECT_EQ(Row(frfDimmer).PresetList(), &show.presets.WizarParameterListDimmer);
  EXPECT_EQ(Row(frfGobo).PresetList(), &show.presets.WizarParameterListGobo);
  Row(frfDimmers).ButtonContainerLeftClick(1);
  EXPECT_EQ(Row(frfDimmers).WizardParameter()->SelectedName(), QStringLiteral("Two"));
}

// The category filter and the controllers' paging, as a table: the category, the page asked
// for, the rows per page, the rows shown, the page kept and whether the category pages.
TEST_F(TSimplePanelCase, TheCategoryFilterShowsTheCategorysRowsAndPagesTheBeamEffects) {
  struct {
    int cat, page, limit;
    const char *rows;
    int pageAfter;
    bool morePages;
  } cases[] = {
      {ccDimmer, 0, 9999, "Strobe Dimmer Dimmers", 0, false},
      {ccColor, 0, 9999, "Color", 0, false},
      {ccGobo, 0, 9999, "Gobo GoboRot", 0, false},
      {ccControl, 0, 9999, "Special Special2 Special3 Special4 Special5 Special6", 0, false},
      {ccMacros, 0, 9999, "Macro", 0, false},
      {ccBeamFX, 0, 2, "Prisma PrismaRot", 0, true},
      {ccBeamFX, 1, 2, "Focus Zoom", 1, true},  // gobo rotation, between them in the order, is no beam row
      {ccBeamFX, 2, 2, "Wash", 2, true},
      // Past the last page: back to page 0 with every row offered, then paged.
      {ccBeamFX, 5, 2, "Strobe Dimmer", 0, true},
      {0, 1, 4, "PanTilt Gobo Prisma PrismaRot", 1, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "category " << c.cat << " page " << c.page);
    panel->SetPage(c.page);
    panel->FilterByChannelCat(c.cat, c.limit);
    EXPECT_EQ(Shown().join(u' '), QLatin1String(c.rows));
    EXPECT_EQ(panel->Page(), c.pageAfter);
    EXPECT_EQ(panel->HasMorePages(), c.morePages);
  }
}

// The shown rows are what the controllers address: colours by category, nothing past the end.
TEST_F(TSimplePanelCase, ControllersAddressTheRowsShownAndGetNothingPastThem) {
  panel->FilterByChannelCat(ccDimmer, 9999);
  EXPECT_EQ(panel->ExternalControllerGetParameterWizardColor(0), int32_t(GlobalChannelCatColors[ccDimmer]));
  EXPECT_EQ(panel->ExternalControllerGetParameterWizardColor(3), 0);
  EXPECT_EQ(panel->ExternalControllerGetParameterWizardColor(-1), 0);
  // Row 1 is the dimmer row (strobe, dimmer, dimmers).
  panel->ExternalControllerChoosePreset(1, 1);
  EXPECT_EQ(Row(frfDimmer).WizardParameter()->SelectedName(), QStringLiteral("One"));
  panel->ExternalControllerChoosePreset(7, 1);  // no such row
  panel->ExternalControllerTurnWizardOff(1);
  EXPECT_TRUE(Row(frfDimmer).WizardParameter()->Off());
  int edits = 0;
  Row(frfDimmers).OnEditParameter = [&](TfrmWizardSimpleParameter &) { ++edits; };
  panel->ExternalControllerEdit(2);
  panel->ExternalControllerEdit(3);
  EXPECT_EQ(edits, 1);
  panel->FilterByChannelCat(ccColor, 9999);
  EXPECT_EQ(panel->ExternalControllerGetParameterWizardColor(0), int32_t(GlobalChannelCatColors[ccColor]));
}

// A filter stays in force when the panel is resized or scrolled; a kind taken out of the wizard
// order loses its row at the next layout.
TEST_F(TSimplePanelCase, TheFilterSurvivesAResizeAndAScrollAndARemovedKindIsHidden) {
  panel->FilterByChannelCat(ccColor, 9999);
  const int rowHeight = Row(frfColor).height();
  panel->resize(300, rowHeight / 2);
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("Color")});
  EXPECT_TRUE(Row(frfColor).isVisibleTo(panel));
  EXPECT_FALSE(Row(frfDimmer).isVisibleTo(panel));
  // One row in half its height: the scroll bar reaches its other half.
  EXPECT_EQ(panel->scroll->maximum(), rowHeight - rowHeight / 2);
  panel->scroll->setValue(10);
  EXPECT_FALSE(Row(frfDimmer).isVisibleTo(panel));
  EXPECT_TRUE(Row(frfColor).isVisibleTo(panel));
  EXPECT_EQ(Row(frfColor).y(), -10);

  panel->scroll->setValue(0);
  panel->FilterByChannelCat(0, 9999);
  EXPECT_TRUE(Row(frfStrobe).isVisibleTo(panel));
  LoadWizardOrder(QStringLiteral("4,2"));
  panel->RefreshOrder();
  EXPECT_FALSE(Row(frfStrobe).isVisibleTo(panel));
  EXPECT_FALSE(Row(frfDimmer).isVisibleTo(panel));
  EXPECT_TRUE(Row(frfColor).isVisibleTo(panel));
  EXPECT_EQ(Row(frfColor).y(), 0);
  EXPECT_EQ(Row(frfPanTilt).y(), Row(frfColor).height());
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("Color"), QStringLiteral("PanTilt")}));
  // Two rows in a panel that takes fewer: the scroll bar reaches the rest.
  panel->resize(300, rowHeight);
  EXPECT_EQ(panel->scroll->maximum(), rowHeight);
}

}  // namespace
