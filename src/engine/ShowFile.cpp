#include "engine/ShowFile.h"

#include "model/ChannelProcessing.h"
#include "model/ManualLevelQueue.h"
#include "engine/ConfigFile.h"
#include "engine/LedAreaNotice.h"
#include "engine/ShowDefinition.h"
#include "interfaces/InterfacesInfo.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "model/classDevice.h"
#include "model/DMXPublic.h"
#include "model/PublishedOutput.h"
#include "platform/CodePage.h"
#include "platform/MessageHooks.h"
#include "platform/Rtl.h"
#include "ui/DMXUtils.h"
#include "ui/ReadErrorText.h"
#include "ui/language.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <thread>
#include <algorithm>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

Q_LOGGING_CATEGORY(lcShowFile, "veltrano.showfile")

namespace {

const char *const ROOT_NAME = "vandrel";

// Every section, in the order the file is written.
const std::vector<const char *> &sectionNames() {
  static const std::vector<const char *> names{
      "defaultchannelvalues", "channelTypeDefinitions", "devices", "devicegroups",
      "devicesSequences", "pads", "states", "ledFramesConfig", "dmxscripts",
      "extraFunctionsMainWindow", "extraFunctionsCues", "extraFunctionsCloudRemote",
      "scenesLists", "scenesListConfig", "locations", "minmaxtable", "dmxinputactions",
      "midiinputactions", "midiinputactions2", "scheduler", "wizardgroupnames",
      "wizardpositions", "wizardparameters", "genscripts", "superFastEffectController",
      "superFastPositionPreset", "freeForm0", "freeForm1", "freeForm2", "freeForm3",
      "freeForm4", "freeForm5", "freeForm6", "freeForm7", "subdimmers", "prepareusbdisk",
      "prepareusbdisktimeline", "timecodeconfig", "interfaces", "timelines", "timelineslists"};
  return names;
}

// The order in which opening reads the sections: each after what it refers to.
const std::vector<const char *> &readOrder() {
  static const std::vector<const char *> names{
      "timelines", "timelineslists", "channelTypeDefinitions", "devices",
      "defaultchannelvalues", "devicesSequences", "minmaxtable", "dmxinputactions",
      "midiinputactions", "midiinputactions2", "devicegroups", "pads", "states",
      "wizardgroupnames", "wizardpositions", "wizardparameters", "dmxscripts",
      "extraFunctionsMainWindow", "extraFunctionsCues", "extraFunctionsCloudRemote",
      "scenesLists", "scenesListConfig", "locations", "scheduler", "genscripts",
      "superFastEffectController", "subdimmers", "prepareusbdisk", "prepareusbdisktimeline",
      "timecodeconfig", "freeForm0", "freeForm1", "freeForm2", "freeForm3", "freeForm4",
      "freeForm5", "freeForm6", "freeForm7", "superFastPositionPreset", "interfaces",
      "ledFramesConfig"};
  return names;
}

// The sections a show model brings into the current show.
const std::vector<const char *> &modelSections() {
  static const std::vector<const char *> names{
      "devices", "states", "extraFunctionsMainWindow", "extraFunctionsCues",
      "extraFunctionsCloudRemote", "wizardparameters", "genscripts",
      "superFastEffectController", "wizardgroupnames", "wizardpositions", "wizardparameters",
      "locations", "subdimmers", "freeForm0", "freeForm1", "freeForm2", "freeForm3",
      "freeForm4", "freeForm5", "freeForm6", "freeForm7"};
  return names;
}

// The progress window's step texts (the same in every language), by the section they precede.
struct TStepText {
  const char *section;
  const char *text;
};

const TStepText readSteps[] = {
    {"timelines", "Timeline"},
    {"devices", "Fixtures / Devices"},
    {"minmaxtable", "Min/max tables"},
    {"dmxinputactions", "DMX input actions"},
    {"midiinputactions", "MIDI input actions"},
    {"devicegroups", "Fixtures / Devices groups"},
    {"pads", "PAD"},
    {"states", "Scenes"},
    {"wizardgroupnames", "Wizards"},
    {"dmxscripts", "Extra functions - Main window"},
    {"extraFunctionsCues", "Extra functions - Cues"},
    {"extraFunctionsCloudRemote", "Extra functions - Cloud Remote"},
    {"scenesLists", "Scenes list"},
    {"locations", "3D locations"},
    {"scheduler", "Scheduler"},
    {"genscripts", "LED generator presets"},
    {"subdimmers", "Sub dimmers"},
    {"prepareusbdisk", "Prepare USB Disk"},
    {"freeForm0", "Custom windows"},
    {"superFastPositionPreset", "LED generator position presets"},
    {"interfaces", "Interfaces"},
    {"ledFramesConfig", "Refreshing fixtures/devices"},
};

const TStepText writeSteps[] = {
    {"devices", "Fixtures/devices"},
    {"devicegroups", "Fixtures/devices groups"},
    {"pads", "PAD"},
    {"states", "Scenes"},
    {"dmxscripts", "Extra functions - Main window"},
    {"extraFunctionsCues", "Extra functions - Cues"},
    {"extraFunctionsCloudRemote", "Extra functions - Cloud Remote"},
    {"scenesLists", "Scenes list"},
    {"locations", "3D locations"},
    {"minmaxtable", "Min/Max tables"},
    {"dmxinputactions", "DMX input actions"},
    {"midiinputactions", "MIDI input actions"},
    {"scheduler", "Scheduler"},
    {"wizardgroupnames", "Wizards"},
    {"genscripts", "LED generator presets"},
    {"superFastPositionPreset", "LED generator position presets"},
    {"freeForm0", "Custom windows"},
    {"subdimmers", "Sub dimmers"},
    {"prepareusbdisk", "Prepare USB Disk"},
    {"timecodeconfig", "Timecode config"},
    {"timelines", "Timeline"},
};

template <size_t N> const char *stepText(const TStepText (&steps)[N], const char *section) {
  for (const TStepText &s : steps)
    if (std::strcmp(s.section, section) == 0)
      return s.text;
  return nullptr;
}

// A hook pair around a scope in which the output is held: the second runs however the scope
// ends, and a failure there is logged rather than thrown out of a destructor. A message raised
// inside shows once the second has run (the output flows again).
template <void (TShowFileHooks::*Begin)(), void (TShowFileHooks::*End)()> class THookScope {
public:
  THookScope(TShowFileHooks &hooks, const char *endFailure) : FHooks(hooks), FEndFailure(endFailure) {
    (FHooks.*Begin)();
  }
  ~THookScope() {
    try {
      (FHooks.*End)();
    } catch (const std::exception &e) {
      qCWarning(lcShowFile).noquote() << FEndFailure << e.what();
    }
  }
  THookScope(const THookScope &) = delete;
  THookScope &operator=(const THookScope &) = delete;

private:
  TOutputHeld FHeld;  // ends after the destructor's body
  TShowFileHooks &FHooks;
  const char *FEndFailure;
};

// The output timer stays stopped for the scope and runs again however the scope ends.
struct TOutputTimerStopped : THookScope<&TShowFileHooks::StopOutputTimer, &TShowFileHooks::StartOutputTimer> {
  explicit TOutputTimerStopped(TShowFileHooks &hooks) : THookScope(hooks, "output timer not restarted:") {}
};

// The interfaces receive nothing for the scope.
struct TInterfacesPaused : THookScope<&TShowFileHooks::PauseInterfaces, &TShowFileHooks::ResumeInterfaces> {
  explicit TInterfacesPaused(TShowFileHooks &hooks) : THookScope(hooks, "interfaces not resumed:") {}
};

} // namespace

