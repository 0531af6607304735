#pragma once
// One LED effect slot: holds the effect of its effect id, made by the factory table below,
// recreates it when the id, the canvas size or a reset asks for it (carrying the parameters
// across as text), renders it once per output cycle and reads and writes itself as text: the
// item "EffectId=<id>" followed by the effect's parameter items, all behind one prefix. A slot
// whose id makes no effect (an id this table does not know, such as one a later version wrote)
// keeps the items of its prefix as it read them and writes them back unchanged, so nothing is
// lost.
//
// Every effect it makes counts in the LED effect budget (LedEffectBudget.h): one the budget refuses
// is not made, and the slot renders nothing and keeps its items as it read them, as for an id of
// no effect (LeftOut), until room given back is offered to it (LedEffectRoom.h). The LED engine's
// deck slots are reserved in the budget and never refused.
// While a batch is open (LedEffectBatch.h) the slot only notes the effect to make (Pending) and
// takes it when the batch hands it over.
//
// The look. A slot with a look holder (a wizard's matrix slot, rendered beside the cycle) keeps
// showing the effect it had while a batch makes the one that replaces it (ShownEffect), and the
// effects made for it beside the screen's thread draw their first picture before they show. Where
// the budget has no room for the new effect beside the one shown, the holder keeps that one's last
// finished picture and the slot gives its room to the new one; the holder maps that picture until
// the new effect shows. Effects are shared (LedHandBack.h): one the slot lets go while a render of
// it is out goes once that render has ended.
//
// The LED panel's deck slots (reserved) never wait for a batch: their changes are noted, made
// beside the screen's thread and taken whole with the decks' other slots and mixers
// (LedDeckChange.h: PrepareChange, MakeChange, TakeChange), so that a render of the decks always
// finds an effect to draw until the one that replaces it exists.
//
// Threads: Render and GetIntensityFromPixel run where the slot's holder renders (the output cycle,
// an LED render thread). SetEffectId, Resize, Reset and SetParametersAsString destroy and create
// the effect: they run on the user-interface thread inside an engine pause with the slot's renders
// held back. Resize inside a resize of the LED area (LedCanvasResize.h) notes the effect in the
// first pause and takes the effect made for it in the second. Master speed and crossfade are
// atomics any thread may set.

#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/SuperFastEffect.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class TScripts;
struct TLedSlotChange;
struct TPendingLedEffect;

// What a slot's holder does with the look of an effect the slot lets go before the next exists.
class ILedLookHolder {
public:
  virtual ~ILedLookHolder() = default;
  // Keeps the last finished picture of the effect (its pixels are `view`) as the look the holder
  // maps until a new effect shows; false when there is none to keep. Screen's thread, inside an
  // engine pause (or where no tick sees the slot).
  virtual bool HoldLook(const TSuperFastEffect &effect, const QImage &view) = 0;
  // The look held goes (a new effect shows, or none is wanted).
  virtual void DropLook() = 0;
  // Whether a render of the effect may be out now: its parameters are then not changed in place.
  virtual bool RenderingOut(const TSuperFastEffect &effect) const = 0;
};

// What the desk counts of its effect slots (cases and benchmarks read it): effects made, of them
// those made on the output cycle's thread and on the screen's thread, and pictures a holder mapped
// that no render had finished (a black frame on everything it paints).
struct TLedSlotFigures {
  std::atomic<uint64_t> Made{0};
  std::atomic<uint64_t> MadeInCycle{0};
  std::atomic<uint64_t> MadeOnScreenThread{0};
  std::atomic<uint64_t> UnfinishedMapped{0};
};
TLedSlotFigures &LedSlotFigures();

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
inline constexpr int32_t SUPERFAST_EFFECT_GIF = 14;
inline constexpr int32_t SUPERFAST_EFFECT_SCREEN_CAPTURE = 18;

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
  // The effect's pixels as a picture without a copy (null without an effect); made again
  // whenever the effect is, never in Render.
  const QImage &View() const { return FView; }
  // The effect that renders and shows: the slot's own, or, while a batch makes the one that
  // replaces it, the one it had (slots with a look holder only).
  TSuperFastEffect *ShownEffect() const { return FEffect ? FEffect.get() : FOutgoing.get(); }
  const std::shared_ptr<TSuperFastEffect> &SharedShownEffect() const { return FEffect ? FEffect : FOutgoing; }
  const QImage &ShownView() const { return FEffect ? FView : FOutgoingView; }
  // Whether the effect of the slot's id exists (true for an id that makes none).
  bool Ready() const;
  // The slot's holder keeps the look of an effect it lets go; its effects made beside the
  // screen's thread draw their first picture before they show (set before the first is made).
  void SetLookHolder(ILedLookHolder *holder) { FLook = holder; }
  // The slot gives its room back keeping its look: the holder keeps the last picture of its effect,
  // the effect goes and the slot waits quietly for room, after those that wait now (a GO whose
  // step does not fit beside the one playing, a playback stopping for effects left out). Inside an
  // engine pause.
  void GiveRoomKeepingLook();
  // Replaces the effect by a new one of the current id with default parameters.
  void EffectFactory();
  void Render(bool audioLevelOn);
  // A new effect of the new size with the same parameter values (sizes below 1 count as 1).
  // Inside a resize of the LED area, the effect made for the new size between its pauses; a slot
  // already of that size keeps its effect.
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

  // A deck slot of the LED engine: reserved in the budget (user-interface thread, before it makes
  // an effect).
  void SetReserved(bool reserved) { FReserved = reserved; }
  // The budget refused the effect of the current id, or the slot waits for room: it renders
  // nothing.
  bool LeftOut() const { return FLeftOut; }
  // The slot was made in a wait scope and has not been refused since (LedEffectRoom.h).
  bool WaitsQuietly() const { return FLeftOut && FQuiet; }
  // Room offered to a slot left out (user-interface thread, inside an engine pause): whether its
  // effect is admitted now (made by the open batch, or at once).
  bool OfferRoom();
  // Who holds the slot, as the operator reads it ("wizard group 3 'Pars', colour"); the effect's
  // name follows it in HolderDescription.
  void SetHolderName(std::function<QString()> name, QString key = {}) {
    FHolderName = std::move(name);
    FHolderKey = std::move(key);
  }
  QString HolderDescription() const;
  bool HasHolderName() const { return bool(FHolderName); }
  // What the holder keeps per pixel beside the effect's own pictures, counted in the effect's
  // charge (set before the first effect is made).
  void SetCopyBytesPerPixel(int32_t bytes) { FCopyBytesPerPixel = bytes; }
  // The same, in no language: the same holder with the same effect gives the same key whatever
  // the language (a slot of no named holder is its own).
  QString HolderKey() const;
  // The slot's place in the show's order: slots made earlier come first (a slot that gave its room
  // back keeping its look goes to the end of the line).
  uint64_t Serial() const { return FSerial; }
  // A batch makes the effect of the current id; the slot renders nothing until it takes it.
  bool Pending() const { return FPending != nullptr; }

  // A change of the slot made beside the output (LedDeckChange.h). What the text (split into its
  // items) makes of the slot as it stands, noted on the screen's thread; the effect made from that
  // alone (any thread, or the screen's for the kinds that read what the program shares);
  // whether the slot can take it (the canvas not resized since); taken, inside an engine pause
  // while no render of the slot is out: what the slot lets go stays in the change.
  void PrepareChange(const QString &prefix, const QString &text, const QStringList &items,
                     TLedSlotChange &change) const;
  static void MakeChange(TLedSlotChange &change);
  bool ChangeFits(const TLedSlotChange &change) const;
  void TakeChange(TLedSlotChange &change);

