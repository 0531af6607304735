/*
 * Runs the modal editor for one wizard parameter: its tempo, sequence and entries, plus the named
 * presets that store such settings. EditWizardParameter picks the editor class, and Config binds
 * the parameter and the lists before it blocks in exec. Edits go into the parameter as they
 * happen, through SetParamsToWizard. SetParamsToUi carries values the other way and holds
 * canSetWizard false meanwhile, so that the controls' own signals cannot write half-loaded values
 * back. A preset's row in lstPresets is also its index in WizardParameterList, so a change to the
 * order or number of presets must be followed by RefreshPresetList.
 */
#include "wizards/ui/WizardUiScale.h"
#include "ui/sComboBox.h"
#include "wizards/ui/frWizardConfigParameter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "ui/DMXUtils.h"
#include "ui/FileFilters.h"
#include "ui/ScreenDPI.h"
#include "ui/frInputDialog.h"
#include "ui/frInputDialogTextColorImage.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameter.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterColor.h"
#include "wizards/classWizardParameterDimmers.h"
#include "wizards/classWizardParameterList.h"
#include "wizards/classWizardParameterListController.h"
#include "wizards/classWizardParameterMacro.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/ui/WizardPresetPicture.h"
#include "wizards/ui/frWizardConfigParameterChannel.h"
#include "wizards/ui/frWizardConfigParameterColor.h"
#include "wizards/ui/frWizardConfigParameterDimmers.h"
#include "wizards/ui/frWizardConfigParameterMacro.h"
#include "wizards/ui/frWizardConfigParameterPanTilt.h"
#include <typeinfo>
#include "ui/sCheckBox.h"
#include "ui/sListBox.h"
#include "ui/sBitBtn.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"
#include "ui/DialogRoutines.h"
#include "ui/DMXUtilsForms.h"
#include "ui/ReadErrorText.h"
#include "ui/TextOr.h"

Q_LOGGING_CATEGORY(lcWizardConfig, "veltrano.wizards.config")

namespace {
using wizardui::S;
// The root element of a show file.
constexpr const char *SHOW_ROOT = "vandrel";

// The editor's command buttons are the program's bitmap buttons: each takes an accelerator letter.
QPushButton *button(QWidget *parent, const char *name, int x, int y, int w, int h) {
  // The parent owns the button, so the editor never deletes it. Positions are given in design
  // units and pass through S, as they do in the two helpers below.
  auto *b = new TsBitBtn(parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(S(x), S(y), S(w), S(h));
  return b;
}
QLabel *label(QWidget *parent, const char *name, int x, int y, int w, int h) {
  auto *l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setGeometry(S(x), S(y), S(w), S(h));
  return l;
}
// Every spin box starts 80 by 24 units; the narrower ones get a fixed width from the caller
// afterwards.
QSpinBox *spin(QWidget *parent, const char *name, int x, int y, int min, int max, int step, int value) {
  auto *e = new TsSpinEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setGeometry(S(x), S(y), S(80), S(24));
  // The range has to come before the value: a fresh spin box ends at 99, so a start value of 120
  // would be cut to 99.
  e->setRange(min, max);
  e->setSingleStep(step);
  e->setValue(value);
  return e;
}
}  // namespace

// The filter sits on the application, not on this window, because a key press goes to the focused
// control first. It therefore sees the events of other windows too, and eventFilter has to sort
// them out. Qt drops the filter when the dialog is destroyed.
TfrmWizardConfigParameter::TfrmWizardConfigParameter(QWidget *owner) : QDialog(owner) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmWizardConfigParameter"));
  createControls();
  // Ctrl+C anywhere in the window, whichever control has the focus.
  qApp->installEventFilter(this);
}

TfrmWizardConfigParameter::~TfrmWizardConfigParameter() = default;

