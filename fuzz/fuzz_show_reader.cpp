// libFuzzer target: a show file through the show reader (TShowFile::Open) with every section owner
// the desk attaches that works without the main window: the root attributes, the channel types,
// the fixtures with their sequences, groups, default levels and min/max table, the pads, scenes,
// LED frames, scripts, the three function grids, scene lists and their configuration, the 3D
// locations, the three binding sets, the scheduler, the wizards' group names, positions and
// parameter lists, the LED engine's presets and position presets, the sub-dimmers, the two USB
// export settings, the time code, the interfaces (read as the desk reads them to compare) and the
// timelines with their lists. Each is read over the same objects the desk reads it into, after a
// fixture refresh like the desk's. The eight free-form panels stay out: each reads itself into its
// window, so their owner lives with the windows (fuzz_form drives the panel files' reader).
//
// A refused or failed file is an answer (the reader reports it and leaves a new show); a show that
// reads must hold no more fixture channels than the claim bound (channel counts and LED pixels), keep
// every fixture's pixels within the LED area and give a name for every channel, be
// written again by the owners, and what they wrote must open again without a report.
#include "bindings/BindingsShowSection.h"
#include "bindings/classAction.h"
#include "clocks/ClocksShowSections.h"
#include "clocks/classMTCController.h"
#include "clocks/classScheduler.h"
#include "engine/DeviceEngineView.h"
#include "engine/ShowFile.h"
#include "engine/ShowSections.h"
#include "engine/classSubDimmers.h"
#include "engine/classWizardPosition.h"
#include "extrafunctions/ExtraFunctionOutputSource.h"
#include "extrafunctions/ExtraFunctionsShowSection.h"
#include "extrafunctions/ShowSceneParts.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "fuzz_support.h"
#include "interfaces/InterfacesInfo.h"
#include "ledfx/engine/LedFramesConfig.h"
#include "ledfx/engine/LedScriptApi.h"
#include "ledfx/engine/LedScriptLibrary.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperFastEffectControllerShowSection.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "ledfx/engine/classLedFrame.h"
#include "mainwindow/ProgramStart.h"
#include "model/ChannelProcessing.h"
#include "model/ChannelFadePriority.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "pads/PTCorr.h"
#include "pads/PadsShowSection.h"
#include "pads/classPads.h"
#include "platform/MessageHooks.h"
#include "scenes/SceneListsShowSection.h"
#include "scenes/StatesShowSection.h"
#include "scenes/classSceneListConfig.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"
#include "script/ScriptsShowSection.h"
#include "script/classScriptLibrary.h"
#include "script/scriptHelper.h"
#include "timelines/MP3Player.h"
#include "timelines/PrepareUSBDisk.h"
#include "timelines/TimelineController.h"
#include "timelines/TimelinesShowSection.h"
#include "vis3d/3dLocationsShowSection.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/classMoveheadGotoPositionXYZ.h"
#include "wizards/classLiveDeviceList.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterListController.h"

#include <QImage>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t kMatrixSize = 20;

// The interfaces a show carries are read as the desk reads them to compare them with its own.
class TReaderHooks final : public TShowFileHooks {
public:
  explicit TReaderHooks(IUDPFactory &sockets) : FSockets(sockets) {}
  void CompareInterfaces(TXMLNode interfaces) override {
    TInterfacesInfo fromShow(FSockets);
    try {
      fromShow.Define(interfaces);
    } catch (const std::exception &) {
    }
  }

private:
  IUDPFactory &FSockets;
};

