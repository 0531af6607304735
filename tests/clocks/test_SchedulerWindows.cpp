// The scheduler's windows offscreen: the year calendar's layout, clicks, stripes and repaints;
// the rule list with its texts and buttons; the rule editor's fields, kinds and targets.

#include "clocks/LocalClock.h"
#include "clocks/SchedulerViewer.h"
#include "clocks/frScheduler.h"
#include "clocks/frSchedulerEdit.h"
#include "timelines/frTimelineChoose.h"

#include "common/ModalDialogs.h"
#include "scenes/classState.h"
#include "timelines/Timeline.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sListBox.h"
#include "ui/sPageControl.h"
#include "ui/sRadioButton.h"

#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Counts the paints a widget receives.
struct TPaintCounter : QObject {
  int paints = 0;
  // Once installed with installEventFilter, this sees the widget's events before the widget does.
  // Returning false passes them on, so the widget still paints while its paints are counted.
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint)
      ++paints;
    return false;
  }
};

// A point inside a day cell of the calendar (column, month row), near its left edge.
QPoint CalendarCell(const TSchedulerViewer &sv, int row, int column) {
  // The row is the month counted from 0. Half a row down and two pixels in keeps the point off the
  // cell's borders, so a click cannot land in a neighbouring cell.
  return sv.CellOrigin(row, column) + QPoint(2, sv.RowHeight() / 2);
}

// DateAt gives the day number in a cell, or 0 where the month has no day. A month starts in the
// column of its first weekday, Monday being 0, and ends at that column plus its length minus one:
// February 2024 starts in column 3 and ends in 3 + 29 - 1 = 31. The furthest reach is 6 + 31 - 1 =
// 36, hence 37 columns.
TEST(YearCalendar, MonthRowsStartOnMondayAndFillUpToColumn36) {
  TSchedulerViewer sv;
  struct {
    int year, month, firstColumn, lastColumn, lastDay;
  } cases[] = {
      {2023, 1, 6, 36, 31},  // 1 January 2023 is a Sunday: a 31-day month reaches column 36
      {2024, 1, 0, 30, 31},  // a Monday
      {2024, 2, 3, 31, 29},  // a leap February from a Thursday
      {2023, 2, 2, 29, 28},
  };
  for (const auto &c : cases) {
    sv.SetYear(c.year);
    const int row = c.month - 1;
    EXPECT_EQ(sv.DateAt(row, c.firstColumn), 1) << c.year << "/" << c.month;
    EXPECT_EQ(sv.DateAt(row, c.lastColumn), c.lastDay) << c.year << "/" << c.month;
    // Both sides of the month are walked cell by cell, so a month that is shifted or runs on too
    // far is reported with its exact column.
    for (int col = 0; col < c.firstColumn; ++col)
      EXPECT_EQ(sv.DateAt(row, col), 0) << c.year << "/" << c.month << " col " << col;
    for (int col = c.lastColumn + 1; col < TSchedulerViewer::COLUMNS; ++col)
      EXPECT_EQ(sv.DateAt(row, col), 0) << c.year << "/" << c.month << " col " << col;
  }
}

