// The LED effects a show puts in use live within one budget of memory, and the output keeps
// sending while they are made. Each show of the table runs in a fresh desk in a
// child process (this executable again) with the real output timer, given at start, opened from
// the tool bar's "Open show file" while the template show plays, or recalled by its scene button. The child reads when each Art-Net
// datagram reached the recording pool, from the moment the desk is built, and prints: the time to
// the first ArtDmx, the output's own accounting from the open on (TOutputAccounts: the ticks it
// ran sent their whole output), the datagrams of every whole second after the first ArtDmx and
// the longest span without one (figures of the machine, not held), the effects made and left
// out, what the message line told (the desk's record of its notices, not the text the line
// happens to show last; no window opens) and the peak memory (getrusage).
//
// The shows: a scene at page 0, position 0 (recalled at the opening) whose wizards run LED effects
// in matrix mode on a 1500 x 1500 LED area: 8 wizards of two channel parameters each (plasma and
// fire) and no fixture at all (1.6 KB); 20 wizard groups of RGB pars with a plasma each; and that
// show with one group, whose one effect fits.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <vector>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/MatrixWizardShows.h"
#include "mainwindow/ChildDeskSteps.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "common/ProcessPeak.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "platform/GraphicsDrivers.h"
#include "ui/language.h"

namespace {
using namespace child_desk;

QString LargestArea() { return QStringLiteral("ledgeneratorwidth=\"1500\" ledgeneratorheight=\"1500\""); }

// Scene "M" at page 0 with the given wizards: at position 0 (recalled at the opening), or at
// position 1 beside an empty scene at 0.
QString SceneWithWizards(const QString &wizards, int position = 0) {
  const QString scene = QStringLiteral("<state name=\"M\" stageIndex=\"0\" stateIndex=\"%1\"><wizards>%2</wizards>"
                                       "<wizardMaster/><padsConfig/></state>")
                            .arg(position)
                            .arg(wizards);
  const QString empty = position == 0 ? QString()
                                      : QStringLiteral("<state name=\"E\" stageIndex=\"0\" stateIndex=\"0\"><wizards/>"
                                                       "<wizardMaster/><padsConfig/></state>");
  return QStringLiteral("<states>") + empty + scene + QStringLiteral("</states>");
}

// No fixture; 8 wizards, each with a dimmer parameter on plasma and a gobo parameter on fire.
QString EightByTwoShow() {
  QString wizards;
  for (int i = 0; i < 8; ++i)
    wizards += QStringLiteral("<wizard id=\"%1\" Dimmer=\"Solo=1,Off=0,EffectId=6,MatrixEffect=$wizEffectId=3$\" "
                              "Gobo=\"Solo=1,Off=0,EffectId=6,MatrixEffect=$wizEffectId=4$\"/>")
                   .arg(i);
  return DeskShowXml(SceneWithWizards(wizards), LargestArea());
}

// `groups` wizard groups of two RGB pars each, each group's colour wizard on a plasma matrix, in
// the scene at `position`.
QString ParGroupsShow(int groups, int position = 0) {
  const TMatrixParGroups parts = MatrixParGroups(groups);
  const QString devices = QStringLiteral("<devices>") + parts.Devices, wizards = parts.Wizards;
  return DeskShowXml(devices + QStringLiteral("</devices>") + SceneWithWizards(wizards, position), LargestArea());
}

// How the show's effects are asked for: the show given at start (its scene 0 recalled at the
// opening), opened from the tool bar while the template plays, or given at start and its scene 1
// recalled by a click on the scene's button.
enum TAsked { aStart, aMenu, aRecall };

struct TBudgetCase {
  const char *what;
  QString show;
  TAsked asked;
  int effects;        // the matrix effects the show asks for
  bool allMade;       // every one fits
  const char *kinds;  // the kinds the operator is told of, as the text names them ("" for none)
};

std::vector<TBudgetCase> BudgetCases() {
  return {
      {"8 wizards x 2 matrix effects on 1500 x 1500 (1.6 KB), given at start", EightByTwoShow(), aStart, 16, false,
       "Plasma,Fire"},
      {"8 wizards x 2 matrix effects on 1500 x 1500, opened from the menu", EightByTwoShow(), aMenu, 16, false,
       "Plasma,Fire"},
      {"20 wizard groups of pars with a plasma each, given at start", ParGroupsShow(20), aStart, 20, false, "Plasma"},
      {"20 wizard groups of pars with a plasma each, opened from the menu", ParGroupsShow(20), aMenu, 20, false,
       "Plasma"},
      {"the 20 wizard groups' scene recalled from its button", ParGroupsShow(20, 1), aRecall, 20, false, "Plasma"},
      {"one wizard group of pars with a plasma, given at start", ParGroupsShow(1), aStart, 1, true, ""},
  };
}

constexpr const char *kBudgetCaseVariable = "VELTRANO_LED_BUDGET_CASE";
constexpr int kAnswerAfterMs = 1500;
// The output: four universes a tick, a tick every 40 ms.
constexpr int kUniverses = 4;
constexpr int kPeriodMs = 40;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The datagrams of each whole second from the first one on, and the longest span without one
// (milliseconds).
struct TSendFigures {
  std::vector<size_t> PerSecond;
  int64_t LongestGapMs = 0;
};

TSendFigures SendFigures(const std::vector<int64_t> &times, int64_t endNs) {
  TSendFigures f;
  if (times.empty())
    return f;
  const int64_t first = times.front();
  for (int64_t from = first; from + 1'000'000'000 <= endNs; from += 1'000'000'000)
    f.PerSecond.push_back(size_t(std::count_if(times.begin(), times.end(), [&](int64_t t) {
      return t >= from && t < from + 1'000'000'000;
    })));
  for (size_t i = 1; i < times.size(); ++i)
    f.LongestGapMs = std::max(f.LongestGapMs, (times[i] - times[i - 1]) / 1'000'000);
  f.LongestGapMs = std::max(f.LongestGapMs, (endNs - times.back()) / 1'000'000);
  return f;
}


// The child: one show of the table in a fresh desk; its figures on one line of the output.
TEST(DeskLedBudget, DISABLED_OneShowInAFreshDesk) {
  const int index = qEnvironmentVariableIntValue(kBudgetCaseVariable);
  const std::vector<TBudgetCase> cases = BudgetCases();
  ASSERT_LT(index, int(cases.size()));
  const TBudgetCase &c = cases[size_t(index)];
  QTemporaryDir elsewhere;
  const QString path = elsewhere.filePath(QStringLiteral("budget.show"));
  ASSERT_TRUE(WriteTextFile(path, c.show));
  const long residentBefore = PeakResidentKB();

  TDeskOptions options;
  options.RealOutputTimer = true;
  options.AnswerMessagesAfterMs = kAnswerAfterMs;
  options.TemplateShow = TemplateShow();
  if (c.asked != aMenu)
    options.Arguments = QStringList{path};
  const int64_t startNs = NowNs();
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  qint64 openMs = 0;
  int64_t openNs = startNs;
  if (c.asked != aStart) {
    desk.ProcessEvents(600);
    openNs = NowNs();
    if (c.asked == aMenu)
      OpenFromTheMenu(main, path);
    else
      DeskClickScene(main, 1);
    openMs = (NowNs() - openNs) / 1'000'000;
  }
  // From here on the effects are made beside the running output.
  const TOutputAccounts accounts0 = TOutputAccounts::Read(desk);
  desk.ProcessEvents(2600);
  const TOutputAccounts accounts = TOutputAccounts::Read(desk);
  const int64_t endNs = NowNs();
  const std::vector<int64_t> times = desk.Pool().SendTimes();
  const TSendFigures sent = SendFigures(times, endNs);
  // The longest span without a datagram from the open (or the start) on.
  std::vector<int64_t> sinceOpen;
  std::copy_if(times.begin(), times.end(), std::back_inserter(sinceOpen), [&](int64_t t) { return t >= openNs; });
  const int64_t gapMs = c.asked != aStart ? SendFigures(sinceOpen, endNs).LongestGapMs : sent.LongestGapMs;
  QStringList perSecond;
  size_t lowest = SIZE_MAX;
  for (size_t n : sent.PerSecond) {
    perSecond.append(QString::number(n));
    lowest = std::min(lowest, n);
  }
  // The show saves every matrix effect it asked for, the ones left out with their texts as read.
  const QString saved = desk.Path(QStringLiteral("shows/saved.show"));
  const bool savedOk = desk.SaveAs(saved);
  const QByteArray savedText = DeskReadFile(saved);
  const int savedEffects = int(savedText.count("EffectId=3$") + savedText.count("EffectId=4$"));
  const TLedEffectBudget &budget = TLedEffectBudget::Instance();
  // The left-out notice the message line told last, whatever came after it.
  const QString heading = QString(lLedEffectsLeftOut).section(u'(', 0, 0);
  QString told;
  for (const QString &text : main.MessageLineTold())
    if (text.startsWith(heading))
      told = text;
  std::printf("LEDBUDGET %s first=%lld open=%lld lowest=%lld gap=%lld made=%d leftout=%lld peakMB=%ld "
              "grownMB=%ld bound=%lld messages=%d saved=%d persecond=%s\n",
              qPrintable(accounts.Since(accounts0)), static_cast<long long>(times.empty() ? -1 : (times.front() - startNs) / 1'000'000),
              static_cast<long long>(openMs), static_cast<long long>(sent.PerSecond.empty() ? -1 : int64_t(lowest)),
              static_cast<long long>(gapMs), budget.Admitted(),
              static_cast<long long>(LedEffectRoom::Waiting()), PeakResidentKB() / 1024,
              (PeakResidentKB() - residentBefore) / 1024, static_cast<long long>(budget.Bound().Bytes >> 20),
              int(desk.ShownMessages.size()),
              savedOk ? savedEffects : -1, qPrintable(perSecond.join(u',')));
  std::printf("LEDBUDGET-TOLD %s\n", qPrintable(told));
  std::fflush(stdout);
}


TEST(DeskLedBudget, EachShowKeepsSendingWithinTheBudgetAndSaysWhatItLeftOut) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const std::vector<TBudgetCase> cases = BudgetCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const TBudgetCase &c = cases[i];
    SCOPED_TRACE(c.what);
    QString output;
    std::printf("%s: ", c.what);
    ASSERT_NO_FATAL_FAILURE(
        RunInFreshDesk(kBudgetCaseVariable, i, "DeskLedBudget.DISABLED_OneShowInAFreshDesk", "LEDBUDGET ", output));
    const QString told = output.section(QLatin1String("LEDBUDGET-TOLD "), 1, 1).section(u'\n', 0, 0);

