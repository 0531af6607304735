/*
 * Shows and edits the actions bound to one DMX input channel at a time. The input universe box and
 * the selected row together give the input channel, and that channel decides what the action list
 * shows. The add and remove commands change the binding set first and then rebuild both lists from
 * it, so the widgets are a view and the set is the truth. Setup has to supply the set before a
 * command can change anything. The two default fills move the row selection and reuse the normal
 * add path, with FInDefaults holding back the refreshes until the end.
 */
#include "bindings/frInputDMX.h"

#include <QCursor>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QMenu>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

#include "ui/ActionsMenu.h"
#include "bindings/InputDMXEditing.h"
#include "bindings/classAction.h"
#include "bindings/frBindingControls.h"
#include "bindings/frInputDMXBulkAssign.h"
#include "engine/ShowDefinition.h"
#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "ui/FileFilters.h"
#include "ui/ScreenDPI.h"
#include "ui/frProgress.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sDialogs.h"
#include "ui/sEdit.h"
#include "ui/sGroupBox.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "ui/DialogRoutines.h"

Q_LOGGING_CATEGORY(lcInputDMX, "veltrano.dmxinput.window")

std::function<void(QWidget *, TActionsList &, TFreeFormManager *)> TfrmInputDMX::ShowScenePlaybackCUEMap;

namespace {

// Item data of an action row: its code and its destination, as the row was made.
constexpr int kDMXCodeRole = Qt::UserRole;
// Code and destination together are the key passed back to the set to find or remove an action.
// The code alone could not tell two channel copies with different destinations apart.
constexpr int kDestinationRole = Qt::UserRole + 1;

// Written as description|pattern pairs, which FileFilterToQt turns into Qt name filters. lAllFiles
// is joined on with no separator added here.
QString fileFilter() { return QStringLiteral("DMXInputAction (*.dmxinputaction)|*.dmxinputaction") + lAllFiles; }

// Serves new rows and rows whose destination was just edited. Text and item data must change
// together, or the next lookup from the row would search for the old destination.
void fillRow(QTreeWidgetItem *item, const TInputDMXActionRow &row) {
  item->setText(0, row.description);
  item->setText(1, QString::number(row.universe));
  item->setText(2, QString::number(row.channel));
  item->setText(3, row.channelDescription);
  item->setData(0, kDMXCodeRole, row.code);
  item->setData(0, kDestinationRole, int(row.destination));
}

}  // namespace

