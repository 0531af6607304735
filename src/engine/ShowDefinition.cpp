/*
 * Defines the show-wide settings and run-time switches, and gives them their starting values.
 * Other code reads and writes these globals directly; the functions here only reset them for a new
 * show or give access to the order slots and the min/max table. Resetting covers the settings but
 * leaves the action buffer, the fixture-reset arrays and the atomic run-time flags alone.
 */
#include "engine/ShowDefinition.h"

#include "engine/ActionBuffer.h"

#include "model/classMinMax.h"

// The order of a new show from the start, so that an engine without a show runs it too.
std::atomic<int32_t> wpSequenceEditDMX{5};
std::atomic<int32_t> wpSequencePlayback{0};
std::atomic<int32_t> wpSequenceCues{4};
std::atomic<int32_t> wpSequenceExtraFunction{15};
std::array<std::atomic<int32_t>, 8> wpSequenceFreeForm{6, 7, 8, 9, 10, 11, 12, 13};
std::atomic<int32_t> wpSequenceSceneList{2};
std::atomic<int32_t> wpSequenceTimeline{3};
std::atomic<int32_t> wpSequenceInputDMX{1};
std::atomic<int32_t> wpSequenceCloudRemote{14};

// These stay off until ShowDefinitionNewShow, which turns on all of this group except
// wpShowDMXInputFader.
bool wpAutoDefaultChannelValues = false;
bool wpAutoDefaultChannelValuesUseWizardCenter = false;
bool wpShowMasterDimmer = false;
bool wpShowMasterStrobe = false;
bool wpShowDMXInputFader = false;
bool wpGC01CopyToScene = false;
bool wpGC01CopyToScene1 = false;
bool wpGC01CopyToScene2 = false;

bool wpPTCorrActive = false;
std::array<bool, CHANNEL_COUNT_CONST + 1> wpPTCorrChange{};
std::array<uint8_t, CHANNEL_COUNT_CONST + 1> wpPTCorrValue{};

QString wpModelHint;
QString wpAuthor;
QString wpProject;
int32_t wpFreeFormKiosk = 0;
QString wpFileName;
QString wpTempFilenameForLocatingFiles;
TActionBuffer wpActionBuffer;

std::atomic<bool> wpCanProcessInterfaces{false};
std::atomic<bool> wpLocateLEDs{false};

std::array<bool, CHANNEL_COUNT_CONST + 1> channelReset{};
TDMXArray channelResetValues{};
std::atomic<bool> channelResetValue{false};

TMinMaxTable &wpMinMaxTable() {
  // Constructed on the first call, so the table is ready even if another file's static initialiser
  // asks for it.
  static TMinMaxTable table;
  return table;
}

// Repeats the initialisers at the top, so change both together. Each store is atomic but the
// sixteen are not one step: a concurrent reader can see old and new slots mixed.
void ShowDefinitionDefaultSequence() {
  wpSequencePlayback = 0;
  wpSequenceInputDMX = 1;
  wpSequenceSceneList = 2;
  wpSequenceTimeline = 3;
  wpSequenceCues = 4;
  wpSequenceEditDMX = 5;
  // Panel index 0 gets slot 6 and index 7 gets slot 13, filling the gap between edit DMX at 5 and
  // the cloud remote at 14.
  for (int i = 0; i < 8; ++i)
    wpSequenceFreeForm[static_cast<size_t>(i)] = 6 + i;
  wpSequenceCloudRemote = 14;
  wpSequenceExtraFunction = 15;
}

void ShowDefinitionNewShow() {
  ShowDefinitionDefaultSequence();
  LEDMaxWidth = 20;
  LEDMaxHeight = 20;
  wpAutoDefaultChannelValues = true;
  wpAutoDefaultChannelValuesUseWizardCenter = true;
  wpShowMasterDimmer = true;
  wpShowMasterStrobe = true;
  wpShowDMXInputFader = false;
  wpGC01CopyToScene = true;
  wpGC01CopyToScene1 = true;
  wpGC01CopyToScene2 = true;
  wpPTCorrActive = false;
  wpPTCorrChange.fill(false);
  wpPTCorrValue.fill(127);
  wpSaveInterfacesConfigInShowFile = false;
  wpModelHint.clear();
  wpAuthor.clear();
  wpProject.clear();
  wpFreeFormKiosk = -1;
  wpFileName.clear();
  wpMinMaxTable().resetMinMax();
}

// Returns pointers to the live slots, so writing through them changes the running order. The array
// index is neither the slot value nor a TOutputSourceKind: index 2 is cues here, but osTimeline
// there.
std::array<std::atomic<int32_t> *, SEQUENCE_SLOT_COUNT> ShowDefinitionSequenceSlots() {
  return {&wpSequenceEditDMX,     &wpSequencePlayback,    &wpSequenceCues,        &wpSequenceExtraFunction,
          &wpSequenceFreeForm[0], &wpSequenceFreeForm[1], &wpSequenceFreeForm[2], &wpSequenceFreeForm[3],
          &wpSequenceFreeForm[4], &wpSequenceFreeForm[5], &wpSequenceFreeForm[6], &wpSequenceFreeForm[7],
          &wpSequenceSceneList,   &wpSequenceTimeline,    &wpSequenceInputDMX,    &wpSequenceCloudRemote};
}
