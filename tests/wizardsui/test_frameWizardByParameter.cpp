// The by-parameter view: the master's frame first, one frame per group wizard with fixtures of
// the kind, frames rebuilt only when the kind changes.
#include <gtest/gtest.h>

#include <QLabel>

#include "WizardsUiTestUtil.h"
#include "model/DMXPublic.h"
#include "wizards/ui/frameWizardByParameter.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {

// Builds a by-parameter view over a small show and checks it through its captions, frame pointers
// and height. The show has a dimmer in group 0 and gobo fixtures in groups 2 and 5, so the choice
// of kind decides which group frames appear below the master's. SetParamType has to run before any
// frame exists; after that, RefreshUI brings the existing frames up to date with the devices.
struct TByParameterCase : ::testing::Test {
  TWizardsUiShow show;
  QWidget parent;
  std::unique_ptr<TfrmWizardByParameter> view;
  void SetUp() override {
    CLOCK_TIME = 40;
    show.AddDimmer(0);
    show.devices.AddDevice(WizFixture(QStringLiteral("G1"), 10, 2, {CHANNEL_GOBO1}));
    show.devices.AddDevice(WizFixture(QStringLiteral("G2"), 11, 5, {CHANNEL_GOBO1}));
    show.wizards->SetDisplayName(2, QStringLiteral("Spots"));
    show.wizards->ReloadParameters();
    parent.resize(600, 150);
    view = std::make_unique<TfrmWizardByParameter>(&parent, nullptr, nullptr, &show.presets, show.wizards,
                                                   TUpdateWizardParameterItemEvent{});
    view->resize(600, view->height());
  }
  // The view is owned here and is also a Qt child of parent; deleting it first takes it off the
  // parent's child list, so it is not deleted twice.
  void TearDown() override { view.reset(); }
  // The captions of the shown frames, top to bottom.
  QStringList Shown() const {
    std::vector<std::pair<int, QString>> rows;
    for (auto *f : view->findChildren<TfrmWizardParameter *>(Qt::FindDirectChildrenOnly))
      if (!f->isHidden())
        rows.emplace_back(f->y(), f->paramName->text());
    // Child order need not match the stacking, so the rows are sorted by y; equal positions would
    // fall back to caption order.
    std::sort(rows.begin(), rows.end());
    QStringList captions;
    for (const auto &r : rows)
      captions << r.second;
    return captions;
  }
};

}  // namespace

TEST_F(TByParameterCase, MasterFirstThenTheGroupsWithTheKindCaptionedWithoutMarks) {
  EXPECT_EQ(view->FrameMaster(), nullptr);  // nothing before a kind is chosen
  // Solo is set before the frames are built, so that a mark in the caption would show up in the
  // bracket check below.
  show.Group(2).WizardParameterGobo->SetSolo(true);
  view->SetParamType(frfGobo);
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("MASTER"), show.wizards->GetDisplayName(2),
                                  show.wizards->GetDisplayName(5)}));
  EXPECT_FALSE(Shown()[1].contains(u'['));
  EXPECT_TRUE(Shown()[1].contains(QStringLiteral("Spots")));
  EXPECT_EQ(view->FrameMaster()->objectName(), QStringLiteral("n1"));
  // Groups without the kind have frames too, just hidden. The master takes number 1, so group g
  // gets g + 2: 0 gives m2, 19 gives m21.
  EXPECT_EQ(view->Frame(0)->objectName(), QStringLiteral("m2"));
  EXPECT_EQ(view->Frame(19)->objectName(), QStringLiteral("m21"));
  EXPECT_EQ(view->FrameMaster()->WizardParameter(), show.Master().WizardParameterGobo);
  EXPECT_EQ(view->Frame(5)->WizardParameter(), show.Group(5).WizardParameterGobo);
  EXPECT_EQ(view->Frame(5)->PresetList(), &show.presets.WizarParameterListGobo);
  // Master, group 2 and group 5 are stacked; hidden frames add no height.
  EXPECT_EQ(view->height(), 3 * view->FrameMaster()->height());

  // The dimmers kind's frames show the dimmer presets.
  view->SetParamType(frfDimmers);
  EXPECT_EQ(view->FrameMaster()->PresetList(), &show.presets.WizarParameterListDimmer);
}

TEST_F(TByParameterCase, TheSameKindKeepsItsFramesAndAGroupGainingFixturesAppears) {
  view->SetParamType(frfGobo);
  TfrmWizardParameter *master = view->FrameMaster();
  TfrmWizardParameter *group7 = view->Frame(7);
  ASSERT_TRUE(group7->isHidden());
  // A scrolled position makes a needless rebuild or re-layout noticeable: choosing the same kind
  // must leave y at -40.
  view->move(0, -40);
  view->SetParamType(frfGobo);
  EXPECT_EQ(view->FrameMaster(), master);
  EXPECT_EQ(view->Frame(7), group7);
  EXPECT_EQ(view->y(), -40);
  EXPECT_EQ(master->objectName(), QStringLiteral("n1"));

  show.devices.AddDevice(WizFixture(QStringLiteral("G3"), 12, 7, {CHANNEL_GOBO1}));
  view->RefreshUI(false);
  EXPECT_EQ(view->Frame(7), group7);
  EXPECT_FALSE(group7->isHidden());
  // Master plus groups 2, 5 and now 7.
  EXPECT_EQ(Shown().size(), 4);

  // Another kind rebuilds; a forced rebuild renumbers from 1 again.
  view->SetParamType(frfDimmer);
  EXPECT_EQ(view->FrameMaster()->objectName(), QStringLiteral("n1"));
  // Only group 0 has a dimmer, so the master and one group remain.
  EXPECT_EQ(Shown().size(), 2);
}

TEST_F(TByParameterCase, MasterShownWithoutAnyGroupAndNothingOutsideTheKinds) {
  // No fixture here has this kind, yet the master's frame stays.
  view->SetParamType(frfPrisma);
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("MASTER")});
  EXPECT_EQ(view->height(), view->FrameMaster()->height());
  // 1 is not a kind the view shows, so the earlier frames go and the height drops to 0.
  view->SetParamType(1);
  EXPECT_EQ(view->FrameMaster(), nullptr);
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_EQ(view->height(), 0);
}
