#pragma once
// The main window's side of the LED effects' hand-over: what it gives the scene-list player and
// the playback pool so that their effects are made beside the screen's thread and a GO or a stop
// keeps the look on the wire until what replaces it exists; the engine pauses of changes made in
// place of what the LED renders read (the LED panel, the GIF frames, the frames' layout, an effect
// edited in its window), which hold those renders back and wait for them before the pause, never
// inside it; and the notice of a list whose steps do not fit beside each other.
//
// Screen's thread only.

#include <QString>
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
  // The window's timers: a GO the cycle started itself that waits for room, and the effects let
  // go elsewhere that go on this thread.
  void Poll();

private:
  void roomWait(bool waiting);
  void paused(const std::function<void()> &change);

  TfrmMain &FMain;
  // The notice of steps that do not fit beside each other stands.
  bool FRoomWaitTold = false;
};
