#pragma once
// The desk's main window: owner and hub of every long-lived object of the program. Its creation
// (FormCreate) builds them in a fixed order, reads the command line and the configuration,
// connects the interfaces, starts the output timer, opens the remote endpoints and the start
// show; CloseVeltrano stops and frees them in a fixed order.

#include "platform/SerialWorker.h"
#include <QImage>
#include <QList>
#include <QRect>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ledfx/engine/LEDSceneHandOver.h"
#include "ledfx/engine/LedPictureRate.h"
#include "mainwindow/MainControlFacade.h"
#include "mainwindow/MainRouting.h"
#include "mainwindow/MainScenePages.h"
#include "ui/LiveStrip.h"
#include "mainwindow/frMainTexts.h"
#include "mainwindow/ProgramStart.h"
#include "model/XMLUtil.h"

// The main window's log category, defined in frMain.cpp and shared by its frMain*.cpp files.
Q_DECLARE_LOGGING_CATEGORY(lcMain)

#include "mainwindow/MainLedHandOver.h"
#include "mainwindow/MainWindowDeclarations.h"
#include "mainwindow/MainWindowOptions.h"
#include "mainwindow/MainLiveStripControls.h"
#include "mainwindow/MainParameterPanel.h"

struct TPTCorrTables;
class TMessageLine;
class QThreadPool;

