/*
 * Runs the patch window: the fixture list with its address, group and pair editors, the
 * channel-type table and the dialogs opened from its buttons. Load takes the options, exec runs
 * the window and Finish hands the result to the output. Selection changes pass through a short
 * timer into UpdateSelectionState, which loads the editors and the fixture test. Edits go through
 * the TPatchEditor or straight into the fixtures, and AfterChangeDeviceSettings then prepares the
 * tables derived from the patch and installs them in one pause. Rows find their fixtures by name,
 * so the list is rebuilt after a rename.
 */
#include "setup/frShowSetUp.h"

#include "pads/frWizardConfigPanTiltPosition.h"

#include "engine/ShowDefinition.h"
#include "fixtures/frFixtureEditor.h"
#include "fixtures/frFixtureEditorLocateChannels.h"
#include "fixtures/frImportFixture.h"
#include "fixtures/frExportFixtureWeb.h"
#include "fixtures/frFixtureKorvaneLibraryManager.h"
#include "fixtures/frImportFixtureWeb.h"
#include "fixtures/frImportFixtureShow.h"
#include "fixtures/frImportTextFile.h"
#include "setup/frShowSetupReplace.h"
#include "setup/frShowSetUpCopyProperties.h"
#include "setup/frShowSetupChangeChannel.h"
#include "setup/DipSwitch.h"
#include "setup/frDMXMap.h"
#include "setup/frShowSetupDeviceSequence.h"
#include "setup/frDefaultChannelValues.h"
#include "setup/frMinMax.h"
#include "setup/frShowSetUpGroupNames.h"
#include "setup/frShowSetUpParameterColors.h"
#include "setup/FixtureTest.h"
#include "setup/PatchExport.h"
#include "vis3d/editor/PatchReportHTML.h"
#include "scenes/classHTMLExport.h"
#include "vis3d/editor/fr3dLocationExportPDF.h"
#include "ui/sDialogs.h"
#include "setup/ShowSetUpGroups.h"
#include "engine/ParametersUtils.h"
#include "model/classProcessOutputExt.h"
#include "ledfx/engine/LedEditPattern.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "platform/Rtl.h"
#include "platform/WinColor.h"
#include "ui/DialogRoutines.h"
#include "ui/DMXUtils.h"
#include "ui/ScreenGeometry.h"
#include "ui/UIGlobalColors.h"
#include "ui/frMessageDialog.h"
#include "ui/sComboBox.h"
#include "wizards/classWizardController.h"
#include "engine/ShowSections.h"
#include "ui/WizardGroupNames.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "model/classMinMax.h"
#include "platform/MessageHooks.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "ui/sSpinEdit.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The order is that of the captions given to setHeaderLabels in setCaptions; a new column needs
// its place in both.
enum TColumn { colName, colModel, colUniverse, colChannel, colCount, colGroup, colPair, colNote, COLUMN_COUNT };

// Hooks are optional, and calling an empty std::function throws, so optional steps without a
// result go through here.
void call(const std::function<void()> &f) {
  if (f)
    f();
}

// Commands are bitmap buttons, so that each takes a letter of its own; the touch toggles stay
// plain buttons.
template <class T = TsBitBtn> T *button(QWidget *parent, QBoxLayout *layout, const char *name) {
  auto *b = new T(parent);
  b->setObjectName(QString::fromLatin1(name));
  layout->addWidget(b);
  return b;
}

TsSpinEdit *spin(QWidget *parent, QBoxLayout *layout, const char *name) {
  auto *s = new TsSpinEdit(parent);
  s->setObjectName(QString::fromLatin1(name));
  layout->addWidget(s);
  return s;
}

TsCheckBox *checkBox(QWidget *parent, QBoxLayout *layout, const char *name) {
  auto *c = new TsCheckBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  layout->addWidget(c);
  return c;
}

// The columns of the channel-type grid.
enum TChannelColumn { ccolFunction, ccolFade, ccolPriority, ccolBlackout, ccolDimmer, CHANNEL_COLUMN_COUNT };

// Text on a category colour: black when 0.9 x its luminance, rounded, is 128 or more.
bool BlackTextOn(TColor c) {
  // Pure green gives 0.9 x 0.587 x 255 = 134.7, rounded to 135, and takes black text; pure red
  // gives 0.9 x 0.299 x 255 = 68.6, rounded to 69, and takes white.
  return Round(0.9 * (0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c))) >= 128;
}

// Unchanged text is left alone, which spares the view a change notice and a repaint when a whole
// table is refreshed after one click.
void setCell(QTreeWidgetItem &row, int column, const QString &text) {
  if (row.text(column) != text)
    row.setText(column, text);
}

// The cursor shows work while it lives.
struct TWaitCursor {
  // Qt keeps override cursors on a stack, so every set needs exactly one restore. Leaving that to
  // the destructor covers early returns as well.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TfrmShowSetUp::TfrmShowSetUp(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmShowSetUp"));
  setModal(true);
  // Bursts of selection changes coalesce into one update of the selection state.
  tmrUpdateGrid = new QTimer(this);
  tmrUpdateGrid->setSingleShot(true);
  tmrUpdateGrid->setInterval(10);
  connect(tmrUpdateGrid, &QTimer::timeout, this, &TfrmShowSetUp::UpdateSelectionState);
  // setCaptions writes to the widgets and tabs made here, so this must run first.
  createControls();
  setCaptions();
}

TfrmShowSetUp::~TfrmShowSetUp() {
  // However the window goes, the output is the show's again.
  stopFixtureTest();
  releaseLedEdit();
}

// Fills the page tsChannelDef, which createControls must have made already. The check boxes write
// straight into the global settings when toggled, and for that reason Load ticks them with their
// signals blocked.
void TfrmShowSetUp::createExtras() {
  auto *extras = new QHBoxLayout(tsChannelDef);
  lvChannels = new TsListView(tsChannelDef);
  lvChannels->setObjectName(QStringLiteral("lvChannels"));
  lvChannels->setColumnCount(CHANNEL_COLUMN_COUNT);
  lvChannels->setRootIsDecorated(false);
  lvChannels->setUniformRowHeights(true);
  lvChannels->setAllColumnsShowFocus(true);
  lvChannels->setSelectionMode(QAbstractItemView::SingleSelection);
  lvChannels->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvChannels->header()->setSectionsMovable(false);
  lvChannels->header()->setStretchLastSection(false);
  // Every caption and cell shows whole; a narrow window scrolls the grid instead.
  lvChannels->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  extras->addWidget(lvChannels, 1);
  auto *side = new QVBoxLayout;
  extras->addLayout(side);
  btDefault = button(tsChannelDef, side, "btDefault");
  btParamColors = button(tsChannelDef, side, "btParamColors");
  side->addSpacing(12);
  btPanTiltCorrection = button(tsChannelDef, side, "btPanTiltCorrection");
  ckPTcorrEnabled = checkBox(tsChannelDef, side, "ckPTcorrEnabled");
  side->addSpacing(12);
  btDefaultChannelValues = button(tsChannelDef, side, "btDefaultChannelValues");
  ckDefaultChannelValuesAuto = checkBox(tsChannelDef, side, "ckDefaultChannelValuesAuto");
  ckUseCenterPosition = checkBox(tsChannelDef, side, "ckUseCenterPosition");
  btMinMax = button(tsChannelDef, side, "btMinMax");
  side->addSpacing(12);
  ckShowMasterDimmer = checkBox(tsChannelDef, side, "ckShowMasterDimmer");
  ckShowMasterStrobe = checkBox(tsChannelDef, side, "ckShowMasterStrobe");
  ckShowDMXInputFader = checkBox(tsChannelDef, side, "ckShowDMXInputFader");
  side->addStretch();

  connect(lvChannels, &QTreeWidget::itemPressed, this, &TfrmShowSetUp::lvChannelsMouseDown);
  connect(btDefault, &QPushButton::clicked, this, &TfrmShowSetUp::btDefaultClick);
  connect(btDefaultChannelValues, &QPushButton::clicked, this, &TfrmShowSetUp::btDefaultChannelValuesClick);
  connect(btParamColors, &QPushButton::clicked, this, &TfrmShowSetUp::btParamColorsClick);
  connect(btMinMax, &QPushButton::clicked, this, &TfrmShowSetUp::btMinMaxClick);
  // The correction window may have switched the correction on or off, so the box is read again
  // from the setting. Its signal is blocked because the toggled handler would install the
  // corrections once more.
  connect(btPanTiltCorrection, &QPushButton::clicked, this, [this] {
    call(FOnPanTiltCorrection);
    const QSignalBlocker block(ckPTcorrEnabled);
    ckPTcorrEnabled->setChecked(wpPTCorrActive);
  });
  // FOnRefreshPTCorr does the preparation outside the pause and returns the step that installs it.
  // An empty result means there is nothing to install, and no pause is asked for.
  connect(ckPTcorrEnabled, &QCheckBox::toggled, this, [this](bool on) {
    wpPTCorrActive = on;
    if (!FOnRefreshPTCorr)
      return;
    if (const std::function<void()> install = FOnRefreshPTCorr())
      runPaused(install);
  });
  // The inner lambda refers to the setting itself, not to a copy, so whatever is passed here must
  // outlive the window. The globals below do.
  const auto setting = [this](TsCheckBox *box, bool &value) {
    connect(box, &QCheckBox::toggled, this, [&value](bool on) { value = on; });
  };
  setting(ckDefaultChannelValuesAuto, wpAutoDefaultChannelValues);
  setting(ckUseCenterPosition, wpAutoDefaultChannelValuesUseWizardCenter);
  setting(ckShowMasterDimmer, wpShowMasterDimmer);
  setting(ckShowMasterStrobe, wpShowMasterStrobe);
  setting(ckShowDMXInputFader, wpShowDMXInputFader);
}

