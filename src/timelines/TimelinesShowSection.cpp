/*
 * Connects the show file's reading, writing and reset to the timeline player's two collections.
 * Reading and reset stop playback before they touch a collection, while writing leaves it running.
 */
#include "timelines/TimelinesShowSection.h"

#include "timelines/TimelineController.h"

// A timeline being played must not outlive the list that is replaced under it.
void TTimelinesShowSection::ReadSection(TXMLNode node) {
  FPlayer.StopTimeline();
  FPlayer.Timelines().Define(node);
}

void TTimelinesShowSection::WriteSection(TXMLNode root) { FPlayer.Timelines().getXML(root); }

void TTimelinesShowSection::NewShow() {
  FPlayer.StopTimeline();
  FPlayer.Timelines().Clear();
}

void TTimelineListsShowSection::ReadSection(TXMLNode node) {
  // Define starts by freeing every list held, so playback has to let go first.
  FPlayer.StopTimeline();
  FPlayer.TimelineLists().Define(node);
}

void TTimelineListsShowSection::WriteSection(TXMLNode root) { FPlayer.TimelineLists().getXML(root); }

void TTimelineListsShowSection::NewShow() {
  FPlayer.StopTimeline();
  FPlayer.TimelineLists().Clear();
}
