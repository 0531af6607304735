/*
 * Turns a scheduler rule into dialog controls and back, and puts rules into words for display.
 * Load copies the rule into the combos, the radio buttons and the remembered targets; clicks
 * change only those, and Store builds the rule from them after OK. Load, a change of kind and a
 * finished pick all end in rbScenesClick, so the target button and OK follow the current state. An
 * entry's position in the TSchedulerFieldLists lists encodes the stored value, so Load, Store and
 * the text methods must use the same offsets.
 */
#include "clocks/frSchedulerEdit.h"

#include "clocks/frChooseCues.h"
#include "timelines/frTimelineChoose.h"
#include "clocks/frTimelineListChoose.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "platform/CommaText.h"
#include "scenes/classState.h"
#include "ui/DMXUtils.h"
#include "ui/ScreenDPI.h"
#include "ui/TextOr.h"
#include "scenes/frSceneListChoose.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sComboBox.h"
#include "ui/sRadioButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include "ui/DialogRoutines.h"

namespace {
// The text methods pass -1 for a value that must not match an entry, so the range test here also
// serves as their error path.
QString SchedulerEntry(const QStringList &list, int32_t i) {
  return i >= 0 && i < list.size() ? list[i] : QStringLiteral("?");
}

// Indexed like the kinds array and by rule type, so all three orders must stay the same. Holding
// addresses means the texts are read when the dialog is built, not when this table is initialised.
const QString *const SchedulerKindTexts[] = {
    &lSchedulerScenes,       &lSchedulerTimeline,    &lSchedulerTimelineList,        &lSchedulerTurnTimelineOff,
    &lSchedulerActivateCue,  &lSchedulerDeActivateCue, &lSchedulerSceneList,         &lSchedulerSceneListOff,
    &lSchedulerActivateCloudRemote, &lSchedulerDeActivateCloudRemote, &lSchedulerReleaseAll};

// The name of the function at a place of a controller; nothing when the place is empty.
std::optional<QString> SchedulerFunctionName(const TExtraFunctionController *c, int page, int index) {
  // An empty optional means that no function is there; a function whose name is empty still
  // returns a value, so callers describe it instead of treating it as missing.
  if (!c)
    return std::nullopt;
  bool hasFunction = false, active = false;
  c->Status(page, index, hasFunction, active);
  if (!hasFunction)
    return std::nullopt;
  return c->GetName(page, index);
}
}  // namespace

// The comma texts are split once here, so an object keeps the texts that were in force when it was
// constructed.
TSchedulerFieldLists::TSchedulerFieldLists()
    : Day(CommaTextToList(lSchedulerOpDays)), Month(CommaTextToList(lSchedulerOpMonths)),
      WeekDay(CommaTextToList(lSchedulerOpWeekdays)), Hour(CommaTextToList(lSchedulerOpHours)),
      Minute(CommaTextToList(lSchedulerOpMinutes)) {}

// The order must match the combos array, since Load pairs combos[i] with Field(i). An index above
// 4 also gives the minute list.
const QStringList &TSchedulerFieldLists::Field(size_t i) const {
  switch (i) {
  case 0:
    return Day;
  case 1:
    return Month;
  case 2:
    return WeekDay;
  case 3:
    return Hour;
  default:
    return Minute;
  }
}

// Entry 0 is "*" (any, stored as -1); a stored 0 is no day, month or weekday.
QString TSchedulerFieldLists::DayText(int32_t v) const { return SchedulerEntry(Day, v == -1 ? 0 : v == 0 ? -1 : v); }
QString TSchedulerFieldLists::MonthText(int32_t v) const {
  return SchedulerEntry(Month, v == -1 ? 0 : v == 0 ? -1 : v);
}
QString TSchedulerFieldLists::WeekDayText(int32_t v) const {
  return SchedulerEntry(WeekDay, v == -1 ? 0 : v == 0 ? -1 : v);
}
// Hours are stored from 0 while entry 0 is "*", so the list is shifted by one: -1 gives entry 0
// and 13 gives entry 14. Values below -1 are sent to "?".
QString TSchedulerFieldLists::HourText(int32_t v) const { return SchedulerEntry(Hour, v < -1 ? -1 : v + 1); }
// Minutes have no "*" entry and no shift, so the value is the position itself and -1 reads "?".
QString TSchedulerFieldLists::MinuteText(int32_t v) const { return SchedulerEntry(Minute, v); }

