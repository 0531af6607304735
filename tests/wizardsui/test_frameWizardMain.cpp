// The wizard main panel: the group and kind lists, the "W" and "S" codes, the master pan/tilt
// faders and their overrides, the group menu's learn entries and the selection operations, and
// the centre column on a low frame.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <initializer_list>

#include "WizardsUiTestUtil.h"
#include "engine/classSubDimmers.h"
#include "model/DMXPublic.h"
#include "ui/ActionPopupMenu.h"
#include "ui/sTrackBar.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/ui/frameWizardByGroup.h"
#include "wizards/ui/frameWizardByParameter.h"
#include "wizards/ui/frameWizardMain.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {

// Records the learnable codes registered, as the real menu holds them.
struct TRecordingActionMenu : IActionPopupMenu {
  QStringList *codes;
  explicit TRecordingActionMenu(QStringList *c) : codes(c) {}
  void AddActionMenuButton(QAbstractButton *, const QString &c) override { codes->append(c); }
  void AddActionMenuFader(QWidget *, const QString &c) override { codes->append(c); }
  void AddActionMenuExistingMenu(QMenu *, const QString &c) override { codes->append(c); }
  void RemoveActionFromExistingMenu(const QString &c) override { codes->removeAll(c); }
};

struct TPanelCase : ::testing::Test {
  TWizardsUiShow show;
  TDimmersUIController registry;
  QStringList codes;
  std::unique_ptr<TfrmWizardMain> panel;

  void SetUp() override {
    CLOCK_TIME = 40;
    ResetMasterPanTiltSpeedZoom();
    show.AddDimmer(0);
    show.devices.AddDevice(WizFixture(QStringLiteral("G1"), 10, 2, {CHANNEL_GOBO1}));
    TWizardsUiShow::AddPresets(show.presets.WizarParameterListDimmer,
                               {{"One", "EffectId=1,Speed=11"}, {"Two", "EffectId=2,Speed=12"}});
    show.wizards->ReloadParameters();
    Make();
  }
  void Make() {
    panel.reset();
    TWizardMainOptions options;
    options.WizardController = show.wizards;
    options.WizardParameterListController = &show.presets;
    options.DimmersUIController = &registry;
    options.ActionPopupMenu = std::make_unique<TRecordingActionMenu>(&codes);
    panel = std::make_unique<TfrmWizardMain>(nullptr, std::move(options));
    panel->resize(800, 300);
    panel->RefreshUI();
  }
  void TearDown() override {
    panel.reset();
    ResetMasterPanTiltSpeedZoom();
    SetDefaultWizardOrder();
  }
  QStringList GroupRows() const {
    QStringList rows;
    for (int i = 0; i < panel->lstGroups->count(); ++i)
      rows << panel->lstGroups->item(i)->text();
    return rows;
  }
  int WGRegistrations() const { return int(codes.filter(QStringLiteral("WG")).size()); }
};

}  // namespace

TEST_F(TPanelCase, ListsMasterAndTheGroupsWithFixturesAndRegistersTheLearnableCodes) {
  const QStringList rows = GroupRows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], QStringLiteral("MASTER"));
  EXPECT_EQ(panel->RowWizard(0), &show.Master());
  EXPECT_EQ(panel->RowWizard(1), &show.Group(0));
  EXPECT_EQ(panel->RowWizard(2), &show.Group(2));
  EXPECT_TRUE(rows[1].startsWith(QStringLiteral("1")));
  EXPECT_EQ(panel->GetSelectedWizardId(), 99);
  EXPECT_EQ(panel->frameWizardByGroup->Wizard(), &show.Master());
  // The by-group view is shown at start; the kinds list holds the kinds some group has.
  EXPECT_FALSE(panel->frameWizardByGroup->isHidden());
  EXPECT_TRUE(panel->frameWizardByParameter->isHidden());
  QList<int> kinds;
  for (int i = 0; i < panel->lstParameters->count(); ++i)
    kinds << panel->RowKind(i);
  EXPECT_TRUE(kinds.contains(int(frfDimmer)));
  EXPECT_TRUE(kinds.contains(int(frfGobo)));
  EXPECT_FALSE(kinds.contains(int(frfPanTilt)));
  EXPECT_EQ(panel->frameWizardByParameter->ParamType(), panel->RowKind(0));
  for (const char *code : {"WB01", "WB02", "WF01", "WF02"})
    EXPECT_TRUE(codes.contains(QLatin1String(code))) << code;

  // The view switch shows the other list and view.
  panel->btWParameters->click();
  EXPECT_TRUE(panel->frameWizardByGroup->isHidden());
  EXPECT_FALSE(panel->frameWizardByParameter->isHidden());
  EXPECT_FALSE(panel->lstParameters->isHidden());
  EXPECT_TRUE(panel->lstGroups->isHidden());
}