// The show's objects and their section owners, made in the desk's order and attached to one show
// file as the desk attaches them.
struct TShow {
  TFuzzNoSockets Sockets;
  TReaderHooks Hooks{Sockets};
  TInterfacesInfo Interfaces{Sockets};
  TDevices Devices;
  TDeviceGroups DeviceGroups;
  TPrepareUSBDisk PrepareUSBDisk;
  TPrepareUSBDiskTimeline PrepareUSBDiskTimeline;
  TScripts ExtraFunctionScripts{SCScriptOnUses};
  TLiveDeviceListController LiveDevices;
  TSuperFastColorChanger ColorChanger;
  TScripts LEDScripts{SCGENScriptOnUses};
  TLedScriptLibrary LEDScriptLibrary{LEDScripts};
  TActionsList MIDIActions1, MIDIActions2, DMXActions;
  TLedFrames LedFrames{kMatrixSize, kMatrixSize};
  TSuperFastEffectController LEDEngine{kMatrixSize, kMatrixSize, &ColorChanger, &LEDScripts};
  TWizardParameterListController WizardParameterLists;
  TWizardFixturePositionsList WizardPositions;
  QImage Image1, Image2;
  TMoveheadGotoPositionXYZList MoveheadGoto;
  T3dLocations Locations;
  T3dLocation *ActiveLocation = nullptr;
  std::unique_ptr<TShowScenePartsFactory> PartsFactory;
  std::unique_ptr<TStates> Scenes;
  std::unique_ptr<TPads> Pads;
  TSceneLists SceneLists;
  std::unique_ptr<TWizardController> Wizards;
  std::unique_ptr<TTimelineController> Timelines;
  TActionBufferEvent ActionBuffer;
  std::unique_ptr<TExtraFunctionController> Cues, CloudRemote, MainFunctions;
  TSceneListConfig SceneListConfig;
  TDeviceEngineView EngineDevices{[this] { return Devices.Count(); }, [this](int i) { return Devices.Get(i); }};
  TSubDimmers SubDimmers{&EngineDevices};
  TScheduler Scheduler;
  TTimecodeConfig Timecode;
  TShowFile File;
  std::vector<std::unique_ptr<TShowSectionOwner>> Owners;
  std::unique_ptr<TShowSections> DeviceSections;

  TShow() {
    WizardMatrixLinks().ColorChanger = &ColorChanger;
    WizardMatrixLinks().Scripts = &LEDScripts;
    WizardMatrixLinks().LedScripts = &LEDScriptLibrary;
    PartsFactory = std::make_unique<TShowScenePartsFactory>(sceneRefs());
    Scenes = std::make_unique<TStates>(*PartsFactory);
    TPadRefs padRefs;
    padRefs.ProcessOutput = &POEditDMXManual;
    padRefs.Devices = &Devices;
    padRefs.MoveheadGotoPositionXYZList = &MoveheadGoto;
    padRefs.Image1 = &Image1;
    padRefs.Image2 = &Image2;
    Pads = std::make_unique<TPads>(padRefs);
    Wizards = std::make_unique<TWizardController>(ShowWizardRefs(POEditDMX, playbackRefs(), sceneRefs()));
    TTimelineControllerSettings timelines;
    timelines.Pool.Playback = playbackRefs();
    timelines.Pool.ProcessOutput = &POMaster;
    timelines.Pool.ChannelFadePriority = &GlobalChannelFadePriority;
    timelines.Pool.Factory = PartsFactory.get();
    Timelines = std::make_unique<TTimelineController>(std::move(timelines));
    Cues = functions(4, 4);
    CloudRemote = functions(8, 5);
    MainFunctions = functions(12, 1);
    attach();
  }

  TShowScenePartsRefs sceneRefs() {
    TShowScenePartsRefs refs;
    refs.ColorChanger = &ColorChanger;
    refs.WizardFixturePositionsList = &WizardPositions;
    refs.WizardParameterListController = &WizardParameterLists;
    refs.ExtraFunctionContext = [this] { return functionContext(); };
    return refs;
  }

