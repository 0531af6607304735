#pragma once
// What the desk cases of the LED room and of the scene lists share: shows of wizard groups whose
// colour wizards run effects in matrix mode (MatrixWizardShows.h), a list between two such scenes,
// the groups lit or dark on the wire as the output timer ticks beside the screen's thread, and the
// desk's own counts of what must not happen while LED effects change.
//
// A group is lit when one of its pars' six channels is above 0 in the ArtDmx of universe 0.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <vector>

#include "common/DeskHarness.h"
#include "common/MatrixWizardShows.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedHandBack.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "mainwindow/frMain.h"
#include "scenes/classSceneListController.h"
#include "scenes/frSceneList.h"

namespace ledcases {

inline QString Area(int side) {
  return QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%1\"").arg(side);
}

// The <wizard> elements of groups [from, to), each colour wizard on the effect items given (as
// MatrixColour writes them).
inline QString GroupWizardsOf(int from, int to, const QString &effectItems) {
  QString wizards;
  for (int g = from; g < to; ++g)
    wizards += QStringLiteral("<wizard id=\"%1\" Color=\"%2\"/>").arg(g).arg(MatrixColour(effectItems));
  return wizards;
}
// ... on the effect id given.
inline QString GroupWizards(int from, int to, int effectId) {
  return GroupWizardsOf(from, to, QStringLiteral("EffectId=%1").arg(effectId));
}

inline QString Scene(int index, const QString &name, const QString &wizards) {
  return QStringLiteral("<state name=\"%1\" stageIndex=\"0\" stateIndex=\"%2\"><wizards>%3</wizards>"
                        "<wizardMaster/><padsConfig/></state>")
      .arg(name)
      .arg(index)
      .arg(wizards);
}

inline QString Devices(int groups) { return QStringLiteral("<devices>") + MatrixParGroups(groups).Devices + "</devices>"; }

// The show starts on an empty scene button, so that only what a case starts plays.
inline const QString kStartOnEmptyButton = QStringLiteral(" activeState=\"15\"");

// Groups 0..groups-1; scenes A (0) and B (1) each run a plasma on every group (a fire lights the
// foot of the area, where no par takes its colour: the wire could not tell it from one left out);
// the list "L" cuts from A to B and back.
// effectId: the groups' effect (a plasma unless told); otherScenes: more scenes (from index 2), on
// groups of their own (otherGroups more groups).
inline QString ListShow(int groups, int side, int effectId = 3, const QString &otherScenes = {}, int otherGroups = 0) {
  const QString states = "<states>" + Scene(0, "A", GroupWizards(0, groups, effectId)) +
                         Scene(1, "B", GroupWizards(0, groups, effectId)) + otherScenes + "</states>";
  // Each step at a time-code position of its own (frames 10 and 100).
  const QString step = QStringLiteral(R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="%2" notes="">)"
                                      R"(<items><item pageIndex="0" sceneIndex="%1"/></items></scene>)");
  const QString lists = QStringLiteral(R"(<scenesLists><list name="L" midiid="0" mididata1="0">)") + step.arg(0).arg(10) +
                        step.arg(1).arg(100) + "</list></scenesLists>";
  return DeskShowXml(Devices(groups + otherGroups) + states + lists, Area(side) + kStartOnEmptyButton);
}

// Which of the first `groups` groups are lit on the wire over the next ticks.
inline std::vector<bool> LitGroups(TDeskHarness &desk, int groups, int ticks = 4) {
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

inline int Count(const std::vector<bool> &lit) { return int(std::count(lit.begin(), lit.end(), true)); }

// Lets the desk run as the operator waits: ticks, the interface's timers, the effects made.
inline void Settle(TDeskHarness &desk, int ms) {
  for (int waited = 0; waited < ms; waited += 100) {
    desk.Tick();
    desk.ProcessEvents(100);
  }
}

inline bool AMessageWindowIsOpen() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMessageBox *>(w))
      return true;
  return false;
}

// How many groups' wizards fit in the budget on a square area with an effect of that id (a plasma
// unless told); heldBytesPerPixel more beside each (a picture held for it).
inline int FittingWizards(int side, int effectId = 3, int heldBytesPerPixel = 0) {
  return LedEffectsFitting(effectId, side, side, TWizardEffectContainer::RENDER_COPY_BYTES_PER_PIXEL + heldBytesPerPixel);
}
inline int FittingPlasmaWizards(int side) { return FittingWizards(side); }

