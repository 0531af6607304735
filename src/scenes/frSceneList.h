#pragma once
// The scene-list window: the show's scene lists by name, the steps of the selected list in a
// grid (scenes with colour and picture, fades, stop time, fade type, time code, notes), which
// step stands on which deck and how far each deck is faded in, the GO buttons, the crossfader
// and the scene-list master. The window owns the two-deck player, its options and its learn
// menus; the lists belong to the main window.
//
// Threads: the player changes state inside the output cycle too, and raises its list-mode and
// scenes events there. Those events only queue a call onto this window's thread; every refresh
// runs on the user-interface thread and reads the player's state through a snapshot taken inside
// the player's engine pause.

#include "scenes/classSceneListConfig.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "ui/ActionPopupMenu.h"

#include <QWidget>
#include <atomic>
#include <utility>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMenu;
class QMimeData;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTimer;
class QWidget;
class TDevice;
class TDevices;
class TDimmersUIController;
class TState;
class TStates;
class TsSpeedButton;
class TsSpinEdit;
class TsTrackBar;

// The MIDI time-code reader as the window sees it: a handler for every complete position
// (hours x 90,000 + minutes x 1,500 + seconds x 25 + frames) and one for the track-change
// command; both called on the user-interface thread.
class ISceneListTimeCode {
public:
  virtual ~ISceneListTimeCode() = default;
  virtual void SetOnMTCSceneListNewFrame(std::function<void(int32_t frame)> handler) = 0;
  virtual void SetOnMTCSceneListChangeTrack(std::function<void(int32_t data1, int32_t data2)> handler) = 0;
};

using TSLEditSceneEvent = std::function<void(int32_t page, int32_t index)>;
using TSLEditSceneChannelValueEvent = std::function<void(int32_t channel, uint8_t &value)>;

// What the window is made with.
struct TSceneListWindowRefs {
  TSceneLists *SceneLists = nullptr;
  TStates *Scenes = nullptr;
  TDevices *Devices = nullptr;
  ISceneListTimeCode *MTCController = nullptr;  // null: no time-code reader
  // The fader-role registry the master and crossfader join; null: they stand alone.
  TDimmersUIController *DimmersUIController = nullptr;
  int32_t MatrixWidth = 0;
  int32_t MatrixHeight = 0;
};

// The window caption: the base text, then " [" + the states that apply ("blackout", "freeze",
// "offline", joined by "/") + "]" when any applies.
QString SceneListWindowCaption(const QString &base, bool blackout, bool freeze, bool offline);

class TfrmSceneList : public QWidget {
  Q_OBJECT
public:
  // Takes over the player (and the learn-menu object, which may be null while no learn menus
  // exist).
  TfrmSceneList(QWidget *parent, std::unique_ptr<TSceneListController> player, const TSceneListWindowRefs &refs,
                std::unique_ptr<IActionPopupMenu> actionPopupMenu = nullptr);
  ~TfrmSceneList() override;

  TSceneListController &Player() const { return *FSceneListController; }
  TSceneListConfig &SceneListConfig() { return FSceneListConfig; }

