/*
 * Lets the operator step a cursor over DMX channels, note where LED strips start and end, and turn
 * the noted strips into panels. The dialog is a shell around FLocator, which holds the cursor, the
 * rows and the locate buffer: the handlers pass on edits and clicks, then redraw the list from its
 * rows. The constructor switches the global output flags to locating and restoreOutput puts them
 * back, so the output is taken over for as long as the dialog lives or until it closes. A small
 * second dialog asks for the panels' prefix, colour mode and direction.
 */
#include "setup/frShowSetUpLEDLocator.h"

#include "model/ChannelProcessing.h"
#include "engine/ShowDefinition.h"
#include "setup/PatchDialogControls.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sComboBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

TsLabel *ledLocatorLabel(QWidget *parent, const char *name, const QString &text) {
  auto *l = new TsLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setText(text);
  return l;
}

} // namespace

// Collects values and applies nothing itself: btCreateClick reads the public edit and combo boxes
// after OK, while the dialog still exists. Both combo boxes hand on their item index, so the order
// of their items carries meaning.
TfrmShowSetupLEDLocatorCreatePanels::TfrmShowSetupLEDLocatorCreatePanels(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmShowSetupLEDLocatorCreatePanels"));
  setModal(true);
  setWindowTitle(lCreateLEDPanels);
  auto *main = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  main->addLayout(form);
  lbName = ledLocatorLabel(this, "lbName", lPrefix);
  lbColorMode = ledLocatorLabel(this, "lbColorMode", llbLedColorMode);
  lbDir = ledLocatorLabel(this, "lbDir", lDirection);
  edName = new TsEdit(this);
  edName->setObjectName(QStringLiteral("edName"));
  edName->setText(QStringLiteral("panel"));
  cbColorMode = new TsComboBox(this);
  cbColorMode->setObjectName(QStringLiteral("cbColorMode"));
  // The item index is the colour mode; the names hold blanks, so a plain split at each comma.
  cbColorMode->addItems(lLEDColorMode.split(u','));
  cbColorMode->setCurrentIndex(0);
  cbDir = new TsComboBox(this);
  cbDir->setObjectName(QStringLiteral("cbDir"));
  cbDir->addItems({QStringLiteral("Horizontal"), QStringLiteral("Vertical")});
  cbDir->setCurrentIndex(0);
  form->addRow(lbName, edName);
  form->addRow(lbColorMode, cbColorMode);
  form->addRow(lbDir, cbDir);
  btOk = NewPatchButton(this, "btOk", lOk);
  btCancel = NewPatchButton(this, "btCancel", lCancel);
  AddPatchOkCancel(main, btOk, btCancel);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmShowSetUpLEDLocator::TfrmShowSetUpLEDLocator(QWidget *parent, TDevices *pDevices,
                                                 std::function<int(const std::vector<TLEDPanelSpec> &)> createPanels)
    : QDialog(parent), Devices(pDevices), FLocator(POLocateLEDs.channels), FCreatePanels(std::move(createPanels)) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmShowSetUpLEDLocator"));
  setModal(true);
  setWindowTitle(lLEDLocate);
  auto *main = new QVBoxLayout(this);
  lbLEDLocateHelp = ledLocatorLabel(this, "lbLEDLocateHelp", lLEDLocateHelp);
  lbLEDLocateHelp->setWordWrap(true);
  main->addWidget(lbLEDLocateHelp);
  auto *cursor = new QHBoxLayout;
  main->addLayout(cursor);
  lbUniverse = ledLocatorLabel(this, "lbUniverse", lUniverse);
  edUniverse = NewPatchSpin(this, "edUniverse", 0, LED_LOCATOR_MAX_UNIVERSE, 0);
  lbChannel = ledLocatorLabel(this, "lbChannel", lChannel);
  // The range reaches one past each end of a universe's channels 1..512. Stepping up from 512 thus
  // gives 513 and still fires a change, and edChannelChange then shows the place that the locator
  // makes of it.
  edChannel = NewPatchSpin(this, "edChannel", 0, 513, 1);
  // The arrow keys step by 1, 10 with Ctrl, 100 with Ctrl and Shift (handled here, so that no
  // modifier of the style multiplies them again).
  edChannel->installEventFilter(this);
  for (QWidget *w : std::initializer_list<QWidget *>{lbUniverse, edUniverse, lbChannel, edChannel})
    cursor->addWidget(w);
  cursor->addStretch();
  auto *body = new QHBoxLayout;
  main->addLayout(body, 1);
  lstChannels = NewPatchReportList(this, "lstChannels", {lUniverse, lChannel, lUniverse, lChannel, lChannelCount});
  body->addWidget(lstChannels, 1);
  auto *buttons = new QVBoxLayout;
  body->addLayout(buttons);
  btAddStart = NewPatchButton(this, "btAddStart", lAddStart);
  btAddEnd = NewPatchButton(this, "btAddEnd", lAddEnd);
  btRemove = NewPatchButton(this, "btRemove", lRemove);
  btRemoveAll = NewPatchButton(this, "btRemoveAll", lRemoveAll);
  btCreate = NewPatchButton(this, "btCreate", lCreateLEDPanels);
  for (TsBitBtn *b : {btAddStart, btAddEnd, btRemove, btRemoveAll, btCreate})
    buttons->addWidget(b);
  buttons->addStretch();
  lbProblems = ledLocatorLabel(this, "lbProblems", QString());
  lbProblems->setWordWrap(true);
  lbProblems->setVisible(false);
  main->addWidget(lbProblems);
  // This button bears the Cancel caption and is wired to reject. The dialog is accepted from
  // btCreateClick alone.
  btOk = NewPatchButton(this, "btOk", lCancel);
  AddPatchOkCancel(main, btOk, nullptr);

  // Each timeout does one step of the sweep, and the timer stops itself once SweepStep reports
  // that nothing is left.
  tmrArtNet = new QTimer(this);
  tmrArtNet->setInterval(LED_LOCATOR_SWEEP_MS);
  connect(tmrArtNet, &QTimer::timeout, this, [this] {
    if (!FLocator.SweepStep())
      tmrArtNet->stop();
  });
  connect(edChannel, &QSpinBox::valueChanged, this, &TfrmShowSetUpLEDLocator::edChannelChange);
  connect(edUniverse, &QSpinBox::valueChanged, this, &TfrmShowSetUpLEDLocator::edUniverseChange);
  connect(btAddStart, &QPushButton::clicked, this, [this] {
    FLocator.AddStart();
    SendArtNet(FLocator.Cursor().Universe);
    refreshList();
  });
  connect(btAddEnd, &QPushButton::clicked, this, [this] {
    FLocator.AddEnd();
    SendArtNet(FLocator.Cursor().Universe);
    refreshList();
  });
  connect(btRemove, &QPushButton::clicked, this, [this] {
    // With no current row the locator is given -1 instead of a row index.
    FLocator.Remove(lstChannels->currentItem() ? lstChannels->indexOfTopLevelItem(lstChannels->currentItem()) : -1);
    refreshList();
  });
  connect(btRemoveAll, &QPushButton::clicked, this, [this] {
    FLocator.RemoveAll();
    refreshList();
  });
  connect(btCreate, &QPushButton::clicked, this, &TfrmShowSetUpLEDLocator::btCreateClick);
  connect(btOk, &QPushButton::clicked, this, &QDialog::reject);

  // Nothing an earlier session or another universe left in the buffer stays lit; then the
  // output switches to it, sweeping universes 0..63 once from the start channel.
  FLocator.ClearBuffer();
  // Universe 0 and channel 1 are also the values the two spin boxes were made with, so the fields
  // and the cursor agree from the start.
  FLocator.MoveCursor(0, 1);
  tmrArtNet->start();
  // Both flags must be read before they are overwritten below, as restoreOutput writes these saved
  // values back.
  FWasLocating = wpLocateLEDs.load();
  FCouldProcessInterfaces = wpCanProcessInterfaces.load();
  wpLocateLEDs.store(true);
  wpCanProcessInterfaces.store(true);
  SendArtNet(FLocator.Cursor().Universe);
}

