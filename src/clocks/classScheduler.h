#pragma once
// The show's calendar rules and the one-second clock that fires them. A rule names a minute of
// the calendar (weekday, day, month and hour may each be left open with -1) and one of eleven
// actions; when the clock finds a rule for the current minute it calls the operation the main
// window bound to that action. The same search yields future events (calendar, a day's list)
// and the most recent past one (the last scheduled scene when a show is opened).
//
// When several rules match one minute only the first in list order counts, for the clock and
// for every search alike. Searches step a day at a time: per day only the rules that can meet
// that date are looked at, so a year of searching costs a few hundred passes over the rules.
//
// User-interface thread only; the output cycle never reads the rules.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/XMLUtil.h"

class ILocalClock;

enum TRuleType : int32_t {
  rtScene = 0,
  rtTimeline = 1,
  rtTimelineList = 2,
  rtTimelineOff = 3,
  rtCueOn = 4,
  rtCueOff = 5,
  rtSceneList = 6,
  rtSceneListOff = 7,
  rtCloudRemoteOn = 8,
  rtCloudRemoteOff = 9,
  rtReleaseAll = 10,
};

class TSchedulerRule {
public:
  int32_t FDay = -1;
  int32_t FHour = 0;
  int32_t FMinute = 0;
  int32_t FMonth = -1;
  int32_t FWeekDay = -1;  // 1 = Sunday .. 7 = Saturday
  int32_t FScenePage = -1;
  int32_t FSceneIndex = -1;
  QString FRuleParameter;
  // The ordinal as read; a number beyond the known actions is kept (and written back) but never
  // dispatched.
  int32_t FRuleType = rtScene;
  int32_t FCuePage = 0;
  int32_t FCueIndex = 0;
  int32_t FCloudRemoteIndex = 0;

  void SetDay(int32_t v) { FDay = v; }
  void SetHour(int32_t v) { FHour = v; }
  void SetMinute(int32_t v) { FMinute = v; }
  void SetMonth(int32_t v) { FMonth = v; }
  void SetWeekDay(int32_t v) { FWeekDay = v; }
  void SetScenePage(int32_t v) { FScenePage = v; }
  void SetSceneIndex(int32_t v) { FSceneIndex = v; }
  void SetRuleParameter(const QString &v) { FRuleParameter = v; }
  void SetRuleType(int32_t v) { FRuleType = v; }
  void SetCuePage(int32_t v) { FCuePage = v; }
  void SetCueIndex(int32_t v) { FCueIndex = v; }
  void SetCloudRemoteIndex(int32_t v) { FCloudRemoteIndex = v; }
  void Assign(const TSchedulerRule &other) { *this = other; }

  // Whether the rule can fire on that date (weekday 1 = Sunday) / in that minute of it. A field
  // out of its range (only possible from an edited file) never matches.
  bool MatchesDay(int32_t day, int32_t month, int32_t weekDay) const;
  bool MatchesTime(int32_t hour, int32_t minute) const;
};

// One occurrence of a rule, always on a whole minute.
class TSchedulerEvent {
public:
  const TSchedulerRule *FSchedulerRule = nullptr;  // not owned
  // The local date-time of the occurrence (made when asked: a calendar of many events seldom
  // needs it, and each costs a time-zone lookup).
  QDateTime DateTime() const { return QDateTime(FDate, QTime(FMinuteOfDay / 60, FMinuteOfDay % 60)); }
  uint16_t FDay = 0, FHour = 0, FMinute = 0, FMonth = 0, FYear = 0;

  void SetDateTime(const QDateTime &value);
  void SetSchedulerRule(const TSchedulerRule *rule) { FSchedulerRule = rule; }
  // The date and minute of the day, without the time zone's gaps getting in the way.
  QDate Date() const { return FDate; }
  int32_t MinuteOfDay() const { return FMinuteOfDay; }
  void SetMinute(const QDate &date, int32_t minuteOfDay);

private:
  QDate FDate;
  int32_t FMinuteOfDay = 0;
};

class TSchedulerEventList {
public:
  std::vector<std::unique_ptr<TSchedulerEvent>> Items;
  void Clear() { Items.clear(); }
  int Count() const { return static_cast<int>(Items.size()); }
  TSchedulerEvent &operator[](int i) { return *Items[static_cast<size_t>(i)]; }
  // Bit h set when an event of the list lies on that date in hour h.
  uint32_t UsedHoursInDay(int32_t year, int32_t month, int32_t day) const;
};

using TScheduler2ParametersNotifyEvent = std::function<void(int32_t, int32_t)>;
using TScheduler1ParameterNofityEvent = std::function<void(const QString &)>;

class TScheduler {
public:
  // The clock is read by every tick and by the searches "from now"; null: the computer's.
  explicit TScheduler(ILocalClock *clock = nullptr);
  ~TScheduler();
  TScheduler(const TScheduler &) = delete;
  TScheduler &operator=(const TScheduler &) = delete;

  void Clear();
  // The clock the rules are fired by (the windows show "now" by it too).
  ILocalClock &Clock() const { return FClock; }
  int Count() const { return static_cast<int>(FRules.size()); }
  TSchedulerRule &Rule(int i) { return *FRules[static_cast<size_t>(i)]; }
  const TSchedulerRule &Rule(int i) const { return *FRules[static_cast<size_t>(i)]; }
  TSchedulerRule &Add();
  void Delete(int i);
  // Moves rule `from` to place `to` (rules between shift by one); nothing when either is no rule.
  void Move(int from, int to);
  // Appends a rule made elsewhere (the rule editor's new rule, a copy).
  TSchedulerRule &Append(std::unique_ptr<TSchedulerRule> rule);

