#pragma once
// The bindings facade's neighbours on the running desk: ports over the main window (its pad
// panel and audio switch too), the wizard controller with its preset libraries, the main window's
// wizard panel, the playback window, the cues window with its extra-function controller and the
// LED panel. The window ports look their windows up at each call (the cues window is linked
// while it exists), so a window that does not exist yet, or is already gone, answers as an absent
// neighbour.
//
// User-interface thread only.

#include "bindings/classKorvaneBindings.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;
class TfrmCues;
class TfrmMain;
class TKorvaneBindingsFeedbackActions;

class TKorvaneBindingsDesk {
public:
  explicit TKorvaneBindingsDesk(TfrmMain &main);
  ~TKorvaneBindingsDesk();
  TKorvaneBindingsDesk(const TKorvaneBindingsDesk &) = delete;
  TKorvaneBindingsDesk &operator=(const TKorvaneBindingsDesk &) = delete;

  TKorvaneBindingsRefs Refs() const;

  // The page selected in the cues window's page list and its next/prior moves. The main window
  // sets them while its cues window exists; unset, the cue operations address page 0 and the
  // page moves do nothing.
  std::function<int32_t()> CuesSelectedPage;
  std::function<void(int32_t step)> CuesMovePage;
  // Sets both over the cues window (its GetSelectedPageIndex, NextPage and PriorPage); null
  // clears them, which the main window does before the window goes.
  void LinkCuesWindow(TfrmCues *cues);

private:
  std::unique_ptr<IKorvaneMainWindow> FMain;
  std::unique_ptr<IKorvaneWizards> FWizards;
  std::unique_ptr<IKorvaneWizardFrame> FFrame;
  std::unique_ptr<IKorvaneCues> FCues;
  std::unique_ptr<IKorvanePlayback> FPlayback;
  std::unique_ptr<IKorvaneLEDPanel> FLED;
};

// The main window's two MIDI feedback timers: each tick sends one group of its device's feedback
// list (device 1 every 250 ms, device 2 every 750 ms at rest; both 250 ms at first), then the
// free-form panels bound to the device send theirs. TriggerMIDIFeedback restarts them early so a
// command's result shows sooner.
class TKorvaneFeedbackTimers final : public QObject {
public:
  TKorvaneFeedbackTimers(TfrmMain &main, TKorvaneBindingsFeedbackActions &sender);
  ~TKorvaneFeedbackTimers() override;

  void tmrMIDI1Timer() { tick(0); }
  void tmrMIDI2Timer() { tick(1); }
  // Both devices send group `sequence` next, after baseTime output periods and the device's
  // refresh delay.
  void TriggerMIDIFeedback(int32_t sequence, int32_t baseTime);
  // After a MIDI message of device (0, 1): that device's timer restarts with its refresh delay,
  // plus one output period when the command shows only after the next output cycle.
  void RestartAfterMIDI(int32_t device, int32_t sequence, bool waitBaseTime);

  QTimer *tmrMIDI1 = nullptr;
  QTimer *tmrMIDI2 = nullptr;
  int32_t feedbackMIDISequence1 = 0;
  int32_t feedbackMIDISequence2 = 0;

private:
  void tick(int32_t device);
  TfrmMain &FMain;
  TKorvaneBindingsFeedbackActions &FSender;
};
