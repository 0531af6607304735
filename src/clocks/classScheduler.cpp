/*
 * Keeps a show's ordered list of timed rules, works out when they fire and calls the handler for a
 * rule's type when its minute comes. The searches go day by day over local dates and minutes of
 * the day, and where several rules share a minute the first in the list wins. A timer tick looks
 * up the current minute through the same lookup and passes the rule to dispatch. The scheduler
 * owns the rules, while events only point at them, so an event must not be used after its rule is
 * deleted or the list is cleared.
 */
#include "clocks/classScheduler.h"

#include "clocks/LocalClock.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cstring>

// Info messages of this category, such as the one in dispatch, stay off until a logging rule
// enables them.
Q_LOGGING_CATEGORY(lcScheduler, "veltrano.clocks.scheduler", QtWarningMsg)

namespace {
constexpr int32_t MINUTES_PER_DAY = 24 * 60;

// The date and minute of a date-time, seconds dropped.
void splitMinute(const QDateTime &when, QDate &date, int32_t &minuteOfDay) {
  date = when.date();
  const QTime t = when.time();
  minuteOfDay = t.hour() * 60 + t.minute();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Rules and events

bool TSchedulerRule::MatchesDay(int32_t day, int32_t month, int32_t weekDay) const {
  // -1 stands for any value, and all three conditions must hold together: day 13 with a weekday
  // set matches only those 13ths that fall on that weekday.
  return (FWeekDay == -1 || FWeekDay == weekDay) && (FDay == -1 || FDay == day) && (FMonth == -1 || FMonth == month);
}

// Only the hour can be left open. A rule with minute -1 does not fire, because the minute is
// compared as it is.
bool TSchedulerRule::MatchesTime(int32_t hour, int32_t minute) const {
  return (FHour == -1 || FHour == hour) && FMinute == minute;
}

void TSchedulerEvent::SetDateTime(const QDateTime &value) {
  QDate date;
  int32_t minute = 0;
  splitMinute(value, date, minute);
  SetMinute(date, minute);
}

void TSchedulerEvent::SetMinute(const QDate &date, int32_t minuteOfDay) {
  if (date == FDate && minuteOfDay == FMinuteOfDay)
    return;
  FDate = date;
  FMinuteOfDay = minuteOfDay;
  FYear = static_cast<uint16_t>(date.year());
  FMonth = static_cast<uint16_t>(date.month());
  FDay = static_cast<uint16_t>(date.day());
  // Minute 605 of the day becomes hour 10, minute 5.
  FHour = static_cast<uint16_t>(minuteOfDay / 60);
  FMinute = static_cast<uint16_t>(minuteOfDay % 60);
}

uint32_t TSchedulerEventList::UsedHoursInDay(int32_t year, int32_t month, int32_t day) const {
  uint32_t hours = 0;
  // Bit h stands for hour h: events at 00:15 and 13:40 give 1 + 8192 = 8193. Several events in one
  // hour set the same bit, and the limit of 24 keeps the shift within 32 bits.
  for (const auto &e : Items)
    if (e->FYear == year && e->FMonth == month && e->FDay == day && e->FHour < 24)
      hours |= 1u << e->FHour;
  return hours;
}

// ---------------------------------------------------------------------------------------------
// The scheduler

TScheduler::TScheduler(ILocalClock *clock) : FClock(clock ? *clock : SystemLocalClock()) {
  // One tick a second gives each minute many chances to be seen, so a late tick does not lose a
  // rule; OnTimerTimer keeps the extra ticks from firing it again.
  FTimer.setInterval(1000);
  QObject::connect(&FTimer, &QTimer::timeout, [this] { OnTimerTimer(); });
  FTimer.start();
}

TScheduler::~TScheduler() {
  Pause();
  Clear();
}

void TScheduler::Clear() {
  // Must come before the rules are freed, as nextEventToRun holds a plain pointer to one of them.
  nextEventToRun.SetSchedulerRule(nullptr);
  FRules.clear();
}

TSchedulerRule &TScheduler::Add() {
  FRules.push_back(std::make_unique<TSchedulerRule>());
  return *FRules.back();
}

void TScheduler::Delete(int i) {
  if (i < 0 || i >= Count())
    return;
  // The last event found must not point at a freed rule.
  if (nextEventToRun.FSchedulerRule == FRules[static_cast<size_t>(i)].get())
    nextEventToRun.SetSchedulerRule(nullptr);
  FRules.erase(FRules.begin() + i);
}

// The target is the place in the finished list: moving 0 to 2 in A, B, C, D gives B, C, A, D. The
// order matters because it decides which rule wins a shared minute. The rule object itself stays
// where it is in memory, so pointers to it remain valid.
void TScheduler::Move(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
    return;
  auto rule = std::move(FRules[static_cast<size_t>(from)]);
  FRules.erase(FRules.begin() + from);
  FRules.insert(FRules.begin() + to, std::move(rule));
}

// Takes ownership; a null pointer appends a rule with default values, so the returned reference is
// valid either way.
TSchedulerRule &TScheduler::Append(std::unique_ptr<TSchedulerRule> rule) {
  FRules.push_back(rule ? std::move(rule) : std::make_unique<TSchedulerRule>());
  return *FRules.back();
}

// Minutes that pass while the timer is stopped are not made up for after Resume, since a tick
// looks at the current minute only.
void TScheduler::Pause() { FTimer.stop(); }

void TScheduler::Resume() { FTimer.start(); }

// ---- The show-file section

void TScheduler::Define(TXMLNode node) {
  Clear();
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
    // Siblings in pugixml can also be comments or text, which are passed over like elements of
    // another name.
    if (child.type() != pugi::node_element || std::strcmp(child.name(), "rule") != 0)
      continue;
    auto rule = std::make_unique<TSchedulerRule>();
    // The numbers are taken without a range check. The searches skip a rule whose minute or hour
    // is out of range.
    rule->FScenePage = getAttributeInteger(child, "ScenePage", -1);
    rule->FSceneIndex = getAttributeInteger(child, "SceneIndex", -1);
    rule->FCuePage = getAttributeInteger(child, "CuePage", 0);
    rule->FCueIndex = getAttributeInteger(child, "CueIndex", 0);
    rule->FCloudRemoteIndex = getAttributeInteger(child, "CloudRemoteIndex", 0);
    rule->FDay = getAttributeInteger(child, "Day", -1);
    rule->FHour = getAttributeInteger(child, "Hour", 0);
    rule->FMinute = getAttributeInteger(child, "Minute", 0);
    rule->FMonth = getAttributeInteger(child, "Month", -1);
    rule->FWeekDay = getAttributeInteger(child, "WeekDay", -1);
    // Shows of older versions named the timeline (or list) of a rule without a type.
    const QString timeline = getAttributeString(child, "TimelineName", QString());
    if (!timeline.isEmpty()) {
      rule->FRuleParameter = timeline;
      rule->FRuleType = rtTimeline;
    }
    const QString timelineList = getAttributeString(child, "TimelineListName", QString());
    if (!timelineList.isEmpty()) {
      rule->FRuleParameter = timelineList;
      rule->FRuleType = rtTimelineList;
    }
    // Read after the older names so that an explicit type or parameter overrides them. Of the
    // older names the list wins over the timeline when both are present.
    if (hasAttribute(child, "RuleType"))
      rule->FRuleType = getAttributeInteger(child, "RuleType", rtScene);
    if (hasAttribute(child, "RuleParameter"))
      rule->FRuleParameter = getAttributeString(child, "RuleParameter", QString());
    // A scene rule without a scene has nothing to do.
    if (rule->FRuleType == rtScene && rule->FScenePage == -1)
      continue;
    FRules.push_back(std::move(rule));
  }
}

// Takes the parent and adds the section itself, whereas Define is given the section. The type and
// parameter are written for each rule, the older timeline names are not.
void TScheduler::getXML(TXMLNode parentNode) const {
  TXMLNode node = AddChild(parentNode, "scheduler");
  for (const auto &r : FRules) {
    TXMLNode rule = AddChild(node, "rule");
    addAttributeInteger(rule, "ScenePage", r->FScenePage);
    addAttributeInteger(rule, "SceneIndex", r->FSceneIndex);
    addAttributeInteger(rule, "CuePage", r->FCuePage);
    addAttributeInteger(rule, "CueIndex", r->FCueIndex);
    addAttributeInteger(rule, "CloudRemoteIndex", r->FCloudRemoteIndex);
    addAttributeInteger(rule, "Day", r->FDay);
    addAttributeInteger(rule, "Hour", r->FHour);
    addAttributeInteger(rule, "Minute", r->FMinute);
    addAttributeInteger(rule, "Month", r->FMonth);
    addAttributeInteger(rule, "WeekDay", r->FWeekDay);
    addAttributeInteger(rule, "RuleType", r->FRuleType);
    addAttributeString(rule, "RuleParameter", r->FRuleParameter);
  }
}

// ---- Searches

const TSchedulerRule *TScheduler::firstRuleAt(const QDate &date, int32_t minuteOfDay) const {
  // The one place that settles which rule owns a minute: the scan stops at the first match in list
  // order. The minute of the day is expected within 0..1439.
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);
  const int32_t weekDay = SchedulerWeekDay(date);
  const int32_t hour = minuteOfDay / 60, minute = minuteOfDay % 60;
  for (const auto &r : FRules)
    if (r->MatchesDay(day, month, weekDay) && r->MatchesTime(hour, minute))
      return r.get();
  return nullptr;
}

