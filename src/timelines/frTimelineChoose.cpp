/*
 * Runs the scene lists' name picker over timelines: names() supplies the entries, and runModal()
 * turns Cancel or an empty choice back into the name passed in. ChooseByName() sets FTimelines
 * before runModal() fills the list.
 */
#include "timelines/frTimelineChoose.h"

#include "timelines/Timeline.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"

TfrmTimelineChoose::TfrmTimelineChoose(QWidget *parent) : TfrmSceneListChoose(parent) {
  setObjectName(QStringLiteral("frmTimelineChoose"));
  setWindowTitle(TextOr(lTimelineChoose, "Choose timeline"));
  lstTimelines = lstSceneLists;
  lstTimelines->setObjectName(QStringLiteral("lstTimelines"));
}

QStringList TfrmTimelineChoose::names(const QString &filter) const {
  QStringList result;
  if (FTimelines)
    FTimelines->FillStringList(result, filter);
  return result;
}

QString TfrmTimelineChoose::runModal(const QString &selected) {
  {
    // Clearing the filter must not set off a refill of its own, since FillList below does it once.
    const QSignalBlocker block(edFilter);
    edFilter->clear();
  }
  FillList();
  if (!selected.isEmpty())
    Select(selected);
  if (exec() != QDialog::Accepted)
    return selected;
  const QString name = SelectedName();
  return name.isEmpty() ? selected : name;
}

QString TfrmTimelineChoose::ChooseByName(const TTimelines &pTimelines, const QString &selected) {
  // Only the address is kept, so pTimelines has to outlive the window's use of it.
  FTimelines = &pTimelines;
  return runModal(selected);
}

QString TimelineChooseByName(const TTimelines &pTimelines, const QString &selected, QWidget *owner) {
  TfrmTimelineChoose window(owner);
  return window.ChooseByName(pTimelines, selected);
}
