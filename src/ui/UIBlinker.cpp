/*
 * Two 200 ms timers flip global phase flags and ask the registered targets to repaint after each
 * flip. The attention clock has priority: while it runs, it sets both flags and the selection
 * clock's ticks do nothing.
 */
#include "ui/UIBlinker.h"

#include <QTimer>
#include <algorithm>

bool UIBlink = true;
bool UIBlinkAttention = false;

TUIBlinker::TUIBlinker() : FTimer(new QTimer(this)), FTimerAttention(new QTimer(this)) {
  FTimer->setInterval(200);
  FTimerAttention->setInterval(200);
  connect(FTimer, &QTimer::timeout, this, &TUIBlinker::TimerTick);
  connect(FTimerAttention, &QTimer::timeout, this, &TUIBlinker::TimerAttentionTick);
}

TUIBlinker::~TUIBlinker() = default;

// A null or an already listed target is ignored, so one Remove undoes any number of Adds.
void TUIBlinker::Add(IBlinkTarget *target) {
  if (target && std::find(FTargets.begin(), FTargets.end(), target) == FTargets.end())
    FTargets.push_back(target);
}

void TUIBlinker::Remove(IBlinkTarget *target) { std::erase(FTargets, target); }

void TUIBlinker::SetActive(bool on) {
  FActive = on;
  if (on)
    FTimer->start();
  else
    FTimer->stop();
  // Stopping in the dark half would otherwise leave selected buttons unlit.
  UIBlink = true;
}

void TUIBlinker::SetActiveAttention(bool on) {
  FActiveAttention = on;
  if (on)
    FTimerAttention->start();
  else
    FTimerAttention->stop();
  UIBlinkAttention = on;
  UIBlink = true;
  RefreshAllUIControls();
}

void TUIBlinker::RefreshAllUIControls() {
  // A copy: a repaint may not change the list, but a grid could be freed by what it triggers.
  const std::vector<IBlinkTarget *> targets = FTargets;
  for (IBlinkTarget *t : targets)
    t->BlinkRepaint();
}

void TUIBlinker::TimerTick() {
  // Otherwise both clocks would flip UIBlink, and it would drift from the attention phase.
  if (FActiveAttention)
    return;
  UIBlink = !UIBlink;
  RefreshAllUIControls();
}

void TUIBlinker::TimerAttentionTick() {
  UIBlinkAttention = !UIBlinkAttention;
  UIBlink = UIBlinkAttention;
  RefreshAllUIControls();
}

TUIBlinker &UIBlinker() {
  static TUIBlinker blinker;
  return blinker;
}
