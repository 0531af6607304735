#pragma once
// The LED engine: four effect slots (LL, LR, RL, RR), two deck mixers (left: LL and LR, right:
// RL and RR) and the master mixer over the two decks, rendered once per output cycle; the LED
// presets (a name and a deck's mixer text), the position presets and the preset lists with
// their playback; the scene configuration text; and the show section "superFastEffectController".
//
// Threads: Render and VerifyPresetList run where the LED panel renders (an LED render thread
// beside the output cycle, or the cycle itself). Everything else runs on the user-interface
// thread; what the render reads (the slots' effects, the preset-list playback) changes only
// inside the pause that runPaused provides, which holds the panel's render back first, or in the
// taking of a deck change (LedDeckChange.h), which the desk runs the same way. The scene
// operations (SetConfigFromScene, SetConfigForSceneLeftRight) change the decks at once, inside
// such a pause; the desk makes scenes' and presets' effects beside the output instead (Note...,
// TakeDeckChange). The master settings are atomics (see TSuperFastMixer).

#include "ledfx/engine/LedWorkCanvases.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastMixer.h"
#include "ledfx/engine/SuperFastPositionPreset.h"
#include "ledfx/engine/SuperFastPresetList.h"
#include "model/XMLUtil.h"
#include "platform/CycleWorker.h"
#include "platform/Random.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class TLedDeckChange;
class TScripts;
class TSuperFastColorChanger;
class TRandomGenerator;

class TSuperFastEffectController {
public:
  using TRunPaused = std::function<void(const std::function<void()> &)>;

  TSuperFastEffectController(int32_t width, int32_t height, TSuperFastColorChanger *colorChanger,
                             TScripts *scripts, TRandomGenerator *random = nullptr);
  ~TSuperFastEffectController();
  TSuperFastEffectController(const TSuperFastEffectController &) = delete;
  TSuperFastEffectController &operator=(const TSuperFastEffectController &) = delete;

  // How user-interface operations pause the output cycle (default: they run as they are).
  void SetRunPaused(TRunPaused runPaused) { FRunPaused = std::move(runPaused); }
  // Runs a change of what the tick walks (preset-list entries, ...) inside that pause.
  void Paused(const std::function<void()> &change) { paused(change); }

  // One output cycle: the colour source steps, both decks render, then the master with blackOut.
  // The right deck draws its random numbers from a sequence of its own, seeded by the render, so
  // that it draws the same whether it renders beside the left deck or after it.
  void Render(bool blackOut, bool audioLevelOn);
  // The right deck renders on a helper thread while the calling thread renders the left one (on
  // a machine with cores to spare, and never where the output cycle renders on its own thread);
  // off, one after the other. The picture is the same.
  void SetRenderDecksApart(bool apart);
  bool RenderDecksApart() const { return FDeckWorker != nullptr; }
  // The right deck's helper (null: the decks render one after the other), for its figures.
  const TCycleWorker *DeckWorker() const { return FDeckWorker.get(); }
  // A new canvas size: every slot, mixer and preview follows and keeps its settings; a playing
  // preset list stops. The new canvases are made between two short engine pauses (runPaused),
  // the first of which notes what to make and the second exchanges it (LedCanvasResize.h); a
  // slot or mixer of that size already keeps what it has. Inside a resize of the LED area the
  // controller joins it.
  void ResizeWithParameters(int32_t width, int32_t height);
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // The work canvases of the renders on the engine's thread: the left deck's, the master's and
  // the wizards' matrix effects' (which wait for the engine's render). The right deck's helper
  // thread has a set of its own while the decks render apart. Both follow the canvas size.
  TLedWorkCanvases &Work() { return FWork; }