// The cases share one viewer, so their order matters: each expects the date and the running change
// count left by the ones before it. A left click beside a month's days picks the nearer end of
// that month. The header, the month names and the right button leave the date alone.
TEST(YearCalendar, ClicksSelectDaysAndOnlyDays) {
  TSchedulerViewer sv;
  sv.SetSelectedDate(QDate(2023, 6, 15));
  sv.show();
  int changes = 0;
  // Installed after the starting date is set, so that first selection is not in the count.
  sv.SetOnDateChange([&](TSchedulerViewer *) { ++changes; });
  struct {
    const char *what;
    QPoint at;
    Qt::MouseButton button;
    QDate selected;
    int changes;
  } clicks[] = {
      {"left of the first day", CalendarCell(sv, 0, 2), Qt::LeftButton, QDate(2023, 1, 1), 1},
      {"right of the last day", CalendarCell(sv, 1, 35), Qt::LeftButton, QDate(2023, 2, 28), 2},
      // March 2023 starts on a Wednesday (column 2), so column 10 is the 9th
      {"a day", CalendarCell(sv, 2, 10), Qt::LeftButton, QDate(2023, 3, 9), 3},
      {"the same day again", CalendarCell(sv, 2, 10), Qt::LeftButton, QDate(2023, 3, 9), 3},
      {"the header", QPoint(sv.CellOrigin(0, 10).x() + 2, sv.RowHeight() / 2), Qt::LeftButton, QDate(2023, 3, 9), 3},
      {"the month names", QPoint(sv.MonthColumnWidth() / 2, sv.CellOrigin(4, 0).y() + 5), Qt::LeftButton,
       QDate(2023, 3, 9), 3},
      {"the right button", CalendarCell(sv, 4, 10), Qt::RightButton, QDate(2023, 3, 9), 3},
  };
  for (const auto &c : clicks) {
    QTest::mouseClick(&sv, c.button, {}, c.at);
    EXPECT_EQ(sv.SelectedDate(), c.selected) << c.what;
    EXPECT_EQ(changes, c.changes) << c.what;
  }
  // A date set from code follows the same rule as a click: the handler reports a changed date, not
  // a call.
  sv.SetSelectedDate(QDate(2023, 3, 9));
  EXPECT_EQ(changes, 3) << "selecting the selected day again";
}

// Changing the year keeps month and day where the new year has them. The shortened day is then the
// real selection: going on to 2028, a leap year again, stays on the 28th because the 29th is not
// remembered.
TEST(YearCalendar, TheTwentyNinthOfFebruaryBecomesTheTwentyEighthInAYearWithoutIt) {
  TSchedulerViewer sv;
  sv.SetSelectedDate(QDate(2024, 2, 29));
  sv.SetYear(2025);
  EXPECT_EQ(sv.SelectedDate(), QDate(2025, 2, 28));
  // SelectedY is the row and SelectedX the column, so they go into DateAt in that order. This
  // checks that the marked cell moved along with the date.
  EXPECT_EQ(sv.DateAt(sv.SelectedY(), sv.SelectedX()), 28);
  sv.SetYear(2028);
  EXPECT_EQ(sv.SelectedDate(), QDate(2028, 2, 28));
}

