/*
 * Supplies the wizard and extra-function parts of scenes and of the playbacks that play them. A
 * scene's parts hold configurations and read and write them as XML; a playback's parts load from
 * them into controllers of their own, which the output then executes. A scene can be loaded
 * directly with the Load methods, or in two steps, where PrepareReload builds new controllers on
 * the side and SwapReload exchanges them for the playing ones. The factory at the end creates both
 * sorts of parts, and the dynamic casts throughout rely on its types.
 */
#include "extrafunctions/ShowSceneParts.h"

#include "model/classProcessOutput.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "ledfx/engine/WizardLedFrames.h"
#include "ledfx/engine/classLedFrame.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "scenes/classState.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameter.h"

// Joins two sources: the playback's refs give buffers, devices and matrix size, the show gives the
// wizard lists, the color changer and the effect engine. The result is a snapshot, so a later
// matrix resize has to reach the built controller separately.
TWizardRefs ShowWizardRefs(TProcessOutput &output, const TPlaybackRefs &refs, const TShowScenePartsRefs &show) {
  TWizardRefs wizard;
  wizard.ProcessOutput = &output;
  wizard.POExt = refs.ProcessOutputExt;
  wizard.POColors = refs.Colors;
  wizard.Devices = refs.Devices;
  wizard.DeviceGroups = refs.DeviceGroups;
  wizard.WizardFixturePositionsList = show.WizardFixturePositionsList;
  wizard.WizardParameterListController = show.WizardParameterListController;
  wizard.SuperFastColorChanger = show.ColorChanger;
  wizard.LiveDeviceListController = refs.LiveDeviceListController;
  wizard.MatrixWidth = refs.MatrixWidth;
  wizard.MatrixHeight = refs.MatrixHeight;
  // Pixel fixtures and matrix mode write through the show's LED frames; the matrix effects run
  // in LED effect slots of their own.
  if (refs.LedFrames) {
    wizard.LedFrames = &refs.LedFrames->Wizard();
    wizard.ColorLedFrames = &refs.LedFrames->Wizard();
  }
  wizard.MatrixFactory = NewWizardEffectContainer;
  wizard.SuperFastEffect = show.SuperFastEffect;
  return wizard;
}

namespace {

// The twenty group-wizard configurations: the scene's "wizards" child.
class TSceneWizardConfigs final : public IScenePart {
public:
  void Define(TXMLNode scene) override { Configs.Define(scene); }
  void getXML(TXMLNode scene) const override { Configs.getXML(scene); }
  void Clear() override { Configs.Clear(); }
  TWizardConfigs Configs;
};

// The master wizard's configuration: its own element.
class TSceneWizardMaster final : public IScenePart {
public:
  void Define(TXMLNode node) override { Config.Define(node); }
  void getXML(TXMLNode node) const override { Config.getXML(node); }
  void Clear() override { Config.Clear(); }
  TWizardConfig Config;
};

// The scene's extra functions, stored only: its own element.
class TSceneExtraFunctions final : public IScenePart {
public:
  void Define(TXMLNode node) override { Functions.Define(node); }
  void getXML(TXMLNode node) const override { Functions.getXML(node); }
  void Clear() override { Functions.Clear(); }
  int Count() const override { return Functions.Count(); }
  void ReloadAll() override { Functions.ReloadAll(); }
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) override {
    Functions.ChangeScenePageIndex(oldPage, oldIndex, newPage, newIndex);
  }
  // Not executed through this part: a playback assigns it to a controller of its own and runs that
  // one.
  TExtraFunctionController Functions;
};

// A playback's parts: the default parts for the pads, its own wizard controller and
// extra-function controller for the rest.
class TShowPlaybackParts final : public IPlaybackParts {
public:
  TShowPlaybackParts(const TShowScenePartsRefs &show, const TPlaybackRefs &refs, TProcessOutput &scene,
                     std::unique_ptr<IPlaybackParts> pads)
      : FShow(show), FRefs(refs), FScene(scene), FPads(std::move(pads)) {}

  void LoadExtraFunctions(const TState &state) override {
    const auto *stored = dynamic_cast<const TSceneExtraFunctions *>(&state.ExtraFunctions());
    FHasExtraFunctions = stored && stored->Count() > 0;
    // The controller is cleared but kept, so a later scene with functions can use it again.
    // FHasExtraFunctions, not the pointer, therefore tells whether the scene has functions.
    if (!FHasExtraFunctions) {
      if (FExtraFunctions)
        FExtraFunctions->Clear();
      return;
    }
    if (!FExtraFunctions)
      FExtraFunctions = newExtraFunctions();
    FExtraFunctions->Assign(stored->Functions);
    FExtraFunctions->ReloadAll();
  }

  void LoadWizards(const TState &state) override {
    const auto *configs = dynamic_cast<const TSceneWizardConfigs *>(&state.Wizards());
    const auto *master = dynamic_cast<const TSceneWizardMaster *>(&state.WizardMaster());
    // A scene whose parts are of another type leaves the playing wizards as they are.
    if (!configs || !master)
      return;
    // Empty configurations leave every wizard off: a playback that never gets any (the fixture
    // test, scenes of manual levels only) needs no controller.
    if (!FWizards && emptyWizards(*configs, *master))
      return;
    // Once a controller exists, even empty configurations are loaded into it; skipping them would
    // leave the previous scene's wizards playing.
    if (!FWizards)
      FWizards = newWizards();
    FWizards->LoadConfigurations(configs->Configs, master->Config);
  }