// Builds the controls without captions; RefreshText at the end fills them in, and the same method
// serves a later language change. The object names matter beyond debugging, since ShowForEffect
// finds controls by name.
void TfrmWizardConfigParameter::createControls() {
  resize(S(569), S(460));
  setMinimumSize(S(585), S(490));
  setSizeGripEnabled(true);

  // The presets column.
  lbPresets = label(this, "lbPresets", 8, 8, 200, 18);
  lstPresets = new TsListBox(this);
  lstPresets->setObjectName(QStringLiteral("lstPresets"));
  lstPresets->setGeometry(S(8), S(28), S(200), S(290));
  lstPresets->setContextMenuPolicy(Qt::CustomContextMenu);
  // itemClicked comes from the operator's mouse only. Code that moves the current row must call
  // lstPresetsClick itself if the preset is to be loaded.
  connect(lstPresets, &QListWidget::itemClicked, this, [this] { lstPresetsClick(); });
  connect(lstPresets, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { showPresetContextMenu(p); });
  popupPreset = new QMenu(this);
  popupPreset->setObjectName(QStringLiteral("popupPreset"));
  mnuRemovePreset = popupPreset->addAction(QString());
  mnuRemovePreset->setObjectName(QStringLiteral("mnuRemovePreset"));
  mnuRemoveAllPresets = popupPreset->addAction(QString());
  mnuRemoveAllPresets->setObjectName(QStringLiteral("mnuRemoveAllPresets"));
  mnuImportShow = popupPreset->addAction(QString());
  mnuImportShow->setObjectName(QStringLiteral("mnuImportShow"));
  connect(mnuRemovePreset, &QAction::triggered, this, [this] { mnuRemovePresetClick(); });
  connect(mnuRemoveAllPresets, &QAction::triggered, this, [this] { mnuRemoveAllPresetsClick(); });
  connect(mnuImportShow, &QAction::triggered, this, [this] { mnuImportShowClick(); });

  btPresetsUp = button(this, "btPresetsUp", 8, 322, 98, 24);
  // Stays off until enablePresetMoves has a row to judge by.
  btPresetsUp->setEnabled(false);
  connect(btPresetsUp, &QPushButton::clicked, this, [this] { btPresetsUpClick(); });
  btPresetsDown = button(this, "btPresetsDown", 110, 322, 98, 24);
  btPresetsDown->setEnabled(false);
  connect(btPresetsDown, &QPushButton::clicked, this, [this] { btPresetsDownClick(); });

  img = label(this, "img", 8, 352, 32, 32);
  img->setScaledContents(true);
  btClearImage = button(this, "btClearImage", 44, 352, 60, 24);
  connect(btClearImage, &QPushButton::clicked, this, [this] { btClearImageClick(); });
  btChangeImage = button(this, "btChangeImage", 108, 352, 60, 24);
  // The preset takes the drawn picture when it is saved.
  connect(btChangeImage, &QPushButton::clicked, this, [this] { SetImage(EditImage(this, FImage)); });

  btSaveNew = button(this, "btSaveNew", 8, 390, 98, 26);
  connect(btSaveNew, &QPushButton::clicked, this, [this] { btSaveNewClick(); });
  btSave = button(this, "btSave", 110, 390, 98, 26);
  btSave->setEnabled(false);
  connect(btSave, &QPushButton::clicked, this, [this] { btSaveClick(); });
  btResyncWizards = button(this, "btResyncWizards", 8, 422, 200, 26);
  connect(btResyncWizards, &QPushButton::clicked, this, [this] { btResyncWizardsClick(); });

  // The set-up part: tempo, entry lists, sequence.
  lbConfig = label(this, "lbConfig", 220, 8, 200, 18);
  ckTempoMs = new TsRadioButton(QStringLiteral("ms"), this);
  ckTempoMs->setObjectName(QStringLiteral("ckTempoMs"));
  ckTempoMs->setGeometry(S(220), S(30), S(50), S(20));
  ckTempoMs->setChecked(true);
  ckTempoBPM = new TsRadioButton(QStringLiteral("BPM"), this);
  ckTempoBPM->setObjectName(QStringLiteral("ckTempoBPM"));
  ckTempoBPM->setGeometry(S(272), S(30), S(56), S(20));
  lbSpeed = label(this, "lbSpeed", 330, 30, 70, 20);
  // The speed box and the BPM box share the same place on the form; ApplyTempoDisplay shows one of
  // them at most.
  edSpeed = spin(this, "edSpeed", 400, 28, 80, 10000, 40, 100);
  edBPM = spin(this, "edBPM", 400, 28, 30, 200, 1, 120);
  edBPM->setFixedWidth(S(56));
  edBPMDiv = spin(this, "edBPMDiv", 460, 28, 0, 32, 1, 1);
  edBPMDiv->setFixedWidth(S(44));
  ckBPMMaster = new TsCheckBox(this);
  ckBPMMaster->setObjectName(QStringLiteral("ckBPMMaster"));
  ckBPMMaster->setGeometry(S(220), S(54), S(120), S(20));
  ckBPMMaster->setVisible(false);
  // The clicked signal is used because setChecked from code does not raise it. TempoToUi can thus
  // set the mode and then call ckTempoMsClick once, when all the values are in place.
  for (QRadioButton *r : {ckTempoMs, ckTempoBPM})
    connect(r, &QRadioButton::clicked, this, [this] { ckTempoMsClick(); });
  connect(ckBPMMaster, &QCheckBox::clicked, this, [this] { ckTempoMsClick(); });
  // Unlike clicked, valueChanged also fires when code sets a value, which is why loading has to be
  // guarded by canSetWizard.
  for (QSpinBox *e : {edSpeed, edBPM, edBPMDiv})
    connect(e, &QSpinBox::valueChanged, this, [this] { edSpeedChange(); });

  lstParam1 = new TsListBox(this);
  lstParam1->setObjectName(QStringLiteral("lstParam1"));
  lstParam1->setGeometry(S(220), S(80), S(140), S(200));
  // A double click on the left list adds the entry; a double click on the right list removes it.
  connect(lstParam1, &QListWidget::itemDoubleClicked, this, [this] { btAddClick(); });
  lstParam2 = new TsListBox(this);
  lstParam2->setObjectName(QStringLiteral("lstParam2"));
  lstParam2->setGeometry(S(420), S(80), S(140), S(200));
  connect(lstParam2, &QListWidget::itemDoubleClicked, this, [this] { btRemoveClick(); });
  connect(lstParam2, &QListWidget::itemClicked, this, [this] { lstParam2Click(); });
  btAdd = button(this, "btAdd", 364, 100, 52, 24);
  connect(btAdd, &QPushButton::clicked, this, [this] { btAddClick(); });
  btRemove = button(this, "btRemove", 364, 128, 52, 24);
  connect(btRemove, &QPushButton::clicked, this, [this] { btRemoveClick(); });
  btParamUp = button(this, "btParamUp", 420, 284, 68, 24);
  btParamUp->setEnabled(false);
  connect(btParamUp, &QPushButton::clicked, this, [this] { btParamUpClick(); });
  btParamDown = button(this, "btParamDown", 492, 284, 68, 24);
  btParamDown->setEnabled(false);
  connect(btParamDown, &QPushButton::clicked, this, [this] { btParamDownClick(); });

  lbSequence = label(this, "lbSequence", 220, 318, 80, 20);
  cbSequence = new TsComboBox(this);
  cbSequence->setObjectName(QStringLiteral("cbSequence"));
  cbSequence->setEditable(false);
  cbSequence->setGeometry(S(300), S(316), S(200), S(24));
  // Index 0 is the permanent "no sequence" entry. It is added before the signal is connected,
  // because the first item added to an empty box makes itself current and would raise
  // currentIndexChanged.
  cbSequence->addItem(QString());
  connect(cbSequence, &QComboBox::currentIndexChanged, this, [this] { SetParamsToWizard(); });

  // The matrix controls belong to the LED preview, which this editor does not show.
  pnlMatrix = new QWidget(this);
  pnlMatrix->setObjectName(QStringLiteral("pnlMatrix"));
  pnlMatrix->setGeometry(S(220), S(346), S(340), S(70));
  btMatrix = button(pnlMatrix, "btMatrix", 0, 0, 100, 24);
  btMatrix->setEnabled(false);
  connect(btMatrix, &QPushButton::clicked, this, [this] { btMatrixClick(); });
  ckMatrixUseGlobal = new TsCheckBox(pnlMatrix);
  ckMatrixUseGlobal->setObjectName(QStringLiteral("ckMatrixUseGlobal"));
  ckMatrixUseGlobal->setGeometry(S(104), 0, S(200), S(24));
  pnlMatrixPresets = new QWidget(pnlMatrix);
  pnlMatrixPresets->setObjectName(QStringLiteral("pnlMatrixPresets"));
  edSpeedMatrix = spin(pnlMatrix, "edSpeedMatrix", 0, 30, -400, 400, 50, 100);
  pnlMatrix->setVisible(false);
  ckMatrixUseGlobal->setVisible(false);
  pnlMatrixPresets->setVisible(false);
  edSpeedMatrix->setVisible(false);

  btOk = button(this, "btOk", 480, 422, 80, 26);
  btOk->setDefault(true);
  // OK only closes the window. The parameter already holds the edits by then, and closing in
  // another way does not take them back.
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);

  // One output cycle per step of the speed.
  edSpeed->setSingleStep(std::max(1, static_cast<int>(CLOCK_TIME.load())));
  // The qualified call runs this class's own version. The controls of a derived editor do not
  // exist yet while the base constructor is running.
  TfrmWizardConfigParameter::RefreshText();
  ckTempoMsClick();
}

