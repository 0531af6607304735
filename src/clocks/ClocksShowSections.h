#pragma once
// The show file's sections of the show clocks: "scheduler" (the calendar rules) and
// "timecodeconfig" (what the time code starts). Each owner reads and writes its object; the
// composition root keeps the objects for the whole run.
//
// User-interface thread only.

#include "engine/ShowFile.h"

class TScheduler;
class TTimecodeConfig;

class TSchedulerShowSection final : public TShowSectionOwner {
public:
  explicit TSchedulerShowSection(TScheduler &scheduler) : FScheduler(scheduler) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  // A new show: no rule fires while the rules are replaced; the scheduler is on.
  void NewShow() override;

private:
  TScheduler &FScheduler;
};

class TTimecodeShowSection final : public TShowSectionOwner {
public:
  explicit TTimecodeShowSection(TTimecodeConfig &config) : FConfig(config) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TTimecodeConfig &FConfig;
};
