#pragma once
// The parts of a scene and of a playback that other subsystems own: the group wizards'
// configurations, the master wizard's configuration, the pads configuration and the scene's
// extra functions; and, for a playback, the wizard controller, pads and extra-function
// controller that play them.
//
// A scene asks a parts factory for its four stored parts, a playback for its playing parts. The
// main window installs one factory for the whole show. The default factory (TScenePartsFactory)
// gives:
//  - the real pads configuration ("padsConfig") and real pads in every playback;
//  - for the wizards, the master wizard and the extra functions, parts that keep their element
//    ("wizards", "wizardMaster", "extraFunctions") exactly as read and write it back in place,
//    and playback parts that do nothing.
// The wizard and extra-function subsystems plug in by deriving from TScenePartsFactory and
// overriding the Create... operation of their part (and CreatePlaybackParts): their adapters
// implement IScenePart over TWizardConfigs, TWizardConfig and TExtraFunctionController, and
// IPlaybackParts over TWizardController and TExtraFunctionController; the adapters find the
// scene's parts by dynamic_cast to their own adapter types.

#include "model/XMLUtil.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QImage;
class IMoveheadGotoPositionXYZList;
class TDevices;
class TDeviceGroups;
class TExtraFunctionController;
class TLedFrames;
class TLiveDeviceListController;
class TPads;
class TProcessOutput;
class TProcessOutputExt;
class TState;
class TStates;

// Runs a change of something the output tick walks inside an engine pause (no runner: directly).
using TRunPaused = std::function<void(const std::function<void()> &)>;
inline void RunPausedOrNow(const TRunPaused &runner, const std::function<void()> &change) {
  if (runner)
    runner(change);
  else
    change();
}

// One stored part of a scene. Which node Define and getXML receive is the part's convention,
// fixed by the scene (TState): the group wizards and the pads get the scene's element and look
// for their own child; the master wizard and the extra functions get their own element.
class IScenePart {
public:
  virtual ~IScenePart() = default;
  virtual void Define(TXMLNode node) = 0;
  virtual void getXML(TXMLNode node) const = 0;
  virtual void Clear() = 0;
  // How many functions the part holds (the extra functions are written only when it holds one).
  virtual int Count() const { return 0; }
  // Renames of what the part refers to.
  virtual void RenameDevice(const QString &, const QString &) {}
  virtual void RenameGroup(const QString &, const QString &) {}
  virtual void RenamePIXMIXPresetName(const QString &, const QString &) {}
  virtual void ChangeScenePageIndex(int32_t, int32_t, int32_t, int32_t) {}
  // The fixtures changed: the part resolves its channels again.
  virtual void ReloadAll() {}
  // What the last Define left out of the stored part, one value each (nothing by default).
  virtual QList<TLeftOutValue> ReadProblems() const { return {}; }
};

// What a playback hands the parts it plays with.
struct TPlaybackRefs {
  TProcessOutputExt *ProcessOutputExt = nullptr;  // extended output (LED pixels)
  TProcessOutput *Colors = nullptr;               // colour buffer
  TDevices *Devices = nullptr;
  TDeviceGroups *DeviceGroups = nullptr;
  const TPads *MainPads = nullptr;  // the show's pads, copied on every full load; may be null
  IMoveheadGotoPositionXYZList *MoveheadGotoPositionXYZList = nullptr;  // the pads' 3D aiming
  const QImage *Image1 = nullptr;
  const QImage *Image2 = nullptr;
  TStates *Scenes = nullptr;
  TLedFrames *LedFrames = nullptr;
  TLiveDeviceListController *LiveDeviceListController = nullptr;
  int32_t MatrixWidth = 20;
  int32_t MatrixHeight = 20;
};