  TPlaybackRefs playbackRefs() {
    TPlaybackRefs refs;
    refs.ProcessOutputExt = &POMasterExt;
    refs.Colors = &POMaster;
    refs.Devices = &Devices;
    refs.DeviceGroups = &DeviceGroups;
    refs.MainPads = Pads.get();
    refs.MoveheadGotoPositionXYZList = &MoveheadGoto;
    refs.Image1 = &Image1;
    refs.Image2 = &Image2;
    refs.Scenes = Scenes.get();
    refs.LedFrames = &LedFrames;
    refs.LiveDeviceListController = &LiveDevices;
    refs.MatrixWidth = kMatrixSize;
    refs.MatrixHeight = kMatrixSize;
    return refs;
  }

  TExtraFunctionContext functionContext() {
    TExtraFunctionContext context;
    context.POExt = &POMasterExt;
    context.POColors = &POMaster;
    context.Devices = &Devices;
    context.DeviceGroups = &DeviceGroups;
    context.Pads = Pads.get();
    context.LedFrames = &LedFrames;
    context.MatrixWidth = kMatrixSize;
    context.MatrixHeight = kMatrixSize;
    context.WithSceneLists = true;
    context.Scenes = Scenes.get();
    context.SceneLists = &SceneLists;
    context.LiveDeviceListController = &LiveDevices;
    context.EFScripts = &ExtraFunctionScripts;
    context.WizardFixturePositions = &WizardPositions;
    context.ColorChanger = &ColorChanger;
    return context;
  }

  std::unique_ptr<TExtraFunctionController> functions(int rows, int columns) {
    return std::make_unique<TExtraFunctionController>(true, 1, rows, columns, functionContext(), &ActionBuffer);
  }

  template <typename T, typename... A> T &own(const char *section, A &&...args) {
    Owners.push_back(std::make_unique<T>(std::forward<A>(args)...));
    if (section)
      File.SetSectionOwner(section, Owners.back().get());
    return static_cast<T &>(*Owners.back());
  }

  void attach() {
    File.SetHooks(&Hooks);
    File.SetInterfaces(&Interfaces);
    DeviceSections = std::make_unique<TShowSections>(Devices, DeviceGroups);
    // What the desk brings up to date once the fixtures are read: the parts that name fixtures.
    DeviceSections->DeviceGroups.OnDeviceListRefreshed = [this] {
      SubDimmers.RefreshChannelArray();
      Wizards->UpdateFixturesZoom();
      Wizards->ReloadParameters();
      for (TExtraFunctionController *c : {Cues.get(), CloudRemote.get(), MainFunctions.get()})
        c->ReloadAll();
      RefreshPTCorr(Devices);
      SCUpdateFixtures(Devices, &WizardPositions);
    };
    DeviceSections->Attach(File);
    own<TSubDimmersShowSection>("subdimmers", SubDimmers);
    own<TPrepareUSBDiskShowSection>("prepareusbdisk", PrepareUSBDisk);
    own<TPrepareUSBDiskTimelineShowSection>("prepareusbdisktimeline", PrepareUSBDiskTimeline);
    own<T3dLocationsShowSection>(nullptr, Locations, Devices, ActiveLocation).Attach(&File);
    own<TWizardGroupNamesShowSection>("wizardgroupnames", *Wizards);
    own<TWizardPositionsShowSection>("wizardpositions", WizardPositions, [this] { Wizards->PositionsChanged(); });
    own<TWizardParametersShowSection>("wizardparameters", WizardParameterLists);
    own<TPadsShowSection>("pads", *Pads);
    own<TScriptsShowSection>("dmxscripts", "dmxscripts", ExtraFunctionScripts, true);
    own<TScriptsShowSection>("genscripts", "genscripts", LEDScripts, false);
    own<TStatesShowSection>("states", *Scenes);
    own<TSceneListsShowSection>("scenesLists", SceneLists);
    own<TSceneListConfigShowSection>("scenesListConfig", SceneListConfig);
    own<TTimelinesShowSection>("timelines", *Timelines);
    own<TTimelineListsShowSection>("timelineslists", *Timelines);
    own<TSchedulerShowSection>("scheduler", Scheduler);
    own<TTimecodeShowSection>("timecodeconfig", Timecode);
    own<TLedFramesShowSection>("ledFramesConfig", LedFrames, Devices);
    own<TSuperFastEffectControllerShowSection>("superFastEffectController", LEDEngine);
    own<TSuperFastPositionPresetShowSection>("superFastPositionPreset", LEDEngine);
    own<TBindingSetShowSection>("dmxinputactions", "dmxinputactions", DMXActions);
    own<TBindingSetShowSection>("midiinputactions", "midiinputactions", MIDIActions1);
    own<TBindingSetShowSection>("midiinputactions2", "midiinputactions2", MIDIActions2);
    own<TExtraFunctionsShowSection>("extraFunctionsMainWindow", *MainFunctions, "extraFunctionsMainWindow", 12, 1);
    own<TExtraFunctionsShowSection>("extraFunctionsCues", *Cues, "extraFunctionsCues", 4, 4);
    own<TExtraFunctionsShowSection>("extraFunctionsCloudRemote", *CloudRemote, "extraFunctionsCloudRemote", 8, 5);
  }
};

