#pragma once
// The timeline picker: one of the show's timelines by name, with a filter over names and tags.
// It is the name picker of the scene lists over the timelines; the timeline-list picker
// (frTimelineListChoose) is the same window over the play lists.

#include "scenes/frSceneListChoose.h"

class TTimelines;

class TfrmTimelineChoose : public TfrmSceneListChoose {
  Q_OBJECT
public:
  explicit TfrmTimelineChoose(QWidget *parent = nullptr);

  // Lists the timelines, selects `selected` when listed and runs modally: the chosen name, or
  // `selected` after Cancel or OK without a selection. OK is enabled exactly when an entry is
  // selected; a refill for the filter keeps the selected name while it is listed.
  QString ChooseByName(const TTimelines &pTimelines, const QString &selected);
  void RefreshTimeLinesList() { FillList(); }

  const TTimelines *FTimelines = nullptr;
  TsListBox *lstTimelines = nullptr;  // the picker's list, named for what it lists

protected:
  QStringList names(const QString &filter) const override;
  QString runModal(const QString &selected);
};

// Creates the picker, chooses and frees it.
QString TimelineChooseByName(const TTimelines &pTimelines, const QString &selected, QWidget *owner = nullptr);
