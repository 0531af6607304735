#pragma once
// The patch window ("Show configuration"): the modal window in which the operator builds the
// show's patch on the live device list: the fixture list with its filter, the addresses of the
// current fixture (typed, or proposed by hovering over another fixture with Shift+Alt), and the
// buttons that add, import, duplicate, remove, rename and reorder fixtures. Every change is made
// at once (there is no cancel); the structural ones through the engine pause the caller hands in.

#include "model/classDevice.h"
#include "fixtures/FixtureImportDialog.h"
#include "fixtures/PatchEditor.h"
#include "ui/sBitBtn.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QBoxLayout;
class QPlainTextEdit;
class QMenu;
class QTimer;
class TfrmFixtureEditor;
class QTreeWidgetItem;
class TDevices;
class TLedFrames;
class TMinMaxTable;
class TProcessOutput;
class TProcessOutputExt;
class TStates;
class TPads;
class TWizardController;
class TWizardFixturePositionsList;
class IWizardGroupNames;
class TsListView;
class TsPageControl;
class TsEdit;
class TsSpinEdit;
class TsButton;
class TsCheckBox;
class TsLabel;
class TsComboBox;
class TsPanel;
class QLabel;
class QListWidget;
class TsRadioButton;
class QScrollArea;
class TsCheckListBox;
class TsListBox;
class TLedEditPattern;
class TLedEdit;
class TLedFrame;
class TDipSwitch;
class TShowModels;

// What the window works on, handed to Setup in one piece.
class TPadView;

struct TShowSetUpOptions {
  TDevices *Devices = nullptr;
  TLedFrames *LedFramesGlobal = nullptr;
  TProcessOutput *ProcessOutputMaster = nullptr;
  TProcessOutputExt *ProcessOutputMasterExt = nullptr;
  TProcessOutput *ProcessOutputScene = nullptr;
  // The fixture-test buffer and the output cycle's test flag; either null: no fixture test.
  TProcessOutputExt *ProcessOutputTest = nullptr;
  std::atomic<bool> *TestFixtures = nullptr;
  TStates *States = nullptr;
  TPads *Pads = nullptr;
  TWizardController *WizardController = nullptr;
  TWizardFixturePositionsList *WizardFixturePositionsList = nullptr;
  // The group names shown in the list (the wizard controller in the program).
  const IWizardGroupNames *GroupNames = nullptr;
  // The min/max table reloaded after every change; null: the show's.
  TMinMaxTable *MinMaxTable = nullptr;
  // The main window's LED panel is visible: the LED generator is listed.
  bool SuperLedVisible = false;
  bool F3DWasEnabled = false;
  // Names of the eight free-form panels (empty when unnamed).
  std::array<QString, 8> FreeFormNames;
  // Runs a change of the list's structure while the output cycle reads nothing; empty: at once.
  std::function<void(const std::function<void()> &)> RunPaused;
  // Inside that pause, after fixtures joined or left the list and before any is freed.
  std::function<void()> StructureChanged;
  // Before the pause in which the closing window hands the patch to the output, while the output
  // runs on: the caller prepares what it hands over in that pause.
  std::function<void()> ClosingPrepared;
  // Last inside the pause in which the closing window hands the patch to the output (its limits,
  // channel tables and fade flags): the caller's buffers follow the patch in the same pause.
  std::function<void()> ClosingPaused;
  // Inside the pause of a re-address, with the fixture moved.
  std::function<void(TDevice &)> Readdressed;
  // The import dialog; empty: the program's own (TfrmImportFixture).
  TFixtureImportDialogFactory ImportDialog;
  // The main window's program switch: held down while a new fixture's channels are located, so
  // that the scene buffer the locator writes reaches the outputs; null: not held.
  std::atomic<bool> *ProgramSwitch = nullptr;
  // Asks for the prefix of "Change names"; empty: the input dialog.
  std::function<bool(QString &prefix)> AskNewPrefix;
  // Runs the fixture editor once it was given the fixture (its Load done); empty: modally.
  // Returns the editor's result.
  std::function<int(TfrmFixtureEditor &editor)> RunFixtureEditor;
  // The password button: sets, changes or removes the show's lock; empty: the button stays off.
  std::function<void()> SetNewPassword;
  // The main window's description order (its comma text is stored with the show); null: none.
  QStringList *ParameterDescriptionOrder = nullptr;
  // "Reorder 3D": lays the LED panel models of the 3D view out again; empty (no 3D view): the
  // button is hidden.
  std::function<void()> Organize3D;
  // The main window's pad view: the position editor copies its colours (may be null).
  const TPadView *PadView = nullptr;
  // After the position editor closed: the wizards take the edited positions.
  std::function<void()> PositionsChanged;
  // The show templates listed at start-up, for the template hint; null: no hint is shown (and
  // the show's hint is kept).
  const TShowModels *ShowModels = nullptr;
};