struct TFixture {
  QString Folder = FuzzFolder("fuzz_show_reader");
  QString Input = Folder + QStringLiteral("/input.show");
  QString Written = Folder + QStringLiteral("/written.show");
  std::unique_ptr<TShow> Show;
};

// Made once and never taken apart: the show's objects live to the end of the process, as the
// desk's do.
TFixture *fixture = nullptr;

// Opens the file; true when it read without a report.
bool open(TShow &show, const QString &fileName) {
  TScopedMessageCapture messages;
  FuzzCheck(show.File.Open(fileName));
  return messages.errors.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FuzzGuiApplication("fuzz_show_reader");
  // The build's program folder: the version a show is checked against, the template a show that
  // fails to read is replaced by.
  wpBaseDir = QStringLiteral(VELTRANO_BIN_DIR "/");
  ReadVersionFile();
  fixture = new TFixture;
  fixture->Show = std::make_unique<TShow>();
  // Every section of the show file has its owner here, but the free-form panels' and the
  // interfaces' (which the desk compares through its hooks): a section added to the file stops
  // this target until it is read here too.
  for (const char *section : TShowFile::SectionNames()) {
    const bool stayOut = std::strncmp(section, "freeForm", 8) == 0 || std::strcmp(section, "interfaces") == 0;
    if (!stayOut && !fixture->Show->File.SectionOwner(section)) {
      std::fprintf(stderr, "fuzz_show_reader: the section \"%s\" has no owner\n", section);
      std::abort();
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 20))
    return 0;
  TFixture &f = *fixture;
  TShow &show = *f.Show;
  FuzzEmptyFolder(f.Folder);
  FuzzWriteFile(f.Input, data, size);
  if (!open(show, f.Input))
    return 0;  // refused, or failed and replaced by a new show: the desk says why
  int64_t claimed = 0;
  for (int i = 0; i < show.Devices.Count(); ++i) {
    const TDevice &d = *show.Devices.Get(i);
    FuzzCheck(d.ChannelCount >= 0 && d.ChannelCount <= CHANNEL_COUNT_EXT_CONST && d.ChannelDesc.size() >= d.ChannelCount);
    // The LED generator's pseudo-fixture is the show's own, not read from the file.
    FuzzCheck(d.IsForSuperColor ||
              (d.GetLedFrameCols() >= 1 && d.GetLedFrameCols() <= LEDMaxWidth && d.GetLedFrameRows() >= 1 &&
               d.GetLedFrameRows() <= LEDMaxHeight && d.aCustomLEDMap.size() <= size_t(PixelCountMax)));
    claimed += d.ChannelClaim();
  }
  FuzzCheck(claimed <= CHANNEL_CLAIM_LIMIT);
  // What the owners write, they read again.
  FuzzCheck(show.File.Save(f.Written));
  FuzzCheck(open(show, f.Written));
  return 0;
}