  TSuperFastMixer &MixerL() { return *FMixerL; }
  TSuperFastMixer &MixerR() { return *FMixerR; }
  TSuperFastMixer &Mixer() { return *FMixer; }
  TSuperFastEffectContainer &ContainerLL() const { return *FContainerLL; }
  TSuperFastEffectContainer &ContainerLR() const { return *FContainerLR; }
  TSuperFastEffectContainer &ContainerRL() const { return *FContainerRL; }
  TSuperFastEffectContainer &ContainerRR() const { return *FContainerRR; }
  // Whether a deck slot holds an effect: without one the engine's render draws nothing (its
  // mixers give black), which is no LED work for the LED picture rate. Output cycle.
  bool DrawsEffects() const;
  // LL, LR, RL, RR.
  const TSuperFastEffectContainers &Containers() const { return FContainers; }
  // The newest finished frames of the left deck, the right deck and the master, for the
  // previews (user-interface thread).
  const TSuperFastImage &PreviewImageL() { return FMixerL->AcquirePreview(); }
  const TSuperFastImage &PreviewImageR() { return FMixerR->AcquirePreview(); }
  const TSuperFastImage &PreviewImageMaster() { return FMixer->AcquirePreview(); }

  // Master settings.
  void SetMasterDimming(int32_t v) { FMixer->SetDimmer(v); }
  int32_t GetMasterDimming() const { return FMixer->Dimmer(); }
  void SetUsePixMixColor(bool v) { FMixer->SetUsePixMixColor(v); }
  bool GetUsePixMixColor() const { return FMixer->UsePixMixColor(); }
  void SetStrobe(int32_t v) { FMixer->SetStrobe(v); }
  int32_t GetStrobe() const { return FMixer->Strobe(); }
  void SetMasterColor(uint32_t v) { FMixer->SetMasterColor(v); }
  void SetUseMasterColor(bool v) { FMixer->SetUseMasterColor(v); }
  // Every slot, in the order LL, RL, LR, RR.
  void SetMergeFrames(bool v);
  bool GetMergeFrames() const { return FContainerLL->MergeFrames(); }
  // The three mixers reset, colourising off, preset-list playback off with no list name.
  void ResetAll();

  // Presets (user-interface thread).
  const QStringList &LEDPresetsNames() const { return FLEDPresetsNames; }
  const QStringList &LEDPresetsValues() const { return FLEDPresetsValues; }
  // Stores the chosen deck's text under a new name; false (nothing stored) when the name exists
  // in any letter case.
  bool SavePreset(const QString &name, bool leftMixer);
  // The named preset (any letter case) into the chosen deck; an unknown name does nothing.
  void LoadPreset(const QString &name, bool leftMixer);
  // The same from the output cycle (which the user-interface operations pause).
  void LoadPresetInTick(const QString &name, bool leftMixer);
  void RemovePreset(const QString &name);
  void MovePreset(int32_t curIndex, int32_t newIndex);
  // The preset at index takes newName, and so does every preset-list entry that named it (a list
  // would otherwise silently stop loading it); false for an index out of range.
  bool RenamePreset(int32_t index, const QString &newName);
  // Both preset lists and every preset list.
  void ClearPresets();
  TSuperFastPositionPresets &PositionPresets() { return FPositionPresets; }
  TSuperFastPresetLists &PresetLists() { return FSuperFastPresetLists; }

  // Scene configuration.
  QString GetConfigForScene() const;
  QString GetConfigForSceneLeft() const { return FMixerL->GetParametersAsString(QString()); }
  QString GetConfigForSceneRight() const { return FMixerR->GetParametersAsString(QString()); }
  QString GetConfigForScenePresetList() const { return QString(); }
  // Stops preset-list playback, then the decks and the master read their parts.
  void SetConfigFromScene(const QString &s);
  // Stops preset-list playback, then the chosen deck reads s.
  void SetConfigForSceneLeftRight(const QString &s, bool leftMixer);