class TfrmShowSetUp : public QDialog {
  Q_OBJECT
public:
  explicit TfrmShowSetUp(QWidget *parent = nullptr);
  ~TfrmShowSetUp() override;

  // Stores the options, loads the controls, runs the window modally and applies the on-close
  // settings. Returns whether the main window must zoom its fixture map to fit.
  bool Setup(const TShowSetUpOptions &options);
  // Setup without the modal run (the steps before it), and what closing applies.
  void Load(const TShowSetUpOptions &options);
  void Finish();

  // ---- Callbacks into the main window.
  std::function<void()> FOnRefreshDeviceList;
  TRenameDeviceEvent FOnRenameDevice;
  std::function<void()> FOnPanTiltCorrection;
  std::function<void()> FOnCleanShow;
  std::function<void()> FOnResizeLedFrames;
  std::function<void(bool)> FOnEnable3D;
  void SetOnEnable3D(std::function<void(bool)> event) { FOnEnable3D = std::move(event); }
  // Hooks of AfterChangeDeviceSettings for the parts that keep their own copy of the patch
  // (LED frames, pan/tilt corrections, automatic default values). The LED frames follow inside
  // the hand-over pause. The corrections and the default levels are built while the output runs
  // on: each hook returns the step that installs what it built, which the window runs inside
  // that pause (an empty step: nothing to install).
  std::function<void()> FOnSyncLedFrames;
  std::function<std::function<void()>()> FOnRefreshPTCorr;
  std::function<std::function<void()>()> FOnAutoDefaultChannelValues;

  // ---- The fixture list.
  void RefreshList();
  // The fixture of the focused row when exactly one row other than the LED generator's is
  // selected; else null.
  TDevice *GetSelectedDevice() const;
  // The selected fixtures in list order (the LED generator included when its row is selected).
  std::vector<TDevice *> SelectedDevices() const;
  // What every change of the patch is followed by.
  void AfterChangeDeviceSettings();
  // The selection state (the 10 ms timer's work), run at once.
  void UpdateSelectionState();
  // The row's fixture (found again by its caption).
  TDevice *RowDevice(const QTreeWidgetItem *item) const;
  // Selects exactly the rows of these fixtures.
  void SelectDevices(const std::vector<TDevice *> &devices);
  // The address proposal of hovering with Shift and Alt over a row.
  void HoverRow(QTreeWidgetItem *item, Qt::KeyboardModifiers modifiers);

  // ---- Button handlers.
  // The fixture editor on a listed fixture (not the LED generator); optionally on its LED frame
  // page. Returns the editor's result, 0 when no fixture bears the name.
  int EditDevice(const QString &name, bool ledFrame);
  void btNewFixtureClick();
  // "New fixture/locate channel": the channel locator on a new fixture with the program switch
  // held down, then the fixture editor; the fixture joins the show when both end with OK.
  void btNewFixtureLocateChannelClick();
  // "Import fixtures from other show": the ticked fixtures of another show file join this one.
  void btImportFixturesShowClick();
  // The fixture library's pick-only browser, then the fixtures that take the chosen type.
  void btReplaceDeviceClick();
  void edUniverseChange();
  void btImportFixtureClick();
  void btExportFixtureClick();
  // The web fixture library: a downloaded type placed as a local one; the focused fixture's
  // type uploaded for review.
  void btImportFixtureWEBClick();
  void btExportFixtureWEBClick();
  void mnuExportAsPDFClick();
  void mnuExportAsHTMLClick();
  void btDuplicateFixtureClick();
  void btRemoveFixtureClick();
  void btGroupChangeNameClick();
  // The copy-properties dialog on the first selected fixture; the change-channel dialog on the
  // selected fixtures in list order.
  void btCopyPropertiesClick();
  void btGroupChangeChannelClick();
  void btFixUpClick();
  void btFixDownClick();

  // ---- Fixture test and the Extras tab.
  // The test refresh: while "Test DMX fixtures" of the active tab is checked, the fixtures
  // selected in the list (Fixtures tab) or the owners of the frames picked in the layout editor
  // (Matrix tab) are lit in the test buffer; otherwise the output is handed back to the show.
  void ProcessDMX();
  // The channel-type grid: rows built once by category and Sequence, cells rewritten each time.
  void RefreshChannelConfigList();
  // A press in the grid: toggles the flag of the column (the name column does nothing).
  void lvChannelsMouseDown(QTreeWidgetItem *item, int column);
  void btDefaultClick();
  // The default-value editor (the automatic table switched off first) and the limit editor.
  void btDefaultChannelValuesClick();
  void btMinMaxClick();
  // The category colours, then the grid painted anew; the wizard group names and zooms.
  void btParamColorsClick();
  void btGroupNamesClick();
  void btCleanShowClick();
  // The DMX channel map of the patch, on the current fixture.
  void btChannelMapClick();
  // The device sequences window, modal, without recording in the main window.
  void btWizardSequenceClick();
  void btMovingPositionClick();