  void RefreshTexts();
  void RefreshAll();
  // A new show: the player stops and the crossfader goes to 0.
  void Reset();
  // Rebuilds the lists box; with a name, selects the last list of exactly that name (none
  // when no list has it); otherwise keeps the selected index when it is still there.
  void RefreshSceneLists(const QString &Default = QString());
  void lstListsClick();
  void RefreshSceneList();
  void RefreshSceneListCaptionOnly();
  void RefreshSceneListTimeColumnOnly();
  void RefreshFaderLabels();
  void CenterList();
  void MatrixResize(int32_t width, int32_t height);
  void SetCaptionStates(bool blackout, bool freeze, bool offline);
  // The Stop button: the player stops, the crossfader goes to 0, no list stays selected.
  void btStopClick();
  void btGoFClick();
  void btGoBClick();
  // Runs the options dialog on the show's fixtures; the options hold its state afterwards.
  void btOptionsClick();
  // The Time Code button: the time-code bar shows exactly while it is down, and time code starts
  // again from position 0.
  void btTimecodeClick();
  // ---- Playback commands (user-interface thread)
  // An action code of this window ("IF01", "IF02", "IB01".."IB06", "TB01".."TB04", "TF01".."TF16")
  // with its value 0..255 (others are clamped); controlChange: the input was a MIDI control change
  // or a DMX input, whose 0 is a fader position rather than a release.
  void ExternalCommand(const QString &code, int32_t value, bool controlChange);
  // The list delta places from the selected one (the first when none is selected).
  void SelectList(int32_t delta);
  // The step delta rows from the current one, loaded at once.
  void SelectScene(int32_t delta);
  // Selects the first list whose name in upper case equals upperName; the caller then runs
  // lstListsClick.
  void SelectListByName(const QString &upperName);
  // Stops, then has the player start the list of that name at that step (ignored while a scene
  // is being edited); false when nothing was started. goFollows: a GO follows at once (OS2L, the
  // scheduler): while the list plays, its look stays on the wire until the GO brings the started
  // step in (TSceneListController::RestartSceneList).
  bool StartSceneList(const QString &name, int32_t index, bool goFollows = false);
  // The Stop button, except while a scene is being edited.
  void StopAll();
  // A double click on a step row: the step is loaded at once.
  void gridDblClick();
  // Appends a step holding the scene at the last time-code position to the selected list (with
  // Mark time and Time Code down and the scene there).
  void MarkTimeFromEditDMX(int32_t page, int32_t index);
  void btMarkTimeClick();
  // The time-code reader: a complete position (frames of 1/25 s) and a track change.
  void OnMTCNewFrameEvent(int32_t frame);
  void OnMTCChangeTrackEvent(int32_t data1, int32_t track);
  // The load the time code asked for, run by tmrMTC.
  void tmrMTCTimer();
  // The last position received (frames of 1/25 s).
  int32_t LastMTCFrameReceived() const { return FLastMTCFrameReceived; }
  // Whether the time code has a step waiting for tmrMTC.
  bool MTCLoadPending() const { return FMTCSceneList != nullptr && FMTCSceneListItem != nullptr; }
  // The main window's reset-windows command, run by Ctrl+W.
  std::function<void()> OnResetWindows;

  // ---- Theater mode: one fader per fixture of the options' fixture list, paged, and editing of
  // a step's first scene through the main window.
  void RefreshDimmersPanel();
  void RefreshDimmers();
  void RefreshDimmerLabelsAndPositions();
  void DimmerFaderOnChange(TsTrackBar *sender);
  void btPageUpClick();
  void btPageDownClick();
  void btEditSceneClick();
  void btSaveSceneClick();
  void StopEditingScene(bool turnPreviewOff);
  bool EditingScene() const { return FEditingScene; }
  int32_t DimmerPage() const { return FDimmerPage; }
  // The fader slots with their labels (index = slot).
  std::vector<TsTrackBar *> FDimmerFader;
  std::vector<QLabel *> FDimmerLabelName;
  std::vector<QLabel *> FDimmerLabelValue;

  // Raised after the options dialog closed (the options may have changed).
  void SetOnOptionsChanged(std::function<void()> f) { FOnOptionsChanged = std::move(f); }
  // Replaces the running of the options dialog (tests run it without a modal loop).
  std::function<void(TSceneListConfig &, const TDevices &)> RunOptionsDialog;

