// The scheduler's rules, searches, clock and show-file section, on a fake local clock.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "clocks/LocalClock.h"
#include "clocks/classScheduler.h"
#include "model/XMLUtil.h"

// The tables name only the fields of a rule that differ from its defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Runs scheduler rules from their fields to the operations they start. A TRuleSpec goes through
// AddRule into a TScheduler, which is then asked directly for matches, next and prior events and
// periods, or ticked by hand against a fake local clock. In the ticking tests a TRecorder bound to
// the scheduler turns each operation into a line of text, so order and arguments are compared
// together. The section test reads rules from XML and writes them back. With its defaults a spec
// stands for a scene rule at 00:00 on every day, -1 meaning any day, month or weekday.
struct TRuleSpec {
  int32_t day = -1, hour = 0, minute = 0, month = -1, weekDay = -1;
  int32_t type = rtScene;
  int32_t page = 0, index = 0;
  QString parameter;
};

// The order of the calls is the order of the rules, which decides between rules due in the same
// minute. The rule belongs to the scheduler; the caller gets a reference to it.
TSchedulerRule &AddRule(TScheduler &s, const TRuleSpec &r) {
  TSchedulerRule &rule = s.Add();
  rule.SetDay(r.day);
  rule.SetHour(r.hour);
  rule.SetMinute(r.minute);
  rule.SetMonth(r.month);
  rule.SetWeekDay(r.weekDay);
  rule.SetRuleType(r.type);
  rule.SetScenePage(r.page);
  rule.SetSceneIndex(r.index);
  rule.SetRuleParameter(r.parameter);
  return rule;
}

QDateTime At(int y, int mo, int d, int h, int mi, int s = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

// What the bound operations were called with, in order.
struct TRecorder {
  QStringList calls;
  // The handlers keep the recorder's address, so it has to stay alive and in place while the
  // scheduler can call them. The two "off" handlers and "release all" ignore their string; the
  // named ones append it, so an empty name shows as a trailing blank.
  void Bind(TScheduler &s) {
    s.SetOnSchedulerChangeScene([this](int32_t p, int32_t i) { calls << QStringLiteral("scene %1 %2").arg(p).arg(i); });
    s.SetOnSchedulerTimeline([this](const QString &n) { calls << "timeline " + n; });
    s.SetOnSchedulerTimelineList([this](const QString &n) { calls << "list " + n; });
    s.SetOnSchedulerTimelineOff([this](const QString &) { calls << "timeline off"; });
    s.SetOnSchedulerActivateCue([this](int32_t p, int32_t i) { calls << QStringLiteral("cue on %1 %2").arg(p).arg(i); });
    s.SetOnSchedulerDeActivateCue([this](int32_t p, int32_t i) { calls << QStringLiteral("cue off %1 %2").arg(p).arg(i); });
    s.SetOnSchedulerSceneList([this](const QString &n) { calls << "scene list " + n; });
    s.SetOnSchedulerSceneListOff([this](const QString &) { calls << "scene list off"; });
    s.SetOnSchedulerActivateCloudRemote([this](int32_t p, int32_t i) { calls << QStringLiteral("remote on %1 %2").arg(p).arg(i); });
    s.SetOnSchedulerDeActivateCloudRemote([this](int32_t p, int32_t i) { calls << QStringLiteral("remote off %1 %2").arg(p).arg(i); });
    s.SetOnSchedulerReleaseAll([this](const QString &) { calls << "release all"; });
  }
};

}  // namespace