// Builds the whole window in an order that matters: the pages come first because createExtras,
// createMatrixTab and createOrderTabs fill them, and the signals are mostly connected at the end,
// when the widgets that the handlers touch exist.
void TfrmShowSetUp::createControls() {
  auto *main = new QVBoxLayout(this);
  pcMain = new TsPageControl(this);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  main->addWidget(pcMain, 1);
  // Each pair holds the address of a page member, so the loop both creates the page and stores it
  // in its member. The order here is the order of the tabs, and setCaptions names them by
  // position.
  for (auto [page, name] : {std::pair{&tsFixtures, "tsFixtures"}, std::pair{&tsMatrix, "tsMatrix"},
                            std::pair{&tsChannelDef, "tsChannelDef"}, std::pair{&tsParamOrder, "tsParamOrder"},
                            std::pair{&tsWizardParameters, "tsWizardParameters"},
                            std::pair{&tsProcessing, "tsProcessing"}, std::pair{&tsClockTime, "tsClockTime"}}) {
    *page = new QWidget(pcMain);
    (*page)->setObjectName(QString::fromLatin1(name));
    pcMain->addTab(*page, QString());
  }

  // The Fixtures tab: filter, list and address editors on the left, the buttons on the right.
  auto *fixtures = new QHBoxLayout(tsFixtures);
  auto *left = new QVBoxLayout;
  fixtures->addLayout(left, 1);
  edFilter = new TsEdit(tsFixtures);
  edFilter->setObjectName(QStringLiteral("edFilter"));
  edFilter->setClearButtonEnabled(true);
  left->addWidget(edFilter);
  lst = new TsListView(tsFixtures);
  lst->setObjectName(QStringLiteral("lst"));
  lst->setColumnCount(COLUMN_COUNT);
  lst->setRootIsDecorated(false);
  lst->setUniformRowHeights(true);
  lst->setAllColumnsShowFocus(true);
  lst->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lst->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Without tracking, a move is reported only while a button is held, and HoverRow works with none
  // pressed. Mouse events of an item view arrive at its viewport, so the filter for them is
  // installed there and not on the list.
  lst->setMouseTracking(true);
  lst->viewport()->installEventFilter(this);
  left->addWidget(lst, 1);
  auto *address = new QHBoxLayout;
  left->addLayout(address);
  edUniverse = spin(tsFixtures, address, "edUniverse");
  edChannel = spin(tsFixtures, address, "edChannel");
  // Return in an address field applies the field; it does not press the window's OK.
  edUniverse->installEventFilter(this);
  edChannel->installEventFilter(this);
  address->addSpacing(20);
  dip = new TDipSwitch(tsFixtures);
  dip->SetColor(UIBackColor);
  dip->SetForeColor(UITextColor);
  address->addWidget(dip);
  imgDev = new QLabel(tsFixtures);
  imgDev->setObjectName(QStringLiteral("imgDev"));
  imgDev->setFixedSize(32, 32);
  address->addWidget(imgDev);
  address->addStretch();
  ckTestFixtures = new TsCheckBox(tsFixtures);
  ckTestFixtures->setObjectName(QStringLiteral("ckTestFixtures"));
  address->addWidget(ckTestFixtures);
  btTouchCtrl = button<TsButton>(tsFixtures, address, "btTouchCtrl");
  btTouchShift = button<TsButton>(tsFixtures, address, "btTouchShift");
  for (TsButton *b : {btTouchCtrl, btTouchShift}) {
    b->setCheckable(true);
    b->setVisible(false);
  }

  auto *groups = new QHBoxLayout;
  left->addLayout(groups);
  // A caption, its drop-down list and the list's "Auto" button.
  const auto labelledBox = [this, groups](TsLabel *&label, TsComboBox *&box, TsBitBtn *&automatic, const char *name) {
    const QString n = QString::fromLatin1(name);
    label = new TsLabel(tsFixtures);
    label->setObjectName(QStringLiteral("lb") + n);
    groups->addWidget(label);
    box = new TsComboBox(tsFixtures);
    box->setObjectName(QStringLiteral("cb") + n);
    box->setMinimumWidth(180);
    groups->addWidget(box);
    automatic = new TsBitBtn(tsFixtures);
    automatic->setObjectName(QStringLiteral("bt") + n + QStringLiteral("Auto"));
    groups->addWidget(automatic);
  };
  labelledBox(lbGroup, cbGroup, btGroupAuto, "Group");
  labelledBox(lbPair, cbPair, btPairAuto, "Pair");
  groups->addStretch();
  createModelHint(left);
  // Key presses go to the list itself, unlike mouse moves, so it needs the filter too; eventFilter
  // tells the two apart by the watched object.
  lst->installEventFilter(this);

  auto *buttons = new QVBoxLayout;
  fixtures->addLayout(buttons);
  btNewFixture = button(tsFixtures, buttons, "btNewFixture");
  btNewFixtureLocateChannel = button(tsFixtures, buttons, "btNewFixtureLocateChannel");
  bTsEditFixture = button(tsFixtures, buttons, "bTsEditFixture");
  btDuplicateFixture = button(tsFixtures, buttons, "btDuplicateFixture");
  btRemoveFixture = button(tsFixtures, buttons, "btRemoveFixture");
  btImportFixture = button(tsFixtures, buttons, "btImportFixture");
  btImportFixtureWEB = button(tsFixtures, buttons, "btImportFixtureWEB");
  btImportFixturesShow = button(tsFixtures, buttons, "btImportFixturesShow");
  btCopyProperties = button(tsFixtures, buttons, "btCopyProperties");
  btReplaceDevice = button(tsFixtures, buttons, "btReplaceDevice");
  btGroupChangeName = button(tsFixtures, buttons, "btGroupChangeName");
  btGroupChangeChannel = button(tsFixtures, buttons, "btGroupChangeChannel");
  btFixUp = button(tsFixtures, buttons, "btFixUp");
  btFixDown = button(tsFixtures, buttons, "btFixDown");
  btExportFixture = button(tsFixtures, buttons, "btExportFixture");
  btExportFixtureWEB = button(tsFixtures, buttons, "btExportFixtureWEB");
  buttons->addStretch();
  btGroupNames = button(tsFixtures, buttons, "btGroupNames");
  btMovingPosition = button(tsFixtures, buttons, "btMovingPosition");
  btWizardSequence = button(tsFixtures, buttons, "btWizardSequence");
  connect(btWizardSequence, &QPushButton::clicked, this, &TfrmShowSetUp::btWizardSequenceClick);
  connect(btMovingPosition, &QPushButton::clicked, this, &TfrmShowSetUp::btMovingPositionClick);
  // A fixture is exported from the focused row: without one the buttons are off.
  btExportFixture->setEnabled(false);
  btExportFixtureWEB->setEnabled(false);

  auto *bottom = new QHBoxLayout;
  main->addLayout(bottom);
  btChannelMap = button(this, bottom, "btChannelMap");
  btCleanShow = button(this, bottom, "btCleanShow");
  btSetPassword = button(this, bottom, "btSetPassword");
  btExport = button(this, bottom, "btExport");
  // Off until Load has seen whether the hooks behind them are set.
  for (TsBitBtn *b : {btCleanShow, btSetPassword})
    b->setEnabled(false);
  mnuExport = new QMenu(this);
  mnuExport->setObjectName(QStringLiteral("mnuExport"));
  mnuExportAsPDF = mnuExport->addAction(QStringLiteral("PDF"));
  mnuExportAsPDF->setObjectName(QStringLiteral("mnuExportAsPDF"));
  connect(mnuExportAsPDF, &QAction::triggered, this, &TfrmShowSetUp::mnuExportAsPDFClick);
  mnuExportAsHTML = mnuExport->addAction(QStringLiteral("HTML"));
  mnuExportAsHTML->setObjectName(QStringLiteral("mnuExportAsHTML"));
  connect(mnuExportAsHTML, &QAction::triggered, this, &TfrmShowSetUp::mnuExportAsHTMLClick);
  connect(btExport, &QPushButton::clicked, this, [this] { mnuExport->popup(QCursor::pos()); });
  connect(btChannelMap, &QPushButton::clicked, this, &TfrmShowSetUp::btChannelMapClick);
  createExtras();
  createMatrixTab();
  createOrderTabs();
  btOrganize3D = button(this, bottom, "btOrganize3D");
  connect(btOrganize3D, &QPushButton::clicked, this, [this] {
    if (Options.Organize3D)
      Options.Organize3D();
  });
  bottom->addStretch();
  btOk = button(this, bottom, "btOk");
  btOk->setDefault(true);
  connect(btSetPassword, &QPushButton::clicked, this, [this] {
    if (Options.SetNewPassword)
      Options.SetNewPassword();
  });

  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(edFilter, &QLineEdit::textChanged, this, &TfrmShowSetUp::RefreshList);
  // Starting a running timer restarts it, so the update comes 10 ms after the last change of a
  // burst. Dragging over fifty rows thus loads the editors once, not fifty times.
  connect(lst, &QTreeWidget::itemSelectionChanged, this, [this] { tmrUpdateGrid->start(); });
  connect(edUniverse, &QSpinBox::valueChanged, this, &TfrmShowSetUp::edUniverseChange);
  connect(edChannel, &QSpinBox::valueChanged, this, &TfrmShowSetUp::edUniverseChange);
  connect(btImportFixture, &QPushButton::clicked, this, &TfrmShowSetUp::btImportFixtureClick);
  connect(btExportFixture, &QPushButton::clicked, this, &TfrmShowSetUp::btExportFixtureClick);
  // The row is null when the list loses its current item; RowDevice then gives null and both
  // export buttons go off.
  connect(lst, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *row) {
    btExportFixture->setEnabled(RowDevice(row) != nullptr);
    btExportFixtureWEB->setEnabled(RowDevice(row) != nullptr);
  });
  connect(btImportFixtureWEB, &QPushButton::clicked, this, &TfrmShowSetUp::btImportFixtureWEBClick);
  connect(btExportFixtureWEB, &QPushButton::clicked, this, &TfrmShowSetUp::btExportFixtureWEBClick);
  connect(btNewFixture, &QPushButton::clicked, this, &TfrmShowSetUp::btNewFixtureClick);
  connect(btNewFixtureLocateChannel, &QPushButton::clicked, this, &TfrmShowSetUp::btNewFixtureLocateChannelClick);
  connect(btImportFixturesShow, &QPushButton::clicked, this, &TfrmShowSetUp::btImportFixturesShowClick);
  connect(btReplaceDevice, &QPushButton::clicked, this, &TfrmShowSetUp::btReplaceDeviceClick);
  // Shared by the button and the double click: Qt lets a slot take fewer arguments than its signal
  // sends. The focused row counts here, not the selection.
  const auto editFocused = [this] {
    if (const QTreeWidgetItem *row = lst->currentItem())
      EditDevice(row->text(colName), false);
  };
  connect(bTsEditFixture, &QPushButton::clicked, this, editFocused);
  connect(lst, &QTreeWidget::itemDoubleClicked, this, editFocused);
  connect(btDuplicateFixture, &QPushButton::clicked, this, &TfrmShowSetUp::btDuplicateFixtureClick);
  connect(btRemoveFixture, &QPushButton::clicked, this, &TfrmShowSetUp::btRemoveFixtureClick);
  connect(btGroupChangeName, &QPushButton::clicked, this, &TfrmShowSetUp::btGroupChangeNameClick);
  connect(btCopyProperties, &QPushButton::clicked, this, &TfrmShowSetUp::btCopyPropertiesClick);
  connect(btGroupChangeChannel, &QPushButton::clicked, this, &TfrmShowSetUp::btGroupChangeChannelClick);
  connect(btFixUp, &QPushButton::clicked, this, &TfrmShowSetUp::btFixUpClick);
  connect(btFixDown, &QPushButton::clicked, this, &TfrmShowSetUp::btFixDownClick);
  connect(btCleanShow, &QPushButton::clicked, this, &TfrmShowSetUp::btCleanShowClick);
  // clicked comes from the operator alone, so a setChecked in stopFixtureTest does not clear the
  // selection through this handler.
  connect(ckTestFixtures, &QCheckBox::clicked, this, [this] {
    // The test starts from no selection: the operator picks what to light.
    lst->clearSelection();
    ProcessDMX();
  });
  // Connected after the pages are added, because adding the first tab already changes the current
  // one and the handler would run on a window half built.
  connect(pcMain, &QTabWidget::currentChanged, this, [this] {
    pageControlChange();
    ProcessDMX();
  });
  connect(cbGroup, &QComboBox::activated, this, &TfrmShowSetUp::cbGroupChange);
  connect(cbPair, &QComboBox::activated, this, &TfrmShowSetUp::cbPairChange);
  connect(btGroupAuto, &QPushButton::clicked, this, &TfrmShowSetUp::btGroupAutoClick);
  connect(btGroupNames, &QPushButton::clicked, this, &TfrmShowSetUp::btGroupNamesClick);
  connect(btPairAuto, &QPushButton::clicked, this, &TfrmShowSetUp::btPairAutoClick);
  connect(btTouchCtrl, &QPushButton::toggled, this, [this](bool down) { lst->SetForceKeyCtrl(down); });
  connect(btTouchShift, &QPushButton::toggled, this, [this](bool down) { lst->SetForceKeyShift(down); });
}