// The progress window of one open or save: closed when the scope ends if it was shown.
class TShowFileProgress {
public:
  explicit TShowFileProgress(TShowFileHooks &hooks) : FHooks(hooks) {}
  ~TShowFileProgress() {
    try {
      End();
    } catch (const std::exception &e) {
      qCWarning(lcShowFile).noquote() << "progress window not closed:" << e.what();
    }
  }
  TShowFileProgress(const TShowFileProgress &) = delete;
  TShowFileProgress &operator=(const TShowFileProgress &) = delete;
  void Begin(const QString &caption, int steps) {
    End();
    FHooks.ProgressBegin(caption, steps);
    FShown = true;
  }
  void Step(const char *text) {
    if (FShown && text)
      FHooks.ProgressStep(QLatin1String(text));
  }
  void End() {
    if (FShown) {
      FShown = false;
      FHooks.ProgressEnd();
    }
  }

private:
  TShowFileHooks &FHooks;
  bool FShown = false;
};

namespace {

bool isKnownSection(const char *name) {
  for (const char *n : sectionNames())
    if (std::strcmp(n, name) == 0)
      return true;
  return false;
}

// The channel-type table and the show's fade/priority settings.
class TChannelTypesSection : public TShowSectionOwner {
public:
  void ReadSection(TXMLNode node) override { ChannelDefinitionDefine(node); }
  void WriteSection(TXMLNode root) override { ChannelDefinitiongetXML(root); }
  void NewShow() override { ChannelDefinitionDefaults(); }
};

TChannelTypesSection channelTypesSection;

// The document's own conversions: a text that is not a value aborts the load.
bool strictBool(TXMLAttribute a) {
  bool v = false;
  if (!TryAttributeBoolean(a, v))
    ThrowBadAttributeValue(a, vkBoolean);
  return v;
}

int32_t strictInt(TXMLAttribute a) {
  int32_t n = 0;
  if (!TryAttributeInteger(a, n))
    ThrowBadAttributeValue(a, vkInteger);
  return n;
}

QString sequenceName(int i) {
  static const char *const names[16] = {
      "seqEditDMX", "seqPlayback", "seqCues", "seqExtraFunction", "seqFreeForm1",
      "seqFreeForm2", "seqFreeForm3", "seqFreeForm4", "seqFreeForm5", "seqFreeForm6",
      "seqFreeForm7", "seqFreeForm8", "seqSceneList", "seqTimeline", "seqInputDMX",
      "seqCloudRemote"};
  return QLatin1String(names[i]);
}

// Attribute names built at run time live as long as the table.
const char *persistentName(const QString &name) {
  static std::vector<std::unique_ptr<std::string>> names;
  for (const auto &n : names)
    if (*n == name.toStdString())
      return n->c_str();
  names.push_back(std::make_unique<std::string>(name.toStdString()));
  return names.back()->c_str();
}

struct TClockAndCounts {
  int32_t ClockTime = 40;
  int32_t ChannelCount = 2048;
  int32_t ChannelCountExt = 4096;
};
TClockAndCounts clockAndCounts;


// The show-wide settings other units read: they follow the values after every read or reset,
// and the save takes them back, so that a change made elsewhere is written.
void pushShowWideSettings(const TShowRootValues &v, const QString &fileName,
                          const QString &locating) {
  wpSaveInterfacesConfigInShowFile = v.SaveInterfacesConfigInShowFile;
  wpModelHint = v.ModelHint;
  wpAutoDefaultChannelValues = v.AutoDefaultChannelValues;
  wpAutoDefaultChannelValuesUseWizardCenter = v.AutoDefaultChannelValuesUseWizardCenter;
  wpShowMasterDimmer = v.ShowMasterDimmer;
  wpShowMasterStrobe = v.ShowMasterStrobe;
  wpShowDMXInputFader = v.ShowDMXInputFader;
  wpPTCorrActive = v.PTCorrActive;
  wpGC01CopyToScene = v.GC01CopyToScene;
  wpGC01CopyToScene1 = v.GC01CopyToScene1;
  wpGC01CopyToScene2 = v.GC01CopyToScene2;
  wpAuthor = v.Author;
  wpProject = v.Project;
  wpFreeFormKiosk = v.FreeFormKiosk;
  const auto sequenceSlots = ShowDefinitionSequenceSlots();
  for (int i = 0; i < SEQUENCE_SLOT_COUNT; ++i)
    *sequenceSlots[i] = v.Sequence[i];
  wpFileName = fileName;
  wpTempFilenameForLocatingFiles = locating;
}

void pullShowWideSettings(TShowRootValues &v) {
  v.SaveInterfacesConfigInShowFile = wpSaveInterfacesConfigInShowFile;
  v.ModelHint = wpModelHint;
  v.AutoDefaultChannelValues = wpAutoDefaultChannelValues;
  v.AutoDefaultChannelValuesUseWizardCenter = wpAutoDefaultChannelValuesUseWizardCenter;
  v.ShowMasterDimmer = wpShowMasterDimmer;
  v.ShowMasterStrobe = wpShowMasterStrobe;
  v.ShowDMXInputFader = wpShowDMXInputFader;
  v.PTCorrActive = wpPTCorrActive;
  v.GC01CopyToScene = wpGC01CopyToScene;
  v.GC01CopyToScene1 = wpGC01CopyToScene1;
  v.GC01CopyToScene2 = wpGC01CopyToScene2;
  v.Author = wpAuthor;
  v.Project = wpProject;
  v.FreeFormKiosk = wpFreeFormKiosk;
  const auto sequenceSlots = ShowDefinitionSequenceSlots();
  for (int i = 0; i < SEQUENCE_SLOT_COUNT; ++i)
    v.Sequence[i] = *sequenceSlots[i];
}

} // namespace

