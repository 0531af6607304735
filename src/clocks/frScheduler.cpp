/*
 * Shows and edits the scheduler's rules on one tab and the occurrences they produce on another.
 * Edits go straight into the live TScheduler, so closing the dialog has nothing to undo; only the
 * enabled box waits until done. After an edit, changed rebuilds the rule rows and tells the owner
 * through OnRulesChanged. Row number and rule index are the same thing, so the rows have to be
 * rebuilt whenever rules are added, removed or moved. The calendar tab is recomputed when it is
 * shown or the window becomes active, with "now" taken from the scheduler's own clock.
 */
#include "clocks/frScheduler.h"

#include "clocks/LocalClock.h"
#include "clocks/SchedulerViewer.h"
#include "model/DMXPublicGui.h"
#include "ui/ScreenDPI.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QVBoxLayout>
#include "ui/sListBox.h"
#include "ui/DialogRoutines.h"

namespace {
// The layout takes buttons in call order, so the order of the calls is the order on screen.
TsBitBtn *SchedulerButton(QWidget *owner, QBoxLayout *layout, const char *name, const QString &text) {
  auto *b = new TsBitBtn(owner);
  b->setObjectName(QLatin1String(name));
  b->setText(text);
  layout->addWidget(b);
  return b;
}
}  // namespace

