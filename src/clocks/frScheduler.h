#pragma once
// The scheduler window: the show's rules in priority order (add, edit, duplicate, remove, remove
// all, up and down), a year calendar marking the events of the coming 300 days with the events
// of a chosen day, and the check box that enables the scheduler. Every edit acts on the live
// rule list at once; the clock keeps running.

#include "clocks/frSchedulerEdit.h"
#include "ui/sBitBtn.h"
#include "ui/sListView.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class TSchedulerViewer;
class TsCheckBox;
class TsComboBox;
class TsPageControl;

struct TSchedulerColors {
  QColor Background, Text, Weekend, Cursor;
};

class TfrmScheduler : public QDialog {
  Q_OBJECT
public:
  TfrmScheduler(QWidget *AOwner, TScheduler &AScheduler, const TSchedulerColors &colors,
                const TSchedulerTargets &targets);

  // Runs the rule editor on a rule; true after OK. Unset: a TfrmSchedulerEdit, modal.
  std::function<bool(TSchedulerRule &rule, const TSchedulerTargets &targets)> EditRule;
  // Called after every change of the rules (the show is marked modified).
  std::function<void()> OnRulesChanged;

  void RefreshRuleList();
  void RefreshButtons();
  void RefreshEventsInDay();
  // The calendar's marks: the events from now to now + 300 days (only while its tab is shown).
  void RefreshCalendar();
  int SelectedRule() const;
  void SelectRule(int i);

  void btAddClick();
  void btEditClick();
  void btDuplicateClick();
  void btRemoveClick();
  void btRemoveAllClick();
  void btUpClick() { move(-1); }
  void btDownClick() { move(1); }

  TsPageControl *pageScheduler;
  QWidget *tsRules, *tsCalendar;
  TsListView *lstRules;
  TsBitBtn *btUp, *btDown, *btDuplicate, *btAdd, *btEdit, *btRemove, *btRemoveAll, *btOk;
  QLabel *lbYear, *lbDate;
  TsComboBox *cbYear;
  TSchedulerViewer *sv;
  QListWidget *lstEvents;
  TsCheckBox *ckEnabled;

protected:
  void done(int result) override;
  void changeEvent(QEvent *event) override;

private:
  QDateTime SchedulerNow() const;
  bool editRule(TSchedulerRule &rule);
  void move(int delta);
  void changed();

  TScheduler &Scheduler;
  TSchedulerTargets FTargets;
  TSchedulerFieldLists FLists;
};