class TfrmMain : public QMainWindow, public TMainLiveStripControls, public TMainParameterPanel {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget *parent = nullptr);
  explicit TfrmMain(const TfrmMainOptions &options, QWidget *parent = nullptr);
  ~TfrmMain() override;

  // ---- Creation and start
  // Builds every long-lived object, reads the command line and the configuration, connects the
  // interfaces, starts the output timer and opens the start show. Runs once.
  void FormCreate();
  // Puts the main window in its place for the run (the stored place, kept reachable, else the
  // screen's area), shows it there and fits it to the work area, now and once the window manager
  // has framed it. The start calls it once the start show is in, or before the first window of
  // the start that waits for the operator, whichever comes first.
  void PlaceMainWindow();
  // The initialisation timer (50 ms), started once the creation has ended; its Tag counts its
  // ticks. A start minimised is minimised on its second tick; it then stays off.
  QTimer *tmrInitForm;
  int tmrInitFormTag = 0;
  void tmrInitFormTimer();
  // Opens the last show when the configuration asks for it; the show reader's result, or false
  // when nothing was opened.
  bool reloadLastShow();
  // The language dialog: the chosen code goes into wpLanguage and the configuration, and the
  // texts are loaded. With autoClose it chooses "br" by itself after the countdown.
  void pConfigLanguage(bool autoClose);
  void SetMainFormEnabled(bool enabled);

  // ---- Output and remote connections
  bool ReconnectOutputs();
  void ReconnectRemotes();
  void CloseRemotes();
  // (ConvertIP, the address shown for an endpoint, is in frMainTexts.h.)

  // ---- Interfaces paused by the user-interface thread (the set-up window's search): nothing is
  // sent and the sockets are closed until resumed. False when a hand-off was still sending at the
  // end of the wait: then nothing is freed, the interfaces stay as they are, sending resumes and
  // the operator is told; the caller changes nothing.
  bool PauseInterfaces();
  void ResumeInterfaces();
  // Puts the settings of `wanted` in force (the set-up window's OK, a show's own list, a
  // reconnect of all) while the output goes on sending: made beside it, exchanged in one short
  // hold. False (the operator told) when a running hand-off outlasted the wait.
  bool ChangeInterfaces(const TInterfacesInfo &wanted, bool reconnectAll = false);
  bool InterfacesPaused() const { return FInterfacesPaused; }

  // ---- Shutdown
  // Stops every source of work, saves the configuration, frees every object in order and ends
  // the message loop; then, when asked, switches the computer off. Runs once.
  void CloseVeltrano(bool switchOff);
  void SaveConfigToXML();
  bool Closed() const { return FClosed; }
  // The close has begun (it may still be running).
  bool Closing() const { return FClosing; }

  // ---- State
  TfrmMainOptions Options;
  bool FAllow3D = true;       // the 3D view may exist (no "-no3d")
  bool wCanRefresh3d = true;  // the 3D refresh timer works
  // The fixture models of the built-in 3D view (none with "-no3d"), rebuilt from the patch by
  // Refresh3d and driven from the 3D output by the 3D timer (frMain3d.cpp).
  // The 3D view's models (owned by frm3dview; nullptr without it).
  T3dFixtureModels *F3dFixtureModels = nullptr;
  // The 3D window (always) and its view (unless "-no3d"), frMain3d.cpp.
  std::unique_ptr<Tfrm3d> window3d;
  std::unique_ptr<Tframe3dview> frm3dview;
  void Create3DWindow();
  void Free3DWindow();
  // "3D window": shows or hides the 3D window.
  void mnu3dWindowClick();
  // The set-up's organise-3D button: the window shown and the LED panel models laid out.
  void Organize3D();
  QTimer *tmr3d = nullptr;
  // The 3D rebuild: with the main form and its tool windows disabled and the 3D timer stopped,
  // the view follows the active location and the patch and, while the link is on, the location
  // is uploaded behind a progress window (one step per ten records); the form comes back as it
  // was however the rebuild ends.
  void Refresh3d(bool showWaitMessage = false);
  // The 3D timer: a refresh when at least 75 ms (of the program's clock) passed since the last
  // one.
  void tmr3dTimer();
  // One refresh of the 3D state and the models from the 3D output.
  void Refresh3dModels();
  int64_t F3dLastRefreshMs = -1;
  // The external visualiser link (frMain3d.cpp): the sender, made from the configured addresses
  // by UpdateUDP3DBindings; null until then.
  std::unique_ptr<TVisualizerLink> udp3D;
  void UpdateUDP3DBindings();
  // At shutdown, while the link is on: the clear message.
  void ClearExternal3D();
  // "Send 3D data to external visualizer": each click toggles wp3DActive.
  void mnu3DActiveClick();
  // Ctrl+R: the full rebuild, upload included.
  void mnuRefresh3DClick() { Refresh3d(true); }
  // "Run 3D external visualizer": starts "Stagora/Stagora" (or "Stagora.exe") of the program
  // folder when it is there and may run; otherwise a hint names the folder to install it in.
  void mnuExecuteVisualizerClick();
  TCommandLine CommandLine;
  // "create X" and "free X" of every long-lived object, in order (shown by tests).
  QStringList LifecycleLog;

  // Long-lived objects, in creation order.
  std::unique_ptr<TDevices> Devices;
  std::unique_ptr<TDeviceGroups> DeviceGroup;
  std::unique_ptr<TUDPFactory> FOwnUDPFactory;
  IUDPFactory *UDPFactory = nullptr;
  std::unique_ptr<TInterfacesInfo> InterfacesInfo;
  std::unique_ptr<TSubDimmers> subDimmers;
  // The registry of fader controls: every control of one fader role follows the one moved.
  std::unique_ptr<TDimmersUIController> dimmersUIController;
  std::unique_ptr<TConfigFile> xml_config;
  std::unique_ptr<TShowFile> ShowFile;
  std::unique_ptr<TOutputCycle> OutputCycle;
  // Installed for the windows below the engine that set hand-set levels (engine/ManualLevels.h).
  std::unique_ptr<TManualLevelWriter> ManualLevelWriter;
  std::unique_ptr<TOutputPipeline> OutputPipeline;
  // The edit-DMX source (ProcessDMX_EditDMX): the selected scene with the hand-set levels of
  // POEditDMXManual, live while the Program button is down.
  std::unique_ptr<TEditDMXSource> EditDMXSource;
  // The one object behind the pipeline's hooks and the one behind the edit-DMX source's parts:
  // every subsystem adds its calls to these (MainPipelineHooks.h).
  std::unique_ptr<TMainPipelineHooks> FPipelineHooks;
  std::unique_ptr<TMainEditDMXParts> FEditDMXParts;
  // The live selections that live extra functions mark every tick and wizard parameters follow.
  std::unique_ptr<TLiveDeviceListController> LiveDeviceListController;
  // The show's nineteen preset lists (owner of the "wizardparameters" section), shared by every
  // wizard.
  std::unique_ptr<TWizardParameterListController> WizardParameterListController;
  // The show's named pan/tilt positions (owner of "wizardpositions"; always holds "* All center").
  std::unique_ptr<TWizardFixturePositionsList> WizardFixturePositionsList;
  // The show's twenty group wizards and the master over the edit-DMX buffer, run by the edit-DMX
  // source every tick (owner of "wizardgroupnames"; the group names of the sub-dimmer windows).
  std::unique_ptr<TWizardController> WizardController;
  // The wizard area with the master wizard's by-group view (owned by the window's panels).
  TWizardArea *WizardArea = nullptr;
  // The show's pad list over POEditDMXManual (run by the edit-DMX source), with the pictures,
  // guard and selection links of the main window. PadViewChanged is set by the output cycle when
  // the pad view needs a repaint; the pad-view timer clears it (PadViewRepaints counts them).
  std::unique_ptr<TMainPadLinks> PadLinks;
  std::unique_ptr<TPads> Pads;
  std::atomic<bool> PadViewChanged{false};
  int PadViewRepaints = 0;
  // The view of the active pad in the "PadView" panel, with the pad menu, the two colour
  // pictures, the skin's colours and the configuration's grid (MainPads.cpp).
  std::unique_ptr<TPadView> PadView;
  // The skin's colours into the pad view (at creation and after a change of skin).
  void RefreshPadViewColors();
  // The pan/tilt correction window on the show's fixtures (fixtureName selected first; empty:
  // the first), with the correction tables rebuilt before and after it.
  void PTCorr(const QString &fixtureName);
  // What loading a scene does to the pads: its configuration applied (none: the default kinds)
  // and one forced step, with the output cycle held off meanwhile.
  void LoadPadsConfig(const TPadsConfig &config);
  // ---- Scenes and playbacks
  // What scenes and playbacks are made of beyond their own data (wizard, master-wizard and pads
  // configurations, extra functions; the parts a playback plays them with). The wizard and
  // extra-function subsystems plug in by replacing it with their own derived factory here.
  std::unique_ptr<TScenePartsFactory> ScenePartsFactory;
  // The show's scenes (owner of the "states" section); changed only inside an engine pause.
  std::unique_ptr<TStates> wStates;
  // The show's 3D locations (owner of the "locations" section and of the root attribute
  // "activeLocation") and the active one (nullptr for a new show).
  std::unique_ptr<T3dLocations> wLocations;
  T3dLocation *wActiveLocation = nullptr;
  // The playback pool, the output cycle's playback source (the playback window takes it over).
  std::unique_ptr<TPlaybackController> PlaybackPool;
  // The playback window: 16 faders per page on the pool.
  std::unique_ptr<TfrmPlayback> frmPlayback;
  // The scene shown in preview (into POMaster instead of the sources while one is armed), and
  // the fixture test's playback and scene.
  std::unique_ptr<TPlayback> PreviewScenePlayback;
  std::unique_ptr<TPlayback> ShowFixtureTestPlayback;
  std::unique_ptr<TState> ShowFixtureTestScene;
  // The show's scene lists (owner of the "scenesLists" section).
  std::unique_ptr<TSceneLists> SceneLists;
  // The scene-list player, the output cycle's scene-list source, owned by the scene-list window
  // (null once the window is freed). Its LED changes wait in PendingSceneLedChange for the next
  // cycle, which hands them to SceneLedApply, which applies the scene's LED text through the LED
  // engine's scene hand-over.
  TSceneListController *SceneListPlayer = nullptr;
  // The scene-list window: the show's lists, the steps of the selected one and the two decks;
  // owner of the player and of the scene-list options (the "scenesListConfig" section).
  std::unique_ptr<TfrmSceneList> frmSceneList;
  // The window's caption follows blackout, freeze and offline.
  void UpdateWindowsCaptions();
  std::unique_ptr<TPendingSceneLedChange> PendingSceneLedChange;
  std::unique_ptr<TSceneLEDApply> SceneLedApply;
  std::atomic<bool> PreviewArmed{false};
  // Arms the preview with the scene at (page, index) (none there: disarmed); DisarmPreview ends
  // it. User-interface thread.
  void ArmPreviewScene(int32_t page, int32_t index);
  void DisarmPreview();
  // A device group was renamed: the scenes' extra functions follow.
  void GroupRenamed(const QString &oldName, const QString &newName);

  // tmrProcessDMX: drains the DMX-input action queue about 5 ms after a tick queued a channel.
  std::unique_ptr<TDMXActionDrain> DMXActionDrain;

  // ---- Bindings and MIDI
  // The three binding sets of the run (MIDI devices 1 and 2, DMX input); a show refills them.
  std::unique_ptr<TActionsList> wpMIDIActionsList1, wpMIDIActionsList2, wpDMXActionsList;
  // The two MIDI input/output pairs, opened from the settings and routed into the binding sets.
  std::unique_ptr<TMainMIDIPorts> MIDIPorts;
  void openMIDI();
  void closeMIDI();
  // The cue buttons that bindings press: the cues controller while it exists.
  std::unique_ptr<IBindingCues> BindingCues;
  // The binding menu of this window's controls, and a new one over the three sets for a tool
  // window (learning or removing a binding marks the show modified).
  std::unique_ptr<TActionPopupMenu> FActionPopupMenu;
  // The binding items of the scene menu.
  std::unique_ptr<TSceneLearnMenu> FSceneLearnMenu;
  std::unique_ptr<TActionPopupMenu> NewActionPopupMenu();
  // The scene-list window's theater editing goes through the main window's scene and its manual
  // edit layer (frMainScenes.cpp); Ctrl+W there resets the windows.
  void bindSceneListEditing();
  // ---- Command dispatcher, window messages and scene-change entry points (frMainCommands.cpp,
  // frMainMessages.cpp)
  // Every learned or remote input ends here: the code runs through the dispatcher, which moves
  // this window's controls as a click or a drag would. Each call is also noted in
  // ExternalCommandLog ("code:value:channel:kind", the latest 100).
  void OnExternalCommand(const QString &command, int32_t value, int32_t channel, int32_t controlChange,
                         int32_t senderId);
  QStringList ExternalCommandLog;
  // The dispatcher's state after the last code (see TMainCommands).
  bool waitBaseTime() const;
  int32_t feedbackMIDISequence() const;
  // The page of the active scene, the page being browsed (0..99) and its previous value.
  int32_t wScenePage = 0;
  int32_t wScenePageNew = 0;
  int32_t oldScenePageNew = 0;
  // Clamps the browsed pages into 0..99 (the scene names follow when the page changed).
  void RefreshStage();
  // For index 0..15: commits the browsed page and changes to that scene of it.
  void ClickStateId(int32_t index, bool fromTimecode = false);
  // The scene recall (frMainScenes.cpp): the scene (created empty when missing) becomes the
  // selected one and is loaded into the edit-DMX path, with the output cycle paused meanwhile.
  // SelectedScenePage/Index mirror the selected scene; ChangeStateCount counts the recalls.
  void ChangeState(int32_t page, int32_t index, bool fromTimecode);
  int32_t SelectedScenePage = -1;
  int32_t SelectedSceneIndex = -1;
  int ChangeStateCount = 0;
  // ---- Scene buttons: recall, store and clear (frMainScenes.cpp)
  // The scene last recalled into the edit-DMX path; the scene button the last press, key or
  // menu refers to; false while a scene loads (the parameter-fader rebuild waits).
  TState *wSelectedState = nullptr;
  int32_t wPopUpMenuStateIndex = 0;
  bool wCanProcess = true;
  // The collaborators of the recall and the store (tests replace it to see their order).
  std::unique_ptr<TMainSceneSteps> SceneSteps;
  void pLoadState(TState &scene);
  void pSaveState(TState &scene);
  // Save scene (menu, Ctrl+S, bindings): the password, then the dialog on the pending page's
  // scene of wPopUpMenuStateIndex. fromBindings names a nameless scene after its button.
  void mnuSaveStateClick(bool fromBindings = false);
  // Clear scene: the scene of the pending page at wPopUpMenuStateIndex becomes empty.
  void mnuClearStateClick();
  // The bindings' save: the selected scene's button, then the save command.
  void SaveScene();
  // The quick save button: the password, then the store without the dialog.
  void btSaveSceneClick();
  void btStateNextClick();
  void btStatePriorClick();
  void NextPage();
  void PriorPage();
  // ---- Scene pages, gestures and the scene menu (frMainScenePages.cpp)
  // A scene moved to another page or index: every holder slot hears of it, in slot order.
  void OnChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex);
  // Fills a holder slot (null: the slot's own holder, or none where that subsystem is absent).
  void SetScenePageIndexHolder(TScenePageIndexSlot slot, IScenePageIndexHolder *holder);
  void btPgUp10Click();
  void btPgDw10Click();
  // A page button (position 0..9) plus ten times the decade button that is down.
  void bt1Click(int32_t position);
  void SetShowMenuScenePages(bool value);
  bool ShowMenuScenePages() const { return FShowMenuScenePages; }
  void pnlPagesResize();
  void popUpStatePopup();
  // The scene menu's learn and remove items over the three binding sets.
  void connectSceneBindingItems();
  void mnuMoveToOtherPageClick();
  void mnuMoveToOtherPositionClick();
  // The scene picker offering the free positions from a page: true with the chosen page and
  // position (from 1), false when cancelled. The shared scene picker from the window's creation on.
  std::function<bool(int32_t fromPage, int32_t &page, int32_t &position)> SelectFreePosition;
  void mnuCleanAllPageClick();
  void mnuAddToCuesClick();
  void mnuApplyWizardClick();
  // The cues window's add: shows the window and adds the scene to its current page; false when
  // that page is full. Unset while the cues window is not part of the desk.
  std::function<bool(int32_t page, int32_t index)> AddSceneToCues;
  // The four-character action code of the button whose menu is open ("MX01".."MX16").
  QString lastAction;
  // The pending gesture of the pressed scene button: 0 none, 1 left (activate on release), 2
  // right with right-click-for-menu (menu on release).
  int32_t wSceneCommand = 0;
  int32_t initialSceneDragX = 0;
  int32_t initialSceneDragY = 0;
  bool FShowMenuScenePages = false;
  void createScenePageControls();
  void sceneGridMouseDown(int index, int x, int y, Qt::MouseButtons buttons);
  void sceneGridMouseMove(int index, int x, int y, Qt::MouseButtons buttons);
  // A drag armed past the 10-pixel zone (it starts after the system's drag distance), and one
  // under way.
  bool FSceneDragArmed = false;
  bool FSceneDragging = false;
  QPoint FSceneDragArmPoint;
  std::array<IScenePageIndexHolder *, sphCount> FScenePageIndexHolders{};
  std::vector<std::unique_ptr<IScenePageIndexHolder>> FOwnScenePageIndexHolders;
  // Scene buttons: captions, colours, pictures, marks, the pending-page preview and page labels.
  void RefreshStateNames();
  // The six pad buttons follow the active pad's switches.
  void RefreshPlayButton();
  // The page labels: the page picker, its page pending.
  void lbStateStageClick(QWidget *label);
  // The LED area is shown: a recall hands its LED setting over, a store asks for it.
  bool SceneLEDPanelVisible() const;
  // The show lock (frPassword.h): the password before a protected operation, and the set-up's
  // set, change or remove.
  bool VerifyPassword();
  void SetNewPassword();
  // Scene changes of the scheduler, the extra functions' scene window and the drive export; and
  // of the scene bindings, timeline tracks and the scene-list editor (nothing before a scene was
  // selected, nothing for the selected scene).
  void OnChangeScene(int32_t page, int32_t index);
  void ChangeStateExternal(int32_t page, int32_t index);
  // Queues an action code or a timeline text for the key timer (any thread; see wpActionBuffer).
  void OnActionEvent(const QString &action, uint8_t value);
  // Message 1124: hi = output * 256 + status, lo = data 1 * 256 + data 2.
  void SendMIDIByUserMessage(int32_t hi, int32_t lo);
  // Blackout and freeze as the live strip's buttons have them.
  void blackOutOn();
  void blackOutOff();
  void blackOutToggle();
  void btFreezeClick();
  // Sets the freeze button down or up and everything that follows it (the output, the warning
  // panel, the blinkers, the window captions), without the button's MIDI feedback.
  void SetFreezeButton(bool down);
  // Releases playbacks and every extra-function controller, but not the scene list.
  void ReleaseWithoutSceneList();
  // The action buffer's drain (50 ms) and the next-scene timer (5 ms), which takes the output
  // cycle's request (NextSceneRequested) and presses btStateNext, and loads the deck a crossfade freed.
  // The DMX-input fader (fadeDMXInput): its level (Max − position, per cent) goes to the output.
  void SetDMXInputFaderPosition(int32_t position);
  // The LED panel the window messages drive; null while the LED panel does not exist.
  IMainLEDPanel *LEDPanel = nullptr;
  // What the window messages reach in other windows: the cues window's cue press and release,
  // the OS2L line (the OS2L commands act on it) and the facade's timecode scene activation. Each
  // is named after the call its window takes.
  void PressCue(int32_t index, int32_t value);
  void ReleaseCueRC(int32_t index, int32_t value);
  void ProcessOS2LCommand(const QByteArray &line);
  void ActivateScene(int32_t page, int32_t index, bool fromTimecode);
  QTimer *tmrKeyTimer = nullptr;
  // ---- Keyboard, key timer, joystick and F1..F12 (frMainKeyboard.cpp)
  // The main window's key map; true when the key was used. Keys of the main window reach it
  // before its focused control (except text entries), and keys that tool windows forward.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  // The key timer's steps around the action queue (shift, audio panel, MIDI shift; then the LED
  // preview, the pad view, the joystick, F1..F12 and their buttons).
  void KeyTimerBeforeActions();
  void KeyTimerAfterActions();
  // One action-queue entry (a code, or a timeline text) as the key timer runs it.
  void RunActionEntry(const QString &entry, uint8_t value);
  bool lastShift = false;
  bool audioLevelOn = false;
  uint16_t JoystickX = 0x7FFF;
  uint16_t JoystickY = 0x7FFF;
  std::unique_ptr<TJoystick> FJoystick;
  void JoystickStart(const QString &device = QStringLiteral("/dev/input/js0"));
  void JoystickStop();
  void RefreshExtraFunctionButtons();
  void ExtraFunctionNoteOnNoteOff(int32_t index, bool noteOn);
  void commandExtraFunctionToggle(int32_t index);
  void commandExtraFunctionControlChange(int32_t index, int32_t value);
  int32_t wPopUpMenuExtraFunctionIndex = 0;
  // The F1..F12 row and the scene's own functions (frMainExtraFunctionButtons.cpp).
  void createExtraFunctionButtons();
  void freeExtraFunctionButtons();
  void ButtonContainerExtraFunctionMouseDown(int32_t index, Qt::MouseButtons buttons);
  void ButtonContainerExtraFunctionMouseUp(int32_t index);
  void ButtonContainerAssignWizardConstructor(int32_t id);
  void popUpExtraFunctionPopup();
  void mnuEditExtraFunctionClick();
  void mnuCopyClick();
  // False, with the function as it was, when the clipboard text is no extra function.
  bool mnuPasteClick();
  void mnuClearExtraFunction1Click();
  // A drop at a point of the row; false for data that is neither a scene nor the constructor.
  bool dragDropExtraFunction(const QMimeData *data, int32_t x, int32_t y);
  void mnuAddSceneClick();
  void mnuReplaceSceneClick();
  void RefreshSceneExtraFunctionButton();
  void btExtraFunctionAddClick();
  void btExtraFunctionAddSpecialClick();
  void popupSceneExtraFunctionAddSpecialPopup();
  void mnuSceneExtraFunctionAddSpecialPlaybackClick();
  void mnuSceneExtraFunctionAddSpecialCuesClick();
  void mnuSceneExtraFunctionAddSpecialCloudRemoteClick();
  void SceneExtraFunctionAddSpecial(int32_t panel);
  void btExtraFunctionEditClick();
  // The scene sequence recorder: made anew by each press of "EF Exec Scenes", owned by this window
  // (a child widget, freed with it); recalls are recorded while it exists.
  void btEFExecSceneClick();
  TfrmExtraFunctionExecuteScene *frmExtraFunctionExecuteScene = nullptr;
  // The recorder's clock: the output cycle's.
  IClock *RecorderClock = nullptr;
  void ReloadAllExtraFunctions();
  void RefreshExtraFunctionPlayback();
  void DisableEditing();
  int32_t FDragDropButtonIndex = 0, FDragDropPageIndex = 0, FDragDropSceneIndex = 0;
  TExtraFunctionButtons *FExtraFunctionButtons = nullptr;
  void extraFunctionBinding(int32_t device, int32_t what);
  void dropScene(bool replace);
  void copyRunningIntoScene(TExtraFunctionController *source, const QString &noneMessage, bool panel);
  // F1..F12 held, as the program's windows saw their key presses and releases.
  std::array<bool, 12> FunctionKeysDown{};
  // Whether a window of this program is in front (F1..F12 are read only then); tests replace it.
  std::function<bool()> ProgramInFront;
  // The wizard panel's activation of wizard n (99 the master); false when it did not activate.
  std::function<bool(int32_t wizard)> ActivateWizard;
  // The key command window, made when first needed and again after a change of skin.
  std::unique_ptr<TfrmKeyCommand> frmKeyCommand;
  TfrmKeyCommand &KeyCommandWindow();
  // Opens the key command window with a start text (a fader button's caption, or empty).
  void Command(const QString &startText);
  void mnuAboutClick();
  void mnuShowHintsClick();
  void ActivateExtraFunctionFromKeyboard(int32_t index);
  void ActivateSceneFromKeyboard(int32_t index);
  void FocusNextWindow();
  // ---- Keyboard and mouse routing (frMainRouting.cpp)
  // A typed character at a focused control of this window that the key map left: true when it
  // is swallowed (only the BPM fields and text entries take characters).
  bool FormKeyPress(const QKeyEvent &event);
  // A released key of this window, or of a tool window that hands its keys on: the end of the
  // manual beat pulse and, with Ctrl, the arrow steps of the active pad's point.
  void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
  // A wheel message at a screen position with its distance (120 per notch, positive away from
  // the user): which part of the window it moved (wtPadView: used up; the lists: moved only).
  TWheelTarget MouseWheelHandler(QPoint globalPos, int32_t delta, Qt::KeyboardModifiers modifiers);
  // The command event of the tool windows and panels: a button's caption opens the key command
  // window; other senders are ignored.
  void OnKeyCommand(QObject *sender);
  // The key being routed to FormKeyDown (0 outside it), and a scene letter that opened the scene
  // menu while it is held (its repeats are dropped, so the menu opens once).
  int RoutedKey = 0;
  int MenuHeldKey = 0;
  void createRouting();
  std::unique_ptr<TMainKeyboard> FKeyboard;
  void createKeyboard();
  void freeKeyboard();
  QTimer *tmrNextScene = nullptr;
  QTimer *tmrChooseSceneList = nullptr;
  std::atomic<bool> NextSceneRequested{false};
  void tmrKeyTimerTimer();
  void tmrNextSceneTimer();
  void tmrChooseSceneListTimer();
  // The extra-function controllers: the cues (4 x 4) and the cloud remote (8 x 5) until their
  // windows take them, the wizard constructor's and the selected scene's working copy (run by the
  // edit-DMX source) and the main window's function keys (12 x 1).
  std::unique_ptr<TExtraFunctionController> CuesExtraFunctionController;
  // The cues window: the cue pages of CuesExtraFunctionController, pressed, bound and edited.
  std::unique_ptr<TfrmCues> frmCues;
  bool FCuesWasVisible = false;
  void createCuesWindow();
  // The show objects the extra-function editor's kind frames work with.
  void fillExtraFunctionEditorRefs();
  std::unique_ptr<TExtraFunctionController> CloudRemoteExtraFunctionController;
  // The cloud remote window: the panel of CloudRemoteExtraFunctionController that remotes press
  // through the relay, its frames and the relay's state.
  std::unique_ptr<TfrmCloudRemote> frmCloudRemote;
  bool FCloudRemoteWasVisible = false;
  void createCloudRemoteWindow();
  // The relay link serves the window's frames and reports its state there.
  void connectCloudRemote();
  void refreshCloudRemoteStatus();
  std::unique_ptr<TExtraFunctionController> FTempExtraFunctionEditDMXWizardController;
  std::unique_ptr<TExtraFunctionController> wSceneExtraFunction;
  std::unique_ptr<TExtraFunctionController> wExtraFunctionMainWindowController;
  // The show objects every extra function is created with.
  TExtraFunctionContext ExtraFunctionContext() const;
  // The execute-scene functions of the main window, cue and remote grids load their scenes
  // afresh (a show opened, a scene stored or moved, a function edited).
  void RefreshExtraFunctionScenes();
  // A scene list was renamed in its window: every scene-list function naming it follows,
  // stored scenes' too. The same name changes nothing.
  void OnRenameSceneList(const QString &oldName, const QString &newName);
  // An LED-generator preset was renamed in the LED panel: the scenes and every LED-generator
  // function that name it follow. The same name changes nothing.
  void OnReplacePIXMIXPResetName(const QString &oldName, const QString &newName);
  // The LED matrix changed size (the patch window's LED tab): every holder of LED-matrix
  // effects takes the LED frames' new size (ResizeLedCanvases).
  void OnResizeLedFrames();
  // Runs walk, which resizes holders of LED canvases to width x height, as a resize of the LED
  // area: the new canvases are made while the output runs and two short engine pauses note and
  // exchange them (LedCanvasResize.h).
  void ResizeLedCanvases(int32_t width, int32_t height, const std::function<void()> &walk);
  // Opens a batch of LED effects on the user-interface thread: the effects the slots make while
  // it is open (a show read, a scene recalled, the LED area changed) are made once it ends, with
  // the output running, and handed over in one engine pause; what the LED effect budget left out
  // is told to the operator then (TellLedEffectsLeftOut) unless quiet. A batch opened inside
  // another joins it.
  std::unique_ptr<TLedEffectBatch> OpenLedEffectBatch(bool quiet = false);
  // Tells the operator, in the message line and the log, which holders' LED effects are left out
  // for lack of memory, when that set differs from the one last told (after a show's open, a
  // recall or a change of the LED area; never at a list's GO).
  void TellLedEffectsLeftOut();
  // Offers the room the LED effect budget got back to the effects left out, in the show's order
  // (several times a second; nothing while a batch or a resize runs).
  void OfferLedRoom();
  // Shows a text in the main window's message line (the whole text in its tooltip) and the log.
  // The line keeps it beside the other notices; an empty text blanks the line.
  void ShowMessageLine(const QString &text);
  // The message line's newest notice, whole.
  QString MessageLineText() const;
  // What the message line told, oldest first (the last MESSAGE_LINE_KEPT texts): a later notice
  // takes the line's place, not the record's.
  static constexpr int MESSAGE_LINE_KEPT = 32;
  const QStringList &MessageLineTold() const { return FMessageLineTold; }
  // A notice of the message line under a key (MessageLine.h), and the log: it takes the place of
  // the key's last one and stays, reachable in the line's list, until WithdrawNotice takes it
  // back (what it said no longer holds).
  void ShowNotice(const QString &key, const QString &text);
  void WithdrawNotice(const QString &key);
  // Every notice the line keeps, newest first, whole.
  QStringList MessageLineNotices() const;
  // The keys of the notices the desk takes back itself.
  static constexpr const char *NOTICE_LED_LEFT_OUT = "ledEffectsLeftOut";
  static constexpr const char *NOTICE_LED_BEHIND = "ledPicturesBehind";
  static constexpr const char *NOTICE_LED_STEP_WAITS = "ledStepWaitsForRoom";
  // The scene-list window's faders read and write the manual edit buffer: channels 1..24,576;
  // any other reads 0 and is not written.
  void OnSceneListGetChannelValue(int32_t channel, uint8_t &value);
  void OnSceneListSetChannelValue(int32_t channel, uint8_t value);
  // The patch window switched 3D on (1) or off (anything else).
  void OnEnable3D(int32_t value);
  // Every extra-function controller of the window: function keys, cues, remote, the scene's,
  // the wizard constructor's, the free-form panels' and the stored scenes'.
  void ForEachExtraFunctionController(const std::function<void(TExtraFunctionController &)> &f);
  // The LED panel as the LED-generator functions reach it (requests queued from the tick).
  std::unique_ptr<TExtraFunctionLedPanel> FExtraFunctionLedPanel;
  // Requests of the scheduler and timecode buttons (messages 1126 and 1127), counted until the
  // scheduler and the timecode input exist.
  int SchedulerToggleRequests = 0;
  int TimecodeToggleRequests = 0;
  // The show clocks: scheduler, time code, tap tempo and the audio companion's beat.
  std::unique_ptr<TMainClocks> Clocks;

  // The extra functions' script library (compiled against the script API of scriptHelper.h).
  std::unique_ptr<TScripts> ExtraFunctionScripts;
  // The LED effects' script library ("genscripts"), compiled with the LED host.
  std::unique_ptr<TScripts> SuperFastScripts;

  // Remote endpoints.
  std::unique_ptr<TTonwellServer> TonwellServer;
  std::unique_ptr<TOS2LServer> OS2LServer;
  std::unique_ptr<TUDPCommandServer> udpRemoteServer;
  // What the web services read and post through (the bindings facade's operations), and the
  // port the OS2L commands act on; both outlive the servers.
  std::unique_ptr<IRemoteFacade> FRemoteFacade;
  std::unique_ptr<IOS2LCommandTarget> FOS2LTarget;
  std::unique_ptr<TwebServer> webServer;
  std::unique_ptr<TRC> RC;

  bool wModified() const;

  // Tool windows (owned here, children of this window so that they stay above it).
  std::unique_ptr<TfrmDMXSignal> frmDMXSignal;
  std::unique_ptr<TfrmSubDimmers> frmSubDimmers;

  // ---- Timelines (frMainTimelines.cpp)
  // The timelines window, owner of the timeline player for the whole run.
  std::unique_ptr<TfrmTimeline> frmTimeline;
  // Extra functions, the scheduler and the remotes: show the window when hidden and start the
  // named timeline or play list.
  void OnActionTimeline(const QString &name);
  void OnActionTimelineList(const QString &name);
  // The timelines window's Stop (message 1036, the timeline-off action).
  void OnActionTimelineOff();
  // Message 1037: the timeline at that place of the show's list (creation order).
  void PlayTimelineById(int32_t id);
  // The web remote's timeline texts.
  void TimelineGetNames(QStringList &list);
  void TimelineGetStatus(QStringList &list);
  bool TimelinesVisible() const;
  // The Window menu item: inverts the window's visibility.
  void mnuTimelineClick();
  void TimelinesChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex);
  // ---- Tool windows
  // Shows the tool windows the configuration names at their stored places (at start).
  void ShowWindows();
  // What a show brings to the windows and the engine, after it was opened or made new.
  void ShowReplaced();
  // The values the show's scenes left out while it was read, said once (after the open).
  void reportLeftOutSceneValues();

  // ---- LED effects
  // The global colour source of the LED effects, for the whole run: the LED panel's colour
  // faders and the red, green and blue commands set it; the effects' global colour sources and
  // the wizards read it.
  std::unique_ptr<TSuperFastColorChanger> SuperFastColorChanger;
  // The LED engine (created at the LED panel's place, 20 x 20, resized to every show's canvas)
  // and the LED panel's model over it: the per-tick render with the automatic crossfade and the
  // scene hand-over.
  std::unique_ptr<TSuperFastEffectController> SuperFastEffectController;
  std::unique_ptr<TSuperLEDPanelModel> SuperLEDPanelModel;
  // The LED scripts as the effect window edits them (in memory until the script host joins).
  std::unique_ptr<ILedScriptLibrary> LedScriptLibrary;
  // The GIF frames follow the LED canvas; after the show set-up a failure is shown.
  void ResizeGIFLibrary(bool report);
  // The LED panel at the bottom of the window ("showsuperledpanel", mnuSuperLEDVisible) and its
  // three previews.
  TfrmSuperLED *fSuperLED = nullptr;
  TSuperFastLEDArea *SuperLEDArea = nullptr;
  void SetShowSuperLEDPanel(bool value);
  // The LED area's height (the splitter moves).
  void SetSuperLEDHeight(int32_t value);
  bool ShowSuperLEDPanel() const { return FShowSuperLEDPanel; }
  // The LED engine's merge-frames switch, which the show stores.
  void SetLEDMergeFrames(bool value);

  // ---- LED frames
  // The show's LED frames on the canvas (created with the canvas size, 20 x 20).
  std::unique_ptr<TLedFrames> LedFramesGlobal;
  // Synchronises the LED frames with the device list inside an engine pause.
  void SyncronizeLedFrames();
  // A fixture was renamed (the patch window calls it): every holder of its name follows.
  void DeviceRenamed(const QString &oldName, const QString &newName);
  // ---- The patch window ("SHow", frMainPatch.cpp): its links and seams, and the command.
  std::unique_ptr<TMainPatch> Patch;
  TMainPatch &PatchSeams();  // made when first asked for
  void CreatePatchLinks();
  void btShowConfigClick();
  // The show's default channel levels rebuilt from the fixtures' pan and tilt when the show
  // wants it ("Automatically update the default DMX channels values table"): after a show is
  // opened or made, after the patch changed and after the saved positions changed.
  void AutoDefaultChannelValues();
  // Everything that depends on the patch follows it (after a show's fixtures were read, a fixture
  // moved, the show set-up closed): the fixture list, the groups, the 3D view and the sub-dimmers
  // on the screen; then, in one engine pause, what the output walks: the LED frames, the wizards'
  // zooms and fixture lists, the extra functions and the pan/tilt corrections (made before the
  // pause). beforePause runs after the screen's part (the system groups the wizards read);
  // alsoPaused inside the same pause (the caller's own hand-over).
  void FollowPatch(const std::function<void()> &beforePause = {}, const std::function<void()> &alsoPaused = {});
  // FollowPatch's parts: the screen's (before the pause), the output's (inside the caller's
  // pause, with the corrections made before it, or none) and the scripts' (after it).
  void FollowPatchOnScreen();
  void FollowPatchPaused(const TPTCorrTables *corrections);
  void FollowPatchAfter();
  // The program's buffers after a patch change, inside the engine pause that hands it over. The
  // pause stops the computation only: the ticks go on sending the last output to the interfaces,
  // so the hand-off is held while the sent buffers (the output and the LED locator's) are reset.
  void ResetOutputBuffersAfterPatch();
  // Every output buffer the cycle reaches (the program's own, the playbacks', the scene-list
  // decks', the timelines', every extra function's and what they play) takes the show's fixture
  // count for its LED-panel arrays. Inside the engine pause in which fixtures joined or left: the
  // cycle only fills them.
  void SizeAllLedPanelArrays();
  // The output cycle's hooks object (the LED engine hands its picture to it).
  TMainPipelineHooks *PipelineHooks() const { return FPipelineHooks.get(); }

  // ---- Show commands
  // The New command: a new show from the template (after the unsaved-changes question), with no
  // file name, so that Save asks where to save; false when the question was cancelled.
  bool mnuNewShowClick();

  // ---- Window and interface commands
  // Invert the visibility of the DMX signal window and of the sub-dimmer window.
  void mnuDMXOutputInputWindowClick();
  void mnuSubDimmersClick();
  // The DMX input configuration window ("mnuDMX") over the show's DMX binding set; the show is
  // marked modified when the window changed the set or the channel-copy setting
  // (frMainDMXInputWindow.cpp).
  void mnuDMXClick();
  void createDMXInputWindowLink();
  // The interface set-up: pauses the interfaces, runs the set-up window on the program's
  // interface list, resumes them (reconnecting every output) and writes the configuration.
  void mnuInterfacesSetupClick();
  // The interface status panel ("i"): in simple mode the interface set-up, else the interface
  // status window, whose reconnect runs with the output held off the interfaces.
  void pnlInterfaceStatusClick();
  // Runs `change` of the interface list while no output tick is inside the interfaces (nothing
  // is disconnected); skipped, and logged, when a running hand-off does not end within 500 ms.
  void RunWithInterfacesHeld(const std::function<void()> &change);

  // ---- The bar's show commands, menus and status panels (frMainToolbar.cpp)
  // New: a new show (template offered); false when cancelled at the save question.
  bool btNewClick() { return mnuNewShowClick(); }
  // Open: the save question, then the open dialog in the shows folder.
  void btOpenClick();
  // The open dialog (tests replace it): the chosen file, empty when cancelled.
  std::function<QString(const QString &folder)> ChooseShowToOpen;
  // The template chooser of a new show: a chosen template's show file and name, or an existing
  // show file with an empty name; false when nothing was chosen. Unset until the show templates
  // are part of the desk (then New offers none).
  std::function<bool(QString &fileName, QString &modelName)> ChooseModel;
  // The show templates of the program folder, listed once at start-up.
  std::unique_ptr<TShowModels> ShowModels;
  void LoadModel();
  // The patch window's "Clear SHOW": every extra function, pad and scene of the show goes, and
  // scene 1 of page 1 becomes the active one.
  void CleanShow();
  // Offline (Ctrl+I reconnects): nothing is sent to the interfaces while offline; the windows'
  // titles say so.
  void mnuOfflineClick();
  bool Offline() const { return FOffline; }
  void mnuReconectInterfacesClick();
  // Lays out the right-hand status group of the bar: hidden panels take no room.
  void RefreshInterfacesPanel();
  // Once a second: the load display and the blinking interface and time-code panels; the message
  // line's notices of the LED work (taken back once they no longer hold); the LED memory that
  // no effect holds any more is given back.
  void tmrRefreshDataTimer();
  void btReleaseClick();
  void btSchedulerClick();
  // The bar's panels (owned by the bar).
  TMessageLine *pnlMessageLine = nullptr;
  QStringList FMessageLineTold;
  // Keeps a told text in the record and writes it to the log on one line.
  void recordMessageLine(const QString &text);
  // The keys of the holders last told left out (TellLedEffectsLeftOut).
  QStringList FLedLeftOutTold;
  QTimer *tmrLedRoom = nullptr;
  // Makes the LED effects of a show, a recall or an offer beside this thread (one at a time).
  std::unique_ptr<TSerialWorker> FLedMaker;
  // Their hand-over to the player and the pool, and the pauses that hold LED renders back.
  std::unique_ptr<TMainLedHandOver> FLedHandOver;
  QWidget *pnlStatusRow = nullptr;
  QAbstractButton *pnlCPU = nullptr;
  QAbstractButton *pnlInterfaceStatus = nullptr;
  QAbstractButton *pnlStatusTC = nullptr;
  QAbstractButton *pnlScheduler = nullptr;
  QAbstractButton *pnlMIDIShift = nullptr;
  QAbstractButton *pnlOffline = nullptr;
  // The colour a status panel shows now (lime, red, or invalid when it has none).
  static QColor PanelColor(const QAbstractButton *panel);
  // The scheduler's rule count and state (set by the show clocks when they make the scheduler).
  std::function<int()> SchedulerRuleCount;
  std::function<bool()> SchedulerEnabled;
  // The time-code input has received a frame rate (false while no time code arrives).
  std::function<bool()> TimecodeHasFrameRate;

  // ---- Options (frMainOptions.cpp)
  void GeneralOptions();
  // The options and skin dialogs; their items stay disabled while unset. Each returns whether
  // the operator confirmed.
  std::function<bool()> RunConfigDialog;
  // What the cloud link was doing when the options closed the remote endpoints (their dialog
  // shows it under the relay's address).
  QString CloudLinkStateAtOptions;
  std::function<bool()> RunSkinDialog;
  void mnuSkinClick();
  // Interfaces menu: the USB-drive exports (frMainPrepareUSBDisk.cpp). The refusals come first;
  // each dialog then runs inside the export's quiet state, a scope object that stops what could
  // drive the output and restores it as it was.
  void mnuPrepareUSBDiskClick();
  void mnuPrepareUSBDiskTimelineClick();
  void mnuPrepareUSBDiskTimelineQ7zClick();
  class TExportQuietState;
  // One complete output cycle into POMasterOutput on the user-interface thread, sending nothing:
  // the exports' cycle while the output timer is stopped.
  void ProcessExportCycle();
  // The export settings the show file keeps: made before any show, living for the run.
  std::unique_ptr<TPrepareUSBDisk> PrepareUSBDisk;
  std::unique_ptr<TPrepareUSBDiskTimeline> PrepareUSBDiskTimeline;
  std::unique_ptr<TPrepareUSBDiskShowSection> FPrepareUSBDiskSection;
  std::unique_ptr<TPrepareUSBDiskTimelineShowSection> FPrepareUSBDiskTimelineSection;
  // The skin's colours into the windows that paint with them.
  void UpdateUI();
  // The colour globals of the skin in force handed to the windows that keep their own copy (the
  // pad view, the DMX-signal window, the timeline editor, the key-command window): at start-up
  // once those windows exist, and after every skin change.
  void handSkinColors();

  // ---- Window management (frMainWindows.cpp)
  void mnuWindowPopup();
  void mnuResetWindowsClick();
  void mnuOrganizeWindowsClick();
  // Places a window into a numbered zone of a monitor's work area (nothing for a missing one).
  void SetFormPos(QWidget *form, int zone);
  // The monitors' work areas, the first monitor first (tests give a fake list).
  std::function<QList<QRect>()> ScreenWorkAreas;
  QList<QRect> screenWorkAreas() const;
  // A window's stored place ("Form_" + its name), moved onto the nearest monitor when it lies
  // off every one; false when none is stored.
  bool ApplyStoredPlace(QWidget *form);
  // The pad panel's width to restore when it is shown again.
  int32_t FLastPadWidth = 0;
  // The main window is dragged or resized by the operator: the panels are re-laid once, after
  // the drag ended (the pointer held is what tells a drag; tests replace it).
  std::function<bool()> PointerDragging;
  void ResizeStart();
  void ResizeEnd();
  bool PanelsAlignSuspended() const { return FAlignSuspended; }
  int PanelsRelaidAfterDrag = 0;
  QTimer *tmrResizeEnd = nullptr;