// ---------------------------------------------------------------------------------------------

TShowFile::TShowFile() : FKept(std::make_unique<pugi::xml_document>()) {
  for (const char *name : sectionNames())
    FSections.push_back({name, nullptr});
  SetSectionOwner("channelTypeDefinitions", &channelTypesSection);

  TShowRootValues &v = Values;
  auto row = [this](const char *name, TShowAttrKind kind, TShowAttrMissing missing,
                    TShowAttrValue def, TShowAttrTarget target, int32_t lo = INT32_MIN,
                    int32_t hi = INT32_MAX) {
    FAttributes.push_back({name, kind, missing, std::move(def), target, lo, hi});
  };
  // Write order.
  row("saveinterfacesconfiginshowfile", sakBool, samUnchanged, false, &v.SaveInterfacesConfigInShowFile);
  row("modelhint", sakText, samDefault, QString(), &v.ModelHint);
  row("activateLastScheduledSceneWhenLoad", sakBool, samDefault, true, &v.ActivateLastScheduledSceneWhenLoad);
  row("autodefaultchannelvalues", sakBool, samDefault, true, &v.AutoDefaultChannelValues);
  row("autodefaultchannelvaluesusewizardcenter", sakBool, samDefault, true,
      &v.AutoDefaultChannelValuesUseWizardCenter);
  row("showMasterDimmer", sakBoolLenient, samDefault, true, &v.ShowMasterDimmer);
  row("showMasterStrobe", sakBoolLenient, samDefault, true, &v.ShowMasterStrobe);
  row("showdmxinputfader", sakBool, samDefault, false, &v.ShowDMXInputFader);
  row("backgroundimage", sakText, samUnchanged, QString(), &v.BackgroundImage);
  row("backgroundwidth", sakInt, samDefault, 200, &v.BackgroundWidth);
  row("backgroundheight", sakInt, samDefault, 200, &v.BackgroundHeight);
  row("backgroundresize", sakBool, samDefault, false, &v.BackgroundResize);
  row("pantiltcorrection", sakBool, samDefault, false, &v.PTCorrActive);
  // The LED area as the show set-up can make it: every canvas of the LED engine has its pixels.
  row("ledgeneratorwidth", sakInt, samDefault, 20, &LEDMaxWidth, 1, MAX_LED_PANEL_SIZE);
  row("ledgeneratorheight", sakInt, samDefault, 20, &LEDMaxHeight, 1, MAX_LED_PANEL_SIZE);
  row("ledgeneratormergeframes", sakBool, samDefault, true, &v.LEDMergeFrames);
  row("copyGC01toscene", sakBool, samDefault, true, &v.GC01CopyToScene);
  row("copyGC01toscene1", sakBool, samDefault, true, &v.GC01CopyToScene1);
  row("copyGC01toscene2", sakBool, samDefault, true, &v.GC01CopyToScene2);
  row("wcptHighligth", sakBool, samUnchanged, true, &wpWizConfigPanTiltHighlight);
  row("wcptHighligthOther", sakBool, samUnchanged, true, &wpWizConfigPanTiltHighlightOtherGroups);
  row("wcptColor", sakInt, samUnchanged, 0, &wpWizConfigPanTiltColorSelected);
  row("wcptColorUn", sakInt, samUnchanged, 6, &wpWizConfigPanTiltColorUnSelected);
  row("wcptUseColor", sakBool, samUnchanged, true, &wpWizConfigPanTiltUseColor);
  row("wcptFocus", sakInt, samUnchanged, 127, &wpWizConfigPanTiltFocus);
  row("editDMXFadeSteps", sakInt, samUnchanged, 10, &v.EditDMXFadeSteps);
  row("editDMXFadeActive", sakBool, samUnchanged, false, &v.EditDMXFadeActive);
  row("playbackInputLevel", sakInt, samUnchanged, 0, &v.PlaybackInputLevel);
  row("parameterOrder", sakText, samUnchanged, QString(), &v.ParameterOrder);
  row("wizOrder", sakText, samUnchanged, QString(), &v.WizOrder);
  row("descriptionOrder", sakText, samUnchanged, QString(), &v.DescriptionOrder);
  for (int i = 0; i < 16; ++i)
    row(persistentName(sequenceName(i)), sakInt, samUnchanged, v.Sequence[i], &v.Sequence[i]);
  row("deviceSelectorX", sakInt, samUnchanged, 0, &v.DeviceSelectorX);
  row("deviceSelectorY", sakInt, samUnchanged, 0, &v.DeviceSelectorY);
  row("deviceSelectorZoom", sakInt, samUnchanged, 100, &v.DeviceSelectorZoom);
  row("author", sakText, samUnchanged, QString(), &v.Author);
  row("project", sakText, samUnchanged, QString(), &v.Project);
  row("lock", sakText, samDefault, QString(), &v.PasswordMd5);
  row("preview", sakBool, samUnchanged, true, &v.Preview);
  row("channelcountext", sakInt, samDefault, 4096, &clockAndCounts.ChannelCountExt, 4096,
      CHANNEL_COUNT_EXT_CONST);
  row("channelcount", sakInt, samDefault, 2048, &clockAndCounts.ChannelCount, 512,
      CHANNEL_COUNT_CONST);
  row("freeFormKiosk", sakInt, samDefault, -1, &v.FreeFormKiosk);
  row("fadeMasterLed", sakInt, samDefault, 0, &v.FadeMasterLed);
  row("fadeMasterDimmer", sakInt, samDefault, 0, &v.FadeMasterDimmer);
  row("clockTime", sakInt, samUnchanged, 40, &clockAndCounts.ClockTime);
  row("schedulerEnabled", sakBool, samDefault, true, &v.SchedulerEnabled);
  for (int i = 0; i < CHANNEL_CAT_COUNT && i < 8; ++i)
    row(persistentName(QStringLiteral("catColor%1").arg(i)), sakIntLenient, samUnchanged,
        GlobalChannelCatColors[i], &GlobalChannelCatColors[i]);
  row("activeLocation", sakText, samDefault, QString(), &v.ActiveLocation);
  row("activeStage", sakInt, samDefault, 0, &v.ActiveStage, INT32_MIN, PAGE_COUNT - 1);
  row("activeState", sakInt, samDefault, 0, &v.ActiveState, INT32_MIN, 15);
  row("activeStagePlayback", sakInt, samDefault, 0, &v.ActiveStagePlayback);
  for (int i = 0; i < 8; ++i)
    row(persistentName(QStringLiteral("windowfreeformvisible%1").arg(i)), sakBool, samDefault,
        false, &v.WindowFreeFormVisible[i]);
  std::vector<std::string> names;
  for (const TShowAttribute &a : FAttributes)
    names.emplace_back(a.name);
  FAttributeNames = std::make_unique<TXMLAttributeNames>(std::move(names));
}

