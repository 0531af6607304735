#pragma once
// The editor frame of the timeline kind: stop the running timeline, start a timeline or start a
// timeline list, with the name of the one to start out of the show's.

#include "extrafunctions/frExtraFunctionEditorFrame.h"

class QComboBox;
class ITimelineNames;

class TfrmExtraFunctionEditorTimeline : public TfrmExtraFunctionEditorFrame {
public:
  static constexpr int START_TIMELINE = 1, START_TIMELINE_LIST = 2;

  // timelineController: the player whose timelines and lists the frame offers (null: none).
  TfrmExtraFunctionEditorTimeline(QWidget *parent, ITimelineNames *timelineController);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;

  QLabel *lbTimelineFunction, *lbTimeline, *lbTImelineList;
  QComboBox *cbTimelineFunction, *cbTimeline, *cbTimelineList;

private:
  ITimelineNames *FTimelineController;
  TExtraFunction *FExtraFunction = nullptr;
  TEFEditorOptions FOptions = 0;
  bool FFilling = false;
};
