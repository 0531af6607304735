/*
 * Passes show file reads, writes and resets on to the scheduler and the time code configuration.
 */
#include "clocks/ClocksShowSections.h"

#include "clocks/classMTCController.h"
#include "clocks/classScheduler.h"

void TSchedulerShowSection::ReadSection(TXMLNode node) { FScheduler.Define(node); }

void TSchedulerShowSection::WriteSection(TXMLNode root) { FScheduler.getXML(root); }

void TSchedulerShowSection::NewShow() {
  FScheduler.Pause();
  FScheduler.Clear();
  FScheduler.SetEnabled(true);
  FScheduler.Resume();
}

void TTimecodeShowSection::ReadSection(TXMLNode node) { FConfig.Define(node); }

// The scheduler writes to the root directly; the time code configuration fills a child node added
// here.
void TTimecodeShowSection::WriteSection(TXMLNode root) { FConfig.getXML(AddChild(root, "timecodeconfig")); }

void TTimecodeShowSection::NewShow() { FConfig.Clear(); }
