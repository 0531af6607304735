// What the patch window's Matrix tab costs on the largest LED area: its layout editor draws only
// the part of the area its scroll box shows, so showing the tab, zooming in and scrolling to the
// far corner of a 1500 x 1500 area keep the desk's memory within tens of megabytes, and the far
// corner still shows its cells and its panel's frame.
//
// The tab is shown in a fresh desk in a child process (this executable again, for the one case),
// so that the peak memory (getrusage) is the case's own and not what the cases before it left.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cstdio>

#include "PatchTestUtil.h"
#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "common/ProcessPeak.h"
#include "ledfx/engine/classLedFrame.h"
#include "ledfx/panel/classLedEdit.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "platform/GraphicsDrivers.h"
#include "setup/frShowSetUp.h"
#include "common/WaitUntil.h"

namespace {

constexpr int kArea = 1500;
// What showing the tab, one zoom step and the scroll to the far corner may add to the desk's
// peak memory. The whole canvas at zoom 8 would be 550 MB, at zoom 9 almost 700 MB; what the
// view shows is a few megabytes, and the window's other controls take the rest.
constexpr int kTabBoundMB = 64;
// A 4 x 2 panel, placed in the area's bottom right corner once the show is open.
const QString kCornerShow = QStringLiteral(
    "<devices><device name=\"Corner\" StartChannel=\"1\" ChannelCount=\"25\" FixtureType=\"8\" "
    "LedFrameCols=\"4\" LedFrameRows=\"2\" LedFrameColorMode=\"2\" LedFrameStartChannel=\"2\"/></devices>");

// Counts the paint events a control gets, so that the case knows the view was drawn.
class TPaintCounter : public QObject {
public:
  int Paints = 0;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      ++Paints;
    return false;
  }
};

// Runs the interface thread until the control was painted again (at most five seconds).
bool paintedAgain(TPaintCounter &counter, const char *file = __builtin_FILE(), int line = __builtin_LINE()) {
  const int before = counter.Paints;
  return WaitUntil([&] { return counter.Paints > before; }, std::chrono::seconds(30), "a paint", TWaitBy::RunningEvents,
                   file, line);
}

