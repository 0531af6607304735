/*
 * Declares two section owners that keep no show data themselves: both work on a player held by
 * reference, which must therefore outlive them. The player's class is only declared here, as a
 * reference needs no more.
 */
#pragma once
// The show file's "timelines" and "timelineslists" sections, owned by the timeline player.

#include "engine/ShowFile.h"

class TTimelineController;

class TTimelinesShowSection final : public TShowSectionOwner {
public:
  explicit TTimelinesShowSection(TTimelineController &player) : FPlayer(player) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TTimelineController &FPlayer;
};

class TTimelineListsShowSection final : public TShowSectionOwner {
public:
  explicit TTimelineListsShowSection(TTimelineController &player) : FPlayer(player) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TTimelineController &FPlayer;
};
