#pragma once
// The main window's side of the LED panel's deck changes (LedDeckChange.h): it takes the scene LED
// change waiting in PendingSceneLedChange (a recall by any door, a list's step) on the screen's
// thread and hands it to the panel, and gives the panel's model its runners: the decks' effects are
// made on the window's LED maker beside this thread, and a change is swapped in inside an engine
// pause once no render of the panel is out, the panel's render held back from the moment the change
// is ready until then. The hold is looked at again every few milliseconds: neither this thread nor
// the output cycle waits for a render.
//
// Screen's thread only.

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TfrmMain;

class TMainLedDecks final : public QObject {
public:
  explicit TMainLedDecks(TfrmMain &main);
  ~TMainLedDecks() override;
  TMainLedDecks(const TMainLedDecks &) = delete;
  TMainLedDecks &operator=(const TMainLedDecks &) = delete;

  // Takes the scene LED change waiting, if any, and hands it to the LED panel.
  void TakePendingScene();

private:
  struct TSwap;
  void swapHoldingPanel(std::function<void()> swap, std::function<void()> after);
  // Runs the swaps whose panel render has ended; true when none waits any more.
  bool runSwaps();

  TfrmMain &FMain;
  QTimer *FScenePoll = nullptr;
  QTimer *FSwapPoll = nullptr;
  std::vector<std::unique_ptr<TSwap>> FSwaps;
};