// Creates the controls, lays them out and connects the signals last, so the initial values set on
// the way do not run the handlers.
TfrmInputDMX::TfrmInputDMX(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmInputDMX"));
  setWindowTitle(lbInputDMX);
  setModal(true);

  // The group box does not exist yet, so this label starts as a child of the dialog and moves into
  // the group later.
  lbChannel = NewLabel(lDestinationChannel, this);
  lstAction = new TsListView(this);
  lstAction->setObjectName(QStringLiteral("lstAction"));
  lstAction->setColumnCount(4);
  lstAction->setHeaderLabels({::lbActions, lUniverse, lChannel, lChannelDescription});
  lstAction->setRootIsDecorated(false);
  lstAction->setSelectionMode(QAbstractItemView::SingleSelection);
  lstAction->header()->resizeSection(0, 330);
  lstAction->header()->resizeSection(1, 60);
  lstAction->header()->resizeSection(2, 60);
  lstDMXChannel = new TsListBox(this);
  lstDMXChannel->setObjectName(QStringLiteral("lstDMXChannel"));
  lstDMXChannel->setFixedWidth(110);
  // The position carries the meaning: row i stands for channel i + 1. SelectedInputChannel and
  // RefreshChannelList rely on it, so rows must not be sorted, inserted or dropped.
  for (int i = 1; i <= 512; ++i)
    lstDMXChannel->addItem(QString::number(i));
  lbDMXChannels = NewLabel(lbInputDMXChannels, this);
  lbActions = NewLabel(::lbActions, this);
  btAddAction = NewCommandButton(lAdd, this);
  btAddAction->setObjectName(QStringLiteral("btAddAction"));
  btRemoveAction = NewCommandButton(lRemove, this);
  btRemoveAction->setObjectName(QStringLiteral("btRemoveAction"));
  btOk = new TsBitBtn(this);
  btOk->setText(lOk);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  groupDMXIn = new TsGroupBox(this);
  groupDMXIn->setObjectName(QStringLiteral("groupDMXIn"));
  edChannel = NewSpin(1, 512, groupDMXIn);
  edChannel->setObjectName(QStringLiteral("edChannel"));
  edChannel->setValue(1);
  mnuActions = new QMenu(this);
  mnuActions->setObjectName(QStringLiteral("mnuActions"));
  btDefault16channel = NewCommandButton(lbtDefault16channel, this);
  btDefault16channel->setObjectName(QStringLiteral("btDefault16channel"));
  btDefault512channel = NewCommandButton(lbtDefault512channel, this);
  btDefault512channel->setObjectName(QStringLiteral("btDefault512channel"));
  btOpen = NewCommandButton(lImportFile, this);
  btOpen->setObjectName(QStringLiteral("btOpen"));
  btSave = NewCommandButton(lExportFile, this);
  btSave->setObjectName(QStringLiteral("btSave"));
  opendlg = new TsOpenDialog(this);
  opendlg->setObjectName(QStringLiteral("opendlg"));
  savedlg = new TsSaveDialog(this);
  savedlg->setObjectName(QStringLiteral("savedlg"));
  // The casts give the braced list a single element type, which the loop needs to deduce it.
  for (QFileDialog *d : {static_cast<QFileDialog *>(opendlg), static_cast<QFileDialog *>(savedlg)}) {
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setNameFilters(FileFilterToQt(fileFilter()));
  }
  lbUniverse = NewLabel(lUniverse, groupDMXIn);
  // Universes count from 0 and channels from 1, so the top value is the count minus one here,
  // while the channel box runs from 1 to 512.
  edUniverse = NewSpin(0, OUTPUT_DMX_UNIVERSE_COUNT - 1, groupDMXIn);
  edUniverse->setObjectName(QStringLiteral("edUniverse"));
  btAddSpecial = NewCommandButton(lbtAddSpecial, this);
  btAddSpecial->setObjectName(QStringLiteral("btAddSpecial"));
  btRemoveAll = NewCommandButton(lRemoveAll, this);
  btRemoveAll->setObjectName(QStringLiteral("btRemoveAll"));
  lbChannelDescription = NewLabel(lChannelDescription, groupDMXIn);
  edChannelDescription = new TsEdit(groupDMXIn);
  edChannelDescription->setObjectName(QStringLiteral("edChannelDescription"));
  edChannelDescription->setReadOnly(true);
  btAddCopyChannel = NewCommandButton(lbtAddCopyChannel, groupDMXIn);
  btAddCopyChannel->setObjectName(QStringLiteral("btAddCopyChannel"));
  ckCopyMIDIToScene = new TsCheckBox(this);
  ckCopyMIDIToScene->setObjectName(QStringLiteral("ckCopyMIDIToScene"));
  ckCopyMIDIToScene->setText(lCopyGC01ToScene);
  ckCopyMIDIToScene->setChecked(wpGC01CopyToScene);
  btScenesPlaybackCUEsMap = NewCommandButton(lActionScenePlaybackCUEMap, this);
  btScenesPlaybackCUEsMap->setObjectName(QStringLiteral("btScenesPlaybackCUEsMap"));
  // The hook is read once, at construction, so it must be assigned before the window is created
  // for the button to be enabled.
  btScenesPlaybackCUEsMap->setEnabled(bool(ShowScenePlaybackCUEMap));
  lbInputUniverse = NewLabel(lUniverse, this);
  edInputUniverse = NewSpin(0, INPUT_DMX_UNIVERSE_COUNT - 1, this);
  edInputUniverse->setObjectName(QStringLiteral("edInputUniverse"));

  BuildActionsMenu(*mnuActions, [this](QAction *item) { mnuActionsClick(item); });

  // Layout: the input universe and its channels on the left, the channel's actions and the
  // destination of a channel copy on the right, the commands below.
  auto *inputUniverse = new QHBoxLayout;
  inputUniverse->addWidget(lbInputUniverse);
  inputUniverse->addWidget(edInputUniverse);
  auto *left = new QVBoxLayout;
  left->addLayout(inputUniverse);
  left->addWidget(lbDMXChannels);
  left->addWidget(lstDMXChannel, 1);

  auto *destination = new QGridLayout(groupDMXIn);
  destination->addWidget(lbUniverse, 0, 0);
  destination->addWidget(edUniverse, 0, 1);
  destination->addWidget(lbChannel, 0, 2);
  destination->addWidget(edChannel, 0, 3);
  destination->addWidget(btAddCopyChannel, 0, 4);
  destination->addWidget(lbChannelDescription, 1, 0, 1, 2);
  destination->addWidget(edChannelDescription, 1, 2, 1, 3);
  lbChannel->setParent(groupDMXIn);

  auto *actionButtons = new QHBoxLayout;
  actionButtons->addWidget(btAddAction);
  actionButtons->addWidget(btRemoveAction);
  actionButtons->addWidget(btAddSpecial);
  actionButtons->addStretch();
  actionButtons->addWidget(btRemoveAll);
  auto *right = new QVBoxLayout;
  right->addWidget(lbActions);
  right->addWidget(lstAction, 1);
  right->addLayout(actionButtons);
  right->addWidget(groupDMXIn);
  right->addWidget(ckCopyMIDIToScene);

  auto *lists = new QHBoxLayout;
  lists->addLayout(left);
  lists->addLayout(right, 1);

  auto *commands = new QHBoxLayout;
  commands->addWidget(btDefault16channel);
  commands->addWidget(btDefault512channel);
  commands->addWidget(btOpen);
  commands->addWidget(btSave);
  commands->addWidget(btScenesPlaybackCUEsMap);
  commands->addStretch();
  commands->addWidget(btOk);

  auto *main = new QVBoxLayout(this);
  main->addLayout(lists, 1);
  main->addLayout(commands);
  resize(900, 600);

  // Also fires when code moves the current row, which is how the 16 channel fill keeps the action
  // list in step.
  connect(lstDMXChannel, &QListWidget::currentRowChanged, this, [this] { RefreshActionList(); });
  connect(btAddAction, &QPushButton::clicked, this, [this] { mnuActions->popup(QCursor::pos()); });
  connect(btAddCopyChannel, &QPushButton::clicked, this, &TfrmInputDMX::btAddCopyChannelClick);
  connect(edUniverse, &QSpinBox::valueChanged, this, &TfrmInputDMX::edDestinationChange);
  connect(edChannel, &QSpinBox::valueChanged, this, &TfrmInputDMX::edDestinationChange);
  // The row stays selected but now stands for a channel of another universe, so the action list
  // has to follow as well as the row texts.
  connect(edInputUniverse, &QSpinBox::valueChanged, this, [this] {
    RefreshChannelList();
    RefreshActionList();
  });
  connect(btRemoveAction, &QPushButton::clicked, this, &TfrmInputDMX::btRemoveActionClick);
  connect(btRemoveAll, &QPushButton::clicked, this, &TfrmInputDMX::btRemoveAllClick);
  connect(btDefault16channel, &QPushButton::clicked, this, &TfrmInputDMX::btDefault16channelClick);
  connect(btDefault512channel, &QPushButton::clicked, this, &TfrmInputDMX::btDefault512channelClick);
  connect(btAddSpecial, &QPushButton::clicked, this, &TfrmInputDMX::btAddSpecialClick);
  connect(btOpen, &QPushButton::clicked, this, &TfrmInputDMX::btOpenClick);
  connect(btSave, &QPushButton::clicked, this, &TfrmInputDMX::btSaveClick);
  // clicked is not emitted by setChecked, so loading the box from the global in the constructor
  // could not write back to it. The change takes effect at once, without waiting for OK.
  connect(ckCopyMIDIToScene, &QCheckBox::clicked, this, [this] { wpGC01CopyToScene = ckCopyMIDIToScene->isChecked(); });
  connect(btScenesPlaybackCUEsMap, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function throws, and the set is passed by reference, so both are
    // tested before the call.
    if (ShowScenePlaybackCUEMap && wActionsList)
      ShowScenePlaybackCUEMap(this, *wActionsList, FFreeFormManager);
  });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);

  AutoSizeCheckBox(this);
  HDPIResizeButtons(this);
}

