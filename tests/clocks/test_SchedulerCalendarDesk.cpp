// Desk-level case of the scheduler's year calendar after a normal start: the day numbers and the
// event stripes drawn in the colours of the skin in force (each of the skins, none among them),
// never in the colour of what lies under them.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTabBar>
#include <QTest>

#include "clocks/LocalClock.h"
#include "mainwindow/MainClocks.h"
#include "clocks/SchedulerViewer.h"
#include "clocks/classScheduler.h"
#include "clocks/frScheduler.h"
#include "common/DeskHarness.h"
#include "common/DeskPixels.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"
#include "ui/UIGlobalColors.h"
#include "ui/sButton.h"
#include "ui/sPageControl.h"

namespace {

TEST(SchedulerCalendarDesk, DayNumbersAndEventStripesShowInTheSkinInForceAfterANormalStart) {
  // A rule of scene 1 at 20:00 on 1 January, seen from the morning of that day.
  const QString show = DeskShowXml(
      QStringLiteral(R"(<devices><device name="Dim_1" StartChannel="1" ChannelCount="1" DimmerAvailable="True" )"
                     R"(DimmerChannel="1"/></devices>)"
                     R"(<states><state uicolor="0" image="" name="S1" stageIndex="0" stateIndex="1" timerDelay="0" )"
                     R"(superfastLEDMode="-1" triggered="False" superfastLEDConfig=""><valuesManualDeviceKeyValueList>)"
                     R"(<values><item deviceName="Dim_1" paramId="11" active="1" value="200"/></values>)"
                     R"(</valuesManualDeviceKeyValueList><wizards/><wizardMaster/><padsConfig/></state></states>)"
                     R"(<scheduler><rule ScenePage="0" SceneIndex="1" CuePage="0" CueIndex="0" CloudRemoteIndex="0" )"
                     R"(Day="1" Hour="20" Minute="0" Month="1" WeekDay="-1" RuleType="0" RuleParameter=""/></scheduler>)"),
      QStringLiteral("activateLastScheduledSceneWhenLoad=\"false\""));
  // The stored skins, none (an empty or unknown name: the system's colours).
  for (const QString &skin : {QStringLiteral("dark"), QStringLiteral("light"), QString(), QString(10000, u'x')}) {
    SCOPED_TRACE(("skin \"" + skin.left(12) + "\"").toStdString());
    TFakeLocalClock clock(QDateTime(QDate(2027, 1, 1), QTime(8, 0)));
    TDeskOptions options;
    options.LocalClock = &clock;
    options.Config = QuietDeskConfig(QStringLiteral("skinname=\"%1\"").arg(skin));
    TDeskHarness desk(options);
    const QColor back = ResolveColor(UIBackColor), text = ResolveColor(UITextColor), event = ResolveColor(UIFocusColor);
    ASSERT_FALSE(DeskColoursNear(back, text)) << back.name().toStdString() << " " << text.name().toStdString();
    desk.OpenShowXml(show);
    TfrmMain &main = desk.Main();
    ASSERT_EQ(main.Clocks->Scheduler->Count(), 1);

    bool opened = false;
    QImage image;
    QRect cell;
    int stripeTop = 0, stripeBottom = 0;
    whenShown<TfrmScheduler>([&](TfrmScheduler *window) {
      opened = true;
      QTabBar *tabs = window->pageScheduler->tabBar();
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
      TSchedulerViewer *calendar = window->sv;
      EXPECT_EQ(window->pageScheduler->currentWidget(), window->tsCalendar);
      EXPECT_EQ(calendar->Year(), 2027);
      int column = -1;
      for (int c = 0; c < TSchedulerViewer::COLUMNS && column < 0; ++c)
        if (calendar->DateAt(0, c) == 1)
          column = c;
      EXPECT_GE(column, 0);
      const QPoint origin = calendar->CellOrigin(0, std::max(column, 0));
      cell = QRect(origin, QSize(calendar->DayColumnWidth(), calendar->RowHeight()));
      // Hour 20 of the day's 24 stripes.
      const int v = calendar->RowHeight() / 24;
      stripeTop = origin.y() + 20 * v + 1;
      stripeBottom = origin.y() + 21 * v;
      image = calendar->grab().toImage();
      QTest::mouseClick(window->btOk, Qt::LeftButton);
    });
    main.findChild<QAction *>(QStringLiteral("mnuScheduler"))->trigger();
    ASSERT_TRUE(opened);
    ASSERT_FALSE(image.isNull());
    // The number "1" in the cell of 1 January, and the stripe of the rule's hour on its day.
    const QRect inside = cell.adjusted(1, 1, -1, -1);
    EXPECT_GT(DeskPixelsNear(image, inside, text), 3);
    EXPECT_LT(DeskPixelsNear(image, inside, text), inside.width() * inside.height() / 2)
        << "the day's cell is drawn in its text's colour";
    const QRect stripe(QPoint(cell.left() + 1, stripeTop), QPoint(cell.left() + 2, stripeBottom));
    EXPECT_EQ(DeskPixelsNear(image, stripe, event, 8), stripe.width() * stripe.height());
    EXPECT_FALSE(DeskColoursNear(event, back));
  }
}

}  // namespace