// Sets captions only, never values, so it can run in the middle of an edit. The second argument of
// TextOr is the English text given beside the language's own.
void TfrmWizardConfigParameter::RefreshText() {
  setWindowTitle(TextOr(lWizardEditParameter, "Edit parameters"));
  lbPresets->setText(TextOr(lWizardConfiglbPresets, "Presets"));
  mnuRemovePreset->setText(TextOr(lmnuRemovePreset, "Remove preset from the list"));
  mnuRemoveAllPresets->setText(TextOr(lmnuRemoveAllPresets, "Remove all presets from the list"));
  mnuImportShow->setText(TextOr(lImportShowData, "Import presets and scripts from Veltrano file"));
  for (QPushButton *b : {btPresetsUp, btParamUp})
    b->setText(TextOr(lUp, "Move up"));
  for (QPushButton *b : {btPresetsDown, btParamDown})
    b->setText(TextOr(lDown, "Move down"));
  btClearImage->setText(TextOr(lClear, "Clear"));
  btChangeImage->setText(TextOr(lEdit, "Edit..."));
  btSaveNew->setText(TextOr(lWizardConfigbtSaveNew, "Save new"));
  btSave->setText(TextOr(lbtSave, "Save"));
  btResyncWizards->setText(TextOr(lWizardSyncWizards, "Sync Wizards"));
  btResyncWizards->setToolTip(lWizardResyncWizardsHint);
  lbConfig->setText(TextOr(lWizardConfiglbConfig, "Setup"));
  ckBPMMaster->setText(TextOr(lWizardMasterBPM, "Master BPM"));
  btAdd->setText(TextOr(lAdd, "Add"));
  btRemove->setText(TextOr(lRemove, "Remove"));
  lbSequence->setText(TextOr(lDevicesSequencelbSequence, "Sequences"));
  // The first entry stands for no sequence whatever it reads (the parameter stores none).
  {
    const QSignalBlocker block(cbSequence);
    cbSequence->setItemText(0, TextOr(lWizardSequenceDefault, "default"));
  }
  ckMatrixUseGlobal->setText(TextOr(lWizardConfigParamChannelMatrixGlobal, "Use effect from PIXMIX"));
  btOk->setText(TextOr(lOk, "&OK"));
  // What the tempo label names follows the tempo mode; which tempo controls show is left as the
  // kind set it.
  lbSpeed->setText(ckTempoMs->isChecked() ? TextOr(lWizardSpeedMs, "Tempo (ms)") : TextOr(lWizardSpeedBpm, "BPM /"));
}