// The controls are deleted by Qt as children of the dialog. The set, the devices and the form
// manager are borrowed and stay with the caller.
TfrmInputDMX::~TfrmInputDMX() = default;

// No separator is added, so wpBaseDir has to end with one for this to name a folder inside it.
QString TfrmInputDMX::BindingFolder() { return wpBaseDir + QStringLiteral("dmx"); }

// The pointers are stored first because the three refreshes below read them. The set is kept by
// address and must outlive its use here; null Devices leave the destination description empty.
void TfrmInputDMX::Setup(TActionsList &ActionsList, TDevices *Devices, TFreeFormManager *pFreeFormManager) {
  wActionsList = &ActionsList;
  wDevices = Devices;
  FFreeFormManager = pFreeFormManager;
  showDestinationDescription();
  RefreshChannelList();
  RefreshActionList();
}

void TfrmInputDMX::setupAction(TActionsList &ActionsList, TDevices *Devices, TFreeFormManager *pFreeFormManager) {
  Setup(ActionsList, Devices, pFreeFormManager);
  exec();
}

// Channel numbers start at 1, which leaves 0 free to mean that no row is selected; AddActionCode
// tests for it.
int32_t TfrmInputDMX::SelectedInputChannel() const {
  const int row = lstDMXChannel->currentRow();
  if (row < 0)
    return 0;
  return InputDMXChannel(edInputUniverse->value(), row + 1);
}

