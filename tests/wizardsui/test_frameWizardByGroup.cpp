// The by-group view: its nineteen frames bound by kind, stacked in the wizard order for the
// kinds the wizard has, the "S" codes, and the view scrolled by dragging a preset row.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>

#include "WizardsUiTestUtil.h"
#include "model/DMXPublic.h"
#include "ui/sTrackBar.h"
#include "wizards/ui/frameWizardByGroup.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {

struct TViewCase : ::testing::Test {
  TWizardsUiShow show;
  QWidget parent;
  std::unique_ptr<TfrmWizardByGroup> view;
  void SetUp() override {
    CLOCK_TIME = 40;
    show.AddDimmer(0);
    show.devices.AddDevice(WizFixture(QStringLiteral("G1"), 10, 2, {CHANNEL_GOBO1}));
    TWizardsUiShow::AddPresets(show.presets.WizarParameterListDimmer,
                               {{"One", "EffectId=1,Speed=11"}, {"Two", "EffectId=2,Speed=12"}});
    show.wizards->ReloadParameters();
    parent.resize(600, 150);
    view = std::make_unique<TfrmWizardByGroup>(&parent, nullptr, nullptr, &show.Master(), &show.presets,
                                               show.wizards, TUpdateWizardParameterItemEvent{});
    view->resize(600, view->height());
  }
  void TearDown() override {
    view.reset();
    SetDefaultWizardOrder();
  }
  // The kinds of the visible frames, top to bottom.
  std::vector<int> Shown() const {
    std::vector<std::pair<int, int>> rows;
    for (int kind = TfrmWizardByGroup::FIRST_KIND; kind <= TfrmWizardByGroup::LAST_KIND; ++kind)
      if (view->Frame(kind)->isVisibleTo(view.get()))
        rows.emplace_back(view->Frame(kind)->y(), kind);
    std::sort(rows.begin(), rows.end());
    std::vector<int> kinds;
    for (const auto &r : rows)
      kinds.push_back(r.second);
    return kinds;
  }
};

}  // namespace

TEST_F(TViewCase, FramesAreBoundByKindAndTheDimmersFrameShowsTheDimmerList) {
  EXPECT_EQ(view->frameWizardParameterDimmer->WizardParameter(), show.Master().WizardParameterDimmer);
  EXPECT_EQ(view->frameWizardParameterMacro->WizardParameter(), show.Master().WizardParameterMacro);
  EXPECT_EQ(view->frameWizardParameterDimmers->PresetList(), &show.presets.WizarParameterListDimmer);
  EXPECT_EQ(view->frameWizardParameterSpecial4->PresetList(), &show.presets.WizarParameterListSpecial4);
  EXPECT_EQ(view->frameWizardParameterGobo->objectName(), QStringLiteral("frameWizardParameterGobo"));
  view->SetWizard(&show.Group(2));
  EXPECT_EQ(view->frameWizardParameterGobo->WizardParameter(), show.Group(2).WizardParameterGobo);
}

TEST_F(TViewCase, OnlyTheWizardsKindsAreStackedInTheWizardOrderAndGiveTheHeight) {
  // The master has what any group has: the dimmer (group 0) and the gobo (group 2).
  std::vector<int> shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(std::find(shown.begin(), shown.end(), int(frfDimmer)), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), int(frfGobo)), shown.end());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), int(frfPanTilt)), shown.end());
  int height = 0;
  for (int kind : shown)
    height += view->Frame(kind)->height();
  EXPECT_EQ(view->height(), height);
  EXPECT_EQ(view->frameWizardParameterDimmer->paramName->text(), TWizard::GetWizardUIParamName(frfDimmer));

  // Group 0 has only the dimmer: one or two frames.
  view->SetWizard(&show.Group(0));
  EXPECT_LE(Shown().size(), 2u);
  EXPECT_EQ(view->height(), int(Shown().size()) * view->frameWizardParameterDimmer->height());

  // A kind moved out of the order disappears; the others stack in the new order.
  view->SetWizard(&show.Master());
  LoadWizardOrder(QStringLiteral("5,3"));
  view->RefreshUI();
  EXPECT_EQ(Shown(), (std::vector<int>{frfGobo, frfDimmer}));
  LoadWizardOrder(QStringLiteral("5"));
  view->RefreshUI();
  EXPECT_EQ(Shown(), (std::vector<int>{frfGobo}));
}

