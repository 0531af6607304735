/*
 * Turns the timeline picker into one for timeline lists by replacing the source of the names; the
 * filter, selection and modal run are inherited.
 */
#include "clocks/frTimelineListChoose.h"

#include "timelines/TimelineList.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/sListBox.h"

TfrmTimelineListChoose::TfrmTimelineListChoose(QWidget *parent) : TfrmTimelineChoose(parent) {
  setObjectName(QStringLiteral("frmTimelineListChoose"));
  setWindowTitle(TextOr(lTimelineListChoose, "Choose timeline list"));
  lstTimelineLists = lstSceneLists;
  lstTimelineLists->setObjectName(QStringLiteral("lstTimelineLists"));
}

// Called by the inherited refreshNames at each refill; without a collection the list is empty.
QStringList TfrmTimelineListChoose::names(const QString &filter) const {
  QStringList result;
  if (FTimelineLists)
    FTimelineLists->FillStringList(result, filter);
  return result;
}

QString TfrmTimelineListChoose::ChooseByName(const TTimelineLists &pTimelineLists, const QString &selected) {
  // Must come before runModal, which fills the list at once through names().
  FTimelineLists = &pTimelineLists;
  return runModal(selected);
}

QString TimelineListChooseByName(const TTimelineLists &pTimelineLists, const QString &selected, QWidget *owner) {
  TfrmTimelineListChoose window(owner);
  return window.ChooseByName(pTimelineLists, selected);
}