void TfrmWizardConfigParameter::changeEvent(QEvent *event) {
  QDialog::changeEvent(event);
  // A change of the desk's language while the editor is open: the texts of the new language, each
  // caption with its accelerator letter again.
  if (event->type() == QEvent::LanguageChange) {
    // The texts have to be set before the accelerators are put in, since setText replaces the
    // whole caption, letter included.
    RefreshText();
    PutAccelInForm(this);
  }
}

// Attaches the editor to a parameter and shows its present state without opening the window. The
// list controller, the preset list and the wizard controller may each be null; the code that uses
// them checks first.
void TfrmWizardConfigParameter::Bind(TUpdateWizardParameterItemEvent event, TWizardParameter *parameter,
                                     TWizardParameterListController *listController,
                                     TWizardParameterList *presetList, TWizardController *wizardController) {
  canSetWizard = true;
  WizardParameter = parameter;
  {
    // Removing or adding entries can change the current index, and that signal would write the old
    // contents of the controls into the parameter that has just been bound.
    const QSignalBlocker block(cbSequence);
    // Entry 0 is kept; only the sequences of the show bound before are dropped.
    while (cbSequence->count() > 1)
      cbSequence->removeItem(1);
    if (wizardController && wizardController->Devices()) {
      const TDevicesSequences &sequences = wizardController->Devices()->DevicesSequences();
      for (int i = 0; i < sequences.Count(); ++i)
        cbSequence->addItem(sequences.Get(i)->GetName());
    }
  }
  WizardParameterList = presetList;
  WizardParameterListController = listController;
  WizardController = wizardController;
  OnUpdateWizardParameterItemEvent = std::move(event);
  RefreshParam1List();
  RefreshPresetList();

  int row = -1;
  if (WizardParameter && !WizardParameter->SelectedName().isEmpty()) {
    // MatchFixedString compares without regard to case, so a selected name "Red" also finds a
    // preset "RED". The first hit wins.
    const auto found = lstPresets->findItems(WizardParameter->SelectedName(), Qt::MatchFixedString);
    if (!found.isEmpty())
      row = lstPresets->row(found.first());
  }
  // This selects the row without a click, so the preset is marked but not loaded: the parameter
  // may have been changed since it took that preset, and those changes must survive opening the
  // editor. With no match the row is -1, which selects nothing.
  lstPresets->setCurrentRow(row);
  if (row >= 0 && WizardParameterList && row < WizardParameterList->Count()) {
    SetImage(WizardParameterList->Get(row)->Image);
    enablePresetMoves(row);
  }
  btSave->setEnabled(row >= 0);
  // A null item means "show what the parameter holds now"; no preset is applied.
  SetParamsToUi(nullptr);
  if (WizardParameter)
    WizardParameter->SetOff(false);
}

// Returns when the window is closed. The result of exec is ignored because the parameter has been
// edited directly.
void TfrmWizardConfigParameter::Config(TUpdateWizardParameterItemEvent event, TWizardParameter *parameter,
                                       TWizardParameterListController *listController,
                                       TWizardParameterList *presetList, TWizardController *wizardController) {
  Bind(std::move(event), parameter, listController, presetList, wizardController);
  exec();
}

void TfrmWizardConfigParameter::RefreshPresetList() {
  // The row is read first, since clear() loses it. It is restored by number, not by name, so a
  // caller that moves a preset must set the new row before calling. With 5 presets and row 4
  // current, removing one leaves 4 rows, and the selection becomes -1.
  const int row = lstPresets->currentRow();
  lstPresets->clear();
  if (WizardParameterList)
    for (const auto &item : WizardParameterList->Items)
      lstPresets->addItem(item->Name);
  lstPresets->setCurrentRow(row < lstPresets->count() ? row : -1);
}

// The entry point for the controls' handlers. While values are being loaded it does nothing.
void TfrmWizardConfigParameter::SetParamsToWizard() {
  if (canSetWizard)
    SetParamsToWizardParameter();
}

// Keeps the picture's text in FImage and shows its drawing. No preset changes here; btSaveClick or
// SaveNewPreset copies FImage into one.
void TfrmWizardConfigParameter::SetImage(const QString &image) {
  FImage = image;
  img->setPixmap(QPixmap::fromImage(WizardPresetPicture(image)));
}

// ---- The kinds' operations: the shared part.