TShowFile::~TShowFile() = default;

const std::vector<const char *> &TShowFile::SectionNames() { return sectionNames(); }

TShowFile::TSection *TShowFile::findSection(const char *name) {
  for (TSection &s : FSections)
    if (std::strcmp(s.name, name) == 0)
      return &s;
  return nullptr;
}

const TShowFile::TSection *TShowFile::findSection(const char *name) const {
  return const_cast<TShowFile *>(this)->findSection(name);
}

void TShowFile::SetSectionOwner(const char *name, TShowSectionOwner *owner) {
  if (TSection *s = findSection(name)) {
    s->owner = owner;
    if (owner)
      FKept->remove_child(name);
  }
}

TShowSectionOwner *TShowFile::SectionOwner(const char *name) const {
  const TSection *s = findSection(name);
  return s ? s->owner : nullptr;
}

TXMLNode TShowFile::KeptSection(const char *name) const { return FKept->child(name); }

void TShowFile::SetHooks(TShowFileHooks *hooks) { FHooks = hooks ? hooks : &FDefaultHooks; }

void TShowFile::BindTarget(const char *name, TShowAttrTarget target) {
  for (TShowAttribute &row : FAttributes)
    if (std::strcmp(row.name, name) == 0) {
      // A text owner reads and writes text only.
      if (std::holds_alternative<IShowAttrText *>(target) && row.kind != sakText)
        return;
      row.target = target;
    }
}