  // The objects a reload puts in place; after the swap, the ones they replaced.
  struct TPrepared final : IPrepared {
    std::unique_ptr<TWizardController> Wizards;
    std::unique_ptr<TExtraFunctionController> Functions;
    bool HasFunctions = false;
    bool WithWizards = false;  // the scene has wizard parts: Wizards replaces the playing ones
  };

  // Follows the two Load methods, but fills a separate object and leaves the playing controllers
  // alone, so it can run while they are being executed.
  std::unique_ptr<IPrepared> PrepareReload(const TState &state) const override {
    auto prepared = std::make_unique<TPrepared>();
    // Objects no tick runs yet: their loading takes no engine pause.
    TWizardParameter::TUnpaused unpaused;
    const auto *stored = dynamic_cast<const TSceneExtraFunctions *>(&state.ExtraFunctions());
    prepared->HasFunctions = stored && stored->Count() > 0;
    if (prepared->HasFunctions) {
      prepared->Functions = newExtraFunctions();
      prepared->Functions->Assign(stored->Functions);
      prepared->Functions->ReloadAll();
    }
    const auto *configs = dynamic_cast<const TSceneWizardConfigs *>(&state.Wizards());
    const auto *master = dynamic_cast<const TSceneWizardMaster *>(&state.WizardMaster());
    // Set even when the configurations are empty. Wizards then stays null, and the swap takes the
    // playing wizards out instead of keeping them.
    prepared->WithWizards = configs && master;
    if (prepared->WithWizards && !emptyWizards(*configs, *master)) {
      prepared->Wizards = newWizards();
      prepared->Wizards->LoadConfigurations(configs->Configs, master->Config);
    }
    return prepared;
  }

  // Prepares the step to playing nothing. HasFunctions keeps its default of false, so the swap
  // turns the extra functions off as well; with no wizard controller there is nothing to take out
  // and the result is null.
  std::unique_ptr<IPrepared> PrepareIdle() const override {
    if (!FWizards)
      return nullptr;
    auto prepared = std::make_unique<TPrepared>();
    prepared->WithWizards = true;  // none: the playing ones leave with the prepared object
    return prepared;
  }

  // Exchanges pointers without loading or freeing anything. The replaced controllers end up in the
  // prepared object and die with it, so the caller decides when that happens. The argument must
  // come from PrepareReload or PrepareIdle of this class, because the cast is unchecked.
  void SwapReload(IPrepared &base) override {
    auto &prepared = static_cast<TPrepared &>(base);
    // Kept when the new scene has none: the playing controller stays for the next load.
    if (prepared.HasFunctions)
      FExtraFunctions.swap(prepared.Functions);
    // Hides a kept controller from LoadedExtraFunctions when the new scene has no functions.
    FHasExtraFunctions = prepared.HasFunctions;
    if (prepared.WithWizards)
      FWizards.swap(prepared.Wizards);
  }

  TExtraFunctionController *LoadedExtraFunctions() const override {
    return FHasExtraFunctions ? FExtraFunctions.get() : nullptr;
  }

  void CountLedEffects(int &making, int &waiting) const override {
    if (FWizards)
      FWizards->CountMatrixEffects(making, waiting);
  }
  void HoldLedLooks() override {
    if (FWizards)
      FWizards->HoldMatrixLooks();
  }

  // The output argument is not used: the wizards write to FScene, which they were given when they
  // were built.
  void ExecuteWizards(TProcessOutput &, bool audio, bool ledFrameBlackout) override {
    if (FWizards)
      FWizards->Execute(true, 255, audio, ledFrameBlackout);
  }
  bool HasExtraFunctions() const override { return FHasExtraFunctions; }
  // True as soon as a wizard controller exists, even if the configurations it last loaded were
  // empty.
  bool WritesScene() const override { return FWizards || FHasExtraFunctions; }
  bool PadsRun() const override { return FPads->PadsRun(); }
  bool PadsMarkTheirWrites() const override { return FPads->PadsMarkTheirWrites(); }
  void ExecuteExtraFunctions(TProcessOutput &scene, int32_t nesting, bool audio) override {
    if (!FExtraFunctions)
      return;
    // A scene's functions take no part in the blackout buttons.
    bool blackoutOn = false, blackoutOff = false;
    FExtraFunctions->Execute(scene, nesting, audio, blackoutOn, blackoutOff, false, false);
  }

  void MatrixResize(int32_t width, int32_t height) override {
    // Stored first, so that controllers built later start with the new size; those that exist are
    // told below.
    FRefs.MatrixWidth = width;
    FRefs.MatrixHeight = height;
    if (FWizards)
      FWizards->MatrixResize(width, height);
    // A kept controller is resized even while the scene has no functions, since a later load may
    // use it again.
    if (FExtraFunctions)
      FExtraFunctions->MatrixResize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    FPads->MatrixResize(width, height);
  }