TEST_F(TPanelCase, ExternalCommandsFollowTheirRulesInOrder) {
  // The master faders: position, override and label after each code.
  const struct {
    const char *code;
    int value;
    bool speed;
    int position, override_;
    const char *label;
  } faders[] = {
      {"WF01", 0, true, 246, 0, "0"},        // already at Max: no change, the handler does not run
      {"WF01", 255, true, 0, 1, "40 ms"},
      {"WF01", 128, true, 123, 124, "4960 ms"},
      {"WF01", 0, true, 246, 0, "Off"},
      {"WF01", 300, true, 0, 1, "40 ms"},    // out of range: clamped to 255
      {"WF01", -7, true, 246, 0, "Off"},     // out of range: clamped to 0
      {"WF02", 128, false, 175, 175, "175"},
      {"WF02", 0, false, 350, 0, "Off"},
  };
  for (const auto &c : faders) {
    panel->externalCommand(QString::fromLatin1(c.code), c.value);
    TsTrackBar *f = c.speed ? panel->fadeMasterPTSpeed : panel->fadeMasterPTZoom;
    QLabel *l = c.speed ? panel->lbFadeMasterPTSpeed : panel->lbFadeMasterPTZoom;
    const int o = c.speed ? WizardMasterSpeedOverride.load() : WizardMasterZoomOverride.load();
    EXPECT_EQ(f->Position(), c.position) << c.code << " " << c.value;
    EXPECT_EQ(o, c.override_) << c.code << " " << c.value;
    EXPECT_EQ(l->text(), QLatin1String(c.label)) << c.code << " " << c.value;
  }

  // The group codes: the wizard of id n - 1 when it is listed, else nothing.
  const struct {
    const char *code;
    int selected;
  } groups[] = {
      {"WG03", 2},  {"WG00", 99}, {"WG01", 0},  {"WG02", 0},  // group 1 has no fixtures: no row
      {"WGx1", 0},  {"WG1", 0},   {"WG", 0},    {"", 0},      // malformed: nothing
      {"WG0A", 0},  {"SG03", 2},  {"SG02", 2},  {"WG99", 2},  // "S" codes with "G" second select too
  };
  for (const auto &c : groups) {
    panel->externalCommand(QString::fromLatin1(c.code), 255);
    EXPECT_EQ(panel->GetSelectedWizardId(), c.selected) << c.code;
  }

  // "S" codes reach the by-group view and act on the shown wizard (group 2 here).
  panel->externalCommand(u"WG00", 255);
  panel->externalCommand(u"SF11", 200);
  EXPECT_EQ(show.Master().WizardParameterDimmer->SelectedName(), QStringLiteral("Two"));
  EXPECT_TRUE(show.Group(0).WizardParameterDimmer->SelectedName().isEmpty());

  // All solo / all master through their codes.
  panel->externalCommand(u"WB02", 255);
  EXPECT_FALSE(show.Group(0).WizardParameterDimmer->Solo());
  panel->externalCommand(u"WB01", 255);
  EXPECT_TRUE(show.Group(0).WizardParameterDimmer->Solo());
}