const TSchedulerRule *TScheduler::SearchRule(uint16_t day, uint16_t month, uint16_t year, uint16_t hour,
                                             uint16_t minute) const {
  const QDate date(year, month, day);
  // Turns away dates that do not exist, such as 30 February, before the weekday is worked out.
  if (!date.isValid() || hour > 23 || minute > 59)
    return nullptr;
  return firstRuleAt(date, hour * 60 + minute);
}

// Finds the earliest firing at or after fromMinute on this date, or returns -1 and leaves rule
// untouched. Each rule offers its own earliest minute and the smallest one wins.
int32_t TScheduler::firstMinuteOfDay(const QDate &date, int32_t fromMinute, const TSchedulerRule *&rule) const {
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);
  const int32_t weekDay = SchedulerWeekDay(date);
  int32_t best = MINUTES_PER_DAY;
  for (const auto &r : FRules) {
    // A minute of 75 would otherwise spill into the next hour: 9 * 60 + 75 is 10:15.
    if (r->FMinute < 0 || r->FMinute > 59 || !r->MatchesDay(day, month, weekDay))
      continue;
    int32_t t = -1;
    if (r->FHour == -1) {
      // An hourly rule fires in the current hour if its minute is still to come, else in the next.
      // From 10:10 (610) a rule at minute 5 gives 605, too early, so 11:05 (665). From 23:10 the
      // hour becomes 24 and the day has no firing left.
      int32_t h = fromMinute / 60;
      if (h * 60 + r->FMinute < fromMinute)
        ++h;
      if (h <= 23)
        t = h * 60 + r->FMinute;
    } else if (r->FHour >= 0 && r->FHour <= 23) {
      t = r->FHour * 60 + r->FMinute;
      if (t < fromMinute)
        t = -1;
    }
    if (t >= 0 && t < best)
      best = t;
  }
  // 1440 lies past the last minute of a day, so it can only mean that nothing was found.
  if (best == MINUTES_PER_DAY)
    return -1;
  rule = firstRuleAt(date, best);
  return best;
}