// Rewrites the texts in place instead of refilling the list. Clearing it would lose the current
// row, and with it the channel whose actions are shown.
void TfrmInputDMX::RefreshChannelList() {
  if (!wActionsList)
    return;
  const int32_t universe = edInputUniverse->value();
  for (int i = 0; i < lstDMXChannel->count(); ++i) {
    QListWidgetItem *row = lstDMXChannel->item(i);
    const QString text = InputDMXChannelRowText(*wActionsList, universe, i + 1);
    // Most edits touch few channels, so comparing first spares the view an update for unchanged
    // rows.
    if (row->text() != text)
      row->setText(text);
  }
}

// Clears before testing for a set, so a window without one shows an empty list. Clearing also
// drops the current row, so a destination edit straight afterwards finds no action to rewrite.
void TfrmInputDMX::RefreshActionList() {
  lstAction->clear();
  if (!wActionsList)
    return;
  for (const TInputDMXActionRow &row : InputDMXActionRows(*wActionsList, SelectedInputChannel(), wDevices)) {
    auto *item = new QTreeWidgetItem(lstAction);
    fillRow(item, row);
  }
}

// Shared by the menu, the channel copy button and both default fills. The destination boxes are
// read for whatever code is added, not just for channel copies.
bool TfrmInputDMX::AddActionCode(const QString &code) {
  const int32_t input = SelectedInputChannel();
  if (!wActionsList || input == 0)
    return false;
  const bool added = InputDMXAddAction(*wActionsList, input, code,
                                       InputDMXDestination(edUniverse->value(), edChannel->value()));
  // Skipped during a default fill: 512 adds, each rereading 512 channel rows, would make 262,144
  // row texts. The fills refresh once when they finish.
  if (!FInDefaults) {
    RefreshChannelList();
    RefreshActionList();
  }
  return added;
}

