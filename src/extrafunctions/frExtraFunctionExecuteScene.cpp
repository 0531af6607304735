/*
 * Turns the scenes recalled during a session into a timed list and saves that list as one new
 * scene. CreateListForScene sets the target and lets recalls in; AddSceneInListNow then appends
 * them, measuring the time with the injected clock. The buttons and spin boxes change the same
 * working list, and RefreshForm rebuilds the rows from it, so the list and not the widgets holds
 * the data. Times are stored in cycles and shown in milliseconds. Save builds a fresh scene around
 * the list and hands it to the store.
 */
#include "extrafunctions/frExtraFunctionExecuteScene.h"

#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/frExtraFunctionEditorFrame.h"
#include "model/DMXPublic.h"
#include "platform/Clock.h"
#include "platform/WinColor.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classState.h"
#include "ui/DMXUtils.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include "ui/sCheckBox.h"

namespace {
// Milliseconds per cycle, at least 1 because several places divide by it.
int32_t recorderClockTime() { return std::max<int32_t>(1, CLOCK_TIME.load()); }

// A time in cycles as the spin boxes show it, kept inside their range.
int recorderCyclesToMs(int64_t cycles, const QSpinBox &box) {
  // The product is taken in 64 bits and then clamped. At 40 ms per cycle, 5 cycles show as 200,
  // while 0 cycles show as 40 in the scene time box, whose minimum is 40. The clamp touches the
  // shown number, not the list.
  return static_cast<int>(std::clamp<int64_t>(cycles * recorderClockTime(), box.minimum(), box.maximum()));
}
}  // namespace