protected:
  void closeEvent(QCloseEvent *event) override;
  bool event(QEvent *event) override;

private:
  friend class TMainShowFileHooks;
  friend class TMainLedHandOver;
  void note(const QString &text) { LifecycleLog.append(text); }
  void createInterfaces();
  void openStartShow();
  // The first start's language question and the hint warning, once the start show plays.
  void askStartQuestions();
  void startOutputTimer();
  void stopOutputTimer();
  void compareInterfaces(TXMLNode showInterfaces);
  void closePoolSockets();
  void freeObjects();
  bool waitForSendingTick();
  void setDefaultTitle();
  // The message line's notices of what does not run and why: effects left out (taken back once
  // none is), script effects stopped by a limit, GIF files refused.
  void refreshLedNotices();
  // Hands a key of a tool window to this window's keyboard commands; false: the tool window's
  // focused control still gets it.
  bool forwardKey(QKeyEvent *event);

  // Shows the main window in its place once (PlaceMainWindow) and lets the intro go.
  void showInPlace();

  bool FCreated = false;
  bool FShownInPlace = false;
  bool FAskLanguage = false;  // no language stored: the question comes after the start show
  bool FClosed = false;
  bool FClosing = false;
  int FCloseDeferrals = 0;  // times a close waited for a modal window's loop to end
  bool FOutputTimerWanted = false;  // the output timer runs (and restarts after a show is read)
  bool FInterfacesPaused = false;
  bool FOffline = false;
  bool FRefreshBlink = false;
  // The LED pictures' rate against the output's, for the load panel and its notice.
  TLedPictureRate FLedPictureRate;
  bool FAlignSuspended = false;
  // The bar's menus and status panels, and the window management's hooks (created once).
  void createToolbarMenus();
  void createWindowManagement();
  QTimer *tmrRefreshData = nullptr;
  QTimer *tmrPadView = nullptr;
  std::unique_ptr<TPadsShowSection> FPadsSection;
  // The extra functions' script library's section ("dmxscripts") and what its scripts reach of
  // the desk (Tonwell levels, LED preset names).
  std::unique_ptr<TScriptsShowSection> FDMXScriptsSection;
  std::unique_ptr<TScriptsShowSection> FLEDScriptsSection;
  std::unique_ptr<ISCHostLinks> FScriptHostLinks;
  std::unique_ptr<TfrmWait> FWaitWindow;
  std::unique_ptr<TDeviceEngineView> FEngineDevices;
  std::unique_ptr<TOutputInterfacesOf<TInterfacesInfo>> FOutputInterfaces;
  std::unique_ptr<TMainShowFileHooks> FShowFileHooks;
  std::unique_ptr<TShowSections> FShowSections;
  std::unique_ptr<TSubDimmersShowSection> FSubDimmersSection;
  std::unique_ptr<T3dLocationsShowSection> FLocationsSection;
  std::unique_ptr<TWizardParametersShowSection> FWizardParametersSection;
  std::unique_ptr<TWizardGroupNamesShowSection> FWizardGroupNamesSection;
  std::unique_ptr<TWizardPositionsShowSection> FWizardPositionsSection;
  std::unique_ptr<TLedFramesShowSection> FLedFramesSection;
  std::unique_ptr<TStatesShowSection> FStatesSection;
  std::unique_ptr<TPlaybackPoolSource> FPlaybackSource;
  std::unique_ptr<TSceneListsShowSection> FSceneListsSection;
  std::unique_ptr<TSceneListSource> FSceneListSource;
  std::unique_ptr<TTimelinesShowSection> FTimelinesSection;
  std::unique_ptr<TTimelineListsShowSection> FTimelineListsSection;
  void createTimelines();
  void attachTimelines();
  void freeTimelines();
  void timelinesShowReplaced();
  void forgetScene(const TState *scene);
  // The show objects every playback of this window is made with.
  void fillPlaybackRefs(TPlaybackRefs &refs) const;
  std::unique_ptr<TMainBindingTargets> FBindingTargets;
  std::unique_ptr<TBindingsDMXTarget> FDMXActions;
  std::array<std::unique_ptr<TBindingSetShowSection>, 3> FBindingSections;
  std::unique_ptr<TActionBufferEvent> FActionBufferEvent;
  std::unique_ptr<TExtraFunctionOutputSource> FCuesSource, FCloudRemoteSource, FExtraFunctionsSource;
  std::unique_ptr<TExtraFunctionsShowSection> FCuesSection, FCloudRemoteSection, FExtraFunctionsSection;
  // Makes a controller whose structural changes run inside an engine pause.
  std::unique_ptr<TExtraFunctionController> newExtraFunctionController(bool saveState, int rows, int columns,
                                                                       const char *name);
  void freeExtraFunctionController(std::unique_ptr<TExtraFunctionController> &controller, const char *name);
  // Posted window messages (1025-11024) from any thread (frMainMessages.cpp).
  bool mainMessage(QEvent *event);
  void runMainMessage(const TMainMessageEvent &message);
  // The dispatcher and its port onto this window (frMainCommands.cpp).
  void createCommands();
  void freeCommands();
  std::unique_ptr<IMainCommandTarget> FCommandPort;
  std::unique_ptr<TMainCommands> FCommands;
  uint64_t FActionBufferRefused = 0;
  // The tool windows' visibility as it was before the shutdown hid the main window.
  bool FDMXSignalWasVisible = false;
  bool FSubDimmersWasVisible = false;
  bool FTimelineWasVisible = false;
  bool FPlaybackWasVisible = false;
  bool FSceneListWasVisible = false;
  // The main window's place while it was last shown, for the configuration saved after it is hidden.
  QRect FPlaceWhenShown;
  std::unique_ptr<TSceneListConfigShowSection> FSceneListConfigSection;
  // The scene-list options' switches that the output cycle reads.
  void sceneListOptionsChanged();
  bool TimelineTimecodeDown() const;
  // What the LED effects read of the live colours and the audio companion (installed while the
  // objects they read exist).
  std::unique_ptr<TMainLedLiveColors> FLedLiveColors;
  std::unique_ptr<TMainLedAudio> FLedAudio;
  std::unique_ptr<TSuperFastEffectControllerShowSection> FSuperFastEffectControllerSection;
  std::unique_ptr<TSuperFastPositionPresetShowSection> FSuperFastPositionPresetSection;
  bool FShowSuperLEDPanel = true;
  // Puts the LED area under the window's panels and wires mnuSuperLEDVisible.
  void createSuperLEDArea();
  // Puts the wizard area beside the window's panels, shown by btWizard; frees it before the
  // wizards it shows.
  void createWizardArea();
  void freeWizardArea();
  void createWizardConstructor();
  void freeWizardConstructor();
  std::unique_ptr<IWizardPanelRefresh> FWizardMainPanelRefresh;
  std::unique_ptr<IEditDMXWizardSelection> FConstructorSelection;