TfrmScheduler::TfrmScheduler(QWidget *AOwner, TScheduler &AScheduler, const TSchedulerColors &colors,
                             const TSchedulerTargets &targets)
    : QDialog(AOwner), Scheduler(AScheduler), FTargets(targets) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmScheduler"));
  setWindowTitle(lScheduler);
  auto *layout = new QVBoxLayout(this);
  pageScheduler = new TsPageControl(this);
  pageScheduler->setObjectName(QStringLiteral("pageScheduler"));
  layout->addWidget(pageScheduler, 1);

  tsRules = new QWidget;
  tsRules->setObjectName(QStringLiteral("tsRules"));
  auto *rules = new QHBoxLayout(tsRules);
  lstRules = new TsListView(tsRules);
  lstRules->setObjectName(QStringLiteral("lstRules"));
  lstRules->setUniformRowHeights(true);
  lstRules->setSelectionMode(QAbstractItemView::SingleSelection);
  lstRules->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstRules->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstRules->setHeaderLabels({lSchedulerRule, lSchedulerDay, lSchedulerMonth, lSchedulerWeekday, lSchedulerHour,
                             lSchedulerMinute, lSchedulerSceneTimeline});
  // Columns 0 to 5 are narrow and centred, the weekday (3) being wider than the others; column 6
  // holds the description and keeps its default alignment.
  for (int c = 0; c < 6; ++c) {
    lstRules->setColumnWidth(c, ScaleToScreen(c == 3 ? 90 : 65));
    lstRules->headerItem()->setTextAlignment(c, Qt::AlignCenter);
  }
  lstRules->setColumnWidth(6, ScaleToScreen(300));
  rules->addWidget(lstRules, 1);
  auto *ruleButtons = new QVBoxLayout;
  rules->addLayout(ruleButtons);
  btUp = SchedulerButton(tsRules, ruleButtons, "btUp", lProgramUp);
  btDown = SchedulerButton(tsRules, ruleButtons, "btDown", lProgramDown);
  btDuplicate = SchedulerButton(tsRules, ruleButtons, "btDuplicate", lDuplicate);
  btAdd = SchedulerButton(tsRules, ruleButtons, "btAdd", lAdd);
  btEdit = SchedulerButton(tsRules, ruleButtons, "btEdit", lEdit);
  btRemove = SchedulerButton(tsRules, ruleButtons, "btRemove", lRemove);
  btRemoveAll = SchedulerButton(tsRules, ruleButtons, "btRemoveAll", lRemoveAll);
  ruleButtons->addStretch(1);
  pageScheduler->addTab(tsRules, lSchedulerTabRules);

  tsCalendar = new QWidget;
  tsCalendar->setObjectName(QStringLiteral("tsCalendar"));
  auto *calendar = new QVBoxLayout(tsCalendar);
  auto *year = new QHBoxLayout;
  calendar->addLayout(year);
  lbYear = new QLabel(lYear, tsCalendar);
  lbYear->setObjectName(QStringLiteral("lbYear"));
  cbYear = new TsComboBox(tsCalendar);
  cbYear->setObjectName(QStringLiteral("cbYear"));
  year->addWidget(lbYear);
  year->addWidget(cbYear);
  year->addStretch(1);
  auto *days = new QHBoxLayout;
  calendar->addLayout(days, 1);
  sv = new TSchedulerViewer(tsCalendar);
  sv->SetRowHeight(ScaleToScreen(27));
  sv->SetDayColumnWidth(ScaleToScreen(13));
  sv->SetMonthColumnWidth(ScaleToScreen(40));
  sv->SetBackgroundColor(colors.Background);
  sv->SetTextColor(colors.Text);
  sv->SetEventColor(colors.Cursor);
  sv->SetWeekendColor(colors.Weekend);
  days->addWidget(sv, 0, Qt::AlignTop);
  auto *dayEvents = new QVBoxLayout;
  days->addLayout(dayEvents, 1);
  lbDate = new QLabel(tsCalendar);
  lbDate->setObjectName(QStringLiteral("lbDate"));
  lbDate->setAlignment(Qt::AlignCenter);
  lbDate->setFrameShape(QFrame::StyledPanel);
  lstEvents = new TsListBox(tsCalendar);
  lstEvents->setObjectName(QStringLiteral("lstEvents"));
  dayEvents->addWidget(lbDate);
  dayEvents->addWidget(lstEvents, 1);
  pageScheduler->addTab(tsCalendar, lSchedulerTabCalendar);
  pageScheduler->setCurrentWidget(tsRules);

  auto *bottom = new QHBoxLayout;
  layout->addLayout(bottom);
  ckEnabled = new TsCheckBox(this);
  ckEnabled->setObjectName(QStringLiteral("ckEnabled"));
  ckEnabled->setText(lSchedulerEnabled);
  bottom->addWidget(ckEnabled);
  bottom->addStretch(1);
  btOk = SchedulerButton(this, bottom, "btOk", TextOr(lOk, "OK"));
  btOk->setDefault(true);
  HDPIResizeButtons(this);

  connect(btAdd, &QPushButton::clicked, this, &TfrmScheduler::btAddClick);
  connect(btEdit, &QPushButton::clicked, this, &TfrmScheduler::btEditClick);
  connect(btDuplicate, &QPushButton::clicked, this, &TfrmScheduler::btDuplicateClick);
  connect(btRemove, &QPushButton::clicked, this, &TfrmScheduler::btRemoveClick);
  connect(btRemoveAll, &QPushButton::clicked, this, &TfrmScheduler::btRemoveAllClick);
  connect(btUp, &QPushButton::clicked, this, &TfrmScheduler::btUpClick);
  connect(btDown, &QPushButton::clicked, this, &TfrmScheduler::btDownClick);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(lstRules, &QTreeWidget::itemSelectionChanged, this, &TfrmScheduler::RefreshButtons);
  // Going through the button makes a double-click obey the same enabled state as a click on Edit.
  connect(lstRules, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (btEdit->isEnabled())
      btEdit->click();
  });
  // Connected only once both tabs are in place; adding the first tab already changes the current
  // one, and RefreshCalendar needs the viewer and the event list to exist.
  connect(pageScheduler, &QTabWidget::currentChanged, this, &TfrmScheduler::RefreshCalendar);
  connect(cbYear, &QComboBox::currentIndexChanged, this, [this] { sv->SetYear(cbYear->currentText().toInt()); });
  sv->SetOnDateChange([this](TSchedulerViewer *) {
    lbDate->setText(QLocale::system().toString(sv->SelectedDate(), QLocale::ShortFormat));
    RefreshEventsInDay();
  });

  const int thisYear = SchedulerNow().date().year();
  {
    // The year box is already connected, so its signal is held back while it fills; the viewer
    // gets its year explicitly below.
    const QSignalBlocker block(cbYear);
    cbYear->addItems({QString::number(thisYear), QString::number(thisYear + 1)});
    cbYear->setCurrentIndex(0);
  }
  sv->SetYear(thisYear);
  sv->SetSelectedDate(SchedulerNow().date());
  lbDate->setText(QLocale::system().toString(sv->SelectedDate(), QLocale::ShortFormat));
  RefreshEventsInDay();
  // Only read back in done; ticking the box does not touch the scheduler while the dialog is open.
  ckEnabled->setChecked(Scheduler.Enabled());
  RefreshRuleList();
  AutoSizeCheckBox(this);
}