// The mirror image of firstMinuteOfDay: the latest firing at or before toMinute, or -1.
int32_t TScheduler::lastMinuteOfDay(const QDate &date, int32_t toMinute, const TSchedulerRule *&rule) const {
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);
  const int32_t weekDay = SchedulerWeekDay(date);
  int32_t best = -1;
  for (const auto &r : FRules) {
    if (r->FMinute < 0 || r->FMinute > 59 || !r->MatchesDay(day, month, weekDay))
      continue;
    int32_t t = -1;
    if (r->FHour == -1) {
      // Up to 10:00 (600) a rule at minute 5 gives 605, too late, so it falls back to 09:05 (545).
      // Before 00:05 the hour becomes -1 and the rule offers nothing.
      int32_t h = toMinute / 60;
      if (h * 60 + r->FMinute > toMinute)
        --h;
      if (h >= 0)
        t = h * 60 + r->FMinute;
    } else if (r->FHour >= 0 && r->FHour <= 23) {
      t = r->FHour * 60 + r->FMinute;
      if (t > toMinute)
        t = -1;
    }
    if (t > best)
      best = t;
  }
  if (best >= 0)
    rule = firstRuleAt(date, best);
  return best;
}

// Seconds are dropped and the start minute counts, so a search from 10:00:45 finds a rule at
// 10:00.
void TScheduler::NextEvent(const QDateTime &startDate, int32_t dayCountLimit, TSchedulerEvent &event,
                           bool &found) const {
  QDate date;
  int32_t from = 0;
  splitMinute(startDate, date, from);
  nextFrom(date, from, dayCountLimit, event, found);
}