  // ---- Editing of lists and steps (user-interface thread; each command acts only when its
  // condition holds: a list selected, a current step, a step that can move)
  void btAddListClick();
  void mnuRenameListClick();
  void mnuRemoveListClick();
  void mnuDuplicateClick();
  void btMIDIIDClick();
  void btAddSceneClick();
  void btAddNextSceneClick();
  void btRemoveSceneClick();
  void btUpClick();
  void btDownClick();
  void btSeqClick();
  // "Edit Grid": the grid editor on the selected list; confirmed, the grid is filled again and
  // the scene names are reported changed.
  void btEditGridClick();
  // "Export HTML": the menu of the two reports at the mouse.
  void btExportHTMLClick();
  // The report of every list, or of the selected one, into a file the save dialog names; with
  // fixtureDetailed the theater fixtures' dimmer values too.
  void ExportHTMLAll(bool fixtureDetailed);
  void ExportHTMLSelected(bool fixtureDetailed);
  // The step of the grid's current row; null when the row holds none.
  TSceneListItemPtr GetCurrentSceneListItem() const;
  // The grid rows (row 0 the heading) of the top and bottom of the row selection; {0, 0} when
  // no row is selected.
  std::pair<int, int> SelectedRowRange() const;
  // The steps of the rows from the selection's top to its bottom, top first.
  std::vector<TSceneListItemPtr> SelectedSteps() const;
  // Picks an existing scene and where it goes relative to grid row `row` (order 0 before, 1
  // inside, 2 after); null when none was chosen. The main window hands the shared scene picker.
  std::function<TState *(int32_t row, int32_t &order)> ChooseSceneAndOrder;
  // Picks an existing scene (null: none), for the grid editor's "Add Scene".
  std::function<TState *()> ChooseScene;
  // Raised after every change of the lists or their steps (the show is to be saved).
  void SetOnModified(std::function<void()> f) { FOnModified = std::move(f); }

  // The deck status of a step: empty, "NEXT" or the deck's level followed by "%".
  QString GetSceneStatus(const TSceneListItem *step) const;
  // The list of the lists box's selected item; null when nothing is selected.
  TSceneListPtr SelectedList() const;
  // The step of a grid row (row 0 is the heading); null for a row without a step.
  TSceneListItemPtr RowStep(int row) const;
  // The grid row count including the heading row.
  int RowCount() const;
  int RowHeight(int row) const;
  QString Cell(int column, int row) const;

  void SetOnCommand(std::function<void(QObject *)> f) { FOnCommand = std::move(f); }
  void SetOnEditScene(TSLEditSceneEvent f) { FOnEditScene = std::move(f); }
  void SetOnSaveScene(std::function<void(QObject *)> f) { FOnSaveScene = std::move(f); }
  void SetOnStopEditing(std::function<void(QObject *)> f) { FOnStopEditing = std::move(f); }
  void SetOnGetChannelValue(TSLEditSceneChannelValueEvent f) { FOnGetChannelValue = std::move(f); }
  void SetOnSetChannelValue(TSLEditSceneChannelValueEvent f) { FOnSetChannelValue = std::move(f); }
  void SetOnChangedSceneNames(std::function<void(QObject *)> f) { FOnChangedSceneNames = std::move(f); }
  void SetOnRenameSceneList(std::function<void(const QString &, const QString &)> f) {
    FOnRenameSceneList = std::move(f);
  }