// 2026-01-05 is a Monday.
TEST(SchedulerRules, MatchTable) {
  // Weekday 2 is Monday here, unlike Qt, where Monday is 1. Out-of-range values do not carry over:
  // minute 60 is tried at 01:00 and hour 24 at 00:00 of the next day, and neither matches.
  struct TCase {
    const char *what;
    TRuleSpec rule;
    QDateTime when;
    bool matches;
  } cases[] = {
      {"Monday rule on a Monday", {.hour = 20, .minute = 30, .weekDay = 2}, At(2026, 1, 5, 20, 30), true},
      {"Monday rule on a Tuesday", {.hour = 20, .minute = 30, .weekDay = 2}, At(2026, 1, 6, 20, 30), false},
      {"Monday rule, other minute", {.hour = 20, .minute = 30, .weekDay = 2}, At(2026, 1, 5, 20, 31), false},
      {"any hour, at its minute", {.hour = -1, .minute = 15}, At(2026, 3, 9, 4, 15), true},
      {"any hour, other minute", {.hour = -1, .minute = 15}, At(2026, 3, 9, 4, 16), false},
      {"day 31 in a 31-day month", {.day = 31, .hour = 8}, At(2026, 1, 31, 8, 0), true},
      {"29 February of a leap year", {.day = 29, .hour = 8, .month = 2}, At(2028, 2, 29, 8, 0), true},
      {"minute 60 never", {.hour = -1, .minute = 60}, At(2026, 1, 5, 1, 0), false},
      {"hour 24 never", {.hour = 24, .minute = 0}, At(2026, 1, 6, 0, 0), false},
      {"weekday 8 never", {.hour = -1, .minute = 0, .weekDay = 8}, At(2026, 1, 5, 1, 0), false},
      {"month 13 never", {.hour = -1, .minute = 0, .month = 13}, At(2026, 1, 5, 1, 0), false},
  };
  for (const TCase &c : cases) {
    // A new scheduler for each row, so a rule from an earlier row cannot match in a later one.
    TScheduler s;
    AddRule(s, c.rule);
    const QDate d = c.when.date();
    const QTime t = c.when.time();
    // SearchRule takes the day first, then month and year; a null result means that no rule is due
    // in that minute.
    EXPECT_EQ(s.SearchRule(d.day(), d.month(), d.year(), t.hour(), t.minute()) != nullptr, c.matches) << c.what;
  }
  // A date that does not exist matches nothing.
  TScheduler s;
  // Each field of the rule equals the one searched for, so only the check that the date exists can
  // refuse it.
  AddRule(s, {.day = 31, .hour = 8, .month = 2});
  EXPECT_EQ(s.SearchRule(31, 2, 2026, 8, 0), nullptr);
}

TEST(SchedulerRules, ListOrderWinsAndBrokenRulesDisturbNoOther) {
  TScheduler s;
  AddRule(s, {.hour = -1, .minute = 99});  // never matches
  AddRule(s, {.hour = 10, .minute = 0, .page = 1, .index = 1});
  AddRule(s, {.hour = 10, .minute = 0, .page = 2, .index = 2});
  const TSchedulerRule *r = s.SearchRule(5, 1, 2026, 10, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->FScenePage, 1);
  TSchedulerEventList list;
  // The period covers 10:00 on two days and two rules are due at each. Two events, not four, show
  // that one minute yields one event, from the first matching rule.
  s.EventsInPeriod(At(2026, 1, 5, 0, 0), At(2026, 1, 6, 23, 59), list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].FSchedulerRule->FScenePage, 1);
  // Bit h stands for hour h, so a day with events only at 10:00 gives 1 << 10 = 1024.
  EXPECT_EQ(list.UsedHoursInDay(2026, 1, 5), 1u << 10);
}

