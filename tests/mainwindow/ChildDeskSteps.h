// Steps the desk cases that open shows in a real desk share: a click in a control's own middle,
// "Open show file" answered with a path, one case run in a fresh desk of its own, and the figures
// that child desk prints on its output line.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/OutputCycle.h"
#include "interfaces/ArtNetPublic.h"
#include "ledfx/engine/LedRenderPool.h"
#include "mainwindow/frMain.h"

#include <cstdint>
#include <cstdio>

namespace child_desk {

inline void ClickAt(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// "Open show file" on the tool bar, the file dialog answered with the file's path.
inline void OpenFromTheMenu(TfrmMain &main, const QString &path) {
  whenShown<QFileDialog>([path](QFileDialog *files) {
    auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *box = files->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(name && box && box->button(QDialogButtonBox::Open));
    name->setText(path);
    ClickAt(box->button(QDialogButtonBox::Open));
  });
  auto *open = main.findChild<QAbstractButton *>(QStringLiteral("btOpen"));
  ASSERT_TRUE(open);
  ClickAt(open);
}

// Runs the disabled case `disabledCase` of this test program in a process of its own, with the
// environment variable `variable` set to `index` (the row of the calling case's table), and gives
// back all it printed. Fails the calling case (call through ASSERT_NO_FATAL_FAILURE) when the child
// does not end with 0 or did not print `marker`, and prints the line that follows the marker.
inline void RunInFreshDesk(const char *variable, size_t index, const char *disabledCase, const char *marker,
                           QString &output) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QLatin1String(variable), QString::number(index));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1").arg(QLatin1String(disabledCase)),
               QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(child.waitForFinished(600000)) << "the desk of this case did not end";
  output = QString::fromLocal8Bit(child.readAll());
  ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
  ASSERT_TRUE(output.contains(QLatin1String(marker))) << output.toStdString();
  std::printf("%s\n", qPrintable(output.section(QLatin1String(marker), 1, 1).section(u'\n', 0, 0)));
}

// The value of "name=<integer>" on a child desk's output, -1 when it is missing.
inline int Figure(const QString &output, const char *name) {
  const QRegularExpression re(QStringLiteral("\\b%1=(-?\\d+)").arg(QLatin1String(name)));
  const QRegularExpressionMatch m = re.match(output);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The output's own accounting, read in a child desk whose real output timer runs: the ticks it
// accepted, the hand-offs it completed (read before and after the datagrams, one may be under
// way), the ArtDmx datagrams sent, the processor time of its ticks, the ticks it skipped itself and
// the LED render threads' waits. Two readings give what the desk did in between, whatever the
// machine gave it: a loaded machine runs fewer ticks, never ticks that send less.
struct TOutputAccounts {
  uint64_t Accepted = 0, HandOffsBefore = 0, ArtDmx = 0, HandOffsAfter = 0, TickCpuNs = 0, SkippedBusy = 0,
           SkippedTooClose = 0, WaitsPastDeadline = 0;

  static TOutputAccounts Read(TDeskHarness &desk) {
    const TOutputCycle &cycle = *desk.Main().OutputCycle;
    TOutputAccounts a;
    a.Accepted = cycle.TicksAccepted.load();
    a.TickCpuNs = cycle.TickCpuNs.load();
    a.HandOffsBefore = cycle.HandOffs.load();
    for (const TRecordingUDPPool::TDatagram &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), ArtUDPPort))
      a.ArtDmx += ParseArtDmx(d.bytes) ? 1 : 0;
    a.HandOffsAfter = cycle.HandOffs.load();
    a.SkippedBusy = cycle.TicksSkippedBusy.load();
    a.SkippedTooClose = cycle.TicksSkippedTooClose.load();
    a.WaitsPastDeadline = TLedRenderPool::Instance().WaitsPastDeadline();
    return a;
  }
  // "name=value" figures of the span from `from` to this reading, for the child's output line.
  QString Since(const TOutputAccounts &from) const {
    const uint64_t ticks = Accepted - from.Accepted;
    return QStringLiteral("ticks=%1 handoffs=%2 handoffsinside=%3 artdmx=%4 tickcpuus=%5 skippedbusy=%6 "
                          "skippedclose=%7 pastdeadline=%8 longestwaitus=%9")
        .arg(ticks)
        .arg(HandOffsAfter - from.HandOffsBefore)
        .arg(HandOffsBefore - from.HandOffsAfter)
        .arg(ArtDmx - from.ArtDmx)
        .arg(ticks == 0 ? -1 : int64_t((TickCpuNs - from.TickCpuNs) / ticks / 1000))
        .arg(SkippedBusy - from.SkippedBusy)
        .arg(SkippedTooClose - from.SkippedTooClose)
        .arg(WaitsPastDeadline - from.WaitsPastDeadline)
        .arg(TLedRenderPool::Instance().LongestWaitNs() / 1000);
  }
};

// Holds a child desk's accounting (TOutputAccounts::Since on its output): it ran ticks; every tick
// it accepted handed the output to the interfaces, and every hand-off sent all `universes`
// (one hand-off may be under way at each reading); on average a tick took at most half the
// output period of processor time, so the LED work went beside it; and no tick waited for a
// render past its deadline.
inline void ExpectEveryTickSentItsOutput(const QString &output, int universes, int periodMs) {
  const int ticks = Figure(output, "ticks"), handOffs = Figure(output, "handoffs"),
            handOffsInside = Figure(output, "handoffsinside"), artDmx = Figure(output, "artdmx");
  const std::string text = output.toStdString();
  EXPECT_GT(ticks, 0) << text;
  // The span's hand-offs lie between those surely inside it and those that may overlap its ends.
  EXPECT_GE(handOffs, ticks - 1) << "a tick the desk ran handed nothing off: " << text;
  EXPECT_LE(handOffsInside, ticks + 1) << text;
  EXPECT_GE(artDmx, universes * handOffsInside) << "a hand-off sent less than every universe: " << text;
  EXPECT_LE(artDmx, universes * handOffs) << text;
  EXPECT_GE(Figure(output, "tickcpuus"), 0) << text;
  EXPECT_LE(Figure(output, "tickcpuus"), periodMs * 1000 / 2) << "the ticks did the LED work themselves: " << text;
  EXPECT_EQ(Figure(output, "pastdeadline"), 0) << "a tick waited for a render past its share: " << text;
}

} // namespace child_desk