public:
  // A wizard preset was saved over in an editor: the wizards that run it take the new text.
  void OnShowUpdateWizardParameterItem(TWizardController *controller, TWizardParameterItem *item,
                                       const QString &className);
  // Every player of the desk (pool, timelines, scene-list decks, preview, fixture test, the
  // execute-scene functions of every function controller) listed for a reload; inside an engine
  // pause.
  void collectScenePlayers(TScenePlayerReloads &reloads);

public:
  // Moving heads aimed at the pads' floor points in the active location; rebuilt here, read by
  // the pads inside the output cycle.
  std::unique_ptr<TMoveheadGotoPositionXYZList> MoveheadGotoPositionXYZList;
  // Rebuilds the aim list from the show's fixtures and the active location.
  void RecalculateMoveheadGotoPosition();

private:

public:
  // The fixture reset: the "Fix Reset" menu and the reset it starts (MainFixReset.h); a child of
  // the window, made with the controls.
  TMainFixReset *FixReset = nullptr;
  // The "Enhance" window: how fixtures are marked while wizard positions are edited; shown while
  // btWizardPanTiltE is down.
  std::unique_ptr<TfrmWizardConfigPanTiltPositionHighlightOptions> frmWizardConfigPanTiltPositionHighlightOptions;
  // WPT: the saved pan/tilt positions of the selected scene; WPTE: the highlight while down.
  void btWizardPanTiltClick();
  void btWizardPanTiltEClick(bool down);