void TfrmWizardConfigParameter::SetParamsToUi(TWizardParameterItem *item) {
  if (!WizardParameter)
    return;
  // Each setValue below may fire valueChanged. Without this, setting the speed would store the
  // tempo, divider and sequence still shown from before, over the ones just loaded.
  canSetWizard = false;
  if (item)
    WizardParameter->SetParameter(item->GetParams(), item->Name, false);
  TempoToUi();
  canSetWizard = true;
}

// The shared part covers tempo and sequence only; the entries in lstParam2 are not read here.
void TfrmWizardConfigParameter::SetParamsToWizardParameter() { TempoToWizardParameter(); }

// The shared editor has no picture to propose, so a preset saved without one stays without one.
QString TfrmWizardConfigParameter::GetNewImage(TWizardParameterItem &) { return QString(); }

// Applies a preset to the parameter without touching the controls. With no item, the parameter
// gets its own settings back under an empty name, so the values stay while the link to a preset
// name is given up.
void TfrmWizardConfigParameter::LoadIntoParameter(TWizardParameterItem *item) {
  if (!WizardParameter)
    return;
  if (item)
    WizardParameter->SetParameter(item->GetParams(), item->Name, false);
  else
    WizardParameter->SetParameter(WizardParameter->GetParameter(), QString(), false);
}

// Adding an item from code raises none of the connected signals, so the write to the parameter is
// made explicitly.
void TfrmWizardConfigParameter::AppendEntry(const QString &entry) {
  lstParam2->addItem(entry);
  SetParamsToWizard();
}

// Hides the named controls, then lets the callback show those the effect needs. Names that match
// no control are skipped. Painting is held back in between, so a visible window does not flicker
// through the half-hidden state.
void TfrmWizardConfigParameter::ShowForEffect(const QStringList &names, const std::function<void()> &show) {
  const bool visible = isVisible();
  if (visible)
    setUpdatesEnabled(false);
  // Hiding the focused control makes Qt move the focus on, so it is remembered here and given back
  // below.
  QWidget *focus = focusWidget();
  for (const QString &name : names)
    if (auto *w = findChild<QWidget *>(name))
      w->setVisible(false);
  show();
  // isHidden asks only whether the control itself was hidden, so this also works before the window
  // is on screen, when isVisible would be false for every control.
  if (focus && !focus->isHidden())
    focus->setFocus();
  if (visible) {
    setUpdatesEnabled(true);
    update();
  }
}

// Needs a bound parameter and canSetWizard off; SetParamsToUi provides both.
void TfrmWizardConfigParameter::TempoToUi() {
  const TWizardParameter &p = *WizardParameter;
  const int clock = std::max(1, static_cast<int>(CLOCK_TIME.load()));
  // The parameter counts speed in output cycles, the box in milliseconds. With a clock of 40, a
  // speed of 3 shows as 120. The lower bound of 1 on the clock keeps the division in
  // TempoToWizardParameter from dividing by zero.
  edSpeed->setValue(p.Speed() * clock);
  // The tempo is stored in hundredths of a BPM, so 12000 shows as 120.
  edBPM->setValue(p.TempoBPMx100() / 100);
  edBPMDiv->setValue(p.TempoDiv());
  (p.UseBpm() ? ckTempoBPM : ckTempoMs)->setChecked(true);
  ckBPMMaster->setChecked(p.UseMasterBpm());
  const int row = cbSequence->findText(p.DevicesSequence(), Qt::MatchExactly);
  // A sequence name the show does not have gives row -1 and is shown as entry 0.
  cbSequence->setCurrentIndex(p.DevicesSequence().isEmpty() || row < 1 ? 0 : row);
  // Setting the radio buttons raised no click, so the matching controls are shown from here.
  ckTempoMsClick();
}

void TfrmWizardConfigParameter::TempoToWizardParameter() {
  if (!WizardParameter)
    return;
  TWizardParameter &p = *WizardParameter;
  const int clock = std::max(1, static_cast<int>(CLOCK_TIME.load()));
  // Whole cycles only: with a clock of 40, an entry of 100 is stored as 2 and shows as 80 when
  // next loaded.
  p.SetSpeed(edSpeed->value() / clock);
  p.SetUseBpm(ckTempoBPM->isChecked());
  p.SetUseMasterBpm(ckBPMMaster->isChecked());
  p.SetTempoBPMx100(edBPM->value() * 100);
  p.SetTempoDiv(edBPMDiv->value());
  // Entry 0 is stored as an empty name and not by its caption, which changes with the language.
  p.SetDevicesSequence(cbSequence->currentIndex() <= 0 ? QString() : cbSequence->currentText());
}

// ---- Presets.

void TfrmWizardConfigParameter::enablePresetMoves(int row) {
  btPresetsUp->setEnabled(row > 0);
  btPresetsDown->setEnabled(row >= 0 && row < lstPresets->count() - 1);
}

// Also called after removals and imports, when the current row may be -1 or may stand for another
// preset. A valid row loads that preset into the parameter and the controls; otherwise only saving
// is turned off.
void TfrmWizardConfigParameter::lstPresetsClick() {
  const int row = lstPresets->currentRow();
  if (row < 0 || !WizardParameterList || row >= WizardParameterList->Count()) {
    btSave->setEnabled(false);
  } else {
    btSave->setEnabled(true);
    TWizardParameterItem *preset = WizardParameterList->Get(row);
    SetImage(preset->Image);
    SetParamsToUi(preset);
  }
  enablePresetMoves(row);
}