QDateTime TfrmScheduler::SchedulerNow() const { return Scheduler.Clock().Now(); }

void TfrmScheduler::changed() {
  RefreshRuleList();
  if (OnRulesChanged)
    OnRulesChanged();
}

// Turns the selected row into a rule index, or -1. The test against Count matters while the rows
// lag behind the rules: after the last of 4 rules is deleted, row 3 still exists but no longer
// stands for a rule.
int TfrmScheduler::SelectedRule() const {
  const QList<QTreeWidgetItem *> items = lstRules->selectedItems();
  if (items.isEmpty())
    return -1;
  const int i = lstRules->indexOfTopLevelItem(items.first());
  return i < Scheduler.Count() ? i : -1;
}

// A row that does not exist leaves the selection alone; the buttons are refreshed either way.
void TfrmScheduler::SelectRule(int i) {
  if (QTreeWidgetItem *row = lstRules->topLevelItem(i)) {
    lstRules->setCurrentItem(row);
    row->setSelected(true);
  }
  RefreshButtons();
}

// Rebuilds all rows and keeps the selection by position, not by rule. The position must be read
// before clear, which drops the selection. Signals are blocked during the rebuild, so
// RefreshButtons is called by hand at the end.
void TfrmScheduler::RefreshRuleList() {
  const int selected = SelectedRule();
  lstRules->setUpdatesEnabled(false);
  {
    const QSignalBlocker block(lstRules);
    lstRules->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(Scheduler.Count());
    for (int i = 0; i < Scheduler.Count(); ++i) {
      const TSchedulerRule &r = Scheduler.Rule(i);
      auto *row = new QTreeWidgetItem({QString::number(i), FLists.DayText(r.FDay), FLists.MonthText(r.FMonth),
                                       FLists.WeekDayText(r.FWeekDay), FLists.HourText(r.FHour),
                                       FLists.MinuteText(r.FMinute), SchedulerRuleDescription(r, FTargets, true)});
      for (int c = 1; c < 6; ++c)
        row->setTextAlignment(c, Qt::AlignCenter);
      rows << row;
    }
    lstRules->addTopLevelItems(rows);
    if (selected >= 0 && selected < Scheduler.Count()) {
      lstRules->setCurrentItem(rows[selected]);
      rows[selected]->setSelected(true);
    }
  }
  lstRules->setUpdatesEnabled(true);
  RefreshButtons();
}

void TfrmScheduler::RefreshButtons() {
  const int i = SelectedRule();
  btAdd->setEnabled(true);
  btRemove->setEnabled(i >= 0);
  btEdit->setEnabled(i >= 0);
  btDuplicate->setEnabled(i >= 0);
  btRemoveAll->setEnabled(Scheduler.Count() > 0);
  // With 3 rules, Down works for rows 0 and 1 and Up for rows 1 and 2; without a selection (-1)
  // both are off.
  btDown->setEnabled(i >= 0 && i < Scheduler.Count() - 1);
  btUp->setEnabled(i > 0);
}

// Searching 300 days of rules is work worth doing only while the calendar is on view, hence the
// early return. The period starts at the current minute, so the viewer's list holds no past
// occurrences.
void TfrmScheduler::RefreshCalendar() {
  if (pageScheduler->currentWidget() != tsCalendar)
    return;
  const QDateTime now = SchedulerNow();
  sv->FSchedulerEventList.Clear();
  Scheduler.EventsInPeriod(now, now.addDays(300), sv->FSchedulerEventList);
  sv->update();
  RefreshEventsInDay();  // the rules may have changed on the other tab
}