TEST(SchedulerSearch, NextAndPriorEvents) {
  struct TCase {
    const char *what;
    TRuleSpec rule;
    QDateTime from;
    // The reach of the search in days. From Tuesday the 6th to Monday the 12th is 6 days: a limit
    // of 10 finds the event, a limit of 5 does not.
    int limit;
    bool forward;
    // A forward search compares whole minutes: from 20:30:45 it still gives 20:30:00, which lies
    // before the start time.
    QDateTime expected;  // invalid: none
  } cases[] = {
      {"Monday only, from a Tuesday", {.hour = 20, .minute = 30, .weekDay = 2}, At(2026, 1, 6, 12, 0), 10, true,
       At(2026, 1, 12, 20, 30)},
      {"start minute included", {.hour = 20, .minute = 30}, At(2026, 1, 6, 20, 30, 45), 1, true, At(2026, 1, 6, 20, 30)},
      {"any hour from 10:16", {.hour = -1, .minute = 15}, At(2026, 1, 6, 10, 16), 1, true, At(2026, 1, 6, 11, 15)},
      {"day 31 skips 30-day months", {.day = 31, .hour = 8}, At(2026, 4, 1, 0, 0), 100, true, At(2026, 5, 31, 8, 0)},
      {"29 February: next leap year", {.day = 29, .hour = 8, .month = 2}, At(2026, 3, 1, 0, 0), 1200, true,
       At(2028, 2, 29, 8, 0)},
      {"beyond the limit", {.hour = 20, .minute = 30, .weekDay = 2}, At(2026, 1, 6, 12, 0), 5, true, QDateTime()},
      {"prior, same day", {.hour = 20, .minute = 30}, At(2026, 1, 6, 21, 0), 30, false, At(2026, 1, 6, 20, 30)},
      {"prior, day before", {.hour = 20, .minute = 30}, At(2026, 1, 6, 20, 29), 30, false, At(2026, 1, 5, 20, 30)},
      {"prior any hour", {.hour = -1, .minute = 45}, At(2026, 1, 6, 0, 10), 30, false, At(2026, 1, 5, 23, 45)},
  };
  for (const TCase &c : cases) {
    TScheduler s;
    AddRule(s, c.rule);
    TSchedulerEvent e;
    bool found = false;
    if (c.forward)
      s.NextEvent(c.from, c.limit, e, found);
    else
      s.PriorEvent(c.from, c.limit, e, found);
    EXPECT_EQ(found, c.expected.isValid()) << c.what;
    // The event is looked at only after a hit; a row that expects none has no time to compare
    // with.
    if (found) {
      EXPECT_EQ(e.DateTime(), c.expected) << c.what;
    }
  }
}

TEST(SchedulerSearch, EventsInPeriod) {
  TScheduler s;
  TSchedulerEventList list;
  s.EventsInPeriod(At(2026, 1, 1, 0, 0), At(2026, 12, 31, 0, 0), list);
  EXPECT_EQ(list.Count(), 0);
  AddRule(s, {.hour = 10, .minute = 0});
  // From midnight of the 5th to 10:00 on the 7th, a daily 10:00 rule gives the 5th, 6th and 7th.
  s.EventsInPeriod(At(2026, 1, 5, 0, 0), At(2026, 1, 7, 10, 0), list);
  ASSERT_EQ(list.Count(), 3) << "an event exactly at the end is included";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list[i].DateTime(), At(2026, 1, 5 + i, 10, 0));
    EXPECT_EQ(list[i].DateTime().time().second(), 0);
  }
  // Once an hour at its minute.
  TScheduler hourly;
  AddRule(hourly, {.hour = -1, .minute = 5});
  // The list still holds three events from the search above; a count of 24 shows that it is
  // replaced, not added to.
  hourly.EventsInPeriod(At(2026, 1, 5, 0, 0), At(2026, 1, 5, 23, 59), list);
  EXPECT_EQ(list.Count(), 24);
}

TEST(SchedulerClock, FiresOncePerMinuteAndTheDisabledSchedulerStillMarksIt) {
  // Ten seconds before the due minute, so the first tick finds nothing to run. The next two ticks
  // fall on 20:30:00 and 20:30:30, both inside it.
  TFakeLocalClock clock(At(2026, 1, 5, 20, 29, 50));
  TScheduler s(&clock);
  s.Pause();  // the test ticks by hand
  TRecorder r;
  r.Bind(s);
  s.SetEnabled(true);
  AddRule(s, {.hour = 20, .minute = 30, .page = 2, .index = 5});
  s.OnTimerTimer();
  EXPECT_TRUE(r.calls.isEmpty());
  clock.AdvanceSeconds(10);
  s.OnTimerTimer();
  clock.AdvanceSeconds(30);
  s.OnTimerTimer();
  EXPECT_EQ(r.calls, QStringList{"scene 2 5"}) << "two ticks in the minute fire once";
  // The same hour and minute on another day counts as a new occurrence, so the mark of the last
  // run has to include the day.
  clock.Set(At(2026, 1, 6, 20, 30, 1));
  s.OnTimerTimer();
  EXPECT_EQ(r.calls.size(), 2) << "the next day it fires again";

  // Disabled: the due minute is marked, and enabling within it does not fire.
  clock.Set(At(2026, 1, 7, 20, 30, 0));
  s.SetEnabled(false);
  s.OnTimerTimer();
  s.SetEnabled(true);
  s.OnTimerTimer();
  EXPECT_EQ(r.calls.size(), 2);
  // The day moved on although nothing was called: the mark is set on the disabled tick, and that
  // is what keeps the next tick in the same minute silent.
  EXPECT_EQ(s.lastRunnedDay, 7);
}

