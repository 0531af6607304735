#pragma once
// A change of the LED panel's decks, made beside the output and swapped in whole.
//
// A scene's LED configuration, a preset loaded into a deck or a preset list's next preset changes
// up to four effect slots and three mixers at once. Making the effects of a large area takes
// hundreds of milliseconds, so nothing is changed in place: the change is noted on the screen's
// thread from the engine as it stands (TSuperFastEffectController::Note...), its effects are made
// beside that thread (MakeBeside; the kinds that read what the program shares on the screen's
// thread, MakeOnScreenThread, and a script, which starts its script as it is made, inside the
// pause that takes it, MakeInPause), and one engine pause takes it while no render of the panel
// is out and none can start (TSuperFastEffectController::TakeDeckChange). Until then the decks go
// on rendering what they had: the look on the wire changes once, when the new effects exist.
// The effects let go in that pause are handed back (LedHandBack.h): nothing is freed inside it.
//
// Threads: noted, taken and destroyed on the screen's thread; MakeBeside on any one thread, after
// the noting and before the taking (the runner that calls it orders the two).

#include "ledfx/engine/SuperFastMixer.h"
#include "platform/Random.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TScripts;
class TSuperFastColorChanger;
class TSuperFastEffect;
struct TSuperFastEffectKind;

// What a change does to one slot.
struct TLedSlotChange {
  enum TWhat : uint8_t {
    scNone,     // the text names no effect id for the slot: it stays as it is
    scRestart,  // the same effect with the same parameters: its frames start again
    scKeep,     // an id that makes no effect: the slot keeps the text's items (none for "Off")
    scMake      // a new effect, made with the text's parameters over those it takes over
  };
  // Where the new effect is made.
  enum TWhere : uint8_t { mwBeside, mwScreenThread, mwInPause };

  TWhat What = scNone;
  TWhere Where = mwBeside;
  int32_t Id = 0;
  const TSuperFastEffectKind *Kind = nullptr;
  int32_t Width = 1, Height = 1;
  TSuperFastColorChanger *Global = nullptr;
  TScripts *Scripts = nullptr;
  // The parameters the effect takes over from the one it replaces (the same id), then the text
  // read with its prefix.
  QString Carried;
  QString Prefix, Text;
  std::vector<std::pair<QString, QString>> KeptItems;
  // scRestart: the effect noted (nothing restarts when the slot holds another one by then).
  const TSuperFastEffect *Restarts = nullptr;
  // Made; after the take, what the slot let go (handed back with the change).
  std::shared_ptr<TSuperFastEffect> Effect;
  QImage View;
};

class TLedDeckChange {
public:
  // The slots in the engine's order (LL, LR, RL, RR) and the mixers (left deck, right deck, master).
  std::array<TLedSlotChange, 4> Slots;
  std::array<TSuperFastMixerSettings, 3> Mixers;
  // A playing preset list stops (a scene's configuration).
  bool StopPresetList = false;
  // The deck a deck's configuration or a preset went to (true: the left one).
  bool LeftDeck = false;
  // The engine's reset count when noted: a reset since (the decks off, a new show) drops it.
  uint64_t Epoch = 0;
  // What the new effects draw at random as they start (seeded by the one who notes the change).
  TRandomGenerator Random;

  // Whether any effect is made beside the screen's thread.
  bool MakesBeside() const { return makes(TLedSlotChange::mwBeside); }
  void MakeBeside() { make(TLedSlotChange::mwBeside); }
  void MakeOnScreenThread() { make(TLedSlotChange::mwScreenThread); }
  void MakeInPause() { make(TLedSlotChange::mwInPause); }
  // Effects the change makes (for the figures of a case).
  int Making() const;

private:
  bool makes(TLedSlotChange::TWhere where) const;
  void make(TLedSlotChange::TWhere where);
};
