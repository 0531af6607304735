#pragma once
// The main window's side of the LED effects' hand-over: what it gives the scene-list player and
// the playback pool so that their effects are made beside the screen's thread and a GO or a stop
// keeps the look on the wire until what replaces it exists; the engine pauses of changes made in
// place of what the LED renders read (the LED panel, the GIF frames, the frames' layout, an effect
// edited in its window), which hold those renders back and wait for them before the pause, never
// inside it; the notice of a list whose steps do not fit beside each other, and the one of a GO
// that waits for its step's LED effects (taken back once the step is on); and the looks held for
// effects the budget left out, which go once the operator is told.
//
// Screen's thread only.

#include <QString>
#include <cstdint>
#include <functional>

class TfrmMain;
class TSceneListController;
class TPlaybackController;

class TMainLedHandOver {
public:
  explicit TMainLedHandOver(TfrmMain &main) : FMain(main) {}

  // The player's and the pool's batches, rounds of room and notice.
  void Wire(TSceneListController &player);
  void Wire(TPlaybackController &pool);

  // Runs change inside an engine pause once the renders that read what it changes have ended:
  // every LED render, or only the LED panel's. Those renders are held back meanwhile (the cycle
  // maps their last pictures).
  void RunPausedHoldingRenders(const std::function<void()> &change);
  void RunPausedHoldingPanel(const std::function<void()> &change);

  // Offers the room given back to the effects waiting for it (made beside this thread) and calls
  // then once they are handed over (at once when none is admitted).
  void MakeRoomThen(std::function<void()> then);
  // After every hand-over of a batch of effects: the player's decks counted again, and a GO that
  // waits for room gets it.
  void HandedOver();
  // The window's timers: a GO the cycle started itself that waits for room, a GO that waits for
  // its effects told or taken back, the looks held for effects left out let go, and the effects
  // let go elsewhere that go on this thread.
  void Poll();

  // The message line's key of the notice of a GO that waits for its step's LED effects.
  static constexpr const char *NOTICE_LED_GO_WAITS = "ledGoWaitsForEffects";

private:
  void roomWait(bool waiting);
  // The room given back offered (made beside this thread), then `then` once it is handed over.
  void offerThen(std::function<void()> then);
  // `then` once no batch makes effects beside this thread any more (looked for on a timer).
  void afterAllMade(std::function<void()> then);
  // `then` on this thread's timer once `ready` holds, or once boundNs have passed.
  void whenReady(std::function<bool()> ready, int64_t boundNs, std::function<void()> then);
  void paused(const std::function<void()> &change);

  TfrmMain &FMain;
  // The notice of steps that do not fit beside each other stands.
  bool FRoomWaitTold = false;
  // The notice of a GO that waits for its effects stands.
  bool FGoWaitTold = false;
};