void TScheduler::nextFrom(QDate date, int32_t from, int32_t dayCountLimit, TSchedulerEvent &event,
                          bool &found) const {
  // When nothing is found the event keeps its earlier contents; callers must go by found. A limit
  // of 0 searches the start day alone.
  found = false;
  if (FRules.empty() || !date.isValid())
    return;
  // The start day is day 0; each midnight crossed counts one, up to the limit.
  for (int32_t dayCount = 0; dayCount <= dayCountLimit; ++dayCount) {
    const TSchedulerRule *rule = nullptr;
    const int32_t minute = firstMinuteOfDay(date, from, rule);
    if (minute >= 0 && rule) {
      found = true;
      event.SetMinute(date, minute);
      event.SetSchedulerRule(rule);
      return;
    }
    date = date.addDays(1);
    // Only the start day is cut off at the start minute; later days are searched from midnight.
    from = 0;
  }
}

// Walks back from the start minute, which counts itself, to the start of the day dayCountLimit
// days earlier. As in nextFrom, event changes only when found becomes true.
void TScheduler::PriorEvent(const QDateTime &startDate, int32_t dayCountLimit, TSchedulerEvent &event,
                            bool &found) const {
  found = false;
  if (FRules.empty())
    return;
  QDate date;
  int32_t to = 0;
  splitMinute(startDate, date, to);
  if (!date.isValid())
    return;
  for (int32_t dayCount = 0; dayCount <= dayCountLimit; ++dayCount) {
    const TSchedulerRule *rule = nullptr;
    const int32_t minute = lastMinuteOfDay(date, to, rule);
    if (minute >= 0 && rule) {
      found = true;
      event.SetMinute(date, minute);
      event.SetSchedulerRule(rule);
      return;
    }
    date = date.addDays(-1);
    // Earlier days are searched from 23:59 downwards.
    to = MINUTES_PER_DAY - 1;
  }
}

void TScheduler::EventsInPeriod(const QDateTime &startDate, const QDateTime &endDate,
                                TSchedulerEventList &list) const {
  list.Clear();
  if (FRules.empty())
    return;
  QDate date, endDay;
  int32_t from = 0, endMinute = 0;
  splitMinute(startDate, date, from);
  splitMinute(endDate, endDay, endMinute);
  if (!date.isValid() || !endDay.isValid())
    return;
  const QDate startDay = date;
  // Day by day: the minutes at which the day's rules fire, each with the first rule in list
  // order that fires then. Dates and minutes, not instants, so that a day the clocks change on
  // neither loses nor repeats an event.
  std::vector<std::pair<int32_t, int32_t>> firings;  // (minute of the day, rule's place)
  for (; date <= endDay; date = date.addDays(1)) {
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    const int32_t weekDay = SchedulerWeekDay(date);
    // Emptied for each day, since a rule may match one date and not the next.
    firings.clear();
    for (size_t i = 0; i < FRules.size(); ++i) {
      const TSchedulerRule &r = *FRules[i];
      if (r.FMinute < 0 || r.FMinute > 59 || !r.MatchesDay(day, month, weekDay))
        continue;
      if (r.FHour == -1) {
        for (int32_t h = 0; h < 24; ++h)
          firings.emplace_back(h * 60 + r.FMinute, int32_t(i));
      } else if (r.FHour >= 0 && r.FHour <= 23) {
        firings.emplace_back(r.FHour * 60 + r.FMinute, int32_t(i));
      }
    }
    // Pairs sort by minute first and then by place in the list, so the rule that wins a shared
    // minute comes first in its group.
    std::sort(firings.begin(), firings.end());
    // Both ends are inclusive, and a period within one day gets both limits. From 10:00 to 10:00
    // yields an event at 10:00, if there is one.
    const int32_t lo = date == startDay ? from : 0;
    const int32_t hi = date == endDay ? endMinute : MINUTES_PER_DAY - 1;
    int32_t last = -1;
    for (const auto &[minute, index] : firings) {
      if (minute == last)
        continue;  // a later rule at the same minute does not count
      last = minute;
      if (minute < lo || minute > hi)
        continue;
      auto event = std::make_unique<TSchedulerEvent>();
      event->SetMinute(date, minute);
      event->SetSchedulerRule(FRules[size_t(index)].get());
      list.Items.push_back(std::move(event));
    }
  }
}