  // Controls, for the main window and tests.
  QListWidget *lstLists = nullptr;
  QTableWidget *grid = nullptr;
  QLabel *lbDeckA = nullptr;
  QLabel *lbDeckB = nullptr;
  QLabel *lbStatus = nullptr;
  QLabel *lbManualFade = nullptr;
  QLabel *lbFadeSceneListMaster = nullptr;
  TsTrackBar *faderCross = nullptr;
  TsTrackBar *fadeSceneListMaster = nullptr;
  TsSpeedButton *btFadeSceneListMaster = nullptr;
  TsSpeedButton *btAddList = nullptr;
  TsSpeedButton *btMIDIID = nullptr;
  TsSpeedButton *btExportHTML = nullptr;
  TsSpeedButton *btStop = nullptr;
  TsSpeedButton *btTimecode = nullptr;
  TsSpeedButton *btAddScene = nullptr;
  TsSpeedButton *btAddNextScene = nullptr;
  TsSpeedButton *btSeq = nullptr;
  TsSpeedButton *btRemoveScene = nullptr;
  TsSpeedButton *btUp = nullptr;
  TsSpeedButton *btDown = nullptr;
  TsSpeedButton *btEditScene = nullptr;
  TsSpeedButton *btEditGrid = nullptr;
  TsSpeedButton *btOptions = nullptr;
  TsSpeedButton *btMarkTime = nullptr;
  QLabel *pnlPlayerTime = nullptr;
  QWidget *pnlTimecode = nullptr;
  QWidget *pnlEdit = nullptr;
  TsSpeedButton *btFade1 = nullptr;
  TsSpeedButton *btFade2 = nullptr;
  TsSpeedButton *btFade3 = nullptr;
  TsSpinEdit *edFadeIn = nullptr;
  TsSpinEdit *edFadeOut = nullptr;
  TsSpinEdit *edStopTime = nullptr;
  TsSpinEdit *edTCHour = nullptr;
  TsSpinEdit *edTCMinute = nullptr;
  TsSpinEdit *edTCSecond = nullptr;
  TsSpinEdit *edTCMilisecond = nullptr;
  TsSpeedButton *btRemoveTC = nullptr;
  TsSpeedButton *btDirBack = nullptr;
  TsSpeedButton *btDirForward = nullptr;
  QPushButton *btGoB = nullptr;
  QPushButton *btGoF = nullptr;
  QWidget *pnlFaders = nullptr;
  QPushButton *btPageUp = nullptr;
  QPushButton *btSaveScene = nullptr;
  QPushButton *btPageDown = nullptr;
  QTimer *tmrUpdate = nullptr;
  QTimer *tmrUpdateCaptions = nullptr;
  QTimer *tmrPlayerEvents = nullptr;
  QTimer *tmrMTC = nullptr;
  QSplitter *splitterHor = nullptr;
  QMenu *popupScenes = nullptr;
  QMenu *popupLists = nullptr;
  QAction *mnuRenameList = nullptr, *mnuRemoveList = nullptr, *mnuDuplicate = nullptr, *mnuMIDIID = nullptr;
  QMenu *mnuExportHTML = nullptr;
  QAction *mnuHTMLAll = nullptr, *mnuHTMLSelected = nullptr;
  QMenu *popupAddScene = nullptr;
  QAction *mnuAddSceneBefore = nullptr, *mnuAddSceneInside = nullptr, *mnuAddSceneAfter = nullptr;

