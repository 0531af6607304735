/*
 * Edits the pan and tilt corrections of one fixture at a time while the output keeps playing. Open
 * copies the channel levels and pauses the pads; the handlers then write the selected fixture's
 * four bytes and end in RefreshPositions, which installs freshly built correction tables together
 * with matching levels. The number fields, the pad and the fixture carry the same bytes, so
 * wCanChange is lowered while one is filled from another. Close puts the copied levels back, so
 * the output and pads given to Open must outlive it.
 */
#include "pads/frDeltaPanTilt.h"

#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublicGui.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "pads/PTCorr.h"
#include "pads/classPads.h"
#include "pads/componentPadView.h"
#include "platform/MessageHooks.h"
#include "ui/DialogRoutines.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/sBevel.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sPanel.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"
#include "engine/classWizardPosition.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Sets one fixture channel of the manual buffer when the channel exists in the output space.
void writeRole(TProcessOutput &po, const TDevice &device, int role, int value) {
  if (const int32_t c = PTCorrChannel(device, role))
    po.channels[static_cast<size_t>(c)] = value;
}

// Restores wCanChange when the scope ends.
struct TNoChange {
  bool &flag;
  // The former value is kept, not assumed to be true, so that an inner guard does not reopen the
  // handlers while an outer one still holds them shut.
  bool old;
  explicit TNoChange(bool &f) : flag(f), old(f) { flag = false; }
  ~TNoChange() { flag = old; }
};

} // namespace

TfrmDeltaPanTilt::TfrmDeltaPanTilt(QWidget *parent) : QDialog(parent) {
  FormCreate();
  RegisterDialogRoutines(this);
}

// Covers a window destroyed while open; after an ordinary Close this does nothing. Close can still
// read ckUsePTCorr here because Qt deletes the child controls later, in the base class destructor.
TfrmDeltaPanTilt::~TfrmDeltaPanTilt() { Close(); }