// Menu items carry the action's description, so the code is looked up from the text.
void TfrmInputDMX::mnuActionsClick(QAction *item) {
  if (item)
    AddActionCode(ActionGetCode(item->text()));
}

void TfrmInputDMX::btAddCopyChannelClick() { AddActionCode(DMX_INPUT_CHANNEL_COPY); }

void TfrmInputDMX::btRemoveActionClick() {
  QTreeWidgetItem *item = lstAction->currentItem();
  if (!wActionsList || !item)
    return;
  // Takes the destination stored in the row, not the one in the boxes, which may have been moved
  // since the row was made.
  InputDMXRemoveAction(*wActionsList, SelectedInputChannel(), item->data(0, kDMXCodeRole).toString(),
                       item->data(0, kDestinationRole).toInt());
  RefreshChannelList();
  RefreshActionList();
}

void TfrmInputDMX::btRemoveAllClick() {
  if (!wActionsList)
    return;
  // Acts on the whole set, not on the selected channel or the universe in view.
  wActionsList->Clear();
  RefreshChannelList();
  RefreshActionList();
}

// With the signals blocked edDestinationChange does not run either, so the caller has to refresh
// the description itself once it has finished moving the boxes.
void TfrmInputDMX::setDestination(int32_t universe, int32_t channel) {
  // Set together, without the destination edit of a selected row: the defaults move the
  // destination for each channel they bind, which must not rewrite an action chosen before.
  const QSignalBlocker blockUniverse(edUniverse);
  const QSignalBlocker blockChannel(edChannel);
  edUniverse->setValue(universe);
  edChannel->setValue(channel);
}

// Adds to the first 16 channels of the input universe in view and keeps the actions already bound
// there.
void TfrmInputDMX::btDefault16channelClick() {
  if (!wActionsList)
    return;
  groupDMXIn->setEnabled(false);
  groupDMXIn->setVisible(false);
  FInDefaults = true;
  for (int i = 0; i < 16; ++i) {
    lstDMXChannel->setCurrentRow(i);
    // The number is decimal and padded to two digits: i = 0 gives FF01, i = 9 gives FF10 and i =
    // 15 gives FF16.
    AddActionCode(QStringLiteral("FF%1").arg(i + 1, 2, 10, QLatin1Char('0')));
  }
  // Left set, it would keep later single adds from showing in the lists.
  FInDefaults = false;
  lstDMXChannel->setCurrentRow(0);
  groupDMXIn->setVisible(true);
  RefreshChannelList();
  RefreshActionList();
  groupDMXIn->setEnabled(true);
}

// Binds a channel copy to each of the 512 rows, aimed at the same universe and channel number.
// With input universe 0, row 9 is channel 10 and its copy goes to universe 0, channel 10.
void TfrmInputDMX::btDefault512channelClick() {
  if (!wActionsList)
    return;
  const int32_t universe = edInputUniverse->value();
  groupDMXIn->setEnabled(false);
  // The window is also a child of this dialog, but deleting it through the pointer first is fine:
  // a destroyed Qt child removes itself from its parent.
  auto progress = std::make_unique<TfrmProgress>(this);
  progress->setWindowTitle(windowTitle());
  // One step for i = 0, 10, 20 and so on up to 510, which makes 52. Change this together with the
  // modulo in the loop.
  progress->progress->setRange(0, 52);
  progress->show();
  groupDMXIn->setVisible(false);
  FInDefaults = true;
  {
    // Row selection refreshes the action list; 512 of them are not worth showing.
    const QSignalBlocker blockRows(lstDMXChannel);
    for (int i = 0; i < 512; ++i) {
      // Still needed with the signals blocked, because AddActionCode takes its input channel from
      // the current row.
      lstDMXChannel->setCurrentRow(i);
      setDestination(universe, i + 1);
      AddActionCode(DMX_INPUT_CHANNEL_COPY);
      if (i % 10 == 0)
        progress->MoveNext(llbChannel + QLatin1Char(' ') + QString::number(i + 1));
    }
  }
  FInDefaults = false;
  setDestination(universe, 1);
  // setDestination kept the boxes silent, so the description would otherwise still show what it
  // held before the fill.
  showDestinationDescription();
  lstDMXChannel->setCurrentRow(0);
  groupDMXIn->setVisible(true);
  progress.reset();
  RefreshChannelList();
  RefreshActionList();
  groupDMXIn->setEnabled(true);
}