void TfrmWizardConfigParameter::btPresetsUpClick() {
  const int row = lstPresets->currentRow();
  if (!WizardParameterList || row <= 0 || row >= WizardParameterList->Count())
    return;
  std::swap(WizardParameterList->Items[static_cast<size_t>(row)], WizardParameterList->Items[static_cast<size_t>(row - 1)]);
  // The selection follows the moved preset. It is set before the refresh, which reads the current
  // row and restores it.
  lstPresets->setCurrentRow(row - 1);
  RefreshPresetList();
  enablePresetMoves(row - 1);
}

void TfrmWizardConfigParameter::btPresetsDownClick() {
  const int row = lstPresets->currentRow();
  // The last row is refused as well, since the swap needs a row below it.
  if (!WizardParameterList || row < 0 || row >= WizardParameterList->Count() - 1)
    return;
  std::swap(WizardParameterList->Items[static_cast<size_t>(row)], WizardParameterList->Items[static_cast<size_t>(row + 1)]);
  lstPresets->setCurrentRow(row + 1);
  RefreshPresetList();
  enablePresetMoves(row + 1);
}

// Trims the ends, turns everything but plain ASCII letters, digits, spaces and parentheses into
// "_", then cuts to PRESET_NAME_LENGTH. " Red/Blue* " becomes "Red_Blue_". An accented letter is
// replaced too, and a character made of two UTF-16 units gives two "_".
QString TfrmWizardConfigParameter::CleanPresetName(const QString &typed) {
  QString name = typed.trimmed();
  for (QChar &c : name) {
    const char16_t u = c.unicode();
    const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' ' ||
                      u == '(' || u == ')';
    if (!keep)
      c = u'_';
  }
  return name.left(PRESET_NAME_LENGTH);
}

// Stores the parameter's present settings as a new preset. False means the message was shown and
// nothing was added, so the caller can ask again. The name is cleaned before the duplicate check,
// as two typed names may clean to the same one.
bool TfrmWizardConfigParameter::SaveNewPreset(const QString &typed) {
  const QString name = CleanPresetName(typed);
  if (!WizardParameterList || !WizardParameter || name.isEmpty() || WizardParameterList->FindByName(name)) {
    pErr(TextOr(lWizardPresetNameErrorAlreadyExists, "Preset name invalid or already in use, try again with other name."));
    return false;
  }
  auto preset = std::make_unique<TWizardParameterItem>();
  preset->Name = name;
  preset->SetParams(WizardParameter->GetParameter());
  // Only an empty picture is replaced by the kind's proposal; one chosen by the operator is kept.
  // The preset already has its settings here, so GetNewImage can draw from them.
  if (FImage.isEmpty())
    SetImage(GetNewImage(*preset));
  preset->Image = FImage;
  // The list takes ownership, and preset is empty after this line.
  WizardParameterList->Add(std::move(preset));
  RefreshPresetList();
  return true;
}

void TfrmWizardConfigParameter::btSaveNewClick() {
  TfrmInputDialog dialog(this);
  dialog.PromptText = TextOr(lWizardPresetName, "Preset name");
  dialog.setWindowTitle(windowTitle());
  dialog.ValueText.clear();
  while (dialog.exec() == mrOk) {
    const QString name = CleanPresetName(dialog.ValueText);
    // The cleaned name goes back into the dialog, so after a refusal the operator sees the name
    // that was really tried. The loop ends on success or when the dialog is cancelled.
    dialog.ValueText = name;
    if (SaveNewPreset(name))
      break;
  }
}

// Overwrites the settings and picture of the selected preset; its name and place stay. The
// controller hears of the change first, then the callback given to Bind, both with the parameter's
// class name.
void TfrmWizardConfigParameter::btSaveClick() {
  const int row = lstPresets->currentRow();
  if (!WizardParameterList || !WizardParameter || row < 0 || row >= WizardParameterList->Count())
    return;
  TWizardParameterItem *preset = WizardParameterList->Get(row);
  preset->SetParams(WizardParameter->GetParameter());
  preset->Image = FImage;
  const QString className = WizardParameterClassName(WizardParameter);
  if (WizardController)
    WizardController->UpdateWizardParameterItem(*preset, className);
  if (OnUpdateWizardParameterItemEvent)
    OnUpdateWizardParameterItemEvent(WizardController, preset, className);
}

void TfrmWizardConfigParameter::mnuRemovePresetClick() {
  const int row = lstPresets->currentRow();
  if (!WizardParameterList || row < 0 || row >= WizardParameterList->Count())
    return;
  WizardParameterList->Items.erase(WizardParameterList->Items.begin() + row);
  RefreshPresetList();
  // The next preset has moved into the same row, so this loads it into the parameter. If the last
  // one was removed, nothing is selected and saving is turned off.
  lstPresetsClick();
}

void TfrmWizardConfigParameter::mnuRemoveAllPresetsClick() {
  if (!WizardParameterList)
    return;
  WizardParameterList->Reset();
  RefreshPresetList();
  lstPresetsClick();
}