void TfrmShowSetUp::setCaptions() {
  setWindowTitle(lShowSetUpCaption);
  // Matched to the pages by position. The loop runs to the number of tabs, so a page added in
  // createControls needs a caption at the same place, or the read goes past the end of the array.
  const QString tabs[] = {ltsFixtures, lMatrixPosition, ltsExtras, lParameterOrder, lWizards, lProcessing, lClockTime};
  for (int i = 0; i < pcMain->count(); ++i)
    pcMain->setTabText(i, tabs[i]);
  btOk->setText(lOk);
  btChannelMap->setText(lChannelMap);
  btCleanShow->setText(lbtCleanShow);
  btSetPassword->setText(lbtSetPassword);
  btExport->setText(lExportFixtureListAs);
  btOrganize3D->setText(lFramePosition3D);
  lst->setHeaderLabels({lName, lManufacturer + u'/' + lModel, lUniverse, lChannel, lChannelCount, lWizardGroup,
                        lWizardPair, lNote});
  btNewFixture->setText(lNewFixture);
  btNewFixtureLocateChannel->setText(lNewFixtureLocateChannel);
  bTsEditFixture->setText(lEditFixture);
  btRemoveFixture->setText(lRemoveFixture);
  btDuplicateFixture->setText(lDuplicateFixture);
  btImportFixture->setText(lImportFixture);
  btImportFixtureWEB->setText(lImportFixtureWEB);
  btImportFixturesShow->setText(lImportFixtureShow);
  btCopyProperties->setText(lCopyProperties);
  btReplaceDevice->setText(lbtWizardReplaceDevice);
  btGroupChangeName->setText(lFixGroupChangeName + QStringLiteral("..."));
  btGroupChangeChannel->setText(lFixGroupChangeChannel + QStringLiteral("..."));
  btFixUp->setText(lUp);
  btFixDown->setText(lDown);
  btExportFixture->setText(lExportFixture);
  btExportFixtureWEB->setText(lExportFixtureWEB);
  ckTestFixtures->setText(lTestFixtures);
  lbGroup->setText(lWizardGroup);
  lbPair->setText(lWizardPair);
  btGroupAuto->setText(lAuto);
  btPairAuto->setText(lAuto);
  btGroupNames->setText(lWizardGroupParameters);
  btMovingPosition->setText(lWizardMovingPosition);
  btWizardSequence->setText(lDeviceSequence);
  lvChannels->setHeaderLabels({lParameterFunction, lDoFade, lPriority, lDoBlackout, lDoDimmer});
  btDefault->setText(lDefaultValues);
  btParamColors->setText(lParamColors);
  btPanTiltCorrection->setText(lfrPTCorr);
  ckPTcorrEnabled->setText(lfrPTCorrEnabled);
  btDefaultChannelValues->setText(lDefaultChannelValues);
  ckDefaultChannelValuesAuto->setText(lDefaultChannelValuesAuto);
  ckUseCenterPosition->setText(lWizardUseCenterPositionIfdefined);
  btMinMax->setText(lMinMaxTables);
  ckShowMasterDimmer->setText(lShowMasterDimmerOnMainWindow);
  ckShowMasterStrobe->setText(lShowMasterStrobeOnMainWindow);
  ckShowDMXInputFader->setText(lShowDMXInputOnMainWindow);
  btTouchCtrl->setText(QStringLiteral("Ctrl"));
  btTouchShift->setText(QStringLiteral("Shift"));
  setTabCaptions();
  setOrderCaptions();
}

// ---------------------------------------------------------------------------------------------
// Entry and close