TEST_F(TViewCase, SCodesActOnTheShownWizardsFrames) {
  TWizardParameterChannel &dimmer = *show.Master().WizardParameterDimmer;
  view->externalCommand(u"SF11", 200);
  EXPECT_FALSE(dimmer.Off());
  EXPECT_EQ(dimmer.SelectedName(), QStringLiteral("Two"));
  view->externalCommand(u"SF82", 255);
  EXPECT_EQ(dimmer.SelectedName(), QStringLiteral("One"));
  view->externalCommand(u"SF81", 255);
  EXPECT_EQ(dimmer.SelectedName(), QStringLiteral("Two"));
  view->externalCommand(u"SF12", 0);
  EXPECT_EQ(view->frameWizardParameterDimmer->vlSpeed->Position(), 2);
  EXPECT_EQ(dimmer.Speed(), 2);
  view->externalCommand(u"SF32", 0);
  EXPECT_EQ(show.Master().WizardParameterPanTilt->Speed(), 1);
  view->externalCommand(u"SF19", 255);
  EXPECT_EQ(dimmer.ValueOn(), 255);
  view->externalCommand(u"SF33", 255);
  EXPECT_EQ(show.Master().WizardParameterPanTilt->Zoom(), 350);

  // The second gobo value: unscaled, on the parameter, the frames left alone.
  const int goboFader = view->frameWizardParameterGobo->vlParam1->Position();
  view->externalCommand(u"SF48", 200);
  EXPECT_EQ(show.Master().WizardParameterGobo->ValueOff(), 200);
  EXPECT_EQ(view->frameWizardParameterGobo->vlParam1->Position(), goboFader);

  // Codes of no row.
  const QString before = dimmer.GetParameter();
  view->externalCommand(u"SF23", 255);
  view->externalCommand(u"SX11", 255);
  EXPECT_EQ(dimmer.GetParameter(), before);
}

TEST_F(TViewCase, DraggingAPresetRowScrollsTheViewWithinItsEdges) {
  QScrollBar bar(Qt::Vertical, &parent);
  view->SetUIScrollBar(&bar);
  // The view lays its frames out at its width once shown (their height follows the width).
  parent.show();
  bar.show();
  // Make the view taller than its parent: three frames of 100 in a parent of 150.
  ASSERT_GT(view->height(), parent.height());
  const int bottom = parent.height() - view->height();
  bar.setRange(0, -bottom);
  const struct {
    int top, delta, newTop, deltaAfter;
  } cases[] = {
      {0, -30, 0, 0},               // at the top, dragging down: stays
      {0, 40, -40, 40},             // dragging up scrolls
      {bottom, 10, bottom, 0},      // at the bottom, dragging further up: stays
      {bottom + 5, 5, bottom, 5},   // up to the bottom edge exactly
      {20, 10, 0, 10},              // a view below its place goes back to the top
  };
  for (const auto &c : cases) {
    view->move(0, c.top);
    int delta = c.delta;
    view->ButtonContainerMoveParentEvent(delta);
    EXPECT_EQ(view->y(), c.newTop) << c.top << " " << c.delta;
    EXPECT_EQ(delta, c.deltaAfter) << c.top << " " << c.delta;
    EXPECT_EQ(bar.value(), std::max(0, -view->y()));
  }
  // The drag reaches the view through a frame's preset row.
  view->move(0, 0);
  int delta = 25;
  view->frameWizardParameterDimmer->OnButtonContainerMoveParentEvent(delta);
  EXPECT_EQ(view->y(), -25);
}
