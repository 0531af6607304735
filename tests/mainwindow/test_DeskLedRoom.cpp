// The room of the LED effect budget in the running desk: a scene list between matrix scenes lights
// every step it plays, room a stopped playback gives back reaches the scene's effects left out
// within a second, the same show on the same area runs the same effects whatever the area was
// before, and the operator is told once, in the message line, which holders are dark.
//
// The shows: wizard groups of two RGB pars each (tests/common/MatrixWizardShows.h), each group's
// colour wizard on a plasma (or a fire) in matrix mode. A group is lit when one of its pars' six
// channels is above 0 in the ArtDmx of the last ticks. The sizes are chosen by the budget's own
// figures (LedEffectsFitting: a wizard's plasma with the last picture its holder keeps, the field
// the plasmas share and the surfaces their renders borrow): two steps of 20 groups fit side by side
// on an area of 800 x 800, a step of just over half of what fits on 1500 x 1500 fits alone there
// where two do not, and the playback case takes the largest area on which ten fit. What fits
// depends on the render threads (each borrows a drawing surface), so on the machine's cores.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <vector>

#include "common/DeskHarness.h"
#include "common/LedAreaChange.h"
#include "common/MatrixWizardShows.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "ledfx/engine/classLedFrame.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classSceneLists.h"
#include "scenes/frSceneList.h"
#include "ui/language.h"

namespace {

QString Area(int side) {
  return QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%1\"").arg(side);
}

// The <wizard> elements of groups [from, to) on the effect id given.
QString GroupWizards(int from, int to, int effectId) {
  QString wizards;
  for (int g = from; g < to; ++g)
    wizards += QStringLiteral("<wizard id=\"%1\" Color=\"Solo=1,Off=0,EffectId=4,MatrixEffect=$colwizEffectId=%2$\"/>")
                   .arg(g)
                   .arg(effectId);
  return wizards;
}

QString Scene(int index, const QString &name, const QString &wizards) {
  return QStringLiteral("<state name=\"%1\" stageIndex=\"0\" stateIndex=\"%2\"><wizards>%3</wizards>"
                        "<wizardMaster/><padsConfig/></state>")
      .arg(name)
      .arg(index)
      .arg(wizards);
}

QString Devices(int groups) { return QStringLiteral("<devices>") + MatrixParGroups(groups).Devices + "</devices>"; }

// The show starts on an empty scene button, so that only what a case starts plays.
const QString kStartOnEmptyButton = QStringLiteral(" activeState=\"15\"");

// Groups 0..groups-1; scenes A (0) and B (1) each run a plasma on every group (a fire lights the
// foot of the area, where no par takes its colour: the wire could not tell it from one left out);
// the list "L" cuts from A to B and back.
QString ListShow(int groups, int side) {
  const QString states = "<states>" + Scene(0, "A", GroupWizards(0, groups, 3)) +
                         Scene(1, "B", GroupWizards(0, groups, 3)) + "</states>";
  const QString step = QStringLiteral(R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes="">)"
                                      R"(<items><item pageIndex="0" sceneIndex="%1"/></items></scene>)");
  const QString lists = QStringLiteral(R"(<scenesLists><list name="L" midiid="0" mididata1="0">)") + step.arg(0) +
                        step.arg(1) + "</list></scenesLists>";
  return DeskShowXml(Devices(groups) + states + lists, Area(side) + kStartOnEmptyButton);
}

// Which of the first `groups` groups are lit on the wire over the next ticks.
std::vector<bool> LitGroups(TDeskHarness &desk, int groups, int ticks = 4) {
  std::vector<bool> lit(size_t(groups), false);
  for (int t = 0; t < ticks; ++t) {
    desk.Tick();
    const std::vector<int> channels = desk.Channels(0, groups * 6);
    for (int g = 0; g < groups; ++g)
      for (int c = 0; c < 6; ++c)
        if (channels[size_t(g * 6 + c)] > 0)
          lit[size_t(g)] = true;
  }
  return lit;
}

int Count(const std::vector<bool> &lit) { return int(std::count(lit.begin(), lit.end(), true)); }

// Lets the desk run as the operator waits: ticks, the interface's timers, the effects made.
void Settle(TDeskHarness &desk, int ms) {
  for (int waited = 0; waited < ms; waited += 100) {
    desk.Tick();
    desk.ProcessEvents(100);
  }
}

bool AMessageWindowIsOpen() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMessageBox *>(w))
      return true;
  return false;
}

