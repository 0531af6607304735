#pragma once
// Small fixtures of the scene tests: a show of plain fixtures (every channel a dimmer), scenes
// with manual levels, playback parts that record what they are asked and write a wizard level.

#include "engine/EngineTestUtil.h"
#include "model/classProcessOutput.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "scenes/SceneParts.h"
#include "scenes/classState.h"

#include <QStringList>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

// Fixtures "Dim_n" of `channels` channels each, patched one after the other from channel 1,
// every channel a dimmer (HTP, follows the level).
struct TSceneShow {
  TEngineStateScope scope;
  TDevices devices;
  TSceneShow(int fixtures = 2, int channels = 4) {
    for (int i = 0; i < fixtures; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Dim_%1").arg(i + 1);
      d->StartChannel = 1 + i * channels;
      d->ChannelCount = channels;
      devices.AddDevice(std::move(d));
    }
    for (int c = 1; c <= fixtures * channels; ++c)
      wpChannelType[static_cast<size_t>(c)] = CHANNEL_DIMMER;
  }
};

// A scene of the store at (page, index) with manual levels: fixture name, channel position, level.
struct TLevel {
  const char *fixture;
  int position;
  int value;
};
inline TState *AddScene(TStates &states, int page, int index, std::initializer_list<TLevel> levels = {},
                        const QString &name = {}) {
  TState *s = states.LocateCreate(page, index);
  s->StateName = name;
  for (const TLevel &l : levels)
    s->valuesManualDeviceKeyValueList.AddValue(QString::fromLatin1(l.fixture), -l.position, true, l.value);
  return s;
}

// What fake playback parts were asked; shared by every playback of a factory.
struct TPartsLog {
  QStringList calls;
  int lastNesting = -1;
  int wizardLevel = 200;       // written by the wizards on channels 1 and 2
  bool hasExtraFunctions = true;
  int failingPadLoads = 0;  // so many pad loads throw, then they succeed
};

class TFakePlaybackParts final : public IPlaybackParts {
public:
  explicit TFakePlaybackParts(TPartsLog &log) : FLog(log) {}
  void LoadExtraFunctions(const TState &) override { FLog.calls << "extra functions"; }
  void LoadPads(const TState &, const TPads *) override {
    if (FLog.failingPadLoads > 0) {
      --FLog.failingPadLoads;
      throw std::runtime_error("pad load failed");
    }
    FLog.calls << "pads";
  }
  void LoadWizards(const TState &) override { FLog.calls << "wizards"; }
  void RestartPads() override { FLog.calls << "restart pads"; }
  void ExecuteWizards(TProcessOutput &scene, bool, bool) override {
    scene.channels[1] = FLog.wizardLevel;
    scene.channels[2] = FLog.wizardLevel;
  }
  bool HasExtraFunctions() const override { return FLog.hasExtraFunctions; }
  void ExecuteExtraFunctions(TProcessOutput &, int32_t nesting, bool) override { FLog.lastNesting = nesting; }
  std::unique_ptr<IPrepared> PrepareReload(const TState &) const override {
    FLog.calls << "prepare";
    return std::make_unique<IPrepared>();
  }
  void SwapReload(IPrepared &) override { FLog.calls << "swap"; }

private:
  TPartsLog &FLog;
};

class TFakePartsFactory final : public TScenePartsFactory {
public:
  mutable TPartsLog log;
  std::unique_ptr<IPlaybackParts> CreatePlaybackParts(const TPlaybackRefs &, TProcessOutput &,
                                                      TProcessOutput &) const override {
    return std::make_unique<TFakePlaybackParts>(log);
  }
};

// An element as pugixml writes it, without indentation.
inline std::string XmlText(TXMLNode node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return out.str();
}