private:
  void createFixReset();
  void createWizardPositionWindows();
  // After a show was opened or made and after the show set-up: the reset menu of its patch and
  // the highlight settings it brought, the highlight window hidden.
  void wizardPositionsShowReplaced();

public:
  // The scene picker every window shares, made again with the interface (UpdateUI); it arms
  // the preview while its "Preview" box is ticked.
  std::unique_ptr<TfrmSceneChoose> SceneChoose;
  TfrmSceneChoose &sceneChooser();

private:
  void createSceneChoose();
  // The scene picker's callers and the picture editor behind every "Change image" and "Edit...".
  void connectPickers();
  void disconnectPickers();

public:
  // The bindings facade over this window and its neighbours (created after the output timer
  // starts), its MIDI feedback sender and the two feedback timers.
  std::unique_ptr<TKorvaneBindingsDesk> KorvaneBindingsDesk;
  std::unique_ptr<TKorvaneBindings> KorvaneBindings;
  std::unique_ptr<TKorvaneBindingsFeedbackActions> KorvaneBindingsFeedbackActions;
  std::unique_ptr<TKorvaneFeedbackTimers> KorvaneFeedbackTimers;
  // The built-in controller drivers' manager over the facade; the active window chooses its
  // mode and special window (SetMode, SetSpecialForm).
  std::unique_ptr<TKorvaneControllerFacade> ControllerFacade;
  std::unique_ptr<TMIDIControllers> MIDIControllers;
  void TriggerMIDIFeedback(int32_t sequence, int32_t baseTime);

  // ---- MIDI ports on the main window (frMainMIDI.cpp): reconnecting (menu, Ctrl+M, the
  // message numbered 1051) and the "MIDI Shift" panel with its one-shot caption refresh.
  void mnuReconectarMidiClick();
  // The MIDI binding window on device tab 0 ("MIDI 1") or 1 ("MIDI 2") (frMainBindingWindows.cpp).
  // The binding map window over a binding set's targets, its MIDI or its DMX view.
  void ShowBindingMap(QWidget *parent, TActionsList &list, bool midi);
  void MIDISetup(int tab = 0);
  void attachBindingWindows();
  // The controller drivers' reconnect, run after the ports reopened (unset while none exist).
  std::function<void()> ReconnectControllers;
  QTimer *tmrMIDIShift = nullptr;
  int MIDIShiftRefreshes = 0;
  void RefreshMIDIShiftPanel();
  void tmrMIDIShiftTimer();

  // ---- The UDP command port (frMainRemoteCommands.cpp).
  // Whether a window a remote may drive is in front (main, timelines, playback, DMX signal, cues).
  bool RemoteCommandWindowActive() const;
  void udpRemoteServerUDPRead(const QString &text);
  // One trimmed "mDMX:code:value" text into the dispatcher; true when it was run.
  bool processRemoteServerRequest(const QString &text);

  // ---- The control facade (MainControlFacade.cpp): what controllers, feedback and the web
  // remote read and set of this window.
  void GetActiveSceneIndex(int32_t &page, int32_t &index) const;
  int32_t GetCurrentPageIndex() const { return wScenePageNew; }
  bool GetSceneExist(int32_t page, int32_t index) const;
  // Sixteen JSON texts, one per scene index of the page; names escaped for JSON.
  void GetPageSceneInfo(int32_t page, QStringList &list) const;
  // One JSON text with the selected scene; nothing while none is selected.
  void GetActivePage(QStringList &list) const;
  bool GetProgram() const;
  // The first page and index without a scene (or with an empty one) becomes the active scene.
  void ExternalControllerGotoBlankScene();
  // The controller surface: the parameter panel by category and page, the simple wizard panel's
  // rows by their place among the rows shown, and the wizard constructor. Categories are
  // TChannelCat values (0 all); limits are rows per page.
  void ExternalControllerSelectParameter(int32_t category, int32_t limit);
  int32_t ExternalControllerSelectNextParameter(int32_t limit);
  int32_t ExternalControllerSelectPriorParameter(int32_t limit);
  void ExternalControllerGotoNextParameterPage(int32_t limit);
  bool ExternalControllerHasNextParameterPage() const;
  void ExternalControllerGotoNextParameterWizardPage(int32_t limit);
  bool ExternalControllerHasNextParameterWizardPage() const;
  void ExternalControllerChangeParameterValue(int32_t position, int32_t delta);
  int32_t ExternalControllerGetParameterColor(int32_t position) const;
  void ExternalControllerChangeParameterWizardValue(int32_t index, int32_t delta);
  int32_t ExternalControllerGetParameterWizardColor(int32_t index) const;
  void ExternalControllerWizardOff(int32_t index);
  void ExternalControllerEditWizard(int32_t index);
  void ExternalControllerApplyWizardConstructor();
  void ExternalControllerCancelWizardConstructor();
  void ExternalControllerGetFButton(int32_t index, int32_t &colour, bool &selected) const;
  bool ExternalControllerHasMacros() const;
  void ExternalControllerShowMacros();
  void ExternalControllerWPT();
  void ExternalControllerWPTMark();
  void ExternalControllerUpdateDeviceSelection(int32_t category, int32_t limit, bool ignoreTestSelection);
  int32_t GetFixtureGroupCount() const;
  void SelectFixtureGroupByIndex(int32_t index);
  void SelectUnselectAll();
  // Toggles fixture number (from 1) of the selector; 0 and numbers beyond it do nothing.
  void ToggleFixtureSelection(int32_t number);
  bool GetFixtureSelected(int32_t index) const;
  int32_t GetFixtureCountForMidiFeedback() const;
  int32_t GetParameterFaderLevel(int32_t channelType) const;
  int32_t GetParameterFaderLevelSequence(int32_t position) const;
  // The index-th fader: of the function view's display order, else of the description panel.
  int32_t GetParamFader(int32_t index) const;
  void ParamFader(int32_t index, int32_t value);
  void ParamFader_UD(int32_t index, int32_t step);
  bool GetChannelCatButtonSelected(int32_t category) const;
  int32_t GetMasterDimmer() const;
  int32_t GetMasterStrobe() const;
  void SetMasterDimmer(int32_t value);
  void SetMasterStrobe(int32_t value);
  void SetMasterDimmer_UD(int32_t step);
  void SetMasterStrobe_UD(int32_t step);
  bool GetBlackout() const;
  bool GetFreeze() const;
  // The controller drivers' mode follows the window in front (focus changes); the show file
  // dialogs hold it at mcOff while they are open (TControllersOffScope).
  void UpdateControllersOnOff(QWidget *form);
  void SetControllersMode(QWidget *form, TMIDIControllerMode mode);
  TMIDIControllerMode ControllersMode = mcOff;
  // The drivers' SetSpecialForm and mode (unset while no driver exists).
  std::function<void(QWidget *form, TMIDIControllerMode mode)> OnControllersMode;
  int FControllersOffDepth = 0;

