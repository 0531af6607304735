/*
 * Edits one sub-dimmer at a time: its name and either a set of fixtures or a set of wizard groups.
 * LoadData copies the sub-dimmer into the controls and SaveData copies the controls back, so edits
 * live only in the widgets until SaveData runs, which happens on each step to a neighbour and when
 * the modal run in Edit returns. Both directions go through FSubDimmer, the entry LoadData last
 * pointed at. SetUp has to come before LoadData, which does nothing without sub-dimmers, and
 * SaveData does nothing until a load has succeeded.
 */
#include "engine/frSubDimmerEditor.h"

#include <algorithm>

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QListWidgetItem>

#include "engine/classSubDimmers.h"
#include "model/classDevices.h"
#include "platform/Rtl.h"
#include "ui/DialogRoutines.h"
#include "ui/DMXUtils.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckListBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sRadioButton.h"

namespace {
constexpr int LIST_COLUMNS = 3;
constexpr int LIST_FONT_PIXELS = 16;

bool listHas(const QStringList &list, const QString &text) {
  return std::any_of(list.begin(), list.end(), [&](const QString &s) { return SameText(s, text); });
}

// Lays a check list out in three columns: items run down the first column, then the next.
void makeColumns(TsCheckListBox *list) {
  QFont font = list->font();
  font.setPixelSize(LIST_FONT_PIXELS);
  list->setFont(font);
  list->setFlow(QListView::TopToBottom);
  list->setWrapping(true);
  list->setResizeMode(QListView::Adjust);
  list->setUniformItemSizes(true);
}

// Rounds the column width down so that three columns always fit: a viewport 580 pixels wide gives
// columns of 193, 579 in all. The width is kept at 1 or more because Qt treats an empty grid size
// as no grid.
void fitColumns(TsCheckListBox *list) {
  const int row = QFontMetrics(list->font()).height() + 4;
  const int column = std::max(1, list->viewport()->width() / LIST_COLUMNS);
  list->setGridSize(QSize(column, row));
}

// The row selected before a refill, again when the list still has it.
void keepRow(TsCheckListBox *list, int row) {
  // A list without a current row reports -1, which is skipped here along with rows past the end of
  // a shorter refill.
  if (row >= 0 && row < list->count())
    list->setCurrentRow(row);
}
} // namespace