  // What the window last read of the player (user-interface thread only).
  struct TPlayerView {
    TSceneListItemPtr DeckAStep, DeckBStep;
    TSceneListPtr DeckAList, DeckBList;
    int32_t DeckALevel = 100;
    int32_t DeckBLevel = 0;
    TListMode Mode = lmNoChange;
    bool Reverse = false;
  };
  TPlayerView ReadPlayer() const;

protected:
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void createControls();
  void createPlayback();
  void StartEditingScene();
  // Moves a fader to follow an action value 0..255 (only when it is enabled).
  static void followValue(TsTrackBar *fader, int32_t value);
  // The time-code load the 2 ms timer waits to run is forgotten (its list or step changed).
  void dropPendingMTCLoad();
  // Takes a remembered list and step out of their members (both left empty); null pointers
  // when the step has left its list meanwhile.
  static std::pair<TSceneListPtr, TSceneListItemPtr> takeListedStep(TSceneListPtr &list, TSceneListItemPtr &step);
  // A time-code frame (1/25 s) as a step position in output cycles.
  static int32_t framesToCycles(int32_t frames);
  QString dimmerValueText(int32_t value) const;
  // Enter and Ctrl+W, wherever the focus is in the window; true when the key was taken.
  bool sceneListKey(QKeyEvent *event);
  // Every fader slot ever made (index = slot); slots beyond the page are hidden, not destroyed,
  // so that a slot made again keeps its fader and that fader's binding.
  struct TDimmerSlotControls {
    TsTrackBar *Fader = nullptr;
    QLabel *Name = nullptr;
    QLabel *Value = nullptr;
  };
  std::vector<TDimmerSlotControls> FDimmerSlotPool;
  // The fixture slot `slot` of the shown page stands for; null when none.
  const TDevice *dimmerSlotDevice(int32_t slot) const;
  // The slots are being filled: their moves set no channel.
  bool FFillingDimmers = false;
  // The player's events: safe from any thread (flags taken by tmrPlayerEvents).
  std::atomic<bool> FListModeChanged{false};
  std::atomic<bool> FScenesChanged{false};
  // The status shows a GO that waits for its step's LED effects.
  bool FShownGoWaits = false;
  // A start while the list plays puts the window's controls back without touching the decks.
  bool FRestarting = false;
  // What the Stop button does to this window (the crossfader, the list selected).
  void resetPlayControls();
  void ChangeListMode();
  void ChangeScenes();
  void tmrUpdateTimer();
  void RefreshEditButtons();
  void createEditing();
  void setCaption();
  // Asks for a list name (caption, prompt); the cleaned name, or empty after a refusal or a
  // cancel (the refusal's message shown).
  QString askListName(const QString &caption, const QString &prompt);
  // The grid refilled after a change of the list's steps; the time-code index rebuilt and the
  // change reported.
  void stepsChanged(TSceneList &list);
  void listsChanged();
  // Selects grid rows first..last (row 0 the heading), the current row on `first`.
  void selectRows(int first, int last);
  void editTimeChanged(int column);
  void editFadeTypeClicked();
  void editTimeCodeChanged(int part);
  void btRemoveTCClick();
  bool gridDragAccepted(const QMimeData *data) const;
  void gridDragDrop(const QMimeData *data, const QPoint &at);
  void addDroppedScene(int order);
  void exportHTML(const std::vector<TSceneListPtr> &lists, bool fixtureDetailed);
  friend class TSceneListGridDelegate;
  const TStates *Scenes() const { return FScenes; }

  std::unique_ptr<TSceneListController> FSceneListController;
  TSceneListConfig FSceneListConfig;
  std::unique_ptr<IActionPopupMenu> FActionPopupMenu;
  TSceneLists *FSceneLists = nullptr;
  TStates *FScenes = nullptr;
  TDevices *FDevices = nullptr;
  ISceneListTimeCode *FMTCController = nullptr;
  int32_t FMatrixWidth = 0;
  int32_t FMatrixHeight = 0;
  TDimmersUIController *FDimmersUIController = nullptr;
  int32_t FDimmerPage = 0;
  bool FEditingScene = false;
  int32_t FLastMTCFrameReceived = 0;
  TSceneListPtr FLastMTCSceneList;
  int32_t FLastMTCItemIndex = -1;
  TSceneListPtr FMTCSceneList;
  TSceneListItemPtr FMTCSceneListItem;
  bool FBlackout = false, FFreeze = false, FOffline = false;
  // The step each grid row shows (index = grid row - 1); empty when the grid shows no step.
  std::vector<TSceneListItemPtr> FRowSteps;
  // The list the grid shows, kept alive while it is shown.
  TSceneListPtr FShownList;
  std::vector<TSceneListPtr> FListItems;
  std::function<void(QObject *)> FOnCommand, FOnSaveScene, FOnStopEditing, FOnChangedSceneNames;
  TSLEditSceneEvent FOnEditScene;
  TSLEditSceneChannelValueEvent FOnGetChannelValue, FOnSetChannelValue;
  std::function<void(const QString &, const QString &)> FOnRenameSceneList;
  std::function<void()> FOnOptionsChanged;
  std::function<void()> FOnModified;
  // The edit bar is being loaded from the current step: its changes are no edits.
  bool FLoadingEditValues = false;
  // Where a scene was dropped on a step row, until the operator chose where it goes.
  int32_t FAddSceneLastIndex = 0;
  TSceneListItemPtr FAddSceneLastSceneListItem;
  TSceneListPtr FAddSceneLastSceneList;
  int32_t FAddSceneLastPageIndex = 0, FAddSceneLastSceneIndex = 0;
};
