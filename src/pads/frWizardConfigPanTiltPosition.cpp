/*
 * Lets the user aim the pan/tilt fixtures of a wizard group and keep the aim in a named position
 * while the real fixtures follow. The selected position and group decide what the fixture list and
 * the pad hold. Edits from the fields, pad, keys, wheel, lens bars or a controller are written
 * into that position and end in ProcessDMX, which rebuilds the output and hands it to the test
 * buffer. The flag wCanChange separates a user's edits from changes the code makes to controls.
 * Open has to succeed before editing starts, and Close ends the test output and stores the
 * options.
 */
#include "pads/frWizardConfigPanTiltPosition.h"

#include "ui/TextOr.h"
#include "model/classProcessOutput.h"
#include "model/classProcessOutputExt.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/ChannelDefinition.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "pads/PTCorr.h"
#include "pads/componentPadView.h"
#include "platform/MessageHooks.h"
#include "platform/WinColor.h"
#include "ui/DialogRoutines.h"
#include "ui/ScreenDPI.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sPanel.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"
#include "ui/sTrackBar.h"
#include "engine/classLiveColors.h"
#include "wizards/classWizardController.h"
#include "engine/classWizardPosition.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Keeps the change handlers idle while a handler moves controls itself; restores the flag.
struct TPositionEditorNoChange {
  bool &flag;
  // The earlier value is put back rather than true, so guards can nest: when RefreshFixturesList
  // ends inside lstPositionsClick, the outer guard still holds.
  bool old;
  explicit TPositionEditorNoChange(bool &f) : flag(f), old(f) { flag = false; }
  ~TPositionEditorNoChange() { flag = old; }
};

// Milliseconds between repeated steps while a joystick button is held. The wait starts at 200 and
// loses 20 at each tick, 200, 180 and so on to 40 and 20, where tmrJoystickTimer stops shortening
// it.
constexpr int kJoystickFirstInterval = 200;
constexpr int kJoystickStep = 20;

// A spread result stays on the stage: computed wide, then held to the 16-bit range.
uint16_t clampPosition(int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 65535)); }

// The pan/tilt channel roles with the byte of X or Y each takes.
struct TPositionRoleByte {
  int role;
  bool tilt;
  bool fine;
};
// Both pan roles take the same X and both tilt roles the same Y. A coarse role gets the high byte
// and a fine role the low byte: X = 33000 sends 128 to pan and 232 to pan fine, as 128 * 256 + 232
// = 33000.
constexpr TPositionRoleByte kPositionRoles[] = {
    {CHANNEL_PAN, false, false},  {CHANNEL_PAN2, false, false},  {CHANNEL_PANFINE, false, true},
    {CHANNEL_PAN2FINE, false, true}, {CHANNEL_TILT, true, false}, {CHANNEL_TILT2, true, false},
    {CHANNEL_TILTFINE, true, true}, {CHANNEL_TILT2FINE, true, true}};

} // namespace

TfrmWizardConfigPanTiltPosition::TfrmWizardConfigPanTiltPosition(QWidget *parent) : QDialog(parent) {
  FormCreate();
  RegisterDialogRoutines(this);
}

// Covers a window destroyed while still open. The destructor body is the last place where Close
// can read the controls, because the base class deletes the children afterwards.
TfrmWizardConfigPanTiltPosition::~TfrmWizardConfigPanTiltPosition() { Close(); }