void TfrmShowSetUp::Load(const TShowSetUpOptions &options) {
  // The options are copied, but the pointers in them stay borrowed: the show's objects must live
  // for as long as the window uses them.
  Options = options;
  Devices = options.Devices;
  btSetPassword->setEnabled(bool(options.SetNewPassword));
  btCleanShow->setEnabled(bool(FOnCleanShow));
  // The test needs both the output buffer and its flag; ProcessDMX returns at once when either is
  // missing, so the boxes are off in that case.
  for (TsCheckBox *box : {ckTestFixtures, ckTestFixturesMatrix})
    box->setEnabled(options.ProcessOutputTest && options.TestFixtures);
  btPanTiltCorrection->setEnabled(bool(FOnPanTiltCorrection));
  btGroupNames->setEnabled(options.WizardController != nullptr);
  btMovingPosition->setEnabled(options.WizardController && options.WizardFixturePositionsList);
  for (auto [box, value] : {std::pair{ckPTcorrEnabled, wpPTCorrActive},
                            std::pair{ckDefaultChannelValuesAuto, wpAutoDefaultChannelValues},
                            std::pair{ckUseCenterPosition, wpAutoDefaultChannelValuesUseWizardCenter},
                            std::pair{ckShowMasterDimmer, wpShowMasterDimmer},
                            std::pair{ckShowMasterStrobe, wpShowMasterStrobe},
                            std::pair{ckShowDMXInputFader, wpShowDMXInputFader}}) {
    // Showing a setting is not changing it: with signals on, the pan and tilt box would run its
    // toggled handler and install the corrections while the window is still loading.
    const QSignalBlocker block(box);
    box->setChecked(value);
  }
  RefreshChannelConfigList();
  btOrganize3D->setVisible(bool(options.Organize3D));
  // A named sequence gets its name after the number: index 0 with the name "Wave" ends in " 1:
  // Wave", and without a name it ends in " 1".
  for (size_t k = 0; k < FSequenceFreeForm.size(); ++k) {
    FSequenceFreeForm[k] = lSequenceFreeForm + u' ' + QString::number(k + 1);
    if (!options.FreeFormNames[k].isEmpty())
      FSequenceFreeForm[k] += QStringLiteral(": ") + options.FreeFormNames[k];
  }
  FneedAZFit = false;
  loadMatrixTab();
  loadOrderTabs();
  FShowModels = options.ShowModels;
  loadModelHint();
  // Edits are routed through this object, so it must exist before a handler such as
  // edUniverseChange can use it. Until Load has set Devices, RowDevice gives null and that handler
  // returns early.
  Editor = std::make_unique<TPatchEditor>(TPatchRefs{Devices, options.RunPaused, options.StructureChanged, options.Readdressed});
  pcMain->setCurrentIndex(0);
  // Over the work area of the monitor it opens on; once framed, the frame is fitted inside it.
  if (const QRect area = WorkAreaOf(this); !area.isEmpty())
    setGeometry(area);
  // Arms Finish again, which otherwise returns at once after its first run; a window loaded a
  // second time would then hand nothing over.
  FFinished = false;
  RefreshList();
}

// Closing the window passes through done, which already calls Finish. The call here then returns
// at once, and it does the work if exec ended some other way.
bool TfrmShowSetUp::Setup(const TShowSetUpOptions &options) {
  Load(options);
  exec();
  Finish();
  return FneedAZFit;
}

void TfrmShowSetUp::Finish() {
  if (FFinished)
    return;
  // Set before the work starts, so that a second call from done, Setup or elsewhere cannot hand
  // the patch over twice.
  FFinished = true;
  tmrUpdateGrid->stop();
  stopFixtureTest();
  lst->clearSelection();
  // The boxes' settings stand as they are left; the fine types follow their coarse types' flags,
  // handed to the output with the patch.
  wpAutoDefaultChannelValues = ckDefaultChannelValuesAuto->isChecked();
  wpAutoDefaultChannelValuesUseWizardCenter = ckUseCenterPosition->isChecked();
  wpPTCorrActive = ckPTcorrEnabled->isChecked();
  // The order is not applied yet: finishOrderTabs returns a step that runs later, inside the pause
  // of afterChangeDeviceSettings.
  const std::function<void()> order = finishOrderTabs();
  finishModelHint();
  // One pause hands over the patch, the processing order and the LED pattern's release.
  afterChangeDeviceSettings(true, order);
  releaseLedEdit();
}

// Accepting and rejecting both end in done, so Finish runs whichever way the dialog is closed.
// Nothing is rolled back on a reject, since the edits are already in the fixtures.
void TfrmShowSetUp::done(int result) {
  // The output is the show's again before the window goes.
  stopFixtureTest();
  QDialog::done(result);
  Finish();
}

// Unticks both boxes without their signals, then calls ProcessDMX once, which finds neither test
// on and ends the test. Calling it with no test running is allowed, and both done and Finish do
// so.
void TfrmShowSetUp::stopFixtureTest() {
  for (TsCheckBox *box : {ckTestFixtures, ckTestFixturesMatrix}) {
    const QSignalBlocker block(box);
    box->setChecked(false);
  }
  ProcessDMX();
}

// ---------------------------------------------------------------------------------------------
// The list

QString TfrmShowSetUp::noteOf(const TDevice &device) const {
  // Collects the remarks that apply and joins them with commas: a fixture that is only for 3D and
  // has LedFrameZ 2 reads as the 3D remark followed by ", Z=2". A fixture with none gets an empty
  // cell.
  QStringList notes;
  if (device.OnlyFor3D)
    notes << lNoteOnly3d;
  if (device.LedFrameUseZ)
    notes << QStringLiteral("Z=") + QString::number(device.LedFrameZ);
  if (device.FixType == ftLEDPanel && device.GetLedFrameFillMode() == 5)
    notes << lNoteDirectMapping;
  return notes.join(QStringLiteral(", "));
}

// The generator's row keeps its name, group, pair and note but shows no model, address or channel
// count. The fixture's address in memory is kept in the name cell's data, while RowDevice looks
// the fixture up by its name.
void TfrmShowSetUp::fillRow(QTreeWidgetItem &row, const TDevice &device, bool generator) const {
  row.setText(colName, device.DeviceName);
  row.setData(colName, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&device)));
  if (generator) {
    for (int c : {colModel, colUniverse, colChannel, colCount})
      row.setText(c, QString());
  } else {
    row.setText(colModel, device.Manufacturer + u'/' + device.Model);
    row.setText(colUniverse, QString::number(UniverseOf(device.StartChannel)));
    row.setText(colChannel, QString::number(ChannelOf(device.StartChannel)));
    row.setText(colCount, QString::number(device.ChannelCount));
  }
  row.setText(colGroup, WizardGroupDisplayName(Options.GroupNames, device.WizardGroup));
  row.setText(colPair, device.PairName);
  row.setText(colNote, noteOf(device));
}

// Rebuilds all rows from the patch and the filter. Signals are blocked, so the update of the
// selection state is started by hand at the end. One fixture at most comes back selected, the
// focused one; callers that need the whole selection call SelectDevices afterwards.
void TfrmShowSetUp::RefreshList() {
  if (!Devices)
    return;
  const QTreeWidgetItem *focused = lst->currentItem();
  // A row that has the focus but is not selected is not remembered, or the refresh would select
  // something the operator had not.
  const QString remembered = focused && focused->isSelected() ? focused->text(colName) : QString();
  TWaitCursor wait;
  lst->setUpdatesEnabled(false);
  const QSignalBlocker block(lst);
  lst->clear();
  const QString filter = edFilter->text();
  QList<QTreeWidgetItem *> rows;
  rows.reserve(Devices->Count());
  QTreeWidgetItem *selected = nullptr;
  // Index 0 is the place of the LED generator, which is left out of the list unless
  // SuperLedVisible is set.
  for (int i = Options.SuperLedVisible ? 0 : 1; i < Devices->Count(); ++i) {
    const TDevice &d = *Devices->Get(i);
    // One match is enough: the text may stand in the name, the manufacturer or the model, in any
    // letter case. An empty filter keeps everything.
    if (!filter.isEmpty() && !d.DeviceName.contains(filter, Qt::CaseInsensitive) &&
        !d.Manufacturer.contains(filter, Qt::CaseInsensitive) && !d.Model.contains(filter, Qt::CaseInsensitive))
      continue;
    auto *row = new QTreeWidgetItem;
    fillRow(*row, d, i == 0 && d.IsForSuperColor);
    if (!remembered.isEmpty() && d.DeviceName == remembered)
      selected = row;
    rows << row;
  }
  // Added in one call while painting is off, so a long patch does not redraw row by row.
  lst->addTopLevelItems(rows);
  if (selected) {
    lst->setCurrentItem(selected);
    selected->setSelected(true);
  }
  lst->setUpdatesEnabled(true);
  if (selected)
    lst->scrollToItem(selected, QAbstractItemView::PositionAtCenter);
  tmrUpdateGrid->start();
}

// The text of the name cell is the key, so a row keeps finding its fixture only while the two
// names agree. After a rename the list must be rebuilt, or the lookup misses.
TDevice *TfrmShowSetUp::RowDevice(const QTreeWidgetItem *item) const {
  return item && Devices ? Devices->GetDevice(item->text(colName)) : nullptr;
}

// Gives the fixtures in list order, not in the order they were clicked. Fixtures hidden by the
// filter have no row and are absent. The LED generator can be among them, so callers that must not
// touch it filter it out themselves.
std::vector<TDevice *> TfrmShowSetUp::SelectedDevices() const {
  std::vector<TDevice *> devices;
  for (int i = 0; i < lst->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *row = lst->topLevelItem(i);
    if (row->isSelected())
      if (TDevice *d = RowDevice(row))
        devices.push_back(d);
  }
  return devices;
}

// Answers only for a selection of exactly one row: none, several or the LED generator give null.
// The address editors and the single-fixture buttons depend on this.
TDevice *TfrmShowSetUp::GetSelectedDevice() const {
  const QList<QTreeWidgetItem *> selected = lst->selectedItems();
  if (selected.size() != 1)
    return nullptr;
  TDevice *d = RowDevice(selected.front());
  return d && !d->IsForSuperColor ? d : nullptr;
}