private:
  void connectUDPCommandPort();
  void connectMIDIPorts();
  void connectControllerMode();
  TParameterFader *parameterFaderAt(int32_t index) const;
  void controllerSelectCategory(int32_t category, int32_t limit, bool macros, bool stopRefreshTimer);
  void setMasterLevel(const char *name, int32_t value);
  void stepMasterLevel(const char *name, int32_t step);

  // The eight free-form panels with their manager and show sections (frMainFreeForms.cpp).
public:
  std::unique_ptr<TFreeFormManager> FreeFormManager;
  std::array<std::unique_ptr<TfrmFreeForm>, 8> freeForms;
  void pRefreshFreeFormMenu();
  void mnuFreeFormClick(int index);
  void TakeFreeFormShowValues(TShowRootValues &values) const;
  // MIDI (device 1, 2) and DMX input bound to a panel's control (panel 0..7, control tag).
  void FreeFormExternalMidiIsPressed(int32_t device, int32_t panel, int32_t tag, bool pressed);
  void FreeFormExternalMIDI(int32_t device, int32_t panel, int32_t tag, int32_t value);
  void FreeFormExternalDMX(int32_t panel, int32_t tag, int32_t level);

private:
  std::array<std::unique_ptr<TFreeFormShowSection>, 8> FFreeFormSections;
  void createFreeForms();
  void attachFreeForms();
  void detachFreeForms();
  void freeFreeForms();
  void freeFormsShowReplaced();
  // The panels' menus and "Copy Scene" (frMainFreeFormMenus.cpp).
  void freeFormMenuSettings(TFreeFormSettings &settings);
  void wireFreeFormMenus(TfrmFreeForm &panel, int index);

  // Caption, texts, device-list refresh and group list