// Builds and connects all controls except PadView, which Open makes on first use; handlers that
// can run before that test it for null.
void TfrmWizardConfigPanTiltPosition::FormCreate() {
  setObjectName(QStringLiteral("frmWizardConfigPanTiltPosition"));
  setModal(true);
  ProcessOutput = std::make_unique<TProcessOutput>();
  auto make = [](auto *control, const char *name) {
    control->setObjectName(QLatin1String(name));
    return control;
  };
  auto *root = new QHBoxLayout(this);

  // The three lists.
  auto *lists = new QVBoxLayout;
  root->addLayout(lists, 1);
  lbPosition = make(new TsLabel(this), "lbPosition");
  lstPositions = make(new TsListBox(this), "lstPositions");
  lists->addWidget(lbPosition);
  lists->addWidget(lstPositions, 2);
  mnuPositions = new QMenu(this);
  mnuRemovePostion = mnuPositions->addAction(QString());
  mnuRemovePostion->setObjectName(QStringLiteral("mnuRemovePostion"));
  lstPositions->setContextMenuPolicy(Qt::CustomContextMenu);
  btNewPosition = make(new TsBitBtn(this), "btNewPosition");
  btDuplicatePosition = make(new TsBitBtn(this), "btDuplicatePosition");
  btDuplicatePosition->setEnabled(false);
  lists->addWidget(btNewPosition);
  lists->addWidget(btDuplicatePosition);
  lbGroup = make(new TsLabel(this), "lbGroup");
  lstGroups = make(new TsListBox(this), "lstGroups");
  lists->addWidget(lbGroup);
  lists->addWidget(lstGroups, 1);
  lbFixture = make(new TsLabel(this), "lbFixture");
  lstFixtures = make(new TsListBox(this), "lstFixtures");
  lstFixtures->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lists->addWidget(lbFixture);
  lists->addWidget(lstFixtures, 3);

  // The pad in the middle.
  auto *centre = new QVBoxLayout;
  root->addLayout(centre, 3);
  pnlPanTilt = make(new TsPanel(this), "pnlPanTilt");
  auto *padLayout = new QVBoxLayout(pnlPanTilt);
  padLayout->setContentsMargins(0, 0, 0, 0);
  lbChoose = make(new TsLabel(pnlPanTilt), "lbChoose");
  lbChoose->setWordWrap(true);
  lbChoose->setAlignment(Qt::AlignCenter);
  padLayout->addWidget(lbChoose);
  centre->addWidget(pnlPanTilt, 1);
  auto *lineRow = new QHBoxLayout;
  ckLineBetween = make(new TsCheckBox(this), "ckLineBetween");
  ckUseMatrix = make(new TsCheckBox(this), "ckUseMatrix");
  ckLineBetween->setVisible(false);
  ckUseMatrix->setVisible(false);
  lineRow->addWidget(ckLineBetween);
  lineRow->addWidget(ckUseMatrix);
  lineRow->addStretch(1);
  centre->addLayout(lineRow);

  // Fields, lens, highlight and joystick on the right.
  auto *right = new QVBoxLayout;
  root->addLayout(right, 1);
  auto *fields = new QGridLayout;
  right->addLayout(fields);
  // The two pointers are passed by reference because the lambda creates the controls and stores
  // them in the members. Each field holds one byte of a 16-bit position and stays disabled until
  // showFixtureInFields has something to show.
  auto field = [&](TsSpinEdit *&edit, TsLabel *&label, const char *editName, const char *labelName, int row) {
    label = make(new TsLabel(this), labelName);
    edit = make(new TsSpinEdit(this), editName);
    edit->setRange(0, 255);
    edit->setEnabled(false);
    fields->addWidget(label, row, 0);
    fields->addWidget(edit, row, 1);
  };
  field(edPan, lbPan, "edPan", "lbPan", 0);
  field(edFinePan, lbFinepan, "edFinePan", "lbFinepan", 1);
  field(edTilt, lbTilt, "edTilt", "lbTilt", 2);
  field(edFineTilt, lbFineTilt, "edFineTilt", "lbFineTilt", 3);
  btLockPan = make(new TsBitBtn(this), "btLockPan");
  btLockTilt = make(new TsBitBtn(this), "btLockTilt");
  for (TsBitBtn *b : {btLockPan, btLockTilt})
    b->setCheckable(true);
  fields->addWidget(btLockPan, 0, 2);
  fields->addWidget(btLockTilt, 2, 2);

  // The bar's value is the spread that setLens applies, in 16-bit position units between
  // neighbouring fixtures. A negative value reverses the order of the fixtures across the spread,
  // and 0 gathers them at the centre.
  auto lens = [&](TsTrackBar *&bar, TsLabel *&label, TsBitBtn *&zero, const char *barName, const char *labelName,
                  const char *zeroName) {
    label = make(new TsLabel(this), labelName);
    bar = make(new TsTrackBar(this), barName);
    bar->SetMin(-5000);
    bar->SetMax(5000);
    bar->SetFrequency(1000);
    bar->SetPosition(0);
    bar->setMinimumHeight(28);
    bar->setEnabled(false);
    zero = make(new TsBitBtn(this), zeroName);
    auto *row = new QHBoxLayout;
    row->addWidget(bar, 1);
    row->addWidget(zero);
    right->addWidget(label);
    right->addLayout(row);
  };
  lens(vlLensPan, lbLensPan, btPanZero, "vlLensPan", "lbLensPan", "btPanZero");
  lens(vlLensTilt, lbLensTilt, btTileZero, "vlLensTilt", "lbLensTilt", "btTileZero");

  ckHighlightDevice = make(new TsCheckBox(this), "ckHighlightDevice");
  right->addWidget(ckHighlightDevice);
  auto *radios = new QHBoxLayout;
  rdChangeColor = make(new TsRadioButton(this), "rdChangeColor");
  rdDimmer = make(new TsRadioButton(this), "rdDimmer");
  rdChangeColor->setChecked(true);
  radios->addWidget(rdChangeColor);
  radios->addWidget(rdDimmer);
  right->addLayout(radios);
  auto *colours = new QGridLayout;
  lbSelected = make(new TsLabel(this), "lbSelected");
  lbUnSelected = make(new TsLabel(this), "lbUnSelected");
  lstParam1 = make(new TsListBox(this), "lstParam1");
  lstParam2 = make(new TsListBox(this), "lstParam2");
  // The row number is what the settings store and what ProcessDMX uses as the colour code, so the
  // rows have to stay in the order of a24.
  for (TsListBox *list : {lstParam1, lstParam2})
    for (const TKorvaneColor &colour : a24) {
      QPixmap swatch(14, 14);
      swatch.fill(ColorToQColor(colour.c));
      list->addItem(new QListWidgetItem(QIcon(swatch), QString(colour.name)));
    }
  colours->addWidget(lbSelected, 0, 0);
  colours->addWidget(lbUnSelected, 0, 1);
  colours->addWidget(lstParam1, 1, 0);
  colours->addWidget(lstParam2, 1, 1);
  right->addLayout(colours, 1);
  ckShowAllDevices = make(new TsCheckBox(this), "ckShowAllDevices");
  ckStrobe = make(new TsCheckBox(this), "ckStrobe");
  // Open and Close do not load or store this choice; it starts checked and then lasts as long as
  // the window object.
  ckStrobe->setChecked(true);
  right->addWidget(ckShowAllDevices);
  right->addWidget(ckStrobe);
  auto *focusRow = new QHBoxLayout;
  lbFocus = make(new TsLabel(this), "lbFocus");
  edFocus = make(new TsSpinEdit(this), "edFocus");
  edFocus->setRange(0, 255);
  edFocus->setValue(127);
  focusRow->addWidget(lbFocus);
  focusRow->addWidget(edFocus);
  right->addLayout(focusRow);

  auto *joystick = new QGridLayout;
  btUp = make(new TsBitBtn(this), "btUp");
  btLeft = make(new TsBitBtn(this), "btLeft");
  btRight = make(new TsBitBtn(this), "btRight");
  btDown = make(new TsBitBtn(this), "btDown");
  btFine = make(new TsBitBtn(this), "btFine");
  btFine->setCheckable(true);
  btUp->setText(QStringLiteral("\u25B2"));
  btDown->setText(QStringLiteral("\u25BC"));
  btLeft->setText(QStringLiteral("\u25C0"));
  btRight->setText(QStringLiteral("\u25B6"));
  btFine->setText(QStringLiteral("F"));
  joystick->addWidget(btUp, 0, 1);
  joystick->addWidget(btLeft, 1, 0);
  joystick->addWidget(btFine, 1, 1);
  joystick->addWidget(btRight, 1, 2);
  joystick->addWidget(btDown, 2, 1);
  right->addLayout(joystick);
  btOk = make(new TsBitBtn(this), "btOk");
  btOk->setDefault(true);
  right->addWidget(btOk);
  tmrJoystick = new QTimer(this);
  tmrJoystick->setObjectName(QStringLiteral("tmrJoystick"));
  tmrJoystick->setInterval(kJoystickFirstInterval);
  EnableFields(false);

  setMinimumSize(1280, 600);

  // The connections follow the initial values set above, so the focus of 127 and the checked boxes
  // run no handler while the window is being built.
  connect(lstPositions, &QListWidget::itemClicked, this, [this] { lstPositionsClick(); });
  connect(lstPositions, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { mnuPositions->popup(lstPositions->viewport()->mapToGlobal(at)); });
  connect(mnuRemovePostion, &QAction::triggered, this, [this] { mnuRemovePostionClick(); });
  connect(lstGroups, &QListWidget::itemClicked, this, [this] { lstGroupsClick(); });
  // Positions and groups listen for mouse clicks, which code does not raise. This signal also
  // comes when code changes the selection, which is why lstFixturesClick tests wCanChange.
  connect(lstFixtures, &QListWidget::itemSelectionChanged, this, [this] { lstFixturesClick(); });
  connect(btNewPosition, &QPushButton::clicked, this, [this] { btNewPositionClick(); });
  connect(btDuplicatePosition, &QPushButton::clicked, this, [this] { btDuplicatePositionClick(); });
  for (TsSpinEdit *e : {edPan, edFinePan, edTilt, edFineTilt, edFocus})
    connect(e, &QSpinBox::valueChanged, this, [this] { edPanChange(); });
  connect(ckLineBetween, &QCheckBox::clicked, this, [this] { ckLineBetweenClick(); });
  connect(ckUseMatrix, &QCheckBox::clicked, this, [this] { ckUseMatrixClick(); });
  connect(btLockPan, &QPushButton::clicked, this, [this] { btLockClick(true); });
  connect(btLockTilt, &QPushButton::clicked, this, [this] { btLockClick(false); });
  vlLensPan->SetOnChange([this](TsTrackBar *bar) { SetLensPan(bar->Position()); });
  vlLensTilt->SetOnChange([this](TsTrackBar *bar) { SetLensTilt(bar->Position()); });
  // A bar already at 0 has no move to report, so the spread is applied directly; otherwise moving
  // the bar to 0 reaches SetLensPan through its change callback.
  connect(btPanZero, &QPushButton::clicked, this, [this] {
    vlLensPan->Position() == 0 ? SetLensPan(0) : vlLensPan->SetPosition(0);
  });
  connect(btTileZero, &QPushButton::clicked, this, [this] {
    vlLensTilt->Position() == 0 ? SetLensTilt(0) : vlLensTilt->SetPosition(0);
  });
  // A colour picked is stored at once.
  const std::pair<TsListBox *, int32_t *> colourLists[] = {{lstParam1, &wpWizConfigPanTiltColorSelected},
                                                           {lstParam2, &wpWizConfigPanTiltColorUnSelected}};
  for (const auto &[list, setting] : colourLists)
    connect(list, &QListWidget::currentRowChanged, this, [this, target = setting](int row) {
      // The flag is false while Open shows the stored rows, so loading neither writes the settings
      // nor sends output. A row of -1 means the list has no current entry.
      if (!wCanChange || row < 0)
        return;
      *target = row;
      ProcessDMX();
    });
  // The clicked signal comes from the user and not from setChecked, so Open can load these boxes
  // quietly, and ToggleHighlight has to call ProcessDMX itself.
  for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{ckHighlightDevice, ckShowAllDevices, ckStrobe,
                                                                     rdChangeColor, rdDimmer})
    connect(b, &QAbstractButton::clicked, this, [this] { ProcessDMX(); });
  const std::pair<TsBitBtn *, int> keys[] = {
      {btUp, Qt::Key_Up}, {btLeft, Qt::Key_Left}, {btRight, Qt::Key_Right}, {btDown, Qt::Key_Down}};
  // A press makes one step at once and starts the repeat. The release ends it, and so does moving
  // the mouse off the button, which eventFilter sees.
  for (const auto &[button, key] : keys) {
    connect(button, &QPushButton::pressed, this, [this, k = key] { FormKey(k); });
    connect(button, &QPushButton::released, this, [this] { JoystickStop(); });
    button->installEventFilter(this);
  }
  connect(tmrJoystick, &QTimer::timeout, this, [this] { tmrJoystickTimer(); });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);

  refreshTexts();
  HDPIResizeButtons(this);
  // The window sees key presses before its controls.
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