TEST(SchedulerClock, EveryKindCallsItsOperation) {
  TFakeLocalClock clock(At(2026, 1, 5, 0, 0));
  TScheduler s(&clock);
  s.Pause();
  TRecorder r;
  r.Bind(s);
  s.SetEnabled(true);
  // Each rule has its own minute from 0 to 8, so each step of the loop below makes exactly one
  // rule due.
  const TRuleSpec rules[] = {
      {.hour = 0, .minute = 0, .type = rtScene, .page = 3, .index = 4},
      {.hour = 0, .minute = 1, .type = rtTimeline, .parameter = "Intro"},
      {.hour = 0, .minute = 2, .type = rtTimeline},  // no name: nothing
      {.hour = 0, .minute = 3, .type = rtTimelineList, .parameter = "Set"},
      {.hour = 0, .minute = 4, .type = rtTimelineOff},
      {.hour = 0, .minute = 5, .type = rtSceneList},  // an empty name is passed on
      {.hour = 0, .minute = 6, .type = rtSceneListOff},
      {.hour = 0, .minute = 7, .type = rtReleaseAll},
      {.hour = 0, .minute = 8, .type = 42},  // unknown: nothing
  };
  for (const TRuleSpec &rule : rules)
    AddRule(s, rule);
  for (int m = 0; m <= 8; ++m) {
    clock.Set(At(2026, 1, 5, 0, m));
    s.OnTimerTimer();
  }
  // Nine rules give seven calls, since the timeline without a name and type 42 call nothing. The
  // scene list, in contrast, passes its empty name on, hence the trailing blank in "scene list ".
  EXPECT_EQ(r.calls, (QStringList{"scene 3 4", "timeline Intro", "list Set", "timeline off", "scene list ",
                                  "scene list off", "release all"}));
  // Unset operations do nothing.
  TScheduler bare(&clock);
  bare.Pause();
  bare.SetEnabled(true);
  AddRule(bare, {.hour = 0, .minute = 8, .type = rtCueOn});
  // Shows that the tick below does meet a due rule; without it the test would also pass if the
  // rule simply did not match.
  ASSERT_NE(bare.SearchRule(5, 1, 2026, 0, 8), nullptr) << "the rule is due";
  bare.OnTimerTimer();
  EXPECT_EQ(bare.Count(), 1);
  EXPECT_FALSE(bare.Running()) << "a due rule without its operation runs nothing, the paused clock included";
}

TEST(SchedulerClock, LastSceneWithinAMonthAtLoad) {
  TFakeLocalClock clock(At(2026, 1, 5, 21, 0));
  TScheduler s(&clock);
  s.Pause();
  TRecorder r;
  r.Bind(s);
  // Its latest occurrence is 20:30 on the same day, half an hour before the clock's 21:00.
  AddRule(s, {.hour = 20, .minute = 30, .page = 4, .index = 2});
  s.SearchAndActivateLastSceneInOneMonth();
  EXPECT_EQ(r.calls, QStringList{"scene 4 2"}) << "not gated by the enabled switch";
  // At 20:45 this rule is more recent than the scene at 20:30. The search does not go back past it
  // to the scene, nor does it start the timeline, so nothing is recorded.
  AddRule(s, {.hour = 20, .minute = 45, .type = rtTimeline, .parameter = "T"});
  r.calls.clear();
  s.SearchAndActivateLastSceneInOneMonth();
  EXPECT_TRUE(r.calls.isEmpty()) << "only the most recent occurrence counts";
}