    // What runs: every effect that fits is made, the rest left out.
    const int made = Figure(output, "made"), leftOut = Figure(output, "leftout");
    EXPECT_EQ(made + leftOut, c.effects) << output.toStdString();
    EXPECT_EQ(Figure(output, "saved"), c.effects) << "every effect asked for is saved";
    if (c.allMade) {
      EXPECT_EQ(made, c.effects);
      EXPECT_TRUE(told.isEmpty()) << told.toStdString();
    } else {
      EXPECT_GT(made, 0) << "what fits runs";
      EXPECT_GT(leftOut, 0);
      // Told in the message line, naming the holders and why; no window opens.
      const QString heading = QString(lLedEffectsLeftOut).section(u'(', 0, 0);
      EXPECT_TRUE(told.startsWith(heading)) << told.toStdString();
      for (const QString &kind : QString::fromLatin1(c.kinds).split(u','))
        EXPECT_TRUE(told.contains(kind)) << kind.toStdString() << " in " << told.toStdString();
      EXPECT_EQ(Figure(output, "messages"), 0) << told.toStdString();
    }

    // The output sends from the start, and every tick it runs while the effects are made sends
    // its whole output (how many ticks a second a loaded machine allows is bench_ledrate's figure).
    EXPECT_GE(Figure(output, "first"), 0) << "no ArtDmx at all";
    ExpectEveryTickSentItsOutput(output, kUniverses, kPeriodMs);

    // Peak memory: the budget and what the desk keeps besides (the A sanitizer's allocator keeps
    // what is freed: its peak says nothing of what the desk keeps).
    if (!kLeakCheckedBuild) {
      EXPECT_LT(Figure(output, "peakMB"), int(TLedEffectBudget::MEMORY_BOUND_BYTES >> 20) + 400)
          << output.toStdString();
    }
  }
}

}  // namespace