  // The same changes made beside the output (LedDeckChange.h), noted on the screen's thread from
  // the engine as it stands: a scene's whole configuration, a deck's, a preset into a deck (false:
  // no such preset, nothing noted).
  void NoteConfigFromScene(const QString &s, TLedDeckChange &change);
  void NoteConfigForSceneLeftRight(const QString &s, bool leftMixer, TLedDeckChange &change);
  bool NotePreset(const QString &name, bool leftMixer, TLedDeckChange &change);
  // Takes a change in one step, inside an engine pause while no render of the decks is out and
  // none can start: tkStale when the canvas was resized since it was noted (nothing taken: note it
  // again), tkDropped when the engine was reset since (the decks off, a new show).
  enum TTaken { tkTaken, tkStale, tkDropped };
  TTaken TakeDeckChange(TLedDeckChange &change);
  // Counts the resets of the engine (ResetAll); screen's thread.
  uint64_t DeckEpoch() const { return FDeckEpoch; }

  // Preset-list playback (from the output cycle, or from the user-interface thread inside an
  // engine pause: the check reads the name and position in the tick).
  void SetExecutePresetList(bool value);
  bool ExecutePresetList() const { return FExecutePresetList.load(std::memory_order_relaxed); }
  void SetExecutePresetListName(const QString &name);
  const QString &ExecutePresetListName() const { return FExecutePresetListName; }
  void SetExecutePresetListIndex(int32_t v) { FExecutePresetListIndex = v; }
  int32_t ExecutePresetListIndex() const { return FExecutePresetListIndex; }
  int32_t ExecutePresetListCounter() const { return FExecutePresetListCounter; }
  void SetOnExecutePresetListChange(std::function<void(TSuperFastEffectController &)> handler) {
    FOnExecutePresetListChange = std::move(handler);
  }
  // Once per output cycle before Render: changeNow with the preset's name when the playing list
  // wants its next preset loaded.
  void VerifyPresetList(bool &changeNow, QString &newPresetName);

  // The show section: "superFastEffectController" with the presets and "presetLists".
  void getPresetAsXML(TXMLNode root) const;
  // Replaces presets and preset lists by the section's; a "preset" without name or value is
  // skipped (logged).
  void DefinePreset(TXMLNode node);

private:
  static void renderRightDeck(void *self);
  void resizeWork(class TLedCanvasResize &resize, int32_t width, int32_t height);
  static void renderRightDeckApart(void *self);
  void paused(const std::function<void()> &change);
  void stopPresetList();
  int32_t presetIndex(const QString &name) const;
  // A deck's part of a deck change: its mixer's settings and its two slots (an empty text: none).
  void noteDeck(int deck, const QString &prefix, const QString &text, const QStringList &items,
                TLedDeckChange &change) const;
  void beginNote(TLedDeckChange &change);

  TSuperFastColorChanger *FSuperFastColorChanger;
  std::unique_ptr<TSuperFastEffectContainer> FContainerLL, FContainerLR, FContainerRL, FContainerRR;
  TSuperFastEffectContainers FContainers;
  std::unique_ptr<TSuperFastMixer> FMixerL, FMixerR, FMixer;
  int32_t FHeight, FWidth;
  QStringList FLEDPresetsNames, FLEDPresetsValues;
  TSuperFastPositionPresets FPositionPresets;
  TSuperFastPresetLists FSuperFastPresetLists;
  int32_t FExecutePresetListCounter = 0;
  std::atomic<bool> FExecutePresetList{false};
  QString FExecutePresetListName;
  int32_t FExecutePresetListIndex = 0;
  bool FExecutePresetListChangeNow = false;
  std::function<void(TSuperFastEffectController &)> FOnExecutePresetListChange;
  TRunPaused FRunPaused;
  TRandomGenerator FRightRandom;
  bool FRightAudio = false;
  bool FRightInsideTick = false;
  bool FRightRenderThread = false;
  std::unique_ptr<TCycleWorker> FDeckWorker;
  TLedWorkCanvases FWork;
  std::unique_ptr<TLedWorkCanvases> FWorkRight;
  const uint64_t FSerial;
  uint64_t FDeckEpoch = 0;
  // Seeds what the effects of each deck change draw as they start (screen's thread).
  TRandomGenerator FDeckRandom;
};