// How many groups' plasma wizards fit in the budget on a square area.
int FittingPlasmaWizards(int side) {
  return LedEffectsFitting(3, side, side, TWizardEffectContainer::RENDER_COPY_BYTES_PER_PIXEL);
}

void ClickCentre(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

}  // namespace

// GO after GO between two matrix scenes: every step lights all its groups on the wire once its GO
// has cut in, on an area where both steps fit together and on one where only one does; no window
// opens and nothing is told at a GO.
TEST(DeskLedRoom, EveryGoOfAListLightsAllTheGroupsOfItsStep) {
  struct TCase {
    int side, groups;
  };
  // On 1500 x 1500 a step of just over half what fits: it fits alone, two do not. What fits
  // depends on the render threads, so on the machine's cores.
  const int large = FittingPlasmaWizards(1500) / 2 + 1;
  for (const TCase &c : {TCase{800, 20}, TCase{1500, large}}) {
    SCOPED_TRACE(c.side);
    TDeskHarness desk;
    desk.OpenShowXml(ListShow(c.groups, c.side));
    TfrmMain &main = desk.Main();
    // The case's sizes hold by the budget's figures.
    ASSERT_GE(FittingPlasmaWizards(c.side), c.groups) << "a step fits alone";
    if (c.side == 1500) {
      ASSERT_LT(FittingPlasmaWizards(c.side), 2 * c.groups) << "two steps do not fit together";
    } else {
      ASSERT_GE(FittingPlasmaWizards(c.side), 2 * c.groups) << "two steps fit side by side";
    }

    TfrmSceneList &window = *main.frmSceneList;
    window.resize(1200, 700);
    window.show();
    desk.ProcessEvents();
    QListWidgetItem *item = window.lstLists->item(0);
    ASSERT_TRUE(item);
    QTest::mouseClick(window.lstLists->viewport(), Qt::LeftButton, {},
                      window.lstLists->visualItemRect(item).center());
    for (int go = 0; go < 5; ++go) {
      SCOPED_TRACE(go);
      ClickCentre(window.btGoF);
      EXPECT_FALSE(AMessageWindowIsOpen());
      Settle(desk, 1000);
      const std::vector<bool> lit = LitGroups(desk, c.groups);
      EXPECT_EQ(Count(lit), c.groups) << "every group of the step is lit";
      EXPECT_FALSE(AMessageWindowIsOpen());
    }
    EXPECT_TRUE(main.MessageLineText().isEmpty()) << main.MessageLineText().toStdString();
    EXPECT_TRUE(desk.Messages.messages.isEmpty()) << desk.Messages.messages.join('\n').toStdString();
    window.hide();
  }
}

// A playback holds ten plasmas; the scene recalled beside it finds no room for its ten and the
// operator is told which groups are dark, once; the playback stops, and within a second the
// scene's groups are lit on the wire. The notice is in the operator's language.
TEST(DeskLedRoom, RoomAStoppedPlaybackGivesBackLightsTheScenesEffects) {
  constexpr int EACH = 10;
  // The largest area (in steps of 10 pixels) on which ten of the groups' plasmas fit.
  int side = 1500;
  while (side > 100 && FittingPlasmaWizards(side) < EACH)
    side -= 10;
  const QString states = "<states>" + Scene(0, "Main", GroupWizards(0, EACH, 3)) +
                         Scene(1, "Played", GroupWizards(EACH, 2 * EACH, 3)) + "</states>";
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(Devices(2 * EACH) + states, Area(side) + kStartOnEmptyButton));
  TfrmMain &main = desk.Main();
  ASSERT_EQ(FittingPlasmaWizards(side), EACH) << "ten fit on this area";

  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 255);
  Settle(desk, 500);
  std::vector<bool> lit = LitGroups(desk, 2 * EACH);
  EXPECT_EQ(Count(std::vector<bool>(lit.begin() + EACH, lit.end())), EACH) << "the playback's groups";

  // The scene's button, in Spanish: its ten are left out and told, naming the groups.
  wpLanguage = QStringLiteral("sp");
  pConfigLanguage();
  DeskClickScene(main, 0);
  Settle(desk, 500);
  lit = LitGroups(desk, 2 * EACH);
  EXPECT_EQ(Count(std::vector<bool>(lit.begin(), lit.begin() + EACH)), 0);
  const QString told = main.MessageLineText();
  EXPECT_TRUE(told.startsWith(QString(lLedEffectsLeftOut).section(u'(', 0, 0))) << told.toStdString();
  EXPECT_TRUE(told.startsWith(QLatin1String("Efectos LED"))) << told.toStdString();
  for (int g = 1; g <= EACH; ++g)
    EXPECT_TRUE(told.contains(QStringLiteral("grupo de wizard %1, Color: Plasma").arg(g))) << told.toStdString();
  EXPECT_FALSE(AMessageWindowIsOpen());
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();

  // The same scene again: the same groups are dark, nothing is told again.
  main.ShowMessageLine(QString());
  DeskClickScene(main, 0);
  Settle(desk, 300);
  EXPECT_TRUE(main.MessageLineText().isEmpty()) << main.MessageLineText().toStdString();

  // The playback stops: within a second the scene's ten are lit.
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 0);
  Settle(desk, 1000);
  lit = LitGroups(desk, 2 * EACH);
  EXPECT_EQ(Count(std::vector<bool>(lit.begin(), lit.begin() + EACH)), EACH) << "the scene's groups are lit";
  EXPECT_EQ(LedEffectRoom::Waiting(), 0);
  EXPECT_TRUE(desk.Messages.messages.isEmpty()) << desk.Messages.messages.join('\n').toStdString();
}