// ---- The clock

void TScheduler::OnTimerTimer() {
  const QDateTime now = FClock.Now();
  const QDate date = now.date();
  const QTime time = now.time();
  if (lastRunnedHour == time.hour() && lastRunnedMinute == time.minute() && lastRunnedDay == date.day() &&
      lastRunnedMonth == date.month())
    return;
  // Only the current minute can fire; a search further ahead would find the same rule.
  const TSchedulerRule *rule = firstRuleAt(date, time.hour() * 60 + time.minute());
  // The stamp below is not touched when no rule matches, so a rule added during the current minute
  // can still fire in it.
  if (!rule)
    return;
  nextEventToRun.SetMinute(date, time.hour() * 60 + time.minute());
  nextEventToRun.SetSchedulerRule(rule);
  // The minute is done whether or not the scheduler lets the rule through.
  lastRunnedHour = time.hour();
  lastRunnedMinute = time.minute();
  lastRunnedDay = date.day();
  lastRunnedMonth = date.month();
  // Comes after the stamp, so a handler that runs an event loop and lets the timer tick again does
  // not fire the rule twice.
  dispatch(*rule);
}

void TScheduler::dispatch(const TSchedulerRule &r) {
  // The caller has already marked the minute as done, so enabling the scheduler later in the same
  // minute does not fire the rule.
  if (!FEnabled)
    return;
  // A local copy, so the text passed to a handler outlives the rule if the handler changes the
  // list.
  const QString text = r.FRuleParameter;
  qCInfo(lcScheduler) << "rule of type" << r.FRuleType << "fires";
  switch (r.FRuleType) {
  case rtScene:
    if (FOnSchedulerChangeScene)
      FOnSchedulerChangeScene(r.FScenePage, r.FSceneIndex);
    break;
  case rtTimeline:
    if (FOnSchedulerTimeline && !text.isEmpty())
      FOnSchedulerTimeline(text);
    break;
  case rtTimelineList:
    if (FOnSchedulerTimelineList && !text.isEmpty())
      FOnSchedulerTimelineList(text);
    break;
  case rtTimelineOff:
    if (FOnSchedulerTimelineOff)
      FOnSchedulerTimelineOff(QString());
    break;
  case rtCueOn:
    if (FOnSchedulerActivateCue)
      FOnSchedulerActivateCue(r.FCuePage, r.FCueIndex);
    break;
  case rtCueOff:
    if (FOnSchedulerDeActivateCue)
      FOnSchedulerDeActivateCue(r.FCuePage, r.FCueIndex);
    break;
  case rtSceneList:
    // Unlike the two timeline types, an empty name is passed on here.
    if (FOnSchedulerSceneList)
      FOnSchedulerSceneList(text);
    break;
  case rtSceneListOff:
    if (FOnSchedulerSceneListOff)
      FOnSchedulerSceneListOff(QString());
    break;
  case rtCloudRemoteOn:
    // The first argument is fixed at 0, as a rule stores only an index for a cloud remote.
    if (FOnSchedulerActivateCloudRemote)
      FOnSchedulerActivateCloudRemote(0, r.FCloudRemoteIndex);
    break;
  case rtCloudRemoteOff:
    if (FOnSchedulerDeActivateCloudRemote)
      FOnSchedulerDeActivateCloudRemote(0, r.FCloudRemoteIndex);
    break;
  case rtReleaseAll:
    if (FOnSchedulerReleaseAll)
      FOnSchedulerReleaseAll(QString());
    break;
  default:
    // The type comes unchecked from the show file, so an unknown number ends up here and does
    // nothing.
    break;
  }
}

// Calls the scene handler directly, so neither FEnabled nor the stamp of the last minute plays a
// part.
void TScheduler::SearchAndActivateLastSceneInOneMonth() {
  TSchedulerEvent event;
  bool found = false;
  // Covers today up to the current minute and the 30 days before. Only the latest firing is looked
  // at: if it is a cue or timeline rule, no scene is activated and the search does not go further
  // back.
  PriorEvent(FClock.Now(), 30, event, found);
  if (!found || !event.FSchedulerRule)
    return;
  const TSchedulerRule &r = *event.FSchedulerRule;
  if (r.FRuleType == rtScene && r.FScenePage != -1 && r.FSceneIndex != -1 && FOnSchedulerChangeScene)
    FOnSchedulerChangeScene(r.FScenePage, r.FSceneIndex);
}
