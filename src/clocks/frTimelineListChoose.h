#pragma once
// The timeline-list picker: one of the show's play lists by name, with a filter over names.

#include "timelines/frTimelineChoose.h"

class TTimelineLists;

class TfrmTimelineListChoose : public TfrmTimelineChoose {
  Q_OBJECT
public:
  explicit TfrmTimelineListChoose(QWidget *parent = nullptr);

  QString ChooseByName(const TTimelineLists &pTimelineLists, const QString &selected);
  void RefreshTimelineListsList() { FillList(); }

  const TTimelineLists *FTimelineLists = nullptr;
  TsListBox *lstTimelineLists = nullptr;  // the picker's list, named for what it lists

protected:
  QStringList names(const QString &filter) const override;
};

QString TimelineListChooseByName(const TTimelineLists &pTimelineLists, const QString &selected,
                                 QWidget *owner = nullptr);
