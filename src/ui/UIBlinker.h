#pragma once
// The program-wide blink clock of the drawn button grids: a 200 ms phase for selected buttons
// (steady while blinking is off) and a 200 ms attention phase while the wizard-constructor assign
// mode asks grids to flash. Grids register on creation and leave in their destructor; the list
// does not own them. User-interface thread.

#include <QObject>
#include <vector>

class QTimer;

// What the clock repaints.
class IBlinkTarget {
public:
  virtual ~IBlinkTarget() = default;
  virtual void BlinkRepaint() = 0;
};

class TUIBlinker : public QObject {
public:
  TUIBlinker();
  ~TUIBlinker() override;

  void Add(IBlinkTarget *target);
  void Remove(IBlinkTarget *target);
  int Count() const { return static_cast<int>(FTargets.size()); }

  // "blinkselected": selected buttons flash; off gives a steady highlight.
  void SetActive(bool on);
  bool Active() const { return FActive; }
  // The assign mode's attention blink.
  void SetActiveAttention(bool on);
  bool ActiveAttention() const { return FActiveAttention; }
  void RefreshAllUIControls();

  // The two timer ticks (tests call them instead of waiting).
  void TimerTick();
  void TimerAttentionTick();
  QTimer *Timer() const { return FTimer; }
  QTimer *TimerAttention() const { return FTimerAttention; }

private:
  std::vector<IBlinkTarget *> FTargets;
  QTimer *FTimer;
  QTimer *FTimerAttention;
  bool FActive = false;
  bool FActiveAttention = false;
};

// The blink phase (true while blinking is off) and the attention phase.
extern bool UIBlink;
extern bool UIBlinkAttention;
TUIBlinker &UIBlinker();