// Sets the captions from the language strings. The text of ckLineBetween is absent because it
// contains fixture names; RefreshFixturesList builds it.
void TfrmWizardConfigPanTiltPosition::refreshTexts() {
  setWindowTitle(lWizardPositionForm);
  lbPosition->setText(lWizardPositionlbPosition);
  mnuRemovePostion->setText(lmnuRemovePostion);
  btNewPosition->setText(lWizardPositionNewPosition);
  btDuplicatePosition->setText(lWizardPositionDuplicatePosition);
  lbGroup->setText(lWizardPositionlbGroup);
  lbFixture->setText(lWizardPositionlbFixture);
  lbChoose->setText(lWizardPostionChoosePositionGroup);
  ckUseMatrix->setText(lMatrixPosition);
  lbPan->setText(lWizardPositionlbPan);
  lbFinepan->setText(lWizardPositionlbFinePan);
  lbTilt->setText(lWizardPositionlbTilt);
  lbFineTilt->setText(lWizardPositionlbFineTilt);
  btLockPan->setText(TextOr(lWizardPositionLock, "Lock"));
  btLockTilt->setText(TextOr(lWizardPositionLock, "Lock"));
  lbLensPan->setText(lLensPan);
  lbLensTilt->setText(lLensTilt);
  btPanZero->setText(QStringLiteral("Z"));
  btTileZero->setText(QStringLiteral("Z"));
  ckHighlightDevice->setText(lWizardPositionckHighlightDevice);
  rdChangeColor->setText(lWizardPositionrdChangeColor);
  rdDimmer->setText(lWizardPositionrdDimmer);
  lbSelected->setText(lSelected);
  lbUnSelected->setText(lUnSelected);
  ckShowAllDevices->setText(lWizardckShowAllDevices);
  ckStrobe->setText(lWizardPositionStrobe);
  lbFocus->setText(lFocus);
  btOk->setText(lOk);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void TfrmWizardConfigPanTiltPosition::SetupPositions(TWizardFixturePositionsList *positions,
                                                     TWizardController *controller,
                                                     TProcessOutputExt *processOutputTest, const TPadView *padView,
                                                     TLedFrames *ledFrames, std::atomic<bool> *testFixtures) {
  // When Open fails it has already shown its message and has not yet raised the test flag, so
  // there is nothing to undo.
  if (!Open(positions, controller, processOutputTest, padView, ledFrames, testFixtures))
    return;
  // The show's output comes back however the modal run ends.
  struct TPositionEditorCloseGuard {
    TfrmWizardConfigPanTiltPosition &window;
    ~TPositionEditorCloseGuard() { window.Close(); }
  } guard{*this};
  exec();
}

// Keeps the caller's objects as plain pointers, so they must stay valid for as long as the window
// is used. Returns false, with an error message, when there is no position list, no device list or
// no pan/tilt fixture in the wizard groups.
bool TfrmWizardConfigPanTiltPosition::Open(TWizardFixturePositionsList *positions, TWizardController *controller,
                                           TProcessOutputExt *processOutputTest, const TPadView *padView,
                                           TLedFrames *ledFrames, std::atomic<bool> *testFixtures) {
  // Ends a session that is still open before the pointers change; otherwise the former caller's
  // test flag would stay set once FTestFixtures points to another one.
  Close();
  wCanChange = true;
  WizardFixturePositionsList = positions;
  WizardController = controller;
  ProcessOutputTest = processOutputTest;
  LedFramesGlobal = ledFrames;
  FTestFixtures = testFixtures;
  Devices = controller ? controller->Devices() : nullptr;

  // The pad is made at the first Open and used again by later ones, so its callbacks are connected
  // only once.
  if (!PadView) {
    PadView = new TPadView(pnlPanTilt, nullptr);
    PadView->setObjectName(QStringLiteral("PadView"));
    pnlPanTilt->layout()->addWidget(PadView);
    PadView->SetPadMode(pvmPositioningPad);
    PadView->setVisible(false);
    PadView->SetDrawGrid(true);
    PadView->SetGridSize(4);
    PadView->SetOnChangePosition([this](TPadView *) { PadViewChangePosition(); });
    PadView->SetOnChangeSelection([this](TPadView *) { PadViewChangeSelection(); });
    PadView->OnKeyDown = [this](QKeyEvent *key) { return FormKeyDown(key->key(), key->modifiers()); };
    // The pass over the children in FormCreate ran before the pad existed, so the pad needs its
    // own filter for keys and the wheel.
    PadView->installEventFilter(this);
  }
  // The pad takes over the colours of the given view; without one it keeps those it has.
  if (padView) {
    PadView->SetColor(padView->Color());
    PadView->SetPointColor(padView->PointColor());
    PadView->SetForeColor(padView->ForeColor());
    PadView->SetHighlightColor(padView->HighlightColor());
    PadView->SetGridColor(padView->GridColor());
  }

  if (!Devices || !WizardFixturePositionsList || Devices->GetFixturesTotalCountFromWizardGroup(frfPanTilt) <= 0) {
    pErr(lWizardPositionNoGroupError);
    return false;
  }
  RefreshPositonsList();
  RefreshGroupsList();
  // This comes last because it reads the selected position and group, which the two calls above
  // restore.
  RefreshFixturesList();

  {
    TPositionEditorNoChange noChange(wCanChange);
    ckHighlightDevice->setChecked(wpWizConfigPanTiltHighlight);
    ckShowAllDevices->setChecked(wpWizConfigPanTiltHighlightOtherGroups);
    const int count = static_cast<int>(a24.size());
    // A stored colour outside the list shows row 0 here and row 6 in the second list. The setting
    // itself, which ProcessDMX reads, keeps its value until a row is picked or Close stores the
    // current row.
    lstParam1->setCurrentRow(wpWizConfigPanTiltColorSelected >= 0 && wpWizConfigPanTiltColorSelected < count
                                 ? wpWizConfigPanTiltColorSelected
                                 : 0);
    lstParam2->setCurrentRow(wpWizConfigPanTiltColorUnSelected >= 0 && wpWizConfigPanTiltColorUnSelected < count
                                 ? wpWizConfigPanTiltColorUnSelected
                                 : 6);
    rdChangeColor->setChecked(wpWizConfigPanTiltUseColor);
    rdDimmer->setChecked(!wpWizConfigPanTiltUseColor);
    edFocus->setValue(wpWizConfigPanTiltFocus);
  }
  FOpen = true;
  // The test buffer is filled before the flag goes up, so the output finds finished values when it
  // switches over.
  ProcessDMX();
  if (FTestFixtures)
    FTestFixtures->store(true);
  return true;
}

// Reached from closeEvent, the guard in SetupPositions, the destructor and the next Open. FOpen
// lets just the first call after a successful Open do the work, so the others cannot store the
// options again or lower a flag they did not raise.
void TfrmWizardConfigPanTiltPosition::Close() {
  if (!FOpen)
    return;
  FOpen = false;
  JoystickStop();
  if (FTestFixtures)
    FTestFixtures->store(false);
  wpWizConfigPanTiltHighlight = ckHighlightDevice->isChecked();
  wpWizConfigPanTiltHighlightOtherGroups = ckShowAllDevices->isChecked();
  // Without a current row the stored colour stays as it was.
  if (lstParam1->currentRow() >= 0)
    wpWizConfigPanTiltColorSelected = lstParam1->currentRow();
  if (lstParam2->currentRow() >= 0)
    wpWizConfigPanTiltColorUnSelected = lstParam2->currentRow();
  wpWizConfigPanTiltUseColor = rdChangeColor->isChecked();
  wpWizConfigPanTiltFocus = static_cast<uint8_t>(edFocus->value());
}

// The OK button ends the dialog without a close event; the guard in SetupPositions covers that way
// out.
void TfrmWizardConfigPanTiltPosition::closeEvent(QCloseEvent *event) {
  Close();
  QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Lists

TWizardFixturePositions *TfrmWizardConfigPanTiltPosition::SelectedPositions() const {
  if (!WizardFixturePositionsList)
    return nullptr;
  const QListWidgetItem *item = lstPositions->currentItem();
  // An entry can be current without being selected, and such an entry does not count as a choice.
  // The result is null then, and callers treat null as having nothing to edit. The pointer leads
  // into the list, so it has to be fetched again after the list changes.
  if (!item || !item->isSelected())
    return nullptr;
  return WizardFixturePositionsList->GetPositions(item->text());
}

// Turns the row into a group number through FGroupOfEntry, because groups without pan/tilt
// fixtures have no row. With fixtures only in groups 0 and 3, row 1 stands for group 3. Returns -1
// when no group is selected.
int TfrmWizardConfigPanTiltPosition::SelectedGroup() const {
  const int row = lstGroups->currentRow();
  const QListWidgetItem *item = lstGroups->currentItem();
  if (!item || !item->isSelected() || row < 0 || row >= static_cast<int>(FGroupOfEntry.size()))
    return -1;
  return FGroupOfEntry[static_cast<size_t>(row)];
}

void TfrmWizardConfigPanTiltPosition::RefreshPositonsList() {
  TPositionEditorNoChange noChange(wCanChange);
  // The selection is remembered by row, not by name. After row 2 is removed, the entry that moved
  // up into row 2 becomes selected; if there is none, nothing is.
  const int selected = lstPositions->currentItem() && lstPositions->currentItem()->isSelected()
                           ? lstPositions->currentRow()
                           : -1;
  lstPositions->clear();
  if (WizardFixturePositionsList)
    for (int i = 0; i < WizardFixturePositionsList->Count(); ++i)
      lstPositions->addItem(WizardFixturePositionsList->Get(i)->Name);
  if (selected >= 0 && selected < lstPositions->count())
    lstPositions->setCurrentRow(selected);
  else
    lstPositions->setCurrentRow(-1);
  // The pad is hidden until RefreshFixturesList, which callers run next, finds both a position and
  // a group and shows it again.
  if (PadView)
    PadView->setVisible(false);
  lbChoose->setVisible(true);
}

void TfrmWizardConfigPanTiltPosition::RefreshGroupsList() {
  TPositionEditorNoChange noChange(wCanChange);
  const int selected = lstGroups->currentItem() && lstGroups->currentItem()->isSelected() ? lstGroups->currentRow()
                                                                                          : -1;
  lstGroups->clear();
  // Cleared and filled together with the list, so that entry i is always the group shown in row i.
  FGroupOfEntry.clear();
  if (Devices) {
    TDeviceRefList list;
    for (int group = 0; group < 20; ++group) {
      Devices->GetFixturesFromWizardGroup(group, frfPanTilt, list, true);
      if (list.empty())
        continue;
      lstGroups->addItem(WizardController ? WizardController->GetDisplayName(group) : QString::number(group + 1));
      FGroupOfEntry.push_back(group);
    }
  }
  if (selected >= 0 && selected < lstGroups->count())
    lstGroups->setCurrentRow(selected);
  else
    lstGroups->setCurrentRow(-1);
}

// The enabled state is more than looks: SetValue ignores a controller's value for a field that is
// disabled.
void TfrmWizardConfigPanTiltPosition::EnableFields(bool on) {
  for (QWidget *w : std::initializer_list<QWidget *>{edPan, edFinePan, edTilt, edFineTilt, btUp, btDown, btLeft,
                                                      btRight})
    w->setEnabled(on);
}

// Splits a fixture's position into the four byte fields, so 33000 shows as 128 and 232. A fixture
// without an entry in the position shows the centre. With no position or a row out of range, the
// fields stay as they are and are not enabled.
void TfrmWizardConfigPanTiltPosition::showFixtureInFields(int index) {
  // Without the guard each setValue below would run edPanChange, which would write a mix of old
  // and new bytes into the position.
  TPositionEditorNoChange noChange(wCanChange);
  uint16_t x = POSITION_CENTER, y = POSITION_CENTER;
  const TWizardFixturePositions *position = SelectedPositions();
  if (!position || index < 0 || index >= lstFixtures->count())
    return;
  if (!position->GetPosition(lstFixtures->item(index)->text(), x, y))
    x = y = POSITION_CENTER;
  edPan->setValue(x / 256);
  edFinePan->setValue(x % 256);
  edTilt->setValue(y / 256);
  edFineTilt->setValue(y % 256);
  EnableFields(true);
}

// Rebuilds the fixture list and the pad's points from the selected position and group. With a
// group but no position the names are still listed, but the pad gets no points and stays hidden.
void TfrmWizardConfigPanTiltPosition::RefreshFixturesList() {
  TPositionEditorNoChange noChange(wCanChange);
  if (!PadView)
    return;
  // The line runs between the first and last fixture of the old list, so line mode ends before
  // that list goes.
  PadView->SetPositioningModeLineBetweenFixtures(false);
  ckLineBetween->setChecked(false);
  const int current = lstFixtures->currentRow();
  lstFixtures->clear();
  PadView->SetPositioningFixturesCount(0);
  const TWizardFixturePositions *position = SelectedPositions();
  EnableFields(false);
  const int group = SelectedGroup();
  if (group >= 0 && Devices) {
    TDeviceRefList list;
    Devices->GetFixturesFromWizardGroup(group, frfPanTilt, list, true);
    // The count is set before the points are added by index. From here on, index i means the same
    // fixture in the list, on the pad and in the pad's value arrays; edPanChange and FormKeyDown
    // depend on that.
    PadView->SetPositioningFixturesCount(static_cast<int>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
      const QString &name = list[i]->DeviceName;
      lstFixtures->addItem(name);
      if (position) {
        uint16_t x = POSITION_CENTER, y = POSITION_CENTER;
        if (!position->GetPosition(name, x, y))
          x = y = POSITION_CENTER;
        PadView->AddPositioningFixture(static_cast<int>(i), name, x, y);
      }
    }
    PadView->update();
    if (current >= 0 && current < lstFixtures->count()) {
      // NoUpdate makes the row current without selecting it. The fields can then show its values
      // although no fixture is selected yet.
      lstFixtures->setCurrentRow(current, QItemSelectionModel::NoUpdate);
      if (position)
        showFixtureInFields(current);
    }
  }
  PadView->setVisible(position != nullptr && group >= 0);
  // Asks whether the pad would be visible if the panel were. The plain visibility would be false
  // during Open, before the dialog is on screen.
  lbChoose->setVisible(!PadView->isVisibleTo(pnlPanTilt));
  const int n = lstFixtures->count();
  // Aligning needs at least one fixture between the first and the last, so both boxes appear from
  // three fixtures on.
  ckLineBetween->setVisible(n > 2);
  if (n > 2)
    ckLineBetween->setText(lfrPadAlign + lstFixtures->item(0)->text() + QStringLiteral(" - ") +
                           lstFixtures->item(n - 1)->text());
  ckUseMatrix->setVisible(n > 2);
  vlLensPan->setEnabled(n > 0);
  vlLensTilt->setEnabled(n > 0);
}

void TfrmWizardConfigPanTiltPosition::lstPositionsClick() {
  {
    TPositionEditorNoChange noChange(wCanChange);
    RefreshFixturesList();
    if (SelectedPositions())
      btDuplicatePosition->setEnabled(true);
  }
  ProcessDMX();
}

// A newly chosen group starts with all its fixtures selected, ready to be moved together.
void TfrmWizardConfigPanTiltPosition::lstGroupsClick() {
  {
    TPositionEditorNoChange noChange(wCanChange);
    // Cleared first, so that RefreshFixturesList does not carry the old group's current row over
    // to the new group.
    lstFixtures->setCurrentRow(-1);
    RefreshFixturesList();
    // The selection is made while the guard holds, so its signal is ignored and the call below
    // handles the finished selection once.
    lstFixtures->selectAll();
  }
  lstFixturesClick();
  // The handler above sends nothing when no fixture is selected, so the new state is sent here in
  // any case.
  ProcessDMX();
}

// Hands the selected rows to the pad as the fixtures it moves. The fields are filled for each
// selected row in turn, so they end up showing the last one; without a selection or a position
// they stay disabled.
void TfrmWizardConfigPanTiltPosition::lstFixturesClick() {
  if (!wCanChange || !PadView)
    return;
  bool any = false;
  {
    TPositionEditorNoChange noChange(wCanChange);
    EnableFields(false);
    std::vector<int> moving;
    for (int i = 0; i < lstFixtures->count(); ++i) {
      if (!lstFixtures->item(i)->isSelected())
        continue;
      any = true;
      moving.push_back(i);
      showFixtureInFields(i);
    }
    PadView->SetPositioningMovingFixtureIndexes(moving);
  }
  if (any)
    ProcessDMX();
}

void TfrmWizardConfigPanTiltPosition::PadViewChangeSelection() {
  {
    // The guard keeps lstFixturesClick from answering the change of selection below, which would
    // replace the pad's own set of moving fixtures with the single row selected here.
    TPositionEditorNoChange noChange(wCanChange);
    const auto &moving = PadView->PositioningMovingFixtureIndexes();
    lstFixtures->clearSelection();
    if (!moving.empty() && moving.front() < lstFixtures->count())
      lstFixtures->setCurrentRow(moving.front(), QItemSelectionModel::ClearAndSelect);
    ProcessDMX();
  }
}

void TfrmWizardConfigPanTiltPosition::PadViewChangePosition() {
  if (!wCanChange || !PadView)
    return;
  const auto &moving = PadView->PositioningMovingFixtureIndexes();
  const int first = moving.empty() ? -1 : moving.front();
  if (TWizardFixturePositions *position = SelectedPositions()) {
    // Every point is stored, not just the first moving one, because several fixtures can move
    // together and line mode also places the points between the ends.
    for (int i = 0; i < PadView->PositioningFixturesCount(); ++i)
      position->SetPosition(PadView->PositioningFixtureName[i], PadView->PositioningValuesX[static_cast<size_t>(i)],
                            PadView->PositioningValuesY[static_cast<size_t>(i)]);
  }
  if (first >= 0 && first < lstFixtures->count()) {
    TPositionEditorNoChange noChange(wCanChange);
    // Makes the first moving fixture current for the fields and leaves the selection alone.
    lstFixtures->setCurrentRow(first, QItemSelectionModel::NoUpdate);
    showFixtureInFields(first);
  }
  ProcessDMX();
}

// Joins the byte fields again, the reverse of showFixtureInFields: 128 and 232 give 33000. The
// result goes to each selected fixture, so several selected fixtures land on the same point;
// FMoveAll extends this to the whole list.
void TfrmWizardConfigPanTiltPosition::edPanChange() {
  if (!wCanChange || !PadView)
    return;
  const uint16_t x = static_cast<uint16_t>(edPan->value() * 256 + edFinePan->value());
  const uint16_t y = static_cast<uint16_t>(edTilt->value() * 256 + edFineTilt->value());
  TWizardFixturePositions *position = SelectedPositions();
  if (position) {
    // Bounded by both counts because i addresses a list row and a pad point.
    for (int i = 0; i < lstFixtures->count() && i < PadView->PositioningFixturesCount(); ++i) {
      if (!FMoveAll && !lstFixtures->item(i)->isSelected())
        continue;
      const QString name = lstFixtures->item(i)->text();
      position->SetPosition(name, x, y);
      PadView->AddPositioningFixture(i, name, x, y);
      if (!FMoveAll && ckLineBetween->isChecked())
        PadView->RecalculateAllPointInLine();
    }
  }
  PadView->update();
  ProcessDMX();
}

// ---------------------------------------------------------------------------------------------
// Keys, wheel and joystick

bool TfrmWizardConfigPanTiltPosition::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Qt numbers the arrow keys Left, Up, Right, Down without a gap, so this range admits just those
  // four.
  if (key < Qt::Key_Left || key > Qt::Key_Down)
    return false;
  // Plain arrow keys stay with the lists and fields; stepping needs Ctrl and a visible pad.
  // Returning false lets the key travel on.
  if (!PadView || !PadView->isVisibleTo(this) || !(shift & Qt::ControlModifier))
    return false;
  const bool fine = shift & Qt::ShiftModifier;
  // Remembered because PadViewChangePosition makes the first moving fixture current; the row is
  // put back afterwards.
  const int current = lstFixtures->currentRow();
  bool stepped = false;
  for (int i = 0; i < lstFixtures->count(); ++i) {
    if (!lstFixtures->item(i)->isSelected())
      continue;
    stepped = true;
    // Up lowers the tilt value and Down raises it. With Shift the fine variants are used.
    switch (key) {
    case Qt::Key_Up:
      fine ? PadView->PositioningDecFineTilt(i) : PadView->PositioningDecTilt(i);
      break;
    case Qt::Key_Down:
      fine ? PadView->PositioningAddFineTilt(i) : PadView->PositioningAddTilt(i);
      break;
    case Qt::Key_Left:
      fine ? PadView->PositioningDecFinePan(i) : PadView->PositioningDecPan(i);
      break;
    default:
      fine ? PadView->PositioningAddFinePan(i) : PadView->PositioningAddPan(i);
      break;
    }
  }
  // With no fixture selected the key counts as unused.
  if (!stepped)
    return false;
  PadView->update();
  // Stores the stepped points and sends the output once for all fixtures rather than once for
  // each.
  PadViewChangePosition();
  if (current >= 0 && current < lstFixtures->count()) {
    TPositionEditorNoChange noChange(wCanChange);
    lstFixtures->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    showFixtureInFields(current);
  }
  return true;
}

void TfrmWizardConfigPanTiltPosition::FormKey(int key) {
  // The last hold may have left the interval at 20, so each press starts again from the slow pace.
  tmrJoystick->setInterval(kJoystickFirstInterval);
  tmrJoystick->start();
  lastFormKey = key;
  // Ctrl is supplied because FormKeyDown steps only with it, and the fine button stands in for
  // Shift.
  FormKeyDown(key, Qt::ControlModifier | (btFine->isChecked() ? Qt::ShiftModifier : Qt::NoModifier));
}

void TfrmWizardConfigPanTiltPosition::JoystickStop() {
  tmrJoystick->stop();
  // Zero means that no button is held, so a timer tick that still arrives stops the timer instead
  // of stepping.
  lastFormKey = 0;
}

void TfrmWizardConfigPanTiltPosition::tmrJoystickTimer() {
  if (lastFormKey == 0) {
    tmrJoystick->stop();
    return;
  }
  if (tmrJoystick->interval() > 21)
    tmrJoystick->setInterval(tmrJoystick->interval() - kJoystickStep);
  FormKeyDown(lastFormKey, Qt::ControlModifier | (btFine->isChecked() ? Qt::ShiftModifier : Qt::NoModifier));
}

bool TfrmWizardConfigPanTiltPosition::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::KeyPress: {
    auto *key = static_cast<QKeyEvent *>(event);
    // Handled before the focused control sees the key, since a spin box or list could use Ctrl
    // with an arrow for itself. Returning true ends the event here.
    if (FormKeyDown(key->key(), key->modifiers()))
      return true;
    break;
  }
  case QEvent::Leave:
    if (watched == btUp || watched == btLeft || watched == btRight || watched == btDown)
      JoystickStop();
    break;
  case QEvent::Wheel:
    if ((watched == pnlPanTilt || watched == PadView) && PadView && PadView->isVisibleTo(this)) {
      // The wheel over the pad steps as Ctrl with an arrow key would: forward Left, back Right;
      // with Ctrl held forward Down, back Up.
      auto *wheel = static_cast<QWheelEvent *>(event);
      const int delta = wheel->angleDelta().y();
      // A purely horizontal turn has no vertical delta and makes no step, but the event is still
      // consumed below.
      if (delta != 0) {
        const bool ctrl = wheel->modifiers() & Qt::ControlModifier;
        const bool forward = delta > 0;
        const int key = ctrl ? (forward ? Qt::Key_Down : Qt::Key_Up) : (forward ? Qt::Key_Left : Qt::Key_Right);
        // Ctrl is passed on in every case because FormKeyDown demands it; on the wheel it only
        // chooses between pan and tilt. Shift keeps its meaning of fine steps.
        FormKeyDown(key, Qt::ControlModifier | (wheel->modifiers() & Qt::ShiftModifier));
      }
      return true;
    }
    break;
  default:
    break;
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Lens, line, locks

void TfrmWizardConfigPanTiltPosition::SetLensPan(int l) { setLens(l, false); }
void TfrmWizardConfigPanTiltPosition::SetLensTilt(int l) { setLens(l, true); }

// Spreads all fixtures on the pad, selected or not, along one axis around the middle of their
// present range, and stores the result in the position. The other axis keeps its values.
void TfrmWizardConfigPanTiltPosition::setLens(int l, bool tilt) {
  TWizardFixturePositions *position = SelectedPositions();
  if (!position || !PadView || PadView->PositioningFixturesCount() == 0)
    return;
  // Line mode would place the inner fixtures by its own rule, so it ends before a spread is
  // applied.
  PadView->SetPositioningModeLineBetweenFixtures(false);
  {
    TPositionEditorNoChange noChange(wCanChange);
    ckLineBetween->setChecked(false);
  }
  // A reference to the pad's own array, so the assignments below move the points directly.
  std::vector<uint16_t> &values = tilt ? PadView->PositioningValuesY : PadView->PositioningValuesX;
  const int n = static_cast<int>(values.size());
  // The smallest starts above every 16-bit value, so a group standing wholly above 65000 keeps
  // its own centre.
  int64_t vmin = 65535, vmax = 0;
  for (uint16_t v : values) {
    vmin = std::min<int64_t>(vmin, v);
    vmax = std::max<int64_t>(vmax, v);
  }
  // The centre is the middle between the smallest and largest value, not the average: 10000, 20000
  // and 60000 give 35000.
  const int64_t c = static_cast<int64_t>(std::trunc((vmax - vmin) / 2.0 + vmin));
  // The box is hidden for groups of two or fewer but may still be checked from a larger group; the
  // visibility test makes such a leftover check count for nothing.
  if (ckUseMatrix->isChecked() && ckUseMatrix->isVisible()) {
    std::vector<int64_t> m(static_cast<size_t>(n), 0);
    std::vector<bool> has(static_cast<size_t>(n), false);
    int found = 0;
    int64_t mmin = INT64_MAX, mmax = INT64_MIN;
    // Fixtures are matched to frames by name. One without a frame keeps its value, and without a
    // frame list none is found, so the function leaves at the test below.
    for (int i = 0; i < n && LedFramesGlobal; ++i)
      if (const TLedFrame *frame = LedFramesGlobal->GetFrame(PadView->PositioningFixtureName[i])) {
        m[static_cast<size_t>(i)] = tilt ? frame->PosY : frame->PosX;
        has[static_cast<size_t>(i)] = true;
        mmin = std::min(mmin, m[static_cast<size_t>(i)]);
        mmax = std::max(mmax, m[static_cast<size_t>(i)]);
        ++found;
      }
    if (found < 2)
      return;
    // The offset grows with the distance from the middle of the matrix. Frames at 0, 1, 2 and 3
    // have their middle at 1.5, so a spread of 1000 gives -1500, -500, 500 and 1500 around the
    // centre. Fixtures in the same matrix column get the same pan.
    const double mc = (mmax - mmin) / 2.0 + mmin;
    for (int i = 0; i < n; ++i)
      if (has[static_cast<size_t>(i)])
        values[static_cast<size_t>(i)] =
            clampPosition(static_cast<int64_t>(std::trunc((m[static_cast<size_t>(i)] - mc) * l)) + c);
  } else {
    for (int k = 0; k < n; ++k) {
      // Offsets are symmetric around 0. Three fixtures get -1, 0 and 1, with the middle one on the
      // centre; four get -1.5, -0.5, 0.5 and 1.5. Four fixtures, a spread of 1000 and a centre of
      // 32768 give 31268, 32268, 33268 and 34268.
      const double offset = n % 2 == 1 ? double(k - n / 2) : k - n / 2 + 0.5;
      values[static_cast<size_t>(k)] = clampPosition(static_cast<int64_t>(std::trunc(offset * l)) + c);
    }
  }
  for (int i = 0; i < n; ++i)
    position->SetPosition(PadView->PositioningFixtureName[i], PadView->PositioningValuesX[static_cast<size_t>(i)],
                          PadView->PositioningValuesY[static_cast<size_t>(i)]);
  const int current = lstFixtures->currentRow();
  if (current >= 0)
    showFixtureInFields(current);
  PadView->update();
  ProcessDMX();
}

// Line mode and the matrix exclude each other, so checking one box clears the other. The
// setChecked call raises no clicked signal, so the two handlers do not call each other.
void TfrmWizardConfigPanTiltPosition::ckLineBetweenClick() {
  if (!PadView)
    return;
  PadView->SetPositioningModeLineBetweenFixtures(ckLineBetween->isChecked());
  if (ckLineBetween->isChecked())
    ckUseMatrix->setChecked(false);
  ProcessDMX();
}

void TfrmWizardConfigPanTiltPosition::ckUseMatrixClick() {
  if (ckUseMatrix->isChecked() && PadView) {
    ckLineBetween->setChecked(false);
    PadView->SetPositioningModeLineBetweenFixtures(false);
  }
  ProcessDMX();
}

// Runs after the button has toggled. Locking one axis releases the other, so at most one is
// locked; then both states go to the pad, because one click can change two of them.
void TfrmWizardConfigPanTiltPosition::btLockClick(bool pan) {
  if (pan && btLockPan->isChecked())
    btLockTilt->setChecked(false);
  if (!pan && btLockTilt->isChecked())
    btLockPan->setChecked(false);
  if (PadView) {
    PadView->SetLockPan(btLockPan->isChecked());
    PadView->SetLockTilt(btLockTilt->isChecked());
  }
}

// ---------------------------------------------------------------------------------------------
// New, duplicate, remove

bool TfrmWizardConfigPanTiltPosition::askPositionName(QString &name) {
  for (;;) {
    // Declared inside the loop, so every new attempt starts with an empty field. The loop ends
    // with a usable name or when the user cancels.
    QString typed;
    if (!InputDialogQuery(this, windowTitle(), lWizardPositionName, typed))
      return false;
    // Names beginning with "*" are the built-in positions'; stars are dropped, the rest made
    // safe for files and scripts.
    typed.remove(u'*');
    name = clear(typed);
    // Tested after stars and other characters are dropped, because it is the cleaned name that
    // gets stored. Typing just "*" leaves nothing and is refused with the same message as a name
    // already taken. The position list must exist here; addNamedPosition checks it.
    if (!name.trimmed().isEmpty() && !WizardFixturePositionsList->GetPositions(name))
      return true;
    pErr(lWizardPositionErrorAlreadyExists);
  }
}

void TfrmWizardConfigPanTiltPosition::addNamedPosition(bool duplicate) {
  if (!WizardFixturePositionsList)
    return;
  const TWizardFixturePositions *source = duplicate ? SelectedPositions() : nullptr;
  // A duplicate needs a selected position to copy, so the name is not even asked for without one.
  if (duplicate && !source)
    return;
  QString name;
  if (!askPositionName(name))
    return;
  // The source may not survive the dialog's name check: copy by name.
  const QString sourceName = source ? source->Name : QString();
  TWizardFixturePositions &added = WizardFixturePositionsList->Add(name);
  // The source is looked up after Add, so the pointer belongs to the list as it stands with the
  // new entry.
  if (duplicate)
    added.Copy(WizardFixturePositionsList->GetPositions(sourceName));
  RefreshPositonsList();
  RefreshFixturesList();
}

void TfrmWizardConfigPanTiltPosition::btNewPositionClick() { addNamedPosition(false); }

void TfrmWizardConfigPanTiltPosition::btDuplicatePositionClick() { addNamedPosition(true); }

void TfrmWizardConfigPanTiltPosition::mnuRemovePostionClick() {
  const TWizardFixturePositions *position = SelectedPositions();
  if (!position)
    return;
  if (position->Name.startsWith(u'*')) {
    pErr(lWizardPostionErrorCannotDeleteSystemPosition);
    return;
  }
  // Delete takes an index, so the entry is found by its address first. The loop ends right after
  // the deletion, when position no longer points to a living entry.
  for (int i = 0; i < WizardFixturePositionsList->Count(); ++i)
    if (WizardFixturePositionsList->Get(i) == position) {
      WizardFixturePositionsList->Delete(i);
      break;
    }
  RefreshPositonsList();
  RefreshFixturesList();
  // The output now follows whichever position holds the selection, or the reset channels when none
  // does.
  ProcessDMX();
}

// ---------------------------------------------------------------------------------------------
// Controller operations

int32_t TfrmWizardConfigPanTiltPosition::GetFixCount() { return lstFixtures->count(); }

// Gives the current row, -1 when there is none; a current row need not be selected.
int32_t TfrmWizardConfigPanTiltPosition::GetSelectedFixture() { return lstFixtures->currentRow(); }

bool TfrmWizardConfigPanTiltPosition::GetHighlight() { return ckHighlightDevice->isChecked(); }

void TfrmWizardConfigPanTiltPosition::ToggleHighlight() {
  ckHighlightDevice->setChecked(!ckHighlightDevice->isChecked());
  ProcessDMX();
}

// Moves the selection by one row without wrapping around. With nothing selected, a step forward
// picks row 0 and a step back does nothing; a step past either end is ignored too.
void TfrmWizardConfigPanTiltPosition::stepList(TsListBox *list, int delta) {
  const QListWidgetItem *item = list->currentItem();
  const int row = item && item->isSelected() ? list->currentRow() : -1;
  int next;
  if (delta > 0)
    next = row < 0 ? 0 : row + 1;
  else
    next = row <= 0 ? -1 : row - 1;
  if (next < 0 || next >= list->count())
    return;
  {
    TPositionEditorNoChange noChange(wCanChange);
    list->setCurrentRow(next, QItemSelectionModel::ClearAndSelect);
  }
  // Selecting a row in code raises no click, so the click handler is called here.
  if (list == lstPositions)
    lstPositionsClick();
  else
    lstGroupsClick();
}

void TfrmWizardConfigPanTiltPosition::NextPos() { stepList(lstPositions, 1); }
void TfrmWizardConfigPanTiltPosition::PriorPos() { stepList(lstPositions, -1); }
void TfrmWizardConfigPanTiltPosition::NextWizGroup() { stepList(lstGroups, 1); }
void TfrmWizardConfigPanTiltPosition::PriorWizGroup() { stepList(lstGroups, -1); }

void TfrmWizardConfigPanTiltPosition::SelectFix(int32_t index) {
  // A controller picks one fixture at a time: it becomes the current and the only selected
  // entry, so that the faders that follow move the fixture its pad shows.
  if (index < 0 || index >= lstFixtures->count())
    return;
  lstFixtures->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  // Called explicitly because picking the fixture that is already the only selected one raises no
  // signal, and the pad and output should follow in that case too.
  lstFixturesClick();
}

void TfrmWizardConfigPanTiltPosition::SetValue(bool tilt, bool fine, int32_t value) {
  TsSpinEdit *edit = tilt ? (fine ? edFineTilt : edTilt) : (fine ? edFinePan : edPan);
  // A disabled field means there is no fixture with a position to change.
  if (!edit->isEnabled())
    return;
  const int v = std::clamp<int32_t>(value, 0, 255);
  // Setting an equal value raises no signal, yet with several fixtures selected the others may
  // differ from what the fields show. The direct call brings them all to the same value.
  if (edit->value() == v) {
    edPanChange();
    return;
  }
  edit->setValue(v); // runs edPanChange
}

// ---------------------------------------------------------------------------------------------
// Output

void TfrmWizardConfigPanTiltPosition::ProcessDMX() {
  if (!ProcessOutput)
    return;
  TProcessOutput &po = *ProcessOutput;
  // The buffer is rebuilt from scratch each time, so a fixture or option that no longer applies
  // leaves no value behind. Without a position the reset buffer is what gets handed over.
  po.ResetChannelsFull();
  const TWizardFixturePositions *position = SelectedPositions();
  if (position && Devices) {
    const int selectedGroup = SelectedGroup();
    // The position's entries and the selected names by name, so that a large rig costs one pass.
    QHash<QString, std::pair<uint16_t, uint16_t>> xy;
    xy.reserve(position->Count());
    // Walked backwards because insert replaces an existing key: if a fixture name occurs twice,
    // the first entry wins.
    for (int i = position->Count() - 1; i >= 0; --i) {
      const TWizardFixturePosition &p = position->Get(i);
      xy.insert(p.FixtureName, {p.X, p.Y});
    }
    QSet<QString> selected;
    for (const QListWidgetItem *item : lstFixtures->selectedItems())
      selected.insert(item->text());
    // A colour code beyond the fixture's 32 wizard colours resolves as the wizards resolve it.
    const auto slotOf = [](int32_t code) {
      LiveColorsVerify(code);
      // A code still outside the table becomes -1, and fixtures with that slot get no colour.
      return code >= 0 && code < WIZARD_COLOR_COUNT ? code : -1;
    };
    const int slotSelected = slotOf(wpWizConfigPanTiltColorSelected);
    const int slotOther = slotOf(wpWizConfigPanTiltColorUnSelected);
    const bool highlight = ckHighlightDevice->isChecked(), byDimmer = rdDimmer->isChecked();
    const bool allGroups = ckShowAllDevices->isChecked(), strobe = ckStrobe->isChecked();
    const uint8_t focus = static_cast<uint8_t>(edFocus->value());
    const auto out = [&po](const TDevice &d, int role, int value) {
      // A channel of 0 means the fixture has no such role, and nothing is written.
      if (const int32_t c = PTCorrChannel(d, role))
        po.channels[static_cast<size_t>(c)] = value % 256;
    };
    TDeviceRefList list;
    for (int group = 0; group < 20; ++group) {
      // Every group's fixtures are aimed, not just the selected group's; a fixture without an
      // entry goes to the centre.
      Devices->GetFixturesFromWizardGroup(group, frfPanTilt, list, true);
      for (const TDevice *d : list) {
        const bool sel = selected.contains(d->DeviceName);
        const auto found = xy.constFind(d->DeviceName);
        const uint16_t x = found != xy.constEnd() ? found->first : POSITION_CENTER;
        const uint16_t y = found != xy.constEnd() ? found->second : POSITION_CENTER;
        for (const TPositionRoleByte &r : kPositionRoles) {
          const uint16_t v = r.tilt ? y : x;
          out(*d, r.role, r.fine ? v % 256 : v / 256);
        }
        // Pan and tilt are already written at this point. Focus, dimmer, colour and strobe below
        // go to the selected group alone, unless all devices are to be shown.
        if (!allGroups && d->WizardGroup != selectedGroup)
          continue;
        out(*d, CHANNEL_FOCUS, focus);
        if (highlight) {
          // By dimmer, selected fixtures stand out at 255 against 128. By colour, all get 255 and
          // the colour tells them apart.
          out(*d, CHANNEL_DIMMER, byDimmer ? (sel ? 255 : 128) : 255);
          for (int k = 0; k < d->DimmerChannels.Count(); ++k)
            d->SetDimmersValue(po, k, 255);
          if (!byDimmer) {
            const int slot = sel ? slotSelected : slotOther;
            if (slot >= 0) {
              const TDeviceWizardColor &colour = d->WizardColors[static_cast<size_t>(slot)];
              d->SetRGB(po, colour.r, colour.g, colour.b, false, colour.colorI, colour.colorIFine);
            }
          }
          if (strobe)
            out(*d, CHANNEL_STROBE, 255);
        } else {
          // Without highlighting the fixtures are simply lit; ckStrobe plays no part here.
          out(*d, CHANNEL_DIMMER, 255);
          out(*d, CHANNEL_STROBE, 255);
        }
      }
    }
  }
  if (ProcessOutputTest) {
    // The output reads the test buffer every cycle: it changes between two.
    const auto handOver = [&] {
      auto &test = ProcessOutputTest->channels;
      // Channels count from 1, so element 0 is left alone. The test buffer must be at least as
      // long as the source.
      std::copy(po.channels.begin() + 1, po.channels.end(), test.begin() + 1);
      // Elements beyond CHANNEL_COUNT_CONST are set after the copy, so whatever it brought there
      // is replaced by -1.
      std::fill(test.begin() + CHANNEL_COUNT_CONST + 1, test.end(), -1);
    };
    // RunPaused has to run the function before it returns, because handOver refers to local
    // variables of this call.
    if (RunPaused)
      RunPaused(handOver);
    else
      handOver();
  }
}