// Starting values are set before the signals are connected, so building the window runs no
// handler. The event filters come last because findChildren sees just the controls that exist by
// then.
void TfrmDeltaPanTilt::FormCreate() {
  setObjectName(QStringLiteral("frmDeltaPanTilt"));
  setModal(true);
  auto *root = new QVBoxLayout(this);
  auto make = [](auto *control, const char *name) {
    control->setObjectName(QLatin1String(name));
    return control;
  };
  ckUsePTCorr = make(new TsCheckBox(this), "ckUsePTCorr");
  root->addWidget(ckUsePTCorr);
  sBevel1 = make(new TsBevel(this), "sBevel1");
  sBevel1->setFrameShape(QFrame::HLine);
  root->addWidget(sBevel1);
  ckCenter = make(new TsCheckBox(this), "ckCenter");
  root->addWidget(ckCenter);
  auto *positionRow = new QHBoxLayout;
  cbPT = make(new TsComboBox(this), "cbPT");
  rdChangeColor = make(new TsRadioButton(this), "rdChangeColor");
  rdDimmer = make(new TsRadioButton(this), "rdDimmer");
  rdChangeColor->setChecked(true);
  positionRow->addWidget(cbPT, 1);
  positionRow->addWidget(rdChangeColor);
  positionRow->addWidget(rdDimmer);
  root->addLayout(positionRow);
  sBevel2 = make(new TsBevel(this), "sBevel2");
  sBevel2->setFrameShape(QFrame::HLine);
  root->addWidget(sBevel2);
  lbInstruction = make(new TsLabel(this), "lbInstruction");
  lbInstruction->setWordWrap(true);
  root->addWidget(lbInstruction);

  auto *body = new QHBoxLayout;
  root->addLayout(body, 1);
  auto *left = new QVBoxLayout;
  body->addLayout(left, 1);
  lbFixtures = make(new TsLabel(this), "lbFixtures");
  left->addWidget(lbFixtures);
  lst = make(new TsListBox(this), "lst");
  QFont listFont = lst->font();
  listFont.setPixelSize(16);
  lst->setFont(listFont);
  left->addWidget(lst, 1);

  auto *right = new QVBoxLayout;
  body->addLayout(right, 2);
  auto *fields = new QGridLayout;
  right->addLayout(fields);
  auto field = [&](TsSpinEdit *&edit, TsLabel *&label, const char *editName, const char *labelName, int row,
                   int col) {
    label = make(new TsLabel(this), labelName);
    edit = make(new TsSpinEdit(this), editName);
    edit->setRange(-127, 127);
    edit->setValue(0);
    fields->addWidget(label, row, col * 2);
    fields->addWidget(edit, row, col * 2 + 1);
  };
  field(edPan, lbPan, "edPan", "lbPan", 0, 0);
  field(edFinePan, lbFinepan, "edFinePan", "lbFinepan", 0, 1);
  field(edTilt, lbTilt, "edTilt", "lbTilt", 1, 0);
  field(edFineTilt, lbFineTilt, "edFineTilt", "lbFineTilt", 1, 1);
  pnl = make(new TsPanel(this), "pnl");
  auto *padLayout = new QVBoxLayout(pnl);
  padLayout->setContentsMargins(0, 0, 0, 0);
  PadView = make(new TPadView(pnl, nullptr), "PadView");
  padLayout->addWidget(PadView);
  right->addWidget(pnl, 1);

  auto *buttons = new QHBoxLayout;
  btCenter = make(new TsBitBtn(this), "btCenter");
  btOk = make(new TsBitBtn(this), "btOk");
  QFont bold = btOk->font();
  bold.setBold(true);
  btOk->setFont(bold);
  btOk->setDefault(true);
  buttons->addWidget(btCenter);
  buttons->addStretch(1);
  buttons->addWidget(btOk);
  root->addLayout(buttons);

  resize(658, 507);
  setMinimumSize(633, 487);

  // The row and value signals also fire when code changes a control, which is why lstClick and
  // edPanChange test wCanChange. The clicked and activated signals do not fire on setChecked or
  // setCurrentIndex, so ckCenterClick and ckUsePTCorrClick need no such test.
  connect(lst, &QListWidget::currentRowChanged, this, [this] { lstClick(); });
  connect(ckUsePTCorr, &QCheckBox::clicked, this, [this] { ckUsePTCorrClick(); });
  connect(ckCenter, &QCheckBox::clicked, this, [this] { ckCenterClick(); });
  connect(rdChangeColor, &QRadioButton::clicked, this, [this] { ckCenterClick(); });
  connect(rdDimmer, &QRadioButton::clicked, this, [this] { ckCenterClick(); });
  connect(cbPT, &QComboBox::activated, this, [this] { ckCenterClick(); });
  for (TsSpinEdit *e : {edPan, edFinePan, edTilt, edFineTilt})
    connect(e, &QSpinBox::valueChanged, this, [this] { edPanChange(); });
  connect(btCenter, &QPushButton::clicked, this, [this] { btCenterClick(); });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  PadView->SetOnChangePosition([this](TPadView *) { PadViewChange(); });

  refreshTexts();
  HDPIResizeButtons(this);
  AutoSizeCheckBox(this);
  // The window sees key presses before its controls, and the wheel over the pad.
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

void TfrmDeltaPanTilt::refreshTexts() {
  setWindowTitle(lfrPTCorr);
  ckUsePTCorr->setText(lfrPTCorrEnabled);
  ckCenter->setText(lfrPTCorrUseCenter);
  lbPan->setText(lfrPTCorrPan);
  lbFinepan->setText(lfrPTCorrFinePan);
  lbTilt->setText(lfrPTCorrTilt);
  lbFineTilt->setText(lfrPTCorrFineTilt);
  btOk->setText(lOk);
  btCenter->setText(lfrPTCorrReset);
  lbFixtures->setText(lfrPTCorrFixtures);
  lbInstruction->setText(lfrPTCorrInstruction);
  rdChangeColor->setText(lWizardPositionrdChangeColor);
  rdDimmer->setText(lWizardPositionrdDimmer);
}

void TfrmDeltaPanTilt::EditPTCorr(TDevices &devices, TProcessOutput &output, const TPadView *mainPadView,
                                  TPads *pads, const QString &fixtureName,
                                  const TWizardFixturePositionsList *positions) {
  if (!Open(devices, output, mainPadView, pads, fixtureName, positions))
    return;
  // The buffer and the pads come back however the modal run ends.
  struct TCloseGuard {
    TfrmDeltaPanTilt &window;
    ~TCloseGuard() { window.Close(); }
  } guard{*this};
  exec();
}

bool TfrmDeltaPanTilt::Open(TDevices &devices, TProcessOutput &output, const TPadView *mainPadView, TPads *pads,
                            const QString &fixtureName, const TWizardFixturePositionsList *positions) {
  // Ends a session that is still open before its pointers and its copy of the levels are replaced
  // below.
  Close();
  ProcessOutput = &output;
  Devices = &devices;
  Pads = pads;
  FWizardFixturePositionsList = positions;
  if (mainPadView) {
    PadView->SetColor(mainPadView->Color());
    PadView->SetForeColor(mainPadView->ForeColor());
    PadView->SetHighlightColor(mainPadView->HighlightColor());
    PadView->SetGridColor(mainPadView->GridColor());
    PadView->SetPointColor(mainPadView->PointColor());
    PadView->SetDrawGrid(mainPadView->DrawGrid());
    PadView->SetGridSize(mainPadView->GridSize());
  }
  if (!PadView->DrawGrid()) {
    PadView->SetDrawGrid(true);
    PadView->SetGridSize(4);
  }

  {
    // Clearing and filling the list can move the current row, and lstClick would then refresh from
    // a half-filled list.
    TNoChange noChange(wCanChange);
    lst->clear();
    for (int i = 0; i < devices.Count(); ++i)
      if (const TDevice *d = devices.Get(i); d && d->HasAnyPanTilt())
        lst->addItem(d->DeviceName);
  }
  if (lst->count() == 0) {
    pErr(lfrPTCorrErrorNoDevices);
    ProcessOutput = nullptr;
    Devices = nullptr;
    Pads = nullptr;
    return false;
  }
  // The levels to give back, copied while no tick writes them (the pads and the queue of hand-set
  // levels write them in the tick).
  TempManualValues = std::make_unique<std::array<int32_t, CHANNEL_COUNT_CONST + 1>>();
  paused([&] { *TempManualValues = output.channels; });
  FOpen = true;
  if (Pads)
    Pads->PauseAll();

  {
    TNoChange noChange(wCanChange);
    const auto found = lst->findItems(fixtureName, Qt::MatchExactly);
    lst->setCurrentRow(!fixtureName.isEmpty() && !found.isEmpty() ? lst->row(found.first()) : 0);
    cbPT->clear();
    if (positions)
      for (int i = 0; i < positions->Count(); ++i)
        cbPT->addItem(positions->Get(i)->Name);
    cbPT->setCurrentIndex(cbPT->count() > 0 ? 0 : -1);
    const bool hasPositions = cbPT->count() > 0;
    for (QWidget *w : std::initializer_list<QWidget *>{ckCenter, cbPT, rdChangeColor, rdDimmer, sBevel1})
      w->setVisible(hasPositions);
    ckUsePTCorr->setChecked(wpPTCorrActive);
  }
  // Called directly because the guard kept the new row from reaching lstClick. It loads the fields
  // and the pad and writes the first tables and levels.
  RefreshValues();
  return true;
}

// Callers run this inside paused. The copy is kept, so RefreshPositions can return to it
// repeatedly while the window is open. Slot 0 belongs to no channel and is skipped.
void TfrmDeltaPanTilt::restoreBuffer() {
  if (ProcessOutput && TempManualValues)
    std::copy(TempManualValues->begin() + 1, TempManualValues->end(), ProcessOutput->channels.begin() + 1);
}

void TfrmDeltaPanTilt::Close() {
  if (!FOpen)
    return;
  // Lowered first, so further calls from the close guard, the destructor or the next Open return
  // at once.
  FOpen = false;
  wpPTCorrActive = ckUsePTCorr->isChecked();
  // The levels go back before the pads resume; the other way round, the copy could overwrite what
  // a resumed pad had just written.
  paused([this] { restoreBuffer(); });
  if (Pads)
    Pads->ResumeAll();
  TempManualValues.reset();
}

TDevice *TfrmDeltaPanTilt::SelectedDevice() const {
  if (!Devices || !lst->currentItem())
    return nullptr;
  return Devices->GetDevice(lst->currentItem()->text());
}

// Callers hold a TNoChange, since otherwise the first setValue would run edPanChange and write
// fields not yet loaded into the fixture. A byte of 130 shows as 3, and 0 shows as -127.
void TfrmDeltaPanTilt::showFields(const TDevice &device) {
  // The pad reaches 255 (an offset of 128); a field shows its maximum then.
  const std::pair<TsSpinEdit *, uint8_t> fields[] = {{edPan, device.PTCorrPan},
                                                      {edFinePan, device.PTCorrFinePan},
                                                      {edTilt, device.PTCorrTilt},
                                                      {edFineTilt, device.PTCorrFineTilt}};
  for (const auto &[field, value] : fields)
    field->setValue(std::clamp(value - 127, -127, 127));
}

// Joins the coarse and fine byte into one 16-bit coordinate. Without correction both are 127,
// giving 127 * 256 + 127 = 32639, the middle of the pad.
void TfrmDeltaPanTilt::showPoint(const TDevice &device) {
  PadView->padx = static_cast<uint16_t>(device.PTCorrPan * 256 + device.PTCorrFinePan);
  PadView->pady = static_cast<uint16_t>(device.PTCorrTilt * 256 + device.PTCorrFineTilt);
  PadView->update();
}

void TfrmDeltaPanTilt::lstClick() {
  if (wCanChange)
    RefreshValues();
}

// The guard covers the loading and ends before RefreshPositions. With no fixture selected the
// return leaves the whole method, so tables and levels stay as they were.
void TfrmDeltaPanTilt::RefreshValues() {
  {
    TNoChange noChange(wCanChange);
    const TDevice *d = SelectedDevice();
    if (!d)
      return;
    const std::pair<TsSpinEdit *, TsLabel *> rows[] = {
        {edPan, lbPan}, {edFinePan, lbFinepan}, {edTilt, lbTilt}, {edFineTilt, lbFineTilt}};
    const bool has[] = {d->GetPanAvailable(), d->GetFinePanAvailable(), d->GetTiltAvailable(),
                        d->GetFineTiltAvailable()};
    for (size_t i = 0; i < 4; ++i) {
      rows[i].first->setVisible(has[i]);
      rows[i].second->setVisible(has[i]);
    }
    showFields(*d);
    showPoint(*d);
  }
  RefreshPositions();
}

// Serves the four number fields and stores them together, whichever one changed. An offset of 3 is
// stored as 3 + 127 = 130, and the field range of -127 to 127 keeps the result within 0 to 254.
// The pad follows through showPoint, then RefreshPositions brings the change to the output.
void TfrmDeltaPanTilt::edPanChange() {
  if (!wCanChange)
    return;
  TDevice *d = SelectedDevice();
  if (!d)
    return;
  // A field the fixture lacks is hidden and keeps the value it was loaded with.
  d->PTCorrPan = static_cast<uint8_t>(edPan->value() + 127);
  d->PTCorrFinePan = static_cast<uint8_t>(edFinePan->value() + 127);
  d->PTCorrTilt = static_cast<uint8_t>(edTilt->value() + 127);
  d->PTCorrFineTilt = static_cast<uint8_t>(edFineTilt->value() + 127);
  showPoint(*d);
  RefreshPositions();
}

// Runs for a change reported by the pad and for the steps of FormKeyDown. A coordinate of 33000
// splits into 33000 / 256 = 128 and 33000 % 256 = 232, which the fields show as 1 and 105.
void TfrmDeltaPanTilt::PadViewChange() {
  if (!wCanChange)
    return;
  TDevice *d = SelectedDevice();
  if (!d)
    return;
  {
    TNoChange noChange(wCanChange);
    d->PTCorrPan = static_cast<uint8_t>(PadView->padx / 256);
    d->PTCorrFinePan = static_cast<uint8_t>(PadView->padx % 256);
    d->PTCorrTilt = static_cast<uint8_t>(PadView->pady / 256);
    d->PTCorrFineTilt = static_cast<uint8_t>(PadView->pady % 256);
    showFields(*d);
  }
  RefreshPositions();
}

// The fields are zeroed silently and edPanChange is called once, so the tables are rebuilt one
// time instead of once per field. Zero offsets store 127 in the four bytes.
void TfrmDeltaPanTilt::btCenterClick() {
  TDevice *d = SelectedDevice();
  if (!d)
    return;
  {
    TNoChange noChange(wCanChange);
    for (TsSpinEdit *e : {edPan, edFinePan, edTilt, edFineTilt})
      e->setValue(0);
  }
  edPanChange();
}

void TfrmDeltaPanTilt::ckUsePTCorrClick() {
  wpPTCorrActive = ckUsePTCorr->isChecked();
  // RefreshPTCorr is handed RunPaused because this path does not go through paused.
  if (Devices)
    RefreshPTCorr(*Devices, RunPaused);
}

// The callers' lambdas capture locals by reference, so RunPaused must have finished the change
// before it returns.
void TfrmDeltaPanTilt::paused(const std::function<void()> &change) {
  if (RunPaused)
    RunPaused(change);
  else
    change();
}

void TfrmDeltaPanTilt::ckCenterClick() { RefreshPositions(); }

// The common end of edits to the fixture, the list selection and the centre options. Both outcomes
// install the tables: with ckCenter off the levels return to the copy from Open, with it on the
// listed fixtures are placed and highlighted.
void TfrmDeltaPanTilt::RefreshPositions() {
  if (!Devices || !ProcessOutput)
    return;
  // The corrections are built aside; they and the buffer's levels change in one pause.
  const std::unique_ptr<TPTCorrTables> corrections = PreparePTCorr(*Devices);
  if (!ckCenter->isChecked()) {
    paused([&] {
      InstallPTCorr(*corrections);
      restoreBuffer();
    });
    return;
  }
  const TWizardFixturePositions *position =
      FWizardFixturePositionsList && cbPT->currentIndex() >= 0
          ? FWizardFixturePositionsList->GetPositions(cbPT->currentText())
          : nullptr;
  // The controls are read before the pause, so the paused part works on plain values and stays
  // short.
  const TDevice *selected = SelectedDevice();
  const bool dimmerMode = rdDimmer->isChecked(), colourMode = rdChangeColor->isChecked();
  std::vector<const TDevice *> listed;
  for (int i = 0; i < Devices->Count(); ++i)
    if (const TDevice *d = Devices->Get(i); d && !lst->findItems(d->DeviceName, Qt::MatchExactly).isEmpty())
      listed.push_back(d);
  paused([&] {
    InstallPTCorr(*corrections);
    writeCentred(listed, position, selected, dimmerMode, colourMode);
  });
}

void TfrmDeltaPanTilt::writeCentred(const std::vector<const TDevice *> &listed, const TWizardFixturePositions *position,
                                    const TDevice *selected, bool dimmerMode, bool colourMode) {
  TProcessOutput &po = *ProcessOutput;
  for (const TDevice *d : listed) {
    // 32639 is 127 * 256 + 127, the middle of the range, used until a named position supplies
    // something else. It is set again after a failed lookup, whatever that left in the two
    // variables.
    uint16_t pan = 32639, tilt = 32639;
    if (position && !position->GetPosition(d->DeviceName, pan, tilt))
      pan = tilt = 32639;
    // Splits each 16-bit value for its coarse and fine channel: 40000 becomes 156 and 64. The
    // index k % 4 relies on PTCorrRoles repeating the order pan, fine pan, tilt, fine tilt, so k =
    // 5 takes the fine pan value again.
    const int values[] = {pan / 256, pan % 256, tilt / 256, tilt % 256};
    for (int k = 0; k < PT_CORR_ROLE_COUNT; ++k)
      writeRole(po, *d, PTCorrRoles[k], values[k % 4]);
    // Brightness marks the selected fixture here: it gets 255 and the others 128, in white.
    if (dimmerMode) {
      d->SetRGB(po, 255, 255, 255, true, 0, 0);
      d->SetDimmer(po, d == selected ? 255 : 128);
    } else {
      d->SetDimmer(po, 255);
    }
    // Colour marks it here: the selected fixture is white and the others red, with the dimmers
    // equally at full.
    if (colourMode) {
      d->SetDimmer(po, 255);
      if (d == selected)
        d->SetRGB(po, 255, 255, 255, true, 0, 0);
      else
        d->SetRGB(po, 255, 0, 0, true, 0, 0);
    }
    d->SetStrobe(po, 255);
  }
}

bool TfrmDeltaPanTilt::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Plain arrow keys are left to the list and the fields. isVisibleTo asks whether the pad would
  // show with the window, so it also holds before the window is on screen.
  if (!(shift & Qt::ControlModifier) || !PadView->isVisibleTo(this))
    return false;
  const bool fine = shift & Qt::ShiftModifier;
  switch (key) {
  case Qt::Key_Up:
    fine ? PadView->DecFineTilt() : PadView->DecTilt();
    break;
  case Qt::Key_Down:
    fine ? PadView->AddFineTilt() : PadView->AddTilt();
    break;
  case Qt::Key_Left:
    fine ? PadView->DecFinePan() : PadView->DecPan();
    break;
  case Qt::Key_Right:
    fine ? PadView->AddFinePan() : PadView->AddPan();
    break;
  default:
    return false;
  }
  PadView->update();
  PadViewChange();
  return true;
}