// Selects the rows of these fixtures, typically after RefreshList has thrown the old rows away.
// Fixtures without a row, for example because of the filter, are passed over.
void TfrmShowSetUp::SelectDevices(const std::vector<TDevice *> &devices) {
  const QSignalBlocker block(lst);
  lst->clearSelection();
  QTreeWidgetItem *first = nullptr;
  for (int i = 0; i < lst->topLevelItemCount(); ++i) {
    QTreeWidgetItem *row = lst->topLevelItem(i);
    const TDevice *d = RowDevice(row);
    if (d && std::find(devices.begin(), devices.end(), d) != devices.end()) {
      row->setSelected(true);
      if (!first)
        first = row;
    }
  }
  // NoUpdate moves the focus without touching the selection; the plain call would leave just this
  // one row selected.
  if (first)
    lst->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
  tmrUpdateGrid->start();
}

void TfrmShowSetUp::UpdateSelectionState() {
  // The method may also be called directly, and a pending timeout would then repeat the same work.
  tmrUpdateGrid->stop();
  if (!Devices)
    return;
  const std::vector<TDevice *> selected = SelectedDevices();
  bool generatorSelected = false;
  // The first and last places of the selection in the patch, not in the filtered list, since
  // moving works on the patch. The LED generator is left out, so both stay -1 when it is the whole
  // selection.
  int first = -1, last = -1;
  for (int i = 0; i < Devices->Count(); ++i) {
    const TDevice *d = Devices->Get(i);
    if (std::find(selected.begin(), selected.end(), d) == selected.end())
      continue;
    if (d->IsForSuperColor) {
      generatorSelected = true;
      continue;
    }
    if (first < 0)
      first = i;
    last = i;
  }
  TDevice *current = GetSelectedDevice();
  if (current) {
    // Setting ranges and values fires edUniverseChange. While this flag is down, that handler
    // moves nothing, and merely selecting a fixture does not re-address it. The ranges come before
    // the values, which would otherwise be clamped to those of the previous fixture.
    wCanChangeUniverseChannelValue = false;
    if (current->FixType == ftLEDPanel)
      edUniverse->setRange(0, CHANNEL_COUNT_EXT_CONST / UNIVERSE_SIZE - 1);
    else
      edUniverse->setRange(0, CHANNEL_COUNT_CONST / UNIVERSE_SIZE - 1);
    edChannel->setRange(1, MaxEditorChannel(*current));
    edUniverse->setValue(UniverseOf(current->StartChannel));
    edChannel->setValue(ChannelOf(current->StartChannel));
    dip->SetValue(ChannelOf(current->StartChannel));
    wCanChangeUniverseChannelValue = true;
  }
  const bool one = current != nullptr;
  edUniverse->setEnabled(one);
  edChannel->setEnabled(one);
  btDuplicateFixture->setEnabled(one);
  const int count = static_cast<int>(selected.size());
  // The generator alone cannot be removed or replaced. Selected together with fixtures it does not
  // stand in the way, because the handlers skip it.
  btRemoveFixture->setEnabled(count > 0 && !(count == 1 && generatorSelected));
  // Place 0 belongs to the generator, so place 1 is the top for a fixture and the first selected
  // one must stand at 2 or later to move up. In a patch of five entries the last place is 4, and a
  // selection reaching it cannot move down.
  btFixUp->setEnabled(!generatorSelected && first >= 2);
  btFixDown->setEnabled(!generatorSelected && last >= 1 && last < Devices->Count() - 1);
  btGroupChangeName->setEnabled(count >= 2);
  bTsEditFixture->setEnabled(one);
  btReplaceDevice->setEnabled(count > 0 && !(count == 1 && generatorSelected));
  btCopyProperties->setEnabled(first >= 0);
  btGroupChangeChannel->setEnabled(first >= 0);
  if (one) {
    imgDev->setPixmap(QPixmap::fromImage(current->GetDeviceIcon()));
    imgDev->setVisible(true);
  } else {
    imgDev->setVisible(false);
  }
  loadGroupBoxes(selected, current);
  ProcessDMX();
}

void TfrmShowSetUp::loadGroupBoxes(const std::vector<TDevice *> &selected, const TDevice *current) {
  // Both lists are rebuilt for each selection, and their signals stay blocked so that the boxes
  // announce nothing while they are filled.
  const QSignalBlocker blockGroup(cbGroup);
  const QSignalBlocker blockPair(cbPair);
  cbGroup->clear();
  cbPair->clear();
  cbGroup->setEnabled(!selected.empty());
  if (!selected.empty()) {
    // The "no group" entry takes item 0, so group g stands at item g + 1: group 0 is item 1.
    // cbGroupChange subtracts the same one again.
    QStringList names{lWizardNoGroup};
    for (int g = 0; g < WIZARD_GROUP_COUNT; ++g)
      names << WizardGroupDisplayName(Options.GroupNames, g);
    cbGroup->addItems(names);
    // No item for a fixture without a group, nor without one current fixture.
    cbGroup->setCurrentIndex(current && current->WizardGroup >= 0 && current->WizardGroup < WIZARD_GROUP_COUNT
                                 ? current->WizardGroup + 1
                                 : -1);
  }
  if (current && Devices) {
    cbPair->addItems(PairCandidates(*Devices, *current));
    // A pair name that names no candidate (a fixture gone from the show) shows "No pair".
    cbPair->setCurrentIndex(std::max<int>(0, cbPair->findText(current->PairName, Qt::MatchExactly)));
  }
  // Without a single current fixture the pair list stays empty and the box is off, since a pair is
  // set for one fixture at a time.
  cbPair->setEnabled(current && cbPair->count() > 0);
}

// ---------------------------------------------------------------------------------------------
// Addressing

void TfrmShowSetUp::edUniverseChange() {
  // The switches follow the editor even while the flag below is down, so they agree with it when a
  // selection is loaded.
  dip->SetValue(edChannel->value());
  if (!wCanChangeUniverseChannelValue)
    return;
  QTreeWidgetItem *row = lst->currentItem();
  TDevice *d = row ? RowDevice(row) : nullptr;
  // The focused row need not be the selected one: Ctrl + click can leave the focus on a row it has
  // just deselected. The address is applied only when both name the same fixture.
  if (!d || d != GetSelectedDevice())
    return;
  Editor->SetAddress(*d, edUniverse->value(), edChannel->value());
  // The cells are read back from the fixture, so they show the start it holds after SetAddress and
  // not what the editors asked for.
  row->setText(colUniverse, QString::number(UniverseOf(d->StartChannel)));
  row->setText(colChannel, QString::number(ChannelOf(d->StartChannel)));
  AfterChangeDeviceSettings();
  // A tested fixture lights at its new address.
  ProcessDMX();
}

// With Shift and Alt held, passing the mouse over a fixture moves the selected one to an address
// proposed from the hovered fixture and the selected one's channel count. It is called on each
// mouse move, so the address changes without a click.
void TfrmShowSetUp::HoverRow(QTreeWidgetItem *item, Qt::KeyboardModifiers modifiers) {
  if (!item || !(modifiers & Qt::ShiftModifier) || !(modifiers & Qt::AltModifier))
    return;
  const TDevice *hovered = RowDevice(item);
  TDevice *current = GetSelectedDevice();
  // The LED generator shows no address; the moving fixture itself would chase its own row.
  if (!hovered || hovered->IsForSuperColor || !current || hovered == current)
    return;
  const TUniverseChannel p = ProposeAddressAfter(*hovered, current->ChannelCount);
  {
    // With signals on, the first setValue would apply the new universe with the old channel and
    // place the fixture at an address nobody asked for. Blocked, the two values go out together in
    // the single call below.
    const QSignalBlocker blockUniverse(edUniverse);
    const QSignalBlocker blockChannel(edChannel);
    edUniverse->setValue(p.Universe);
    edChannel->setValue(p.Channel);
  }
  edUniverseChange();
}

bool TfrmShowSetUp::eventFilter(QObject *watched, QEvent *event) {
  if ((watched == edUniverse || watched == edChannel) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Turns the typed text into the editor's value first. That signals a change only when the
      // value differs, so the field is applied explicitly afterwards, and the key is then taken as
      // handled.
      static_cast<TsSpinEdit *>(watched)->interpretText();
      edUniverseChange();
      return true;
    }
  }
  if (watched == lst && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Combinations with Ctrl or Alt stay with the list. A plain digit or space that lstKeyPress
    // takes ends here, so the list does not also act on it.
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && lstKeyPress(key->text()))
      return true;
  }
  // The move is passed on after HoverRow, so the list still sees it.
  if (watched == lst->viewport() && event->type() == QEvent::MouseMove) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    HoverRow(lst->itemAt(mouse->position().toPoint()), mouse->modifiers());
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmShowSetUp::AfterChangeDeviceSettings() { afterChangeDeviceSettings(false); }

