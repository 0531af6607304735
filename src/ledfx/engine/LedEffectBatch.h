#pragma once
// The LED effects a show or a recalled scene needs, made while the output runs. Reading a show
// stops the output timer and recalling a scene holds the engine pause; an LED effect takes tens of
// milliseconds to make at a large area, and a show may need dozens. While a batch is open on the
// user-interface thread, an effect slot that would make an effect (TSuperFastEffectContainer)
// only notes it, counted in the budget already, and renders nothing; when the outermost batch
// ends (the output runs again) the noted effects are made with the slots' parameters, and one
// short engine pause hands them all to their slots. A slot that changed meanwhile (freed, another
// effect chosen) takes nothing. A resize of the LED canvases asked for meanwhile (a show of
// another LED area) waits for the batch's end too, and runs first then (LedCanvasResize.h). When it
// ends, the batch calls its teller, which tells the operator what the budget left out.
//
// A slot with a look holder (a wizard's matrix slot) keeps showing the effect it had until the
// hand-over, and the effect made for it draws its first picture where it is made; a slot whose new
// id makes no effect lets the one it shows go at the hand-over too. What waits for the hand-over
// (a GO held for its step's effects, a playback that comes in once its effects exist) is called
// after it (AfterHandOver).
//
// A script effect starts its script as it is made, and a script may reach what the tick reads:
// it is made at once, as before. Threads: user-interface thread only; the tick never opens one
// (what the tick makes it makes at once).

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Random.h"

class TSuperFastEffect;
class TSuperFastEffectContainer;
struct TSuperFastEffectKind;

class TSuperFastColorChanger;

// What a slot waits for: made by the batch, taken by the slot in the hand-over. Container is
// read and written on the user-interface thread only; what the effect is made with is taken
// from the slot there too, so the making may run on another thread.
struct TPendingLedEffect {
  TSuperFastEffectContainer *Container = nullptr;  // null once the slot no longer waits
  const TSuperFastEffectKind *Kind = nullptr;
  std::shared_ptr<TSuperFastEffect> Effect;
  QImage View;
  uint32_t ItemsSerial = 0;  // the slot's parameters as the effect was made with them
  bool Wanted = false;       // taken from the slot: to be made
  bool Beside = false;       // ... beside the user-interface thread (it reads nothing the program shares)
  bool Prime = false;        // ... and rendered once, so that it shows a finished picture at once
  // Nothing to make: the slot lets the effect it shows go at the hand-over (its id makes none).
  bool DropOnly = false;
  int32_t Width = 1, Height = 1;
  TSuperFastColorChanger *Global = nullptr;
  QString Items;
};

class TLedEffectBatch {
public:
  using TRunPaused = std::function<void(const std::function<void()> &)>;
  // Called once the batch has ended (unset: nothing), to tell the operator what is left out.
  using TTell = std::function<void()>;
  // Runs work beside the user-interface thread, then `then` on the user-interface thread (unset:
  // both at once, in Finish).
  using TBeside = std::function<void(std::function<void()> work, std::function<void()> then)>;

  struct TStats {
    int Made = 0;           // effects made after the pause
    int HandedOver = 0;     // ... and taken by their slots
    int64_t MakeUs = 0;     // making them, with the output running
    int64_t HandOverUs = 0; // the pause that handed them over
  };

  // Opens a batch on this thread; one opened inside another joins it (the outer one ends it).
  // runPaused: the engine pause of the hand-over (unset: none).
  TLedEffectBatch(TRunPaused runPaused, TTell tell, TBeside beside = {});
  ~TLedEffectBatch();
  TLedEffectBatch(const TLedEffectBatch &) = delete;
  TLedEffectBatch &operator=(const TLedEffectBatch &) = delete;

  // Ends the batch now (the destructor does it otherwise): makes, hands over, tells. Nothing for
  // a batch that joined another. With a runner beside the user-interface thread the effects are
  // made there and handed over later (the figures returned are then empty).
  TStats Finish();

  // The outermost batch open on this thread, or null.
  static TLedEffectBatch *Active();
  // A resize of the LED canvases asked for while the batch is open (the output held) waits for
  // its end: the batch runs it first when it ends, with the output running, then makes the
  // effects. False once the batch is ending (the resizes it runs then are made at once).
  bool DefersResizes() const { return FOuter && !FFinished; }
  void DeferResize(std::function<void()> resize) { FResizes.push_back(std::move(resize)); }
  // A slot's effect to make (called by the slot); with no kind, the slot only lets the effect it
  // shows go at the hand-over.
  std::shared_ptr<TPendingLedEffect> Defer(TSuperFastEffectContainer *container, const TSuperFastEffectKind *kind);
  // Runs once the batch has handed its effects over (at once, in Finish, when it makes none); a
  // batch that joined another passes it on to that one.
  void AfterHandOver(std::function<void()> then);

  // The last finished batch's figures (user-interface thread).
  static TStats LastStats();
  // Batches whose effects are still made beside the user-interface thread, and the other LED
  // changes asked for and not yet handed over (a scene's LED configuration waiting for the screen's
  // thread, a change of the LED panel's decks being made).
  static int Outstanding();
  // Such a change counts while the token lives (any thread; no allocation for Count).
  static std::shared_ptr<void> OutstandingToken();
  static void Count(int delta);

private:
  bool FOuter = false;
  bool FFinished = false;
  TRunPaused FRunPaused;
  TTell FTell;
  TBeside FBeside;
  std::vector<std::shared_ptr<TPendingLedEffect>> FPending;
  std::vector<std::function<void()>> FResizes;
  std::vector<std::function<void()>> FAfter;
  bool FSeeded = false;
  uint32_t FSeed = 0;
};