  // ---- The Matrix tab.
  // The group-mark and direct-map lists rebuilt from the patch; the direct editing left.
  void RefreshLedFrameLists();
  void lstWizGroupClickCheck();
  void lstDirectMapClick();
  // Either pixel editor changed: the channel the next assignment gives.
  void edPixelChange();
  // A pixel was given the channel: the editors advance by the channels per pixel.
  void OnIncrementChannelNumer();
  // The fixtures the Matrix tab's test lights: the owners of the frames picked in the editor.
  std::vector<TDevice *> MatrixTestedDevices() const;
  // The editor picked a frame or emptied its pick: the test follows while this tab's box is checked.
  void OnSelectLedFrame();
  // A double click on a frame: the fixture editor on its LED panel, LED frame page in front.
  void OnLedFrameSetup(TLedFrame *frame);
  // The zoom by delta (buttons, "+" and "-"), and the view moved after any zoom change by
  // (new - old) x new on both axes; zooms is (old, new).
  void ZoomLedEdit(int delta);
  void OnZoomScrollBars(QPoint zooms);
  // The six pattern boxes: the RGB test pattern drawn and sent to the LED frames.
  void ckRGBClick();
  void btLEDChangeSizeClick();
  void btOrganizeFixturesInMatrixClick();
  void btLocateChannelsClick();
  void RefreshLedSizeLabel();
  // Line 0 "Edit default panels", then the direct-mapped panels with their frame indexes.
  QString DirectMapLine(int line) const;

  // ---- The order tabs.
  void UpdateParameterOrderList();
  void UpdateDescriptionOrderList();
  void RefreshWizardOrderList();
  void RefreshWizardButtons();
  void btParameterMove(int delta);
  void btDescriptionMove(int delta);
  void btWizardAddClick();
  void btWizardRemoveClick();
  void btWizardMove(int delta);
  void btPMove(int delta);
  void RefreshUniversesInUse();
  // What the tab shows on entering it.
  void pageControlChange();

  // ---- Wizard groups and pairs.
  void cbGroupChange(int index);
  void cbPairChange(int index);
  // Space, "0".."9" on the list; returns whether the key was taken.
  bool lstKeyPress(const QString &text);
  void btGroupAutoClick();
  void btPairAutoClick();

  TShowSetUpOptions Options;
  bool FPositionEditorOpen = false;
  TDevices *Devices = nullptr;
  // The template hint: shown while the show carries the base name of a listed template.
  QWidget *pnlModelHint = nullptr;
  QLabel *lbModelHintTitle = nullptr, *lbHintDetail = nullptr;
  QPlainTextEdit *lstShowModelDescription = nullptr;
  TsBitBtn *btModelHintPrior = nullptr, *btModelHintNext = nullptr;
  TsCheckBox *ckDontShowMeOnNextTime = nullptr;
  int FShowModelHintIndex = 0;
  const TShowModels *FShowModels = nullptr;
  void RefreshShowModelHint();
  bool FneedAZFit = false;
  bool wCanChangeUniverseChannelValue = true;
  // Display names of the free-form panels in the processing order.
  std::array<QString, 8> FSequenceFreeForm;
  std::unique_ptr<TPatchEditor> Editor;

  TsPageControl *pcMain;
  QWidget *tsFixtures, *tsMatrix, *tsChannelDef, *tsParamOrder, *tsWizardParameters, *tsProcessing, *tsClockTime;
  TsListView *lst;
  TsEdit *edFilter;
  TsSpinEdit *edUniverse;
  TsSpinEdit *edChannel;
  // The current fixture's start channel as nine DIP switches.
  TDipSwitch *dip;
  QLabel *imgDev;
  TsBitBtn *btOk, *btChannelMap, *btCleanShow, *btSetPassword, *btExport, *btOrganize3D;
  QMenu *mnuExport = nullptr;
  QAction *mnuExportAsPDF = nullptr, *mnuExportAsHTML = nullptr;
  TsBitBtn *btNewFixture, *btNewFixtureLocateChannel, *bTsEditFixture, *btRemoveFixture, *btDuplicateFixture,
      *btImportFixture, *btImportFixtureWEB, *btImportFixturesShow, *btCopyProperties, *btReplaceDevice,
      *btGroupChangeName, *btGroupChangeChannel, *btFixUp, *btFixDown, *btExportFixture, *btExportFixtureWEB;
  TsCheckBox *ckTestFixtures;
  TsLabel *lbGroup, *lbPair;
  TsComboBox *cbGroup, *cbPair;
  TsBitBtn *btGroupAuto, *btPairAuto, *btGroupNames, *btMovingPosition, *btWizardSequence;
  // The Extras tab.
  TsListView *lvChannels;
  TsBitBtn *btDefault, *btParamColors, *btPanTiltCorrection, *btDefaultChannelValues, *btMinMax;
  TsCheckBox *ckPTcorrEnabled, *ckDefaultChannelValuesAuto, *ckUseCenterPosition, *ckShowMasterDimmer,
      *ckShowMasterStrobe, *ckShowDMXInputFader;
  TsButton *btTouchCtrl, *btTouchShift;
  QTimer *tmrUpdateGrid;