  void SizeLedPanelArrays(int deviceCount) override {
    if (FExtraFunctions)
      FExtraFunctions->SizeLedPanelArrays(deviceCount);
  }

  void ReloadPlayingScene(const TState &scene) override {
    // The flag is needed besides the pointer, as a kept controller may not belong to the playing
    // scene.
    if (FExtraFunctions && FHasExtraFunctions)
      FExtraFunctions->ReloadPlayingScene(&scene);
  }

  void LoadPads(const TState &state, const TPads *mainPads) override { FPads->LoadPads(state, mainPads); }
  void RestartPads() override { FPads->RestartPads(); }
  void ExecutePads(TProcessOutput &manual, bool audio) override { FPads->ExecutePads(manual, audio); }
  void SetImages(const QImage *image1, const QImage *image2) override { FPads->SetImages(image1, image2); }

private:
  static bool emptyWizards(const TSceneWizardConfigs &configs, const TSceneWizardMaster &master) {
    bool empty = master.Config.Empty();
    // Stops at the first configuration that is not empty, and does not start when the master
    // already has content.
    for (int i = 0; empty && i < configs.Configs.Count(); ++i)
      empty = configs.Configs.Get(i).Empty();
    return empty;
  }

  std::unique_ptr<TWizardController> newWizards() const {
    return std::make_unique<TWizardController>(ShowWizardRefs(FScene, FRefs, FShow));
  }

  std::unique_ptr<TExtraFunctionController> newExtraFunctions() const {
    // The show's context is the base and the playback's references go over it. The two buffers
    // replace the show's only when set, while devices, groups, live list and matrix size are taken
    // over even when null or zero.
    TExtraFunctionContext context = FShow.ExtraFunctionContext ? FShow.ExtraFunctionContext() : TExtraFunctionContext();
    if (FRefs.ProcessOutputExt)
      context.POExt = FRefs.ProcessOutputExt;
    if (FRefs.Colors)
      context.POColors = FRefs.Colors;
    context.Devices = FRefs.Devices;
    context.DeviceGroups = FRefs.DeviceGroups;
    context.LiveDeviceListController = FRefs.LiveDeviceListController;
    context.MatrixWidth = static_cast<uint32_t>(FRefs.MatrixWidth);
    context.MatrixHeight = static_cast<uint32_t>(FRefs.MatrixHeight);
    // A playback's functions play no scene lists of their own.
    context.WithSceneLists = false;
    context.SceneLists = nullptr;
    return std::make_unique<TExtraFunctionController>(false, 1, 1, 1, context, nullptr);
  }

  // Held by reference, so the factory's references must outlive the playback parts. FRefs below is
  // a copy, because MatrixResize changes it for this playback alone.
  const TShowScenePartsRefs &FShow;
  TPlaybackRefs FRefs;
  TProcessOutput &FScene;
  std::unique_ptr<IPlaybackParts> FPads;
  std::unique_ptr<TWizardController> FWizards;
  std::unique_ptr<TExtraFunctionController> FExtraFunctions;
  bool FHasExtraFunctions = false;
};

}  // namespace

// Gives write access to the configurations inside a const scene, which is how a saved preset
// reaches the stored texts. The scene keeps ownership; null means that its part is of another
// type.
TWizardConfigs *SceneWizardConfigs(const TState &scene) {
  auto *part = dynamic_cast<TSceneWizardConfigs *>(&scene.Wizards());
  return part ? &part->Configs : nullptr;
}
TWizardConfig *SceneWizardMaster(const TState &scene) {
  auto *part = dynamic_cast<TSceneWizardMaster *>(&scene.WizardMaster());
  return part ? &part->Config : nullptr;
}
TExtraFunctionController *SceneExtraFunctions(const TState &scene) {
  auto *part = dynamic_cast<TSceneExtraFunctions *>(&scene.ExtraFunctions());
  return part ? &part->Functions : nullptr;
}

// The types made here and in the next two methods are the ones the casts above look for. With
// another type, loading would find no wizards or functions in the scene.
std::unique_ptr<IScenePart> TShowScenePartsFactory::CreateWizardConfigs() const {
  return std::make_unique<TSceneWizardConfigs>();
}
std::unique_ptr<IScenePart> TShowScenePartsFactory::CreateWizardMaster() const {
  return std::make_unique<TSceneWizardMaster>();
}
std::unique_ptr<IScenePart> TShowScenePartsFactory::CreateExtraFunctions() const {
  return std::make_unique<TSceneExtraFunctions>();
}
std::unique_ptr<IPlaybackParts> TShowScenePartsFactory::CreatePlaybackParts(const TPlaybackRefs &refs,
                                                                            TProcessOutput &manual,
                                                                            TProcessOutput &scene) const {
  // The base factory's parts are wrapped rather than replaced: they go on handling the pads, and
  // the new object owns them.
  return std::make_unique<TShowPlaybackParts>(FRefs, refs, scene,
                                              TScenePartsFactory::CreatePlaybackParts(refs, manual, scene));
}
