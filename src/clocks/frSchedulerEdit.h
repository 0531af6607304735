#pragma once
// The rule editor of the scheduler: a rule's calendar fields, its kind and its target, picked
// with the scene, timeline, timeline-list, cue and scene-list pickers. The editor remembers one
// target per kind, so switching the kind back and forth loses nothing; only OK writes the rule.
// OK stays disabled while a scene rule has no scene or a timeline, timeline-list or scene-list
// rule has no name (such a rule would never fire, and a scene rule without one is dropped when
// the show is read again).

#include "clocks/classScheduler.h"
#include "ui/sBitBtn.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QLabel;
class TExtraFunctionController;
class TSceneLists;
class TState;
class TStates;
class TTimelineLists;
class TTimelines;
class TsComboBox;
class TsRadioButton;

// What the scheduler's windows list and pick targets from (none owned; any may be null).
struct TSchedulerTargets {
  TStates *Scenes = nullptr;
  TTimelines *Timelines = nullptr;
  TTimelineLists *TimelineLists = nullptr;
  TExtraFunctionController *Cues = nullptr;
  TExtraFunctionController *CloudRemote = nullptr;
  TSceneLists *SceneLists = nullptr;
  // The shared scene picker: a scene, or null when cancelled. Unset: no scene can be picked.
  std::function<TState *()> ChooseScene;
};

// The five lists of the calendar fields, from the language's comma texts.
struct TSchedulerFieldLists {
  QStringList Day, Month, WeekDay, Hour, Minute;
  TSchedulerFieldLists();
  // Day, month, weekday, hour, minute for 0..4.
  const QStringList &Field(size_t i) const;
  // The texts of a rule's fields as the rule list shows them; "?" for a value outside its list.
  QString DayText(int32_t v) const;
  QString MonthText(int32_t v) const;
  QString WeekDayText(int32_t v) const;
  QString HourText(int32_t v) const;
  QString MinuteText(int32_t v) const;
};

// A rule's kind and target in words: "Scenes: [1 A] - Intro", "Activate cue: (0/3) Strobe", ...
// A missing target reads lNone, or nothing at all when `noneWhenMissing` is false.
QString SchedulerRuleDescription(const TSchedulerRule &rule, const TSchedulerTargets &targets, bool noneWhenMissing);

class TfrmSchedulerEdit : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSchedulerEdit(QWidget *parent = nullptr);

  // Shows the editor on the rule: true after OK, with the rule written; false leaves it as it was.
  bool Edit(TSchedulerRule &sr, const TSchedulerTargets &targets);
  // Fills the controls from the rule (the first half of Edit), and writes them back (OK).
  void Load(const TSchedulerRule &sr, const TSchedulerTargets &targets);
  void Store(TSchedulerRule &sr) const;
  // The checked kind.
  int32_t CheckedKind() const;
  // Whether the checked kind has the target it needs.
  bool HasTarget() const;

  void rbScenesClick();
  void btChooseAnotherSceneClick();

  std::array<TsComboBox *, 5> combos{};  // day, month, weekday, hour, minute
  TsComboBox *cbDay, *cbMonth, *cbWeekday, *cbHour, *cbMinute;
  QLabel *lbDay, *lbMonth, *lbWeekday, *lbHour, *lbMinute;
  // One per kind, in the order of TRuleType.
  std::array<TsRadioButton *, 11> kinds{};
  TsRadioButton *rbScenes, *rbTimeline, *rbTimelineList, *rbTurnTimeLineOff, *rbActivateCue, *rbDeActivateCue,
      *rbSceneList, *rbSceneListOff, *rbActivateCloudRemote, *rbDeActivateCloudRemote, *rbReleaseAll;
  TsBitBtn *btChooseAnotherScene;
  TsBitBtn *btOk, *btCancel;

  int32_t lastSelPage = -1, lastSelIndex = -1, lastCuePage = 0, lastCueIndex = 0, lastCloudRemoteIndex = 0;
  QString lastTimelineName, lastTimelineListName, lastSceneListName;

private:
  // The rule the checked kind and the remembered targets make.
  TSchedulerRule targetRule() const;

  TSchedulerTargets FTargets;
  TSchedulerFieldLists FLists;
  // The values each combo showed as "?" (outside its list), kept unless the user picks another.
  std::array<int32_t, 5> FKept{};
  std::array<int, 5> FUnknownEntry{-1, -1, -1, -1, -1};  // the "?" entry of each combo, or -1
  int32_t FKeptKind = -1;
};
