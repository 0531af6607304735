/*
 * Keeps named pan/tilt positions of the fixtures and moves them to and from output buffers. Saving
 * reads the published output into a position, and loading writes a position into the edit buffer.
 * ShowPositions must run first, since it hands over the lists and buffers on which the button
 * handlers work. The dialog result tells the caller what happened: storing a position accepts,
 * loading one rejects. List rows and FPositions share one order, so FillList has to follow a
 * change to the positions made here.
 */
#include "wizards/ui/frWizardConfigPanTiltPositionLoadSave.h"

#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "model/ManualLevelQueue.h"
#include "model/DMXPublic.h"
#include "model/PublishedOutput.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "ui/DMXUtilsForms.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "engine/classWizardPosition.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>
#include "ui/sListBox.h"
#include "ui/DialogRoutines.h"

// A leading '*' marks a system position, which mnuRemovePostionClick refuses to delete, so typed
// names lose their asterisks: "*Front" becomes "Front". The result can be empty, which the caller
// must check.
QString WizardPositionName(const QString &typed) {
  QString name = typed;
  name.remove(u'*');
  return clear(name);
}

// Clearing first drops entries of fixtures that are no longer in the show. Entries are filed under
// the device name, so a fixture renamed later is not found by LoadWizardPosition.
void StoreWizardPosition(TWizardFixturePositions &position, const TDevices &devices, const TProcessOutput &output) {
  position.Clear();
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice *device = devices[i];
    if (!device || !device->HasAnyPanTilt())
      continue;
    uint16_t pan = 0, tilt = 0;
    device->GetPanTiltChannelOutValues(output, pan, tilt);
    position.SetPosition(device->DeviceName, pan, tilt);
  }
}

// Writes to every fixture with pan or tilt, including those the position has no entry for, and
// leaves other fixtures alone.
void LoadWizardPosition(const TWizardFixturePositions &position, const TDevices &devices, TProcessOutput &output) {
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice *device = devices[i];
    if (!device || !device->HasAnyPanTilt())
      continue;
    uint16_t x = 0, y = 0;
    if (!position.GetPosition(device->DeviceName, x, y))
      x = y = 0;  // a fixture the position does not know goes to its start
    // Splits the 16-bit value into two channel bytes: 40000 gives coarse 156 and fine 64, as 156 *
    // 256 + 64 = 40000.
    const auto coarse = [](uint16_t v) { return static_cast<uint8_t>(v / 256); };
    const auto fine = [](uint16_t v) { return static_cast<uint8_t>(v % 256); };
    // Both calls get the same four bytes, in the order coarse pan, coarse tilt, fine pan, fine
    // tilt.
    device->SetPanTilt(output, coarse(x), coarse(y), fine(x), fine(y));
    device->SetPanTilt2(output, coarse(x), coarse(y), fine(x), fine(y));
  }
}