private:
  class TResizeItem;
  // The id of the text's first "<prefix>EffectId" item; false without one, or (logged) when its
  // value is not an integer.
  bool textEffectId(const QString &prefix, const QStringList &items, int32_t &id) const;
  friend class TLedEffectBatch;
  // The batch's side: what the effect is made with, taken from the slot (user-interface thread);
  // the effect made from that alone (any thread, outside the pause); taken (inside it).
  bool takeMaking(TPendingLedEffect &pending) const;
  static bool makePending(TPendingLedEffect &pending);
  bool takePending(TPendingLedEffect &pending);
  // The slot no longer waits for a batch's effect.
  void cancelPending();
  int32_t FWidth;
  int32_t FHeight;
  // merge: the items join those kept (a slot waiting for its effect takes parameters as an
  // effect would: those not named keep their values).
  void keepItems(const QString &prefix, const QStringList &items, bool merge = false);
  // The effect of the current id at the current size (none for "Off" or an id without maker).
  void makeEffect();
  // The effect's items (or the kept ones) behind prefix.
  QString currentItems(const QString &prefix) const;
  // The items read into the effect, or kept when there is none.
  void applyItems(const QString &prefix, const QString &text);
  void wrapView();
  bool noteResize(int32_t width, int32_t height);
  bool takeResize(int32_t width, int32_t height);
  // A new effect made here for the slot, counted where it is made.
  static std::shared_ptr<TSuperFastEffect> makeCounted(const TSuperFastEffectKind &kind, int32_t width, int32_t height,
                                                       TSuperFastColorChanger *global, TScripts *scripts);
  // The effect shown while a batch makes the next goes, with what it holds (and the look held).
  void dropOutgoing();
  void dropLook();
  // The effect shown has no room beside the next: the holder keeps its look, its room goes.
  void holdOutgoingLook();
  // The parameters changed in place, or (a render of the effect out) in a new effect.
  void applyToEffect(const QString &prefix, const QString &text);

  std::shared_ptr<TSuperFastEffect> FEffect;
  QImage FView;
  // The effect shown while a batch makes the one that replaces it, its picture and its charge.
  std::shared_ptr<TSuperFastEffect> FOutgoing;
  QImage FOutgoingView;
  TLedEffectCharge FOutgoingCharge;
  ILedLookHolder *FLook = nullptr;
  // The holder keeps the look of an effect this slot let go.
  bool FHoldsLook = false;
  // The items (without prefix) of an id that makes no effect, as read.
  std::vector<std::pair<QString, QString>> FKeptItems;
  // Written by the tick when a scene sets the LED panel, read by the panel's captions.
  std::atomic<int32_t> FEffectId{SUPERFAST_EFFECT_OFF};
  TSuperFastColorChanger *FGlobalColorChanger;
  TScripts *FScripts;
  std::atomic<int32_t> FMasterSpeed{0};
  std::atomic<bool> FMergeFrames{true};
  void *FButton = nullptr;
  // Counts the changes of the id or the parameters (a resize's noted text is stale after one).
  uint32_t FGeneration = 0;
  // Counts the changes of the kept items (a pending effect made with older ones reads them again).
  uint32_t FItemsSerial = 0;
  uint64_t FSerial;
  int32_t FCopyBytesPerPixel = 0;
  TLedEffectCharge FCharge;
  bool FReserved = false;
  bool FLeftOut = false;
  bool FQuiet = false;
  std::function<QString()> FHolderName;
  QString FHolderKey;
  // FLeftOut as the waiting list knows it.
  void syncWaiting();
  std::shared_ptr<TPendingLedEffect> FPending;
};

// A program-wide list of containers that does not own them.
using TSuperFastEffectContainers = std::vector<TSuperFastEffectContainer *>;