// Builds the text from the target fields that belong to the rule's kind and ignores the others.
// With noneWhenMissing false, an empty result tells the caller that the target was not found; the
// kinds without a target return their text either way, and an unknown kind reads "?".
QString SchedulerRuleDescription(const TSchedulerRule &rule, const TSchedulerTargets &targets, bool noneWhenMissing) {
  const QString none = noneWhenMissing ? TextOr(lNone, "None") : QString();
  const QString sep = QStringLiteral(": ");
  // Serves the kinds whose target is a name. Only emptiness is tested here, so a name that no
  // longer exists in its list is still shown.
  const auto named = [&](const QString &kind, const QString &name) {
    return name.isEmpty() ? (noneWhenMissing ? kind + sep + none : QString()) : kind + sep + name;
  };
  switch (rule.FRuleType) {
  case rtScene: {
    const TState *scene = targets.Scenes ? targets.Scenes->Locate(rule.FScenePage, rule.FSceneIndex) : nullptr;
    if (!scene)
      return noneWhenMissing ? lSchedulerScenes + sep + none : QString();
    return lSchedulerScenes + sep + GetStateDescriptionForExtraFunction(scene);
  }
  case rtTimeline:
    return named(lSchedulerTimeline, rule.FRuleParameter);
  case rtTimelineList:
    return named(lSchedulerTimelineList, rule.FRuleParameter);
  case rtSceneList:
    return named(lSchedulerSceneList, rule.FRuleParameter);
  case rtCueOn:
  case rtCueOff: {
    const QString &kind = rule.FRuleType == rtCueOn ? lSchedulerActivateCue : lSchedulerDeActivateCue;
    const auto name = SchedulerFunctionName(targets.Cues, rule.FCuePage, rule.FCueIndex);
    if (!name)
      return noneWhenMissing ? kind + sep + none : QString();
    return kind + QStringLiteral(": (%1/%2) ").arg(rule.FCuePage).arg(rule.FCueIndex) + *name;
  }
  case rtCloudRemoteOn:
  case rtCloudRemoteOff: {
    const QString &kind = rule.FRuleType == rtCloudRemoteOn ? lSchedulerActivateCloudRemote : lSchedulerDeActivateCloudRemote;
    // The page is fixed at 0, so a cloud-remote rule needs only an index and its text shows one
    // number where a cue shows page and index.
    const auto name = SchedulerFunctionName(targets.CloudRemote, 0, rule.FCloudRemoteIndex);
    if (!name)
      return noneWhenMissing ? kind + sep + none : QString();
    return kind + QStringLiteral(": (%1) ").arg(rule.FCloudRemoteIndex) + *name;
  }
  case rtTimelineOff:
    return lSchedulerTurnTimelineOff;
  case rtSceneListOff:
    return lSchedulerSceneListOff;
  case rtReleaseAll:
    return lSchedulerReleaseAll;
  default:
    return QStringLiteral("?");
  }
}

