#pragma once
// The main window's scene handling (frMainScenes.cpp): what recalling, storing and clearing a
// scene asks of the rest of the desk, one call per step, and the small rules of the scene buttons.
//
// TMainSceneSteps holds the calls into the collaborators of the recall and the store; the main
// window owns one and calls it in the routines' order. Each step reaches its collaborator (the
// scheduler, the wizard constructor panel, the scene-list, playback and recorder windows) through
// the main window and does nothing while that collaborator does not exist. Tests derive from it
// to see the order of the calls.
//
// User-interface thread only.

#include <QString>
#include <array>
#include <cstdint>

class TActionsList;
class TState;
class TfrmMain;

// The scene menu's sub-menus of bindings: MIDI device 1, MIDI device 2, DMX input.
inline constexpr std::array<const char *, 3> SCENE_BINDING_SUB_MENUS = {"mnu1MIDI", "mnu1MIDI2", "mnu1DMX"};

// The Note On that announces a recalled scene: (page + 1) x (index + 1) - 1, only below 128
// (a product, not page x 16 + index: controllers rely on it); -1 when none is sent.
int32_t SceneNoteOn(int32_t page, int32_t index);

// The binding marks of a scene button: "D" for a DMX binding of the scene, then "M" for a MIDI
// binding in the first MIDI set or, failing that, the second (the first set's shift layer in
// every test). Null sets hold no binding.
QString SceneBindingMarks(const TActionsList *dmx, const TActionsList *midi1, const TActionsList *midi2, int32_t page,
                          int32_t index);
// The key caption of scene button index with its marks: "A", or "A[DM]".
QString SceneKeyCaption(int32_t index, const QString &marks);
// The name a scene saved from a binding gets when it has none: "Scene" (the UI text), a blank,
// the page name and the key caption as drawn (e.g. "Scene S3F").
QString SceneDefaultName(int32_t page, const QString &keyCaption);

class TMainSceneSteps {
public:
  explicit TMainSceneSteps(TfrmMain &main) : FMain(main) {}
  virtual ~TMainSceneSteps() = default;
  TMainSceneSteps(const TMainSceneSteps &) = delete;
  TMainSceneSteps &operator=(const TMainSceneSteps &) = delete;

  // The scheduler holds its rules while scenes are replaced or stored.
  virtual void SchedulerPause();
  virtual void SchedulerResume();
  // The wizard constructor: its assign mode ends on a recall; its unsaved work is discarded by
  // a recall and applied before a store.
  virtual void DeActivateWizardConstructorAssign();
  virtual bool WizardConstructorHasActiveParameter();
  virtual void WizardConstructorCancel();
  virtual void WizardConstructorApply();
  // The scene-list window marks the scene's time (with its time-code buttons down), refreshes
  // and leaves its scene-edit mode; the playback window refreshes and releases its scenes; the
  // execute-scene recorder adds the scene to its recording.
  virtual void SceneListMarkTime(int32_t page, int32_t index);
  virtual void SceneListRefreshAll();
  virtual void SceneListStopEditingScene();
  virtual void PlaybackRefreshAll();
  virtual void PlaybackReleaseScenes();
  virtual void RecorderAddScene(int32_t page, int32_t index);
  // MIDI: the Note On of a recalled scene (on each output the settings name) and the feedback
  // timers restarting after a command.
  virtual void SendSceneNote(int32_t note);
  virtual void TriggerMIDIFeedback(int32_t sequence, int32_t baseTime);
  // The recall's parts, each into the edit-DMX path.
  virtual void SetPendingSceneLed(int32_t page, int32_t index);
  virtual void ResetSelectionGrid();
  virtual void LoadPads(const TState &scene);
  virtual void LoadExtraFunctions(const TState &scene);
  virtual void LoadWizards(const TState &scene);
  virtual void RefreshPanels();
  virtual void LoadManualValues(const TState &scene);
  virtual void ExecutePads();
  // The store's parts, out of the edit-DMX path.
  virtual void StoreManualValues(TState &scene);
  virtual void StorePadsAndWizards(TState &scene);
  virtual void StoreExtraFunctions(TState &scene);
  virtual void StoreLED(TState &scene);
  // Repaints every button grid and the "EF Edit" button.
  virtual void RefreshButtons();

protected:
  TfrmMain &FMain;
};