// Returning true ends the event here, so a taken key does not also act on the focused control.
bool TfrmDeltaPanTilt::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (FormKeyDown(key->key(), key->modifiers()))
      return true;
  } else if (event->type() == QEvent::Wheel && (watched == pnl || watched == PadView) &&
             PadView->isVisibleTo(this)) {
    // The wheel over the pad steps it as Ctrl with an arrow key would: toward the user Up with
    // Ctrl held and Right without, away from the user Down with Ctrl and Left without.
    auto *wheel = static_cast<QWheelEvent *>(event);
    const int delta = wheel->angleDelta().y();
    if (delta == 0)
      return true;
    const bool ctrl = wheel->modifiers() & Qt::ControlModifier;
    const bool towardUser = delta < 0;
    // One event makes one step, however large its delta. A turn of -120 without Ctrl becomes Right
    // and raises pan; with Ctrl it becomes Up and lowers tilt.
    const int key = towardUser ? (ctrl ? Qt::Key_Up : Qt::Key_Right) : (ctrl ? Qt::Key_Down : Qt::Key_Left);
    // Ctrl is added in both cases because FormKeyDown refuses keys without it; by now the real
    // Ctrl state has picked the axis. Shift is passed on for fine steps.
    FormKeyDown(key, Qt::ControlModifier | (wheel->modifiers() & Qt::ShiftModifier));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