// The parts a playback runs, each writing into the playback's buffers. The playback calls them
// in the order of its full load, fast reload and cycle; every default does nothing.
class IPlaybackParts {
public:
  virtual ~IPlaybackParts() = default;
  // Full load: the scene's extra functions copied and resolved again.
  virtual void LoadExtraFunctions(const TState &) {}
  // Full load: the show's pads copied (when there are any), the scene's pads configuration
  // applied, the pads restarted.
  virtual void LoadPads(const TState &, const TPads * /*mainPads*/) {}
  // Full load and fast reload: the scene's 20 wizard configurations and its master one applied.
  virtual void LoadWizards(const TState &) {}
  // Fast reload: the pads restart at their first points.
  virtual void RestartPads() {}
  // One cycle: the wizards into the scene buffer.
  virtual void ExecuteWizards(TProcessOutput & /*scene*/, bool /*audio*/, bool /*ledFrameBlackout*/) {}
  // Whether the wizards or the extra functions may write the scene buffer this cycle (a part
  // that cannot tell says yes).
  virtual bool WritesScene() const { return true; }
  // Whether the pads may write the manual buffer this cycle (a part that cannot tell says yes).
  virtual bool PadsRun() const { return true; }
  // Whether every pad that runs writes a fixed list of channels and marks each in the buffer's
  // index of set channels (TProcessOutput::MarkChannel); a part that cannot tell says no.
  virtual bool PadsMarkTheirWrites() const { return false; }
  virtual bool HasExtraFunctions() const { return false; }
  // One cycle: the extra functions into the scene buffer, at that nesting depth.
  virtual void ExecuteExtraFunctions(TProcessOutput & /*scene*/, int32_t /*nesting*/, bool /*audio*/) {}
  // One cycle: the pads into the manual buffer.
  virtual void ExecutePads(TProcessOutput & /*manual*/, bool /*audio*/) {}
  virtual void MatrixResize(int32_t /*width*/, int32_t /*height*/) {}
  // The buffers of the loaded extra functions follow the show's fixture count (TPlayback's).
  virtual void SizeLedPanelArrays(int /*deviceCount*/) {}
  // Inside an engine pause: the scene-playing functions among the loaded extra functions load
  // that scene again where they play it.
  virtual void ReloadPlayingScene(const TState & /*scene*/) {}
  // A reload of the scene's wizards and extra functions made on the user-interface thread while
  // the output runs: objects no tick sees until SwapReload puts them in place (inside an engine
  // pause), leaving the ones it replaces in the prepared object, to be freed after the pause.
  // Null when the parts have nothing to prepare (the playback then loads in full).
  class IPrepared {
  public:
    virtual ~IPrepared() = default;
  };
  virtual std::unique_ptr<IPrepared> PrepareReload(const TState & /*scene*/) const { return nullptr; }
  virtual void SwapReload(IPrepared & /*prepared*/) {}
  // For a playback that stops: swapped in (SwapReload, inside the pause) it takes the wizards out
  // of the parts, so that their LED effects and the memory they hold go after the pause; the
  // next scene loads new ones. Null when the parts keep nothing worth letting go.
  virtual std::unique_ptr<IPrepared> PrepareIdle() const { return nullptr; }
  // The extra functions loaded from the scene, while the scene has any (null otherwise).
  virtual TExtraFunctionController *LoadedExtraFunctions() const { return nullptr; }
  virtual void SetImages(const QImage * /*image1*/, const QImage * /*image2*/) {}
  // The LED effects of the parts' wizards: those a batch is making and those waiting for room
  // (added to the counts); and all of them giving their room back keeping their looks, inside an
  // engine pause (a GO whose step waits for room, a playback stopping for effects left out).
  virtual void CountLedEffects(int & /*making*/, int & /*waiting*/) const {}
  virtual void HoldLedLooks() {}
};

class IScenePartsFactory {
public:
  virtual ~IScenePartsFactory() = default;
  virtual std::unique_ptr<IScenePart> CreateWizardConfigs() const = 0;
  virtual std::unique_ptr<IScenePart> CreateWizardMaster() const = 0;
  virtual std::unique_ptr<IScenePart> CreatePadsConfig() const = 0;
  virtual std::unique_ptr<IScenePart> CreateExtraFunctions() const = 0;
  // manual and scene are the playback's own buffers; they outlive the parts.
  virtual std::unique_ptr<IPlaybackParts> CreatePlaybackParts(const TPlaybackRefs &refs, TProcessOutput &manual,
                                                              TProcessOutput &scene) const = 0;
};

class TScenePartsFactory : public IScenePartsFactory {
public:
  std::unique_ptr<IScenePart> CreateWizardConfigs() const override;
  std::unique_ptr<IScenePart> CreateWizardMaster() const override;
  std::unique_ptr<IScenePart> CreatePadsConfig() const override;
  std::unique_ptr<IScenePart> CreateExtraFunctions() const override;
  std::unique_ptr<IPlaybackParts> CreatePlaybackParts(const TPlaybackRefs &refs, TProcessOutput &manual,
                                                      TProcessOutput &scene) const override;
};

// The factory of scenes and playbacks made without one.
const IScenePartsFactory &DefaultScenePartsFactory();