// Builds the controls only; the remembered targets and the calendar values come from Load, which
// has to run before the dialog is shown for a rule.
TfrmSchedulerEdit::TfrmSchedulerEdit(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSchedulerEdit"));
  setWindowTitle(lScheduler);
  auto *layout = new QVBoxLayout(this);
  auto *fields = new QGridLayout;
  layout->addLayout(fields);
  // These five arrays run in parallel, in the order that Field uses. The lists can be read here
  // because the FLists member is constructed before this body runs.
  const QStringList *lists[] = {&FLists.Day, &FLists.Month, &FLists.WeekDay, &FLists.Hour, &FLists.Minute};
  const char *comboNames[] = {"cbDay", "cbMonth", "cbWeekday", "cbHour", "cbMinute"};
  const char *labelNames[] = {"lbDay", "lbMonth", "lbWeekday", "lbHour", "lbMinute"};
  const QString *labelTexts[] = {&lSchedulerDay, &lSchedulerMonth, &lSchedulerWeekday, &lSchedulerHour, &lSchedulerMinute};
  std::array<QLabel *, 5> labels{};
  for (size_t i = 0; i < 5; ++i) {
    labels[i] = new QLabel(*labelTexts[i], this);
    labels[i]->setObjectName(QLatin1String(labelNames[i]));
    combos[i] = new TsComboBox(this);
    combos[i]->setObjectName(QLatin1String(comboNames[i]));
    combos[i]->addItems(*lists[i]);
    fields->addWidget(labels[i], 0, int(i));
    fields->addWidget(combos[i], 1, int(i));
  }
  cbDay = combos[0], cbMonth = combos[1], cbWeekday = combos[2], cbHour = combos[3], cbMinute = combos[4];
  lbDay = labels[0], lbMonth = labels[1], lbWeekday = labels[2], lbHour = labels[3], lbMinute = labels[4];

  auto *kindGrid = new QGridLayout;
  layout->addLayout(kindGrid);
  const char *kindNames[] = {"rbScenes",     "rbTimeline",      "rbTimelineList", "rbTurnTimeLineOff",
                             "rbActivateCue", "rbDeActivateCue", "rbSceneList",    "rbSceneListOff",
                             "rbActivateCloudRemote", "rbDeActivateCloudRemote", "rbReleaseAll"};
  for (size_t i = 0; i < kinds.size(); ++i) {
    kinds[i] = new TsRadioButton(this);
    kinds[i]->setText(*SchedulerKindTexts[i]);
    kinds[i]->setObjectName(QLatin1String(kindNames[i]));
    // Fills the grid by columns of six: kinds 0 to 5 go down the left column and 6 to 10 down the
    // right, so kind 7 lands in row 1, column 1.
    kindGrid->addWidget(kinds[i], int(i % 6), int(i / 6));
    // All kinds share one handler, which asks CheckedKind instead of the sender. The clicked
    // signal comes from the user only, so setChecked in the constructor and in Load does not
    // trigger it.
    connect(kinds[i], &QRadioButton::clicked, this, &TfrmSchedulerEdit::rbScenesClick);
  }
  rbScenes = kinds[0], rbTimeline = kinds[1], rbTimelineList = kinds[2], rbTurnTimeLineOff = kinds[3];
  rbActivateCue = kinds[4], rbDeActivateCue = kinds[5], rbSceneList = kinds[6], rbSceneListOff = kinds[7];
  rbActivateCloudRemote = kinds[8], rbDeActivateCloudRemote = kinds[9], rbReleaseAll = kinds[10];
  rbScenes->setChecked(true);

  btChooseAnotherScene = new TsBitBtn(this);
  btChooseAnotherScene->setObjectName(QStringLiteral("btChooseAnotherScene"));
  btChooseAnotherScene->setMinimumHeight(ScaleToScreen(36));
  layout->addWidget(btChooseAnotherScene);
  auto *buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  buttons->addStretch(1);
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setText(TextOr(lOk, "OK"));
  btOk->setDefault(true);
  btCancel = new TsBitBtn(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  btCancel->setText(TextOr(lCancel, "Cancel"));
  btCancel->setAutoDefault(false);
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  HDPIResizeButtons(this);

  connect(btChooseAnotherScene, &QPushButton::clicked, this, &TfrmSchedulerEdit::btChooseAnotherSceneClick);
  // The test is repeated here because the constructor does not run rbScenesClick, so OK is still
  // enabled before the first Load even though no scene is remembered.
  connect(btOk, &QPushButton::clicked, this, [this] {
    if (HasTarget())
      accept();
  });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// With no button checked, the result is the unknown type that Load kept, or rtScene when there is
// none. A checked button wins, so the first click on a kind replaces the kept type.
int32_t TfrmSchedulerEdit::CheckedKind() const {
  for (size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i]->isChecked())
      return int32_t(i);
  return FKeptKind >= 0 ? FKeptKind : rtScene;
}

// The scene, cue and cloud-remote places have fields of their own and are copied whatever the
// kind. FRuleParameter is shared by three kinds, so it takes only the name of the checked one. The
// calendar fields keep their defaults, which is why Store uses this result for the kind and name
// alone.
TSchedulerRule TfrmSchedulerEdit::targetRule() const {
  TSchedulerRule r;
  r.FRuleType = CheckedKind();
  r.FScenePage = lastSelPage;
  r.FSceneIndex = lastSelIndex;
  r.FCuePage = lastCuePage;
  r.FCueIndex = lastCueIndex;
  r.FCloudRemoteIndex = lastCloudRemoteIndex;
  switch (r.FRuleType) {
  case rtTimeline:
    r.FRuleParameter = lastTimelineName;
    break;
  case rtTimelineList:
    r.FRuleParameter = lastTimelineListName;
    break;
  case rtSceneList:
    r.FRuleParameter = lastSceneListName;
    break;
  default:
    break;
  }
  return r;
}

// Cue and cloud-remote kinds always pass, since their remembered places start at 0, which is a
// valid place. This checks that a target was given, not that it still exists.
bool TfrmSchedulerEdit::HasTarget() const {
  switch (CheckedKind()) {
  case rtScene:
    return lastSelPage >= 0 && lastSelIndex >= 0;
  case rtTimeline:
    return !lastTimelineName.isEmpty();
  case rtTimelineList:
    return !lastTimelineListName.isEmpty();
  case rtSceneList:
    return !lastSceneListName.isEmpty();
  default:
    return true;
  }
}

// Refreshes the target button and OK from the checked kind. It must run after each change of kind
// or target, because nothing else updates them.
void TfrmSchedulerEdit::rbScenesClick() {
  const int32_t kind = CheckedKind();
  btChooseAnotherScene->setVisible(kind != rtTimelineOff && kind != rtSceneListOff && kind != rtReleaseAll);
  // Passing true keeps a text on the button even when nothing is chosen, so the user still has a
  // labelled button to press.
  btChooseAnotherScene->setText(SchedulerRuleDescription(targetRule(), FTargets, true));
  btOk->setEnabled(HasTarget());
}

// Opens the picker of the checked kind and stores its result in the remembered targets; the rule
// being edited is not touched. The closing call to rbScenesClick shows the new target and enables
// or disables OK.
void TfrmSchedulerEdit::btChooseAnotherSceneClick() {
  switch (CheckedKind()) {
  case rtScene:
    if (FTargets.ChooseScene)
      if (const TState *scene = FTargets.ChooseScene()) {
        lastSelPage = scene->pageIndex;
        lastSelIndex = scene->stateIndex;
      }
    break;
  case rtTimeline:
    lastTimelineName.clear();
    if (FTargets.Timelines)
      lastTimelineName = TimelineChooseByName(*FTargets.Timelines, QString(), this);
    break;
  case rtTimelineList:
    lastTimelineListName.clear();
    if (FTargets.TimelineLists)
      lastTimelineListName = TimelineListChooseByName(*FTargets.TimelineLists, QString(), this);
    break;
  case rtSceneList:
    lastSceneListName.clear();
    if (FTargets.SceneLists)
      lastSceneListName = SceneListChooseByName(*FTargets.SceneLists, QString(), this);
    break;
  case rtCueOn:
  // Both cue kinds share one remembered place, so switching between activate and deactivate keeps
  // the same cue. The cloud-remote kinds share theirs in the same way.
  case rtCueOff:
    lastCuePage = 0;
    lastCueIndex = 0;
    if (FTargets.Cues) {
      TfrmChooseCues picker(this);
      picker.Choose(*FTargets.Cues, lastCuePage, lastCueIndex);
    }
    break;
  case rtCloudRemoteOn:
  case rtCloudRemoteOff:
    lastCloudRemoteIndex = 0;
    if (FTargets.CloudRemote) {
      // Cloud-remote buttons all lie on the first page; the page chosen is not used.
      int32_t page = 0, index = 0;
      TfrmChooseCues picker(this);
      if (picker.Choose(*FTargets.CloudRemote, page, index))
        lastCloudRemoteIndex = index;
    }
    break;
  default:
    break;
  }
  rbScenesClick();
}

// Can be called again on the same dialog: it replaces the targets, the remembered choices, the
// combo entries and the kept values of the previous rule.
void TfrmSchedulerEdit::Load(const TSchedulerRule &sr, const TSchedulerTargets &targets) {
  FTargets = targets;
  lastCuePage = sr.FCuePage;
  lastCueIndex = sr.FCueIndex;
  lastCloudRemoteIndex = sr.FCloudRemoteIndex;
  lastSelPage = sr.FScenePage;
  lastSelIndex = sr.FSceneIndex;
  // The parameter is taken over only for the rule's own kind; otherwise a timeline's name would
  // turn up as the name of a scene list after a switch of kind.
  lastTimelineName = sr.FRuleType == rtTimeline ? sr.FRuleParameter : QString();
  lastTimelineListName = sr.FRuleType == rtTimelineList ? sr.FRuleParameter : QString();
  lastSceneListName = sr.FRuleType == rtSceneList ? sr.FRuleParameter : QString();
  // Day, month and weekday store -1 as entry 0 ("*"); the hour list starts with "*" for -1.
  const int32_t values[] = {sr.FDay, sr.FMonth, sr.FWeekDay, sr.FHour, sr.FMinute};
  const int32_t entries[] = {sr.FDay == -1 ? 0 : sr.FDay, sr.FMonth == -1 ? 0 : sr.FMonth,
                             sr.FWeekDay == -1 ? 0 : sr.FWeekDay, sr.FHour + 1, sr.FMinute};
  const int32_t lowest[] = {1, 1, 1, 0, 0};  // the first entry that is a value, not "*"
  for (size_t i = 0; i < 5; ++i) {
    TsComboBox *cb = combos[i];
    const QStringList &list = FLists.Field(i);
    // Drops the "?" entry that an earlier Load may have added, so the positions match the list
    // again and a new "?" is always the last entry.
    while (cb->count() > list.size())
      cb->removeItem(cb->count() - 1);
    // The entry must lie in the list and mean what was stored. A day of 0 would land on "*", but
    // it is below lowest[0] = 1 and so becomes "?". A value of -1 is accepted as "*" except for
    // minutes (i = 4).
    const bool inRange = entries[i] >= 0 && entries[i] < list.size() && (values[i] == -1 ? i != 4 : entries[i] >= lowest[i]);
    if (inRange) {
      cb->setCurrentIndex(entries[i]);
      FUnknownEntry[i] = -1;
    } else {
      // A value an edited file brought: shown as "?" and kept unless another entry is chosen.
      cb->addItem(QStringLiteral("?"));
      FUnknownEntry[i] = cb->count() - 1;
      cb->setCurrentIndex(FUnknownEntry[i]);
    }
    FKept[i] = values[i];
  }
  // -1 means the type has a radio button. An unknown type such as 42 is remembered, so that
  // CheckedKind and then Store return it until a kind is clicked.
  FKeptKind = sr.FRuleType >= 0 && sr.FRuleType < int32_t(kinds.size()) ? -1 : sr.FRuleType;
  for (size_t i = 0; i < kinds.size(); ++i) {
    // Qt does not let the checked button of an exclusive group be unchecked on its own, so
    // exclusivity is lifted while the states are set. That allows an unknown type to leave all the
    // buttons unchecked.
    kinds[i]->setAutoExclusive(false);
    kinds[i]->setChecked(int32_t(i) == sr.FRuleType);
    kinds[i]->setAutoExclusive(true);
  }
  rbScenesClick();
}

// Reverses the mapping of Load. It does not test the target itself; the OK handler has done that
// before Edit gets here.
void TfrmSchedulerEdit::Store(TSchedulerRule &sr) const {
  const auto field = [&](size_t i, bool starIsMinusOne, int32_t offset) -> int32_t {
    const int e = combos[i]->currentIndex();
    // Compared before the conversions, since the position of "?" is no real value: with a list of
    // 32 entries it is 32, which would otherwise be stored as day 32.
    if (e >= 0 && e == FUnknownEntry[i])
      return FKept[i];
    if (e < 0)
      return -1;
    if (starIsMinusOne && e == 0)
      return -1;
    return e - offset;
  };
  sr.FDay = field(0, true, 0);
  sr.FMonth = field(1, true, 0);
  sr.FWeekDay = field(2, true, 0);
  // The offset of 1 covers "*" as well: entry 0 gives -1 and entry 14 gives hour 13, so no
  // separate test for "*" is needed.
  sr.FHour = field(3, false, 1);
  sr.FMinute = field(4, false, 0);
  // Scene, cue and name are reset first, then the switch fills in those of the chosen kind, so the
  // rule does not keep a leftover scene or name from its former kind.
  sr.FScenePage = -1;
  sr.FSceneIndex = -1;
  sr.FCuePage = 0;
  sr.FCueIndex = 0;
  sr.FRuleParameter.clear();
  const TSchedulerRule target = targetRule();
  sr.FRuleType = target.FRuleType;
  switch (target.FRuleType) {
  case rtScene:
    sr.FScenePage = lastSelPage;
    sr.FSceneIndex = lastSelIndex;
    break;
  case rtTimeline:
  case rtTimelineList:
  case rtSceneList:
    sr.FRuleParameter = target.FRuleParameter;
    break;
  case rtCueOn:
  case rtCueOff:
    sr.FCuePage = lastCuePage;
    sr.FCueIndex = lastCueIndex;
    break;
  case rtCloudRemoteOn:
  case rtCloudRemoteOff:
    sr.FCloudRemoteIndex = lastCloudRemoteIndex;
    break;
  default:
    break;
  }
}

// Runs modally and calls Store only after acceptance, so Cancel or closing the window leaves the
// rule unchanged.
bool TfrmSchedulerEdit::Edit(TSchedulerRule &sr, const TSchedulerTargets &targets) {
  Load(sr, targets);
  if (exec() != QDialog::Accepted)
    return false;
  Store(sr);
  return true;
}
