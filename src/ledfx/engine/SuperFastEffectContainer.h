#pragma once
// One LED effect slot: holds the effect of its effect id, made by the factory table below,
// recreates it when the id, the canvas size or a reset asks for it (carrying the parameters
// across as text), renders it once per output cycle and reads and writes itself as text: the
// item "EffectId=<id>" followed by the effect's parameter items, all behind one prefix. A slot
// whose id makes no effect (an id this table does not know, such as one a later version wrote)
// keeps the items of its prefix as it read them and writes them back unchanged, so nothing is
// lost.
//
// Threads: Render and GetIntensityFromPixel run on the output cycle. SetEffectId, Resize, Reset
// and SetParametersAsString destroy and create the effect: they run on the user-interface thread
// inside an engine pause (or in the tick when the tick applies a scene). Master speed and
// crossfade are atomics any thread may set.

#include "ledfx/engine/SuperFastEffect.h"

#include <QString>
#include <atomic>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class TScripts;

using TSuperFastEffectMaker = std::unique_ptr<TSuperFastEffect> (*)(int32_t width, int32_t height,
                                                                    TSuperFastColorChanger *global, TScripts *scripts);

// One effect id: its maker (null for "Off", which makes no effect) and its name in the effect
// choosers.
struct TSuperFastEffectKind {
  int32_t Id;
  TSuperFastEffectMaker Make;
  const char *Name;
};

inline constexpr int32_t SUPERFAST_EFFECT_OFF = 0;
inline constexpr int32_t SUPERFAST_EFFECT_SCRIPT = 999;

// Every effect id in the order of the effect choosers ("Off" first).
std::span<const TSuperFastEffectKind> SuperFastEffectKinds();
const TSuperFastEffectKind *FindSuperFastEffectKind(int32_t id);

struct TSuperFastEffectListEntry {
  QString Name;
  int32_t Id;
};

class TSuperFastEffectContainer {
public:
  // The most items a slot without an effect keeps; the rest of a longer text is dropped (logged).
  static constexpr int MAX_KEPT_ITEMS = 1000;

  TSuperFastEffectContainer(int32_t width, int32_t height, TSuperFastColorChanger *globalColorChanger,
                            TScripts *scripts = nullptr);
  ~TSuperFastEffectContainer();
  TSuperFastEffectContainer(const TSuperFastEffectContainer &) = delete;
  TSuperFastEffectContainer &operator=(const TSuperFastEffectContainer &) = delete;

  // A negative id is the script effect; another id than the current one makes a new effect.
  void SetEffectId(int32_t id);
  int32_t EffectId() const { return FEffectId; }
  TSuperFastEffect *Effect() const { return FEffect.get(); }
  // Replaces the effect by a new one of the current id with default parameters.
  void EffectFactory();
  void Render(bool audioLevelOn);
  // A new effect of the new size with the same parameter values (sizes below 1 count as 1).
  void Resize(int32_t width, int32_t height);
  // A new effect with the same parameter values: it starts again from its first frame.
  void Reset();
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }

  void SetMasterSpeed(int32_t value);
  int32_t MasterSpeed() const { return FMasterSpeed.load(std::memory_order_relaxed); }
  void SetMergeFrames(bool value);
  bool MergeFrames() const { return FMergeFrames.load(std::memory_order_relaxed); }
  // The LED panel button that shows this container; only kept.
  void SetButton(void *button) { FButton = button; }
  void *Button() const { return FButton; }
  TScripts *Scripts() const { return FScripts; }

  void PopulateEffectList(std::vector<TSuperFastEffectListEntry> &list) const;
  // ": " and the name of the current id (its number when the id has no name).
  QString GetDescriptionForUI() const;
  QString GetParametersAsString(const QString &prefix) const;
  // Finds the first "<prefix>EffectId" item: its id is set and the whole text read into the
  // effect (or, without an effect for the id, its other items of the prefix kept). Without
  // one, or when its value is not an integer, nothing changes.
  void SetParametersAsString(const QString &prefix, const QString &text);
  // Brightness 0..255 of the output pixel (0 outside the canvas or without an effect).
  uint8_t GetIntensityFromPixel(int32_t x, int32_t y) const;

private:
  int32_t FWidth;
  int32_t FHeight;
  void keepItems(const QString &prefix, const QStringList &items);

  std::unique_ptr<TSuperFastEffect> FEffect;
  // The items (without prefix) of an id that makes no effect, as read.
  std::vector<std::pair<QString, QString>> FKeptItems;
  int32_t FEffectId = SUPERFAST_EFFECT_OFF;
  TSuperFastColorChanger *FGlobalColorChanger;
  TScripts *FScripts;
  std::atomic<int32_t> FMasterSpeed{0};
  std::atomic<bool> FMergeFrames{true};
  void *FButton = nullptr;
};

// A program-wide list of containers that does not own them.
using TSuperFastEffectContainers = std::vector<TSuperFastEffectContainer *>;