// Brings everything derived from the patch up to date after an edit, and with closing set also
// hands over what Finish prepared. The work has two halves: tables are made first while the output
// runs, then installed together in the pause, which keeps the pause short.
void TfrmShowSetUp::afterChangeDeviceSettings(bool closing, const std::function<void()> &closingOrder) {
  if (!Devices)
    return;
  Devices->RefreshChannelNames();
  Devices->RefreshSequences();
  // The channel types and universes in use publish themselves entry by entry while the output
  // runs. The rest of what the output reads of the patch is made apart meanwhile, then handed over
  // in one pause: no cycle sees limits cleared back to 0 and 255, a fine type with its old fade
  // flags, or buffers half reset.
  RefreshDeviceListTables(*Devices);
  // The limits are built into an object of their own from the options' table, or from the global
  // one when none was given. InstallLimits puts them in place below.
  const std::unique_ptr<TMinMaxLimits> limits =
      (Options.MinMaxTable ? *Options.MinMaxTable : wpMinMaxTable()).PrepareLimits(*Devices);
  // A copy: CopyChannelFadePriorityToFine works on it here, and the result replaces the global
  // table inside the pause.
  TChannelFadePriority fades = GlobalChannelFadePriority;
  if (closing)
    CopyChannelFadePriorityToFine(fades);
  // Like the defaults below, this hook prepares now and returns the step that installs. An empty
  // hook or an empty result is skipped by call.
  const std::function<void()> corrections = FOnRefreshPTCorr ? FOnRefreshPTCorr() : nullptr;
  // Built only while the automatic table is switched on, so values set by hand are not replaced.
  const std::function<void()> defaults =
      wpAutoDefaultChannelValues && FOnAutoDefaultChannelValues ? FOnAutoDefaultChannelValues() : nullptr;
  if (closing)
    call(Options.ClosingPrepared);
  // The lambda uses locals by reference, so the pause must run it before returning. Anything that
  // takes long belongs above this line, because the output waits here.
  runPaused([&] {
    call(FOnSyncLedFrames);
    call(corrections);
    TMinMaxTable::InstallLimits(*limits);
    call(defaults);
    if (closing) {
      fades.AssignTo(GlobalChannelFadePriority);
      call(closingOrder);
      dropLedEditPosition();
      call(Options.ClosingPaused);
    }
  });
  RefreshLedFrameLists();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TfrmShowSetUp::refreshAfterStructure() {
  // The list first, so that the rows match the fixtures as they now are; the derived tables and
  // the LED frame lists follow.
  RefreshList();
  AfterChangeDeviceSettings();
}

// Asks for the file and the address, then imports either a fixture file or text from another
// console. An error and added fixtures are handled independently, so fixtures that were added
// still reach the list when an error is reported too.
void TfrmShowSetUp::btImportFixtureClick() {
  // The options may supply another dialog. A factory that returns null is treated like a cancelled
  // import.
  std::unique_ptr<IFixtureImportDialog> dialog =
      Options.ImportDialog ? Options.ImportDialog(this) : std::make_unique<TfrmImportFixture>(this);
  TFixtureImportChoice choice;
  // New fixtures go after the patch, not over the first fixture at channel 1.
  if (Devices)
    choice.Channel = NextFreeStartChannel(*Devices);
  if (!dialog || !dialog->Import(choice))
    return;
  QString error;
  std::vector<TDevice *> added;
  if (choice.FileType == 0) {
    added = Editor->ImportFixtureFile(choice, error);
  } else {
    // Another console's text, pasted or loaded in its own window.
    TfrmImportTextFile textWindow(this);
    // Every type other than 0 and ftRegia is read as ftAvolites.
    textWindow.FileType = choice.FileType == ftRegia ? ftRegia : ftAvolites;
    if (!textWindow.Execute())
      return;
    added = Editor->ImportFixtureText(choice, textWindow.Text(), error);
  }
  if (!error.isEmpty())
    pErr(error);
  if (!added.empty())
    refreshAfterStructure();
}

void TfrmShowSetUp::btImportFixtureWEBClick() {
  TfrmImportFixtureWeb dialog(this);
  TFixtureImportChoice choice;
  if (!dialog.Import(choice))
    return;
  QString error;
  const std::vector<TDevice *> added = Editor->ImportFixtureFile(choice, error);
  if (!error.isEmpty())
    pErr(error);
  if (!added.empty())
    refreshAfterStructure();
}

void TfrmShowSetUp::btExportFixtureWEBClick() {
  if (const TDevice *device = RowDevice(lst->currentItem())) {
    TfrmExportFixtureWeb dialog(this);
    dialog.WebExport(*device);
  }
}

void TfrmShowSetUp::keyPressEvent(QKeyEvent *event) {
  // The reviewers' tool of the web fixture library has no menu entry: Shift+F8 only.
  if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::ShiftModifier) {
    TfrmFixtureKorvaneLibraryManager tool(this);
    tool.Execute();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmShowSetUp::mnuExportAsPDFClick() {
  if (!Devices)
    return;
  Tfrm3dLocationExportPDF dialog(this);
  dialog.ExportOnlyFixtures(*Devices, Options.GroupNames);
}

void TfrmShowSetUp::mnuExportAsHTMLClick() {
  if (!Devices)
    return;
  THTMLExport report;
  const bool chosen =
      report.DialogExecute([this](const QString &filter) { return ChooseSaveFileName(this, filter); });
  if (!chosen)
    return;
  // The order is fixed: the file is started, filled, then ended, and a failure to save is reported
  // from the result of EndFile.
  report.StartFile(wpFileName);
  ExportPatchHTMLTable(report, *Devices, Options.GroupNames);
  if (!report.EndFile())
    pErr(lErrSaveFile);
}

void TfrmShowSetUp::btExportFixtureClick() {
  const TDevice *device = RowDevice(lst->currentItem());
  if (!device)
    return;
  const QString chosen = ChooseSaveFileName(
      this, QtDialogFilter(QStringLiteral("fixture (*.fixture)|*.fixture") + lAllFiles),
      wpBaseDir + QStringLiteral("fixtures"));
  if (chosen.isEmpty())
    return;
  QString error;
  // A file that cannot be written is the operator's to know, not the program's general handler's.
  if (!WriteFixtureFile(*device, ExportFixtureFileName(chosen), error)) {
    pErr(lErrSaveFile);
    return;
  }
  RefreshList();
}

// Runs the editor directly on the given fixture, for a fixture of the patch as well as for a new
// one not yet in it. Options.RunFixtureEditor, when set, takes the place of the modal run and
// supplies the result.
int TfrmShowSetUp::runFixtureEditor(TDevice &device, bool ledFrame) {
  TfrmFixtureEditor editor(this, Options.ProcessOutputScene, Devices);
  editor.RunPaused = Options.RunPaused;
  editor.Load(&device, LEDMaxWidth, LEDMaxHeight, ledFrame, FOnRenameDevice);
  return Options.RunFixtureEditor ? Options.RunFixtureEditor(editor) : editor.exec();
}

// Returns 0, the value of QDialog::Rejected, when no such fixture exists or it is the LED
// generator; the editor is not opened then.
int TfrmShowSetUp::EditDevice(const QString &name, bool ledFrame) {
  TDevice *device = Devices ? Devices->GetDevice(name) : nullptr;
  if (!device || device->IsForSuperColor)
    return 0;
  const int result = runFixtureEditor(*device, ledFrame);
  // Whatever the result, the edits are in the fixture: whoever copied its roles or its
  // geometry takes them again.
  Editor->Edited();
  if (result == QDialog::Accepted)
    call(FOnRefreshDeviceList);
  refreshAfterStructure();
  return result;
}

void TfrmShowSetUp::btNewFixtureClick() {
  if (!Devices)
    return;
  // The new fixture stays outside the patch while it is edited. Cancelling just lets the pointer
  // free it, with nothing to take back from the list.
  auto device = std::make_unique<TDevice>();
  device->DeviceName = Devices->NewFixtureName(lNewDevice, 1);
  if (runFixtureEditor(*device, false) != QDialog::Accepted)
    return;
  addEditedFixture(std::move(device));
}

void TfrmShowSetUp::btNewFixtureLocateChannelClick() {
  if (!Devices || !Options.ProcessOutputScene)
    return;
  auto device = std::make_unique<TDevice>();
  device->DeviceName = Devices->NewFixtureName(lNewDevice, 1);
  // The locator's buffer reaches the outputs only while the program switch is down; it goes back
  // to where it was however the windows end.
  std::atomic<bool> *program = Options.ProgramSwitch;
  // exchange raises the switch and returns its earlier state in one step: a switch that was up
  // (false) becomes true here and goes back to false on the way out.
  const bool programWasDown = program && program->exchange(true);
  // Used as a scope guard: its deleter does not delete, it stores the old state, and so covers
  // each return below. With a null switch the deleter is not run.
  const std::unique_ptr<std::atomic<bool>, std::function<void(std::atomic<bool> *)>> restore(
      program, [programWasDown](std::atomic<bool> *p) { p->store(programWasDown); });
  {
    // The inner block ends the locator's window before the fixture editor opens on the same
    // fixture, so the two are not alive together.
    TfrmFixtureEditorLocateChannels locate(this, device.get(), Devices, Options.ProcessOutputScene);
    if (!locate.Setup())
      return;
  }
  if (runFixtureEditor(*device, false) != QDialog::Accepted)
    return;
  addEditedFixture(std::move(device));
}

void TfrmShowSetUp::btImportFixturesShowClick() {
  if (!Devices)
    return;
  TfrmImportFixtureShow window(this);
  if (!window.Import(*Devices, *Editor))
    return;
  call(FOnRefreshDeviceList);
  refreshAfterStructure();
}

void TfrmShowSetUp::addEditedFixture(std::unique_ptr<TDevice> device) {
  // Automatic names are given only when no channel has a description; a single named channel keeps
  // the operator's naming as it is. A fixture without channels passes this test too.
  if (std::all_of(device->ChannelDesc.begin(), device->ChannelDesc.end(),
                  [](const QString &d) { return d.trimmed().isEmpty(); }))
    device->pAutoChannelName(lDimmer);
  device->pDefaultImage();
  QString error;
  // The fixture now belongs to the editor, even on this path with an error, so device must not be
  // used after the move.
  if (!Editor->AddNew(std::move(device), error)) {
    pErr(error);
    return;
  }
  call(FOnRefreshDeviceList);
  refreshAfterStructure();
}

void TfrmShowSetUp::btReplaceDeviceClick() {
  const std::vector<TDevice *> selected = SelectedDevices();
  // The selection is in list order, so the topmost selected fixture becomes the origin; the LED
  // generator cannot be one.
  const auto origin = std::find_if(selected.begin(), selected.end(), [](TDevice *d) { return !d->IsForSuperColor; });
  if (origin == selected.end())
    return;
  TfrmShowSetupReplace dialog(this, *Editor);
  dialog.Replace(Devices, (*origin)->DeviceName);
  call(FOnRefreshDeviceList);
  // Runs whatever the dialog's outcome, since Replace is not asked for a result here.
  refreshAfterStructure();
}

void TfrmShowSetUp::btCopyPropertiesClick() {
  const std::vector<TDevice *> selected = SelectedDevices();
  const auto origin = std::find_if(selected.begin(), selected.end(), [](TDevice *d) { return !d->IsForSuperColor; });
  if (origin == selected.end())
    return;
  TfrmShowSetUpCopyProperties dialog(this, *Editor);
  // A false result leaves before the refresh, unlike the replacement above.
  if (!dialog.CopyProperties(Devices, (*origin)->DeviceName))
    return;
  call(FOnRefreshDeviceList);
  refreshAfterStructure();
}

void TfrmShowSetUp::btGroupChangeChannelClick() {
  std::vector<TDevice *> selected = SelectedDevices();
  std::erase_if(selected, [](TDevice *d) { return d->IsForSuperColor; });
  if (selected.empty())
    return;
  TfrmShowSetupChangeChannel dialog(this, *Editor);
  if (!dialog.Setup(selected))
    return;
  refreshAfterStructure();
  // refreshAfterStructure brings back one selected row at most, so the whole selection is set
  // again. This works with the old pointers because the dialog moves fixtures and does not replace
  // them.
  SelectDevices(selected);
}

void TfrmShowSetUp::btDuplicateFixtureClick() {
  const std::vector<TDevice *> selected = SelectedDevices();
  const auto source = std::find_if(selected.begin(), selected.end(), [](TDevice *d) { return !d->IsForSuperColor; });
  if (source == selected.end())
    return;
  QString error;
  // A failure without an error text ends silently: there is no duplicate and no message.
  if (Editor->Duplicate(**source, error))
    refreshAfterStructure();
  else if (!error.isEmpty())
    pErr(error);
}

void TfrmShowSetUp::btRemoveFixtureClick() {
  // Removing takes the fixtures out of every scene and group that names them, and nothing brings
  // them back: the operator says yes first.
  std::vector<TDevice *> selected = SelectedDevices();
  std::erase_if(selected, [](const TDevice *d) { return d->IsForSuperColor; });
  if (selected.empty())
    return;
  QStringList names;
  for (const TDevice *d : selected)
    names << d->DeviceName;
  constexpr int SHOWN_NAMES = 10;
  // Keeps the question readable: with twelve fixtures selected it names the first ten, followed by
  // "...". All twelve are still removed on a yes.
  if (names.size() > SHOWN_NAMES) {
    names = names.mid(0, SHOWN_NAMES);
    names << QStringLiteral("...");
  }
  if (!fQuestion(lRemoveFixture + QStringLiteral(": ") + names.join(QStringLiteral(", ")) + u'?'))
    return;
  // After this call the pointers in selected may no longer name fixtures, so nothing below uses
  // them.
  if (Editor->Remove(selected) == 0)
    return;
  call(FOnRefreshDeviceList);
  refreshAfterStructure();
}

// Without a rename hook nothing is asked, because the names are also held outside the patch and
// the hook is what passes the change on.
void TfrmShowSetUp::btGroupChangeNameClick() {
  if (!FOnRenameDevice)
    return;
  QString prefix;
  if (Options.AskNewPrefix) {
    if (!Options.AskNewPrefix(prefix))
      return;
  } else {
    TfrmInputDialog dialog(this);
    dialog.setWindowTitle(lFixGroupChangeName);
    dialog.PromptText = lFixGroupChangeNameNewName;
    if (dialog.exec() != QDialog::Accepted)
      return;
    prefix = dialog.ValueText;
  }
  Editor->RenameSelection(SelectedDevices(), prefix, FOnRenameDevice);
  // The rows still carry the old names, by which RefreshList would look for the focused fixture.
  // The selection is dropped first, so the refresh starts with none.
  lst->clearSelection();
  RefreshList();
}

void TfrmShowSetUp::btFixUpClick() {
  const std::vector<TDevice *> selected = SelectedDevices();
  Editor->MoveUp(selected);
  RefreshList();
  // RefreshList restores at most the focused row. Selecting the same fixtures again lets the
  // operator press the button repeatedly to move one block several places.
  SelectDevices(selected);
}

void TfrmShowSetUp::btFixDownClick() {
  const std::vector<TDevice *> selected = SelectedDevices();
  Editor->MoveDown(selected);
  RefreshList();
  SelectDevices(selected);
}

// ---------------------------------------------------------------------------------------------
// Wizard groups and pairs

void TfrmShowSetUp::groupsChanged() {
  // Only the group cells are rewritten and the rows stay, so the selection and the scroll position
  // survive a change of group.
  for (int i = 0; i < lst->topLevelItemCount(); ++i) {
    QTreeWidgetItem *row = lst->topLevelItem(i);
    if (const TDevice *d = RowDevice(row))
      setCell(*row, colGroup, WizardGroupDisplayName(Options.GroupNames, d->WizardGroup));
  }
  reloadWizards();
  // The Matrix tab marks frames by group.
  RefreshLedFrameLists();
}

void TfrmShowSetUp::reloadWizards() {
  // The wizards rebuild their fixture lists and mirror pairs while the output reads none.
  if (TWizardController *wizards = Options.WizardController) {
    // The controller pointer is captured by value; the reload runs in the pause when the options
    // give one and at once otherwise.
    const auto reload = [wizards] { wizards->ReloadParameters(); };
    if (Options.RunPaused)
      Options.RunPaused(reload);
    else
      reload();
  }
}

// Item 0 means no group and is stored as -1, item 3 is group 2. The choice applies to the whole
// selection, while the generator keeps its own. A negative index means that nothing was chosen.
void TfrmShowSetUp::cbGroupChange(int index) {
  if (!lst->currentItem() || index < 0)
    return;
  for (TDevice *d : SelectedDevices())
    if (!d->IsForSuperColor)
      d->WizardGroup = index - 1;
  groupsChanged();
}

// Sets the group of the selected fixtures from one key. Returns true when the key is taken, which
// holds even for an empty list, so that digits and spaces do not fall through to the list's own
// key handling.
bool TfrmShowSetUp::lstKeyPress(const QString &text) {
  if (text.size() != 1 || !(text[0] == u' ' || (text[0] >= u'0' && text[0] <= u'9')))
    return false;
  if (!lst->currentItem())
    return true;
  const QChar key = text[0];
  // Space gives -1, no group; "1" to "9" give 0 to 8, and "0" stands for the tenth group, 9.
  const int group = key == u' ' ? -1 : key == u'0' ? 9 : key.unicode() - u'1';
  for (TDevice *d : SelectedDevices())
    if (!d->IsForSuperColor)
      d->WizardGroup = group;
  groupsChanged();
  {
    const QSignalBlocker block(cbGroup);
    // Follows the same shift by one as loadGroupBoxes: key "3" is group 2 and shows item 3. An
    // empty box gets -1, for it has no item to show.
    cbGroup->setCurrentIndex(cbGroup->count() > 0 ? group + 1 : -1);
  }
  ProcessDMX();
  return true;
}

void TfrmShowSetUp::cbPairChange(int index) {
  TDevice *device = RowDevice(lst->currentItem());
  if (!device || device->IsForSuperColor || !Devices)
    return;
  // Item 0 is "No pair" and gives a null partner, which SetPair receives as such. The other items
  // are fixture names, looked up by their text.
  TDevice *partner = index > 0 ? Devices->GetDevice(cbPair->itemText(index)) : nullptr;
  SetPair(*Devices, *device, partner);
  reloadWizards();
  RefreshList();
}

void TfrmShowSetUp::btGroupAutoClick() {
  if (!Devices)
    return;
  TAutoGroupHooks hooks;
  // Without a wizard controller this hook stays empty, as there is nowhere to put the display
  // names.
  if (TWizardController *wizards = Options.WizardController)
    hooks.SetDisplayName = [wizards](int group, const QString &name) { wizards->SetDisplayName(group, name); };
  hooks.Ask = [](const QString &question) { return fQuestion(question); };
  if (AutoWizardGroups(*Devices, hooks))
    groupsChanged();
  // Runs even when AutoWizardGroups reports no change; with one, groupsChanged has already
  // reloaded the wizards.
  RefreshList();
}

void TfrmShowSetUp::btPairAutoClick() {
  if (!Devices)
    return;
  AutoPairs(*Devices);
  reloadWizards();
  RefreshList();
}

// ---------------------------------------------------------------------------------------------
// Fixture test, the Extras tab and the window's buttons

void TfrmShowSetUp::ProcessDMX() {
  // While the position editor is open it owns the test output, so selection changes behind it must
  // not write there.
  if (!Options.ProcessOutputTest || !Options.TestFixtures || FPositionEditorOpen)
    return;
  // A test counts only while its own tab is in front and its box is ticked. Changing to another
  // tab therefore ends the test although the box stays ticked, and coming back resumes it.
  const bool fixtures = pcMain->currentWidget() == tsFixtures && ckTestFixtures->isChecked();
  const bool matrix = pcMain->currentWidget() == tsMatrix && ckTestFixturesMatrix->isChecked();
  std::vector<TDevice *> lit;
  if (fixtures)
    lit = SelectedDevices();
  else if (matrix)
    lit = MatrixTestedDevices();
  // The output reads the test buffer every cycle while the test runs: it is written between two.
  // Ending the test only lowers the flag.
  if (fixtures || matrix)
    runPaused([&] { ProcessFixtureTest(true, lit, *Options.ProcessOutputTest, *Options.TestFixtures); });
  else
    ProcessFixtureTest(false, lit, *Options.ProcessOutputTest, *Options.TestFixtures);
}

// Creates the rows on the first call, in the order of the categories listed here, and afterwards
// only refreshes their cells and colours. The caption of a channel type is thus fixed with the
// language of the first call.
void TfrmShowSetUp::RefreshChannelConfigList() {
  if (lvChannels->topLevelItemCount() == 0) {
    QList<QTreeWidgetItem *> rows;
    for (int cat : {ccDimmer, ccColor, ccPT, ccGobo, ccBeamFX, ccControl, ccUnlisted})
      for (int32_t type : CategoryChannelTypes(cat)) {
        auto *row = new QTreeWidgetItem;
        row->setText(ccolFunction, GetChannelParameterDescription(type, wpLanguage));
        row->setData(ccolFunction, Qt::UserRole, type);
        rows << row;
      }
    lvChannels->addTopLevelItems(rows);
  }
  const QBrush plain = lvChannels->palette().text();
  for (int i = 0; i < lvChannels->topLevelItemCount(); ++i) {
    QTreeWidgetItem &row = *lvChannels->topLevelItem(i);
    const int t = row.data(ccolFunction, Qt::UserRole).toInt();
    // The type indexes the tables below, so one outside 0..LAST_CHANNEL leaves its row without
    // values.
    if (t < 0 || t > LAST_CHANNEL)
      continue;
    const auto k = static_cast<size_t>(t);
    setCell(row, ccolFade, GlobalChannelFadePriority.Fade[k] ? lYes : QString());
    setCell(row, ccolPriority, GlobalChannelFadePriority.Priority[k] == cpLTP ? lLTP : lHTP);
    setCell(row, ccolBlackout, GlobalChannelFadePriority.Blackout[k] ? lYes : QString());
    setCell(row, ccolDimmer, GlobalChannelDefinition[k].MasterDimmer ? lYes : QString());
    const TColor colour = GlobalChannelCatColors[static_cast<size_t>(GlobalChannelDefinition[k].Cat)];
    for (int c = 0; c < CHANNEL_COLUMN_COUNT; ++c) {
      // Colour 0 means the category has none. The brushes are then reset explicitly, because the
      // row may still wear a colour from before btParamColorsClick.
      if (colour != 0) {
        row.setBackground(c, ColorToQColor(colour));
        row.setForeground(c, QColor(BlackTextOn(colour) ? Qt::black : Qt::white));
      } else {
        row.setBackground(c, QBrush());
        row.setForeground(c, plain);
      }
    }
  }
}

void TfrmShowSetUp::lvChannelsMouseDown(QTreeWidgetItem *item, int column) {
  if (!item)
    return;
  const int t = item->data(ccolFunction, Qt::UserRole).toInt();
  if (t < 0 || t > LAST_CHANNEL)
    return;
  const auto k = static_cast<size_t>(t);
  // Checked before the pause, so a click on the function name does not stop the output for
  // nothing. It also leaves ccolDimmer as the one column that can reach the default branch below.
  if (column != ccolFade && column != ccolPriority && column != ccolBlackout && column != ccolDimmer)
    return;
  // Every cycle reads these tables: a flag changes while none runs.
  runPaused([&] {
    switch (column) {
    case ccolFade:
      GlobalChannelFadePriority.Fade[k] = !GlobalChannelFadePriority.Fade[k];
      break;
    case ccolPriority:
      GlobalChannelFadePriority.Priority[k] = GlobalChannelFadePriority.Priority[k] == cpLTP ? cpHTP : cpLTP;
      break;
    case ccolBlackout:
      GlobalChannelFadePriority.Blackout[k] = !GlobalChannelFadePriority.Blackout[k];
      break;
    default:
      GlobalChannelDefinition[k].MasterDimmer = !GlobalChannelDefinition[k].MasterDimmer;
      break;
    }
  });
  // The cells are read again from the tables, so the row shows what is stored there rather than
  // what the click was meant to do.
  RefreshChannelConfigList();
}

void TfrmShowSetUp::btDefaultClick() {
  runPaused([] { ChannelDefinitionDefaults(); });
  RefreshChannelConfigList();
}

void TfrmShowSetUp::btDefaultChannelValuesClick() {
  // Levels set by hand are not rebuilt under the operator: the automatic table goes off first.
  ckDefaultChannelValuesAuto->setChecked(false);
  TfrmDefaultChannelValues editor(this);
  editor.RunPaused = Options.RunPaused;
  // Unticking the box has set wpAutoDefaultChannelValues to false through its toggled signal, so a
  // later AfterChangeDeviceSettings does not write over these values.
  editor.EditDefaultChannelValuesTable(Devices, Options.WizardFixturePositionsList);
}

void TfrmShowSetUp::btParamColorsClick() {
  TfrmShowSetUpParameterColors dialog(this);
  dialog.exec();
  // The dialog's result is not looked at; the rows take whatever category colours are set now.
  RefreshChannelConfigList();
}

void TfrmShowSetUp::btGroupNamesClick() {
  TfrmShowSetUpGroupNames dialog(this);
  if (dialog.ChangeNames(Options.WizardController))
    groupsChanged();
}

void TfrmShowSetUp::btMinMaxClick() {
  TfrmMinMax editor(this);
  editor.RunPaused = Options.RunPaused;
  // The same choice of table as in afterChangeDeviceSettings, so the limits saved here are the
  // ones prepared there.
  editor.EditMinMaxtables(Options.MinMaxTable ? Options.MinMaxTable : &wpMinMaxTable(), Devices);
}

void TfrmShowSetUp::btChannelMapClick() {
  if (!Devices)
    return;
  TfrmDMXMap map(this, Devices);
  // The map opens on the universe of the selected fixture; with none or several selected it is
  // left as it was built.
  if (const TDevice *current = GetSelectedDevice())
    map.SelectDevice(current->DeviceName);
  map.exec();
}

void TfrmShowSetUp::btMovingPositionClick() {
  if (!Options.WizardController || !Options.WizardFixturePositionsList)
    return;
  // The patch window stays up behind the editor: hiding a window that runs modally would end
  // its run.
  {
    // The editor owns the test output while it runs: the patch window's own fixture test stays
    // out of it.
    if (Options.ProcessOutputTest && Options.TestFixtures)
      ProcessFixtureTest(false, {}, *Options.ProcessOutputTest, *Options.TestFixtures);
    // Raised only after the call above has ended the window's own test, because from here on
    // ProcessDMX returns at once.
    FPositionEditorOpen = true;
    // Lowers the flag when the block is left by any route. It is declared before the editor and so
    // destroyed after it: the flag stays up until the editor is gone. The pointer owns nothing and
    // its deleter frees nothing.
    const std::unique_ptr<bool, void (*)(bool *)> editorClosed(&FPositionEditorOpen, [](bool *open) { *open = false; });
    TfrmWizardConfigPanTiltPosition editor(this);
    editor.RunPaused = Options.RunPaused;
    editor.SetupPositions(Options.WizardFixturePositionsList, Options.WizardController, Options.ProcessOutputTest,
                          Options.PadView, Options.LedFramesGlobal, Options.TestFixtures);
  }
  if (Options.PositionsChanged)
    Options.PositionsChanged();
  // The window's own fixture test takes the output back when it was on.
  ProcessDMX();
}

void TfrmShowSetUp::btWizardSequenceClick() {
  if (!Devices)
    return;
  // The patch window stays up behind it: hiding a window that runs modally would end its run.
  TfrmShowSetupDeviceSequence window(this);
  window.RunPaused = Options.RunPaused;
  // The wizards keep their own view of the sequences, so the window asks for a reload after a
  // change. Without a controller there is nothing to reload.
  window.SequencesChanged = [this] {
    if (Options.WizardController)
      Options.WizardController->ReloadParameters();
  };
  window.SetupSequence(Devices, true, false);
}

void TfrmShowSetUp::btCleanShowClick() {
  if (!FOnCleanShow)
    return;
  TMessageDialogRequest warning;
  warning.Title = windowTitle();
  warning.PromptText = lcleanShowStatistic;
  warning.ButtonCount = 2;
  warning.Button1Caption = lOk;
  warning.Button2Caption = lCancel;
  // The hook runs only on OK; cancelling the warning leaves the show as it is.
  if (ExecuteMessageDialog(warning) == mrOk)
    FOnCleanShow();
}