void TfrmWizardConfigParameter::showPresetContextMenu(const QPoint &pos) {
  // A list reports the menu position relative to its viewport, not to its outer frame, so the
  // viewport has to do the conversion.
  popupPreset->popup(lstPresets->viewport()->mapToGlobal(pos));
}

void TfrmWizardConfigParameter::mnuImportShowClick() {
  const QString fileName = QFileDialog::getOpenFileName(
      this, QString(), wpBaseDir + wpShowsDir, ShowFileDialogFilter());
  if (fileName.isEmpty())
    return;
  ImportFile(fileName);
  // Runs whether or not the import succeeded and loads the preset now on the current row, which
  // may be a different one than before.
  lstPresetsClick();
}

// Takes a full path or a bare file name, which is then looked for in the shows folder. True means
// the lists were replaced; after any false they are as before.
bool TfrmWizardConfigParameter::ImportFile(const QString &name) {
  if (!WizardParameterListController)
    return false;
  QString fileName = name;
  if (!QFile::exists(fileName)) {
    fileName = wpBaseDir + wpShowsDir + u'/' + name;
    if (!QFile::exists(fileName))
      return false;
  }
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode root;
  QString error;
  try {
    ReadKorvaneXMLFile(doc, fileName);
    root = doc->child(SHOW_ROOT);
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
  }
  // Covers two cases: the reader threw, so root was never set, or the file was read but has no
  // such root element.
  if (!root) {
    // The reader's reason goes to the log; the operator reads the file's name in the language.
    qCWarning(lcWizardConfig).noquote() << "presets not imported from" << fileName << ":"
                                        << (error.isEmpty() ? QStringLiteral("no show element") : error);
    pErr(lErrInvalidFileVeltrano + u'\r' + FillPlaceholders(lErrNotAShowFile, fileName, QLatin1String(SHOW_ROOT)));
    return false;
  }
  // The version check of opening a show, without its copy of old files: importing presets
  // leaves the other show as it is.
  const QString version = getAttributeString(root, "version", QString());
  // A result above 0 means the file was written by a newer version than this program, and the
  // operator decides. Equal or older files pass without a question.
  if (CompareVersionText(version, StoredVersionText(wpVersion)) > 0) {
    TMessageDialogRequest request;
    request.PromptText = lErrInvalidVersion;
    request.Title = lAttention;
    request.ButtonCount = 2;
    request.Button1Caption = lYes;
    request.Button1ModalResult = mrYes;
    request.Button2Caption = lNo;
    request.Button2ModalResult = mrNo;
    request.DefaultResult = mrNo;
    // Only an explicit Yes goes on; any other way of closing the question stops the import.
    if (ShowMessageDialog(request) != mrYes)
      return false;
  }
  TXMLNode section = root.child("wizardparameters");
  if (!section)
    return false;
  // The whole section is read into copies first; the show's lists change only when every list
  // was read.
  TWizardParameterListController read;
  try {
    // The show's present presets are copied in first, so Define works on top of them while the
    // originals stay untouched. If it throws, the copies are simply dropped.
    for (int t = 0; t < WIZARD_PARAMETER_ITEM_TYPE_COUNT; ++t) {
      const auto type = static_cast<TWizardParameterItemType>(t);
      for (const auto &item : WizardParameterListController->List(type).Items)
        read.List(type).Add(std::make_unique<TWizardParameterItem>(*item));
    }
    read.Define(section);
  } catch (const std::exception &e) {
    qCWarning(lcWizardConfig).noquote() << "presets not imported from" << fileName << ":" << e.what();
    pErr(lErrInvalidFileVeltrano + u'\r' + ReadErrorText(e));
    return false;
  }
  for (int t = 0; t < WIZARD_PARAMETER_ITEM_TYPE_COUNT; ++t) {
    const auto type = static_cast<TWizardParameterItemType>(t);
    // Only the contents change places; the list objects stay where they are, so a
    // WizardParameterList pointing at one of them remains valid. The former items now belong to
    // read and die when this method returns, so a pointer to a single preset must not be kept
    // across an import.
    std::swap(WizardParameterListController->List(type).Items, read.List(type).Items);
  }
  qCInfo(lcWizardConfig).noquote() << "presets imported from" << fileName;
  RefreshPresetList();
  return true;
}

// ---- Entry lists.

void TfrmWizardConfigParameter::enableParamMoves() {
  const int row = lstParam2->currentRow();
  btParamUp->setEnabled(row > 0);
  btParamDown->setEnabled(row >= 0 && row < lstParam2->count() - 1);
}

void TfrmWizardConfigParameter::btAddClick() {
  QListWidgetItem *item = lstParam1->currentItem();
  // A list can have a current item that is not selected, so both are checked before adding.
  if (!item || !item->isSelected())
    return;
  lstParam2->addItem(item->text());
  lstParam2->setCurrentRow(lstParam2->count() - 1);
  SetParamsToWizard();
}

void TfrmWizardConfigParameter::btRemoveClick() {
  const int row = lstParam2->currentRow();
  if (row < 0)
    return;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete lstParam2->takeItem(row);
  SetParamsToWizard();
}