void TfrmScheduler::RefreshEventsInDay() {
  lstEvents->clear();
  const QDateTime from(sv->SelectedDate(), QTime(0, 0));
  TSchedulerEventList events;
  // The end of the period is included, so it stops at 23:59; ending at the next midnight would
  // also list that day's 00:00 event.
  Scheduler.EventsInPeriod(from, from.addDays(1).addSecs(-60), events);
  const QLocale locale = QLocale::system();
  for (const auto &e : events.Items) {
    int index = -1;
    // Rules are matched by address because two rules may have equal contents. The number found is
    // the one in the first column of the rules tab.
    for (int i = 0; i < Scheduler.Count(); ++i)
      if (&Scheduler.Rule(i) == e->FSchedulerRule)
        index = i;
    // Built from the minute of the day, not from DateTime, so a time skipped by a clock change
    // still reads as the rule states it: 870 gives 14:30.
    const QString time = locale.toString(QTime(e->MinuteOfDay() / 60, e->MinuteOfDay() % 60), QLocale::LongFormat);
    lstEvents->addItem(QStringLiteral("[%1] ").arg(index) + time + QStringLiteral(": ") +
                       (e->FSchedulerRule ? SchedulerRuleDescription(*e->FSchedulerRule, FTargets, false) : QString()));
  }
}

void TfrmScheduler::changeEvent(QEvent *event) {
  // Qt sends this event on losing activation as well; only gaining it refreshes, for instance on
  // return from another window.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    RefreshCalendar();
  QDialog::changeEvent(event);
}

// EditRule, when set, takes the place of the modal editor. Either way, true means the rule was
// accepted and the caller may store it.
bool TfrmScheduler::editRule(TSchedulerRule &rule) {
  if (EditRule)
    return EditRule(rule, FTargets);
  TfrmSchedulerEdit editor(this);
  return editor.Edit(rule, FTargets);
}

void TfrmScheduler::btAddClick() {
  TSchedulerRule rule;
  // The selected rule serves as the template for the new one; without a selection the editor
  // starts from the defaults, midnight on any day.
  if (const int i = SelectedRule(); i >= 0)
    rule.Assign(Scheduler.Rule(i));
  if (!editRule(rule))
    return;
  Scheduler.Add().Assign(rule);
  changed();
  SelectRule(Scheduler.Count() - 1);
}

void TfrmScheduler::btEditClick() {
  const int i = SelectedRule();
  if (i < 0)
    return;
  // The live rule changes only when the editor closes with OK.
  TSchedulerRule rule = Scheduler.Rule(i);
  if (!editRule(rule))
    return;
  // The editor runs its own event loop, so the index is checked again before it is used.
  if (i < Scheduler.Count())
    Scheduler.Rule(i).Assign(rule);
  changed();
}

// The copy goes to the end of the list and the selection stays on the original. As the first
// matching rule wins, the copy has no effect until one of the two is changed.
void TfrmScheduler::btDuplicateClick() {
  const int i = SelectedRule();
  if (i < 0)
    return;
  const TSchedulerRule copy = Scheduler.Rule(i);
  Scheduler.Add().Assign(copy);
  changed();
}

void TfrmScheduler::btRemoveClick() {
  const int i = SelectedRule();
  if (i < 0)
    return;
  Scheduler.Delete(i);
  // Otherwise RefreshRuleList would select the rule that slid into the freed position, and a
  // second click on Remove would delete it.
  lstRules->clearSelection();
  changed();
}

void TfrmScheduler::btRemoveAllClick() {
  lstRules->clearSelection();
  Scheduler.Clear();
  changed();
}

// Position is priority when rules share a minute, so a move can change which one fires. A step
// past either end does nothing: from row 0, a delta of -1 gives -1 and returns.
void TfrmScheduler::move(int delta) {
  const int i = SelectedRule();
  if (i < 0 || i + delta < 0 || i + delta >= Scheduler.Count())
    return;
  Scheduler.Move(i, i + delta);
  lstRules->clearSelection();
  changed();
  // The selection follows the moved rule, so repeated clicks carry the same rule further.
  SelectRule(i + delta);
}

// OK, Escape and the window's close button all end here, so the enabled state is applied however
// the dialog is closed.
void TfrmScheduler::done(int result) {
  Scheduler.SetEnabled(ckEnabled->isChecked());
  QDialog::done(result);
}
