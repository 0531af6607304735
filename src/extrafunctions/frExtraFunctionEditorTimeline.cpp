/*
 * Lets the user pick a timeline action and the name of the timeline or timeline list it starts,
 * and stores both in the extra function. RefreshFrame asks the controller for the current names,
 * selects the stored ones and shows only the name box that fits the action. The boxes' change
 * handlers write back through Store, and FFilling keeps them quiet while RefreshFrame fills the
 * boxes. SetExtraFunction must run first for stored values to appear.
 */
#include "extrafunctions/frExtraFunctionEditorTimeline.h"

#include "extrafunctions/ExtraFunctionTimelineNames.h"
#include "extrafunctions/classExtraFunction.h"
#include "platform/CommaText.h"
#include "ui/language.h"
#include "ui/sComboBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {
// Refills a name list and selects the entry equal to `name`, letter case ignored (none when absent).
void timelineFrameFillNames(QComboBox *box, const QStringList &names, const QString &name) {
  // Clearing, filling and selecting all fire the box's change signal, so the caller must hold
  // FFilling, or the first name of the list would be stored as a choice.
  box->clear();
  box->addItems(names);
  box->setCurrentIndex(-1);
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
      box->setCurrentIndex(i);
      break;
    }
}
}  // namespace

TfrmExtraFunctionEditorTimeline::TfrmExtraFunctionEditorTimeline(QWidget *parent,
                                                                 ITimelineNames *timelineController)
    : TfrmExtraFunctionEditorFrame(parent), FTimelineController(timelineController) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorTimeline"));
  auto *grid = new QGridLayout(this);
  const auto box = [this](const char *name) {
    auto *combo = new TsComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->setMinimumWidth(240);
    combo->setMaxVisibleItems(30);
    return combo;
  };
  lbTimelineFunction = NewLabel("lbTimelineFunction", lExtraFunctionsFunction);
  cbTimelineFunction = box("cbTimelineFunction");
  cbTimelineFunction->addItems(CommaTextToList(lExtraFunctionsTimelineFunctionNames));
  lbTimeline = NewLabel("lbTimeline", lTimeline);
  cbTimeline = box("cbTimeline");
  lbTImelineList = NewLabel("lbTImelineList", lTimelineList);
  cbTimelineList = box("cbTimelineList");
  grid->addWidget(lbTimelineFunction, 0, 0);
  grid->addWidget(cbTimelineFunction, 0, 1);
  grid->addWidget(lbTimeline, 1, 0);
  grid->addWidget(cbTimeline, 1, 1);
  grid->addWidget(lbTImelineList, 2, 0);
  grid->addWidget(cbTimelineList, 2, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(3, 1);

  // The position is the stored function number, so the names must stay in the order of
  // START_TIMELINE (1) and START_TIMELINE_LIST (2). The refresh switches the visible name box.
  connect(cbTimelineFunction, &QComboBox::currentIndexChanged, this, [this](int position) {
    if (FFilling || !FExtraFunction || position < 0)
      return;
    Store([&] { FExtraFunction->FExtraFunctionTimeline.SetFunctionId(position); });
    RefreshFrame(FOptions);
  });
  // For position -1 itemText returns an empty text, and the check below keeps it from replacing
  // the stored name.
  connect(cbTimeline, &QComboBox::currentIndexChanged, this, [this](int position) {
    const QString name = cbTimeline->itemText(position);
    if (!FFilling && FExtraFunction && position >= 0)
      Store([&] { FExtraFunction->FExtraFunctionTimeline.SetTimelineName(name); });
  });
  connect(cbTimelineList, &QComboBox::currentIndexChanged, this, [this](int position) {
    const QString name = cbTimelineList->itemText(position);
    if (!FFilling && FExtraFunction && position >= 0)
      Store([&] { FExtraFunction->FExtraFunctionTimeline.SetTimelineListName(name); });
  });
}

void TfrmExtraFunctionEditorTimeline::RefreshFrame(TEFEditorOptions options) {
  FOptions = options;
  QStringList timelines, lists;
  // Without a controller both lists stay empty, so the name boxes are emptied as well.
  if (FTimelineController)
    FTimelineController->FillTimelineNames(timelines, lists);
  FFilling = true;
  // A name that no longer exists leaves its list without selection; it stays stored.
  const TExtraFunctionTimeline *kind = FExtraFunction ? &FExtraFunction->FExtraFunctionTimeline : nullptr;
  timelineFrameFillNames(cbTimeline, timelines, kind ? kind->FTimelineName : QString());
  timelineFrameFillNames(cbTimelineList, lists, kind ? kind->FTimelineListName : QString());
  if (kind && kind->FFunctionId >= 0 && kind->FFunctionId < cbTimelineFunction->count())
    cbTimelineFunction->setCurrentIndex(kind->FFunctionId);
  FFilling = false;
  // Function 1 shows the timeline box, 2 the list box, and any other value hides both.
  const int function = cbTimelineFunction->currentIndex();
  lbTimeline->setVisible(function == START_TIMELINE);
  cbTimeline->setVisible(function == START_TIMELINE);
  lbTImelineList->setVisible(function == START_TIMELINE_LIST);
  cbTimelineList->setVisible(function == START_TIMELINE_LIST);
}