// Covers a dialog destroyed without having been closed through done, which would otherwise leave
// the output locating.
TfrmShowSetUpLEDLocator::~TfrmShowSetUpLEDLocator() { restoreOutput(); }

void TfrmShowSetUpLEDLocator::SendArtNet(int universe) { FLocator.SendArtNet(universe); }

// Reached from done and again from the destructor. FOutputRestored lets the first call alone act,
// so the second cannot overwrite flags that something else has set in the meantime.
void TfrmShowSetUpLEDLocator::restoreOutput() {
  if (FOutputRestored)
    return;
  FOutputRestored = true;
  tmrArtNet->stop();
  // The desk goes back to the show in the output state it had: an offline desk stays offline.
  wpLocateLEDs.store(FWasLocating);
  wpCanProcessInterfaces.store(FCouldProcessInterfaces);
}

// Accept and reject both end here, so the output is already back with the show when exec returns,
// before the dialog object is destroyed.
void TfrmShowSetUpLEDLocator::done(int result) {
  restoreOutput();
  QDialog::done(result);
}

void TfrmShowSetUpLEDLocator::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The arrow keys step the channel as soon as the dialog opens, without a click into the field.
  edChannel->setFocus();
}

bool TfrmShowSetUpLEDLocator::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edChannel && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      const Qt::KeyboardModifiers m = key->modifiers();
      const bool ctrl = m.testFlag(Qt::ControlModifier);
      // Shift counts only together with Ctrl: Ctrl+Shift+Up gives +100, Ctrl+Down gives -10, and
      // Shift+Up alone gives +1.
      const int step = ctrl && m.testFlag(Qt::ShiftModifier) ? 100 : ctrl ? 10 : 1;
      edChannel->stepBy(key->key() == Qt::Key_Up ? step : -step);
      // Reporting the key as handled keeps the spin box from stepping a second time on its own.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Restarts the sweep timer and moves the cursor, then shows the cursor the locator settled on,