TEST_F(TPanelCase, TheFadersFollowAndLeadTheirRoles) {
  TsTrackBar other;
  other.SetOrientation(trVertical);
  other.SetMax(TfrmWizardMain::SPEED_FADER_MAX);
  other.SetPosition(TfrmWizardMain::SPEED_FADER_MAX);
  registry.AddControl(panel->fadeMasterPTSpeed, ssWizardPanTiltSpeedOverride, true);
  registry.AddControl(&other, ssWizardPanTiltSpeedOverride, false);
  other.SetOnChange([this](TsTrackBar *f) { registry.UpdateControl(f); });
  panel->externalCommand(u"WF01", 128);
  EXPECT_EQ(other.Position(), 123);
  other.SetPosition(10);
  EXPECT_EQ(panel->fadeMasterPTSpeed->Position(), 10);
  EXPECT_EQ(WizardMasterSpeedOverride.load(), 11);

  // A new show: both faders at their ends, both overrides off.
  panel->externalCommand(u"WF02", 255);
  panel->ResetMasterPanTiltSpeedZoom();
  EXPECT_EQ(WizardMasterSpeedOverride.load(), 0);
  EXPECT_EQ(WizardMasterZoomOverride.load(), 0);
  EXPECT_EQ(panel->lbFadeMasterPTSpeed->text(), QStringLiteral("Off"));
  EXPECT_EQ(panel->lbFadeMasterPTZoom->text(), QStringLiteral("Off"));
  panel->UIControllerRemoveControls();
  EXPECT_EQ(registry.Count(), 1);
}

TEST_F(TPanelCase, RefreshFallsBackToMasterAndToTheFirstKind) {
  panel->externalCommand(u"WG03", 255);
  ASSERT_EQ(panel->GetSelectedWizardId(), 2);
  panel->btWParameters->click();
  for (int i = 0; i < panel->lstParameters->count(); ++i)
    if (panel->RowKind(i) == frfGobo)
      panel->lstParameters->setCurrentRow(i);
  ASSERT_EQ(panel->frameWizardByParameter->ParamType(), int(frfGobo));

  // The gobo fixture leaves its group: group 3 and the gobo kind are gone.
  show.devices.Get(1)->WizardGroup = -1;
  panel->RefreshUI();
  EXPECT_EQ(panel->GetSelectedWizardId(), 99);
  EXPECT_EQ(panel->lstParameters->currentRow(), 0);
  EXPECT_NE(panel->frameWizardByParameter->ParamType(), int(frfGobo));
  EXPECT_EQ(panel->frameWizardByParameter->ParamType(), panel->RowKind(0));

  // A selection that is still listed survives.
  panel->externalCommand(u"WG01", 255);
  panel->RefreshUI();
  EXPECT_EQ(panel->GetSelectedWizardId(), 0);
}

TEST_F(TPanelCase, ActivateAndSetWizardGroup) {
  EXPECT_TRUE(panel->ActivateWizard(2));
  EXPECT_EQ(panel->GetSelectedWizardId(), 2);
  EXPECT_TRUE(panel->ActivateWizard(99));
  EXPECT_EQ(panel->GetSelectedWizardId(), 99);
  EXPECT_EQ(panel->frameWizardByGroup->Wizard(), &show.Master());
  EXPECT_FALSE(panel->ActivateWizard(1));  // no fixtures
  EXPECT_EQ(panel->GetSelectedWizardId(), 99);
  EXPECT_TRUE(panel->ActivateWizard(55));  // beyond the list: wizard 0
  EXPECT_EQ(panel->GetSelectedWizardId(), 0);
  panel->SetWizardGroup(2);
  EXPECT_EQ(panel->GetSelectedWizardId(), 2);
  panel->SetWizardGroup(7);
  EXPECT_EQ(panel->GetSelectedWizardId(), 2);
  panel->SetWizardGroup(99);
  EXPECT_EQ(panel->GetSelectedWizardId(), 99);
  panel->lstGroups->setCurrentRow(-1);
  EXPECT_EQ(panel->GetSelectedWizardId(), -1);
}

