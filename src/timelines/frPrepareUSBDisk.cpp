/*
 * Lets the user assemble programs of scenes and export them to a drive. The chosen model sets the
 * limits and the target path, the scene list feeds the add buttons, and the grid mirrors
 * FPrepareUSBDisk: one row per program, its scenes from column 1 on. Edits go straight into
 * FPrepareUSBDisk, after which the grid and, where the total can change, the size are refreshed;
 * universes and model are stored when the dialog closes. btPrepareClick checks the drive, clears
 * an existing target folder and runs WriteScenePrograms with the controls disabled.
 */
#include "timelines/frPrepareUSBDisk.h"

#include "model/classProcessOutputExt.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "platform/MessageHooks.h"
#include "platform/USBDiskHelper.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classState.h"
#include "timelines/PrepareUSBDisk.h"
#include "timelines/PrepareUSBDiskExport.h"
#include "ui/DMXUtils.h"
#include "ui/DialogRoutines.h"
#include "ui/frProgress.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sComboBox.h"
#include "ui/sListBox.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {
// rebuildSceneList asks for every position of these pages, 100 x 16 = 1600 lookups per pass.
constexpr int PUD_PAGE_COUNT = 100;
constexpr int PUD_BUTTON_COUNT = 16;
// Index of the seconds entry in cbLengthType, whose items run from milliseconds (0) to hours (3);
// it must follow the order in which createControls adds them.
constexpr int PUD_SECONDS_UNIT = 1;

} // namespace