public:
  void RefreshCaption();
  void pRefreshText();
  void pShowHintWarning();
  // The fixture map, the channel names and types and the universes in use; with syncLedFrames
  // the LED frames too (in a pause of their own).
  void RefreshDeviceList(bool syncLedFrames = true);
  void DeviceListOnStateChange(QObject *Sender = nullptr);
  void lstGroupsClick();
  void SelectPriorGroup();
  void SelectNextGroup();
  void mnuLanguageClick();
  // Creates the named buttons, menu items and controls whose texts pRefreshText sets.
  void CreateControls();
  // Fills the group list from the device groups, keeping their current group highlighted.
  void RefreshGroupList();
  // Shows these device groups in the group list and keeps the list following their changes
  // (takes their Changed callback); the list's highlight is their current group.
  void AttachDeviceGroups(TDeviceGroups *groups);

  // Objects and callbacks of other parts of the window (see frMainTexts.h).
  TMainTextsLinks TextsLinks;
  // Addresses of the UDP command port and the web remote: "ERROR" when opening failed, empty
  // when off.
  QString FRealUDPIP;
  QString FRealWebRemoteIP;
  // Bound addresses of the audio-companion receiver and the OS2L server (their GetLocalIP).
  std::function<QString()> TonwellLocalIP;
  std::function<QString()> OS2LLocalIP;
  // Filters of the show open and save dialogs, as Qt name filters (the dialogs are created when
  // a show is opened or saved).
  QStringList OpenDialogFilter;
  QStringList SaveDialogFilter;

  QListWidget *lstGroups = nullptr;
  // Set by a group selection so that the selection handling leaves the edited wizard's
  // selection alone (the group already set it); cleared by the handling.
  bool ignoreSelectionForFTempExtraFunctionEditDMXWizard = false;
  int FSelectedFixtureInGroupId = -1;
  // Keys held at the last mouse press on the group list (Ctrl adds a group to the selection).
  Qt::KeyboardModifiers FGroupClickModifiers;
  // End of caption, texts, device-list refresh and group list

  // ---- Live control strip (frMainLiveStrip.cpp): masters, DMX-input level, chase, crossfade,
  // blackout and freeze panels, tempo and audio. Every control writes an atomic of the output
  // pipeline or a request the next tick takes.
public:
  void createLiveStrip();
  // After a show was opened (newShow false) or made new (the masters, blackout, auto beat and
  // tempo start over).
  void liveStripShowReplaced(bool newShow);
  void fadeMasterDimmerChange();
  void fadeMasterStrobeChange();
  void fadeDMXInputChange();
  void RefreshMasterDimmerPanel();
  void btChaseClick();
  void fadeChaseChange();
  void btSceneFadeClick();
  void fadeFadeChange();
  void btBlackoutClick();
  void pnlBlackoutClick();
  void pnlFreezeClick();
  void edBPMDivChange();
  void UpdateBPM(bool recalc, bool setLastBPMToEdits);
  void fadeBPMChange();
  // A tap on the beat button; a tempo strictly between 30 and 170 goes into the BPM edit.
  void btBeatClick();
  void btAutoBeatClick();
  void pnlAudioClick();
  void AudioOn();
  void AudioOff();
  // The strip's controls: TMainLiveStripControls (MainLiveStripControls.h).

  // The edit column beside the fixture area and its layout (zoom, blackout, freeze, the
  // pan/tilt wizard, its editor and sequences buttons).
  void createEditColumn(QWidget *central, class QHBoxLayout *columns);
  // The pad panel's controls (frMainControls.cpp); wired by createPadView (MainPads.cpp).
  void createPadPanel(QWidget *central, class QHBoxLayout *columns);

  // ---- The pad panel (MainPads.cpp): the column choosing the centre's view (the wizard panel,
  // the wizard constructor, the pad editor, P1..P8, E1, E2), the pad commands and faders, the pad
  // menu, the point moves of the dispatcher and the bindings' pad operations.
  // Every button of the column; sender is the button pressed.
  void btPad1Click(QAbstractButton *sender);
  void UpdateMainWindowPadAndWizard(QAbstractButton *sender);
  void RefreshPad(bool refreshFaders);
  void RefreshPadButtonsCaption();
  void RefreshSelectedPadButton();
  void pnlPadLeftResize();
  void pnlPadBottomResize();
  // The column button standing for a pad index (0..7 P1..P8, 8 E1, 9 E2), the editor (-1) or
  // the wizard panel (-2) and the constructor (-3); null for none.
  QAbstractButton *padColumnButton(int32_t index) const;
  void btPlayPadClick();
  void btPadExecuteTrajectoryClick();
  void btPadRandomClick();
  void btPadLoopClick();
  void btPADAudioClick();
  void btPAudio2x();
  void btnPriorPadClick();
  void btnNextPadClick();
  void btAddPadClick();
  void mnuDeletePadClick();
  void mnuClearPadClick();
  void btPadEfClick();
  void popupPadPopup();
  // A kind item of the pad menu (TPadKind value).
  void padKindClick(int32_t kind);
  // The dispatcher's point moves on the active pad.
  void setPadPan(int32_t i);
  void setPadFinePan(int32_t i);
  void setPadTilt(int32_t i);
  void setPadFineTilt(int32_t i);
  void movePadLeft();
  void movePadRight();
  void movePadUp();
  void movePadDown();
  void changePoints(int32_t i);
  // The bindings' pad operations (controller values 0..127 where a value is taken).
  void PADClearPoints();
  void PADAddPoint();
  void PADChangeTo(int32_t i);
  void PADExecutingToggle();
  int32_t PADGetActive() const;
  bool PADIsPADExecuting() const;
  bool PADIsPADPath() const;
  void PADNext();
  void PADPrior();
  void PADPathToggle();
  void PADSetAmplitude(int32_t v);
  void PADSetBuffer(int32_t v);
  void PADSetInterval(int32_t v);
  void PADSetBasePoint(int32_t v);
  void PADSetPrecision(int32_t v);
  void PADSetX(int32_t v);
  void PADSetY(int32_t v);
  void PADSetXFine(int32_t v);
  void PADSetYFine(int32_t v);
  int32_t PADGetPointPosition(bool vertical, bool fine) const;
  int32_t PADGetInterval() const;
  int32_t PADGetPrecision() const;
  int32_t PADGetBuffer() const;
  bool PADGetCalculateTrajectory() const;
  bool PADGetPointsChange() const;
  // While false, moving a pad fader only writes its label (the faders being loaded from a pad).
  bool updatePADFaders = true;
  // The wizard constructor is the chosen view of the pad column.
  bool FWizardConstructorActive = false;
  // A new show: the editor is chosen, the constructor and its assign mode end.
  void padPanelShowReplaced();
  // ---- The wizard constructor (frMainWizardConstructor.cpp): the simple wizard panel on the
  // constructor's wizard, its selection label and its buttons.
  TfrmWizardSimpleMain *fWizardSimple = nullptr;
  // The constructor's wizard (null while its function does not exist).
  TWizard *ConstructorWizard() const;
  void RefreshWizCSelection();
  // Filters the simple panel by the parameter panel's category (macros: the macro row).
  void RefreshWizardConstructorFilter(int32_t limit, bool showMacroPage);
  void ApplyWizardConstructor(bool showErrorMessage);
  void btWizCApplyClick();
  void btWizCCancelClick();
  void pnlWizCButtonsResize();
  // The show's wizard order reaches the simple panel, the wizard panel and the wizards.
  void RefreshWizardOrder();
  // The same on the screen only (the simple panel and the wizard panel), for a caller that
  // reloads the wizards in a pause of its own.
  void RefreshWizardOrderOnScreen();
  // Wires the pad panel's controls (at creation, after the pad view exists).
  void createPadPanelLinks();
  // The simple wizard panel's refresh when the constructor is chosen; unset while it is absent.
  std::function<void()> RefreshSimpleWizardPanel;
  void pnlEditControlResize();
  QWidget *pnlEditControl = nullptr;
  QWidget *pnlFreeze = nullptr;
  QWidget *pnlAudioLevel = nullptr;
  QSpinBox *edBPM = nullptr;
  QSpinBox *edBPMDiv = nullptr;
  // pnlAudio is red while the audio flag was set by hand.
  bool AudioPanelLit = false;
  // The clock of the tap tempo; null: the program's.
  IClock *TapClock = nullptr;

  // ---- Fixture groups and selector commands (frMainGroups.cpp, frMainSelector.cpp)