const TShowAttribute *TShowFile::attribute(const char *name) const {
  for (const TShowAttribute &row : FAttributes)
    if (std::strcmp(row.name, name) == 0)
      return &row;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Sections

void TShowFile::keepSection(const char *name, TXMLNode source) {
  FKept->remove_child(name);
  if (source)
    FKept->append_copy(source);
}

void TShowFile::clearKept() {
  FKept->reset();
  FUnknownSections.clear();
}

void TShowFile::readSection(TXMLNode root, const char *name, bool findOnly) {
  TSection *s = findSection(name);
  if (!s)
    return;
  TXMLNode node = root.child(name);
  if (!s->owner) {
    keepSection(name, node);
    return;
  }
  if (!node && !findOnly)
    node = ChildNode(root, name);
  try {
    if (node)
      s->owner->ReadSection(node);
    else
      s->owner->NewShow();
  } catch (...) {
    // The message says which part of the file was wrong; the operator's words come when it is
    // shown, the log keeps the reader's English.
    throw ESectionReadError(QLatin1String(name), std::current_exception());
  }
}

void TShowFile::writeSection(TXMLNode root, const char *name, TXMLTextWriter *text) {
  const TSection *s = findSection(name);
  if (std::strcmp(name, "interfaces") == 0) {
    if (!Values.SaveInterfacesConfigInShowFile)
      return;
    if (FInterfaces) {
      FInterfaces->getXML(AddChild(root, name));
      return;
    }
  }
  if (s && s->owner) {
    if (text) {
      const qsizetype begin = text->Size();
      if (s->owner->WriteSectionText(*text)) {
        // The section stands in the document as an empty element of its name.
        FSaveParts.Parts.push_back({AddChild(root, name), begin, text->Size()});
        return;
      }
    }
    s->owner->WriteSection(root);
    return;
  }
  if (TXMLNode kept = FKept->child(name))
    root.append_copy(kept);
}

// ---------------------------------------------------------------------------------------------
// Root attributes

void TShowFile::readAttribute(const TXMLAttributeSet &attrs, size_t index) {
  const TShowAttribute &row = FAttributes[index];
  const TXMLAttribute attr = attrs[static_cast<int>(index)];
  TShowAttrValue value = row.def;
  if (!attr) {
    if (row.missing == samUnchanged)
      return;
  } else {
    switch (row.kind) {
    case sakBool:
      value = strictBool(attr);
      break;
    case sakBoolLenient:
      value = getAttributeBoolean(attr, std::get<bool>(row.def));
      break;
    case sakInt:
      value = std::clamp(strictInt(attr), row.minValue, row.maxValue);
      break;
    case sakIntLenient:
      value = std::clamp(getAttributeInteger(attr, std::get<int32_t>(row.def)), row.minValue, row.maxValue);
      break;
    case sakText:
      value = getAttributeString(attr, QString());
      break;
    }
  }
  std::visit(
      [&value](auto *target) {
        using T = std::remove_pointer_t<decltype(target)>;
        if constexpr (std::is_same_v<T, IShowAttrText>)
          target->SetAttrText(std::get<QString>(value));
        else if constexpr (std::is_same_v<T, QString>)
          *target = std::get<QString>(value);
        else if constexpr (std::is_same_v<T, bool>)
          *target = std::get<bool>(value);
        else
          *target = static_cast<T>(std::get<int32_t>(value));
      },
      row.target);
}

void TShowFile::readSequences(const TXMLAttributeSet &attrs) {
  // Older shows lack some of the 16 slots: then the whole default order applies.
  bool all = true;
  for (int i = 0; i < 16; ++i)
    all = all && attrs.Find(persistentName(sequenceName(i)));
  const TShowRootValues defaults;
  for (int i = 0; i < 16; ++i) {
    if (!all) {
      Values.Sequence[i] = defaults.Sequence[i];
      continue;
    }
    const int32_t slot = strictInt(attrs.Find(persistentName(sequenceName(i))));
    Values.Sequence[i] = (slot < 0 || slot > 15) ? 0 : slot;
  }
}

void TShowFile::readAttributes(TXMLNode root) {
  // Every root attribute is visited once, in file order, into its row's slot.
  const TXMLAttributeSet attrs(*FAttributeNames, root);
  for (size_t i = 0; i < FAttributes.size(); ++i) {
    const char *name = FAttributes[i].name;
    if (std::strncmp(name, "seq", 3) == 0 || std::strcmp(name, "preview") == 0 ||
        std::strcmp(name, "activeStagePlayback") == 0)
      continue;
    readAttribute(attrs, i);
  }
  readSequences(attrs);
  // The playback window shows the selected scene's page unless the show names another.
  if (const TXMLAttribute playback = attrs.Find("activeStagePlayback"))
    Values.ActiveStagePlayback = strictInt(playback);
  else
    Values.ActiveStagePlayback = Values.ActiveStage;
  // Only the three periods the output timer runs at.
  const int32_t clock = clockAndCounts.ClockTime;
  clockAndCounts.ClockTime = (clock == 25 || clock == 33) ? clock : 40;
  CLOCK_TIME = clockAndCounts.ClockTime;
  ChannelCount = clockAndCounts.ChannelCount;
  ChannelCountExt = clockAndCounts.ChannelCountExt;
  // The Program button follows the computer's configuration, not the show.
  if (hasAttribute(wpConfigNode, "preview"))
    Values.Preview = getAttributeBoolean(wpConfigNode, "preview", Values.Preview);
}

void TShowFile::writeAttribute(TXMLNode root, const TShowAttribute &row) {
  const char *name = row.name;
  if (std::strcmp(name, "lock") == 0 && Values.PasswordMd5.isEmpty())
    return;
  // The root is written fresh: each attribute is appended once, in table order.
  std::visit(
      [&](auto *target) {
        using T = std::remove_pointer_t<decltype(target)>;
        if constexpr (std::is_same_v<T, IShowAttrText>)
          addAttributeString(root, name, target->GetAttrText());
        else if constexpr (std::is_same_v<T, QString>)
          addAttributeString(root, name, *target);
        else if constexpr (std::is_same_v<T, bool>) {
          if (row.kind == sakBoolLenient)
            addAttributeBoolean(root, name, *target);
          else
            addAttributeBoolLower(root, name, *target);
        } else
          addAttributeInteger(root, name, static_cast<int32_t>(*target));
      },
      row.target);
}

void TShowFile::resetAttributes() {
  Values = TShowRootValues{};
  for (const TShowAttribute &row : FAttributes)
    if (IShowAttrText *const *owner = std::get_if<IShowAttrText *>(&row.target); owner && *owner)
      (*owner)->NewShowAttr();
  ResetChannelCatColors();
  LEDMaxWidth = 20;
  LEDMaxHeight = 20;
  wpWizConfigPanTiltHighlight = true;
  wpWizConfigPanTiltHighlightOtherGroups = true;
  wpWizConfigPanTiltColorSelected = 0;
  wpWizConfigPanTiltColorUnSelected = 6;
  wpWizConfigPanTiltUseColor = true;
  wpWizConfigPanTiltFocus = 127;
  clockAndCounts = TClockAndCounts{};
  CLOCK_TIME = 40;
  PasswordLock = false;
}

// ---------------------------------------------------------------------------------------------
// Writing

TXMLDocument TShowFile::BuildDocument() { return buildDocument(nullptr, false); }

TXMLDocument TShowFile::BuildSaveDocument() { return buildDocument(nullptr, true); }

TXMLDocument TShowFile::buildDocument(TShowFileProgress *progress, bool textSections) {
  TFineTypesAlignedAfterWriting fadeTables;
  FHooks->TakeShowValues(Values);
  pullShowWideSettings(Values);
  clockAndCounts.ClockTime = CLOCK_TIME;
  clockAndCounts.ChannelCount = ChannelCount;
  clockAndCounts.ChannelCountExt = ChannelCountExt;

  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child(ROOT_NAME);
  addAttributeString(root, "version", StoredVersionText(wpVersion));
  // Attributes first (their order is the order they are set), then the sections.
  for (const TShowAttribute &row : FAttributes)
    writeAttribute(root, row);
  // The sections of owners that write text go straight into the parts' text, at the depth of
  // the root's children.
  FSaveParts.Clear();
  std::optional<TXMLTextWriter> text;
  if (textSections)
    text.emplace(FSaveParts, 1);
  for (const char *name : sectionNames()) {
    if (progress)
      progress->Step(stepText(writeSteps, name));
    writeSection(root, name, text ? &*text : nullptr);
  }
  if (text)
    text->Finish();
  // Elements of a newer program, kept as they came.
  for (TXMLNode kept : FKept->children())
    if (!isKnownSection(kept.name()))
      root.append_copy(kept);
  // The fade/priority tables written (the show's, each extra function's) have their fine types
  // brought into line, as getXML does, in a pause of the output that computes from them. Only a
  // table read from a file can differ.
  if (fadeTables.Pending())
    FHooks->ChangeOutputTables([&fadeTables] { fadeTables.AlignNow(); });
  return doc;
}

namespace {
// One backup generation: the file as it was before this save. It is made whole or not at all
// under a temporary name and renamed over the old backup: a second name of the old file where
// the file system allows it (the new file replaces the show's name by a rename, so the backup
// keeps the old content), else a copy. The show stays under its own name until the new file
// has replaced it whole.
void backupShowFile(const QString &fileName) {
  if (!QFile::exists(fileName))
    return;
  const QString backup = fileName + QStringLiteral("_backup");
  const QString temporary = backup + QStringLiteral(".new");
  QFile::remove(temporary);
  const bool linked = ::linkat(AT_FDCWD, QFile::encodeName(fileName).constData(), AT_FDCWD,
                               QFile::encodeName(temporary).constData(), AT_SYMLINK_FOLLOW) == 0;
  if (!linked && !QFile::copy(fileName, temporary)) {
    qCWarning(lcShowFile).noquote() << "no backup of" << fileName;
    return;
  }
  // The backup being replaced stays open until the rename has dropped its name, and is let go
  // on a thread of its own: giving back the blocks of a file of some megabytes keeps the file
  // system busy for milliseconds that the save need not wait for. (Not Qt's pool: its hand-over
  // of the task is made under locks inside QtCore that the race checker cannot see.)
  const int previous = ::open(QFile::encodeName(backup).constData(), O_RDONLY | O_CLOEXEC);
  if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(backup).constData()) != 0) {
    QFile::remove(temporary);
    qCWarning(lcShowFile).noquote() << "no backup of" << fileName;
  }
  if (previous >= 0)
    std::thread([previous] { ::close(previous); }).detach();
}
} // namespace

