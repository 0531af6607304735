/*
 * Two windows work together here: one lists the sequences with the steps of the chosen one, the
 * other records steps from fixtures passed in through AddDevice. Edits run through change, which
 * wraps them in the optional pause and notification callbacks, and the lists are then rebuilt from
 * the model. List rows carry pointers to live steps, so they must be refilled after an edit that
 * may replace or remove steps. Starting a recording hides the sequences window; when the recording
 * window finishes, recordingClosed applies a confirmed recording and shows it again.
 */
#include "setup/frShowSetupDeviceSequence.h"

#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "model/classDevices.h"
#include "model/classDevicesSequences.h"
#include "platform/MessageHooks.h"
#include "ui/DialogRoutines.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Commands are bitmap buttons, each with a letter of its own; the edit window's "Group" is a
// toggle and stays a plain button.
template <class T = TsBitBtn>
T *sequenceButton(QWidget *parent, QBoxLayout *layout, const char *name, const QString &text) {
  auto *b = new T(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  layout->addWidget(b);
  return b;
}

// The step's address travels in the row's user data as an integer, written by RefreshList. It is
// valid only while that step exists; a null row gives a null step.
TDevicesSequenceGroup *rowStep(const QTreeWidgetItem *row) {
  return row ? reinterpret_cast<TDevicesSequenceGroup *>(row->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The recording window

TfrmShowSetupDeviceSequenceEdit::TfrmShowSetupDeviceSequenceEdit(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmShowSetupDeviceSequenceEdit"));
  setWindowTitle(lDeviceSequenceMainWindowHint);
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  auto *main = new QVBoxLayout(this);
  lstSequence = new TsListBox(this);
  lstSequence->setObjectName(QStringLiteral("lstSequence"));
  main->addWidget(lstSequence, 1);
  auto *buttons = new QHBoxLayout;
  main->addLayout(buttons);
  btGroup = sequenceButton<TsButton>(this, buttons, "btGroup", lDeviceSequenceGroup);
  btGroup->setCheckable(true);
  btClear = sequenceButton(this, buttons, "btClear", lClear);
  buttons->addStretch();
  btOk = sequenceButton(this, buttons, "btOk", lOk);
  btCancel = sequenceButton(this, buttons, "btCancel", lCancel);
  connect(btGroup, &QPushButton::toggled, this, [this](bool down) { Recording.SetGroupMode(down); });
  connect(btClear, &QPushButton::clicked, this, [this] {
    Recording.Clear();
    RefreshSteps();
  });
  // The flag must be set before accept, because the owner decides by Confirmed, once the window
  // has finished, whether to apply the recording. Cancel leaves it false.
  connect(btOk, &QPushButton::clicked, this, [this] {
    FConfirm = true;
    accept();
  });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(320, 360);
}

void TfrmShowSetupDeviceSequenceEdit::AddDevice(const std::vector<const TDevice *> &devices) {
  Recording.AddDevices(devices);
  RefreshSteps();
}

// Each line is one recorded step; names of fixtures grouped in the same step are joined by commas.
void TfrmShowSetupDeviceSequenceEdit::RefreshSteps() {
  lstSequence->clear();
  for (const QStringList &step : Recording.Steps())
    lstSequence->addItem(step.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------------------------------------
// The sequences window

TfrmShowSetupDeviceSequence::TfrmShowSetupDeviceSequence(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmShowSetupDeviceSequence"));
  setWindowTitle(lDevicesSequenceForm);
  auto *main = new QHBoxLayout(this);
  auto *left = new QVBoxLayout;
  main->addLayout(left, 1);
  lbSequence = new TsLabel(this);
  lbSequence->setObjectName(QStringLiteral("lbSequence"));
  lbSequence->setText(lDevicesSequencelbSequence);
  left->addWidget(lbSequence);
  lstSequence = new TsListBox(this);
  lstSequence->setObjectName(QStringLiteral("lstSequence"));
  lstSequence->setContextMenuPolicy(Qt::CustomContextMenu);
  left->addWidget(lstSequence, 1);
  mnuSequences = new QMenu(this);
  mnuSequences->setObjectName(QStringLiteral("mnuSequences"));
  mnuRemoveDevicesSequence = mnuSequences->addAction(lmnuRemoveDevicesSequence);
  mnuRemoveDevicesSequence->setObjectName(QStringLiteral("mnuRemoveDevicesSequence"));

  lst = new TsListView(this);
  lst->setObjectName(QStringLiteral("lst"));
  lst->setColumnCount(1);
  lst->setHeaderLabels({lName});
  lst->setRootIsDecorated(false);
  lst->setSelectionMode(QAbstractItemView::SingleSelection);
  lst->setSelectionBehavior(QAbstractItemView::SelectRows);
  main->addWidget(lst, 2);

  auto *buttons = new QVBoxLayout;
  main->addLayout(buttons);
  btNewSequence = sequenceButton(this, buttons, "btNewSequence", lDevicesSequenceNewSequence);
  btDuplicateSequence = sequenceButton(this, buttons, "btDuplicateSequence", lDevicesSequenceDuplicateSequence);
  btReset = sequenceButton(this, buttons, "btReset", lDeviceSequenceReset);
  btShuffle = sequenceButton(this, buttons, "btShuffle", lDeviceSequenceShuffle + u'1');
  btShuffle2 = sequenceButton(this, buttons, "btShuffle2", lDeviceSequenceShuffle + u'2');
  btGroup = sequenceButton(this, buttons, "btGroup", lDeviceSequenceGroup);
  btUnGroup = sequenceButton(this, buttons, "btUnGroup", lDeviceSequenceUnGroup);
  btEditMainWindow = sequenceButton(this, buttons, "btEditMainWindow", lDeviceSequenceEditMainWindow);
  btFixUp = sequenceButton(this, buttons, "btFixUp", lUp);
  btFixDown = sequenceButton(this, buttons, "btFixDown", lDown);
  buttons->addStretch();
  btOk = sequenceButton(this, buttons, "btOk", lOk);
  btOk->setDefault(true);

  connect(lstSequence, &QListWidget::currentRowChanged, this, [this] {
    RefreshList();
    RefreshButtons();
  });
  connect(lstSequence, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    mnuSequences->popup(lstSequence->viewport()->mapToGlobal(p));
  });
  connect(mnuRemoveDevicesSequence, &QAction::triggered, this, &TfrmShowSetupDeviceSequence::mnuRemoveDevicesSequenceClick);
  // Ticking a row's check box arrives as itemChanged, and the group buttons depend on the number
  // of ticks.
  connect(lst, &QTreeWidget::itemChanged, this, &TfrmShowSetupDeviceSequence::RefreshButtons);
  connect(lst, &QTreeWidget::currentItemChanged, this, &TfrmShowSetupDeviceSequence::RefreshButtons);
  connect(btNewSequence, &QPushButton::clicked, this, &TfrmShowSetupDeviceSequence::btNewSequenceClick);
  connect(btDuplicateSequence, &QPushButton::clicked, this, &TfrmShowSetupDeviceSequence::btDuplicateSequenceClick);
  connect(btReset, &QPushButton::clicked, this, &TfrmShowSetupDeviceSequence::btResetClick);
  connect(btShuffle, &QPushButton::clicked, this, &TfrmShowSetupDeviceSequence::btShuffleClick);
  connect(btShuffle2, &QPushButton::clicked, this, &TfrmShowSetupDeviceSequence::btShuffle2Click);
  connect(btGroup, &QPushButton::clicked, this, &TfrmShowSetupDeviceSequence::btGroupClick);
  connect(btUnGroup, &QPushButton::clicked, this, &TfrmShowSetupDeviceSequence::btUnGroupClick);
  connect(btFixUp, &QPushButton::clicked, this, [this] { btFixMove(-1); });
  connect(btFixDown, &QPushButton::clicked, this, [this] { btFixMove(1); });
  connect(btEditMainWindow, &QPushButton::clicked, this, &TfrmShowSetupDeviceSequence::btEditMainWindowClick);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  resize(720, 480);
  RefreshButtons();
}

TfrmShowSetupDeviceSequence::~TfrmShowSetupDeviceSequence() { storeEditPosition(); }

// Does nothing without a recording window or a configuration node. The destructor calls it too,
// for a recording window still held at that point; its body runs before the owning pointer is
// destroyed.
void TfrmShowSetupDeviceSequence::storeEditPosition() {
  if (frmShowSetupDeviceSequenceEdit && wpConfigNode)
    GetFormPosition(frmShowSetupDeviceSequenceEdit.get(), wpConfigNode);
}

void TfrmShowSetupDeviceSequence::SetupSequence(TDevices *devices, bool modal, bool showEditMainWindowButton) {
  FDevices = devices;
  FIsClosed = false;
  RefreshSequenceList();
  btEditMainWindow->setVisible(showEditMainWindowButton);
  if (modal) {
    exec();
    return;
  }
  setModal(false);
  // Changing the flags of a window hides it, so show must come after this call.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  show();
}

void TfrmShowSetupDeviceSequence::closeEvent(QCloseEvent *event) {
  FIsClosed = true;
  QDialog::closeEvent(event);
}

// OK, Escape and other ways of finishing the dialog pass through here, while a plain hide does
// not. The window hidden for a recording therefore does not count as closed.
void TfrmShowSetupDeviceSequence::done(int result) {
  FIsClosed = true;
  QDialog::done(result);
}

// A row number in the list is used directly as the index of the sequence, so the list must keep
// the order of the model. The result is null without devices, without a current row, or when the
// row lies beyond the sequences.
TDevicesSequence *TfrmShowSetupDeviceSequence::ChosenSequence() const {
  const int row = lstSequence->currentRow();
  if (!FDevices || row < 0 || row >= FDevices->DevicesSequences().Count())
    return nullptr;
  return FDevices->DevicesSequences().Get(row);
}

// The notification runs inside the same pause as the edit, so listeners are told before the pause
// ends. Both lambdas capture locals by reference, so RunPaused has to call its argument before it
// returns and must not keep it for later.
void TfrmShowSetupDeviceSequence::change(const std::function<void()> &f) {
  const auto all = [&] {
    f();
    if (SequencesChanged)
      SequencesChanged();
  };
  if (RunPaused)
    RunPaused(all);
  else
    all();
}

// Rebuilds the names and keeps the chosen row by number, not by sequence. After removing row 1 of
// 3, the sequence that followed it is chosen; after removing row 2 of 3, row 2 no longer exists
// and none is chosen again.
void TfrmShowSetupDeviceSequence::RefreshSequenceList() {
  const int row = lstSequence->currentRow();
  {
    // Clearing and filling would otherwise emit currentRowChanged for a half-built list. As the
    // blocker also swallows the signal for the restored row, the steps are refreshed by hand after
    // this block.
    const QSignalBlocker block(lstSequence);
    lstSequence->clear();
    if (FDevices)
      for (const auto &s : FDevices->DevicesSequences().Items)
        lstSequence->addItem(s->GetName());
    if (row >= 0 && row < lstSequence->count())
      lstSequence->setCurrentRow(row);
  }
  RefreshList();
  RefreshButtons();
}

void TfrmShowSetupDeviceSequence::RefreshList() {
  const QSignalBlocker block(lst);
  // This pointer is only compared with the present steps and not followed, since an edit may
  // already have destroyed the step it came from.
  const TDevicesSequenceGroup *selected = rowStep(lst->currentItem());
  lst->clear();
  if (const TDevicesSequence *sequence = ChosenSequence()) {
    QTreeWidgetItem *current = nullptr;
    for (const auto &step : sequence->Items) {
      const QString text = DeviceSequenceStepText(*step);
      // Steps without text get no row, so a row number need not equal the step's index. That is
      // why each row stores its step's address.
      if (text.isEmpty())
        continue;
      auto *row = new QTreeWidgetItem(lst);
      row->setText(0, text);
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      // Every refill starts with no ticks, so a tick selection does not survive an edit that
      // refreshes the list.
      row->setCheckState(0, Qt::Unchecked);
      row->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(step.get())));
      if (step.get() == selected)
        current = row;
    }
    if (current) {
      lst->setCurrentItem(current);
      lst->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    }
  }
  RefreshButtons();
}

void TfrmShowSetupDeviceSequence::RefreshButtons() {
  const bool chosen = ChosenSequence() != nullptr;
  for (TsBitBtn *b : {btDuplicateSequence, btEditMainWindow, btReset, btShuffle, btShuffle2})
    b->setEnabled(chosen);
  mnuRemoveDevicesSequence->setEnabled(chosen);
  const size_t ticked = tickedSteps().size();
  // Grouping needs at least two ticked steps, ungrouping one.
  btGroup->setEnabled(ticked >= 2);
  btUnGroup->setEnabled(ticked >= 1);
  const int row = lst->currentItem() ? lst->indexOfTopLevelItem(lst->currentItem()) : -1;
  // The first row cannot go up and the last cannot go down: with 3 rows, row 0 allows only down,
  // row 2 only up, and a single row neither. Without a current row both stay disabled.
  btFixUp->setEnabled(row > 0);
  btFixDown->setEnabled(row >= 0 && row < lst->topLevelItemCount() - 1);
}

// The steps come back in list order from top to bottom, whatever order they were ticked in.
std::vector<TDevicesSequenceGroup *> TfrmShowSetupDeviceSequence::tickedSteps() const {
  std::vector<TDevicesSequenceGroup *> steps;
  for (int i = 0; i < lst->topLevelItemCount(); ++i)
    if (lst->topLevelItem(i)->checkState(0) == Qt::Checked)
      steps.push_back(rowStep(lst->topLevelItem(i)));
  return steps;
}

// Asks again, after an error message, until the cleaned name is not empty or the user cancels. An
// AskName callback has to give an acceptable name or return false at some point, or the loop goes
// on. Callers make sure that FDevices is set, since without it no name could be accepted.
bool TfrmShowSetupDeviceSequence::askSequenceName(QString &name) {
  for (;;) {
    QString typed;
    if (AskName) {
      if (!AskName(typed))
        return false;
    } else {
      TfrmInputDialog dialog(this);
      dialog.setWindowTitle(windowTitle());
      dialog.PromptText = lDevicesSequenceName;
      if (dialog.exec() != QDialog::Accepted)
        return false;
      typed = dialog.ValueText;
    }
    name = FDevices ? CleanDeviceSequenceName(typed, FDevices->DevicesSequences()) : QString();
    if (!name.isEmpty())
      return true;
    pErr(lDevicesSequenceErrorAlreadyExists);
  }
}

void TfrmShowSetupDeviceSequence::btNewSequenceClick() {
  QString name;
  if (!FDevices || !askSequenceName(name))
    return;
  change([&] {
    TDevicesSequence *s = FDevices->DevicesSequences().AddNew();
    s->SetName(name);
    std::vector<TDevice *> all;
    for (int i = 0; i < FDevices->Count(); ++i)
      all.push_back(FDevices->Get(i));
    // A new sequence starts from all the devices of the show, in their list order.
    s->Reset(all);
  });
  RefreshSequenceList();
  // Choosing the last row emits currentRowChanged, which loads its steps. It must come before the
  // recording starts, because that works on the chosen sequence.
  lstSequence->setCurrentRow(lstSequence->count() - 1);
  if (btEditMainWindow->isVisible())
    btEditMainWindowClick();
}

void TfrmShowSetupDeviceSequence::btDuplicateSequenceClick() {
  const TDevicesSequence *origin = ChosenSequence();
  QString name;
  // A chosen sequence implies that FDevices is set, as ChosenSequence returns null without it.
  if (!origin || !askSequenceName(name))
    return;
  change([&] {
    TDevicesSequence *s = FDevices->DevicesSequences().AddNew();
    s->SetName(name);
    s->Clone(*origin);
  });
  RefreshSequenceList();
  lstSequence->setCurrentRow(lstSequence->count() - 1);
}

void TfrmShowSetupDeviceSequence::mnuRemoveDevicesSequenceClick() {
  // The row is read before the edit, because it is also the index to delete.
  const int row = lstSequence->currentRow();
  if (!ChosenSequence())
    return;
  change([&] { FDevices->DevicesSequences().Delete(row); });
  RefreshSequenceList();
}

void TfrmShowSetupDeviceSequence::btResetClick() {
  TDevicesSequence *s = ChosenSequence();
  if (!s)
    return;
  change([&] {
    std::vector<TDevice *> all;
    for (int i = 0; i < FDevices->Count(); ++i)
      all.push_back(FDevices->Get(i));
    s->Reset(all);
  });
  RefreshList();
}

void TfrmShowSetupDeviceSequence::btShuffleClick() {
  if (TDevicesSequence *s = ChosenSequence()) {
    change([s] { s->Shuffle1(); });
    RefreshList();
  }
}

void TfrmShowSetupDeviceSequence::btShuffle2Click() {
  if (TDevicesSequence *s = ChosenSequence()) {
    change([s] { s->Shuffle2(); });
    RefreshList();
  }
}

void TfrmShowSetupDeviceSequence::btGroupClick() {
  TDevicesSequence *s = ChosenSequence();
  const std::vector<TDevicesSequenceGroup *> steps = tickedSteps();
  // The button's enabled state already covers this, but the method is public and can be called
  // without it.
  if (!s || steps.size() < 2)
    return;
  change([&] { GroupDeviceSequenceSteps(*s, steps); });
  RefreshList();
}

void TfrmShowSetupDeviceSequence::btUnGroupClick() {
  TDevicesSequence *s = ChosenSequence();
  const std::vector<TDevicesSequenceGroup *> steps = tickedSteps();
  if (!s || steps.empty())
    return;
  change([&] { UngroupDeviceSequenceSteps(*s, steps); });
  RefreshList();
}

void TfrmShowSetupDeviceSequence::btFixMove(int delta) {
  TDevicesSequence *s = ChosenSequence();
  const TDevicesSequenceGroup *step = rowStep(lst->currentItem());
  if (!s || !step)
    return;
  // The result is carried out of the paused edit by reference. If the step did not move, the list
  // is left alone and the ticks stay.
  bool moved = false;
  change([&] { moved = MoveDeviceSequenceStep(*s, step, delta); });
  if (moved)
    RefreshList();
}

// Needs a chosen sequence to record into. This window is hidden meanwhile, and the recording
// window has no parent, so it is held by the unique pointer alone; assigning a new one destroys
// any earlier one.
void TfrmShowSetupDeviceSequence::btEditMainWindowClick() {
  if (!ChosenSequence())
    return;
  hide();
  frmShowSetupDeviceSequenceEdit = std::make_unique<TfrmShowSetupDeviceSequenceEdit>(nullptr);
  // The queued connection lets the recording window finish emitting its signal before
  // recordingClosed runs from the event loop.
  connect(frmShowSetupDeviceSequenceEdit.get(), &QDialog::finished, this, &TfrmShowSetupDeviceSequence::recordingClosed,
          Qt::QueuedConnection);
  if (wpConfigNode)
    SetFormPosition(frmShowSetupDeviceSequenceEdit.get(), wpConfigNode);
  frmShowSetupDeviceSequenceEdit->show();
}

void TfrmShowSetupDeviceSequence::AddDevice(const std::vector<const TDevice *> &devices) {
  // Selection changes are ignored unless a recording window is on screen.
  if (frmShowSetupDeviceSequenceEdit && frmShowSetupDeviceSequenceEdit->isVisible())
    frmShowSetupDeviceSequenceEdit->AddDevice(devices);
}

// Runs after OK as well as Cancel, but only a confirmed recording reaches the sequence.
void TfrmShowSetupDeviceSequence::recordingClosed() {
  if (!frmShowSetupDeviceSequenceEdit)
    return;
  TfrmShowSetupDeviceSequenceEdit &edit = *frmShowSetupDeviceSequenceEdit;
  if (TDevicesSequence *s = ChosenSequence(); s && edit.Confirmed())
    change([&] { edit.Recording.ApplyTo(*s, *FDevices); });
  // The position must be stored while the pointer still owns the window, as the next line empties
  // it.
  storeEditPosition();
  // Ownership passes to Qt, which deletes the window once control is back in the event loop. The
  // pointer is null from here on, so a later call returns at the top.
  frmShowSetupDeviceSequenceEdit.release()->deleteLater();
  RefreshList();
  show();
}