TEST(SchedulerSection, RoundTripsByteIdenticalAndReadsLegacyRules) {
  const QByteArray xml =
      "<vandrel><scheduler>"
      "<rule ScenePage=\"2\" SceneIndex=\"5\" CuePage=\"0\" CueIndex=\"0\" CloudRemoteIndex=\"0\" Day=\"-1\" "
      "Hour=\"20\" Minute=\"30\" Month=\"-1\" WeekDay=\"2\" RuleType=\"0\" RuleParameter=\"\"/>"
      "<rule ScenePage=\"-1\" SceneIndex=\"-1\" CuePage=\"1\" CueIndex=\"3\" CloudRemoteIndex=\"7\" Day=\"31\" "
      "Hour=\"-1\" Minute=\"59\" Month=\"12\" WeekDay=\"-1\" RuleType=\"1\" RuleParameter=\"Intro &amp; more\"/>"
      "<rule ScenePage=\"0\" SceneIndex=\"0\" CuePage=\"0\" CueIndex=\"0\" CloudRemoteIndex=\"0\" Day=\"40\" "
      "Hour=\"30\" Minute=\"70\" Month=\"13\" WeekDay=\"9\" RuleType=\"77\" RuleParameter=\"\"/>"
      "</scheduler></vandrel>";
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, xml);
  TScheduler s;
  // The third rule has day 40, hour 30 and type 77. Define keeps it with these values, and getXML
  // has to write them back as they were read.
  s.Define(DocumentElement(doc).child("scheduler"));
  ASSERT_EQ(s.Count(), 3);
  TXMLDocument out = GetNewXMLDocument();
  TXMLNode root = out->append_child("vandrel");
  s.getXML(root);
  TXMLDocument expected = GetNewXMLDocument();
  // Parsed afresh from the source text, so both sides of the comparison pass through the same
  // writer and the layout of the literal does not matter.
  ReadKorvaneXMLText(expected, xml);
  EXPECT_EQ(KorvaneXMLText(out), KorvaneXMLText(expected));

  // An empty scheduler still writes its element.
  TScheduler empty;
  TXMLDocument none = GetNewXMLDocument();
  empty.getXML(none->append_child("vandrel"));
  EXPECT_TRUE(KorvaneXMLText(none).contains("<scheduler"));

  // Legacy names, dropped scene rules, other children skipped.
  ReadKorvaneXMLText(doc, "<scheduler><rule RuleType=\"0\" Hour=\"1\"/><rule TimelineName=\"Old\"/>"
                          "<rule TimelineName=\"A\" TimelineListName=\"L\"/><note/>"
                          "<rule TimelineName=\"A\" RuleType=\"6\" RuleParameter=\"S\"/></scheduler>");
  // Define replaces the rules already held: the three read above are gone, and the count of 3
  // comes from this text alone.
  s.Define(DocumentElement(doc));
  // Of the four rule elements the first, a scene rule that names no scene, is dropped; the note
  // element is skipped.
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Rule(0).FRuleType, rtTimeline);
  EXPECT_EQ(s.Rule(0).FRuleParameter, QStringLiteral("Old"));
  // An hour that is not given reads as 0, not as -1 for any hour.
  EXPECT_EQ(s.Rule(0).FHour, 0);
  // With both old names present the list name wins over the timeline name.
  EXPECT_EQ(s.Rule(1).FRuleType, rtTimelineList);
  EXPECT_EQ(s.Rule(1).FRuleParameter, QStringLiteral("L"));
  // An explicit RuleType and RuleParameter win over the old TimelineName in the same element.
  EXPECT_EQ(s.Rule(2).FRuleType, rtSceneList);
  EXPECT_EQ(s.Rule(2).FRuleParameter, QStringLiteral("S"));
}