TfrmSubDimmerEditor::TfrmSubDimmerEditor(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(600, 440);
  setWindowModality(Qt::ApplicationModal);

  lbName = new TsLabel(this);
  lbName->setText(lSubDimmerName);
  lbName->setGeometry(8, 12, 80, 20);
  edSubDimmerName = new TsEdit(this);
  edSubDimmerName->setGeometry(92, 8, 240, 26);
  edSubDimmerName->setMaxLength(NAME_MAX_LENGTH);
  lbName->setBuddy(edSubDimmerName);

  rdGroups = new TsRadioButton(this);
  rdGroups->setText(lExtraFunctionsWizardGroups);
  rdGroups->setGeometry(8, 44, 200, 22);
  rdGroups->setChecked(true);
  rdFixtures = new TsRadioButton(this);
  rdFixtures->setText(lExtraFunctionsFixtures);
  rdFixtures->setGeometry(216, 44, 200, 22);

  lstGroups = new TsCheckListBox(this);
  lstFixtures = new TsCheckListBox(this);
  for (TsCheckListBox *list : {lstGroups, lstFixtures}) {
    list->setGeometry(8, 74, 584, 310);
    makeColumns(list);
    // The filter goes on the viewport, not the list, because the column width is worked out from
    // the viewport's size. Both lists exist before the first filter is installed, since
    // eventFilter reads both pointers.
    list->viewport()->installEventFilter(this);
  }
  lstFixtures->setVisible(false);

  btReset = new TsBitBtn(this);
  btReset->setText(lClear);
  btReset->setGeometry(8, 398, 110, 32);
  btPrior = new TsBitBtn(this);
  btPrior->setText(QStringLiteral("<"));
  btPrior->setGeometry(126, 398, 48, 32);
  btNext = new TsBitBtn(this);
  btNext->setText(QStringLiteral(">"));
  btNext->setGeometry(180, 398, 48, 32);
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk")); // the controller's confirm finds it by name
  btOk->setText(lOk);
  btOk->setGeometry(482, 398, 110, 32);
  btOk->setDefault(true);
  btOk->setAutoDefault(true);
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter on one of these
  // would press it instead of OK.
  for (QPushButton *b : {static_cast<QPushButton *>(btReset), static_cast<QPushButton *>(btPrior),
                         static_cast<QPushButton *>(btNext)})
    b->setAutoDefault(false);

  connect(btOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btReset, &QPushButton::clicked, this, &TfrmSubDimmerEditor::btResetClick);
  connect(btPrior, &QPushButton::clicked, this, &TfrmSubDimmerEditor::btPriorClick);
  connect(btNext, &QPushButton::clicked, this, &TfrmSubDimmerEditor::btNextClick);
  // The two radio buttons share a parent and exclude each other, so rdGroups toggles whichever of
  // them is chosen and one connection covers both.
  connect(rdGroups, &QRadioButton::toggled, this, [this] { rdGroupsClick(); });

  setTabOrder(edSubDimmerName, rdGroups);
  setTabOrder(rdGroups, rdFixtures);
  setTabOrder(rdFixtures, lstGroups);
  setTabOrder(lstGroups, lstFixtures);
  setTabOrder(lstFixtures, btReset);
  setTabOrder(btReset, btPrior);
  setTabOrder(btPrior, btNext);
  setTabOrder(btNext, btOk);
  HDPIResizeButtons(this);
}