void TfrmWizardConfigParameter::btParamUpClick() {
  const int row = lstParam2->currentRow();
  if (row > 0) {
    // takeItem removes the item before insertItem places it, so the index counts in the shortened
    // list. In A, B, C with row 2, C is taken out and goes in at 1: A, C, B.
    lstParam2->insertItem(row - 1, lstParam2->takeItem(row));
    lstParam2->setCurrentRow(row - 1);
    SetParamsToWizard();
  }
  enableParamMoves();
}

void TfrmWizardConfigParameter::btParamDownClick() {
  const int row = lstParam2->currentRow();
  if (row >= 0 && row < lstParam2->count() - 1) {
    // Moving A down in A, B, C leaves B, C; inserting at 1 gives B, A, C.
    lstParam2->insertItem(row + 1, lstParam2->takeItem(row));
    lstParam2->setCurrentRow(row + 1);
    SetParamsToWizard();
  }
  enableParamMoves();
}

void TfrmWizardConfigParameter::lstParam2Click() { enableParamMoves(); }

// ---- Tempo, resync, picture, matrix.

void TfrmWizardConfigParameter::ckTempoMsClick() {
  ApplyTempoDisplay();
  SetParamsToWizard();
}

void TfrmWizardConfigParameter::ApplyTempoDisplay() {
  if (ckTempoMs->isChecked()) {
    lbSpeed->setText(TextOr(lWizardSpeedMs, "Tempo (ms)"));
    lbSpeed->setVisible(true);
    edSpeed->setVisible(true);
    edBPM->setVisible(false);
    edBPMDiv->setVisible(false);
    ckBPMMaster->setVisible(false);
  } else {
    lbSpeed->setText(TextOr(lWizardSpeedBpm, "BPM /"));
    // With the master tempo in use, the parameter's own BPM and divider are hidden but keep their
    // values and are still stored, ready for when the master is switched off.
    const bool own = !ckBPMMaster->isChecked();
    edBPM->setVisible(own);
    edBPMDiv->setVisible(own);
    lbSpeed->setVisible(own);
    edSpeed->setVisible(false);
    // The master box stays visible in BPM mode whatever its state, or it could not be unticked.
    ckBPMMaster->setVisible(true);
  }
}

void TfrmWizardConfigParameter::btResyncWizardsClick() {
  if (WizardController)
    WizardController->Resync();
}

void TfrmWizardConfigParameter::btClearImageClick() { SetImage(QString()); }

void TfrmWizardConfigParameter::btMatrixClick() { ckMatrixUseGlobal->setChecked(false); }

// Ctrl+C copies the parameter's settings as text. This takes precedence over a control's own
// copying, for instance of selected digits in a spin box.
bool TfrmWizardConfigParameter::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress && isVisible()) {
    auto *w = qobject_cast<QWidget *>(watched);
    auto *key = static_cast<QKeyEvent *>(event);
    // The window test leaves other windows alone, including dialogs opened from this one such as
    // the name prompt. Events sent to objects that are not widgets fail the cast above and pass
    // through.
    if (w && w->window() == this && key->key() == Qt::Key_C && key->modifiers().testFlag(Qt::ControlModifier)) {
      if (WizardParameter)
        QGuiApplication::clipboard()->setText(WizardParameter->GetParameter());
      // The key is consumed even when no parameter is bound, so the focused control never sees it.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void EditWizardParameter(QWidget *owner, TUpdateWizardParameterItemEvent event, TWizardParameter *parameter,
                         TWizardParameterListController *listController, TWizardParameterList *presetList,
                         TWizardController *wizardController) {
  // Besides sparing the editor an empty run, this keeps typeid below from being applied to a null
  // pointer, which would throw.
  if (!parameter)
    return;
  // The kind editors derive from this window, chosen by the parameter's exact class; a class
  // without an editor of its own is edited in the shared one.
  std::unique_ptr<TfrmWizardConfigParameter> form;
  // typeid compares the exact class: one derived from TWizardParameterChannel would not match the
  // channel test and would get the shared editor. A new kind therefore needs its own branch here.
  const std::type_info &kind = typeid(*parameter);
  if (kind == typeid(TWizardParameterChannel))
    form = std::make_unique<TfrmWizardConfigParameterChannel>(owner);
  else if (kind == typeid(TWizardParameterDimmers))
    form = std::make_unique<TfrmWizardConfigParameterDimmers>(owner);
  else if (kind == typeid(TWizardParameterMacro))
    form = std::make_unique<TfrmWizardConfigParameterMacro>(owner);
  else if (kind == typeid(TWizardParameterColor))
    form = std::make_unique<TfrmWizardConfigParameterColor>(owner);
  else if (kind == typeid(TWizardParameterPanTilt))
    form = std::make_unique<TfrmWizardConfigParameterPanTilt>(owner);
  else
    form = std::make_unique<TfrmWizardConfigParameter>(owner);
  // Blocks until the editor closes; form then deletes it at the end of the function, which also
  // detaches it from owner.
  form->Config(std::move(event), parameter, listController, presetList, wizardController);
}