// The same show on the same area runs the same effects, whatever the area was before: twenty
// plasmas on 1500 x 1500, where four fit, changed to other areas and back, in Portuguese.
TEST(DeskLedRoom, TheSameShowOnTheSameAreaRunsTheSameEffects) {
  constexpr int GROUPS = 20;
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(Devices(GROUPS) + "<states>" + Scene(0, "M", GroupWizards(0, GROUPS, 3)) + "</states>",
                               Area(1500)));
  TfrmMain &main = desk.Main();
  Settle(desk, 300);
  const std::vector<bool> fresh = LitGroups(desk, GROUPS);
  ASSERT_GT(Count(fresh), 0);
  ASSERT_LT(Count(fresh), GROUPS);
  // Those that fit are the show's first.
  for (int g = 0; g < GROUPS; ++g)
    EXPECT_EQ(fresh[size_t(g)], g < Count(fresh)) << g;
  EXPECT_TRUE(main.MessageLineText().contains(QStringLiteral("wizard group %1, Color: Plasma").arg(GROUPS)))
      << main.MessageLineText().toStdString();

  wpLanguage = QStringLiteral("br");
  pConfigLanguage();
  // The LED area as the patch window changes it.
  const auto changeArea = [&](int side) {
    ChangeLedAreaAsThePatchDoes(main, side);
    Settle(desk, 400);
  };
  for (int side : {800, 1500, 256, 1500, 1, 1500}) {
    SCOPED_TRACE(side);
    main.ShowMessageLine(QString());
    changeArea(side);
    const std::vector<bool> lit = LitGroups(desk, GROUPS);
    if (side == 1500) {
      EXPECT_EQ(lit, fresh);
      // The same set as the one told at the open: not told again.
      EXPECT_TRUE(main.MessageLineText().isEmpty()) << main.MessageLineText().toStdString();
    } else {
      EXPECT_EQ(LedEffectRoom::Waiting(), 0) << "every effect fits on a smaller area";
      EXPECT_TRUE(main.MessageLineText().isEmpty()) << main.MessageLineText().toStdString();
    }
  }
  // Another set (the area a little larger: fewer fit) is told, in the operator's language.
  changeArea(1550);
  EXPECT_TRUE(main.MessageLineText().startsWith(QLatin1String("Efeitos de LED"))) << main.MessageLineText().toStdString();
  EXPECT_TRUE(main.MessageLineText().contains(QStringLiteral("grupo de wizard %1, Cor: Plasma").arg(GROUPS)))
      << main.MessageLineText().toStdString();
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
}

// The message line shows a text too long for it whole in its tooltip, and ends it in "...": the
// text is never cut without a sign.
TEST(DeskLedRoom, TheMessageLineNeverCutsItsText) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  const QString text = QString(QStringLiteral("A long notice for the operator. ")).repeated(40).trimmed();
  main.ShowMessageLine(text);
  desk.ProcessEvents();
  EXPECT_EQ(main.MessageLineText(), text);
  auto *line = main.findChild<QLabel *>(QStringLiteral("pnlMessageLine"));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->toolTip(), text);
  EXPECT_TRUE(line->isVisible());
  EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width());
  EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString();
}
