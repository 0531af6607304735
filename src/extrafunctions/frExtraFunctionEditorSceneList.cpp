/*
 * Edits the scene-list part of one function and keeps the form in step with what is stored.
 * RefreshFrame loads the controls through fill while FFilling is set, then showByMode hides what
 * the shown mode does not use. An operator's change goes into Store and, for the combo boxes and
 * the check box, ends in another RefreshFrame. Filling is not read-only: a command mode without a
 * target, a target that is gone or a step out of range is replaced in the stored part.
 */
#include "extrafunctions/frExtraFunctionEditorSceneList.h"

#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/classExtraFunctionSceneList.h"
#include "scenes/classSceneLists.h"
#include "scenes/frSceneListChoose.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"

namespace {
QFrame *sceneListFrameLine(QWidget *parent, const char *name) {
  auto *line = new QFrame(parent);
  line->setObjectName(QLatin1String(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// The command modes, in list order, after the two playing modes.
constexpr TExtraFunctionSceneListOnActivate SCENE_LIST_COMMAND_MODES[] = {
    efsloaGoF, efsloaGoB, efsloaStop, efsloaGoFAll, efsloaGoBAll, efsloaStopAll, efsloaSelectStep, efsloaShowStepWindow};

QString sceneListModeText(TExtraFunctionSceneListOnActivate mode) {
  switch (mode) {
  case efsloaExecute:
    return lExtraFunctionSceneListFunctionActivateSceneList;
  case efsloaExecuteSelectedStep:
    return lExtraFunctionSceneListFunctionActivateSceneListAtStep;
  case efsloaGoF:
    return lExtraFunctionSceneListFunctionGoFSceneList;
  case efsloaGoB:
    return lExtraFunctionSceneListFunctionGoBSceneList;
  case efsloaStop:
    return lExtraFunctionSceneListFunctionTurnOffSceneList;
  case efsloaGoFAll:
    return lExtraFunctionSceneListFunctionGoFSceneListAll;
  case efsloaGoBAll:
    return lExtraFunctionSceneListFunctionGoBSceneListAll;
  case efsloaStopAll:
    return lExtraFunctionSceneListFunctionTurnOffSceneListAll;
  case efsloaSelectStep:
    return lExtraFunctionSceneListFunctionSelectStep;
  case efsloaShowStepWindow:
    return lExtraFunctionSceneListFunctionShowStepList;
  }
  return QString();
}
}  // namespace

TfrmExtraFunctionEditorSceneList::TfrmExtraFunctionEditorSceneList(QWidget *parent, TSceneLists *sceneLists)
    : TfrmExtraFunctionEditorFrame(parent), FSceneLists(sceneLists) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorSceneList"));
  auto *grid = new QGridLayout(this);
  const auto combo = [this](const char *name) {
    auto *box = new TsComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->setMinimumWidth(380);
    return box;
  };
  lbOnActivate = NewLabel("lbOnActivate", lExtraFunctionSceneListFunction);
  cbOnActivate = combo("cbOnActivate");
  cbOnActivate->setMaxVisibleItems(20);
  bevelOnActive = sceneListFrameLine(this, "bevelOnActive");
  lbSceneListName = NewLabel("lbSceneListName", QString());
  btChoose = NewButton("btChoose", lExtraFunctionSceneListChooseSceneList);
  ckActiveWhilePressed = new TsCheckBox(lBehaviorPress, this);
  ckActiveWhilePressed->setObjectName(QStringLiteral("ckActiveWhilePressed"));
  lbOnActivateWhenRunning = NewLabel("lbOnActivateWhenRunning", lExtraFunctionSceneListClickButton);
  cbOnActivateWhenRunning = combo("cbOnActivateWhenRunning");
  cbOnActivateWhenRunning->addItems({lExtraFunctionSceneListClickButtonGoF, lExtraFunctionSceneListClickButtonGoB,
                                     lExtraFunctionSceneListClickButtonTurnOff});
  bevelMoreOptions = sceneListFrameLine(this, "bevelMoreOptions");
  lbExtraFunction = NewLabel("lbExtraFunction", lExtraFunctionSceneListExtraFunctionWithSceneList);
  cbExtraFunction = combo("cbExtraFunction");
  lbStep = NewLabel("lbStep", lExtraFunctionSceneListStep);
  edStep = NewSpin("edStep", 1, STEP_MAX);

  int row = 0;
  grid->addWidget(lbOnActivate, row, 0);
  grid->addWidget(cbOnActivate, row++, 1);
  grid->addWidget(bevelOnActive, row++, 0, 1, 3);
  grid->addWidget(lbSceneListName, row, 0, 1, 2);
  grid->addWidget(btChoose, row++, 2);
  grid->addWidget(ckActiveWhilePressed, row++, 0, 1, 3);
  grid->addWidget(lbOnActivateWhenRunning, row, 0);
  grid->addWidget(cbOnActivateWhenRunning, row++, 1);
  grid->addWidget(bevelMoreOptions, row++, 0, 1, 3);
  grid->addWidget(lbExtraFunction, row, 0);
  grid->addWidget(cbExtraFunction, row++, 1);
  grid->addWidget(lbStep, row, 0);
  grid->addWidget(edStep, row++, 1, Qt::AlignLeft);
  // Column 3 is unused and row has reached 8, one past the last control row; stretching both keeps
  // the controls packed at the top left.
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(row, 1);

  // Every handler writes only an operator's choice: FFilling stands for the detached handlers.
  const auto edit = [this](const std::function<void(TExtraFunctionSceneList &)> &change) {
    TExtraFunctionSceneList *part = FExtraFunction ? FExtraFunction->FExtraFunctionSceneList.get() : nullptr;
    // The false result makes the caller skip its RefreshFrame. That ends the loop: the refresh
    // changes the controls, their signals come back here with FFilling set, and nothing more is
    // written or refreshed.
    if (FFilling || !part)
      return false;
    Store([&] { change(*part); });
    return true;
  };
  connect(cbOnActivate, &QComboBox::currentIndexChanged, this, [this, edit](int entry) {
    // Clearing the combo box reports entry -1, which maps to Stop here; that happens inside fill,
    // where edit drops it.
    const int mode = entry >= 0 ? ModeAt(entry) : efsloaStop;
    if (edit([mode](TExtraFunctionSceneList &kind) {
          kind.SetOnActivate(static_cast<TExtraFunctionSceneListOnActivate>(mode));
        }))
      RefreshFrame(FOptions);
  });
  connect(cbOnActivateWhenRunning, &QComboBox::currentIndexChanged, this, [this, edit](int position) {
    // The positions follow the order of addItems above, and fill maps them back at its end; 2 and
    // -1 both give the stop value.
    const auto when = position == 0 ? efsloawrGoF : position == 1 ? efsloawrGoB : efsloawrStop;
    if (edit([when](TExtraFunctionSceneList &kind) { kind.SetOnActivateWhenRunning(when); }))
      RefreshFrame(FOptions);
  });
  connect(ckActiveWhilePressed, &QCheckBox::toggled, this, [this, edit](bool on) {
    if (edit([on](TExtraFunctionSceneList &kind) { kind.SetActiveWhilePressed(on); }))
      RefreshFrame(FOptions);
  });
  connect(cbExtraFunction, &QComboBox::currentIndexChanged, this, [this, edit](int entry) {
    if (entry < 0)
      return;
    // The row number is only a place in the list; the function's index travels as item data.
    const int index = cbExtraFunction->itemData(entry).toInt();
    if (edit([index](TExtraFunctionSceneList &kind) { kind.SetExtraFunctionIndex(index); }))
      RefreshFrame(FOptions);
  });
  // This handler does not go through edit, so it also acts during RefreshFrame; comparing with
  // FStep keeps a plain load from writing. No refresh follows, since the step decides no other
  // control's visibility.
  connect(edStep, &QSpinBox::valueChanged, this, [this](int step) {
    if (TExtraFunctionSceneList *part = FExtraFunction ? FExtraFunction->FExtraFunctionSceneList.get() : nullptr)
      if (part->FStep != step)
        Store([&] { part->SetStep(step); });
  });
  connect(btChoose, &QPushButton::clicked, this, [this] { chooseSceneList(); });
  // Without the show's scene lists there is nothing to choose from.
  btChoose->setEnabled(FSceneLists != nullptr);
}

// Maps a row to the mode kept as its item data, so callers do not depend on the row order. A row
// outside the list, such as -1 when nothing is selected, gives efsloaStop.
int TfrmExtraFunctionEditorSceneList::ModeAt(int entry) const {
  return entry >= 0 && entry < cbOnActivate->count() ? cbOnActivate->itemData(entry).toInt() : efsloaStop;
}

void TfrmExtraFunctionEditorSceneList::showSceneListName() {
  const TExtraFunctionSceneList *part = FExtraFunction ? FExtraFunction->FExtraFunctionSceneList.get() : nullptr;
  const QString name = part ? part->FSceneListName : QString();
  lbSceneListName->setText(lExtraFunctionSceneListSceneListName + QStringLiteral(": ") +
                           (name.isEmpty() ? lEmpty : name));
}

void TfrmExtraFunctionEditorSceneList::RefreshFrame(TEFEditorOptions options) {
  FOptions = options;
  // Painting is held until the end so that the cleared and half-filled lists are not seen.
  setUpdatesEnabled(false);
  FFilling = true;
  fill();
  FFilling = false;
  // This must follow fill, because it reads the mode and the pressed option from the controls and
  // not from the part.
  showByMode();
  if (TExtraFunctionSceneList *part = FExtraFunction ? FExtraFunction->FExtraFunctionSceneList.get() : nullptr) {
    // The step is written back as the box holds it: a stored step outside 1..9999 comes back
    // clamped.
    const int step = std::clamp(part->FStep, 1, STEP_MAX);
    edStep->setValue(step);
    // setValue signals only when the box changes. With 0 stored and 1 already shown no signal
    // comes, so the clamped 1 has to be stored here; likewise a stored 12000 ends as 9999.
    if (part->FStep != step)
      Store([&] { part->SetStep(step); });
  }
  setUpdatesEnabled(true);
  update();
}

// Loads the controls from the part, with the target list first because it decides which modes are
// offered. It must run with FFilling set, or clearing and selecting would be taken for an
// operator's choices. Without a part the lists stay empty.
void TfrmExtraFunctionEditorSceneList::fill() {
  showSceneListName();
  cbExtraFunction->clear();
  cbOnActivate->clear();
  TExtraFunctionSceneList *part = FExtraFunction ? FExtraFunction->FExtraFunctionSceneList.get() : nullptr;
  if (!part)
    return;
  std::vector<std::pair<QString, int>> targets;
  if (FGrid)
    FGrid->GetListExecuteSceneList(targets, FExtraFunction);
  for (const auto &[name, index] : targets)
    cbExtraFunction->addItem(name, index);

  // The order matters: the code below selects rows 0 and 1 by number.
  for (TExtraFunctionSceneListOnActivate mode : {efsloaExecute, efsloaExecuteSelectedStep})
    cbOnActivate->addItem(sceneListModeText(mode), static_cast<int>(mode));
  if (targets.empty()) {
    // A command has nothing to act on in this grid: the function plays its own list.
    if (part->FOnActivate == efsloaExecuteSelectedStep) {
      cbOnActivate->setCurrentIndex(1);
    } else {
      cbOnActivate->setCurrentIndex(0);
      // Only the two playing rows exist here, so a stored efsloaGoF, for example, is shown as row
      // 0 and stored as efsloaExecute at once: displaying the function can change it.
      if (part->FOnActivate != efsloaExecute)
        Store([&] { part->SetOnActivate(efsloaExecute); });
    }
  } else {
    for (TExtraFunctionSceneListOnActivate mode : SCENE_LIST_COMMAND_MODES)
      cbOnActivate->addItem(sceneListModeText(mode), static_cast<int>(mode));
    // A mode this program does not know is shown as Stop and stays stored as it is.
    int entry = cbOnActivate->findData(static_cast<int>(part->FOnActivate));
    if (entry < 0)
      entry = cbOnActivate->findData(static_cast<int>(efsloaStop));
    cbOnActivate->setCurrentIndex(entry);
  }

  // The target: the cell the function names, else the first that plays a list.
  int target = cbExtraFunction->findData(part->FExtraFunctionIndex);
  if (target < 0 && cbExtraFunction->count() > 0)
    target = 0;
  // With no targets this selects row -1 and the stored index is left alone; otherwise a stored
  // index that is not in the list is replaced by that of row 0.
  cbExtraFunction->setCurrentIndex(target);
  if (target >= 0) {
    const int index = cbExtraFunction->itemData(target).toInt();
    if (part->FExtraFunctionIndex != index)
      Store([&] { part->SetExtraFunctionIndex(index); });
  }

  ckActiveWhilePressed->setChecked(part->FActiveWhilePressed);
  cbOnActivateWhenRunning->setCurrentIndex(
      part->FOnActivateWhenRunning == efsloawrGoF ? 0 : part->FOnActivateWhenRunning == efsloawrGoB ? 1 : 2);
}

// Shows the controls that fit the mode selected in the combo box. Without a part the mode is -1,
// which matches no group, so everything here hides. For efsloaSelectStep the result is the mode
// row, the lower line, the target row and the step row.
void TfrmExtraFunctionEditorSceneList::showByMode() {
  const bool hasPart = FExtraFunction && FExtraFunction->FExtraFunctionSceneList;
  const int mode = hasPart ? ModeAt(cbOnActivate->currentIndex()) : -1;
  const bool plays = mode == efsloaExecute || mode == efsloaExecuteSelectedStep;
  const bool all = mode == efsloaGoFAll || mode == efsloaGoBAll || mode == efsloaStopAll;
  const bool targeted = mode == efsloaGoF || mode == efsloaGoB || mode == efsloaStop || mode == efsloaSelectStep ||
                        mode == efsloaShowStepWindow;
  for (QWidget *w : std::initializer_list<QWidget *>{bevelOnActive, lbSceneListName, btChoose, ckActiveWhilePressed})
    w->setVisible(plays);
  // The choice for a click while running is offered only when ckActiveWhilePressed is off;
  // toggling that box refreshes the frame, which applies this again.
  lbOnActivateWhenRunning->setVisible(plays && !ckActiveWhilePressed->isChecked());
  cbOnActivateWhenRunning->setVisible(plays && !ckActiveWhilePressed->isChecked());
  bevelMoreOptions->setVisible(hasPart && !all);
  lbExtraFunction->setVisible(targeted);
  cbExtraFunction->setVisible(targeted);
  lbStep->setVisible(mode == efsloaSelectStep);
  edStep->setVisible(mode == efsloaSelectStep);
  lbOnActivate->setVisible(hasPart);
  cbOnActivate->setVisible(hasPart);
}

// Lets the operator pick a scene list and stores its name if it differs. Only the label is renewed
// afterwards, because showByMode does not look at the name.
void TfrmExtraFunctionEditorSceneList::chooseSceneList() {
  TExtraFunctionSceneList *part = FExtraFunction ? FExtraFunction->FExtraFunctionSceneList.get() : nullptr;
  if (!part || !FSceneLists)
    return;
  // Cancelling, or choosing nothing, keeps the name.
  const QString name = SceneListChooseByName(*FSceneLists, part->FSceneListName, this);
  if (name != part->FSceneListName)
    Store([&] { part->SetSceneListName(name); });
  showSceneListName();
}