TEST_F(TPanelCase, TheGroupMenuOffersTheWizardsCodeForTheFirstElevenRowsAndNeverPilesUp) {
  // Groups 0, 1, 2, 3, 4, 6, .., 18: row 10 is group 14, row 11 group 16.
  for (int g : {1, 3, 4, 6, 8, 10, 12, 14, 16, 18})
    show.AddDimmer(g);
  show.wizards->ReloadParameters();
  panel->RefreshUI();
  ASSERT_EQ(panel->lstGroups->count(), 13);
  const struct {
    int row;
    const char *code;  // empty: no entry
  } rows[] = {{0, "WG00"}, {1, "WG01"}, {5, "WG05"}, {10, "WG15"}, {11, ""}, {12, ""}};
  for (const auto &c : rows) {
    panel->lstGroups->setCurrentRow(c.row);
    panel->popupGroupsPopup();
    const QStringList wg = codes.filter(QStringLiteral("WG"));
    if (*c.code) {
      EXPECT_EQ(wg, QStringList{QLatin1String(c.code)}) << c.row;
    } else {
      EXPECT_TRUE(wg.isEmpty()) << c.row;
    }
  }
  // Ten openings on rows above and below WG10 leave one registration.
  for (int i = 0; i < 10; ++i) {
    panel->lstGroups->setCurrentRow(i % 2 ? 10 : 3);
    panel->popupGroupsPopup();
  }
  EXPECT_EQ(WGRegistrations(), 1);
}

TEST_F(TPanelCase, AllOffAndUpdateFrame) {
  show.Master().WizardParameterDimmer->SetOff(false);
  panel->btAllOff->click();
  EXPECT_TRUE(show.Master().WizardParameterDimmer->Off());
  // UpdateFrame refreshes only the shown wizard's frame.
  panel->externalCommand(u"WG01", 255);
  show.Group(0).WizardParameterDimmer->SetValueOn(77);
  panel->UpdateFrame(2, frfDimmer, true);
  const int before = panel->frameWizardByGroup->frameWizardParameterDimmer->vlParam1->Position();
  panel->UpdateFrame(0, frfDimmer, true);
  EXPECT_NE(panel->frameWizardByGroup->frameWizardParameterDimmer->vlParam1->Position(), before);
}

// However low the frame, the centre column's buttons keep the height their captions need, one
// under the other: a frame lower than the column needs scrolls the column (its scroll bar shows
// and the column is wider by it); a tall one shows the column whole without one.
TEST_F(TPanelCase, ALowFrameScrollsTheCentreColumnInsteadOfSqueezingItsButtons) {
  panel->show();
  const struct {
    int height;
    bool scrolls;
  } frames[] = {{600, false}, {140, true}};
  for (const auto &f : frames) {
    SCOPED_TRACE(f.height);
    panel->resize(800, f.height);
    panel->FrameResize();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->scrCenter->verticalScrollBar()->isVisible(), f.scrolls);
    EXPECT_EQ(panel->scrCenter->height(), f.height);
    int below = 0;
    for (QWidget *w : std::initializer_list<QWidget *>{panel->pnlTop, panel->btAllOff, panel->btAllMaster,
                                                       panel->btAllSolo, panel->lstGroups, panel->pnlBottom}) {
      EXPECT_GE(w->y(), below) << w->objectName().toStdString() << " runs under the control above it";
      const int least = w->minimumHeight() > 0 ? w->minimumHeight() : w->minimumSizeHint().height();
      EXPECT_GE(w->height(), least) << w->objectName().toStdString();
      below = w->geometry().bottom() + 1;
    }
    for (QPushButton *b :
         {panel->btWGroups, panel->btWParameters, panel->btAllOff, panel->btResyncWizards, panel->btAuto})
      EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry())) << b->objectName().toStdString();
  }
}