// Only refits the grid and then passes the event on, so the viewport still handles its own resize.
bool TfrmSubDimmerEditor::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Resize) {
    if (watched == lstGroups->viewport())
      fitColumns(lstGroups);
    else if (watched == lstFixtures->viewport())
      fitColumns(lstFixtures);
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSubDimmerEditor::SetUp(TSubDimmers *subDimmers, TDevices *devices, IWizardGroupNames *wizardController) {
  FSubDimmers = subDimmers;
  FDevices = devices;
  FMainWizardController = wizardController;
}

// Marks the show modified on opening, whether or not anything is changed later. The result of exec
// is ignored because each way of closing keeps the edits; the SaveData after it stores the
// sub-dimmer on display at that moment, which may not be id if the operator stepped.
void TfrmSubDimmerEditor::Edit(int id, TSubDimmers *subDimmers, TDevices *devices,
                               IWizardGroupNames *wizardController) {
  if (OnShowModified)
    OnShowModified();
  SetUp(subDimmers, devices, wizardController);
  LoadData(id);
  exec();
  SaveData();
}

void TfrmSubDimmerEditor::LoadData(int id) {
  // A bad id leaves the controls, the index and FSubDimmer as they were.
  if (!FSubDimmers || id < 0 || id >= SUB_DIMMERS_COUNT)
    return;
  wCurrentSubDimmerIndex = id;
  setWindowTitle(lSubDimmerEditorCaption + u' ' + QString::number(id + 1));
  FSubDimmer = &(*FSubDimmers)[id];
  // A name stored longer than an operator may type is shown and kept whole.
  const QString name = FSubDimmer->SubDimmerName();
  // The limit is set before the text because a line edit cuts text to its maximum length. A stored
  // name of 27 characters raises the limit to 27; one of 5 brings it back to 20.
  edSubDimmerName->setMaxLength(std::max<int>(NAME_MAX_LENGTH, name.size()));
  edSubDimmerName->setText(name);
  if (FSubDimmer->ForFixtures())
    rdFixtures->setChecked(true);
  else
    rdGroups->setChecked(true);
  // Checking a button that is already checked emits no toggled signal, so the visible list is set
  // here explicitly.
  rdGroupsClick();
  FillFixtures();
  FillGroups();
}

// Reads FSubDimmer without a check, so it may run only after LoadData has set it; the same holds
// for FillGroups.
void TfrmSubDimmerEditor::FillFixtures() {
  const int row = lstFixtures->currentRow();
  lstFixtures->clear();
  if (FDevices) {
    for (int i = 0; i < FDevices->Count(); ++i) {
      const TDevice &d = *FDevices->Get(i);
      if (d.OnlyFor3D || d.IsForSuperColor)
        continue;
      QListWidgetItem *item = lstFixtures->AddItem(d.DeviceName);
      // Fixtures are matched by name, so devices that share a name are ticked together.
      if (listHas(FSubDimmer->FixtureList(), d.DeviceName))
        item->setCheckState(Qt::Checked);
    }
  }
  keepRow(lstFixtures, row);
}

void TfrmSubDimmerEditor::FillGroups() {
  const int row = lstGroups->currentRow();
  lstGroups->clear();
  if (FDevices) {
    for (int g = 0; g < WIZARD_GROUP_COUNT; ++g) {
      if (FDevices->GetFixturesCountFromWizardGroup(g, frfAll) <= 0)
        continue;
      QListWidgetItem *item = lstGroups->AddItem(WizardGroupDisplayName(FMainWizardController, g));
      // Groups without fixtures get no row, so a row number is not a group number: if group 0 is
      // empty, group 1 stands on row 0. SaveData reads the number back from here.
      item->setData(Qt::UserRole, g);
      // The group list holds numbers as decimal text, so group 7 is looked up as "7".
      if (listHas(FSubDimmer->GroupList(), QString::number(g)))
        item->setCheckState(Qt::Checked);
    }
  }
  keepRow(lstGroups, row);
}

void TfrmSubDimmerEditor::SaveData() {
  if (!FSubDimmer)
    return;
  FSubDimmer->SetSubDimmerName(edSubDimmerName->text());
  // The radio button decides both the stored kind and which list the ticks are read from.
  const bool forFixtures = rdFixtures->isChecked();
  FSubDimmer->SetForFixtures(forFixtures);
  QStringList ticked;
  TsCheckListBox *list = forFixtures ? lstFixtures : lstGroups;
  for (int i = 0; i < list->count(); ++i) {
    const QListWidgetItem *item = list->item(i);
    if (item->checkState() != Qt::Checked)
      continue;
    ticked << (forFixtures ? item->text() : QString::number(item->data(Qt::UserRole).toInt()));
  }
  // The list of the other kind stays as it was, so switching back finds it again.
  if (forFixtures)
    FSubDimmer->FixtureList() = ticked;
  else
    FSubDimmer->GroupList() = ticked;
}

void TfrmSubDimmerEditor::btPriorClick() {
  // Saving comes first because LoadData overwrites the controls and moves FSubDimmer on.
  SaveData();
  // Wraps round: from index 0 it goes to the last sub-dimmer, as btNextClick goes from the last to
  // index 0.
  LoadData(wCurrentSubDimmerIndex > 0 ? wCurrentSubDimmerIndex - 1 : SUB_DIMMERS_COUNT - 1);
}

void TfrmSubDimmerEditor::btNextClick() {
  SaveData();
  LoadData(wCurrentSubDimmerIndex < SUB_DIMMERS_COUNT - 1 ? wCurrentSubDimmerIndex + 1 : 0);
}

// Unticks the hidden list as well as the visible one and leaves the name alone. Nothing reaches
// the sub-dimmer until the next SaveData.
void TfrmSubDimmerEditor::btResetClick() {
  for (TsCheckListBox *list : {lstGroups, lstFixtures})
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setCheckState(Qt::Unchecked);
}

void TfrmSubDimmerEditor::rdGroupsClick() {
  const bool groups = !rdFixtures->isChecked();
  lstGroups->setVisible(groups);
  lstFixtures->setVisible(!groups);
}

// Esc and the title bar's close end the dialog as OK does: the edits are stored either way.
void TfrmSubDimmerEditor::reject() { done(mrOk); }