bool TShowFile::Save(const QString &fileNameIn) {
  QString fileName = fileNameIn;
  if (QFileInfo(fileName).suffix().isEmpty())
    fileName += QStringLiteral(".show");
  TShowFileProgress progress(*FHooks);
  QString error;
  try {
    progress.Begin(lmnuSave + u' ' + fileName, 19);
    {
      // Taking the show into the document is the moment no tick may see it half-changed: the
      // interfaces are held for that only. The text, the backup and the disk write run with
      // the output flowing.
      TXMLDocument doc;
      {
        TInterfacesPaused paused(*FHooks);
        doc = buildDocument(&progress, true);
      }
      progress.Step("Creating backup file");
      backupShowFile(fileName);
      progress.Step("Writing file");
      // The text goes to the file as it is produced; the sections written as text already are
      // handed over as they are.
      TXMLFileWriter file(fileName, FSaveText);
      KorvaneXMLText(doc, FSaveParts, file);
      file.Commit();
    }
  } catch (const std::exception &e) {
    error = ReadErrorText(e);
  } catch (...) {
    error = lErrUnknown;
  }
  // The pictures the text referred to are the show's to change or free again.
  FSaveParts.Shared.clear();
  progress.End();
  if (!error.isEmpty()) {
    pErr(lSaveShowFileError + error);
    return false;
  }
  SetConfigAttribute("lastshowfile", fileName);
  Modified = false;
  return true;
}

bool TShowFile::SaveAs() {
  const QString folder = wpBaseDir + (wpShowsDir.isEmpty() ? QStringLiteral("shows") : wpShowsDir);
  // The show's own name, proposed in the shows folder wherever the show was opened from: a whole
  // path after the folder would name no folder, and the dialog would start in the last one used.
  const QString proposed = FileName.isEmpty() ? QStringLiteral("noname.show") : QFileInfo(FileName).fileName();
  QString chosen;
  if (!FHooks->ChooseSaveFileName(folder, proposed, chosen) || chosen.isEmpty())
    return false;
  if (QFileInfo(chosen).suffix() != QLatin1String("show") || !chosen.contains(u'.'))
    chosen += QStringLiteral(".show");
  if (!Save(chosen))
    return false;
  FileName = chosen;
  wpFileName = chosen;
  return true;
}