  // The Matrix tab: the LED layout editor in its scroll area, with the group marks and the
  // channel to assign that it works with.
  QScrollArea *sbLed;
  TsLabel *lbLEDSize, *lbWizardGroup, *lbDirectMap, *lbChannelUniverse, *lbPixelChannelInfo, *lbPixelCursorXY;
  TsBitBtn *btLEDChangeSize, *btLocateChannels, *btOrganizeFixturesInMatrix;
  TsButton *btZoomIn, *btZoomOut;
  TsCheckBox *ckRGB, *ckR, *ckG, *ckB, *ckV, *ckH, *ckTestFixturesMatrix;
  TsCheckListBox *lstWizGroup;
  TsListBox *lstDirectMap;
  TsSpinEdit *edPixelUniverse, *edPixelChannel;
  QTimer *tmrRedrawLedPanels;
  std::unique_ptr<TLedEditPattern> LedEdit;
  // The layout editor in sbLed; it shows LedEdit's pattern and edits the show's frames.
  TLedEdit *LedEditControl = nullptr;
  int LedFramesDMXChannelPerPixel = -1;
  // The frame index of the direct-mapped panel being edited (-1: none), the channel the next
  // pixel gets, and the marked groups (entry 0: fixtures without a group, g + 1: group g).
  int FEditDirectMapIndex = -1;
  int FPixelEditChannel = 1;
  std::array<bool, 21> FWizardActive{};
  int FMoveScrollX = 0, FMoveScrollY = 0;

  // The order tabs.
  TsLabel *lbParamOrder, *lbInfoParameter, *lbInfoFunction, *lbInfoWizard, *lbPSequence, *lbUniversesInUse,
      *lbClockTime;
  TsListBox *lstParameter, *lstDescription, *lstWizard, *lstWizardNotInUse, *lstPSequence;
  TsBitBtn *btParameterUp, *btParameterDown, *btParameterOrderDefault, *btDescriptionUp, *btDescriptionDown;
  TsBitBtn *btWizardAdd, *btWizardRemove, *btWIzardUp, *btWizardDown, *btWizardOrderDefault;
  TsBitBtn *btPUp, *btPDown;
  TsRadioButton *ckClockTime40, *ckClockTime33, *ckClockTime25;
  // The indexes into aParametersOrder of the parameter list's lines.
  std::vector<int> FParameterLines;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void createControls();
  void createModelHint(QBoxLayout *parent);
  void loadModelHint();
  void finishModelHint();
  void setCaptions();
  void fillRow(QTreeWidgetItem &row, const TDevice &device, bool generator) const;
  QString noteOf(const TDevice &device) const;
  void refreshAfterStructure();
  void createExtras();
  void createMatrixTab();
  void createOrderTabs();
  void setTabCaptions();
  void setOrderCaptions();
  // The Matrix tab's state on opening, and the editor's global cleared before the window goes.
  void loadMatrixTab();
  void releaseLedEdit();
  // The order tabs on opening, and what closing applies (inside one engine pause).
  void loadOrderTabs();
  // The order tabs' processing order and clock, made ready; the returned step installs them
  // inside the closing hand-over pause.
  std::function<void()> finishOrderTabs();
  void runPaused(const std::function<void()> &change);
  // AfterChangeDeviceSettings; closing: the window's last one, which also hands the fine channel
  // types' fade flags, the order tabs' processing order (closingOrder), the LED pattern's release
  // and the caller's closing work (ClosingPaused) to the output in its one pause.
  void afterChangeDeviceSettings(bool closing, const std::function<void()> &closingOrder = {});
  // The LED pattern this window edits stops being the one the output maps (a tick never maps it
  // through a freed picture); inside a pause.
  void dropLedEditPosition();
  void loadGroupBoxes(const std::vector<TDevice *> &selected, const TDevice *current);
  // After groups changed: the group cells again, the wizards rebuilt from the new groups.
  void groupsChanged();
  void reloadWizards();
  void stopFixtureTest();
  int runFixtureEditor(TDevice &device, bool ledFrame);
  // A new fixture the editor accepted: empty channel descriptions filled, the kind's icon, added.
  void addEditedFixture(std::unique_ptr<TDevice> device);
  bool FFinished = true;
};