inline void ClickCentre(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// The scene-list window shown, its first list selected by a click where the operator clicks it.
inline TfrmSceneList &ShowListWindowOnFirstList(TDeskHarness &desk) {
  TfrmSceneList &window = *desk.Main().frmSceneList;
  window.resize(1200, 700);
  window.show();
  desk.ProcessEvents();
  if (QListWidgetItem *item = window.lstLists->item(0))
    QTest::mouseClick(window.lstLists->viewport(), Qt::LeftButton, {}, window.lstLists->visualItemRect(item).center());
  return window;
}

// A step picked in the list window's grid: a double click on its row. A plain click on the row
// follows, as the operator's hand leaves it: the test tool's double click leaves the
// application's button state behind, which the next desk made in this process would inherit
// (its first layout then comes late).
inline void PickInGrid(TfrmSceneList &window, int row) {
  const QPoint at = window.grid->visualItemRect(window.grid->item(row, 0)).center();
  QTest::mouseDClick(window.grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseClick(window.grid->viewport(), Qt::LeftButton, {}, at);
}



// What the desk counts that must not happen while its LED effects change: waits for a render on
// the output cycle's thread or inside an engine pause, effects made or freed on the cycle's thread,
// pictures mapped that no render had finished. Taken at the start, compared at the end.
struct TLedHandOverCounts {
  uint64_t CycleWaits, PastDeadline, PauseWaits, MadeInCycle, FreedInCycle, Unfinished;
  static TLedHandOverCounts Now() {
    const TLedRenderPool &pool = TLedRenderPool::Instance();
    const TLedSlotFigures &figures = LedSlotFigures();
    return {pool.CycleWaits(),
            pool.WaitsPastDeadline(),
            pool.PauseWaits(),
            figures.MadeInCycle.load(),
            TLedHandBack::Instance().FreedInCycle(),
            figures.UnfinishedMapped.load()};
  }
  void ExpectNoneSince(const TLedHandOverCounts &before) const {
    EXPECT_EQ(CycleWaits - before.CycleWaits, 0u) << "the output cycle waited for a render";
    EXPECT_EQ(PastDeadline - before.PastDeadline, 0u) << "the output cycle waited for a render past its deadline";
    EXPECT_EQ(PauseWaits - before.PauseWaits, 0u) << "an engine pause waited for a render";
    EXPECT_EQ(MadeInCycle - before.MadeInCycle, 0u) << "the output cycle made an effect";
    EXPECT_EQ(FreedInCycle - before.FreedInCycle, 0u) << "the output cycle freed an effect";
    EXPECT_EQ(Unfinished - before.Unfinished, 0u) << "a holder mapped a picture no render had finished";
  }
};

// The texts the main window told the operator in its message line while it lives (the log has
// each whole): a later notice may stand in the line in place of an earlier one.
class TToldLines {
public:
  TToldLines() {
    FLines().clear();
    FPrevious() = qInstallMessageHandler(&TToldLines::handle);
  }
  ~TToldLines() { qInstallMessageHandler(FPrevious()); }
  int Count(const QString &start) const {
    return int(std::count_if(FLines().begin(), FLines().end(), [&](const QString &l) { return l.startsWith(start); }));
  }

private:
  static QStringList &FLines() {
    static QStringList lines;
    return lines;
  }
  static QtMessageHandler &FPrevious() {
    static QtMessageHandler previous = nullptr;
    return previous;
  }
  static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtInfoMsg && context.category && QLatin1String(context.category) == QLatin1String("veltrano.main"))
      FLines().append(text);
    if (FPrevious())
      FPrevious()(type, context, text);
  }
};

// The output cycle waits for its LED renders only up to their share of the period, as in the
// program, and the LED effects made beside the screen's thread are not waited for between ticks.
inline TDeskOptions BoundedLedDesk() {
  TDeskOptions options;
  options.LedWaitBounded = true;
  return options;
}

// Ticks one at a time, as the output timer does, until done (or maxTicks); every tick's groups
// that are dark on the wire are counted in dark. Whether done came true.
// The groups of the first `groups` that are dark in a universe's channels.
inline int DarkGroups(const std::vector<int> &channels, int groups) {
  int dark = 0;
  for (int g = 0; g < groups; ++g) {
    bool lit = false;
    for (int c = 0; c < 6; ++c)
      lit = lit || channels[size_t(g * 6 + c)] > 0;
    dark += lit ? 0 : 1;
  }
  return dark;
}

// One tick, as the output timer runs it, beside the screen's thread: the groups dark on its wire.
inline int TickDarkGroups(TDeskHarness &desk, int groups) {
  desk.TickBeside();
  const std::vector<int> channels = desk.Channels(0, groups * 6);
  // The datagrams read are let go: the next tick's are looked up among few.
  desk.Pool().Clear();
  return DarkGroups(channels, groups);
}

// What the batch worker makes beside the screen's thread is waited for by a deadline, not by a
// count of ticks: the harness ticks as fast as it can, while a loaded machine makes effects slower.
inline constexpr int kUntilMade = -1;
template <class F> bool TickLitUntil(TDeskHarness &desk, int groups, F done, int &dark, int maxTicks) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (int t = 0; maxTicks == kUntilMade ? std::chrono::steady_clock::now() < deadline : t < maxTicks; ++t) {
    if (done())
      return true;
    dark += TickDarkGroups(desk, groups);
  }
  return done();
}

// A list at rest after a command: no transition running, no step waiting to be loaded, no effect
// being made beside the screen's thread.
inline bool ListAtRest(const TSceneListController &player) {
  return player.ListMode() == lmNoChange && !player.StepQueued() && TLedEffectBatch::Outstanding() == 0;
}

}  // namespace ledcases