public:
  // Rebuilds the system groups ("*" + wizard group name) at the top of the group list.
  void VerifyGroupList();
  void btDeviceGroupAddClick();
  void mnuUpdateGroupsClick();
  void mnuOrganizeGroupsClick();
  void mnuRemoveGroupClick();
  // The group menu, the arrow keys of the group list and the new-group commands.
  void createGroupMenus();
  // The fixture menu in its order, the invert items and the locate command.
  void createFixtureMenu();
  void createRenameHolders();
  void OnReplaceGroupName(const QString &oldName, const QString &newName);
  void popUpGroupsPopup();
  void SelectFixtureInGroupLeft();
  void SelectFixtureInGroupRight();
  void SelectSelectedFixtureGroup();
  void SelectGroup(int id);
  void SelectFixtureGroup(uint8_t value);
  void mnuLocateDeviceInOutWindowClick();
  void mnuClearDevicesClick();
  void mnuDevicePTCorrClick();
  // The selected fixtures keep their current colour levels as their wizard colour for one entry.
  void mnuApplyWizardColorsCorrectionClick();
  // One of the four invert items (0 pan 1, 1 tilt 1, 2 pan 2, 3 tilt 2).
  void mnuInvertOutput(int item);
  // The check marks of the invert items from the min/max tables of the popup fixture.
  void RefreshInvertChecks();
  void btWSeqClick();
  void OnRefreshDeviceList();
  // A fixture renamed in the show set-up: every holder follows, in RenameHolders' order.
  void OnRenameDevice(const QString &oldName, const QString &newName);
  // The group name typed for a new group; false when cancelled. Unset: the input dialog.
  std::function<bool(QString &name)> AskGroupName;
  std::unique_ptr<TRenameFanOut> RenameHolders;
  QMenu *popUpGroups = nullptr;
  // The wizard group names the system groups take (the wizard controller); null: numbers.
  IWizardGroupNames *GroupNames = nullptr;

  // ---- Drawn controls: the fixture map, the scene and function-key grids, the fine mode of the
  // parameter faders (frMainSelector.cpp)
public:
  // The fine mode every parameter fader shares; the "Fine" button follows it.
  std::unique_ptr<TParameterShiftController> parameterShiftController;
  // The fixture map (its change event is DeviceListOnStateChange) with its scroll bars.
  std::unique_ptr<TDeviceSelector> DeviceSelector;
  QScrollBar *scH = nullptr;
  QScrollBar *scV = nullptr;
  // The 16 scene buttons (keys A..M) and the 12 function keys F1..F12.
  std::unique_ptr<TButtonContainer> wButtonContainerScenes;
  std::unique_ptr<TButtonContainer> wButtonContainerExtraFunction;
  // Repaints the map's live icons every 250 ms while they are on.
  QTimer *tmrDeviceRepainsButtons = nullptr;
  void tmrDeviceRepaintButtonsTimer();
  void DevicelistUpdateScrollBar();
  // Ctrl + right click on a fixture of the map: with exactly one fixture selected, the dialog
  // of its universe and channel; the patch follows a new address as after the show set-up.
  void ChangeUniverseChannelDevice();
  void scHChange();
  void scVChange();
  void OnChangeParameterShift();
  void btParameterFineClick();
  void ToggleShift();
  void btTCClick();
  void btWizCEFDragClick();
  // Whether the wizard constructor's function has an active parameter (the assign mode needs
  // one); unset: none.
  std::function<bool()> WizardConstructorHasActiveParameter;
  // The background-picture dialog; RunBackgroundDialog runs it modally (tests replace it).
  void mnuChangeImageClick();
  std::function<void(TfrmDeviceSelectorBackgroundImage &dialog)> RunBackgroundDialog;
  // The map's values of a show after it was read, and back into the show before it is written.
  void ApplySelectorShowValues();
  void TakeSelectorShowValues(TShowRootValues &values);

private:
  void createSceneControls();
  void sceneGridMouseUp(int index);
  void createParameterShiftController();
  void createDeviceSelector();
  void createButtonContainers();
  void applyDrawnControlsConfig();
  void createPadView();
  void applyPadViewConfig();
  // Empties the map before the fixtures it points at are freed.
  void detachDeviceSelector();
  void freeDrawnControl(const char *name);
  std::unique_ptr<IColorSource> FSelectorColors;

  // ---- The parameter-fader panel (frMainParameters.cpp): one fader per channel type that every
  // selected fixture has, in the show's parameter order, the fixtures' macro buttons and the
  // colour chart; a second view has one fader per channel description. Faders write the manual
  // edit buffer POEditDMXManual, which the edit-DMX source merges on the next tick.
public:
  // The panel's controls and state: TMainParameterPanel (MainParameterPanel.h).

  // The binding menu the function faders share, made anew by every rebuild; unset factory: the
  // window's own binding menu, with the codes each fader is offered noted in ParameterActionCodes.
  std::unique_ptr<IActionPopupMenu> FActionPopupMenuParameters;
  std::function<std::unique_ptr<IActionPopupMenu>()> NewParametersActionMenu;
  QStringList ParameterActionCodes;

  void ProcessList(int32_t currentPage, int32_t controllerPageLimit);
  void pnlParametersResize();
  void pnlButtonsParameterResize();
  void btFunctionClick();
  void btDescriptionClick();
  void ToggleParamDescription();
  void btccAllClick();
  uint8_t GetCurrentChannelCat() const;
  void OnParameterFaderChange(TParameterFader *Sender);
  void OnParameterFaderButtonClick(TParameterFader *Sender, int32_t ChannelType, const QString &ParameterName);
  void OnParameterFaderEffectClick(TParameterFader *Sender);
  void macroClick(const QString &caption);
  // Sets the macro on every selected fixture into POEditDMXManual.
  void ChooseMacroClick(const QString &name);
  void imgColorMouseDown(QPoint at);
  void imgColorMouseMove(QPoint at, bool leftHeld);
  void vFunctionsChange(int32_t position);
  void vDescriptionsChange(int32_t position);
  void tmrProcessTimer();
  // The dispatcher's fader codes: the fader of that type, or at that display position, takes the
  // value (a byte) as a move would.
  void SetParameterFaderLevel(int32_t channelType, int32_t value);
  void SetParameterFaderLevelSequence(int32_t position, int32_t value);
  // The 220 x 208 colour chart: hue across, white to full colour to black downwards, a grey
  // strip at the right.
  static QImage MakeParameterColorChart();

private:
  void createParametersPanel(QWidget *central, QBoxLayout *columns);
  void freeParameterFaders();
  void freeParametersPanel();
  void showParameterView(bool functions);
  bool ShowFunctionFaders(int32_t page, int32_t limit, int32_t &top);
  void createParameterInterface(size_t index, int32_t &top);
  // The selected fixtures (without allocating when the selector is the fixture map).
  const std::vector<TDevice *> &parameterSelection();
  std::vector<TDevice *> FParameterSelection;
  std::array<int32_t, 41> FParamCount{};
  std::array<int32_t, 41> FParamFirstValue{};
  std::array<int32_t, 41> FParamEffect{};
  std::unique_ptr<TMainParameterOrders> FParameterOrders;
  bool FFunctionView = true;
};