// Push buttons in a QDialog are auto-default and would take the Enter key when focused; switching
// that off leaves Enter to the button made default explicitly.
TsBitBtn *NewPrepareUSBButton(QWidget *parent, const char *name, const QString &text) {
  auto *b = new TsBitBtn(text, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

QLabel *NewPrepareUSBLabel(QWidget *parent, const char *name, const QString &text) {
  auto *l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  l->setWordWrap(true);
  return l;
}

QLabel *NewPrepareUSBFrameRateNote(QWidget *parent) {
  QLabel *note = NewPrepareUSBLabel(parent, "lbFrameRate", QString());
  // The period is read once, when the label is made; a later change of CLOCK_TIME does not alter
  // the note. At 40 ms the label stays empty and hidden.
  const int32_t period = CLOCK_TIME.load();
  if (period != 40)
    note->setText(FillPlaceholders(lPrepareUSBDiskFrameRate, QString::number(period)));
  note->setVisible(period != 40);
  return note;
}

// Only the cancel button is connected here; refreshing and preparing are left to the caller,
// through the returned pointers. The dialog owns the widgets, so the struct must not be used after
// it is gone.
TPrepareUSBDestination AddPrepareUSBDestination(QDialog *dialog, QBoxLayout *root, const QString &help) {
  root->addWidget(NewPrepareUSBLabel(dialog, "lbHelp5", help));
  auto *drive = new QHBoxLayout;
  TPrepareUSBDestination d{};
  d.cbUSB = new TsComboBox(dialog);
  d.cbUSB->setObjectName(QStringLiteral("cbUSB"));
  d.cbUSB->setMinimumWidth(300);
  d.btRefreshUSB = NewPrepareUSBButton(dialog, "btRefreshUSB", lPrepareUSBDiskRefreshUSB);
  drive->addWidget(d.cbUSB, 1);
  drive->addWidget(d.btRefreshUSB);
  root->addLayout(drive);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  d.btPrepare = NewPrepareUSBButton(dialog, "btPrepare", lPrepareUSBDiskPrepare);
  d.btPrepare->setDefault(true);
  d.btCancel = NewPrepareUSBButton(dialog, "btCancel", lCancel);
  QObject::connect(d.btCancel, &QPushButton::clicked, dialog, &QDialog::reject);
  bottom->addWidget(d.btPrepare);
  bottom->addWidget(d.btCancel);
  root->addLayout(bottom);
  return d;
}

// The enabled state of the box doubles as the sign that a drive is present: refreshSize and
// btPrepareClick test it. Each item carries its mount point as data, which PickedUSBDriveFolder
// reads back.
void FillUSBDrivePicker(QComboBox *cbUSB) {
  const std::vector<TUSBDrive> drives = GetComputerDrives();
  cbUSB->clear();
  if (!drives.empty()) {
    cbUSB->setEditable(false);
    for (const TUSBDrive &d : drives)
      cbUSB->addItem(d.Caption(), d.MountPoint);
    cbUSB->setCurrentIndex(0);
    cbUSB->setEnabled(true);
  } else {
    // setEditText works only on an editable box, so the box is made editable to show the message
    // and then disabled to keep the user from typing in it.
    cbUSB->setEditable(true);
    cbUSB->setEditText(lPrepareUSBDiskNoDisk);
    cbUSB->setEnabled(false);
  }
}

// QDir::filePath returns an absolute path unchanged, which would ignore USBDiskRoot; the leading
// slash is therefore cut. With a root of /r, /media/stick gives /r/media/stick.
QString PickedUSBDriveFolder(const QComboBox *cbUSB) {
  const QString mountPoint = cbUSB->currentData().toString();
  return QDir(USBDiskRoot()).filePath(mountPoint.startsWith(QLatin1Char('/')) ? mountPoint.mid(1) : mountPoint);
}

TfrmPrepareUSBDisk::TfrmPrepareUSBDisk(QWidget *parent, TProcessOutputExt &processOutput, TStates &scenes,
                                       TPUDChangeSceneNotifyEvent changeScene, TPUDProcessDMXNotifyEvent processDMX,
                                       TPrepareUSBDisk &prepareUSBDisk)
    : QDialog(parent), FProcessOutput(processOutput), FScenes(scenes), FChangeScene(std::move(changeScene)),
      FProcessDMX(std::move(processDMX)), FPrepareUSBDisk(prepareUSBDisk) {
  setObjectName(QStringLiteral("frmPrepareUSBDisk"));
  setWindowTitle(lPrepareUSBDiskCaption);
  createControls();
  // Each edit gets its range, then its stored value, in chain order: the last set wins. The
  // range is the whole extended buffer, whatever the show uses now: a show that is small today
  // must not cut the universes the drive was made with.
  for (int k = 0; k < PREPARE_USB_UNIVERSE_COUNT; ++k) {
    // Setting a box also pushes its value plus one into the next. With 3 and 7 stored for the
    // first two, the 3 first puts 4 into the second box, and that box's own turn then replaces it
    // with 7.
    universes[size_t(k)]->setRange(0, PREPARE_USB_MAX_UNIVERSE);
    universes[size_t(k)]->setValue(std::clamp(FPrepareUSBDisk.Universes[size_t(k)], 0, PREPARE_USB_MAX_UNIVERSE));
  }
  // btAddAllClick below stops at FSceneCount, so a model has to be applied before it can run. It
  // fills the plan only when the plan has no running time yet and the list shows execute-scene
  // entries.
  applyModel(0);
  rebuildSceneList();
  if (FPrepareUSBDisk.GetTotalTime() == 0 && rbShowOnlyExecScene->isChecked())
    btAddAllClick();
  // The stored id indexes Models, so it is limited first. setChecked does not emit clicked, which
  // is why applyModel is called by hand.
  FInterfaceId = std::clamp(FPrepareUSBDisk.InterfaceId, 0, PREPARE_USB_MODEL_COUNT - 1);
  Models[size_t(FInterfaceId)]->setChecked(true);
  applyModel(FInterfaceId);
  refreshGrid();
  refreshSize();
  btRefreshUSBClick();
  RegisterDialogRoutines(this);
}

// Builds the controls and connects them; the stored plan is not read here, that is left to the
// constructor.
void TfrmPrepareUSBDisk::createControls() {
  auto *root = new QVBoxLayout(this);
  root->addWidget(NewPrepareUSBLabel(this, "lbHelp1", lPrepareUSBDiskHelp1));
  auto *models = new QGridLayout;
  auto *modelGroup = new QButtonGroup(this);
  for (int i = 0; i < PREPARE_USB_MODEL_COUNT; ++i) {
    const TPrepareUSBModel &m = PrepareUSBModels()[size_t(i)];
    auto *rb = new TsRadioButton(QString::fromLatin1(m.Caption), this);
    rb->setObjectName(QLatin1String(m.RadioName));
    modelGroup->addButton(rb, i);
    // Two radio buttons per row: model 3 goes to row 3 / 2 = 1, column 3 % 2 = 1.
    models->addWidget(rb, i / 2, i % 2);
    Models[size_t(i)] = rb;
    connect(rb, &QRadioButton::clicked, this, [this, i] {
      FInterfaceId = i;
      applyModel(i);
    });
  }
  Models[0]->setChecked(true);
  root->addLayout(models);
  lbPgmSupportCount = NewPrepareUSBLabel(this, "lbPgmSupportCount", QString());
  root->addWidget(lbPgmSupportCount);

  root->addWidget(NewPrepareUSBLabel(this, "lbHelp2", lPrepareUSBDiskHelp2));
  auto *uni = new QHBoxLayout;
  for (int k = 0; k < PREPARE_USB_UNIVERSE_COUNT; ++k) {
    auto *e = new TsSpinEdit(this);
    e->setObjectName(QStringLiteral("u%1").arg(k));
    universes[size_t(k)] = e;
    uni->addWidget(e);
  }
  // Setting one universe numbers the following ones on from it.
  for (int k = 0; k + 1 < PREPARE_USB_UNIVERSE_COUNT; ++k)
    connect(universes[size_t(k)], &QSpinBox::valueChanged, this,
            [this, k](int v) { universes[size_t(k + 1)]->setValue(v + 1); });
  uni->addStretch();
  root->addLayout(uni);

  root->addWidget(NewPrepareUSBLabel(this, "lbHelp3", lPrepareUSBDiskHelp3));
  auto *middle = new QHBoxLayout;
  auto *left = new QVBoxLayout;
  rbShowAll = new TsRadioButton(lPrepareUSBDiskPrepareShowAllScenes, this);
  rbShowAll->setObjectName(QStringLiteral("rbShowAll"));
  rbShowOnlyExecScene = new TsRadioButton(lPrepareUSBDiskPrepareShowOnlyExecScenes, this);
  rbShowOnlyExecScene->setObjectName(QStringLiteral("rbShowOnlyExecScene"));
  rbShowOnlyExecScene->setChecked(true);
  // clicked is emitted for the user's action but not for setChecked, so rebuildSceneList can
  // switch the choice itself without being called again.
  connect(rbShowAll, &QRadioButton::clicked, this, &TfrmPrepareUSBDisk::rebuildSceneList);
  connect(rbShowOnlyExecScene, &QRadioButton::clicked, this, &TfrmPrepareUSBDisk::rebuildSceneList);
  left->addWidget(rbShowAll);
  left->addWidget(rbShowOnlyExecScene);
  lst = new TsListBox(this);
  lst->setObjectName(QStringLiteral("lst"));
  lst->setMinimumWidth(260);
  connect(lst, &QListWidget::itemDoubleClicked, this, [this] { btAddClick(); });
  left->addWidget(lst);
  middle->addLayout(left);

  auto *buttons = new QVBoxLayout;
  btAdd = NewPrepareUSBButton(this, "btAdd", lAdd);
  btAddAll = NewPrepareUSBButton(this, "btAddAll", lAddAll);
  btRemove = NewPrepareUSBButton(this, "btRemove", lRemove);
  btRemoveAll = NewPrepareUSBButton(this, "btRemoveAll", lRemoveAll);
  btUp = NewPrepareUSBButton(this, "btUp", lUp);
  btDown = NewPrepareUSBButton(this, "btDown", lDown);
  for (QPushButton *b : {btAdd, btAddAll, btRemove, btRemoveAll, btUp, btDown}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  connect(btAdd, &QPushButton::clicked, this, &TfrmPrepareUSBDisk::btAddClick);
  connect(btAddAll, &QPushButton::clicked, this, &TfrmPrepareUSBDisk::btAddAllClick);
  connect(btRemove, &QPushButton::clicked, this, &TfrmPrepareUSBDisk::btRemoveClick);
  connect(btRemoveAll, &QPushButton::clicked, this, &TfrmPrepareUSBDisk::btRemoveAllClick);
  connect(btUp, &QPushButton::clicked, this, &TfrmPrepareUSBDisk::btUpClick);
  connect(btDown, &QPushButton::clicked, this, &TfrmPrepareUSBDisk::btDownClick);
  // The caption of the scene's length stands on one line: the column takes its width (a line
  // broken in a column of buttons is given the height of one and loses its second).
  QLabel *lengthCaption = NewPrepareUSBLabel(this, "lbHelp4", lPrepareUSBDiskHelp4);
  lengthCaption->setWordWrap(false);
  buttons->addWidget(lengthCaption);
  edLength = new TsSpinEdit(this);
  edLength->setObjectName(QStringLiteral("edLength"));
  cbLengthType = new TsComboBox(this);
  cbLengthType->setObjectName(QStringLiteral("cbLengthType"));
  cbLengthType->addItems({lMilliseconds, lSeconds, lMinutes, lHours});
  buttons->addWidget(edLength);
  buttons->addWidget(cbLengthType);
  buttons->addStretch();
  middle->addLayout(buttons);

  gScenes = new QTableWidget(1, 2, this);
  gScenes->setObjectName(QStringLiteral("gScenes"));
  // The cells are text generated from FPrepareUSBDisk; anything typed into them would not reach
  // the plan.
  gScenes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gScenes->setSelectionMode(QAbstractItemView::SingleSelection);
  gScenes->verticalHeader()->hide();
  gScenes->horizontalHeader()->hide();
  gScenes->setColumnWidth(0, 50);
  gScenes->setMinimumWidth(420);
  middle->addWidget(gScenes, 1);
  root->addLayout(middle, 1);

  lbDiskSize = NewPrepareUSBLabel(this, "lbDiskSize", QString());
  root->addWidget(lbDiskSize);
  // The players play one frame per 40 ms whatever the desk ran at.
  lbFrameRate = NewPrepareUSBFrameRateNote(this);
  root->addWidget(lbFrameRate);

  const TPrepareUSBDestination destination = AddPrepareUSBDestination(this, root, lPrepareUSBDiskHelp5);
  cbUSB = destination.cbUSB;
  btRefreshUSB = destination.btRefreshUSB;
  btPrepare = destination.btPrepare;
  btCancel = destination.btCancel;
  connect(btRefreshUSB, &QPushButton::clicked, this, &TfrmPrepareUSBDisk::btRefreshUSBClick);
  connect(btPrepare, &QPushButton::clicked, this, &TfrmPrepareUSBDisk::btPrepareClick);

  // The order matters: the unit decides the range, and setValue is limited to the range in force.
  // The two signals are connected last, so these first settings do not run the handlers, and
  // lengthTypeChanged is called directly.
  cbLengthType->setCurrentIndex(PUD_SECONDS_UNIT);
  lengthTypeChanged();
  edLength->setValue(1);
  connect(cbLengthType, &QComboBox::currentIndexChanged, this, &TfrmPrepareUSBDisk::lengthTypeChanged);
  connect(edLength, &QSpinBox::valueChanged, this, &TfrmPrepareUSBDisk::lengthChanged);
}

// Accepting and rejecting both end here, so universes and model are kept after a cancel too. The
// boxes hidden for the current model are stored as well.
void TfrmPrepareUSBDisk::done(int result) {
  for (int k = 0; k < PREPARE_USB_UNIVERSE_COUNT; ++k)
    FPrepareUSBDisk.Universes[size_t(k)] = universes[size_t(k)]->value();
  FPrepareUSBDisk.InterfaceId = FInterfaceId;
  QDialog::done(result);
}

// Takes over the limits of a model and brings the dependent controls into line. Universe boxes
// beyond the model's count are hidden but keep their values, and programs beyond its capacity stay
// in the plan. The drives are read again as well, which selects the first one.
void TfrmPrepareUSBDisk::applyModel(int interfaceId) {
  const TPrepareUSBModel &m = PrepareUSBModel(interfaceId);
  FSceneCount = m.SceneCount;
  FSceneMaxTime = m.SceneMaxTime;
  FUniverseCount = m.UniverseCount;
  FPath = QString::fromLatin1(m.Path);
  for (int k = 0; k < PREPARE_USB_UNIVERSE_COUNT; ++k)
    universes[size_t(k)]->setVisible(k < FUniverseCount);
  lbPgmSupportCount->setText(QString::fromLatin1(m.Label) +
                             FillPlaceholders(lPrepareUSBDiskSupportCount, QString::number(FSceneCount)));
  refreshGrid();
  refreshSize();
  btRefreshUSBClick();
}

// Gives the running time in output cycles of a scene whose single extra function executes scenes,
// or -1 for any other scene. A time of 0 still counts as such a scene, so callers test for >= 0.
int64_t TfrmPrepareUSBDisk::executeSceneTime(const TState &scene) const {
  const TExtraFunctionController *functions = SceneExtraFunctions(scene);
  if (!functions || functions->Count() != 1)
    return -1;
  const TExtraFunction *f = functions->GetExtraFunction(0, 0);
  if (!f || f->FFunctionType != tefExecuteScene)
    return -1;
  return f->FExtraFunctionExecuteScene.GetTotalTime();
}

// Works in two passes: the first counts the execute-scene entries, because that decides whether
// the filter may be used, and the second fills the list under the resulting choice.
void TfrmPrepareUSBDisk::rebuildSceneList() {
  lst->clear();
  int execCount = 0;
  for (int p = 0; p < PUD_PAGE_COUNT; ++p)
    for (int i = 0; i < PUD_BUTTON_COUNT; ++i)
      if (const TState *s = FScenes.Locate(p, i); s && !s->FEmpty && executeSceneTime(*s) >= 0)
        ++execCount;
  rbShowOnlyExecScene->setEnabled(execCount > 0);
  // Without a matching scene the filter would leave the list empty, so the choice falls back to
  // all scenes.
  if (!rbShowOnlyExecScene->isEnabled() && rbShowOnlyExecScene->isChecked())
    rbShowAll->setChecked(true);
  const bool onlyExec = rbShowOnlyExecScene->isChecked();
  for (int p = 0; p < PUD_PAGE_COUNT; ++p)
    for (int i = 0; i < PUD_BUTTON_COUNT; ++i) {
      const TState *s = FScenes.Locate(p, i);
      if (!s || s->FEmpty)
        continue;
      const int64_t execTime = executeSceneTime(*s);
      QString text = sceneText(p, i);
      if (onlyExec) {
        if (execTime < 0)
          continue;
        // Cycles times the period gives milliseconds: 3000 cycles at 40 ms are 120,000. The
        // product is formed in 64 bits and capped before it is narrowed to 32.
        text += QLatin1Char(' ') + formatTime(static_cast<int32_t>(std::min<int64_t>(execTime * CLOCK_TIME.load(), INT32_MAX)));
      }
      auto *item = new QListWidgetItem(text, lst);
      // Page and index travel with the item, since the row number says nothing about the scene's
      // position once empty or filtered scenes are left out.
      item->setData(Qt::UserRole, p);
      item->setData(Qt::UserRole + 1, i);
    }
  if (lst->count() > 0)
    lst->setCurrentRow(0);
}

// A scene with a blank name, or none at the position, is shown by its bracketed designation alone.
QString TfrmPrepareUSBDisk::sceneText(int32_t page, int32_t index) const {
  const TState *s = FScenes.Locate(page, index);
  const QString designation = QLatin1Char('[') + GetStateDescription(page, index) + QLatin1Char(']');
  if (s && !s->StateName.trimmed().isEmpty())
    return s->StateName + QLatin1Char(' ') + designation;
  return designation;
}

int TfrmPrepareUSBDisk::SceneListCount() const { return lst->count(); }

int32_t TfrmPrepareUSBDisk::EditLengthCycles() const {
  return PrepareUSBLengthCycles(edLength->value(), cbLengthType->currentIndex(), CLOCK_TIME.load());
}

// Null when no item is current, or when the lookup of the stored position finds no scene.
const TState *TfrmPrepareUSBDisk::selectedScene() const {
  const QListWidgetItem *item = lst->currentItem();
  if (!item)
    return nullptr;
  return FScenes.Locate(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
}

// A scene that executes others brings its own length, limited to 32 bits; the length box applies
// to the rest.
int32_t TfrmPrepareUSBDisk::addedSceneTime(const TState &scene) const {
  const int64_t exec = executeSceneTime(scene);
  return exec >= 0 ? static_cast<int32_t>(std::min<int64_t>(exec, INT32_MAX)) : EditLengthCycles();
}

// Null means that the current cell holds no scene: nothing selected, the number column, the blank
// row or a place past the program's end. Column c stands for scene c - 1.
TPrepareUSBDiskScene *TfrmPrepareUSBDisk::currentCellScene() const {
  const int row = gScenes->currentRow(), col = gScenes->currentColumn();
  if (row < 0 || row >= FPrepareUSBDisk.Count() || col < 1)
    return nullptr;
  TPrepareUSBDiskProgram *program = FPrepareUSBDisk.Items(row);
  return col - 1 < program->Count() ? program->Items(col - 1) : nullptr;
}

bool TfrmPrepareUSBDisk::programsFull(int programs) {
  // A program past the player's capacity would never be written: say so instead of adding it.
  if (programs < FSceneCount)
    return false;
  pMsg(lbPgmSupportCount->text());
  return true;
}

// Does one of three things by the current cell: replaces the scene in an occupied cell, appends to
// the program of an existing row, or starts a new program when the row has none.
void TfrmPrepareUSBDisk::btAddClick() {
  const TState *scene = selectedScene();
  if (!scene)
    return;
  const QListWidgetItem *item = lst->currentItem();
  const int32_t page = item->data(Qt::UserRole).toInt(), index = item->data(Qt::UserRole + 1).toInt();
  if (TPrepareUSBDiskScene *cell = currentCellScene()) {
    // Only the scene reference changes; the cell keeps its StopTime.
    cell->PageIndex = page;
    cell->SceneIndex = index;
  } else {
    int row = gScenes->currentRow();
    if (row < 0 || row >= FPrepareUSBDisk.Count()) {
      if (programsFull(FPrepareUSBDisk.Count()))
        return;
      FPrepareUSBDisk.Add();
      row = FPrepareUSBDisk.Count() - 1;
    }
    FPrepareUSBDisk.Items(row)->AddScene(page, index, addedSceneTime(*scene));
  }
  int row = std::max(0, gScenes->currentRow()), col = std::max(1, gScenes->currentColumn());
  refreshGrid();
  refreshSize();
  // Below the row limit the selection drops to column 1 of the next row, so from an empty grid
  // repeated adds make one program per scene: the first fills row 0 and selects the blank row 1.
  // Once the grid has all its rows, it steps right instead and further adds lengthen the program.
  if (gScenes->rowCount() < FSceneCount) {
    if (row < gScenes->rowCount() - 1) {
      ++row;
      col = 1;
    }
  } else if (col < gScenes->columnCount() - 1) {
    ++col;
  }
  gScenes->setCurrentCell(row, col);
}

// Replaces the whole plan by one single-scene program per listed scene. Leaving the loop at the
// capacity keeps the message from appearing again for each remaining scene.
void TfrmPrepareUSBDisk::btAddAllClick() {
  FPrepareUSBDisk.Clear();
  for (int r = 0; r < lst->count(); ++r) {
    if (programsFull(FPrepareUSBDisk.Count()))
      break;
    const QListWidgetItem *item = lst->item(r);
    const int32_t page = item->data(Qt::UserRole).toInt(), index = item->data(Qt::UserRole + 1).toInt();
    if (const TState *s = FScenes.Locate(page, index))
      FPrepareUSBDisk.Add()->AddScene(page, index, addedSceneTime(*s));
  }
  refreshGrid();
  refreshSize();
}

// row and col are used only after currentCellScene has confirmed that they point at a scene. A
// program that loses its last scene goes too, so no empty row is left among the programs.
void TfrmPrepareUSBDisk::btRemoveClick() {
  const int row = gScenes->currentRow(), col = gScenes->currentColumn();
  if (!currentCellScene())
    return;
  TPrepareUSBDiskProgram *program = FPrepareUSBDisk.Items(row);
  program->Delete(col - 1);
  if (program->Count() == 0)
    FPrepareUSBDisk.Delete(row);
  refreshGrid();
  refreshSize();
}

void TfrmPrepareUSBDisk::btRemoveAllClick() {
  FPrepareUSBDisk.Clear();
  gScenes->clear();
  // refreshGrid can widen the grid but not narrow it, so the columns are reset here.
  gScenes->setColumnCount(2);
  gScenes->setRowCount(1);
  refreshGrid();
  refreshSize();
}

// A move changes the order but not the total time, so the size needs no refresh. refreshGrid
// restores the cell position, not the program: the selected row then shows the program that was
// above.
void TfrmPrepareUSBDisk::btUpClick() {
  const int row = gScenes->currentRow();
  if (row > 0 && row < FPrepareUSBDisk.Count()) {
    FPrepareUSBDisk.Move(row, row - 1);
    refreshGrid();
  }
}

void TfrmPrepareUSBDisk::btDownClick() {
  const int row = gScenes->currentRow();
  if (row >= 0 && row < gScenes->rowCount() - 2 && row + 1 < FPrepareUSBDisk.Count()) {
    FPrepareUSBDisk.Move(row, row + 1);
    refreshGrid();
  }
}

// Rebuilds all cells from the plan and puts the selection back if its cell still exists. Below the
// capacity there is one blank row for a new program: 3 programs and a capacity of 20 give 4 rows.
void TfrmPrepareUSBDisk::refreshGrid() {
  if (!gScenes)
    return;
  const int row = gScenes->currentRow(), col = gScenes->currentColumn();
  int longest = 0;
  for (int i = 0; i < FPrepareUSBDisk.Count(); ++i)
    longest = std::max(longest, FPrepareUSBDisk.Items(i)->Count());
  // The grid shows no more rows than the player holds programs; the programs stay.
  gScenes->setRowCount(std::min(FPrepareUSBDisk.Count() + 1, std::max(FSceneCount, 1)));
  // The two extra columns are the row number and a blank place for the next scene: a longest
  // program of 3 scenes needs 5.
  gScenes->setColumnCount(std::max(gScenes->columnCount(), longest + 2));
  for (int r = 0; r < gScenes->rowCount(); ++r) {
    gScenes->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
    const TPrepareUSBDiskProgram *program = r < FPrepareUSBDisk.Count() ? FPrepareUSBDisk.Items(r) : nullptr;
    for (int c = 1; c < gScenes->columnCount(); ++c) {
      // Places without a scene get an empty item, which replaces text left from an earlier state.
      QString text;
      if (program && c - 1 < program->Count()) {
        const TPrepareUSBDiskScene *s = program->Items(c - 1);
        const TState *state = FScenes.Locate(s->PageIndex, s->SceneIndex);
        text = QStringLiteral(" [") + GetStateDescription(s->PageIndex, s->SceneIndex) + QStringLiteral("] - ") +
               formatTime(static_cast<int32_t>(std::min<int64_t>(int64_t(s->StopTime) * CLOCK_TIME.load(), INT32_MAX)));
        if (state && !state->StateName.trimmed().isEmpty())
          text = state->StateName + QLatin1Char(' ') + text;
      }
      gScenes->setItem(c == 0 ? r : r, c, new QTableWidgetItem(text));
    }
  }
  // Rows may have gone since the position was noted, so it is checked against the new size.
  if (row >= 0 && col >= 0 && row < gScenes->rowCount() && col < gScenes->columnCount())
    gScenes->setCurrentCell(row, col);
}

void TfrmPrepareUSBDisk::refreshSize() {
  if (!lbDiskSize || !btPrepare)
    return;
  // The size counts 512 bytes per universe and cycle: 250 cycles on 2 universes give 256,000
  // bytes. Preparing needs a plan with running time, a drive in the box and no export under way.
  const int64_t total = FPrepareUSBDisk.GetTotalTime();
  lbDiskSize->setText(ConvertBytes(total * FUniverseCount * 512));
  btPrepare->setEnabled(!FBusy && total > 0 && cbUSB->isEnabled());
}

void TfrmPrepareUSBDisk::lengthTypeChanged() {
  // currentIndex is -1 when nothing is selected, hence the limit before indexing. A value outside
  // the new range is pulled into it, and that change reaches lengthChanged once it is connected.
  const int unit = std::clamp(cbLengthType->currentIndex(), 0, 3);
  const TPrepareUSBLengthUnit &u = PREPARE_USB_LENGTH_UNITS[size_t(unit)];
  edLength->setRange(u.Minimum, u.Maximum);
}

// With a scene in the current cell its length changes at once; otherwise the value just waits for
// the next add.
void TfrmPrepareUSBDisk::lengthChanged() {
  if (TPrepareUSBDiskScene *s = currentCellScene()) {
    s->StopTime = EditLengthCycles();
    refreshGrid();
    refreshSize();
  }
}

void TfrmPrepareUSBDisk::btRefreshUSBClick() {
  if (!cbUSB)
    return;
  // Filling the box can change its enabled state, on which the prepare button depends, so
  // refreshSize has to follow.
  FillUSBDrivePicker(cbUSB);
  refreshSize();
}

// FBusy is set first because refreshSize reads it. Switching on enables every direct child, even
// those that should stay off, so the scene list and the drive box are rebuilt to work out their
// own states again.
void TfrmPrepareUSBDisk::setControlsEnabled(bool on) {
  FBusy = !on;
  for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    w->setEnabled(on);
  if (on) {
    rebuildSceneList();
    btRefreshUSBClick();
  }
}

// Every question is asked before the work starts, and a refusal leaves the drive untouched. ok
// stays false until the target folder is ready, and the result of WriteScenePrograms then replaces
// it.
void TfrmPrepareUSBDisk::btPrepareClick() {
  if (FBusy || !cbUSB->isEnabled() || FPrepareUSBDisk.GetTotalTime() <= 0)
    return;
  const QString root = PickedUSBDriveFolder(cbUSB);
  if (!ValidFileSystem(cbUSB->currentData().toString()) && !fQuestion(lFATWarning))
    return;
  // A model without a path writes into the drive's own folder; the removal and the creation of a
  // folder are then both skipped.
  const QString destination = FPath.isEmpty() ? root : QDir(root).filePath(FPath);
  if (!FPath.isEmpty() && QFileInfo(destination).exists()) {
    if (!fQuestion(FillPlaceholders(lPrepareUSBDiskOverwrite, destination)))
      return;
    // Stale program files would play on the player: a folder that stays stops the export.
    if (!RemoveExportFolder(root, FPath)) {
      pErr(lPrepareUSBDiskError);
      return;
    }
  }
  bool ok = false;
  const auto work = [&] {
    setControlsEnabled(false);
    // The progress window is made after the controls are disabled, because as a child of the
    // dialog it would be disabled with them.
    auto progress = std::make_unique<TfrmProgress>(this);
    progress->setWindowTitle(windowTitle());
    progress->progress->setMaximum(static_cast<int>(std::min<int64_t>(FPrepareUSBDisk.GetTotalTime() / 25, INT32_MAX)));
    progress->show();
    ok = FPath.isEmpty() || QDir().mkpath(destination);
    if (ok) {
      // Only the boxes the model uses are passed on, in their order on screen.
      std::vector<int32_t> chosen;
      for (int k = 0; k < FUniverseCount; ++k)
        chosen.push_back(universes[size_t(k)]->value());
      TExportEngine engine;
      engine.Output = &FProcessOutput.channels;
      engine.ProcessDMX = FProcessDMX;
      TfrmProgress *bar = progress.get();
      // The step callback holds a plain pointer to the progress window; the engine is gone at the
      // end of this block, before the window is freed.
      engine.Step = [bar](const QString &file) { bar->MoveNext(file); };
      // An exception must not leave this block: the lines after it free the progress window and
      // enable the controls again.
      try {
        ok = WriteScenePrograms(FPrepareUSBDisk, PrepareUSBModel(FInterfaceId), chosen, destination, FChangeScene,
                                engine);
      } catch (const std::exception &) {
        ok = false;
      }
    }
    progress.reset();
    setControlsEnabled(true);
  };
  // work refers to local variables, and ok is read right after, so FRunQuiet must have finished it
  // before returning.
  if (FRunQuiet)
    FRunQuiet(work);
  else
    work();
  if (!ok)
    pErr(lPrepareUSBDiskError);
}