// which may differ from the typed values.
void TfrmShowSetUpLEDLocator::edChannelChange() {
  tmrArtNet->start();
  const TLEDLocatorCursor c = FLocator.MoveCursor(edUniverse->value(), edChannel->value());
  // Writing the cursor back would fire valueChanged and run the two change handlers again with
  // half-updated fields, so both spin boxes are silenced until the function ends.
  const QSignalBlocker blockUniverse(edUniverse);
  const QSignalBlocker blockChannel(edChannel);
  edUniverse->setValue(c.Universe);
  edChannel->setValue(c.Channel);
}

void TfrmShowSetUpLEDLocator::edUniverseChange() {
  FLocator.MoveCursor(edUniverse->value(), edChannel->value());
}

// Rebuilds the list from the locator's rows and keeps the selection by position. If row 2 of 3 is
// removed, the row that moved up is selected; if the last row is removed, nothing is.
void TfrmShowSetUpLEDLocator::refreshList() {
  const int current = lstChannels->currentItem() ? lstChannels->indexOfTopLevelItem(lstChannels->currentItem()) : -1;
  // Clearing deletes the old items, so the current index has to be taken before this. The tree
  // then owns the new ones.
  lstChannels->clear();
  for (const TLEDLocatorRow &row : FLocator.Rows())
    lstChannels->addTopLevelItem(
        new QTreeWidgetItem(QStringList{row.StartUniverse, row.StartChannel, row.EndUniverse, row.EndChannel, row.Count}));
  if (current >= 0 && current < lstChannels->topLevelItemCount())
    lstChannels->setCurrentItem(lstChannels->topLevelItem(current));
}

// Asks for the panel settings, lets the locator turn its rows into panel specs and hands these to
// the callback. Specs that could be made are passed on even when other rows were left out. In that
// case the dialog stays open with the reasons; without problems it closes as accepted.
void TfrmShowSetUpLEDLocator::btCreateClick() {
  TfrmShowSetupLEDLocatorCreatePanels dialog(this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  QStringList problems;
  const std::vector<TLEDPanelSpec> panels =
      FLocator.PanelsToCreate(dialog.edName->text(), dialog.cbColorMode->currentIndex(), dialog.cbDir->currentIndex(),
                              problems);
  if (FCreatePanels)
    FCreatePanels(panels);
  if (!problems.isEmpty()) {
    // The rows that were left out stay on show with the reason.
    lbProblems->setText(problems.join(u'\n'));
    lbProblems->setVisible(true);
    return;
  }
  accept();
}