void TfrmInputDMX::btAddSpecialClick() {
  if (!wActionsList)
    return;
  // The result is not needed: after a cancel the refresh below just shows the same set again.
  TfrmInputDMXSpecial special(this);
  special.SpecialSetup(*wActionsList, edInputUniverse->value());
  RefreshChannelList();
  RefreshActionList();
}

void TfrmInputDMX::btOpenClick() {
  // Set on each opening, so the dialog starts in the binding folder and not where it was last
  // left.
  opendlg->setDirectory(BindingFolder());
  if (opendlg->exec() != QDialog::Accepted || opendlg->selectedFiles().isEmpty())
    return;
  ImportFile(opendlg->selectedFiles().constFirst());
}

void TfrmInputDMX::btSaveClick() {
  savedlg->setDirectory(BindingFolder());
  if (savedlg->exec() != QDialog::Accepted || savedlg->selectedFiles().isEmpty())
    return;
  ExportFile(savedlg->selectedFiles().constFirst());
}

// The detailed reason goes to the log and the operator gets a general message. The lists are
// rebuilt after a refusal too, so they show the set as the import left it.
void TfrmInputDMX::ImportFile(const QString &fileName) {
  if (!wActionsList)
    return;
  QString error;
  if (!InputDMXImportFile(*wActionsList, fileName, error)) {
    qCWarning(lcInputDMX).noquote() << "import refused:" << error;
    pErr(lErrInvalidFile);
  }
  RefreshChannelList();
  RefreshActionList();
}

void TfrmInputDMX::ExportFile(const QString &fileName) {
  if (!wActionsList)
    return;
  QString written, error;
  if (!InputDMXExportFile(*wActionsList, fileName, written, error)) {
    qCWarning(lcInputDMX).noquote() << error;
    // Names the path reported back by the export call, not the name that was asked for.
    pErr(FillPlaceholders(lErrBindingFileWrite, written));
  }
}

// A destination of 0 counts as no channel. The text is then emptied, so an old description does
// not linger.
void TfrmInputDMX::showDestinationDescription() {
  const int32_t d = InputDMXDestination(edUniverse->value(), edChannel->value());
  edChannelDescription->setText(wDevices && d != 0 ? wDevices->GetFullChannelDescription(d) : QString());
}

// The description follows the boxes in any case; an action is rewritten just when a channel copy
// is selected.
void TfrmInputDMX::edDestinationChange() {
  showDestinationDescription();
  QTreeWidgetItem *item = lstAction->currentItem();
  // A row can be current without being selected, for instance after the list takes the focus, and
  // must not be edited then.
  if (!wActionsList || !item || !item->isSelected())
    return;
  const QString code = item->data(0, kDMXCodeRole).toString();
  if (code != DMX_INPUT_CHANNEL_COPY)
    return;
  // The boxes already hold the new destination, so the search uses the old one from the row.
  // Stepping from channel 5 to 6 finds the action under 5.
  TAction *action = InputDMXFindAction(*wActionsList, SelectedInputChannel(), code,
                                       item->data(0, kDestinationRole).toInt());
  if (!action)
    return;
  // The field has 16 bits, so destination numbers must stay at or below 65,535 to survive the
  // cast.
  action->destinationChannel = static_cast<uint16_t>(InputDMXDestination(edUniverse->value(), edChannel->value()));
  // Updates the row in place, which keeps it selected and stores the new destination, so the next
  // step of the box finds the action again.
  fillRow(item, InputDMXActionRow(*action, wDevices));
}