TEST(YearCalendar, EventsAtQuarterPastMidnightAndQuarterToMidnightDrawTheTopAndBottomStripesOnly) {
  // The clock stands at the start of 1 March, so the 30 days read below contain 10 March once and
  // each rule gives exactly one event.
  TFakeLocalClock clock(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
  TScheduler scheduler(&clock);
  for (const auto &[hour, minute] : {std::pair{0, 15}, std::pair{23, 45}}) {
    TSchedulerRule &r = scheduler.Add();
    r.FDay = 10;
    r.FMonth = 3;
    r.FHour = hour;
    r.FMinute = minute;
  }
  TSchedulerViewer sv;
  // This shows the year 2026 and keeps the selection in January, away from the March cells whose
  // pixels are read.
  sv.SetSelectedDate(QDate(2026, 1, 1));
  // Weekdays and weekends get the same white, so a red pixel can come only from an event.
  sv.SetBackgroundColor(Qt::white);
  sv.SetWeekendColor(Qt::white);
  sv.SetEventColor(Qt::red);
  scheduler.EventsInPeriod(clock.Now(), clock.Now().addDays(30), sv.FSchedulerEventList);
  ASSERT_EQ(sv.FSchedulerEventList.Count(), 2);
  const QImage image = sv.grab().toImage();
  int column = 0;
  while (sv.DateAt(2, column) != 10)
    ++column;
  const QPoint origin = sv.CellOrigin(2, column);
  // A row is divided into 24 stripes, one per hour, with hour 0 on top. At the default row height
  // of 26 the integer division gives one pixel per hour, so hour 23 is sampled 24 pixels below the
  // cell's origin.
  const int stripe = sv.RowHeight() / 24;
  for (int hour = 0; hour < 24; ++hour) {
    const QColor c = image.pixelColor(origin.x() + 1, origin.y() + hour * stripe + 1);
    EXPECT_EQ(c == QColor(Qt::red), hour == 0 || hour == 23) << hour;
  }
  // The day beside it holds no stripe.
  EXPECT_NE(image.pixelColor(sv.CellOrigin(2, column + 1).x() + 1, origin.y() + 1), QColor(Qt::red));
}

// The colour setters only store their value and ask for no repaint, so a caller that wants new
// colours on screen at once must trigger one. A new row height changes the widget's size and
// repaints by itself.
TEST(YearCalendar, ColoursWaitForTheNextPaintSizesRepaint) {
  TSchedulerViewer sv;
  sv.show();
  // The first paints of a newly shown window must be over before the counter is installed, or they
  // would be counted against the colour setters.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sv));
  QCoreApplication::processEvents();
  TPaintCounter counter;
  sv.installEventFilter(&counter);
  sv.SetBackgroundColor(Qt::black);
  sv.SetTextColor(Qt::yellow);
  sv.SetEventColor(Qt::blue);
  sv.SetWeekendColor(Qt::gray);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
  const QSize before = sv.size();
  sv.SetRowHeight(30);
  QCoreApplication::processEvents();
  EXPECT_GT(counter.paints, 0);
  // Thirteen rows are the header and twelve months: 30 * 13 + 14 = 404 pixels now, 26 * 13 + 14 =
  // 352 before. The width comes from 37 columns of 16 pixels and does not follow the row height.
  EXPECT_EQ(sv.height(), 30 * 13 + 14);
  EXPECT_EQ(before.height(), 26 * 13 + 14);
  EXPECT_EQ(sv.width(), 16 * 37 + 100 + 40);
}

// Scenes, timelines and a scheduler on a fake clock at Monday 5 January 2026, 12:00.
struct TSchedulerWindowFixture {
  // Declared before the scheduler, which is given its address and so must be destroyed first.
  TFakeLocalClock clock{QDateTime(QDate(2026, 1, 5), QTime(12, 0))};
  TScheduler scheduler{&clock};
  TStates states;
  TTimelines timelines;
  // Holds pointers to the states and timelines above, so the fixture has to outlive the windows
  // and editors that use it.
  TSchedulerTargets targets;
  TSchedulerWindowFixture() {
    // The tests compare whole display texts, so the language has to be fixed before a window is
    // built.
    pSetEnglish();
    states.LocateCreate(0, 1)->StateName = QStringLiteral("Intro");
    timelines.AddTimeline(QStringLiteral("Show"));
    targets.Scenes = &states;
    targets.Timelines = &timelines;
  }
  // Without further arguments the rule points at page 0, index 1, which is the scene Intro. Day,
  // month and weekday keep their defaults, shown as "*". The returned reference lets a test change
  // the remaining fields in place.
  TSchedulerRule &rule(int hour, int minute, int32_t type = rtScene, int page = 0, int index = 1) {
    TSchedulerRule &r = scheduler.Add();
    r.FHour = hour;
    r.FMinute = minute;
    r.FRuleType = type;
    r.FScenePage = page;
    r.FSceneIndex = index;
    return r;
  }
  // The window works on the fixture's own scheduler, so tests read the effect of its buttons
  // there. It fills its list when built, so rules are added first.
  std::unique_ptr<TfrmScheduler> window() {
    return std::make_unique<TfrmScheduler>(nullptr, scheduler, TSchedulerColors{Qt::white, Qt::black, Qt::gray, Qt::red},
                                           targets);
  }
  static QStringList row(const TfrmScheduler &w, int i) {
    QStringList r;
    for (int c = 0; c < 7; ++c)
      r << w.lstRules->topLevelItem(i)->text(c);
    return r;
  }
};

void ClickRuleRow(TfrmScheduler &w, int i) {
  QTreeWidgetItem *item = w.lstRules->topLevelItem(i);
  // visualItemRect is in the viewport's coordinates, so the click must go to the viewport and not
  // to the tree widget itself.
  QTest::mouseClick(w.lstRules->viewport(), Qt::LeftButton, {}, w.lstRules->visualItemRect(item).center());
}

// An unset field reads "*" and a value its list does not have reads "?", so a damaged rule stays
// visible in the list. A target that cannot be found reads None. Hours are in twelve-hour form: 0
// is 12MID, 13 is 1PM.
TEST(SchedulerWindow, RuleListTextsIncludingMissingTargetsAndValuesOutsideTheLists) {
  TSchedulerWindowFixture f;
  f.rule(0, 5);                            // Intro
  f.rule(13, 30, rtScene, 0, 5).FDay = 1;  // a deleted scene
  TSchedulerRule &odd = f.rule(30, 75, rtTimeline);
  odd.FDay = 40;
  odd.FMonth = 13;
  odd.FWeekDay = 0;
  odd.FRuleParameter = QStringLiteral("Show");
  f.rule(23, 59, rtTimelineList);                          // no name
  f.rule(1, 0, 42);                                        // a kind this program does not know
  auto w = f.window();
  ASSERT_EQ(w->lstRules->topLevelItemCount(), 5);
  EXPECT_EQ(f.row(*w, 0), (QStringList{"0", "*", "*", "*", "12MID", "5", "Scenes: [1 S] - Intro"}));
  EXPECT_EQ(f.row(*w, 1), (QStringList{"1", "1", "*", "*", "1PM", "30", "Scenes: None"}));
  EXPECT_EQ(f.row(*w, 2), (QStringList{"2", "?", "?", "?", "?", "?", "Timeline: Show"}));
  EXPECT_EQ(f.row(*w, 3), (QStringList{"3", "*", "*", "*", "11PM", "59", "Timeline list: None"}));
  EXPECT_EQ(f.row(*w, 4).back(), "?");
}

// Without a selection only Add and Remove all can be used. The first rule cannot go up and the
// last cannot go down.
TEST(SchedulerWindow, ButtonsFollowTheSelectionAndMovesKeepIt) {
  TSchedulerWindowFixture f;
  for (int i = 0; i < 3; ++i)
    f.rule(10 + i, 0);
  auto w = f.window();
  w->show();
  EXPECT_TRUE(w->btAdd->isEnabled());
  for (TsBitBtn *b : {w->btEdit, w->btRemove, w->btDuplicate, w->btUp, w->btDown})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_TRUE(w->btRemoveAll->isEnabled());
  for (const auto &[i, up, down] : {std::tuple{0, false, true}, {1, true, true}, {2, true, false}}) {
    ClickRuleRow(*w, i);
    EXPECT_EQ(w->btUp->isEnabled(), up) << i;
    EXPECT_EQ(w->btDown->isEnabled(), down) << i;
  }
  // The loop left rule 2 selected. The hours go from 10, 11, 12 to 10, 12, 11 and then to 12, 10,
  // 11, with the selection following the moved rule.
  QTest::mouseClick(w->btUp, Qt::LeftButton);  // rule 2 (hour 12) up
  EXPECT_EQ(f.scheduler.Rule(1).FHour, 12);
  EXPECT_EQ(w->SelectedRule(), 1);
  QTest::mouseClick(w->btUp, Qt::LeftButton);
  EXPECT_EQ(f.scheduler.Rule(0).FHour, 12);
  EXPECT_EQ(w->SelectedRule(), 0);
  EXPECT_FALSE(w->btUp->isEnabled());
  // The copy goes to the end, giving 12, 10, 11, 12, and the selection stays on rule 0. Remove
  // therefore takes the first 12 and leaves 10, 11, 12.
  QTest::mouseClick(w->btDuplicate, Qt::LeftButton);
  ASSERT_EQ(f.scheduler.Count(), 4);
  EXPECT_EQ(f.scheduler.Rule(3).FHour, 12);
  QTest::mouseClick(w->btRemove, Qt::LeftButton);
  EXPECT_EQ(f.scheduler.Count(), 3);
  EXPECT_EQ(f.scheduler.Rule(0).FHour, 10);
  QTest::mouseClick(w->btRemoveAll, Qt::LeftButton);  // no question
  EXPECT_EQ(f.scheduler.Count(), 0);
  EXPECT_FALSE(w->btRemoveAll->isEnabled());
  // Closing stores the check box.
  w->ckEnabled->setChecked(true);
  QTest::mouseClick(w->btOk, Qt::LeftButton);
  EXPECT_TRUE(f.scheduler.Enabled());
}

TEST(SchedulerWindow, AddStartsFromACopyOfTheSelectedRuleAndCancelAddsNothing) {
  TSchedulerWindowFixture f;
  TSchedulerRule &r = f.rule(18, 20);
  r.FDay = 14;
  r.FMonth = 2;
  auto w = f.window();
  w->show();
  ClickRuleRow(*w, 0);
  QStringList shown;
  // Registered before the click, because the editor opens and closes within the click on Add.
  whenShown<TfrmSchedulerEdit>([&](TfrmSchedulerEdit *d) {
    for (TsComboBox *cb : d->combos)
      shown << cb->currentText();
    shown << QString::number(d->CheckedKind());
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  QTest::mouseClick(w->btAdd, Qt::LeftButton);
  EXPECT_EQ(shown, (QStringList{"14", "February", "*", "6PM", "20", "0"}));
  EXPECT_EQ(f.scheduler.Count(), 1);
  whenShown<TfrmSchedulerEdit>([&](TfrmSchedulerEdit *d) {
    // An entry's index in the minute list is the minute itself.
    d->cbMinute->setCurrentIndex(21);
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
  QTest::mouseClick(w->btAdd, Qt::LeftButton);
  ASSERT_EQ(f.scheduler.Count(), 2);
  EXPECT_EQ(f.scheduler.Rule(1).FMinute, 21);
  EXPECT_EQ(f.scheduler.Rule(1).FDay, 14);
  EXPECT_EQ(f.scheduler.Rule(0).FMinute, 20);
  EXPECT_EQ(w->SelectedRule(), 1);
}

// At 12:00 the list for the day still includes the 09:00 rule, in time order: rules 3, 0 and 2.
// The calendar marks start from the present moment, so they leave 09:00 out.
TEST(SchedulerWindow, TheDaysEventsAndTheCalendarMarks) {
  TSchedulerWindowFixture f;
  f.rule(12, 30);                 // Intro
  f.rule(12, 30, rtTimelineOff);  // the same minute: the earlier rule counts
  f.rule(18, 0, rtScene, 3, 3);   // a deleted scene
  f.rule(9, 0);                   // already past today
  auto w = f.window();
  w->show();
  ASSERT_EQ(w->lstEvents->count(), 3);
  EXPECT_TRUE(w->lstEvents->item(0)->text().startsWith("[3] ")) << w->lstEvents->item(0)->text().toStdString();
  EXPECT_TRUE(w->lstEvents->item(1)->text().startsWith("[0] "));
  EXPECT_TRUE(w->lstEvents->item(1)->text().endsWith(": Scenes: [1 S] - Intro"));
  EXPECT_TRUE(w->lstEvents->item(2)->text().startsWith("[2] "));
  EXPECT_TRUE(w->lstEvents->item(2)->text().endsWith(": ")) << "a missing target reads nothing";

  EXPECT_EQ(w->sv->FSchedulerEventList.Count(), 0) << "the marks wait for the calendar tab";
  w->pageScheduler->setCurrentWidget(w->tsCalendar);
  ASSERT_GT(w->sv->FSchedulerEventList.Count(), 0);
  for (const auto &e : w->sv->FSchedulerEventList.Items)
    EXPECT_GE(e->DateTime(), f.clock.Now()) << e->DateTime().toString().toStdString();
  // Bit h stands for hour h. Only 12 and 18 are set; a set bit 9 would mean that the past event
  // was marked.
  EXPECT_EQ(w->sv->FSchedulerEventList.UsedHoursInDay(2026, 1, 5), (1u << 12) | (1u << 18));
  EXPECT_EQ(w->sv->FSchedulerEventList.UsedHoursInDay(2026, 1, 4), 0u);
}

TEST(SchedulerEditor, FieldsKindsAndValuesOutsideTheLists) {
  TSchedulerWindowFixture f;
  TfrmSchedulerEdit editor;
  TSchedulerRule r;
  r.FDay = 45;  // from an edited file
  r.FHour = 7;
  r.FMinute = 3;
  r.FScenePage = 0;
  r.FSceneIndex = 1;
  editor.Load(r, f.targets);
  EXPECT_EQ(editor.cbDay->currentText(), "?");
  EXPECT_EQ(editor.cbHour->currentText(), "7AM");
  EXPECT_EQ(editor.btChooseAnotherScene->text(), "Scenes: [1 S] - Intro");
  // Storing without touching the day keeps 45 although the field can only show "?". Opening and
  // confirming a rule thus does not silently replace a value the list lacks.
  editor.Store(r);
  EXPECT_EQ(r.FDay, 45) << "kept while the user leaves the field";
  struct {
    int dayEntry;
    int32_t stored;
  } days[] = {{0, -1}, {1, 1}, {31, 31}};
  // Entry 0 is "*" and is stored as -1. The days follow it, so entry 31 is day 31.
  for (const auto &d : days) {
    editor.cbDay->setCurrentIndex(d.dayEntry);
    editor.Store(r);
    EXPECT_EQ(r.FDay, d.stored) << d.dayEntry;
  }
  editor.cbHour->setCurrentIndex(0);
  editor.Store(r);
  EXPECT_EQ(r.FHour, -1);
}

TEST(SchedulerEditor, SwitchingKindThenCancelLeavesTheRuleAndOkNeedsATarget) {
  TSchedulerWindowFixture f;
  TSchedulerRule r;
  r.FHour = 8;
  r.FScenePage = 0;
  r.FSceneIndex = 1;
  {
    TfrmSchedulerEdit editor;
    // Edit does not return until the dialog is closed, so the clicks must be arranged beforehand.
    // The editor works on its own values and writes the rule only on OK.
    whenShown<TfrmSchedulerEdit>([](TfrmSchedulerEdit *d) {
      QTest::mouseClick(d->rbTimeline, Qt::LeftButton);
      QTest::mouseClick(d->btCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(editor.Edit(r, f.targets));
    EXPECT_EQ(r.FRuleType, rtScene);
    EXPECT_EQ(r.FSceneIndex, 1);
  }
  // Without a scene, or a timeline without a name, OK is refused.
  TfrmSchedulerEdit editor;
  TSchedulerRule none;
  editor.Load(none, f.targets);
  EXPECT_FALSE(editor.btOk->isEnabled());
  EXPECT_EQ(editor.btChooseAnotherScene->text(), "Scenes: None");
  // Turning a timeline off needs no target, so the target button disappears and OK is allowed at
  // once.
  QTest::mouseClick(editor.rbTurnTimeLineOff, Qt::LeftButton);
  EXPECT_TRUE(editor.btOk->isEnabled());
  // The editor itself is never shown here, so isVisible would be false in any case. isVisibleTo
  // tells whether the button would appear with its parent.
  EXPECT_FALSE(editor.btChooseAnotherScene->isVisibleTo(&editor));
  QTest::mouseClick(editor.rbTimeline, Qt::LeftButton);
  EXPECT_FALSE(editor.btOk->isEnabled());
  EXPECT_TRUE(editor.btChooseAnotherScene->isVisibleTo(&editor));
  whenShown<TfrmTimelineChoose>([](TfrmTimelineChoose *d) {
    d->lstTimelines->setCurrentRow(0);
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
  QTest::mouseClick(editor.btChooseAnotherScene, Qt::LeftButton);
  EXPECT_EQ(editor.btChooseAnotherScene->text(), "Timeline: Show");
  EXPECT_TRUE(editor.btOk->isEnabled());
  editor.Store(none);
  EXPECT_EQ(none.FRuleType, rtTimeline);
  EXPECT_EQ(none.FRuleParameter, "Show");
  EXPECT_EQ(none.FScenePage, -1);
  // Cancel in the picker empties the name: "Timeline: " and OK refused again.
  whenShown<TfrmTimelineChoose>([](TfrmTimelineChoose *d) { QTest::mouseClick(d->btCancel, Qt::LeftButton); });
  // The earlier choice Show is not kept: the button reads as for a timeline that never had a name.
  QTest::mouseClick(editor.btChooseAnotherScene, Qt::LeftButton);
  EXPECT_EQ(editor.btChooseAnotherScene->text(), "Timeline: None");
  EXPECT_FALSE(editor.btOk->isEnabled());
}

}  // namespace