TfrmExtraFunctionExecuteScene::TfrmExtraFunctionExecuteScene(IClock &clock, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FClock(clock) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmExtraFunctionExecuteScene"));
  // Closing merely hides the window, so the object and its working list live on until the owner
  // deletes them.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The working list plays nothing: no buffers, only the LED matrix size a saved copy starts from.
  FContext.MatrixWidth = 20;
  FContext.MatrixHeight = 20;

  auto *root = new QVBoxLayout(this);
  lbHelp = new QLabel(this);
  lbHelp->setObjectName(QStringLiteral("lbHelp"));
  lbHelp->setWordWrap(true);
  root->addWidget(lbHelp);

  lstScenes = new TsListView(this);
  lstScenes->setObjectName(QStringLiteral("lstScenes"));
  lstScenes->setColumnCount(2);
  lstScenes->setSelectionMode(QAbstractItemView::SingleSelection);
  lstScenes->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstScenes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstScenes->setStyleSheet(QStringLiteral("QTreeWidget::item { border: 1px solid palette(mid); }"));
  lstScenes->header()->resizeSection(0, 300);
  lstScenes->header()->resizeSection(1, 100);
  lstScenes->setMinimumWidth(420);
  root->addWidget(lstScenes, 1);

  auto *times = new QHBoxLayout;
  lbSceneTime = new QLabel(this);
  edSceneTime = new TsSpinEdit(this);
  edSceneTime->setObjectName(QStringLiteral("edSceneTime"));
  edSceneTime->setRange(40, 600000);
  edSceneTime->setSingleStep(40);
  edSceneTime->setEnabled(false);
  lbFadeTime = new QLabel(this);
  edFadeTime = new TsSpinEdit(this);
  edFadeTime->setObjectName(QStringLiteral("edFadeTime"));
  edFadeTime->setRange(0, 300000);
  edFadeTime->setSingleStep(40);
  times->addWidget(lbSceneTime);
  times->addWidget(edSceneTime);
  times->addWidget(lbFadeTime);
  times->addWidget(edFadeTime);
  root->addLayout(times);

  ckLoop = new TsCheckBox(this);
  ckLoop->setObjectName(QStringLiteral("ckLoop"));
  ckLoop->setChecked(true);
  root->addWidget(ckLoop);

  auto *buttons = new QHBoxLayout;
  btUp = new TsBitBtn(this);
  btUp->setObjectName(QStringLiteral("btUp"));
  btUp->setText(QStringLiteral("▲"));
  btDown = new TsBitBtn(this);
  btDown->setObjectName(QStringLiteral("btDown"));
  btDown->setText(QStringLiteral("▼"));
  btRemove = new TsBitBtn(this);
  btRemove->setObjectName(QStringLiteral("btRemove"));
  for (QPushButton *b : {btUp, btDown, btRemove}) {
    b->setEnabled(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  root->addLayout(buttons);
  btSave = new TsBitBtn(this);
  btSave->setObjectName(QStringLiteral("btSave"));
  root->addWidget(btSave);

  connect(lstScenes, &QTreeWidget::itemSelectionChanged, this, [this] { lstScenesSelectItem(); });
  connect(edSceneTime, &QSpinBox::valueChanged, this, [this](int ms) { edSceneTimeChange(ms); });
  // RefreshForm sets this box too, with a value that may be clamped; the guard keeps that from
  // being written back. Milliseconds round down to whole cycles: 100 at 40 ms per cycle gives 2.
  connect(edFadeTime, &QSpinBox::valueChanged, this, [this](int ms) {
    if (!FRefreshing)
      FExtraFunctionExecuteScene->SetSceneFadeTime(ms / recorderClockTime());
  });
  // The clicked signal does not come from the setChecked in RefreshForm, so the refresh here
  // cannot loop. It is needed because the last row gains or loses its time with the flag.
  connect(ckLoop, &QCheckBox::clicked, this, [this](bool on) {
    FExtraFunctionExecuteScene->SetLoop(on);
    RefreshForm();
  });
  connect(btUp, &QPushButton::clicked, this, [this] {
    const int row = selectedRow();
    if (row <= 0)
      return;
    FExtraFunctionExecuteScene->MoveUpSceneList(row);
    // The selection moves first: RefreshForm remembers the selected row number, rebuilds the rows
    // and selects that number again, so the moved entry stays selected.
    selectRow(row - 1);
    RefreshForm();
  });
  connect(btDown, &QPushButton::clicked, this, [this] {
    const int row = selectedRow();
    if (row < 0 || row + 1 >= FExtraFunctionExecuteScene->GetSceneCount())
      return;
    FExtraFunctionExecuteScene->MoveDownSceneList(row);
    selectRow(row + 1);
    RefreshForm();
  });
  connect(btRemove, &QPushButton::clicked, this, [this] {
    const int row = selectedRow();
    if (row < 0)
      return;
    FExtraFunctionExecuteScene->DeleteFromSceneList(row);
    // The same row number is selected again, which is now the following entry. After removing the
    // last one, nothing is selected.
    RefreshForm();
  });
  connect(btSave, &QPushButton::clicked, this, [this] { Save(); });

  RefreshText();
  NewExtraFunctionExecuteScene();
  RefreshForm();
}

TfrmExtraFunctionExecuteScene::~TfrmExtraFunctionExecuteScene() = default;

void TfrmExtraFunctionExecuteScene::NewExtraFunctionExecuteScene() {
  FExtraFunctionExecuteScene = std::make_unique<TExtraFunctionExecuteScene>(FContext);
  FExtraFunctionExecuteScene->Reset();
}

// The target and the store are set first, since the save button names the target and the rows look
// their scenes up in the store. Entries already in the working list are kept.
void TfrmExtraFunctionExecuteScene::CreateListForScene(int32_t page, int32_t index, TStates *scenes) {
  FScenePage = page;
  FSceneIndex = index;
  FScenes = scenes;
  RefreshText();
  RefreshForm();
  show();
  FCanAddScene = true;
}

void TfrmExtraFunctionExecuteScene::AddSceneInListNow(int32_t page, int32_t index) {
  if (!FCanAddScene || FExtraFunctionExecuteScene->GetSceneCount() >= MAX_RECORDED_SCENES)
    return;
  // The target is kept out of its own list, or the saved scene would call itself.
  if (page == FScenePage && index == FSceneIndex)
    return;
  const TState *scene = FScenes ? FScenes->Locate(page, index) : nullptr;
  // An empty or missing scene is dropped before the clock is read, so the entry before it goes on
  // collecting time.
  if (!scene || scene->FEmpty)
    return;
  const int64_t now = FClock.NowMs();
  const int count = FExtraFunctionExecuteScene->GetSceneCount();
  // Must run before the append, while count - 1 is still the previous entry. A recall 1000 ms
  // after the last one gives that entry 25 cycles at 40 ms per cycle; the first recall has no
  // predecessor to time.
  if (count > 0) {
    // A monotonic clock never goes back; the guard keeps a negative time out of the list anyway.
    const int64_t elapsed = std::max<int64_t>(0, now - FAddSceneTimeMs);
    const int64_t cycles = std::min<int64_t>(elapsed / recorderClockTime(), INT32_MAX);
    FExtraFunctionExecuteScene->SetSceneTime(count - 1, static_cast<int32_t>(cycles));
  }
  FAddSceneTimeMs = now;
  FExtraFunctionExecuteScene->AddToSceneList(page, index);
  RefreshForm();
}

void TfrmExtraFunctionExecuteScene::RefreshText() {
  setWindowTitle(lExecuteSceneCaption);
  lbHelp->setText(lExecuteSceneHelp);
  lstScenes->setHeaderLabels({lScenesName, lScenesTime});
  lbSceneTime->setText(lScenesTime);
  lbFadeTime->setText(lScenesFade);
  ckLoop->setText(lScenesLoop);
  btRemove->setText(lRemove);
  btUp->setToolTip(lUp);
  btDown->setToolTip(lDown);
  btSave->setText(FillPlaceholders(lExecuteSceneSave, GetStateDescription(FScenePage, FSceneIndex)));
}

bool TfrmExtraFunctionExecuteScene::rowHasTime(int row) const {
  const int count = FExtraFunctionExecuteScene->GetSceneCount();
  if (count < 2 || row < 0 || row >= count)
    return false;
  // Without the loop nothing follows the last entry, so its time has no use. Of three entries,
  // rows 0 and 1 then have a time; with the loop on, row 2 has one as well.
  return !(row == count - 1 && !FExtraFunctionExecuteScene->FLoop);
}

int TfrmExtraFunctionExecuteScene::selectedRow() const {
  const QList<QTreeWidgetItem *> items = lstScenes->selectedItems();
  return items.isEmpty() ? -1 : lstScenes->indexOfTopLevelItem(items.first());
}

void TfrmExtraFunctionExecuteScene::selectRow(int row) {
  if (QTreeWidgetItem *item = lstScenes->topLevelItem(row)) {
    lstScenes->setCurrentItem(item);
    item->setSelected(true);
  }
}

void TfrmExtraFunctionExecuteScene::RefreshForm() {
  FRefreshing = true;
  const int selected = selectedRow();
  // With its signals blocked, clearing and refilling the list does not run lstScenesSelectItem on
  // half-built rows; the call at the end does it once.
  const QSignalBlocker block(lstScenes);
  lstScenes->clear();
  const TExtraFunctionExecuteScene &seq = *FExtraFunctionExecuteScene;
  for (int i = 0; i < seq.GetSceneCount(); ++i) {
    const TExecuteSceneListItem &entry = seq.GetSceneListItem(i);
    // A scene deleted since it was recorded keeps its entry and is shown with the lNone text.
    const TState *scene = FScenes ? FScenes->Locate(entry.pageIndex, entry.sceneIndex) : nullptr;
    auto *item = new QTreeWidgetItem(lstScenes);
    item->setText(0, scene ? GetStateDescriptionForExtraFunction(scene) : lNone);
    item->setText(1, rowHasTime(i) ? formatTime(static_cast<int32_t>(
                                         std::min<int64_t>(int64_t{entry.time} * recorderClockTime(), INT32_MAX)))
                                   : QStringLiteral("-"));
    const TColor color = scene ? static_cast<TColor>(scene->FUIColor) : 0;
    if (color != 0)
      for (int c = 0; c < 2; ++c) {
        item->setBackground(c, ColorToQColor(color));
        item->setForeground(c, ExtraFunctionRowTextColor(color));
      }
  }
  if (selected >= 0 && selected < seq.GetSceneCount())
    selectRow(selected);
  edFadeTime->setValue(recorderCyclesToMs(seq.FSceneFadeTime, *edFadeTime));
  ckLoop->setChecked(seq.FLoop);
  FRefreshing = false;
  lstScenesSelectItem();
}

void TfrmExtraFunctionExecuteScene::lstScenesSelectItem() {
  const int row = selectedRow();
  const int count = FExtraFunctionExecuteScene->GetSceneCount();
  btUp->setEnabled(row > 0);
  btDown->setEnabled(row >= 0 && row + 1 < count);
  btRemove->setEnabled(row >= 0);
  const bool editable = rowHasTime(row);
  if (editable) {
    // Without the blocker, mere selection could change an entry: 0 cycles show as 40 ms, and
    // edSceneTimeChange would store that as 1 cycle at 40 ms per cycle.
    const QSignalBlocker block(edSceneTime);
    edSceneTime->setValue(recorderCyclesToMs(FExtraFunctionExecuteScene->GetSceneTime(row), *edSceneTime));
  }
  edSceneTime->setEnabled(editable);
}

void TfrmExtraFunctionExecuteScene::edSceneTimeChange(int ms) {
  const int row = selectedRow();
  if (FRefreshing || !rowHasTime(row))
    return;
  FExtraFunctionExecuteScene->SetSceneTime(row, ms / recorderClockTime());
  if (QTreeWidgetItem *item = lstScenes->topLevelItem(row))
    item->setText(1, formatTime(ms));
}

void TfrmExtraFunctionExecuteScene::Save() {
  // Recalls that arrive during the rest of the save are no longer added.
  FCanAddScene = false;
  if (!FScenes)
    return;
  auto scene = std::make_unique<TState>(FScenes->Factory());
  scene->pageIndex = FScenePage;
  scene->stateIndex = FSceneIndex;
  scene->setEmpty(false);
  // The scene is not in the store yet: no tick sees it while its function is set up.
  if (TExtraFunctionController *functions = SceneExtraFunctions(*scene)) {
    functions->SetColCount(1);
    functions->SetRowCount(functions->RowCount() + 1);
    functions->UpdateSize();
    if (TExtraFunction *f = functions->GetExtraFunction(0, 0)) {
      // The function takes the settings through Assign; the working list itself stays with the
      // window.
      f->FExtraFunctionExecuteScene.Assign(*FExtraFunctionExecuteScene);
      f->SetFunctionType(tefExecuteScene);
      f->SetName(lExtraFunctionExecuteScene);
    }
  }
  // Replacing frees the old scene with everything it held; a target deleted meanwhile is made anew.
  FScenes->ReplaceScene(FScenePage, FSceneIndex, std::move(scene));
  // Raised after the replacement, so a listener that looks the target up finds the new scene.
  if (FOnChangeScene)
    FOnChangeScene(FScenePage, FSceneIndex);
  close();
}

void TfrmExtraFunctionExecuteScene::closeEvent(QCloseEvent *event) {
  if (OnClose)
    OnClose();
  QWidget::closeEvent(event);
}