int Figure(const QString &output, const char *name) {
  const QRegularExpression re(QStringLiteral("\\b%1=(-?\\d+)").arg(QLatin1String(name)));
  const QRegularExpressionMatch m = re.match(output);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// The child: "SHow", the "Matrix" tab, the zoom-in button, a right-button drag of the editor to
// the far corner; its figures on one line of the output.
TEST(DeskMatrixTabCost, DISABLED_TheTabInAFreshDesk) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(kCornerShow, QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%1\"").arg(kArea)));
  ASSERT_EQ(LEDMaxWidth, kArea);
  TLedFrame *corner = desk.Main().LedFramesGlobal->GetFrame(QStringLiteral("Corner"));
  ASSERT_NE(corner, nullptr);
  corner->PosX = kArea - corner->Cols;
  corner->PosY = kArea - corner->Rows;
  desk.Tick(2);
  long beforeKB = 0, shownKB = 0;
  int paints = 0, zoom = 0, cornerCell = 0, cornerFrame = 0, cornerInner = 0;
  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    shown = true;
    const auto close = qScopeGuard([w] {
      if (w->isVisible())
        w->reject();
    });
    TLedEdit &edit = *w->LedEditControl;
    QScrollArea &view = *w->sbLed;
    TPaintCounter counter;
    edit.installEventFilter(&counter);
    QTest::qWait(50);
    beforeKB = PeakResidentKB();
    ClickPatchTab(*w, w->tsMatrix);
    ASSERT_TRUE(paintedAgain(counter)) << "the layout editor was not drawn";
    shownKB = PeakResidentKB();

    ClickPatchButton(w->btZoomIn);
    zoom = edit.Zoom();
    // A right-button drag as far up and left as the area is large scrolls the view to its far
    // corner; the editor hands the scroll box the pointer's screen positions.
    const QPoint from = edit.mapFrom(view.viewport(), view.viewport()->rect().center());
    const QPoint global = edit.mapToGlobal(from);
    const QPoint far(edit.width(), edit.height());
    QTest::mousePress(&edit, Qt::RightButton, {}, from);
    QMouseEvent drag(QEvent::MouseMove, QPointF(from - far), QPointF(global - far), Qt::NoButton, Qt::RightButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &drag);
    QTest::mouseRelease(&edit, Qt::RightButton, {}, from - far);
    EXPECT_EQ(view.horizontalScrollBar()->value(), view.horizontalScrollBar()->maximum());
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    paintedAgain(counter);
    paints = counter.Paints;

    // What the view shows there: the bottom right cell in the empty cells' grey, the panel's
    // frame outlined around its cells with its inner line in blue.
    const QImage shot = view.viewport()->grab().toImage();
    const auto at = [&](int x, int y) {
      const QPoint p = edit.mapTo(view.viewport(), QPoint(x, y));
      return shot.rect().contains(p) ? shot.pixel(p) : 0u;
    };
    const int z = zoom, t = TLedEdit::OutlineThickness(z);
    cornerCell = at((kArea - 1) * z + z / 2, (kArea - 1) * z + 2) == 0xFF3F3F3Fu;
    const int frameLeft = corner->PosX * z, frameMiddle = (corner->PosY + 1) * z + z / 2;
    cornerFrame = at(frameLeft - 1, frameMiddle) == 0xFFBFBFBFu;
    cornerInner = at(frameLeft - t / 2, frameMiddle) == 0xFF0000FFu;
    // With VELTRANO_SCREENSHOT_DIR set, a picture of the window scrolled to the far corner.
    if (const QString shots = qEnvironmentVariable("VELTRANO_SCREENSHOT_DIR"); !shots.isEmpty())
      w->grab().save(QStringLiteral("%1/en-frmShowSetUp-Matrix-far-corner.png").arg(shots));
    edit.removeEventFilter(&counter);
    ClickPatchButton(w->btOk);
  });
  auto *show = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"));
  ASSERT_NE(show, nullptr);
  QTest::mouseClick(show, Qt::LeftButton, {}, show->rect().center());
  ASSERT_TRUE(shown);
  std::printf("MATRIXTAB beforeKB=%ld shownKB=%ld grownKB=%ld paints=%d zoom=%d cornerCell=%d cornerFrame=%d cornerInner=%d\n",
              beforeKB, shownKB - beforeKB, PeakResidentKB() - beforeKB, paints, zoom, cornerCell, cornerFrame, cornerInner);
  std::fflush(stdout);
}

TEST(DeskMatrixTabCost, TheTabOnTheLargestAreaKeepsOnlyWhatItShows) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DeskMatrixTabCost.DISABLED_*"),
                                                        QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(child.waitForFinished(300000)) << "the desk of this case did not end";
  const QString output = QString::fromLocal8Bit(child.readAll());
  ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
  ASSERT_TRUE(output.contains(QLatin1String("MATRIXTAB "))) << output.toStdString();
  std::printf("The Matrix tab on a %d x %d area: %s\n", kArea, kArea,
              qPrintable(output.section(QLatin1String("MATRIXTAB "), 1, 1).section(u'\n', 0, 0)));
  EXPECT_GE(Figure(output, "paints"), 2) << "drawn when shown and again after the scroll";
  EXPECT_EQ(Figure(output, "zoom"), 9);
  EXPECT_EQ(Figure(output, "cornerCell"), 1) << output.toStdString();
  EXPECT_EQ(Figure(output, "cornerFrame"), 1) << output.toStdString();
  EXPECT_EQ(Figure(output, "cornerInner"), 1) << output.toStdString();
  // A sanitizer build's allocator keeps freed blocks in quarantine and its shadow memory grows
  // with every page touched: its peak says nothing of what the desk keeps.
  if (!kLeakCheckedBuild) {
    EXPECT_LT(Figure(output, "shownKB"), kTabBoundMB * 1024);
    EXPECT_LT(Figure(output, "grownKB"), kTabBoundMB * 1024);
  }
}