bool TShowFile::verifyModified() {
  if (!Modified)
    return true;
  TMessageDialogRequest request;
  request.PromptText = lMsgSaveShow;
  request.Title = wpProgram;
  request.ButtonCount = 3;
  request.Button1Caption = lYes;
  request.Button1ModalResult = mrYes;
  request.Button2Caption = lNo;
  request.Button2ModalResult = mrNo;
  request.Button3Caption = lCancel;
  request.Button3ModalResult = mrCancel;
  request.DefaultResult = mrCancel;
  switch (ShowMessageDialog(request)) {
  case mrYes:
    return FileName.isEmpty() ? SaveAs() : Save(FileName);
  case mrNo:
    Modified = false;
    return true;
  default:
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Password

QString GetHash(const QString &password) {
  QByteArray bytes = ToCodePage1252(password);
  QString text = FromCodePage1252(bytes);
  QByteArray utf8 = text.toUtf8();
  const QByteArray digest = QCryptographicHash::hash(utf8, QCryptographicHash::Md5);
  bytes.fill('\0');
  text.fill(QChar(u'\0'));
  utf8.fill('\0');
  return QString::fromLatin1(digest.toHex().toUpper());
}

QString TShowFile::PasswordDigest(const QString &password) { return GetHash(password); }

void TShowFile::acceptLock() {
  QString &lock = Values.PasswordMd5;
  if (lock.isEmpty())
    return;
  static const QRegularExpression digest(QStringLiteral("^[0-9A-Fa-f]{32}$"));
  if (digest.match(lock).hasMatch()) {
    lock = lock.toUpper();
    return;
  }
  // No password could ever match it, so the show could never be saved again: it is dropped.
  qCWarning(lcShowFile) << "the show's \"lock\" is not a password digest and is ignored";
  lock.clear();
  pErr(lErrShowLockDamaged);
}

bool TShowFile::VerifyPassword() {
  if (Values.PasswordMd5.isEmpty() || !PasswordLock)
    return true;
  for (;;) {
    QString typed;
    const bool given = FHooks->AskPassword(typed);
    const QString digest = given ? PasswordDigest(typed) : QString();
    typed.fill(QChar(u'\0'));
    if (!given)
      return false;
    if (digest == Values.PasswordMd5) {
      PasswordLock = false;
      return true;
    }
    pErr(lPasswordErrorCannotContinue);
  }
}

bool TShowFile::mnuSaveClick() {
  if (!VerifyPassword())
    return false;
  return FileName.isEmpty() ? SaveAs() : Save(FileName);
}

bool TShowFile::mnuSaveShowAsClick() {
  if (!VerifyPassword())
    return false;
  return SaveAs();
}

// ---------------------------------------------------------------------------------------------
// New show, models

void TShowFile::resetShow() {
  // Nothing of the previous show stays on the wire: every output buffer starts empty (a channel
  // the next show does not patch goes out as 0), the hand-set levels are released, and the
  // edit-DMX and master buffers hold 0.
  ResetAllPOs();
  // Levels a fader set for the previous show and no tick took are that show's, not this one's.
  ManualLevelQueue().Discard();
  POEditDMXManual.ResetChannelsFull();
  POEditDMX.channels.fill(0);
  POMaster.channels.fill(0);
  // The windows read the levels the last cycle published: until the next show's first cycle they
  // read these, not the previous show's (no tick runs while the show is replaced).
  PublishedOutput().Publish(POEditDMX.channels, POMasterOutput.channels, POMasterOutput3D.channels,
                            CHANNEL_COUNT_CONST, CHANNEL_COUNT_EXT_CONST, nullptr, false, &POEditDMXManual.channels);
  // The show-wide settings other units own (processing order, LED area, correction tables,
  // min/max limits) first; the owners' own state and this file's values after.
  ShowDefinitionNewShow();
  for (TSection &s : FSections)
    if (s.owner)
      s.owner->NewShow();
  clearKept();
  resetAttributes();
}

bool TShowFile::pNewShow(bool openingFile, bool offerModels, bool loadTemplate) {
  (void)offerModels;  // the model chooser is the main window's
  (void)openingFile;  // only the 3D locations' reset depends on it: their section is kept as read
  if (!verifyModified())
    return false;
  TOutputTimerStopped stopped(*FHooks);
  resetShow();
  if (loadTemplate)
    OpenModel(wpBaseDir + QStringLiteral("template.show"), QString(), true);
  Values.ModelHint.clear();
  Modified = false;
  pushShowWideSettings(Values, FileName, TempFilenameForLocatingFiles);
  FHooks->ShowReplaced();
  return true;
}

void TShowFile::OpenModel(const QString &fileName, const QString &modelName, bool persistent) {
  if (!QFile::exists(fileName))
    return;
  try {
    TXMLDocument doc = GetNewXMLDocument();
    ReadKorvaneXMLFile(doc, fileName);
    TXMLNode root = doc->child(ROOT_NAME);
    if (!root)
      return;
    // The show-wide setting too: the patch window's hint and the next save read it there.
    Values.ModelHint = modelName;
    wpModelHint = modelName;
    for (const char *name : modelSections()) {
      // The model's fixtures only lend their named parameter values to the show-wide lists of
      // their channel families: each is read into a fixture that is dropped again.
      if (std::strcmp(name, "devices") == 0) {
        for (TXMLNode child : root.child(name).children()) {
          if (child.type() != pugi::node_element)
            continue;
          TDevice lender;
          lender.Define(QString(), child, persistent);
        }
        continue;
      }
      readSection(root, name);
    }
    if (hasAttribute(root, "activeLocation"))
      Values.ActiveLocation = getAttributeString(root, "activeLocation", QString());
    for (int i = 0; i < 8; ++i)
      Values.WindowFreeFormVisible[i] = getAttributeBoolean(
          root, persistentName(QStringLiteral("windowfreeformvisible%1").arg(i)), false);
  } catch (const std::exception &e) {
    qCWarning(lcShowFile).noquote() << "show model" << fileName << "not read:" << e.what();
  }
}

void TShowFile::LoadDefaultWizardParameterList() {
  const QString fileName = wpBaseDir + QStringLiteral("template.show");
  if (!QFile::exists(fileName))
    return;
  try {
    TXMLDocument doc = GetNewXMLDocument();
    ReadKorvaneXMLFile(doc, fileName);
    if (TXMLNode root = doc->child(ROOT_NAME))
      readSection(root, "wizardparameters");
  } catch (const std::exception &e) {
    qCWarning(lcShowFile).noquote() << "template" << fileName << "not read:" << e.what();
  }
}

// ---------------------------------------------------------------------------------------------
// Opening

bool TShowFile::Open(const QString &fileNameIn) {
  QString fileName = fileNameIn;
  if (!QFile::exists(fileName)) {
    fileName = QStringLiteral("shows/") + fileNameIn;
    if (!QFile::exists(fileName))
      return false;
  }
  TempFilenameForLocatingFiles = fileName;
  LoadedDefaultWizardTemplates = false;

  // The file is read and its version checked while the show in force goes on playing: reading
  // a document touches nothing a tick reads, and the version check may ask the operator.
  QString error;
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode root;
  try {
    ReadKorvaneXMLFile(doc, fileName);
    root = doc->child(ROOT_NAME);
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
  }
  // A file refused here leaves the show that is open, unmodified.
  const auto refused = [this] {
    Modified = false;
    pushShowWideSettings(Values, FileName, TempFilenameForLocatingFiles);
    return true;
  };
  if (error.isEmpty() && !root) {
    // Some other XML document: say so, and keep the show that is open.
    pErr(lErrInvalidFileVeltrano + u'\r' +
         lErrNotAShowFile.arg(fileName, QLatin1String(ROOT_NAME)));
    return refused();
  }
  if (error.isEmpty() && !hasAttribute(root, "version")) {
    error = FillPlaceholders(lErrNoVersionAttribute, QLatin1String(ROOT_NAME));
  } else if (error.isEmpty()) {
    bool loadWizardTemplates = false;
    if (!verifyFileVersion(getAttributeString(root, "version", QString()), fileName, loadWizardTemplates))
      return refused();
    LoadedDefaultWizardTemplates = loadWizardTemplates;
  }

  bool showInterfaces = false;
  // The LED panels that pass the show's LED area, as the fixtures are read.
  TLedPanelCutRecorder panelCuts;
  {
    // Nothing ticks over a half-read show; the timer runs again however reading ends. Every
    // window that shows fixtures has taken the show in force (ShowReplaced) before the timer
    // runs again and before any message of the reading is shown.
    TOutputTimerStopped stopped(*FHooks);
    TShowFileProgress progress(*FHooks);
    if (error.isEmpty()) {
      SetConfigAttribute("lastshowfile", fileName);
      resetShow();
      // The sections look for their files (a timeline's audio) beside the show being read, not
      // beside the show opened before it.
      wpTempFilenameForLocatingFiles = fileName;
      try {
        progress.Begin(lmnuOpenShowFile + u' ' + fileName, 22);
        PasswordLock = true;
        readAttributes(root);
        acceptLock();
        for (const char *name : readOrder()) {
          progress.Step(stepText(readSteps, name));
          if (std::strcmp(name, "interfaces") == 0) {
            // Kept as read; the operator compares it with the desk's once the show runs.
            keepSection(name, root.child(name));
            showInterfaces = root.child(name).first_child();
            continue;
          }
          readSection(root, name, std::strcmp(name, "defaultchannelvalues") == 0);
        }
        progress.Step("Refreshing PAD");
        for (TXMLNode child : root.children())
          if (child.type() == pugi::node_element && !isKnownSection(child.name()) &&
              !FKept->child(child.name()))
            FKept->append_copy(child);
        progress.Step("Refreshing programs/scenes");
      } catch (const std::exception &e) {
        qCWarning(lcShowFile).noquote() << "show" << fileName << "not read:" << e.what();
        error = ReadErrorText(e);
      } catch (...) {
        error = lErrUnknown;
      }
    }
    progress.End();
    if (!error.isEmpty()) {
      // A show that failed half-way is not left half-read: a new show from the template. It has
      // no file name, so that Save asks where to save: the broken file (and its backup) is never
      // overwritten by the template's empty show.
      FileName.clear();
      resetShow();
      OpenModel(wpBaseDir + QStringLiteral("template.show"), QString(), true);
      Values.ModelHint.clear();
      showInterfaces = false;
    } else {
      FileName = fileName;
    }
    Modified = false;
    if (LoadedDefaultWizardTemplates)
      LoadDefaultWizardParameterList();
    pushShowWideSettings(Values, FileName, TempFilenameForLocatingFiles);
    FHooks->ShowReplaced();
  }
  // The show in force plays again: now the operator may be told, or asked.
  if (!error.isEmpty()) {
    pErr(lErrInvalidFileVeltrano + u'\r' + error);
  } else {
    // LED sizes read smaller than written are said, and make the show changed: closing it or
    // opening another asks before the smaller sizes are written or the file's are kept.
    const TXMLAttributeSet attrs(*FAttributeNames, root);
    const QString reduced =
        LedAreaNotice(attrs.Find("ledgeneratorwidth"), attrs.Find("ledgeneratorheight"), panelCuts.Cuts);
    if (!reduced.isEmpty()) {
      Modified = true;
      pMsg(reduced);
    }
  }
  if (showInterfaces)
    if (TXMLNode interfaces = KeptSection("interfaces"))
      FHooks->CompareInterfaces(interfaces);
  return true;
}
