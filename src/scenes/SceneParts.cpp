#include "scenes/SceneParts.h"

#include "model/classProcessOutput.h"
#include "pads/classPadConfig.h"
#include "pads/classPads.h"
#include "scenes/ScenePadsConfig.h"
#include "scenes/classState.h"

#include <sstream>
#include <string>

namespace {

// An element kept as it was read, as its text (a document per scene part would cost a memory
// page each: thousands of scenes would take gigabytes). An element without attributes and
// children keeps nothing. Its attributes and children are written back into the element the
// scene gives.
class TKeptElement {
public:
  void Keep(TXMLNode element) {
    Clear();
    if (!element || (!element.first_attribute() && !element.first_child()))
      return;
    for (TXMLNode child : element.children())
      FElementChildren += child.type() == pugi::node_element ? 1 : 0;
    std::ostringstream text;
    element.print(text, "", pugi::format_raw);
    FText = text.str();
  }
  void WriteInto(TXMLNode target) const {
    if (FText.empty())
      return;
    pugi::xml_document doc;
    doc.load_buffer(FText.data(), FText.size(),
                    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi);
    const TXMLNode kept = doc.first_child();
    for (TXMLAttribute a : kept.attributes())
      target.append_copy(a);
    for (TXMLNode child : kept.children())
      target.append_copy(child);
  }
  void Clear() {
    FText.clear();
    FElementChildren = 0;
  }
  int ElementChildren() const { return FElementChildren; }

private:
  std::string FText;
  int FElementChildren = 0;
};

// The group wizards' configurations as read: the scene's "wizards" child (none: an empty one
// is written, as twenty empty configurations write).
class TKeptWizardConfigs final : public IScenePart {
public:
  void Define(TXMLNode scene) override { FKept.Keep(FindNode(scene, "wizards")); }
  void getXML(TXMLNode scene) const override { FKept.WriteInto(AddChild(scene, "wizards")); }
  void Clear() override { FKept.Clear(); }

private:
  TKeptElement FKept;
};

// The master wizard's configuration or the extra functions as read: their own element's
// attributes and children.
class TKeptElementPart final : public IScenePart {
public:
  void Define(TXMLNode node) override { FKept.Keep(node); }
  void getXML(TXMLNode node) const override { FKept.WriteInto(node); }
  void Clear() override { FKept.Clear(); }
  int Count() const override { return FKept.ElementChildren(); }

private:
  TKeptElement FKept;
};

// A playback's parts while only the pads exist: the playback's own ten pads over its manual
// buffer; wizards and extra functions do nothing.
class TPadsPlaybackParts final : public IPlaybackParts {
public:
  TPadsPlaybackParts(const TPlaybackRefs &refs, TProcessOutput &manual) {
    TPadRefs pads;
    pads.ProcessOutput = &manual;
    pads.Devices = refs.Devices;
    pads.MoveheadGotoPositionXYZList = refs.MoveheadGotoPositionXYZList;
    pads.Image1 = refs.Image1;
    pads.Image2 = refs.Image2;
    FPads = std::make_unique<TPads>(pads);
    FPads->CreateDefaults();
  }
  void LoadPads(const TState &scene, const TPads *mainPads) override {
    if (mainPads)
      mainPads->Duplicate(FPads.get());
    if (const auto *config = dynamic_cast<const TScenePadsConfig *>(&scene.PadsConfig()))
      config->Config.SetConfig(*FPads);
    FPads->ResetForPlayback();
  }
  void RestartPads() override { FPads->ResetForPlayback(); }
  bool WritesScene() const override { return false; }
  bool PadsRun() const override {
    for (int i = 0; i < FPads->Count(); ++i)
      if (const TPad *pad = FPads->Get(i); pad && pad->GetEnabled())
        return true;
    return false;
  }
  // The channel-list kinds write their lists whole and mark them; the fixture kinds write
  // through the fixtures (and a colour pad only once it has a picture).
  bool PadsMarkTheirWrites() const override {
    for (int i = 0; i < FPads->Count(); ++i) {
      const TPad *pad = FPads->Get(i);
      if (!pad || !pad->GetEnabled())
        continue;
      switch (pad->GetPadKind()) {
      case pkPSine:
      case pkPRamp1:
      case pkPRamp2:
      case pkPStep:
      case pkXY:
        break;
      default:
        return false;
      }
    }
    return true;
  }
  void ExecutePads(TProcessOutput &, bool audio) override { FPads->Execute(false, audio); }
  void SetImages(const QImage *image1, const QImage *image2) override {
    FPads->SetImage1(image1);
    FPads->SetImage2(image2);
  }

private:
  std::unique_ptr<TPads> FPads;
};

}  // namespace

void TScenePadsConfig::Define(TXMLNode scene) { Config.Define(scene); }
void TScenePadsConfig::getXML(TXMLNode scene) const { Config.getXML(scene); }
void TScenePadsConfig::Clear() { Config.Clear(); }
void TScenePadsConfig::RenameDevice(const QString &oldName, const QString &newName) {
  Config.RenameDevice(oldName, newName);
}

std::unique_ptr<IScenePart> TScenePartsFactory::CreateWizardConfigs() const {
  return std::make_unique<TKeptWizardConfigs>();
}
std::unique_ptr<IScenePart> TScenePartsFactory::CreateWizardMaster() const {
  return std::make_unique<TKeptElementPart>();
}
std::unique_ptr<IScenePart> TScenePartsFactory::CreatePadsConfig() const {
  return std::make_unique<TScenePadsConfig>();
}
std::unique_ptr<IScenePart> TScenePartsFactory::CreateExtraFunctions() const {
  return std::make_unique<TKeptElementPart>();
}
std::unique_ptr<IPlaybackParts> TScenePartsFactory::CreatePlaybackParts(const TPlaybackRefs &refs,
                                                                        TProcessOutput &manual,
                                                                        TProcessOutput &) const {
  return std::make_unique<TPadsPlaybackParts>(refs, manual);
}

const IScenePartsFactory &DefaultScenePartsFactory() {
  static const TScenePartsFactory factory;
  return factory;
}