  // The "scheduler" element: Define reads its "rule" children (clearing first), getXML appends
  // it (always, also without rules) under the parent.
  void Define(TXMLNode node);
  void getXML(TXMLNode parentNode) const;

  // The first rule in list order for that minute, or null (also for a date that does not exist).
  const TSchedulerRule *SearchRule(uint16_t day, uint16_t month, uint16_t year, uint16_t hour, uint16_t minute) const;
  // The first occurrence at or after (at or before) the minute of startDate, looking at most
  // dayCountLimit days past that date; found tells whether there was one (else event is
  // untouched).
  void NextEvent(const QDateTime &startDate, int32_t dayCountLimit, TSchedulerEvent &event, bool &found) const;
  void PriorEvent(const QDateTime &startDate, int32_t dayCountLimit, TSchedulerEvent &event, bool &found) const;
  // Every occurrence from startDate to endDate (included).
  void EventsInPeriod(const QDateTime &startDate, const QDateTime &endDate, TSchedulerEventList &list) const;

  // The clock tick (the timer's, every second): fires the rule of the current minute once.
  void OnTimerTimer();
  void Pause();
  void Resume();
  bool Running() const { return FTimer.isActive(); }
  void SetEnabled(bool value) { FEnabled = value; }
  bool Enabled() const { return FEnabled; }
  // The most recent occurrence within 30 days, when it is a scene rule, recalls its scene.
  void SearchAndActivateLastSceneInOneMonth();

  void SetOnSchedulerChangeScene(TScheduler2ParametersNotifyEvent e) { FOnSchedulerChangeScene = std::move(e); }
  void SetOnSchedulerTimeline(TScheduler1ParameterNofityEvent e) { FOnSchedulerTimeline = std::move(e); }
  void SetOnSchedulerTimelineList(TScheduler1ParameterNofityEvent e) { FOnSchedulerTimelineList = std::move(e); }
  void SetOnSchedulerTimelineOff(TScheduler1ParameterNofityEvent e) { FOnSchedulerTimelineOff = std::move(e); }
  void SetOnSchedulerActivateCue(TScheduler2ParametersNotifyEvent e) { FOnSchedulerActivateCue = std::move(e); }
  void SetOnSchedulerDeActivateCue(TScheduler2ParametersNotifyEvent e) { FOnSchedulerDeActivateCue = std::move(e); }
  void SetOnSchedulerSceneList(TScheduler1ParameterNofityEvent e) { FOnSchedulerSceneList = std::move(e); }
  void SetOnSchedulerSceneListOff(TScheduler1ParameterNofityEvent e) { FOnSchedulerSceneListOff = std::move(e); }
  void SetOnSchedulerActivateCloudRemote(TScheduler2ParametersNotifyEvent e) {
    FOnSchedulerActivateCloudRemote = std::move(e);
  }
  void SetOnSchedulerDeActivateCloudRemote(TScheduler2ParametersNotifyEvent e) {
    FOnSchedulerDeActivateCloudRemote = std::move(e);
  }
  void SetOnSchedulerReleaseAll(TScheduler1ParameterNofityEvent e) { FOnSchedulerReleaseAll = std::move(e); }

  // The minute the clock last fired (all -1 until then).
  int32_t lastRunnedHour = -1, lastRunnedMinute = -1, lastRunnedDay = -1, lastRunnedMonth = -1;
  TSchedulerEvent nextEventToRun;

private:
  // The first matching minute of a date at or after (before) fromMinute, with its rule; -1 when
  // none.
  int32_t firstMinuteOfDay(const QDate &date, int32_t fromMinute, const TSchedulerRule *&rule) const;
  int32_t lastMinuteOfDay(const QDate &date, int32_t toMinute, const TSchedulerRule *&rule) const;
  void nextFrom(QDate date, int32_t from, int32_t dayCountLimit, TSchedulerEvent &event, bool &found) const;
  const TSchedulerRule *firstRuleAt(const QDate &date, int32_t minuteOfDay) const;
  void dispatch(const TSchedulerRule &rule);

  ILocalClock &FClock;
  std::vector<std::unique_ptr<TSchedulerRule>> FRules;
  QTimer FTimer;
  bool FEnabled = false;
  TScheduler2ParametersNotifyEvent FOnSchedulerChangeScene;
  TScheduler1ParameterNofityEvent FOnSchedulerTimeline;
  TScheduler1ParameterNofityEvent FOnSchedulerTimelineList;
  TScheduler1ParameterNofityEvent FOnSchedulerTimelineOff;
  TScheduler2ParametersNotifyEvent FOnSchedulerDeActivateCue;
  TScheduler2ParametersNotifyEvent FOnSchedulerActivateCue;
  TScheduler2ParametersNotifyEvent FOnSchedulerDeActivateCloudRemote;
  TScheduler2ParametersNotifyEvent FOnSchedulerActivateCloudRemote;
  TScheduler1ParameterNofityEvent FOnSchedulerSceneListOff;
  TScheduler1ParameterNofityEvent FOnSchedulerSceneList;
  TScheduler1ParameterNofityEvent FOnSchedulerReleaseAll;
};

// Weekday of a date as the rules count it: 1 = Sunday .. 7 = Saturday.
inline int32_t SchedulerWeekDay(const QDate &date) { return date.dayOfWeek() % 7 + 1; }