// The remove action is created through mnuPositions, so that member must be declared before
// mnuRemovePostion: members are initialised in order of declaration, not in the order written
// here.
TfrmWizardConfigPanTiltPositionLoadSave::TfrmWizardConfigPanTiltPositionLoadSave(QWidget *parent)
    : QDialog(parent), lstPositions(new TsListBox(this)), mnuPositions(new QMenu(this)),
      mnuRemovePostion(mnuPositions->addAction(lmnuRemovePostion)), btSave(new TsBitBtn(this)),
      btLoad(new TsBitBtn(this)), btNewPosition(new TsBitBtn(this)), btOk(new TsBitBtn(this)) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmWizardConfigPanTiltPositionLoadSave"));
  setWindowTitle(lWizardPositionForm);
  lstPositions->setObjectName(QStringLiteral("lstPositions"));
  mnuPositions->setObjectName(QStringLiteral("mnuPositions"));
  mnuRemovePostion->setObjectName(QStringLiteral("mnuRemovePostion"));
  btSave->setObjectName(QStringLiteral("btSave"));
  btLoad->setObjectName(QStringLiteral("btLoad"));
  btNewPosition->setObjectName(QStringLiteral("btNewPosition"));
  btOk->setObjectName(QStringLiteral("btOk"));
  btNewPosition->setText(lWizardPositionNewPosition);
  // This button is the cancel button in spite of its name: it shows the cancel text and is
  // connected to reject.
  btOk->setText(lCancel);
  btLoad->setDefault(true);
  // Stays hidden until refreshSaveButton finds a selected position to save into.
  btSave->setVisible(false);
  lstPositions->setContextMenuPolicy(Qt::CustomContextMenu);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lstPositions, 1);
  layout->addWidget(btSave);
  layout->addWidget(btLoad);
  auto *row = new QHBoxLayout;
  row->addWidget(btNewPosition);
  row->addStretch(1);
  row->addWidget(btOk);
  layout->addLayout(row);
  resize(360, 420);

  connect(lstPositions, &QListWidget::currentRowChanged, this, [this] { refreshSaveButton(); });
  connect(lstPositions, &QListWidget::itemDoubleClicked, this, [this] { btLoadClick(); });
  // An item view reports the click in coordinates of its viewport, so the viewport and not the
  // list does the mapping.
  connect(lstPositions, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { mnuPositions->popup(lstPositions->viewport()->mapToGlobal(at)); });
  connect(mnuRemovePostion, &QAction::triggered, this, [this] { mnuRemovePostionClick(); });
  connect(btSave, &QPushButton::clicked, this, [this] { btSaveClick(); });
  connect(btLoad, &QPushButton::clicked, this, [this] { btLoadClick(); });
  connect(btNewPosition, &QPushButton::clicked, this, [this] { btNewPositionClick(); });
  connect(btOk, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps pointers to the arguments, which must outlive the use of the dialog. Returns true when the
// dialog was accepted, which btSaveClick and btNewPositionClick do, and false after a load or a
// cancel.
bool TfrmWizardConfigPanTiltPositionLoadSave::ShowPositions(TWizardFixturePositionsList &positions,
                                                            TWizardController *controller, const TDevices &devices,
                                                            TPublishedOutput &output, TProcessOutput &editOutput,
                                                            const QString &sceneName) {
  FPositions = &positions;
  FController = controller;
  FDevices = &devices;
  FOutput = &output;
  FEditOutput = &editOutput;
  // The scene's description on a line of its own.
  btLoad->setText(lWizardPositionLoadCurrentPositionTo + u'\n' + sceneName);
  mnuRemovePostion->setText(lmnuRemovePostion);
  // Without a pan/tilt fixture in the wizard group there is nothing to work on: the operator gets
  // a message, and neither the dialog nor the handler below runs.
  if (devices.GetFixturesTotalCountFromWizardGroup(frfPanTilt) <= 0) {
    pErr(lWizardPositionNoGroupError);
    return false;
  }
  FillList();
  const bool changed = exec() == QDialog::Accepted;
  // Runs however the dialog ended, provided that the setting is on and a handler is set.
  if (wpAutoDefaultChannelValues && OnAutoDefaultChannelValues)
    OnAutoDefaultChannelValues();
  return changed;
}

void TfrmWizardConfigPanTiltPositionLoadSave::FillList() {
  // Read before the list is cleared, which loses the current row. If row 4 of five was removed,
  // four rows remain, 4 is out of range and row 0 is selected instead.
  const int remembered = std::max(lstPositions->currentRow(), 0);
  lstPositions->clear();
  if (FPositions)
    for (int i = 0; i < FPositions->Count(); ++i)
      lstPositions->addItem(FPositions->Get(i)->Name);
  if (lstPositions->count() > 0)
    lstPositions->setCurrentRow(remembered < lstPositions->count() ? remembered : 0);
  // Called directly as well, so that the button also fits a list that ended up empty, where no row
  // is set.
  refreshSaveButton();
}

// Gives null when no row is current, when the row lies beyond the positions, or before
// ShowPositions has supplied a list; the callers test for it.
TWizardFixturePositions *TfrmWizardConfigPanTiltPositionLoadSave::selectedPosition() const {
  const int row = lstPositions->currentRow();
  return FPositions && row >= 0 && row < FPositions->Count() ? FPositions->Get(row) : nullptr;
}

void TfrmWizardConfigPanTiltPositionLoadSave::refreshSaveButton() {
  const TWizardFixturePositions *position = selectedPosition();
  btSave->setVisible(position != nullptr);
  if (position) {
    btSave->setText(lWizardPositionSaveCurrentPositionIn + position->Name);
    // The caption follows the choice while the window is open: it takes its letter again.
    PutAccelInForm(this);
  }
}

// Overwrites the selected position without asking.
void TfrmWizardConfigPanTiltPositionLoadSave::btSaveClick() {
  TWizardFixturePositions *position = selectedPosition();
  if (!position || !FDevices || !FOutput)
    return;
  // The read object stays in scope until the values are copied, because the buffer is reached
  // through it.
  const TOutputRead cycle(*FOutput);
  StoreWizardPosition(*position, *FDevices, cycle->MasterWPT);
  accept();
}

// Also runs on a double click in the list. It writes to the edit buffer, whereas saving reads the
// published output.
void TfrmWizardConfigPanTiltPositionLoadSave::btLoadClick() {
  const TWizardFixturePositions *position = selectedPosition();
  if (!position || !FDevices || !FEditOutput)
    return;
  EditManualLevelsOf(*FEditOutput, [&](TProcessOutput &po) { LoadWizardPosition(*position, *FDevices, po); });
  // Loading changes the scene's values, not the positions: nothing to reload.
  reject();
}

void TfrmWizardConfigPanTiltPositionLoadSave::btNewPositionClick() {
  if (!FPositions || !FDevices || !FOutput)
    return;
  // Asks again until the name is usable or the operator cancels. Each round makes a new input
  // dialog with an empty field.
  for (;;) {
    TfrmInputDialog ask(this);
    ask.setWindowTitle(windowTitle());
    ask.PromptText = lWizardPositionName;
    ask.ValueText.clear();
    if (ask.exec() != QDialog::Accepted)
      return;
    const QString name = WizardPositionName(ask.ValueText);
    // An empty name and one already taken both end in the same message below.
    if (!name.isEmpty() && !FPositions->GetPositions(name)) {
      // The output is read only now, after the name was entered, so the position holds the values
      // at confirmation and not those from when the prompt opened.
      const TOutputRead cycle(*FOutput);
      StoreWizardPosition(FPositions->Add(name), *FDevices, cycle->MasterWPT);
      FillList();
      accept();
      return;
    }
    pErr(lWizardPositionErrorAlreadyExists);
  }
}

void TfrmWizardConfigPanTiltPositionLoadSave::mnuRemovePostionClick() {
  const TWizardFixturePositions *position = selectedPosition();
  if (!position)
    return;
  // Names made by WizardPositionName contain no '*', so this check does not block positions the
  // operator created here.
  if (position->Name.startsWith(u'*')) {
    pErr(lWizardPostionErrorCannotDeleteSystemPosition);
    return;
  }
  // The current row is still the one selectedPosition used, so the entry just checked is the one
  // deleted. The pointer is not used after this.
  FPositions->Delete(lstPositions->currentRow());
  // The dialog stays open after a removal, so the list is rebuilt to match the positions again.
  FillList();
}
